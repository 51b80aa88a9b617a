// The words a playlist is searched with, and whether a text holds them. Case does not count, nor do
// the marks of a letter that decomposes into a base letter and marks («cafe» finds «Café»): both the
// words and the text are folded the same way. It knows nothing of the player or of files.
#pragma once

#include <windows.h>

#include <cstddef>

constexpr int SEARCH_WORDS_MAX = 16;
// A folded text takes at most this many units; a decomposition that would not fit keeps the letters
// whole, lower-cased only.
constexpr size_t FOLDED_UNITS = 4096;

struct SearchWords {
    int count;
    unsigned all;                      // a bit for each word
    unsigned ascii;                    // the bits of the words that are plain ASCII once folded
    bool sse2;                         // the processor can compare 16 bytes at a time
    size_t start[SEARCH_WORDS_MAX];    // into `units`
    size_t length[SEARCH_WORDS_MAX];
    // For a word of plain ASCII, 16 times each: its first character, the bit that makes a capital of
    // it small (0x20 for a letter, else 0), its second character and that bit again.
    alignas(16) unsigned char pattern[SEARCH_WORDS_MAX][4][16];
    WCHAR units[FOLDED_UNITS];
};

enum class WordsRead {
    Words,
    None,    // no word: nothing to search for
    TooMany, // more than SEARCH_WORDS_MAX
};

// Cuts `text` (`n` units) at blanks into words, folded; a double-quoted part is one word with its
// blanks, and a quote left open runs to the end.
WordsRead ReadSearchWords(const WCHAR* text, size_t n, SearchWords& words);

// `text` (`n` units) lower-cased, decomposed and without its combining marks, into `out` (at most
// FOLDED_UNITS); answers the units written.
size_t FoldText(const WCHAR* text, size_t n, WCHAR (&out)[FOLDED_UNITS]);
// The same of `n` bytes in `codePage` (CP_UTF8 or CP_ACP).
size_t FoldBytes(const char* text, size_t n, UINT codePage, WCHAR (&out)[FOLDED_UNITS]);

// The bits of the words among `wanted` that occur in the folded `text`.
unsigned WordsIn(const SearchWords& words, unsigned wanted, const WCHAR* text, size_t n);
// The same of two texts of bytes in `codePage`, folded as they are read: the words among `wanted` that
// occur in `a` (`an` bytes) or in `b`, none from one into the other.
unsigned WordsInBytes(const SearchWords& words, unsigned wanted, const char* a, size_t an, const char* b, size_t bn,
                      UINT codePage);
