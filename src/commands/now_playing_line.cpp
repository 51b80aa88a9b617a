#include "now_playing_line.h"

#include "../text/text.h"
#include "../trackinfo/closer.h"
#include "host_units.h"

namespace {

using FieldsCloser = Closer<TrackFields*, EndTrackFields>;

// Tries of one call: a track that changes once during a gathering is gathered again.
constexpr int GATHERINGS = 2;

} // namespace

LineMade NowPlayingLine(PlayerLink& player, int version, const HostText& text, WCHAR (&line)[LINE_UNITS],
                        LineRecord* record)
{
    line[0] = 0;
    WCHAR units[PATH_BUFFER];
    if (!HostUnits(text, units))
        units[0] = 0;
    size_t n = TextLength(units);
    size_t blanks = 0;
    while (blanks < n && IsBlank(units[blanks]))
        ++blanks;
    if (blanks == n) {
        for (n = 0; DEFAULT_TEMPLATE[n] != '\0'; ++n)
            units[n] = static_cast<WCHAR>(DEFAULT_TEMPLATE[n]);
        units[n] = 0;
    }
    TemplateError error;
    bool good = CheckTemplate(units, n, error);
    if (record != nullptr) {
        record->error = error;
        record->gatherings = 0;
    }
    if (!good)
        return LineMade::BadTemplate;

    TrackFields fields;
    StartTrackFields(fields, player, version, text.Wide(), record != nullptr ? &record->fields : nullptr);
    FieldsCloser closer{&fields};
    for (int gathering = 1; gathering <= GATHERINGS; ++gathering) {
        if (record != nullptr)
            record->gatherings = gathering;
        BeginGathering(fields);
        FillTemplate(units, n, TrackField, &fields, line);
        if (EndGathering(fields))
            return LineMade::Filled;
    }
    // Only ever fields between two identity reads that agree: never one song's artist with the next
    // one's title.
    line[0] = 0;
    return LineMade::Changed;
}
