/*
 * Reads the player window's title through WM_GETTEXT into a caller's buffer of either character
 * width, then cuts a piece out of it in place: for ReadFileInfo the part PlaylistNumberOf picks,
 * for ReadDisplayName the text after the first dot up to the last dash. Both readers pass the
 * title through UnscrollTitle first. Every returned pointer points into the caller's buffer and
 * lasts only as long as it does.
 */
#include "title.h"

#include "../player/messages.h"
#include "scrolling_title.h"
#include "../text/text.h"

namespace {

// WM_GETTEXT limits, terminator included, in characters of either width.
constexpr int FILEINFO_TITLE_LIMIT = 889;
constexpr int DISPNAME_TITLE_LIMIT = 899;
static_assert(FILEINFO_TITLE_LIMIT <= TITLE_BUFFER && DISPNAME_TITLE_LIMIT <= TITLE_BUFFER, "titles fit");

template <typename Char>
void ReadTitle(PlayerLink& player, Char* title, int limit)
{
    // Cleared first so a request that writes nothing still leaves an empty title.
    title[0] = 0;
    SendToPlayer(player, WM_GETTEXT, static_cast<WPARAM>(limit), reinterpret_cast<LPARAM>(title),
                 sizeof(Char) == sizeof(WCHAR) ? TEXT_UTF16 : TEXT_ANSI);
    // An unanswered request reads as an empty title; a misbehaving window may fill the whole buffer
    // without a terminator.
    if (player.lost)
        title[0] = 0;
    title[limit - 1] = 0;
}

} // namespace

template <typename Char>
Char* PlaylistNumberOf(Char* title)
{
    Char* start = title + SpanOf(title, Char('.'));
    // Writes a zero into the caller's buffer, so the title is cut in place rather than copied.
    start[SpanWithout(start, Char('.'))] = 0;
    return start;
}

template <typename Char>
Char* DisplayNameOf(Char* title)
{
    Char* name = title;
    // Example: " 3. A - B - C" keeps " A - B " after the first dot and before the last dash;
    // blanks at either end are left for the caller to trim.
    if (Char* dot = FindFirst(name, Char('.')))
        name = dot + 1;
    if (Char* dash = FindLast(name, Char('-')))
        *dash = 0;
    return name;
}

template <typename Char>
FileInfo<Char> ReadFileInfo(PlayerLink& player, Char (&title)[TITLE_BUFFER])
{
    // The track length is asked before the title is read.
    int length = AskPlayer(player, QUERY_TRACK_LENGTH, TRACK_LENGTH_IN_SECONDS);
    ReadTitle(player, title, FILEINFO_TITLE_LIMIT);
    return {length, PlaylistNumberOf(UnscrollTitle(title))};
}

template <typename Char>
const Char* ReadDisplayName(PlayerLink& player, Char (&title)[TITLE_BUFFER])
{
    ReadTitle(player, title, DISPNAME_TITLE_LIMIT);
    return DisplayNameOf(UnscrollTitle(title));
}

template char* PlaylistNumberOf(char*);
template WCHAR* PlaylistNumberOf(WCHAR*);
template char* DisplayNameOf(char*);
template WCHAR* DisplayNameOf(WCHAR*);
template FileInfo<char> ReadFileInfo(PlayerLink&, char (&)[TITLE_BUFFER]);
template FileInfo<WCHAR> ReadFileInfo(PlayerLink&, WCHAR (&)[TITLE_BUFFER]);
template const char* ReadDisplayName(PlayerLink&, char (&)[TITLE_BUFFER]);
template const WCHAR* ReadDisplayName(PlayerLink&, WCHAR (&)[TITLE_BUFFER]);
