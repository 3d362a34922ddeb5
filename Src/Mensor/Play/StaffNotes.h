#pragma once
// The notes of one measure of a performance: for every staff of the play list, in list order, and every layer that
// plays, the layer's entries with their playback adjustments (grace notes before the beat) go to the note builder.

#include "Mensor/Play/MeasureEvents.h"

#include <cstdint>

// How long a grace note sounds (MDUR); the playback options edit it.
int16_t GetGracePlaybackDuration();
void SetGracePlaybackDuration(int16_t duration);

// The staff index of a staff: its slot in the score-order list less the placeholder.
int16_t PlaybackStaffIndex(int16_t staff);
// With midiData, each staff's recorded or drawn MIDI data too. False when the performance was stopped.
bool PlayStaffNotes(const MeasureRange& range, uint16_t list, int32_t time, int16_t runType, bool midiData);
