#include "playlist_search.h"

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
    // The title of the #EXTINF line just before, as it stands in the file.
    bool titled;
    size_t titleLength;
    char title[LINE_MAX];
    SearchRecord* record;
};

// The part of an entry's line its file is known by: after the last «\» or «/», or a URL whole.
void FileName(const char* line, size_t length, const char*& name, size_t& nameLength)
{
    size_t start = 0;
    if (!IsUrl(line, length))
        for (size_t i = 0; i < length; ++i)
            if (line[i] == '\\' || line[i] == '/')
                start = i + 1;
    name = line + start;
    nameLength = length - start;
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

void VisitLine(void* context, const char* line, size_t length)
{
    Search& s = *static_cast<Search*>(context);
    if (length > 0 && line[0] == '#') {
        s.titled = length >= EXTINF_LENGTH && std::memcmp(line, EXTINF, EXTINF_LENGTH) == 0;
        const char* comma = s.titled ? static_cast<const char*>(std::memchr(line, ',', length)) : nullptr;
        s.titled = comma != nullptr;
        if (s.titled) {
            s.titleLength = length - static_cast<size_t>(comma + 1 - line);
            std::memcpy(s.title, comma + 1, s.titleLength);
        }
        return;
    }
    ++s.entries;
    const SearchWords& words = *s.words;
    WCHAR folded[FOLDED_UNITS];
    unsigned found = 0;
    if (s.titled)
        found = WordsIn(words, words.all, folded, FoldBytes(s.title, s.titleLength, s.codePage, folded));
    if (found != words.all) {
        const char* name;
        size_t nameLength;
        FileName(line, length, name, nameLength);
        found |= WordsIn(words, words.all & ~found, folded, FoldBytes(name, nameLength, s.codePage, folded));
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
    s.titleLength = 0;
    s.record = record;
    LineScan scan;
    StartLineScan(scan, VisitLine, &s);
    ReadClock clock{player.start, player.budget};
    r.timeUp = !ReadBlocks(file, r.file == SearchedFile::Utf8, [](void* context, const char* block, size_t size) {
        return ScanLineBlock(*static_cast<LineScan*>(context), block, size);
    }, &scan, &clock);
    // What was counted stands; a line cut off by the time is not one.
    if (!r.timeUp)
        FinishLineScan(scan);
    numbers[s.used] = '\0';
    if (record != nullptr) {
        record->entries = s.entries;
        record->timeUp = r.timeUp;
    }
    return s.count;
}
