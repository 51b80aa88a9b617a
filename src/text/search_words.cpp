#include "search_words.h"

#include <cstring>
#include <type_traits>

#include "text.h"

namespace {

// The combining marks a decomposed Latin, Greek or Cyrillic letter leaves after its base letter.
bool IsMark(WCHAR c)
{
    return c >= 0x300 && c <= 0x36F;
}

WCHAR AsciiLower(unsigned c)
{
    return static_cast<WCHAR>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

// Plain ASCII has nothing to decompose and lower-cases as the system does it: most playlists are
// folded without a system call.
template <typename Unit>
bool FoldAscii(const Unit* text, size_t n, WCHAR* out)
{
    for (size_t i = 0; i < n; ++i) {
        unsigned c = static_cast<unsigned>(static_cast<typename std::make_unsigned<Unit>::type>(text[i]));
        if (c >= 0x80)
            return false;
        out[i] = AsciiLower(c);
    }
    return true;
}

} // namespace

size_t FoldText(const WCHAR* text, size_t n, WCHAR (&out)[FOLDED_UNITS])
{
    if (n > FOLDED_UNITS)
        n = FOLDED_UNITS;
    if (n == 0 || FoldAscii(text, n, out))
        return n;
    // FoldStringW rather than NormalizeString: it is in kernel32 on every Windows the module loads on.
    WCHAR decomposed[FOLDED_UNITS];
    int m = FoldStringW(MAP_COMPOSITE, text, static_cast<int>(n), decomposed, static_cast<int>(FOLDED_UNITS));
    const WCHAR* source = m > 0 ? decomposed : text;
    size_t units = m > 0 ? static_cast<size_t>(m) : n;
    size_t kept = 0;
    for (size_t i = 0; i < units; ++i)
        if (!IsMark(source[i]))
            decomposed[kept++] = source[i];
    if (kept == 0)
        return 0;
    int lowered = LCMapStringW(LOCALE_INVARIANT, LCMAP_LOWERCASE, decomposed, static_cast<int>(kept), out,
                               static_cast<int>(FOLDED_UNITS));
    if (lowered > 0)
        return static_cast<size_t>(lowered);
    std::memcpy(out, decomposed, kept * sizeof(WCHAR));
    return kept;
}

size_t FoldBytes(const char* text, size_t n, UINT codePage, WCHAR (&out)[FOLDED_UNITS])
{
    if (n > FOLDED_UNITS)
        n = FOLDED_UNITS;
    if (n == 0 || FoldAscii(text, n, out))
        return n;
    WCHAR wide[FOLDED_UNITS];
    int m = MultiByteToWideChar(codePage, 0, text, static_cast<int>(n), wide, static_cast<int>(FOLDED_UNITS));
    return m > 0 ? FoldText(wide, static_cast<size_t>(m), out) : 0;
}

WordsRead ReadSearchWords(const WCHAR* text, size_t n, SearchWords& words)
{
    words.count = 0;
    words.all = 0;
    size_t used = 0;
    size_t i = 0;
    for (;;) {
        while (i < n && IsBlank(text[i]))
            ++i;
        if (i >= n)
            break;
        WCHAR word[FOLDED_UNITS];
        size_t length = 0;
        bool quoted = false;
        for (; i < n && (quoted || !IsBlank(text[i])); ++i) {
            if (text[i] == '"')
                quoted = !quoted;
            else if (length < FOLDED_UNITS)
                word[length++] = text[i];
        }
        WCHAR folded[FOLDED_UNITS];
        length = FoldText(word, length, folded);
        // `""`, or marks alone, is no word: it would match every entry.
        if (length == 0)
            continue;
        if (words.count == SEARCH_WORDS_MAX)
            return WordsRead::TooMany;
        if (length > FOLDED_UNITS - used)
            length = FOLDED_UNITS - used;
        std::memcpy(words.units + used, folded, length * sizeof(WCHAR));
        words.start[words.count] = used;
        words.length[words.count] = length;
        words.all |= 1u << words.count;
        ++words.count;
        used += length;
    }
    return words.count == 0 ? WordsRead::None : WordsRead::Words;
}

unsigned WordsIn(const SearchWords& words, unsigned wanted, const WCHAR* text, size_t n)
{
    unsigned found = 0;
    for (int w = 0; w < words.count; ++w) {
        unsigned bit = 1u << w;
        const WCHAR* word = words.units + words.start[w];
        size_t length = words.length[w];
        if ((wanted & bit) == 0 || length == 0 || length > n)
            continue;
        for (size_t i = 0; i + length <= n; ++i)
            if (text[i] == word[0] && SameText(text + i, word, length)) {
                found |= bit;
                break;
            }
    }
    return found;
}
