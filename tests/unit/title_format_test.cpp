/*
 * Tests the template filler and its checker. FillTemplate expands %field%, [ ] blocks, '…' quoting
 * and $functions, taking each field's value from a lookup callback. CheckTemplate refuses a bad
 * template and reports the offset of the fault. Lookup serves FIELDS and appends each name asked
 * to Asked, so a case can check which fields were looked up and in what order. Asked is cleared
 * before each fill.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../../src/text/title_format.h"

namespace {

// The track: an artist, a title and a year, no album.
const std::map<std::string, std::u16string> FIELDS = {
    {"artist", u"Copper Lantern"}, {"title", u"Night Tram"}, {"year", u"2019"}, {"album", u""},
    {"filename", u"C:\\Music\\v1.2\\Night Tram.live.mp3"}, {"emoji", u"a\U0001F3B5b"}};

std::string Asked; // every field asked, in order

// Returns null for an unknown field. «album» exists but is empty, and the cases show that an empty
// value drops a [ ] block just as a missing one does.
const WCHAR* Lookup(void*, const char* name)
{
    Asked += std::string(name) + " ";
    auto found = FIELDS.find(name);
    return found == FIELDS.end() ? nullptr : found->second.c_str();
}

TEST(Template, FillsInEachRule)
{
    struct Case {
        std::u16string text;
        std::u16string line;
        std::string asked; // the fields asked, in order, when it matters
    };
    // $cut counts characters, not units: «a🎵b» cut to 2 keeps the surrogate pair whole. $filepart
    // drops the folder and only the last extension. In quotes, '' is a quote, %% a percent sign
    // and $$ a dollar sign. $if2 gives its first argument if found, else its second. $if3 gives
    // the first found of all but its last argument, else the last.
    const Case cases[] = {
        {u"%artist% - %title%", u"Copper Lantern - Night Tram", ""},
        {u"%ARTIST%", u"Copper Lantern", "artist "},
        {u"[%album% - ]%title%", u"Night Tram", ""},
        {u"[%artist% - ]%title%", u"Copper Lantern - Night Tram", ""},
        {u"[ (%album%[, %year%])]", u" (, 2019)", ""},       // a field found at any depth keeps it
        {u"[ (%album%[, %nope%])]", u"", ""},
        {u"%artist% (%album%)", u"Copper Lantern ()", ""},   // plain parentheses and commas
        {u"$if(%album%,yes,no)|$if(%year%,yes)|$if(%album%,yes)", u"no|yes|", "album year album "},
        {u"$if(%year%,%title%,%artist%)", u"Night Tram", "year title "}, // the other branch is not asked
        {u"$if2(%album%,%title%)$if2(%year%,%nope%)", u"Night Tram2019", "album title year "},
        {u"$if3(%album%,%nope%,%year%,%artist%)", u"2019", "album nope year "},
        {u"$if3(%album%,%nope%,none)", u"none", ""},
        {u"[$if2(%album%,none)]", u"", ""},                 // a function's output is no found field
        {u"$upper(%artist%) $lower(MiXeD)", u"COPPER LANTERN mixed", ""},
        {u"$cut(%artist%,6)|$cut(%title%, 99)|$cut(x,0)|$cut(%emoji%,2)", u"Copper|Night Tram||a\U0001F3B5", ""},
        {u"$filepart(%filename%)", u"Night Tram.live", ""},
        {u"'[live]' ''%%$$ '%artist%'", u"[live] '%$ %artist%", ""},
        {u"$IF(%year%, x ,y)", u" x ", ""},                 // a space after a comma belongs to the argument
        {u"$if(%year%,[%title%, %album%],y)", u"Night Tram, ", ""},
    };
    for (const Case& k : cases) {
        TemplateError error;
        // Each unit is narrowed to a byte, for failure messages only.
        std::string what(k.text.begin(), k.text.end());
        // A template is filled only after it passes the check.
        ASSERT_TRUE(CheckTemplate(k.text.data(), k.text.size(), error)) << what << ": " << error.why;
        Asked.clear();
        WCHAR out[LINE_UNITS];
        // The return value is the number of units written to `out`, whose capacity is LINE_UNITS.
        size_t n = FillTemplate(k.text.data(), k.text.size(), Lookup, nullptr, out);
        EXPECT_TRUE(k.line == std::u16string(out, n)) << what;
        // An empty `asked` leaves the lookup order unchecked.
        if (!k.asked.empty()) {
            EXPECT_EQ(k.asked, Asked) << what;
        }
    }
}

TEST(Template, RefusesEachKindOfBadTemplateAndSaysWhere)
{
    struct Case {
        std::string text;
        size_t at;
    };
    // Seventeen nested '[' with matching ']'. The expected error is at offset 16, the seventeenth
    // '['.
    std::string deep;
    for (int i = 0; i < 17; ++i)
        deep += "[";
    // `at` is the offset, in units, of the fault. «x %artist» fails at 2, the unclosed %.
    // «$cut(a,b)» fails at 7, the count that is no number. A 64-letter field name fails at 64, its
    // last letter.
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
        // Each byte is widened to one unit, as Latin-1, so «\xE9» becomes U+00E9.
        for (char c : k.text)
            text += static_cast<char16_t>(static_cast<unsigned char>(c));
        TemplateError error;
        EXPECT_FALSE(CheckTemplate(text.data(), text.size(), error)) << k.text;
        EXPECT_EQ(k.at, error.at) << k.text << ": " << (error.why ? error.why : "");
    }
}

} // namespace
