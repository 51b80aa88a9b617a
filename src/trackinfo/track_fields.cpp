/*
 * Answers the fields of a now-playing template one at a time from the player, within a gathering.
 * The first field reads the track's identity, each message or tag asked is kept so it is sent
 * once, and EndGathering reads the identity again to tell whether every field came from the same
 * track. The first identity read of a call picks how the track is known (a reply to a window it
 * opens, the player's memory, or the display name), and that route then decides how the current
 * file, tags and the filename field are read. Calls go StartTrackFields, BeginGathering,
 * TrackField as often as needed, EndGathering, and EndTrackFields once at the end.
 */
#include "track_fields.h"

#include <cstring>

#include "../player/player_settings.h"
#include "../player/tag_block.h"
#include "../text/text.h"
#include "code_page_path.h"
#include "file_tag.h"
#include "network_path.h"

namespace {

// The player's own look for a cover in the track's folder, in its order.
const char* const COVER_NAMES[] = {"cover", "folder", "front", "albumart"};
const char* const COVER_EXTENSIONS[] = {"jpg", "jpeg", "png", "gif", "bmp"};

bool Same(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

// Keeps each field's name, its source and its text for --explain; once FIELD_RECORDS fields are
// kept, or with no record, later fields are dropped. The text is clipped to FIELD_RECORD_UNITS - 1
// units, so 250 units keep 199, and `from` is kept as a pointer, not copied.
void Record(TrackFields& f, const char* name, const char* from, const WCHAR* text)
{
    FieldsRecord* r = f.record;
    if (r == nullptr || r->fields == FIELD_RECORDS)
        return;
    auto& field = r->field[r->fields++];
    CopyText(field.name, name, sizeof field.name);
    field.from = from;
    size_t n = TextLength(text);
    n = n < FIELD_RECORD_UNITS - 1 ? n : FIELD_RECORD_UNITS - 1;
    std::memcpy(field.text, text, n * sizeof(WCHAR));
    field.text[n] = 0;
}

// A WM_USER query, sent once in a gathering.
int Ask(TrackFields& f, LPARAM query, WPARAM wParam = 0)
{
    // Looked up by query and wParam together, so one query with two wParams is two entries.
    for (int i = 0; i < f.queries; ++i)
        if (f.query[i].query == query && f.query[i].wParam == wParam)
            return f.query[i].answer;
    int answer = AskPlayer(*f.player, query, wParam);
    // Only the first QUERIES_KEPT distinct queries are kept; any later one is sent again each time
    // it is asked.
    if (f.queries < QUERIES_KEPT)
        f.query[f.queries++] = {query, wParam, answer};
    return answer;
}

// Widens each byte into the shared text buffer, overwriting whatever field was answered before.
const WCHAR* Ascii(TrackFields& f, const char* text)
{
    size_t i = 0;
    for (; text[i] != '\0'; ++i)
        f.text[i] = static_cast<WCHAR>(text[i]);
    f.text[i] = 0;
    return f.text;
}

const WCHAR* Number(TrackFields& f, int number)
{
    char digits[16];
    wsprintfA(digits, "%i", number);
    return Ascii(f, digits);
}

// m:ss, or h:mm:ss from an hour on.
const WCHAR* Time(TrackFields& f, int seconds)
{
    char text[32];
    if (seconds < 0)
        seconds = 0;
    // Example: 75 seconds give "1:15", 3725 give "1:02:05"; a negative count shows as "0:00".
    if (seconds >= 3600)
        wsprintfA(text, "%i:%02i:%02i", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        wsprintfA(text, "%i:%02i", seconds / 60, seconds % 60);
    return Ascii(f, text);
}

// A path as LISTFILE answers it: whole for a Unicode host; for an 8-bit one exactly in its code page,
// else its short path, else nothing.
const WCHAR* Path(TrackFields& f, const WCHAR* path)
{
    f.text[0] = 0;
    if (path[0] == 0)
        return f.text;
    // A Unicode host takes the path whole, clipped to PATH_BUFFER.
    if (f.wide) {
        CopyText(f.text, path, PATH_BUFFER);
        return f.text;
    }
    // The 8-bit path is widened back through the code page, so the answer is exactly what an 8-bit
    // host would get; a path with neither an exact nor a short form answers empty.
    char ansi[PLAYER_FILE_UNITS * 3];
    if (ExactlyInCodePage(path, ansi, sizeof ansi) < 0 && ShortPathInCodePage(path, ansi, sizeof ansi) < 0)
        return f.text;
    if (MultiByteToWideChar(CP_ACP, 0, ansi, -1, f.text, static_cast<int>(PATH_BUFFER)) == 0)
        f.text[0] = 0;
    return f.text;
}

// The current file, known from the identity read: none from a program that imitates the player.
const WCHAR* CurrentFile(const TrackFields& f)
{
    static const WCHAR none[1] = {0};
    // On the Title route the identity text is a display name, not a file, so no file is known.
    return f.route == IdentityRoute::Reply || f.route == IdentityRoute::Memory ? f.before.text : none;
}

// Blanks are trimmed from both ends and the result clipped to units - 1, into `out` rather than
// the shared buffer.
void ReadDisplay(TrackFields& f, WCHAR* out, size_t units)
{
    WCHAR title[TITLE_BUFFER];
    const WCHAR* name = ReadDisplayName(*f.player, title);
    while (IsBlank(*name))
        ++name;
    size_t n = TextLength(name);
    while (n > 0 && IsBlank(name[n - 1]))
        --n;
    n = n < units - 1 ? n : units - 1;
    std::memcpy(out, name, n * sizeof(WCHAR));
    out[n] = 0;
}

// A tag of the current file, asked once in a gathering, the way FILETAG asks it.
const WCHAR* Tag(TrackFields& f, const char* name, const char*& from)
{
    // A name already asked in this gathering answers from the pool without a message, even when it
    // came back empty.
    for (int i = 0; i < f.tags; ++i)
        if (Same(f.tag[i].name, name)) {
            from = "kept from this gathering";
            return f.pool + f.tag[i].at;
        }
    from = "nothing: the player has no way to hand out tags";
    f.text[0] = 0;
    // More names than are kept are not asked: a template has room for few real ones.
    if (f.tags == TAGS_KEPT)
        return f.text;
    WCHAR wideName[64];
    size_t n = 0;
    for (; name[n] != '\0'; ++n)
        wideName[n] = static_cast<WCHAR>(name[n]);
    wideName[n] = 0;
    WCHAR tag[FILE_TAG_UNITS];
    tag[0] = 0;
    const WCHAR* file = CurrentFile(f);
    // On the Title or Unknown route nothing is sent, yet the empty answer is still kept so the
    // name is not tried again.
    if (f.route == IdentityRoute::Reply) {
        AskTagByReply(*f.player, f.replyWindow, f.wait, file, wideName, tag);
        from = "3027 by reply";
    } else if (f.route == IdentityRoute::Memory && file[0] != 0) {
        // The write-capable handle is opened once per call and kept across gatherings; a failed
        // open with an error recorded is not retried.
        if (f.blockMemory.process == nullptr && f.blockMemory.error == 0)
            f.blockMemory = OpenPlayerMemory(f.player->window, PROCESS_VM_WRITE | PROCESS_VM_OPERATION);
        if (f.blockMemory.process != nullptr && PointersFit(f.blockMemory)) {
            AskTagThroughBlock(*f.player, f.blockMemory, file, wideName, tag);
            from = "3026 through the request block";
        }
    }
    size_t units = TextLength(tag);
    // A tag that no longer fits the pool is kept as empty. Example: with 8000 units used, 191
    // remain before the terminator, so a 200-unit tag is stored empty.
    if (units > TAG_POOL_UNITS - 1 - f.poolUsed)
        units = 0;
    auto& kept = f.tag[f.tags++];
    CopyText(kept.name, name, sizeof kept.name);
    kept.at = f.poolUsed;
    kept.units = units;
    std::memcpy(f.pool + f.poolUsed, tag, units * sizeof(WCHAR));
    f.pool[f.poolUsed + units] = 0;
    // Each kept tag takes its units plus one for its zero.
    f.poolUsed += units + 1;
    return f.pool + kept.at;
}

// The album tag as the player makes a file name of it.
void AlbumAsName(const WCHAR* album, WCHAR* out, size_t units)
{
    size_t n = 0;
    for (; album[n] != 0 && n + 1 < units; ++n) {
        WCHAR c = album[n];
        // Example: "AC/DC: Live?" becomes "AC-DC- Live_"; the result is clipped to units - 1.
        out[n] = c == '?' || c == '*' || c == '|' ? '_' : c == '/' || c == '\\' || c == ':' ? '-' : c == '"' ? '\''
                 : c == '<' ? '(' : c == '>' ? ')' : c;
    }
    out[n] = 0;
}

bool IsFile(const WCHAR* path)
{
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The first of `name`.jpg … `name`.bmp in `path`'s folder (which ends at `folderLength`), into `path`.
bool CoverNamed(WCHAR* path, size_t folderLength, const WCHAR* name)
{
    size_t nameLength = TextLength(name);
    // Room is needed for the name, a dot, the longest extension and a zero; an empty name, as when
    // the album tag is missing, finds nothing.
    if (nameLength == 0 || folderLength + nameLength + 6 > PATH_BUFFER)
        return false;
    std::memcpy(path + folderLength, name, nameLength * sizeof(WCHAR));
    path[folderLength + nameLength] = '.';
    for (const char* extension : COVER_EXTENSIONS) {
        size_t i = 0;
        for (; extension[i] != '\0'; ++i)
            path[folderLength + nameLength + 1 + i] = static_cast<WCHAR>(extension[i]);
        path[folderLength + nameLength + 1 + i] = 0;
        // Extensions are tried in COVER_EXTENSIONS order; on failure `path` holds the last name
        // tried.
        if (IsFile(path))
            return true;
    }
    return false;
}

// The cover image beside the current file, as the player looks for one; empty for a URL, a file on a
// network share, or none.
void FindCover(TrackFields& f)
{
    // Marked asked before anything can fail, so a missing cover is looked for only once per
    // gathering.
    f.coverAsked = true;
    f.cover[0] = 0;
    const WCHAR* file = CurrentFile(f);
    size_t length = TextLength(file);
    if (length == 0 || IsUrl(file, length) || OnNetwork(file))
        return;
    // A file name with no folder part gives no folder to look in.
    size_t folderLength = AfterLastSlash(file, length);
    if (folderLength == 0)
        return;
    WCHAR path[PATH_BUFFER];
    std::memcpy(path, file, folderLength * sizeof(WCHAR));
    const char* from;
    WCHAR album[FILE_TAG_UNITS];
    // Asking the album can send a tag request, which is then kept for an "album" field in the same
    // gathering.
    AlbumAsName(Tag(f, "album", from), album, FILE_TAG_UNITS);
    bool found = CoverNamed(path, folderLength, album);
    // A file named after the album wins over the fixed names, which are tried in COVER_NAMES
    // order.
    for (size_t i = 0; !found && i < sizeof COVER_NAMES / sizeof COVER_NAMES[0]; ++i) {
        WCHAR name[16];
        size_t n = 0;
        for (; COVER_NAMES[i][n] != '\0'; ++n)
            name[n] = static_cast<WCHAR>(COVER_NAMES[i][n]);
        name[n] = 0;
        found = CoverNamed(path, folderLength, name);
    }
    if (found)
        std::memcpy(f.cover, path, (TextLength(path) + 1) * sizeof(WCHAR));
}

// Reads the playlist position first, then the file or title by the route; the route is fixed by
// the first read of a call.
void ReadIdentity(TrackFields& f, TrackIdentity& identity)
{
    PlayerLink& player = *f.player;
    identity.position = AskPlayer(player, QUERY_LIST_POS);
    identity.text[0] = 0;
    // One window for every reply of the call, made when the first field needs the track.
    if (f.route == IdentityRoute::Unknown)
        f.replyWindow = OpenReplyWindow(f.wait, player.window);
    // When the reply window could not be opened, an Unknown route goes straight to Title, without
    // trying memory.
    if ((f.route == IdentityRoute::Unknown || f.route == IdentityRoute::Reply) && f.replyWindow != nullptr) {
        LRESULT answer = RequestReply(player, f.replyWindow, f.wait, REPLY_CURRENT_FILE, nullptr, 0, identity.text,
                                      PLAYER_FILE_UNITS);
        // A route once Reply stays Reply even when this request got no reply.
        if (f.wait.replied || f.route == IdentityRoute::Reply) {
            f.route = IdentityRoute::Reply;
            return;
        }
        // As FILETAG decides: only a player that answered in time, with 0, has its file in memory.
        f.route = !player.lost && answer == 0 && f.version >= MIN_TAG_BLOCK_VERSION ? IdentityRoute::Memory
                                                                                    : IdentityRoute::Title;
        // The player's memory is used only when its pointers fit this process; otherwise the
        // display name identifies the track.
        if (f.route == IdentityRoute::Memory) {
            f.memory = OpenPlayerMemory(player.window);
            if (!PointersFit(f.memory))
                f.route = IdentityRoute::Title;
        }
    }
    if (f.route == IdentityRoute::Memory) {
        // The file is read at the position just asked, from the address the player answers; a lost
        // player leaves the text empty.
        LRESULT answer = SendToPlayer(player, WM_USER, static_cast<WPARAM>(identity.position), QUERY_LIST_FILE);
        if (!player.lost)
            ReadPlayerText(f.memory, PlayerAddress(answer, f.memory.is64), identity.text, PLAYER_FILE_UNITS);
        return;
    }
    f.route = IdentityRoute::Title;
    ReadDisplay(f, identity.text, PLAYER_FILE_UNITS);
}

// Only the first four reads of a call are recorded.
void RecordIdentity(TrackFields& f, const TrackIdentity& identity)
{
    if (f.record != nullptr && f.record->reads < 4)
        f.record->read[f.record->reads++] = identity;
}

} // namespace

// Gathering state is not reset here; BeginGathering must come before the first TrackField.
void StartTrackFields(TrackFields& f, PlayerLink& player, int version, bool wide, FieldsRecord* record)
{
    f.player = &player;
    f.version = version;
    f.wide = wide;
    f.route = IdentityRoute::Unknown;
    f.memory = {nullptr, 0, false};
    f.blockMemory = {nullptr, 0, false};
    f.record = record;
    if (record != nullptr) {
        record->reads = 0;
        record->fields = 0;
    }
    f.replyWindow = nullptr;
}

// Closes the reply window and both process handles the call opened; the handles are closed only
// when one was opened.
void EndTrackFields(TrackFields* f)
{
    CloseReplyWindow(f->replyWindow);
    if (f->memory.process != nullptr)
        CloseHandle(f->memory.process);
    if (f->blockMemory.process != nullptr)
        CloseHandle(f->blockMemory.process);
}

// The route, reply window and process handles stay from gathering to gathering; only the kept
// answers and the identity flag are forgotten.
void BeginGathering(TrackFields& f)
{
    f.queries = 0;
    f.tags = 0;
    f.poolUsed = 0;
    f.displayAsked = false;
    f.coverAsked = false;
    f.identified = false;
}

// With no field asked no identity read is sent, and the gathering counts as one track.
bool EndGathering(TrackFields& f)
{
    if (!f.identified)
        return true;
    ReadIdentity(f, f.after);
    RecordIdentity(f, f.after);
    // Example: before "a.mp3" (5 units) and after "a.mp3x" match over 5 units, but after[5] is
    // 'x', so the track differs. A player lost by the end also counts as different.
    size_t length = TextLength(f.before.text);
    // The texts differ at the shorter one's zero, before any unit past it is looked at.
    return !f.player->lost && f.before.position == f.after.position && SameText(f.before.text, f.after.text, length) &&
           f.after.text[length] == 0;
}

// Takes void* so it fits a lookup callback shape; the pointer must be a started TrackFields.
const WCHAR* TrackField(void* fields, const char* name)
{
    TrackFields& f = *static_cast<TrackFields*>(fields);
    // The first field of a gathering reads the identity, so a template of plain text sends
    // nothing.
    if (!f.identified) {
        ReadIdentity(f, f.before);
        RecordIdentity(f, f.before);
        f.identified = true;
    }
    const WCHAR* text = f.text;
    const char* from = "";
    f.text[0] = 0;
    bool inSeconds = Same(name, "playback_time_seconds") || Same(name, "length_seconds");
    if (Same(name, "playback_time") || Same(name, "playback_time_seconds")) {
        // Example: 125400 ms elapsed give 125 seconds, "2:05", or "125" in seconds; a negative
        // answer shows as 0.
        int seconds = Ask(f, QUERY_ELAPSED_TIME, ELAPSED_IN_MILLISECONDS) / 1000;
        text = inSeconds ? Number(f, seconds < 0 ? 0 : seconds) : Time(f, seconds);
        from = "105 with wParam 0 (elapsed ms)";
    } else if (Same(name, "length") || Same(name, "length_seconds") || Same(name, "playback_time_remaining")) {
        int length = Ask(f, QUERY_TRACK_LENGTH, TRACK_LENGTH_IN_SECONDS);
        int seconds = length;
        from = "105 with wParam 1 (length s)";
        // A stream's length is unknown, and so is what remains of it.
        if (length >= 0 && Same(name, "playback_time_remaining")) {
            seconds -= Ask(f, QUERY_ELAPSED_TIME, ELAPSED_IN_MILLISECONDS) / 1000;
            from = "105 with wParam 1, then 0";
        }
        if (length >= 0)
            text = inSeconds ? Number(f, seconds) : Time(f, seconds);
    } else if (Same(name, "bitrate") || Same(name, "samplerate") || Same(name, "channels")) {
        WPARAM which = Same(name, "bitrate") ? TRACK_INFO_BITRATE
                       : Same(name, "samplerate") ? TRACK_INFO_SAMPLE_RATE : TRACK_INFO_CHANNELS;
        int value = Ask(f, QUERY_TRACK_INFO, which);
        // As FILERATE: an answer of 1000 or more is in Hz, as one imitation gives it.
        if (which == TRACK_INFO_SAMPLE_RATE && value >= 1000)
            value /= 1000;
        text = Number(f, value);
        from = "126";
    } else if (Same(name, "list_index") || Same(name, "list_total")) {
        int total = Ask(f, QUERY_LIST_LENGTH);
        // The position from the identity read is clamped into the list. Example: position 7 with 5
        // entries shows index 5; an empty list shows 0.
        int position = f.before.position < 0 ? 0 : f.before.position >= total ? total - 1 : f.before.position;
        text = Number(f, total <= 0 ? 0 : Same(name, "list_total") ? total : position + 1);
        from = "124, and 125 from the identity read";
    } else if (Same(name, "volume")) {
        text = Number(f, PercentOfVolume(Ask(f, SET_VOLUME, static_cast<WPARAM>(static_cast<INT_PTR>(VOLUME_ASKED)))));
        from = "122 with -666";
    } else if (Same(name, "rating")) {
        int rating = Ask(f, QUERY_RATING);
        rating = rating < 0 ? 0 : rating > RATING_MAX ? RATING_MAX : rating;
        // A rating of 0, or a negative one clamped to 0, leaves the field empty.
        if (rating > 0)
            text = Number(f, rating);
        from = "640";
    } else if (Same(name, "filename")) {
        text = Path(f, CurrentFile(f));
        from = f.route == IdentityRoute::Reply ? "3031 from the identity read" : "214 from the identity read";
    } else if (Same(name, "display")) {
        // On the Title route the identity read already holds the display name, so no second
        // WM_GETTEXT is sent; otherwise it is sent once per gathering.
        if (f.route == IdentityRoute::Title) {
            text = f.before.text;
            from = "the identity read's title";
        } else {
            if (!f.displayAsked)
                ReadDisplay(f, f.display, TITLE_BUFFER);
            f.displayAsked = true;
            text = f.display;
            from = "WM_GETTEXT";
        }
    } else if (Same(name, "cover")) {
        if (!f.coverAsked)
            FindCover(f);
        text = Path(f, f.cover);
        from = "the folder of the file";
    } else {
        text = Tag(f, name, from);
    }
    Record(f, name, from, text);
    return text;
}
