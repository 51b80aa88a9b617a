// LISTFIND's answer: how many playlist entries hold the host's words, and which.
#pragma once

#include <windows.h>

#include "../player/player_link.h"
#include "../text/search_words.h"
#include "../trackinfo/playlist_search.h"
#include "answer.h"
#include "host_text.h"

// «COUNT N1 N2 …» for the words in the host's text, with as many whole numbers as the host's answer
// holds; «0» when none match, and without a word, or with more than SEARCH_WORDS_MAX, before anything
// is sent. `words` and `record`, if given, keep what was searched for and read.
void FindInPlaylist(PlayerLink& player, const HostText& text, char (&answer)[ANSWER_MAX + 1],
                    SearchWords* words = nullptr, SearchRecord* record = nullptr);
