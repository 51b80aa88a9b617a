/*
 * Explain runs the module's own player search once and prints every window it saw, with the
 * window's version, play state and owning program. It then runs one of the module's readers
 * against the chosen window, depending on the command and on which choice the search made, and
 * prints each step of what that reader saw. Each Explain helper builds its own PlayerLink on the
 * window, calls one module routine that fills a record, and turns that record into lines. A plain
 * command falls through to the folder chain: program folder, paths.ini, playlist path and the
 * short-name note. All text is converted to UTF-8 before it is printed.
 */
#include "explain.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "../../src/commands/list_find.h"
#include "../../src/commands/now_playing_line.h"
#include "../../src/player/check_player.h"
#include "../../src/player/messages.h"
#include "../player/message_names.h"
#include "../../src/trackinfo/file_tag.h"
#include "../../src/trackinfo/list_entry.h"
#include "../../src/trackinfo/location/playlist_path.h"
#include "../../src/trackinfo/location/program_folder.h"
#include "../../src/trackinfo/location/settings_folder.h"

namespace {

// Passing -1 as the length makes the conversion include the terminator, so out comes back
// terminated. A result that would not fit in the 8192 bytes, or a failed conversion, returns 0,
// and the caller then gets the empty text rather than cut text.
std::string Utf8(const WCHAR* wide)
{
    char out[8192];
    return WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, sizeof out, nullptr, nullptr) > 0 ? out : "";
}

// The command line's text, which comes in the ANSI code page, as the rest is printed.
std::string Utf8FromAnsi(const char* ansi)
{
    // Only 1024 units fit here, so a command-line text longer than 1023 characters fails to
    // convert and prints as empty.
    WCHAR wide[1024];
    return MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, 1024) > 0 ? Utf8(wide) : "";
}


// Maps the player's play-state answer to a word. 0 counts as stopped, and any value other than the
// two named states and 0 reads as not playing.
const char* StateName(int state)
{
    switch (state) {
    case PLAY_STATE_PLAYING: return "playing";
    case PLAY_STATE_PAUSED: return "paused";
    case 0: return "stopped";
    default: return "not playing";
    }
}

// Tells why the search settled on its window. A choice not listed gives the empty text, so the
// caller's sentence ends bare.
const char* ChoiceName(WindowChoice choice)
{
    switch (choice) {
    case WindowChoice::Playing: return "the first that plays";
    case WindowChoice::Paused: return "none plays: the paused one of the highest version";
    case WindowChoice::Stopped: return "none plays or is paused: the stopped one of the highest version";
    case WindowChoice::FirstFound: return "none is recent enough: the first found, which answers ERR 2";
    default: return "";
    }
}

// The path is printed only when the owning process could be asked, but the bitness is printed
// either way.
void PrintProgram(const PlayerProgram& program)
{
    if (!program.asked)
        std::printf("its process cannot be asked");
    else
        std::printf("%s", Utf8(program.path).c_str());
    std::printf(" (%s)\n", program.is64 ? "64-bit" : "32-bit");
}

// Why a window did not answer, from what the system said of the message.
std::string NoAnswer(const SeenWindow& seen)
{
    // seen.error holds the error the system gave when the message failed. A timeout is split
    // further by whether the system also counts the window as hung.
    switch (seen.error) {
    case ERROR_ACCESS_DENIED:
        return "the system refused the message (error 5): the player runs with more rights than this "
               "program, as an administrator; run both at the same level";
    case ERROR_INVALID_WINDOW_HANDLE: return "the window is gone";
    case ERROR_TIMEOUT:
        return IsHungAppWindow(seen.window) ? "the window is hung: it has not handled messages for 5 seconds"
                                            : "no answer in time: the window is busy";
    default: return "no answer (error " + std::to_string(seen.error) + ")";
    }
}

