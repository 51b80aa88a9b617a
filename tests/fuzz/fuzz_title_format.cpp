// The now-playing template over any text: checking it never reads past it and, for one it accepts,
// filling it in stays within the line, asks each field at most once for each % that opens one, and
// gives the same line twice.
// Units are the input's bytes in pairs, lone surrogates and all; fields answer up to 1023 units.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../../src/text/title_format.h"
#include "standin.h"

namespace {

std::u16string Template;
std::u16string Long; // a field as long as a tag can be
int Asked = 0;

const WCHAR* Lookup(void*, const char* name)
{
    ++Asked;
    return name[0] == 'l' ? Long.c_str() : name[0] == 'e' ? u"" : u"x\u00E9\U0001F3B5";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (Long.empty())
        Long.assign(1023, u'L');
    Template.clear();
    for (size_t i = 0; i + 1 < size && Template.size() < 1023; i += 2)
        Template += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    TemplateError error;
    if (!CheckTemplate(Template.data(), Template.size(), error)) {
        if (error.why == nullptr || error.at > Template.size())
            std::abort();
        return 0;
    }
    WCHAR first[LINE_UNITS];
    WCHAR second[LINE_UNITS];
    Asked = 0;
    size_t n = FillTemplate(Template.data(), Template.size(), Lookup, nullptr, first);
    // A field is asked at most once for each `%` that opens one.
    if (n >= LINE_UNITS || first[n] != 0 || Asked > static_cast<int>(Template.size()) / 2)
        std::abort();
    if (FillTemplate(Template.data(), Template.size(), Lookup, nullptr, second) != n ||
        std::u16string(first, n) != std::u16string(second, n))
        std::abort();
    return 0;
}
