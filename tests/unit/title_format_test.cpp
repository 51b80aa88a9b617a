#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../../src/text/title_format.h"

namespace {

// The track: an artist, a title and a year, no album.
const std::map<std::string, std::u16string> FIELDS = {
    {"artist", u"Copper Lantern"}, {"title", u"Night Tram"}, {"year", u"2019"}, {"album", u""},
    {"filename", u"C:\\Music\\v1.2\\Night Tram.live.mp3"}, {"emoji", u"a\U0001F3B5b"}};

struct Asked {
    std::string names; // every field asked, in order
};

const WCHAR* Lookup(void* context, const char* name)
{
    static_cast<Asked*>(context)->names += std::string(name) + " ";
    auto found = FIELDS.find(name);
    return found == FIELDS.end() ? nullptr : found->second.c_str();
}

std::u16string U(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

TEST(Template, FillsInEachRule)
{
    struct Case {
        std::string text;
        std::string line;
        std::string asked; // the fields asked, in order, when it matters
    };
    const Case cases[] = {
        {"%artist% - %title%", "Copper Lantern - Night Tram", ""},
        {"%ARTIST%", "Copper Lantern", "artist "},
        {"[%album% - ]%title%", "Night Tram", ""},
        {"[%artist% - ]%title%", "Copper Lantern - Night Tram", ""},
        {"[ (%album%[, %year%])]", " (, 2019)", ""},       // a field found at any depth keeps it
        {"[ (%album%[, %nope%])]", "", ""},
        {"%artist% (%album%)", "Copper Lantern ()", ""},   // plain parentheses and commas
        {"$if(%album%,yes,no)|$if(%year%,yes)|$if(%album%,yes)", "no|yes|", "album year album "},
        {"$if(%year%,%title%,%artist%)", "Night Tram", "year title "}, // the other branch is not asked
        {"$if2(%album%,%title%)$if2(%year%,%nope%)", "Night Tram2019", "album title year "},
        {"$if3(%album%,%nope%,%year%,%artist%)", "2019", "album nope year "},
        {"$if3(%album%,%nope%,none)", "none", ""},
        {"[$if2(%album%,none)]", "", ""},                 // a function's output is no found field
        {"$upper(%artist%) $lower(MiXeD)", "COPPER LANTERN mixed", ""},
        {"$cut(%artist%,6)|$cut(%title%, 99)|$cut(x,0)", "Copper|Night Tram|", ""},
        {"$cut(%emoji%,2)", "a\xF0\x9F\x8E\xB5", ""},     // a pair is one character
        {"$filepart(%filename%)", "Night Tram.live", ""},
        {"'[live]' ''%%$$ '%artist%'", "[live] '%$ %artist%", ""},
        {"a, b (c)", "a, b (c)", ""},
        {"$if(%year%, x ,y)", " x ", ""},                 // a space after a comma belongs to the argument
        {"$IF(%year%,x)", "x", ""},
        {"$if(%year%,[%title%, %album%],y)", "Night Tram, ", ""},
    };
    for (const Case& k : cases) {
        std::u16string text = U(k.text);
        TemplateError error;
        ASSERT_TRUE(CheckTemplate(text.data(), text.size(), error)) << k.text << ": " << error.why;
        Asked asked;
        WCHAR out[LINE_UNITS];
        size_t n = FillTemplate(text.data(), text.size(), Lookup, &asked, out);
        std::u16string line(out, n);
        std::u16string expected;
        // The expected line is UTF-8 here, for the one case outside ASCII.
        for (size_t i = 0; i < k.line.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(k.line[i]);
            if (c == 0xF0) {
                expected += u"\U0001F3B5";
                i += 3;
            } else {
                expected += static_cast<char16_t>(c);
            }
        }
        EXPECT_EQ(expected, line) << k.text;
        if (!k.asked.empty()) {
            EXPECT_EQ(k.asked, asked.names) << k.text;
        }
    }
}

TEST(Template, RefusesEachKindOfBadTemplateAndSaysWhere)
{
    struct Case {
        std::string text;
        size_t at;
    };
    std::string deep;
    for (int i = 0; i < 17; ++i)
        deep += "[";
    const Case cases[] = {
        {"x %artist", 2},          {"'open", 0},           {"a[b", 1},           {"a]b", 1},
        {"$if(%a%,b", 0},          {"$nope(x)", 0},        {"$upper", 0},        {"$ x", 0},
        {"$if(x)", 0},             {"$if(a,b,c,d)", 0},    {"$if2(a)", 0},       {"$if3(a)", 0},
        {"$upper(a,b)", 0},        {"$cut(a)", 0},         {"$cut(a,b)", 7},     {"$cut(a,%n%)", 7},
        {"%a b%", 2},              {"%" + std::string(64, 'n') + "%", 64}, {"%\xE9%", 1},
        {deep + std::string(17, ']'), 16},
    };
    for (const Case& k : cases) {
        std::u16string text;
        for (char c : k.text)
            text += static_cast<char16_t>(static_cast<unsigned char>(c));
        TemplateError error;
        EXPECT_FALSE(CheckTemplate(text.data(), text.size(), error)) << k.text;
        EXPECT_EQ(k.at, error.at) << k.text << ": " << (error.why ? error.why : "");
    }
}

} // namespace