// index is zero-based and shown one-based. asked is false for windows the search never sent a
// message to, so their version fields are not printed.
void PrintWindow(int index, const SeenWindow& seen, bool asked)
{
    // Read as DISPNAME reads it; a window that does not answer at once shows none.
    WCHAR title[1024] = {0};
    DWORD_PTR got = 0;
    // If the call times out or the window is hung, title stays zero-filled and the title line
    // prints empty. The 1024 passed matches the array's size in units.
    SendMessageTimeoutW(seen.window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(title), SMTO_ABORTIFHUNG, 500, &got);
    std::printf("  %d. window %p, %s\n", index + 1, static_cast<void*>(seen.window),
                IsWindowVisible(seen.window) ? "visible" : "hidden");
    std::printf("     title: %s\n", Utf8(title).c_str());
    if (!asked)
        std::printf("     not asked by a call: a window found before it plays\n");
    else if (!seen.versionAnswered)
        std::printf("     version: %s\n", NoAnswer(seen).c_str());
    else if (seen.version < MIN_PLAYER_VERSION)
        std::printf("     version 0x%X: older than 0x%X\n", seen.version, MIN_PLAYER_VERSION);
    else if (!seen.stateAnswered)
        std::printf("     version 0x%X, play state: %s\n", seen.version, NoAnswer(seen).c_str());
    else
        std::printf("     version 0x%X, play state %d (%s)\n", seen.version, seen.playState, StateName(seen.playState));
    // The owning program is learned and printed for every window, whether or not the window was
    // asked.
    PlayerProgram program;
    LearnPlayerProgram(seen.window, program);
    std::printf("     program: ");
    PrintProgram(program);
}

// What LISTTITLE and LISTFILE would read of the current entry, by the module's own reader.
void ExplainListEntry(HWND window, LPARAM query, const char* name, size_t units)
{
    // Each call makes a fresh link, so its clock starts now, as a real command's would.
    PlayerLink link{window, GetTickCount(), false};
    WCHAR text[PLAYER_FILE_UNITS];
    EntryRead read;
    ReadListEntry(link, HostNumber{false, false, 0.0}, query, text, units, &read);
    std::printf("%s of the current entry:\n", name);
    // The checks follow the reader's steps in order: finding the entry, opening the process, the
    // pointer width, the answer, and reading memory. Each return stops at the first step that
    // failed.
    if (read.index < 0) {
        std::printf("  the playlist is empty, or the player did not answer: nothing to read\n");
        return;
    }
    if (!read.opened) {
        std::printf("  entry %d; the player's process cannot be opened for reading (error %lu)%s\n", read.index + 1,
                    static_cast<unsigned long>(read.error),
                    read.error == ERROR_ACCESS_DENIED ? ": it runs with more rights than this program; run both at "
                                                        "the same level"
                                                      : "");
        return;
    }
    std::printf("  entry %d; the player's process (%s) opened for reading\n", read.index + 1,
                read.is64 ? "64-bit" : "32-bit");
    if (!read.asked) {
        std::printf("  a 64-bit player's pointers do not fit this 32-bit module: nothing is asked; use the 64-bit "
                    "tolbry.dll\n");
        return;
    }
    // PlayerAddress turns the raw answer into an address by the player's bitness, and 0 means
    // none. Casting through ULONG_PTR keeps the printed answer at pointer width, so a negative
    // answer in a 32-bit build shows 8 hex digits rather than 16.
    uint64_t address = PlayerAddress(read.answer, read.is64);
    std::printf("  %s answered 0x%llX", MessageName(WM_USER, 0, query),
                static_cast<unsigned long long>(static_cast<ULONG_PTR>(read.answer)));
    if (address == 0)
        std::printf(", which is no pointer: no text (programs that imitate the player answer 0)\n");
    else if (!read.read)
        std::printf(", the text at 0x%llX: it cannot be read (error %lu)\n", static_cast<unsigned long long>(address),
                    static_cast<unsigned long>(read.readError));
    else
        std::printf(", the text at 0x%llX: read, %s\n", static_cast<unsigned long long>(address), Utf8(text).c_str());
}

