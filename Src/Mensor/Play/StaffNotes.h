#pragma once
// The notes of one measure of a performance: for every staff of the play list, in list order, and every layer that
// plays, the layer's entries with their playback adjustments (grace notes before the beat, ottava lines) go to the
// note builder.

#include "Mensor/Play/MeasureEvents.h"

#include <cstdint>
#include <vector>

class SmartShape;
struct TimeSig;

// How long a grace note sounds (MDUR); the playback options edit it.
int16_t GetGracePlaybackDuration();
void SetGracePlaybackDuration(int16_t duration);

// The staff index of a staff: its slot in the score-order list less the placeholder.
int16_t PlaybackStaffIndex(int16_t staff);
// The staves of a play list that sound, in list order (special staves left out), with their slots and indexes.
struct PlayStaff {
    int slot;
    int16_t staff;
    int16_t index;
};
std::vector<PlayStaff> PlayListStaves(uint16_t list);
// Which of the notes' recorded performance data plays: their start and stop times, their key velocities.
struct RecordedPerformance {
    bool times = true;
    bool velocities = true;
};
// With midiData, each staff's recorded or drawn MIDI data too; the measure's swing and percussion-map changes apply
// to the notes from their times on (an instrument change beginning or ending adds one). False when the performance
// was stopped.
bool PlayStaffNotes(const MeasureRange& range, uint16_t list, int32_t time, int16_t runType, bool midiData,
                    MeasureChanges& changes, const RecordedPerformance& recorded);

// Swing moves a note that starts or ends on an off-beat subdivision (the second eighth of a quarter beat, the
// second and third of a dotted one) when it lasts at least as long as that subdivision lies after its beat.
// The beat class of a position: 8 the measure's start, 16 another beat's start, 32 an off-beat subdivision (its
// offset from the beat in subdivision), 0 anything else.
int SwingBeatClass(const TimeSig& sig, int32_t position, int32_t& subdivision);

// The key offset an ottava line gives a note at the position of the measure: -12 (type 4), +12 (5), -24 (20) or
// +24 (21) when the shape starts at or before the position and ends after it; false for other shapes and places.
bool ApplyOttava(const SmartShape& shape, int16_t measure, int32_t position, int16_t& keyOffset);
