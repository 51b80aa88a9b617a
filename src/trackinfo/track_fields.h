// The fields of the now-playing line, all from one track. A gathering reads the track's identity (its
// playlist position and its file) before the first field and after the last, asks each message a
// field needs once and keeps the answer, and asks nothing no field needs. It knows the player, and
// nothing of the template that names the fields.
#pragma once

#include <windows.h>

#include "../player/player_link.h"
#include "../player/player_memory.h"
#include "../player/reply_window.h"
#include "../player/messages.h"
#include "location/path_buffer.h"
#include "title.h"

// How the track is told from the next one: by the file the player replies with (the player of 5.9),
// the file at its position read from its memory (older players), or the display name (a program that
// imitates the player, which has neither).
enum class IdentityRoute { Unknown, Reply, Memory, Title };

struct TrackIdentity {
    int position;
    WCHAR text[PLAYER_FILE_UNITS];
};

// What a call asked and where each field came from, for --explain.
constexpr int FIELD_RECORDS = 24;
constexpr size_t FIELD_RECORD_UNITS = 200;
struct FieldsRecord {
    int reads;
    TrackIdentity read[4];
    int fields;
    struct {
        char name[64];
        const char* from;
        WCHAR text[FIELD_RECORD_UNITS];
    } field[FIELD_RECORDS];
};

constexpr int TAGS_KEPT = 32;
constexpr size_t TAG_POOL_UNITS = 8192;
constexpr int QUERIES_KEPT = 8;

struct TrackFields {
    PlayerLink* player;
    int version;
    bool wide; // the host takes paths in UTF-16, whole
    IdentityRoute route;
    HWND replyWindow;
    ReplyWait wait;
    PlayerMemory memory;      // read, for the file at the position (older players)
    PlayerMemory blockMemory; // read and write, for their tag requests
    bool identified; // this gathering has read the identity before its first field
    TrackIdentity before;
    TrackIdentity after;
    // What this gathering asked, kept.
    int queries;
    struct {
        LPARAM query;
        WPARAM wParam;
        int answer;
    } query[QUERIES_KEPT];
    int tags;
    struct {
        char name[64];
        size_t at;
        size_t units;
    } tag[TAGS_KEPT];
    size_t poolUsed;
    WCHAR pool[TAG_POOL_UNITS];
    bool displayAsked;
    WCHAR display[TITLE_BUFFER];
    bool coverAsked;
    WCHAR cover[PATH_BUFFER];
    WCHAR text[PATH_BUFFER]; // the field last answered
    FieldsRecord* record;
};

// For one call: `version` is what the player's window answered, `wide` whether the host speaks
// UTF-16. End with EndTrackFields, which closes what the call opened.
void StartTrackFields(TrackFields& fields, PlayerLink& player, int version, bool wide, FieldsRecord* record);
void EndTrackFields(TrackFields* fields);

// Forgets what an earlier gathering kept; the identity is read before the gathering's first field.
void BeginGathering(TrackFields& fields);
// After its last field, reads the identity again: true when it is the one read before the first, or
// when no field was asked (a template of plain text sends nothing).
bool EndGathering(TrackFields& fields);

// The text of the field `name` (lower-case ASCII) of this gathering's track; empty when it has none.
// Valid until the next field is asked.
const WCHAR* TrackField(void* fields, const char* name);