// Which way FILETAG reaches the player's tags, by the module's own routes, asking the title.
void ExplainFileTag(HWND window, int version)
{
    PlayerLink link{window, GetTickCount(), false};
    const WCHAR name[] = {'t', 'i', 't', 'l', 'e', 0};
    WCHAR tag[FILE_TAG_UNITS];
    TagRecord r;
    // ReadFileTag writes the route it took, and how far it got, into r. The checks below read that
    // record from the earliest failure to the last.
    ReadFileTag(link, version, name, tag, &r);
    std::printf("FILETAG (asking the title):\n");
    if (!r.replyWindow) {
        std::printf("  no window for the player's reply could be made: none\n");
        return;
    }
    // On the reply route the player sent its answer by message, and the tag is printed only if it
    // came with that reply.
    if (r.route == TagRoute::Reply) {
        std::printf("  by reply: the player replied with the file%s, %s\n",
                    r.tagReplied ? " and the tag" : " but not with the tag",
                    r.tagReplied ? Utf8(tag).c_str() : "so the answer is empty");
        return;
    }
    if (!r.fileAnswered) {
        std::printf("  none: the request for the current file got no answer in time (%s)\n",
                    link.error == ERROR_ACCESS_DENIED ? "error 5: the player runs with more rights" : "it is busy or hung");
        return;
    }
    std::printf("  no reply by message (the request answered %lld)", static_cast<long long>(r.fileAnswer));
    // Only an answer of 0 leads on to the memory route; any other answer ends the explanation with
    // none.
    if (r.fileAnswer != 0) {
        std::printf(": none\n");
        return;
    }
    // A version below MIN_TAG_BLOCK_VERSION ends here, before the process is opened.
    if (version < MIN_TAG_BLOCK_VERSION) {
        std::printf("; version 0x%X is an imitation's, which has no request block: none\n", version);
        return;
    }
    if (!r.opened) {
        std::printf("; the player's process cannot be opened to read and write (error %lu)%s: none\n",
                    static_cast<unsigned long>(r.openError),
                    r.openError == ERROR_ACCESS_DENIED ? ", it runs with more rights than this program" : "");
        return;
    }
    if (!r.pointersFit) {
        std::printf("; a 64-bit player's request block this 32-bit module cannot address: none\n");
        return;
    }
    if (r.route != TagRoute::Memory) {
        std::printf("; its current file could not be read from its memory: none\n");
        return;
    }
    // The temporary string built in the Freed branch lives until the end of the full expression,
    // so its c_str stays valid through the printf.
    std::printf("; through the request block in its memory: %s\n",
                r.block == BlockFate::Freed      ? ("answered in time, the block freed: " + Utf8(tag)).c_str()
                : r.block == BlockFate::LeftHeld ? "no answer in time: the block is left to the player, which may still write it"
                                                 : "the block could not be made");
}

// What LISTFIND reads and finds for `text`, by the module's own code.
void ExplainListFind(HWND window, const char* text)
{
    PlayerLink link{window, GetTickCount(), false};
    char data[1024];
    // This is a writable copy of at most 1023 characters plus the terminator, so a longer text is
    // cut rather than overflowing the buffer.
    lstrcpynA(data, text, sizeof data);
    // Static storage keeps both records off the stack.
    static SearchWords words;
    static SearchRecord r;
    char answer[ANSWER_MAX + 1];
    FindInPlaylist(link, HostText{data, 0}, answer, &words, &r);
    std::printf("LISTFIND %s:\n  words, folded:", Utf8FromAnsi(text).c_str());
    // All folded words share one units array. Word i starts at start[i] and runs length[i] units,
    // so each is copied out and terminated before printing.
    for (int i = 0; i < words.count; ++i) {
        WCHAR word[FOLDED_UNITS + 1];
        std::memcpy(word, words.units + words.start[i], words.length[i] * sizeof(WCHAR));
        word[words.length[i]] = 0;
        std::printf(" \"%s\"", Utf8(word).c_str());
    }
    // A count of 0 covers both no words and too many. Either way nothing is asked, and answer
    // already holds what the command returns.
    if (words.count == 0) {
        std::printf(" none, or more than %d: nothing is asked\n  answers %s\n", SEARCH_WORDS_MAX, answer);
        return;
    }
    std::printf("\n");
    // A lost link means the write-playlist request failed, so it is reported before anything about
    // the file.
    if (link.lost)
        std::printf("  the player did not answer the write-playlist request: nothing is read\n");
    else if (r.file == SearchedFile::None)
        std::printf("  no playlist file%s%s: a program that imitates the player keeps its own elsewhere\n",
                    r.path[0] != 0 ? " at " : "", Utf8(r.path).c_str());
    else
        std::printf("  read %s (%s): %d entries%s\n", Utf8(r.path).c_str(),
                    r.file == SearchedFile::Utf8 ? "UTF-8" : "the ANSI code page, an older player's", r.entries,
                    r.timeUp ? ", cut short: the call's 2 seconds ran out, so only these were counted" : "");
    // Only the first r.shown matches are listed, each under its playlist number.
    for (int i = 0; i < r.shown; ++i)
        std::printf("  %d. %s\n", r.number[i], Utf8(r.title[i]).c_str());
    std::printf("  answers %s\n", answer);
}

