// Reads a playlist file in large blocks: to find one entry, or handing each line on as it streams by.
// What it gives is what the C library's text mode would give line by line: CR LF arrives as LF,
// Ctrl-Z ends the file, and a line is read in pieces of at most LINE_MAX characters, of which only
// the first is ever answered.
#pragma once

#include <windows.h>

#include <cstddef>

// Characters of a line that are answered; the buffer that takes them needs one more.
constexpr size_t LINE_MAX = 4095;
constexpr size_t LINE_BUFFER = LINE_MAX + 1;

// Where a scan through a playlist stands between two blocks.
struct EntryScan {
    int position;     // the entry wanted, counted from 0
    int entries;      // lines begun so far that do not begin with "#"
    bool inLine;      // a line has begun and its line feed is still to come
    bool found;       // the line under way (or the last one) is the entry wanted
    bool done;        // nothing more needs to be read
    bool sse2;        // the processor can scan 16 bytes at a time
    size_t kept;      // bytes of the last line begun that `line` holds
    // The last line begun, as it stands in the file; two bytes more than an answer so that a CR LF
    // just past the answer's end can still be seen and turned into a LF.
    char line[LINE_MAX + 2];
};

// A scan for the entry at `position`; a negative one finds nothing and reads nothing.
void StartEntryScan(EntryScan& scan, int position);
// Goes through the next `size` bytes of the file.
void ScanPlaylistBlock(EntryScan& scan, const char* block, size_t size);
// Writes the answer into `line`: the entry wanted or, when the file ended first, the last line begun;
// empty when no line began. Line feed included when the line has one.
void FinishEntryScan(EntryScan& scan, char (&line)[LINE_BUFFER]);

// A UTF-8 playlist starts with a byte-order mark, which is not part of its first line.
constexpr bool SKIP_BYTE_ORDER_MARK = true;

// How long a reading may take, counted as the call's messages count their wait.
struct ReadClock {
    DWORD start;
    DWORD budget;
};

// Hands `file`'s bytes to `scan` block by block until it answers that it needs no more, or the file
// ends; false when `clock` (if any) ran out first.
bool ReadBlocks(HANDLE file, bool skipByteOrderMark, bool (*scan)(void* context, const char* block, size_t size),
                void* context, const ReadClock* clock = nullptr);

// Every line of a playlist, handed to `visit` as it streams by, without its line end and cut to
// LINE_MAX characters: a longer line is still one line. CR LF ends a line as LF does, and Ctrl-Z ends
// the file, as in text mode.
using LineVisit = void (*)(void* context, const char* line, size_t length);
struct LineScan {
    LineVisit visit;
    void* context;
    bool sse2;
    bool done;        // Ctrl-Z was met
    bool inLine;      // a line begun in an earlier block is in `line`
    size_t total;     // its bytes so far, of which `line` keeps the first
    char last;        // and its last byte
    char line[LINE_MAX];
};
void StartLineScan(LineScan& scan, LineVisit visit, void* context);
// Answers true once nothing more needs to be read.
bool ScanLineBlock(LineScan& scan, const char* block, size_t size);
// Hands on the last line, which has no line feed.
void FinishLineScan(LineScan& scan);

// The whole reading of an open file; stops at the entry.
void ReadPlaylistEntry(HANDLE file, int position, char (&line)[LINE_BUFFER], bool skipByteOrderMark = false);
// The same of the file at `path`; an empty line when it cannot be opened.
void ReadPlaylistEntry(const WCHAR* path, int position, char (&line)[LINE_BUFFER], bool skipByteOrderMark = false);
