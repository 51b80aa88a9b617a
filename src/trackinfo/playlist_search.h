// Finds the playlist's entries by words, from the playlist file the player writes on request: one
// request and one reading, however long the playlist.
#pragma once

#include <windows.h>

#include "../player/player_link.h"
#include "../text/search_words.h"
#include "location/path_buffer.h"

enum class SearchedFile {
    None,  // no playlist file: a program that imitates the player keeps its own elsewhere
    Utf8,  // WINAMP.m3u8, every character
    Ansi,  // WINAMP.m3u of an older player, in the ANSI code page
};

// What one search read and found, for --explain.
constexpr int SEARCH_SHOWN = 3;
struct SearchRecord {
    SearchedFile file;
    WCHAR path[PATH_BUFFER];
    int entries;    // entries read
    bool timeUp;    // the file could not be read to its end within the call's time
    int shown;      // matches kept below
    int number[SEARCH_SHOWN];
    WCHAR title[SEARCH_SHOWN][FOLDED_UNITS];
};

// Has the player write its playlist and counts the entries whose title or file name holds every
// word. The numbers of the first, from 1, go into `numbers` as «N1 N2 …», no more of them than
// `room` characters hold. Answers the count; 0 when there is no playlist file or the player did not
// answer the request.
int SearchPlaylist(PlayerLink& player, const SearchWords& words, char* numbers, size_t room,
                   SearchRecord* record = nullptr);
