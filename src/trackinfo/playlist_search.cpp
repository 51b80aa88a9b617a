#include "playlist_search.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "../player/messages.h"
#include "../text/text.h"
#include "location/playlist_path.h"
#include "open_file.h"
#include "playlist_reader.h"

namespace {

constexpr char EXTINF[] = "#EXTINF:";
constexpr size_t EXTINF_LENGTH = sizeof EXTINF - 1;

struct Search {
    const SearchWords* words;
    UINT codePage;
    int entries;
    int count;
    char* numbers;
    size_t room;
    size_t used;
    bool numbersFull;
    // The title of the #EXTINF line just before, as it stands in the file: in the block being read,
    // and copied into `kept` only when the block is done with before its entry comes.
    bool titled;
    const char* title;
    size_t titleLength;
    char kept[LINE_MAX];
    const LineScan* scan;
    SearchRecord* record;
};

// The places of «\» and «/» among 16 bytes, a bit each.
__attribute__((target("sse2"))) int Slashes16(const char* bytes)
{
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(b, _mm_set1_epi8('/'))));
}

// The part of an entry's line its file is known by: after the last «\» or «/», or a URL whole.
void FileName(const char* line, size_t length, bool sse2, const char*& name, size_t& nameLength)
{
    size_t start = IsUrl(line, length) ? 0 : length;
    // From the end, 16 bytes at a time: the name is short beside its folders.
    for (; sse2 && start >= 16; start -= 16)
        if (int slashes = Slashes16(line + start - 16)) {
            start = start - 16 + static_cast<size_t>(32 - __builtin_clz(static_cast<unsigned>(slashes)));
            break;
        }
    start = AfterLastSlash(line, start);
    name = line + start;
    nameLength = length - start;
}

// An older player's .m3u is in the ANSI code page, where a «\» byte may be the second half of a
// character (表 is 0x95 0x5C in code page 932): its file name is found in the decoded line.
__attribute__((noinline)) unsigned WordsInAnsiName(const SearchWords& words, unsigned wanted, const char* line,
                                                   size_t length)
{
    WCHAR wide[FOLDED_UNITS];
    int n = length == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, line, static_cast<int>(length), wide, static_cast<int>(FOLDED_UNITS));
    size_t units = n > 0 ? static_cast<size_t>(n) : 0;
    size_t start = IsUrl(wide, units) ? 0 : AfterLastSlash(wide, units);
    WCHAR folded[FOLDED_UNITS];
    return WordsIn(words, wanted, folded, FoldText(wide + start, units - start, folded));
}

void Keep(Search& s, const char* line, size_t length)
{
    ++s.count;
    char number[16];
    int n = wsprintfA(number, s.used == 0 ? "%i" : " %i", s.entries);
    if (!s.numbersFull && s.used + static_cast<size_t>(n) <= s.room) {
        std::memcpy(s.numbers + s.used, number, static_cast<size_t>(n));
        s.used += static_cast<size_t>(n);
    } else {
        // Numbers stay in playlist order: none after the first that did not fit.
        s.numbersFull = true;
    }
    SearchRecord* r = s.record;
    if (r == nullptr || r->shown == SEARCH_SHOWN)
        return;
    r->number[r->shown] = s.entries;
    const char* title = s.titled ? s.title : line;
    size_t titleLength = s.titled ? s.titleLength : length;
    int units = titleLength == 0 ? 0
                                 : MultiByteToWideChar(s.codePage, 0, title, static_cast<int>(titleLength),
                                                       r->title[r->shown], static_cast<int>(FOLDED_UNITS) - 1);
    r->title[r->shown][units > 0 ? units : 0] = 0;
    ++r->shown;
}

void KeepTitle(Search& s)
{
    if (s.titled && s.title != s.kept) {
        std::memmove(s.kept, s.title, s.titleLength);
        s.title = s.kept;
    }
}

