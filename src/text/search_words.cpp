#include "search_words.h"

#include <emmintrin.h>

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

// Upper-case ASCII letters made small, 16 bytes of plain ASCII at a time.
__attribute__((target("sse2"))) __m128i LowerAscii16(__m128i bytes)
{
    __m128i capital = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
    return _mm_or_si128(bytes, _mm_and_si128(capital, _mm_set1_epi8(0x20)));
}

// Whether the word at `at` of `text` is `word` (folded), from its third character on.
bool RestMatches(const char* text, const WCHAR* word, size_t length)
{
    for (size_t j = 2; j < length; ++j)
        if (AsciiLower(static_cast<unsigned char>(text[j])) != word[j])
            return false;
    return true;
}

// Where `word` (folded, plain ASCII, `length` > 1 … or 1) stands among the 16 places from `p`: the
// first two characters compared 16 places at a time, the rest one by one. Needs 17 bytes from `p`.
__attribute__((target("sse2"))) bool FoundAt16(const char* text, size_t n, size_t p, const WCHAR* word, size_t length)
{
    __m128i here = LowerAscii16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p)));
    int places = _mm_movemask_epi8(_mm_cmpeq_epi8(here, _mm_set1_epi8(static_cast<char>(word[0]))));
    if (length > 1)
        places &= _mm_movemask_epi8(_mm_cmpeq_epi8(LowerAscii16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p + 1))),
                                                   _mm_set1_epi8(static_cast<char>(word[1]))));
    for (; places != 0; places &= places - 1) {
        size_t at = p + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(places)));
        if (at + length <= n && RestMatches(text + at, word, length))
            return true;
    }
    return false;
}

// Most lines of a playlist are plain ASCII, which folds to itself lower-cased: the words are looked
// for in the bytes as they stand, 16 at a time, without a conversion. False when the bytes are not
// all ASCII. From 17 bytes on, the last 16 (or 17) are taken in one more load that overlaps the one
// before, so that no byte is compared alone.
__attribute__((target("sse2"))) bool AsciiWordsIn(const SearchWords& words, unsigned wanted, const char* text,
                                                  size_t n, unsigned& found)
{
    if (n < 17) {
        for (size_t i = 0; i < n; ++i)
            if (static_cast<unsigned char>(text[i]) >= 0x80)
                return false;
    } else {
        __m128i any = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + n - 16));
        for (size_t i = 0; i + 16 <= n; i += 16)
            any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i)));
        if (_mm_movemask_epi8(any) != 0)
            return false;
    }
    found = 0;
    for (int w = 0; w < words.count; ++w) {
        unsigned bit = 1u << w;
        const WCHAR* word = words.units + words.start[w];
        size_t length = words.length[w];
        if ((wanted & bit) == 0 || (words.ascii & bit) == 0 || length > n)
            continue;
        bool hit = false;
        if (n < 17) {
            for (size_t p = 0; !hit && p + length <= n; ++p)
                hit = AsciiLower(static_cast<unsigned char>(text[p])) == word[0] &&
                      (length < 2 || AsciiLower(static_cast<unsigned char>(text[p + 1])) == word[1]) &&
                      RestMatches(text + p, word, length);
        } else {
            size_t p = 0;
            for (; !hit && p + 17 <= n; p += 16)
                hit = FoundAt16(text, n, p, word, length);
            // The places left, in one load that overlaps; the very last place only for one character.
            if (!hit && p < n)
                hit = FoundAt16(text, n, n - 17, word, length) ||
                      (length == 1 && AsciiLower(static_cast<unsigned char>(text[n - 1])) == word[0]);
        }
        if (hit)
            found |= bit;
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
    words.ascii = 0;
    words.sse2 = IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != FALSE;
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
        bool ascii = true;
        for (size_t k = 0; k < length; ++k)
            ascii = ascii && folded[k] < 0x80;
        if (ascii)
            words.ascii |= 1u << words.count;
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

namespace {

// A function of its own: a frame that holds the folded text makes every call probe its pages of the
// stack (___chkstk_ms under MinGW), which is most of a call on plain ASCII.
__attribute__((noinline)) unsigned FoldedWordsIn(const SearchWords& words, unsigned wanted, const char* text, size_t n,
                                                 UINT codePage)
{
    WCHAR folded[FOLDED_UNITS];
    return WordsIn(words, wanted, folded, FoldBytes(text, n, codePage, folded));
}

} // namespace

unsigned WordsInBytes(const SearchWords& words, unsigned wanted, const char* text, size_t n, UINT codePage)
{
    unsigned found = 0;
    if (words.sse2 && AsciiWordsIn(words, wanted, text, n, found))
        return found;
    return FoldedWordsIn(words, wanted, text, n, codePage);
}
