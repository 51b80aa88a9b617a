/*
 * Emulates the player's main window for tests. CreatePlayerWindow resets the one static Player,
 * fills its playlist from generated entries, the built-in SAMPLE list or an .m3u/.m3u8 file,
 * decides where its playlist files go, and creates a Unicode window whose procedure is PlayerProc.
 * Once the window has settled, PlayerProc records each WM_GETTEXT, WM_COMMAND, WM_COPYDATA and
 * non-control WM_USER message and applies any configured hang, delay or track change. It then
 * dispatches: control codes to AnswerControl, the tag block to AnswerTagBlock, other WM_USER
 * queries to AnswerQuery, commands to Command, and copy-data to AnswerReplyRequest or AddFromCopy.
 * ThePlayer is set before the window is created, because PlayerProc passes everything to
 * DefWindowProcW while it is null.
 */
#include "player_window.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

#include "../../src/player/messages.h"
#include "message_names.h"

namespace {

// Paths and titles are kept in UTF-8, and converted as the player converts them where it writes ANSI.
struct Entry {
    // UTF-8, compared with request paths in UTF-16 by TagOf, and written through Ansi to the .m3u
    // file.
    std::string path;
    std::string title;
    // In seconds, as an #EXTINF line gives it; -1 when a loaded playlist gave none, and
    // QUERY_TRACK_LENGTH returns it as it is.
    int length;
    bool played = false; // the player has read its tags: it gets an #EXTINF line
    // 0 to 5: SET_RATING clamps into this range.
    int rating = 0;
    int bitrate = 320;   // kbps
    int sampleRate = 44; // kHz
    int channels = 2;
};

// One recorded message; for WM_COPYDATA, lParam holds the request's dwData rather than the
// struct's address, which is gone once the send returns.
struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// All the window's state, reset by CreatePlayerWindow and read or changed by PlayerProc and its
// helpers.
struct Player {
    PlayerOptions options;
    std::vector<Entry> playlist;
    int position = 0;     // the playlist's current entry
    // Caption shows this index while playing or paused, and position while stopped.
    int loaded = 0;       // the track playing or paused
    // 0 stopped, 1 playing, 3 paused, matching the values main maps from --state.
    int playState = 1;
    // Overwritten from the options by CreatePlayerWindow.
    int version = 0x5092;
    bool real = false;
    // WRITE_PLAYLIST writes files only under WRITE_ALWAYS, or under WRITE_AFTER_CHANGE while
    // changed is set.
    int writeMode = WRITE_ALWAYS;
    bool changed = true;  // since the playlist file was last written
    // Counts WritePlaylist calls, read back by CTL_WRITES.
    int writes = 0;
    // When hasLengthOverride is set, QUERY_TRACK_LENGTH returns this instead of the entry's
    // length.
    int lengthOverride = 0;
    bool hasLengthOverride = false;
    // Set by WM_SETTEXT; while it is non-empty, Caption returns it verbatim.
    std::string titleOverride;
    // When set, the next QUERY_VERSION destroys the window instead of answering.
    bool vanish = false;
    int slowMs = 0;
    // -1: off. Otherwise counts down on each recorded message, and the one arriving at 0 blocks on
    // release.
    int hangAfter = -1;
    // -1: off. Counts down like hangAfter; at 0 the next recorded message first moves to the
    // following track.
    int changeAfter = -1;
    // Auto-reset event that ends a hang early; PlayerProc waits on it for at most 60 seconds.
    HANDLE release = nullptr;
    int scrollStep = -1;  // -1: the plain title
    std::string settingsFolder; // the folder paths.ini names, as this process expands it; empty: none
    // Cleared by Settle and CTL_LOG_CLEAR; read one field at a time through the CTL_LOG_ codes.
    std::vector<Received> received;
    bool settled = true;  // recording: false while a window just shown waits for the desktop's read
    int elapsedMs = 0;    // where the loaded track plays; the stand-in's time stands still
    int volume = 186;     // 0-255, kept in 8 bits as the player keeps it
    // 0 or 1, as are repeat: SET_SHUFFLE and SET_REPEAT store only these.
    int shuffle = 0;
    int repeat = 0;
    // When set, list title and file queries, tag requests, reply requests and additions all answer
    // 0.
    bool imitation = false;
    // When set, only the reply requests are refused; the tag block still answers.
    bool older = false;
    // Delay taken between zeroing a tag answer and writing it.
    int slowTagsMs = 0;
    // Points into the region CreatePlayerWindow allocates; null when that allocation failed, and
    // list queries then answer 0.
    WCHAR* strings = nullptr; // the one buffer the string requests share
};

// The tag names the player's decoders know.
const char* const KNOWN_TAGS[] = {"title", "artist", "album", "albumartist", "year", "genre", "track", "disc",
                                  "comment", "composer", "publisher", "bpm", "rating", "streamtitle", "streamname"};

// Albums and years of the built-in playlist, by title.
struct Release {
    // Matched against an entry's whole title; only album and year are read from it.
    const char* title;
    const char* album;
    const char* year;
};
const Release RELEASES[] = {{"Alder Quay - Morning Ferry", "Tidewater", "2016"},
                            {"Brindle - Salt Roads", "Salt Roads", "2011"},
                            {"Copper Lantern - Night Tram", "Harbour Lights", "2019"},
                            {"Dunmore Strings - Low Tide", "Estuary", "2008"},
                            {"Ember Choir - Last Light", "Vespers", "2021"}};

// The player's string buffer, its limits and where it lies.
constexpr size_t STRING_UNITS = 1040;
// Longest text, in UTF-16 units before its zero, for a title; FILE_CUT plus its zero fills
// STRING_UNITS exactly.
constexpr size_t TITLE_CUT = 399;
constexpr size_t FILE_CUT = 1039;
// Allocated once; the string buffer occupies its last STRING_UNITS units.
constexpr SIZE_T STRING_REGION = 65536;

// Each tick advances scrollStep by one.
constexpr UINT_PTR SCROLL_TIMER = 1;
// Fires once after SETTLE_MS if no WM_GETTEXT has settled the window first.
constexpr UINT_PTR SETTLE_TIMER = 2;
// The desktop reads a shown window's title within this; a window it never reads starts recording then.
constexpr UINT SETTLE_MS = 1500;

// One player a process, as with the real one.
Player* ThePlayer = nullptr;

// None is marked played, so in real mode no #EXTINF is written for an entry until Load plays it;
// the last four fields are rating, kbps, kHz and channels.
const Entry SAMPLE[] = {
    {"C:\\Music\\Alder Quay - Morning Ferry.mp3", "Alder Quay - Morning Ferry", 245, false, 4, 320, 44, 2},
    {"C:\\Music\\Brindle - Salt Roads.mp3", "Brindle - Salt Roads", 198, false, 0, 192, 48, 2},
    {"C:\\Music\\Copper Lantern - Night Tram.mp3", "Copper Lantern - Night Tram", 312, false, 5, 256, 44, 2},
    {"C:\\Music\\Dunmore Strings - Low Tide.mp3", "Dunmore Strings - Low Tide", 187, false, 2, 128, 22, 1},
    {"C:\\Music\\Ember Choir - Last Light.mp3", "Ember Choir - Last Light", 276, false, 3, 1411, 44, 2},
};

// Strips the folder and the last extension: "C:\Music\a.b.mp3" gives "a.b", and a name without a
// dot is kept whole.
std::string TitleFromPath(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Goes through UTF-16. Each input byte yields at most one unit, so size plus one units suffice,
// and four output bytes a unit cover any code page. An empty result means the conversion failed.
std::string Convert(const std::string& text, UINT from, UINT to)
{
    if (text.empty())
        return text;
    std::vector<WCHAR> wide(text.size() + 1);
    int n = MultiByteToWideChar(from, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    std::vector<char> out(static_cast<size_t>(n) * 4 + 1);
    // As the player converts: WideCharToMultiByte with no flags, so "?" or a look-alike for what does
    // not fit the code page.
    int m = WideCharToMultiByte(to, 0, wide.data(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    return m > 0 ? std::string(out.data()) : std::string();
}

// Asks for the size first, then converts; empty on failure or for a null-terminated empty string.
std::string Utf8(const WCHAR* wide)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::vector<char> out(static_cast<size_t>(n > 0 ? n : 1));
    return n > 0 && WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr) > 0 ? out.data() : "";
}

std::string Ansi(const std::string& utf8)
{
    return Convert(utf8, CP_UTF8, CP_ACP);
}

// Each #EXTINF line gives length and title for the next path line; other lines starting with # and
// blank lines are skipped.
void LoadPlaylist(Player& p, const std::string& file)
{
    // Only the extension decides the encoding; ANSI lines are converted to UTF-8 below, so entries
    // are always kept in UTF-8.
    bool utf8 = ReadsAsUtf8(file);
    std::FILE* f = std::fopen(file.c_str(), "rt");
    if (f == nullptr) {
        std::fprintf(stderr, "standin-player: cannot read %s; using the built-in playlist\n", file.c_str());
        // An unreadable file is not an error: the window still runs, with the same list as when no
        // playlist is given.
        p.playlist.assign(std::begin(SAMPLE), std::end(SAMPLE));
        return;
    }
    char line[4096];
    // -1 stays for a path with no #EXTINF before it.
    int length = -1;
    std::string title;
    bool first = true;
    while (std::fgets(line, sizeof line, f)) {
        line[std::strcspn(line, "\r\n")] = '\0';
        std::string text = line;
        // Only the first line of a .m3u8 can carry the three leading bytes that WritePlaylist puts
        // before #EXTM3U.
        if (first && utf8 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            text.erase(0, 3);
        first = false;
        if (!utf8)
            text = Convert(text, CP_ACP, CP_UTF8);
        // line is refilled with the UTF-8 text so the checks below read the converted form.
        std::strcpy(line, text.c_str());
        if (std::strncmp(line, "#EXTINF:", 8) == 0) {
            char* comma = std::strchr(line + 8, ',');
            // atoi stops at the comma: "#EXTINF:245,Brindle - Salt Roads" gives 245 and the title
            // "Brindle - Salt Roads".
            length = std::atoi(line + 8);
            title = comma ? comma + 1 : "";
        } else if (line[0] != '#' && line[0] != '\0') {
            // An entry the playlist gives a title has its tags known: the player writes its #EXTINF line.
            p.playlist.push_back({line, title.empty() ? TitleFromPath(line) : title, length, !title.empty()});
            // Reset so one #EXTINF line never applies to two paths.
            length = -1;
            title.clear();
        }
    }
    std::fclose(f);
}

// A large library: every entry titled, every seventh without an #EXTINF line, the tenth titled with
// marks and the eleventh in another script, so that a search meets each kind.
void GeneratePlaylist(Player& p, int entries)
{
    p.playlist.reserve(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        // 1-based, so entry i + 1 reads "Artist N - Song N".
        std::string n = std::to_string(i + 1);
        // The script test comes first: index 109 meets both (109 % 11 == 10, 109 % 10 == 9) and
        // gets the other script.
        std::string title = i % 11 == 10   ? "\xE6\x9D\xB1\xE4\xBA\xAC Artist " + n + " - Song " + n
                            : i % 10 == 9 ? "Caf\xC3\xA9 Artist " + n + " - Song " + n
                                          : "Artist " + n + " - Song " + n;
        // Folders repeat every 997 entries, while the file name keeps each path unique.
        std::string path = "C:\\Library\\Artist " + std::to_string(i % 997) + "\\Song " + n + ".mp3";
        // Lengths run 120 to 419 seconds; entries 7, 14, 21 and so on have played false.
        p.playlist.push_back({path, title, 120 + i % 300, i % 7 != 6});
    }
}

bool HasTrack(const Player& p, int index)
{
    return index >= 0 && index < static_cast<int>(p.playlist.size());
}

std::string Caption(const Player& p)
{
    if (!p.titleOverride.empty())
        return p.titleOverride;
    // Example: while playing with loaded 2, the caption starts "3. " and then the third entry's
    // title.
    int shown = p.playState == 0 ? p.position : p.loaded;
    if (!HasTrack(p, shown))
        return "Winamp";
    std::string title = std::to_string(shown + 1) + ". " + p.playlist[shown].title + " - Winamp";
    // Only real mode adds the state suffix; a plain window's caption reads the same in every
    // state.
    if (p.real && p.playState == 3)
        title += " [Paused]";
    if (p.real && p.playState == 0)
        title += " [Stopped]";
    return title;
}

std::wstring Wide(const std::string& utf8)
{
    // A UTF-8 string never needs more UTF-16 units than it has bytes, so size plus one holds the
    // result.
    std::vector<WCHAR> wide(utf8.size() + 1);
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    return n > 0 ? std::wstring(wide.data()) : std::wstring();
}

// The window text, in UTF-16 as the player keeps it; it scrolls by UTF-16 units, as the player's does.
std::wstring Title(const Player& p)
{
    std::wstring caption = Wide(Caption(p));
    // A negative step gives the plain caption; otherwise ScrolledTitle rotates it by that many
    // units.
    return p.scrollStep < 0 ? caption : ScrolledTitle(caption, static_cast<size_t>(p.scrollStep));
}

// Folders are kept in UTF-8, as the player, a Unicode program, keeps them whole: the options give
// them in the ANSI code page.
std::string PlaylistFolder(const Player& p)
{
    // --own-folder wins, then the folder from --settings or paths.ini, then the program's folder.
    if (!p.options.ownFolder.empty())
        return Convert(p.options.ownFolder, CP_ACP, CP_UTF8);
    return p.settingsFolder.empty() ? Convert(p.options.folder, CP_ACP, CP_UTF8) : p.settingsFolder;
}

// The folder that paths.ini beside the program names, m3udir before inidir, as the player reads it
// with the profile functions' UTF-16 form; empty when it names none.
std::string FolderFromPathsIni(const std::string& program)
{
    // The profile read is UTF-16, so a folder outside the ANSI code page survives whole.
    std::wstring ini = Wide(program + "\\paths.ini");
    WCHAR value[4096] = L"";
    // inidir is read only when m3udir gave nothing.
    for (const WCHAR* key : {L"m3udir", L"inidir"})
        if (value[0] == 0)
            GetPrivateProfileStringW(L"Winamp", key, L"", value, 4096, ini.c_str());
    if (value[0] == 0)
        return std::string();
    // Expands "{N}" folder markers and environment variables before deciding whether the path is
    // absolute.
    std::string folder = ExpandInThisProcess(Utf8(value));
    // A drive letter or leading backslash counts as absolute; "lists" becomes the program folder
    // plus "\lists".
    bool absolute = folder.size() > 1 && (folder[1] == ':' || folder[0] == '\\');
    return absolute ? folder : program + "\\" + folder;
}

// The real player writes both files, CR LF line ends, an #EXTINF line only for entries it has played;
// the plain stand-in writes WINAMP.m3u alone, with #EXTINF lines throughout.
void WritePlaylist(Player& p)
{
    // The ANSI .m3u is always written first; the loop stops before the .m3u8 unless real is set.
    for (bool utf8 : {false, true}) {
        if (utf8 && !p.real)
            break;
        std::string file = PlaylistFolder(p) + (utf8 ? "\\WINAMP.m3u8" : "\\WINAMP.m3u");
        // Opened through UTF-16 so a folder kept in UTF-8 is reached whatever the code page.
        std::FILE* f = _wfopen(Wide(file).c_str(), L"wb");
        // A file that cannot be opened is skipped, yet the write below is still counted and
        // changed cleared.
        if (f == nullptr)
            continue;
        std::fputs(utf8 ? "\xEF\xBB\xBF#EXTM3U\r\n" : "#EXTM3U\r\n", f);
        for (const Entry& e : p.playlist) {
            // Real mode writes #EXTINF only for played entries; plain mode writes it for all.
            if (e.played || !p.real)
                std::fprintf(f, "#EXTINF:%d,%s\r\n", e.length, (utf8 ? e.title : Ansi(e.title)).c_str());
            std::fprintf(f, "%s\r\n", (utf8 ? e.path : Ansi(e.path)).c_str());
        }
        std::fclose(f);
    }
    p.changed = false;
    ++p.writes;
}

// Marks the entry played so real mode writes its #EXTINF line; an index out of range is stored as
// loaded but marks nothing.
void Load(Player& p, int index)
{
    // Reloading the same track keeps its elapsed time.
    if (index != p.loaded)
        p.elapsedMs = 0;
    p.loaded = index;
    if (HasTrack(p, index))
        p.playlist[index].played = true;
}

LRESULT AnswerControl(Player& p, WPARAM w, LPARAM l, HWND window)
{
    // Control codes arrive as WM_USER with the code in lParam and the argument in wParam.
    int value = static_cast<int>(w);
    // An index past the log makes each CTL_LOG_ field answer -1.
    auto at = [&p](WPARAM i) -> const Received* { return i < p.received.size() ? &p.received[i] : nullptr; };
    switch (l) {
    case CTL_SET_VERSION: p.version = value; return 1;
    case CTL_SET_PLAY_STATE: p.playState = value; return 1;
    case CTL_SET_REAL: p.real = value != 0; return 1;
    case CTL_SET_WRITE_MODE: p.writeMode = value; return 1;
    // Sets both indexes without a range check, unlike SET_PLAYLIST_POS.
    case CTL_FORCE_POSITION: p.position = value; Load(p, value); return 1;
    case CTL_EDIT_PLAYLIST:
        // Numbered by the new length: a five-entry list gets "Added 6.mp3"; it stays unplayed and
        // length 200.
        p.playlist.push_back({"C:\\Music\\Added " + std::to_string(p.playlist.size() + 1) + ".mp3",
                              "Added - Track " + std::to_string(p.playlist.size() + 1), 200});
        p.changed = true;
        return 1;
    case CTL_LOG_CLEAR: p.received.clear(); return 1;
    case CTL_LOG_COUNT: return static_cast<LRESULT>(p.received.size());
    case CTL_LOG_MSG: return at(w) ? at(w)->msg : -1;
    case CTL_LOG_WPARAM: return at(w) ? static_cast<LRESULT>(at(w)->wParam) : -1;
    case CTL_LOG_LPARAM: return at(w) ? at(w)->lParam : -1;
    case CTL_GET_POSITION: return p.position;
    case CTL_GET_LOADED: return p.loaded;
    case CTL_GET_PLAY_STATE: return p.playState;
    case CTL_WRITES: return p.writes;
    case CTL_SET_LENGTH: p.lengthOverride = value; p.hasLengthOverride = true; return 1;
    // WM_DESTROY then posts the quit message that ends main's loop.
    case CTL_QUIT: DestroyWindow(window); return 1;
    case CTL_VANISH: p.vanish = true; return 1;
    case CTL_SET_SLOW: p.slowMs = value; return 1;
    case CTL_HANG_AFTER: p.hangAfter = value; return 1;
    case CTL_CHANGE_AFTER: p.changeAfter = value; return 1;
    // Polled by main until it answers 1 or three seconds pass.
    case CTL_SETTLED: return p.settled ? 1 : 0;
    case CTL_SET_ELAPSED: p.elapsedMs = value; return 1;
    case CTL_GET_VOLUME: return p.volume;
    case CTL_SET_VOLUME: p.volume = value; return 1;
    // Bit 0 is shuffle, bit 1 repeat: 3 turns both on, 2 repeat only.
    case CTL_SET_SWITCHES: p.shuffle = value & 1; p.repeat = (value >> 1) & 1; return 1;
    case CTL_SET_IMITATION: p.imitation = value != 0; return 1;
    case CTL_SET_OLDER: p.older = value != 0; return 1;
    case CTL_SET_SLOW_TAGS: p.slowTagsMs = value; return 1;
    case CTL_GET_LENGTH: return static_cast<LRESULT>(p.playlist.size());
    // Only the low 32 bits of the buffer's address, which MEM_TOP_DOWN places high.
    case CTL_GET_STRINGS: return static_cast<LRESULT>(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(p.strings)));
    // Fixes the title at one step; killing the timer keeps it from moving on.
    case CTL_SCROLL_TO:
        p.scrollStep = value;
        KillTimer(window, SCROLL_TIMER);
        return 1;
    }
    // Unknown control codes answer 0.
    return 0;
}

LRESULT AnswerQuery(Player& p, WPARAM w, LPARAM l)
{
    switch (l) {
    case QUERY_VERSION:
        return p.version;
    case QUERY_PLAY_STATE:
        return p.playState;
    case QUERY_TRACK_LENGTH:
        // Elapsed milliseconds are asked by this wParam; stopped answers -1 whatever elapsedMs
        // holds.
        if (w == ELAPSED_IN_MILLISECONDS)
            return p.playState == 0 ? -1 : p.elapsedMs;
        if (p.hasLengthOverride)
            return p.lengthOverride;
        return HasTrack(p, p.loaded) ? p.playlist[p.loaded].length : -1;
    case JUMP_TO_TIME:
        // Seeking needs a loaded track and a non-stopped state; negative times clamp to 0, with no
        // upper bound.
        if (p.playState == 0 || !HasTrack(p, p.loaded))
            return -1;
        p.elapsedMs = static_cast<int>(w) < 0 ? 0 : static_cast<int>(w);
        return 0;
    case SET_VOLUME:
        // Any other value is stored: 300 keeps its low 8 bits and becomes 44.
        if (static_cast<int>(w) == VOLUME_ASKED)
            return p.volume;
        p.volume = static_cast<int>(w) & 0xFF; // unclamped: 256 mutes it
        return 0;
    case QUERY_LIST_LENGTH:
        return static_cast<LRESULT>(p.playlist.size());
    case QUERY_LIST_POS:
        // A position out of range reports 0 rather than the stored value.
        return HasTrack(p, p.position) ? p.position : 0;
    case QUERY_TRACK_INFO: {
        if (!HasTrack(p, p.loaded))
            return 0;
        const Entry& e = p.playlist[p.loaded];
        // Any field other than these three answers 0.
        return w == TRACK_INFO_BITRATE ? e.bitrate : w == TRACK_INFO_SAMPLE_RATE ? e.sampleRate
                                                   : w == TRACK_INFO_CHANNELS   ? e.channels
                                                                                : 0;
    }
    case QUERY_LIST_TITLE:
    case QUERY_LIST_FILE: {
        // wParam is the entry index; imitation refuses as if the list were empty.
        if (p.imitation || !HasTrack(p, static_cast<int>(w)) || p.strings == nullptr)
            return 0;
        const Entry& e = p.playlist[w];
        std::wstring text = Wide(l == QUERY_LIST_TITLE ? e.title : e.path);
        size_t cut = l == QUERY_LIST_TITLE ? TITLE_CUT : FILE_CUT;
        if (text.size() > cut)
            text.resize(cut);
        // At the buffer's end, which is the region's: nothing readable follows the zero.
        WCHAR* at = p.strings + STRING_UNITS - (text.size() + 1);
        std::memcpy(at, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
        return reinterpret_cast<LRESULT>(at);
    }
    case QUERY_SHUFFLE:
        return p.shuffle;
    case QUERY_REPEAT:
        return p.repeat;
    case SET_SHUFFLE:
    case SET_REPEAT: {
        // Acts only when the value differs, as the player does.
        int& state = l == SET_SHUFFLE ? p.shuffle : p.repeat;
        // Any non-zero wParam counts as 1; the answer is 1 either way.
        if ((w != 0 ? 1 : 0) != state)
            state = w != 0 ? 1 : 0;
        return 1;
    }
    case QUERY_RATING:
        return HasTrack(p, p.position) ? p.playlist[p.position].rating : 0;
    case SET_RATING: {
        // Without a media library the player writes the file's tag and answers 0.
        int rating = static_cast<int>(w);
        if (HasTrack(p, p.position))
            p.playlist[p.position].rating = rating < 0 ? 0 : rating > 5 ? 5 : rating;
        return 0;
    }
    case WRITE_PLAYLIST:
        // Under WRITE_AFTER_CHANGE a second request with no edit between writes nothing.
        if (p.writeMode == WRITE_ALWAYS || (p.writeMode == WRITE_AFTER_CHANGE && p.changed))
            WritePlaylist(p);
        // Only real mode answers -1 for an empty list; otherwise the stored position is returned
        // even when out of range.
        if (p.real && p.playlist.empty())
            return -1;
        return p.position;
    case SET_PLAYLIST_POS:
        // An index out of range is ignored, and the answer is 0 either way.
        if (HasTrack(p, static_cast<int>(w)))
            p.position = static_cast<int>(w);
        return 0;
    }
    return 0;
}

void Command(Player& p, WPARAM command)
{
    // With an empty list last is -1: position is clamped to -1 and then raised to 0.
    int last = static_cast<int>(p.playlist.size()) - 1;
    switch (command) {
    case CMD_PREVIOUS:
    case CMD_NEXT:
        p.position += command == CMD_NEXT ? 1 : -1;
        if (p.position > last)
            p.position = last;
        if (p.position < 0)
            p.position = 0;
        // While stopped only the selection moves; nothing is loaded.
        if (p.playState != 0)
            Load(p, p.position);
        break;
    case CMD_PLAY:
        // The real player resumes a paused track, whatever position was selected meanwhile.
        if (!(p.real && p.playState == 3))
            Load(p, p.position);
        p.playState = 1;
        break;
    case CMD_PAUSE:
        // Pause toggles between playing and paused; when stopped it does nothing.
        if (p.playState == 1)
            p.playState = 3;
        else if (p.playState == 3)
            p.playState = 1;
        break;
    case CMD_STOP:
        p.playState = 0;
        break;
    }
}

// The tag `name` of the entry whose file is `file`, in UTF-8; false when the decoder does not know
// the name (the text is then empty too).
bool TagOf(const Player& p, const std::wstring& file, const std::wstring& name, std::string& tag)
{
    tag.clear();
    std::string key = Utf8(name.c_str());
    bool known = false;
    // Unknown names return false before any file is searched.
    for (const char* k : KNOWN_TAGS)
        known = known || key == k;
    if (!known)
        return false;
    for (size_t i = 0; i < p.playlist.size(); ++i) {
        const Entry& e = p.playlist[i];
        // Exact UTF-16 comparison: a path differing only in letter case finds no entry.
        if (Wide(e.path) != file)
            continue;
        // The title splits at the first " - ": "Alder Quay - Morning Ferry" gives artist "Alder
        // Quay" and title "Morning Ferry".
        size_t dash = e.title.find(" - ");
        if (key == "artist")
            tag = dash == std::string::npos ? "" : e.title.substr(0, dash);
        else if (key == "title")
            tag = dash == std::string::npos ? e.title : e.title.substr(dash + 3);
        else if (key == "track")
            tag = std::to_string(i + 1);
        else if (key == "genre")
            tag = "Indie";
        // Only titles listed in RELEASES have an album or year; other known tags stay empty.
        for (const Release& r : RELEASES)
            if (e.title == r.title && (key == "album" || key == "year"))
                tag = key == "album" ? r.album : r.year;
        // The first entry with the path answers; a known name for an unknown file returns true
        // with an empty tag.
        break;
    }
    return true;
}

// The reply the player sends the caller's window while it handles the request.
LRESULT Reply(HWND window, HWND to, ULONG_PTR request, const void* data, DWORD bytes)
{
    // Sent synchronously, so data only has to live until the caller's window has handled it.
    COPYDATASTRUCT reply = {request, bytes, const_cast<void*>(data)};
    return SendMessageW(to, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&reply));
}

LRESULT AnswerReplyRequest(Player& p, HWND window, HWND to, const COPYDATASTRUCT* copy)
{
    // Needs the caller's window in wParam to send the reply back to.
    if (p.imitation || p.older || to == nullptr)
        return 0;
    if (copy->dwData == REPLY_CURRENT_FILE) {
        // With nothing loaded the reply is just the terminating zero, two bytes long.
        std::wstring file = HasTrack(p, p.loaded) ? Wide(p.playlist[p.loaded].path) : std::wstring();
        return Reply(window, to, REPLY_CURRENT_FILE, file.c_str(), static_cast<DWORD>((file.size() + 1) * sizeof(WCHAR)));
    }
    // The tag reply is always FILE_TAG_UNITS units, zero-filled past the text.
    std::vector<WCHAR> answer(FILE_TAG_UNITS, 0);
    // The request is the file, a zero, then the name; fewer than two units cannot hold both.
    if (copy->lpData != nullptr && copy->cbData >= 2 * sizeof(WCHAR)) {
        std::wstring data(static_cast<const WCHAR*>(copy->lpData), copy->cbData / sizeof(WCHAR));
        size_t zero = data.find(L'\0');
        if (zero != std::wstring::npos) {
            std::wstring file = data.substr(0, zero);
            std::wstring name = data.substr(zero + 1);
            // Trims the name at its own zero, dropping whatever follows in the buffer.
            name.resize(std::wcslen(name.c_str()));
            std::string tag;
            TagOf(p, file, name, tag);
            std::wstring wide = Wide(tag);
            if (wide.size() > FILE_TAG_UNITS - 1)
                wide.resize(FILE_TAG_UNITS - 1);
            std::copy(wide.begin(), wide.end(), answer.begin());
        }
    }
    // Sent even for an unknown name or malformed request, then carrying only zeros.
    return Reply(window, to, REPLY_FILE_TAG, answer.data(), FILE_TAG_UNITS * sizeof(WCHAR));
}

// The request block, in this process's own width: {file, name, answer, its length}. The answer is
// zeroed first, the file's tags read, and the answer written last.
struct TagBlock {
    // Pointers in this process's width: the block is read where the caller passed it, through
    // wParam.
    const WCHAR* file;
    const WCHAR* name;
    WCHAR* answer;
    size_t units;
};

LRESULT AnswerTagBlock(Player& p, WPARAM w)
{
    if (p.imitation || w == 0)
        return 0;
    const TagBlock* block = reinterpret_cast<const TagBlock*>(w);
    if (block->answer == nullptr || block->units == 0)
        return 0;
    // Zeroed before the tags are read, so a reader during the delay below sees an empty answer.
    std::memset(block->answer, 0, block->units * sizeof(WCHAR));
    std::string tag;
    bool known = TagOf(p, block->file, block->name, tag);
    // The delay falls between zeroing and writing, the window in which a waiting caller would read
    // early.
    if (p.slowTagsMs > 0)
        Sleep(static_cast<DWORD>(p.slowTagsMs));
    std::wstring wide = Wide(tag);
    // Cut to leave room for the zero: units 4 and "Indie" give "Ind".
    if (wide.size() > block->units - 1)
        wide.resize(block->units - 1);
    std::memcpy(block->answer, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
    // 1 for a known name even if the file matched no entry.
    return known ? 1 : 0;
}

bool IsUrl(const std::wstring& name)
{
    size_t colon = name.find(L"://");
    return colon != std::wstring::npos && colon >= 2;
}

void AddEntry(Player& p, const std::wstring& path)
{
    std::string utf8 = Utf8(path.c_str());
    // New entries are unplayed, length 200 and titled from the file name; changed makes the next
    // after-change write happen.
    p.playlist.push_back({utf8, TitleFromPath(utf8), 200});
    p.changed = true;
}

// What the player adds of a name: a URL, an existing file, or a folder's files; nothing else.
LRESULT AddFromCopy(Player& p, const COPYDATASTRUCT* copy)
{
    // Needs at least one unit, the terminator that is dropped below.
    if (copy == nullptr || copy->dwData != ADD_TO_PLAYLIST || copy->cbData < sizeof(WCHAR))
        return 0;
    // Drops the last unit, then the resize trims at the first zero inside the data.
    std::wstring name(static_cast<const WCHAR*>(copy->lpData), copy->cbData / sizeof(WCHAR) - 1);
    name.resize(std::wcslen(name.c_str()));
    DWORD attributes = GetFileAttributesW(name.c_str());
    // A URL is added without checking it exists; a path must be an existing file, not a folder.
    if (IsUrl(name) || (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))) {
        AddEntry(p, name);
        return TRUE;
    }
    // A missing path is neither added nor refused.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return TRUE; // the player answers TRUE and adds nothing
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found;
    // Only the folder's own files are listed; subfolders are not entered.
    HANDLE search = FindFirstFileW((name + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                files.push_back(name + L"\\" + found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // Sorted by UTF-16 value, so the added order does not depend on the file system's listing
    // order.
    std::sort(files.begin(), files.end());
    for (const std::wstring& file : files)
        AddEntry(p, file);
    return TRUE;
}

bool IsControl(UINT msg, LPARAM l)
{
    // Control codes are the WM_USER values from CTL_SET_VERSION to CTL_LAST; they are never
    // recorded.
    return msg == WM_USER && l >= CTL_SET_VERSION && l <= CTL_LAST;
}

bool Recorded(const Player& p, UINT msg, LPARAM l)
{
    // Before settling nothing is recorded, so a test sees only messages sent after the desktop's
    // read.
    return p.settled &&
           (msg == WM_GETTEXT || msg == WM_COMMAND || msg == WM_COPYDATA || (msg == WM_USER && !IsControl(msg, l)));
}

void Settle(Player& p, HWND window)
{
    p.settled = true;
    // Clears the log so anything seen before settling is discarded too.
    p.received.clear();
    KillTimer(window, SETTLE_TIMER);
}

LRESULT CALLBACK PlayerProc(HWND window, UINT msg, WPARAM w, LPARAM l)
{
    Player* p = ThePlayer;
    if (p == nullptr)
        return DefWindowProcW(window, msg, w, l);
    // Decided before Settle runs, so the WM_GETTEXT that settles the window is answered but not
    // recorded.
    bool recorded = Recorded(*p, msg, l);
    // The struct behind a WM_COPYDATA is valid only during the send, so its dwData is kept
    // instead.
    LPARAM kept = msg == WM_COPYDATA && l != 0 ? static_cast<LPARAM>(reinterpret_cast<const COPYDATASTRUCT*>(l)->dwData) : l;
    if (!p->settled && msg == WM_GETTEXT)
        Settle(*p, window); // the desktop's read, answered below and not recorded
    else if (recorded) {
        p->received.push_back({msg, w, kept});
        if (p->hangAfter == 0) {
            // Handles nothing, as a player stuck in a modal dialog or a stream that will not load.
            p->hangAfter = -1;
            if (p->options.verbose) {
                std::printf("player: %-18s received: hanging now\n", MessageName(msg, w, l));
                std::fflush(stdout);
            }
            // Blocks the window's thread until release is set or 60 seconds pass, then handles the
            // message as usual.
            WaitForSingleObject(p->release, 60000);
        } else if (p->hangAfter > 0) {
            --p->hangAfter;
        }
        if (p->slowMs > 0)
            Sleep(static_cast<DWORD>(p->slowMs));
        if (p->changeAfter == 0 && !p->playlist.empty()) {
            // The song ended between two messages of a caller's.
            int next = (p->loaded + 1) % static_cast<int>(p->playlist.size());
            p->position = next;
            Load(*p, next);
            p->changeAfter = -1;
        } else if (p->changeAfter > 0) {
            --p->changeAfter;
        }
    }

    LRESULT answer = 0;
    switch (msg) {
    case WM_USER:
        // Only QUERY_VERSION triggers it, and only once.
        if (p->vanish && l == QUERY_VERSION) {
            // As if the window had gone between the module's search and its first message.
            p->vanish = false;
            DestroyWindow(window);
            return 0;
        }
        // The tag block is a WM_USER message but carries a pointer, so it is routed apart from the
        // other queries.
        answer = IsControl(msg, l)       ? AnswerControl(*p, w, l, window)
                 : l == QUERY_FILE_TAG ? AnswerTagBlock(*p, w)
                                       : AnswerQuery(*p, w, l);
        break;
    case WM_COMMAND:
        Command(*p, w);
        break;
    case WM_COPYDATA: {
        const COPYDATASTRUCT* copy = reinterpret_cast<const COPYDATASTRUCT*>(l);
        // Reply requests go back through the window in wParam; every other dwData is taken as an
        // addition.
        if (copy != nullptr && (copy->dwData == REPLY_CURRENT_FILE || copy->dwData == REPLY_FILE_TAG))
            answer = AnswerReplyRequest(*p, window, reinterpret_cast<HWND>(w), copy);
        else
            answer = p->imitation ? 0 : AddFromCopy(*p, copy);
        break;
    }
    case WM_GETTEXT: {
        // A Unicode window: the system hands an 8-bit sender the text in its code page, with "?" for
        // what does not fit.
        std::wstring title = Title(*p);
        WCHAR* out = reinterpret_cast<WCHAR*>(l);
        size_t room = static_cast<size_t>(w);
        // No buffer or no room answers 0 with nothing written.
        if (out == nullptr || room == 0)
            break;
        // Room 10 and a 25-unit title copy 9 units plus the zero and answer 9.
        size_t n = title.size() < room - 1 ? title.size() : room - 1;
        std::memcpy(out, title.data(), n * sizeof(WCHAR));
        out[n] = 0;
        answer = static_cast<LRESULT>(n);
        break;
    }
    case WM_GETTEXTLENGTH:
        // Answered but never recorded, since Recorded lists only WM_GETTEXT among the text
        // messages.
        return static_cast<LRESULT>(Title(*p).size());
    case WM_SETTEXT:
        // A null text clears the override, and the caption goes back to the playlist.
        p->titleOverride = l ? Utf8(reinterpret_cast<const WCHAR*>(l)) : "";
        return TRUE;
    case WM_TIMER:
        // Any timer other than the settle timer is the scroll timer.
        if (w == SETTLE_TIMER)
            Settle(*p, window);
        else
            ++p->scrollStep;
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, msg, w, l);
    }
    // Only recorded messages are printed, each after its answer is known.
    if (p->options.verbose && recorded) {
        const char* kind = msg == WM_USER      ? "WM_USER"
                           : msg == WM_COMMAND ? "WM_COMMAND"
                           : msg == WM_COPYDATA ? "WM_COPYDATA"
                                                : "WM_GETTEXT";
        if (msg == WM_USER && (l == QUERY_LIST_TITLE || l == QUERY_LIST_FILE))
            std::printf("player: %-18s (%s, wParam %ld) -> 0x%lx\n", MessageName(msg, w, kept), kind,
                        static_cast<long>(w), static_cast<unsigned long>(answer));
        else if (msg == WM_COPYDATA)
            std::printf("player: %-18s (%s, dwData %ld) -> %ld\n", MessageName(msg, w, kept), kind,
                        static_cast<long>(kept), static_cast<long>(answer));
        else
            std::printf("player: %-18s (%s, wParam %ld) -> %ld\n", MessageName(msg, w, kept), kind,
                        static_cast<long>(w), static_cast<long>(answer));
        std::fflush(stdout);
    }
    return answer;
}

} // namespace

HWND CreatePlayerWindow(const PlayerOptions& options)
{
    // One static Player a process, so ThePlayer stays valid for the window's life.
    static Player player;
    // The previous event is closed before the reset below drops its handle.
    if (player.release != nullptr)
        CloseHandle(player.release);
    player = Player();
    player.options = options;
    player.version = options.version;
    player.playState = options.playState;
    player.real = options.realPlayer;
    // Real mode writes only after a change; plain mode writes on every request.
    player.writeMode = options.realPlayer ? WRITE_AFTER_CHANGE : WRITE_ALWAYS;
    player.slowMs = options.slowMs;
    player.hangAfter = options.hangAfter;
    player.changeAfter = options.changeAfter;
    // Creates empty image files beside the built-in tracks' folder.
    if (options.covers) {
        CreateDirectoryA("C:\\Music", nullptr);
        for (const char* image : {"C:\\Music\\Harbour Lights.png", "C:\\Music\\Cover.JPG"})
            if (std::FILE* f = std::fopen(image, "wb"))
                std::fclose(f);
    }
    // Named, so a test can open it by PLAYER_RELEASE_EVENT and set it to end a hang.
    player.release = CreateEventA(nullptr, FALSE, FALSE, PLAYER_RELEASE_EVENT);
    player.imitation = options.imitation;
    player.older = options.older;
    player.slowTagsMs = options.slowTagsMs;
    // Allocated once a process and kept across resets, so its address does not change when a
    // second window is made.
    static WCHAR* strings = nullptr;
    if (strings == nullptr) {
        BYTE* region = static_cast<BYTE*>(
            VirtualAlloc(nullptr, STRING_REGION, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE));
        if (region != nullptr)
            strings = reinterpret_cast<WCHAR*>(region + STRING_REGION) - STRING_UNITS;
    }
    player.strings = strings;
    // Generated entries win, then the built-in list when no file is named, then the file.
    if (options.entries > 0)
        GeneratePlaylist(player, options.entries);
    else if (options.playlist.empty())
        player.playlist.assign(std::begin(SAMPLE), std::end(SAMPLE));
    else
        LoadPlaylist(player, options.playlist);
    // Any state but stopped starts with the first entry loaded.
    if (player.playState != 0)
        Load(player, 0);
    if (!options.ownFolder.empty()) {
        CreateDirectoryA(options.ownFolder.c_str(), nullptr);
    } else if (!options.settings.empty()) {
        // As a per-user installation leaves it: the settings, the playlist files with them, elsewhere.
        player.settingsFolder = ExpandInThisProcess(Convert(options.settings, CP_ACP, CP_UTF8));
        CreateDirectoryW(Wide(player.settingsFolder).c_str(), nullptr);
        // Writes paths.ini beside the program, naming the settings folder as given, with inidir as
        // its only key.
        if (std::FILE* f = std::fopen((options.folder + "\\paths.ini").c_str(), "wb")) {
            std::fprintf(f, "[Winamp]\r\ninidir=%s\r\n", options.settings.c_str());
            std::fclose(f);
        }
    } else {
        // With neither option, paths.ini beside the program, if present, decides the folder.
        player.settingsFolder = FolderFromPathsIni(Convert(options.folder, CP_ACP, CP_UTF8));
    }
    ThePlayer = &player;

    // A Unicode window, as the player's is: its title keeps every character.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PlayerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    const std::wstring className = Wide(PLAYER_WINDOW_CLASS);
    wc.lpszClassName = className.c_str();
    // A second window in the same process reuses the class already registered.
    RegisterClassW(&wc); // fails harmlessly when a second window is made in the same process
    HWND window = CreateWindowW(wc.lpszClassName, L"Winamp", WS_OVERLAPPEDWINDOW, 0, 0, 275, 116, nullptr, nullptr,
                                wc.hInstance, nullptr);
    // Scrolling starts at step 0 and advances every 200 ms.
    if (window != nullptr && options.scroll) {
        player.scrollStep = 0;
        SetTimer(window, SCROLL_TIMER, 200, nullptr);
    }
    // A shown window starts unsettled; a hidden one records from the first message.
    if (window != nullptr && options.visible) {
        player.settled = false;
        SetTimer(window, SETTLE_TIMER, SETTLE_MS, nullptr);
        ShowWindow(window, SW_SHOWNOACTIVATE);
    }
    return window;
}

std::string ExpandInThisProcess(const std::string& value)
{
    // Shell32 only when asked for: a host that has not loaded it is what the benchmarks measure.
    typedef HRESULT(WINAPI * FolderPathFn)(HWND, int, HANDLE, DWORD, LPWSTR);
    std::string out;
    // Each "{N}" is replaced by the folder SHGetFolderPathW gives for N: "{N}\lists" becomes that
    // folder plus "\lists".
    for (size_t i = 0; i < value.size(); ++i) {
        // Searched from i so a '}' before the '{' is not taken.
        size_t close = value.find('}', i);
        if (value[i] == '{' && close != std::string::npos) {
            WCHAR folder[MAX_PATH] = L"";
            HMODULE shell = LoadLibraryA("shell32.dll");
            FolderPathFn folderPath =
                reinterpret_cast<FolderPathFn>(reinterpret_cast<void*>(GetProcAddress(shell, "SHGetFolderPathW")));
            if (folderPath != nullptr)
                folderPath(nullptr, std::atoi(value.c_str() + i + 1), nullptr, 0, folder);
            FreeLibrary(shell);
            out += Utf8(folder);
            // Resumes after the closing brace on the loop's next step.
            i = close;
        } else {
            out += value[i];
        }
    }
    WCHAR expanded[4096];
    // Environment variables are expanded after the folders; a result too long for the buffer falls
    // back to the unexpanded text.
    DWORD n = ExpandEnvironmentStringsW(Wide(out).c_str(), expanded, 4096);
    return n > 0 && n <= 4096 ? Utf8(expanded) : out;
}

std::string OwnPlaylistFolder()
{
    // Empty until a window has been created.
    return ThePlayer != nullptr ? PlaylistFolder(*ThePlayer) : std::string();
}

bool ReadsAsUtf8(const std::string& path)
{
    // Case-insensitive: "LIST.M3U8" reads as UTF-8, and ".m3u" as ANSI.
    return path.size() >= 5 && _stricmp(path.c_str() + path.size() - 5, ".m3u8") == 0;
}

template <typename Text>
Text ScrolledTitle(const Text& caption, size_t step)
{
    const char* const separatorText = " *** ";
    const Text separator(separatorText, separatorText + 5);
    if (caption.empty())
        return caption;
    // The cycle is the caption's length plus 3: for "ab", step 0 gives "ab *** ab", step 2 gives "
    // *** ab *** ", and step 5 repeats step 0.
    step %= caption.size() + 3;
    if (step < caption.size())
        return caption.substr(step) + separator + caption;
    return separator.substr(step - caption.size()) + caption + separator;
}

// Instantiated for both widths, so callers of either need only the declaration.
template std::string ScrolledTitle(const std::string&, size_t);
template std::wstring ScrolledTitle(const std::wstring&, size_t);

bool RegisterPlayerAssociation(const std::string& program)
{
    HKEY key;
    // Writes under HKEY_CLASSES_ROOT, which usually needs administrator rights; failure returns
    // false and main exits with 1.
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, "Winamp.File\\shell\\Play\\command", 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // Program and file are both quoted: "C:\Tools\player.exe" "%1", so paths with spaces pass as
    // one argument each.
    std::string value = "\"" + program + "\" \"%1\"";
    LONG result = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}
