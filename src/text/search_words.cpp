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

// Whether the bytes at `text` are `word` (folded, plain ASCII), from its character `from` on.
bool MatchesFrom(const char* text, const WCHAR* word, size_t from, size_t length)
{
    for (size_t j = from; j < length; ++j)
        if (AsciiLower(static_cast<unsigned char>(text[j])) != word[j])
            return false;
    return true;
}

// The places among the 16 bytes at `p` where the word's first two characters stand: a small letter
// matches its capital too once 0x20 is set in the byte (only its capital and itself have that), any
// other character only itself.
__attribute__((target("sse2"), always_inline)) inline unsigned Places16(const char* p, const unsigned char (&pattern)[4][16],
                                                                      bool two)
{
    const __m128i* wanted = reinterpret_cast<const __m128i*>(pattern);
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned places = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(here, _mm_load_si128(wanted + 1)),
                                                                             _mm_load_si128(wanted))));
    if (two && places != 0) {
        __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        places &= static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_or_si128(next, _mm_load_si128(wanted + 3)), _mm_load_si128(wanted + 2))));
    }
    return places;
}

// Whether `word` (folded, plain ASCII) stands in the `n` bytes of `text`, one place at a time.
bool AsciiWordAt(const char* text, size_t n, const WCHAR* word, size_t length)
{
    for (size_t p = 0; p + length <= n; ++p)
        if (MatchesFrom(text + p, word, 0, length))
            return true;
    return false;
}

// Most lines of a playlist are plain ASCII, which folds to itself lower-cased: the words are looked
// for in the bytes as they stand, 16 places at a time, in the same pass that checks the bytes are
// ASCII, without a conversion. False when they are not. From 17 bytes on, the last places are taken
// in one more load that overlaps the one before, so that no byte is compared alone.
__attribute__((target("sse2"))) bool AsciiWordsIn(const SearchWords& words, unsigned wanted, const char* text,
                                                  size_t n, unsigned& found)
{
    found = 0;
    unsigned pending = wanted & words.ascii;
    if (n < 17) {
        for (size_t i = 0; i < n; ++i)
            if (static_cast<unsigned char>(text[i]) >= 0x80)
                return false;
        for (int w = 0; w < words.count; ++w)
            if ((pending & 1u << w) != 0 && AsciiWordAt(text, n, words.units + words.start[w], words.length[w]))
                found |= 1u << w;
        return true;
    }
    for (int w = 0; w < words.count; ++w)
        if (words.length[w] > n)
            pending &= ~(1u << w);
    __m128i any = _mm_setzero_si128();
    const size_t last = n - 17;
    for (size_t at = 0;; at += 16) {
        at = at < last ? at : last;
        any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 1)));
        for (int w = 0; pending != 0 && w < words.count; ++w) {
            unsigned bit = 1u << w;
            const WCHAR* word = words.units + words.start[w];
            size_t length = words.length[w];
            if ((pending & bit) == 0)
                continue;
            for (unsigned places = Places16(text + at, words.pattern[w], length > 1); places != 0;
                 places &= places - 1) {
                size_t place = at + static_cast<size_t>(__builtin_ctz(places));
                // The first two characters matched 16 places at a time.
                if (place + length <= n && MatchesFrom(text + place, word, 2, length)) {
                    found |= bit;
                    pending &= ~bit;
                    break;
                }
            }
        }
        if (at == last)
            break;
    }
    // The loads above took bytes 1 to n-1; a one-character word may stand at the very end.
    if (static_cast<unsigned char>(text[0]) >= 0x80 || _mm_movemask_epi8(any) != 0)
        return false;
    for (int w = 0; w < words.count; ++w)
        if ((pending & 1u << w) != 0 && words.length[w] == 1 && AsciiWordAt(text + n - 1, 1, words.units + words.start[w], 1))
            found |= 1u << w;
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
        for (int k = 0; k < 2; ++k) {
            WCHAR c = k < static_cast<int>(length) ? folded[k] : 0;
            std::memset(words.pattern[words.count][2 * k], static_cast<unsigned char>(c), 16);
            std::memset(words.pattern[words.count][2 * k + 1], c >= 'a' && c <= 'z' ? 0x20 : 0, 16);
        }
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

namespace {

// Both texts of an entry in one call: a call and its set-up cost as much as a title's search.
__attribute__((target("sse2"))) unsigned AsciiWordsInBoth(const SearchWords& words, unsigned wanted, const char* a,
                                                          size_t an, const char* b, size_t bn, bool (&ascii)[2])
{
    unsigned found[2] = {0, 0};
    ascii[0] = AsciiWordsIn(words, wanted, a, an, found[0]);
    ascii[1] = AsciiWordsIn(words, ascii[0] ? wanted & ~found[0] : wanted, b, bn, found[1]);
    return (ascii[0] ? found[0] : 0) | (ascii[1] ? found[1] : 0);
}

} // namespace

unsigned WordsInBytes(const SearchWords& words, unsigned wanted, const char* a, size_t an, const char* b, size_t bn,
                      UINT codePage)
{
    bool ascii[2] = {false, false};
    unsigned found = words.sse2 ? AsciiWordsInBoth(words, wanted, a, an, b, bn, ascii) : 0;
    if (!ascii[0] && (wanted & ~found) != 0)
        found |= FoldedWordsIn(words, wanted & ~found, a, an, codePage);
    if (!ascii[1] && (wanted & ~found) != 0)
        found |= FoldedWordsIn(words, wanted & ~found, b, bn, codePage);
    return found;
}