// What NOWPLAYING asks and fills in for `text`, by the module's own code.
void ExplainNowPlaying(HWND window, int version, const char* text)
{
    PlayerLink link{window, GetTickCount(), false};
    char data[1024];
    lstrcpynA(data, text, sizeof data);
    static LineRecord r;
    static WCHAR line[LINE_UNITS];
    LineMade made = NowPlayingLine(link, version, HostText{data, 0}, line, &r);
    std::printf("NOWPLAYING %s:\n", Utf8FromAnsi(text).c_str());
    // r.error.at is zero-based and printed one-based. The %*s pads the caret line with at spaces:
    // at = 3 prints "character 4" and three spaces before the ^.
    if (made == LineMade::BadTemplate) {
        std::printf("  ERR SYNTAX: reading stopped at character %u, %s:\n    %s\n    %*s^\n",
                    static_cast<unsigned>(r.error.at + 1), r.error.why, Utf8FromAnsi(text).c_str(),
                    static_cast<int>(r.error.at), "");
        return;
    }
    // Identity reads alternate around each gathering. i = 0 is before gathering 1, i = 1 is after
    // it, and i = 2 is before gathering 2 (i / 2 + 1).
    for (int i = 0; i < r.fields.reads; ++i)
        std::printf("  identity read %d (%s the fields of gathering %d): position %d, %s\n", i + 1,
                    i % 2 == 0 ? "before" : "after", i / 2 + 1, r.fields.read[i].position,
                    Utf8(r.fields.read[i].text).c_str());
    for (int i = 0; i < r.fields.fields; ++i)
        std::printf("  %%%s%% from %s: %s\n", r.fields.field[i].name, r.fields.field[i].from,
                    Utf8(r.fields.field[i].text).c_str());
    // Changed means the track changed during both gatherings. If there was more than one gathering
    // otherwise, the first was redone and the line comes from the second.
    if (made == LineMade::Changed)
        std::printf("  the track changed during both gatherings: the answer is the empty text\n");
    else if (r.gatherings > 1)
        std::printf("  the track changed during the first gathering: the line is the second's\n");
    std::printf("  line: %s\n", Utf8(line).c_str());
}

} // namespace

