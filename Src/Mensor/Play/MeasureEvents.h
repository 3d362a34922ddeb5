#pragma once
// The events of one measure of a performance besides its notes: the measure marker, the count-off beats and the
// tempo changes. Events are timed T + (position - s), T the measure's start time in the run and s the start of the
// played range in the measure, and scheduled only inside the played range.

#include <cstdint>
#include <vector>

// The played part of a measure: [start, end) in MDUR; an end of kEndOfMeasure plays to the measure's end.
struct MeasureRange {
    int16_t measure = 0;
    int32_t start = 0;
    int32_t end = 0;
    bool Holds(int32_t position) const { return position >= start && position < end; }
    // A note placed before its measure (a grace note before the beat, a note played early) sounds at the end of the
    // music before it when the whole measure plays, never before the run's start (T + position < 0).
    bool ReachesBack(int32_t position, int32_t time) const {
        return position >= start || (start == 0 && time + position >= 0);
    }
};

// One Others TempoChange incident (cmper = measure).
#pragma pack(push, 1)
struct TempoChangeRecord {
    int32_t position = 0;
    int32_t tempo = 0;
    int16_t resolution = 0;
    uint8_t flags = 0;
    uint8_t unused = 0;
    static constexpr uint8_t kRelative = 0x01;
};
#pragma pack(pop)
static_assert(sizeof(TempoChangeRecord) == 12);
// The tempo a change stores (MDUR per driver tick x 65536, for the driver's resolution) for a tempo given in
// microseconds per quarter note, as a MIDI file's tempo event and a tapped beat give it: by way of the tempo in
// hundredths of quarters a minute, each step rounded half away from zero.
int32_t TempoChangeFromMicroseconds(int32_t microsPerQuarter);

// One MIDI datum recorded or drawn for a staff (DetailTag::MidiExpression keyed by staff and measure).
#pragma pack(push, 1)
struct MidiExprs {
    int32_t position = 0;
    int16_t status = 0;
    int16_t data1 = 0;
    int16_t data2 = 0;
};
#pragma pack(pop)
static_assert(sizeof(MidiExprs) == 10);

// Each function answers false when the performance was stopped while it waited for room in the queue.
bool QueueMeasureMarker(int16_t pass, int16_t runType, const MeasureRange& range, int32_t time);
// PP_CALLBACK packets on the beats of the measure (beat numbers count from 1, beats outside the range too).
bool QueueCountOffBeats(int32_t measureLength, const MeasureRange& range, int32_t time, int32_t beatLength,
                        int16_t runType);
bool QueueTempoChanges(int32_t time, int16_t runType, const MeasureRange& range);
// The staff's MIDI data of the measure on the route of its PlaySpec's expression entry (none: nothing).
bool PlayMeasureMidiExprs(const MeasureRange& range, int16_t runType, int16_t staffIndex, int16_t staff, int32_t time,
                          int16_t route);

// A change of the percussion map of a staff's layer (layer 5: every layer) from a score time on.
struct PercMapChange {
    int16_t staffIndex = 0;
    int16_t layer = 0;
    int32_t time = 0;
    int32_t map = -1;
};
// A change of a route's swing from a score time on.
struct OUTPUTROUTE_MEAS_STATE {
    int16_t route = 0;
    int32_t time = 0;
    int32_t value = 0;
};
// What the measure's swing and percussion-map expressions change, sorted by staff index (route), then time.
struct MeasureChanges {
    std::vector<PercMapChange> percussionMaps;
    std::vector<OUTPUTROUTE_MEAS_STATE> swings;
};

// A staff on which an expression sounds: its index in the play list, its number, the play record entry the
// expression aims at and that entry's route.
struct SV_DynamicPlayData {
    int16_t staffIndex = 0;
    int16_t staff = 0;
    int16_t entry = 0;
    int16_t route = 0;
};
static_assert(sizeof(SV_DynamicPlayData) == 8);

struct ExpressionPlayback;
struct ExpressionSweep;
struct PLAYPACKET;
// The expression's packets for every target at its time: the sweep of an executable shape, or the one packet (none:
// the expression only changes what the first pass collected); waits while the queue is full. False when stopped.
bool ScheduleExpressionFully(const ExpressionPlayback& playback, const ExpressionSweep* sweep, const PLAYPACKET* packet,
                             const std::vector<SV_DynamicPlayData>& targets, int32_t position,
                             const MeasureRange& range, int16_t runType);

// The expressions of the measure that play. With changes (the pass before the notes) only the swing and
// percussion-map expressions, which are collected there; without (after the notes) every other one.
bool PlayMeasureExpressions(MeasureChanges* changes, const MeasureRange& range, uint16_t list, int32_t time,
                            int16_t runType);
// The key velocity a dynamic of the measure sets on the staff: the last one at or before the position, or with
// after the first one from the position up to limit; -1 for none.
struct PlayStaff;
int16_t DynamicKeyVelocity(const PlayStaff& staff, uint16_t list, int16_t measure, int32_t position, bool after,
                           int32_t limit = 0);
// The markers of the measure's text expressions that play nothing and of its rehearsal marks (each once, at its
// place), for runs whose packets are kept; false when stopped.
bool QueueExpressionMarkers(const MeasureRange& range, int32_t time, int16_t runType);
// The chord symbols of every staff of the list on its PlaySpec's chords route, each to the next one's position
// (the last to the measure's end).
bool PlayMeasureChords(uint16_t list, const MeasureRange& range, int32_t time, int32_t measureLength, int16_t runType);
void SortPercMapChanges(MeasureChanges& changes);
// The last swing of each route and percussion map of each staff layer go on into the following measures.
void KeepMeasureChanges(const MeasureChanges& changes);
