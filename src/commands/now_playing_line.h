// NOWPLAYING's line: the host's template filled in with fields all from one track.
#pragma once

#include <windows.h>

#include "../player/player_link.h"
#include "../text/title_format.h"
#include "../trackinfo/track_fields.h"
#include "host_text.h"

// What an empty template (blanks only) stands for: the player's own default, with the display name
// where the player's has the file's name.
constexpr const char* DEFAULT_TEMPLATE = "[%artist% - ]$if2(%title%,%display%)";

enum class LineMade {
    Filled,
    BadTemplate, // nothing was asked of the player
    Changed,     // the track changed during both gatherings: the line is empty
};

// What a call read and decided, for --explain.
struct LineRecord {
    TemplateError error;
    int gatherings;
    FieldsRecord fields;
};

// The template in the host's text filled in for the track the player plays. A gathering whose
// identity reads disagree is made once more; `version` is what the player's window answered.
LineMade NowPlayingLine(PlayerLink& player, int version, const HostText& text, WCHAR (&line)[LINE_UNITS],
                        LineRecord* record = nullptr);