// link starts with no window. Its window is used afterward as the one CheckPlayer settled on, and
// search records every window it saw.
int Explain(const char* command, const char* text)
{
    PlayerLink link{nullptr, GetTickCount(), false};
    PlayerSearch search;
    CheckPlayer(link, &search, true);
    std::printf("Windows of class \"%s\", in the order the system finds them (at most %d):\n", PLAYER_WINDOW_CLASS,
                PLAYER_WINDOWS_MAX);
    if (search.count == 0)
        std::printf("  none: every command answers ERR 1\n");
    // A call looks no further than the first window that plays.
    for (int i = 0; i < search.count; ++i)
        PrintWindow(i, search.seen[i], search.choice != WindowChoice::Playing || i <= search.used);
    // A negative used means no window was chosen: the list above is all there is to tell.
    if (search.used < 0)
        return 0;
    std::printf("A call uses window %d: %s.\n", search.used + 1, ChoiceName(search.choice));
    // NOWPLAYING is explained only against a playing window; any other choice answers ERR 3 before
    // anything is read.
    if (std::strcmp(command, "NOWPLAYING") == 0) {
        if (search.choice == WindowChoice::Playing)
            ExplainNowPlaying(link.window, search.seen[search.used].version, text);
        else
            std::printf("NOWPLAYING answers ERR 3: the player is not playing\n");
        return 0;
    }
    if (std::strcmp(command, "LISTFIND") == 0) {
        // With FirstFound the window answers ERR 2, so nothing is read for LISTFIND.
        if (search.choice != WindowChoice::FirstFound)
            ExplainListFind(link.window, text);
        return 0;
    }
    // For other commands the entry readers run for any recent-enough window, and FILETAG runs only
    // for a playing one. The folder chain below runs whether or not these readers ran.
    if (search.choice != WindowChoice::FirstFound) {
        ExplainListEntry(link.window, QUERY_LIST_TITLE, "LISTTITLE", PLAYER_TITLE_UNITS);
        ExplainListEntry(link.window, QUERY_LIST_FILE, "LISTFILE", PLAYER_FILE_UNITS);
        if (search.choice == WindowChoice::Playing)
            ExplainFileTag(link.window, search.seen[search.used].version);
    }

    // FindProgramFolder falls back to the file association when the window's process cannot be
    // asked, and Nowhere means neither route gave a folder.
    PlayerProgram program;
    LearnPlayerProgram(link.window, program);
    WCHAR folder[PATH_BUFFER];
    ProgramFrom from = FindProgramFolder(program, folder);
    if (from == ProgramFrom::Nowhere) {
        std::printf("Program folder: none, neither from the window's process nor from the file association:\n"
                    "FILENAME answers the empty text.\n");
        return 0;
    }
    std::printf("Program folder: %s\n  from %s\n", Utf8(folder).c_str(),
                from == ProgramFrom::Process ? "the program that owns the window"
                                             : "the file association, as the window's process cannot be asked");
    std::string ini = Utf8(folder) + "paths.ini";
    WCHAR settings[PATH_BUFFER];
    SettingsChoice choice;
    // There are three outcomes. Unusable ends the explanation because FILENAME then answers empty.
    // In that case a null key means reading paths.ini failed before any value was taken.
    switch (ReadSettingsFolder(folder, program.is64, settings, &choice)) {
    case SettingsFrom::Folder:
        std::printf("paths.ini: %s\n  %s=%s, which is %s\n", ini.c_str(), choice.key, Utf8(choice.value).c_str(),
                    Utf8(settings).c_str());
        break;
    case SettingsFrom::Unusable:
        if (choice.key != nullptr)
            std::printf("paths.ini: %s\n  %s=%s names no folder that can be used: %s.\n", ini.c_str(), choice.key,
                        Utf8(choice.value).c_str(), choice.why);
        else
            std::printf("paths.ini: %s\n  %s (error %lu).\n", ini.c_str(), choice.why,
                        static_cast<unsigned long>(choice.error));
        std::printf("FILENAME answers the empty text rather than a playlist the player may not use.\n");
        return 0;
    case SettingsFrom::ProgramFolder:
        std::printf("paths.ini: %s\n  missing, or without m3udir or inidir: the program folder counts\n", ini.c_str());
        break;
    }
    WCHAR path[PATH_BUFFER];
    // GetPlaylistPath fails when the playlist path would not fit.
    if (!GetPlaylistPath(path, program)) {
        std::printf("Playlist: none, the path would be too long\n");
        return 0;
    }
    // Whether the file exists changes only the wording, since FILENAME has the player write the
    // file in both cases.
    bool exists = GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
    std::printf("Playlist: %s\n  %s\n", Utf8(path).c_str(),
                exists ? "exists; FILENAME has the player write it afresh and reads it"
                       : "does not exist yet; FILENAME has the player write it, then reads it");
    // A folder name that is no 8.3 name has a short form of its own only where the volume keeps them.
    WCHAR shortForm[PATH_BUFFER];
    // GetShortPathNameW returns the length without the terminator when the short form fits, and
    // the size it needs when it does not. So got < PATH_BUFFER proves a complete result, and a
    // result equal to the long form shows the volume kept no short name for this folder.
    DWORD got = GetShortPathNameW(folder, shortForm, PATH_BUFFER);
    bool keepsShortNames = got > 0 && got < PATH_BUFFER && lstrcmpiW(shortForm, folder) != 0;
    std::printf("  An entry whose name does not fit the ANSI code page (%u) comes to an 8-bit host as its short "
                "(8.3) path%s\n",
                GetACP(),
                keepsShortNames ? "." : ", where its volume keeps short names; the program folder's volume may keep "
                                        "none (its short form is its long one): then as the playlist's line, with ?.");
    return 0;
}