void VisitLine(Search& s, const char* line, size_t length)
{
    if (length > 0 && line[0] == '#') {
        // Plain loops: under Wine, msvcrt's memcmp and memchr cost a call and go byte by byte.
        const char* comma = nullptr;
        if (length >= EXTINF_LENGTH && StartsWithAscii(line, EXTINF, EXTINF_LENGTH))
            for (size_t i = EXTINF_LENGTH; i < length && comma == nullptr; ++i)
                comma = line[i] == ',' ? line + i : nullptr;
        s.titled = comma != nullptr;
        if (s.titled) {
            s.title = comma + 1;
            s.titleLength = length - static_cast<size_t>(comma + 1 - line);
            // A line the scan put together is overwritten by the next one it puts together.
            uintptr_t at = reinterpret_cast<uintptr_t>(s.title);
            uintptr_t carried = reinterpret_cast<uintptr_t>(s.scan->line);
            if (at >= carried && at < carried + sizeof s.scan->line)
                KeepTitle(s);
        }
        return;
    }
    ++s.entries;
    const SearchWords& words = *s.words;
    unsigned found = 0;
    if (s.codePage != CP_UTF8) {
        found = s.titled ? WordsInBytes(words, words.all, s.title, s.titleLength, nullptr, 0, s.codePage) : 0;
        if (found != words.all)
            found |= WordsInAnsiName(words, words.all & ~found, line, length);
    } else {
        const char* name;
        size_t nameLength;
        FileName(line, length, words.sse2, name, nameLength);
        found = WordsInBytes(words, words.all, s.titled ? s.title : nullptr, s.titled ? s.titleLength : 0, name,
                             nameLength, s.codePage);
    }
    if (found == words.all)
        Keep(s, line, length);
    s.titled = false;
}

} // namespace

int SearchPlaylist(PlayerLink& player, const SearchWords& words, char* numbers, size_t room, SearchRecord* record)
{
    // A record is big: only --explain keeps one.
    struct {
        SearchedFile file = SearchedFile::None;
        bool timeUp = false;
    } r;
    if (record != nullptr) {
        record->file = SearchedFile::None;
        record->path[0] = 0;
        record->entries = 0;
        record->timeUp = false;
        record->shown = 0;
    }
    numbers[0] = '\0';
    WCHAR path[PATH_BUFFER];
    {
        PlayerProgram program;
        LearnPlayerProgram(player.window, program);
        if (!GetPlaylistPath(path, program))
            return 0;
    }
    AskPlayer(player, WRITE_PLAYLIST);
    if (player.lost)
        return 0;
    // The player writes both files; an older one only the .m3u, in the ANSI code page.
    size_t length = TextLength(path);
    if (length + 2 > PATH_BUFFER)
        return 0;
    path[length] = '8';
    path[length + 1] = 0;
    HANDLE file = OpenToRead(path);
    r.file = SearchedFile::Utf8;
    if (file == INVALID_HANDLE_VALUE) {
        path[length] = 0;
        file = OpenToRead(path);
        r.file = SearchedFile::Ansi;
    }
    if (file == INVALID_HANDLE_VALUE)
        r.file = SearchedFile::None;
    if (record != nullptr) {
        std::memcpy(record->path, path, (TextLength(path) + 1) * sizeof(WCHAR));
        record->file = r.file;
    }
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    FileCloser closer{file};

    Search s;
    s.words = &words;
    s.codePage = r.file == SearchedFile::Utf8 ? CP_UTF8 : CP_ACP;
    s.entries = 0;
    s.count = 0;
    s.numbers = numbers;
    s.room = room;
    s.used = 0;
    s.numbersFull = false;
    s.titled = false;
    s.title = s.kept;
    s.titleLength = 0;
    s.record = record;
    struct Reading {
        LineScan lines;
        Search* search;
    } reading;
    reading.search = &s;
    s.scan = &reading.lines;
    StartLineScan(reading.lines);
    ReadClock clock{player.start, player.budget};
    r.timeUp = !ReadBlocks(file, r.file == SearchedFile::Utf8, [](void* context, const char* block, size_t size) {
        Reading& on = *static_cast<Reading*>(context);
        auto visit = [&on](const char* line, size_t length) { VisitLine(*on.search, line, length); };
        bool done = ScanLineBlock(on.lines, block, size, visit);
        // The next read overwrites the block: a title whose entry is still to come is kept.
        KeepTitle(*on.search);
        return done;
    }, &reading, &clock);
    // What was counted stands; a line cut off by the time is not one.
    if (!r.timeUp) {
        auto visit = [&s](const char* line, size_t length) { VisitLine(s, line, length); };
        FinishLineScan(reading.lines, visit);
    }
    numbers[s.used] = '\0';
    if (record != nullptr) {
        record->entries = s.entries;
        record->timeUp = r.timeUp;
    }
    return s.count;
}
