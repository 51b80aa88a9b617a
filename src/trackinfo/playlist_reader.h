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

// Every line of a playlist, handed to a visitor as it streams by, without its line end and cut to
// LINE_MAX characters: a longer line is still one line. CR LF ends a line as LF does, and Ctrl-Z ends
// the file, as in text mode. The visitor is a template's, so that it is called without an indirection
// for each of a large playlist's lines.
struct LineScan {
    bool sse2;
    bool done;        // Ctrl-Z was met
    bool inLine;      // a line begun in an earlier block is in `line`
    size_t total;     // its bytes so far, of which `line` keeps the first
    char last;        // and its last byte
    char line[LINE_MAX];
};
constexpr char END_OF_FILE = 0x1A; // Ctrl-Z: text mode reads nothing after it

void StartLineScan(LineScan& scan);
// The first line feed or Ctrl-Z in [p, end), or end.
const char* FindLineEnd(const char* p, const char* end, bool sse2);
// Keeps the bytes [from, to) of a line whose end is still to come.
void CarryLine(LineScan& scan, const char* from, const char* to);
// The length to hand on of the line kept, whose end has come; the scan is then between lines.
size_t CarriedLength(LineScan& scan, bool lineFeed);

// Goes through the next `size` bytes, calling `visit(line, length)` for each line that ends in them:
// from the block itself, uncopied, when the line began there too. True once nothing more needs to be
// read.
template <typename Visit>
bool ScanLineBlock(LineScan& scan, const char* block, size_t size, Visit& visit)
{
    const char* p = block;
    const char* const end = block + size;
    while (!scan.done && p < end) {
        const char* stop = FindLineEnd(p, end, scan.sse2);
        bool lineFeed = stop < end && *stop == '\n';
        if (lineFeed && !scan.inLine) {
            size_t length = static_cast<size_t>(stop - p);
            if (length > 0 && stop[-1] == '\r')
                --length;
            visit(p, length < LINE_MAX ? length : LINE_MAX);
        } else {
            if (stop > p)
                CarryLine(scan, p, stop);
            if (stop == end)
                break;
            scan.done = !lineFeed;
            if (scan.inLine)
                visit(scan.line, CarriedLength(scan, lineFeed));
        }
        p = stop + 1;
    }
    return scan.done;
}

// Hands on the last line, which has no line feed.
template <typename Visit>
void FinishLineScan(LineScan& scan, Visit& visit)
{
    if (scan.inLine && !scan.done)
        visit(scan.line, CarriedLength(scan, false));
}

// The whole reading of an open file; stops at the entry.
void ReadPlaylistEntry(HANDLE file, int position, char (&line)[LINE_BUFFER], bool skipByteOrderMark = false);
// The same of the file at `path`; an empty line when it cannot be opened.
void ReadPlaylistEntry(const WCHAR* path, int position, char (&line)[LINE_BUFFER], bool skipByteOrderMark = false);
