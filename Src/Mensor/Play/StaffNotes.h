#pragma once
// The notes of one measure of a performance: for every staff of the play list, in list order, and every layer that
// plays, the layer's entries with their playback adjustments (grace notes before the beat, ottava lines) go to the
// note builder.

#include "Mensor/Play/MeasureEvents.h"

class SmartShape;

#include <cstdint>

// How long a grace note sounds (MDUR); the playback options edit it.
int16_t GetGracePlaybackDuration();
void SetGracePlaybackDuration(int16_t duration);

// The staff index of a staff: its slot in the score-order list less the placeholder.
int16_t PlaybackStaffIndex(int16_t staff);
// With midiData, each staff's recorded or drawn MIDI data too. False when the performance was stopped.
bool PlayStaffNotes(const MeasureRange& range, uint16_t list, int32_t time, int16_t runType, bool midiData);

// The key offset an ottava line gives a note at the position of the measure: -12 (type 4), +12 (5), -24 (20) or
// +24 (21) when the shape starts at or before the position and ends after it; false for other shapes and places.
bool ApplyOttava(const SmartShape& shape, int16_t measure, int32_t position, int16_t& keyOffset);
