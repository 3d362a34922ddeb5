#pragma once
// Small questions the passes ask about a note of the model and its neighbours: ties of its chord, the rests after
// it, how long the next layer sounds on past it, the grace notes before it, and which layer of a cell starts first
// or ends last.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>

namespace vzp {

// A note entry (not a rest, not the blank note).
bool IsNoteEntry(const PerfNote& note);
bool IsGraceNote(const PerfNote& note);
// The first note of the next entry.
int32_t NextEntry(const PerformanceScore& score, int32_t i);
bool ChordTiedForward(const PerformanceScore& score, int32_t i);
bool ChordTiedBack(const PerformanceScore& score, int32_t i);
// At a rest: the summed duration of the rests from it on in its slot and layer (up to a note, past 4095, or the
// end of the slot and layer), `p` moved to the last rest summed; 0 at a note or the end.
int32_t PrecedingRestTime(const PerformanceScore& score, int32_t& p);
// How long the next layer of the note's cell sounds on past the note's end; 0 for layer 3 or an empty layer.
int32_t NextLayerOverhang(const PerformanceScore& score, int32_t p);
// The grace notes directly before the chord of note i on its slot.
int32_t GraceCountBefore(const PerformanceScore& score, int32_t i);
// Of the cell's layers (up to the first without notes), the one whose first note entry starts earliest, and the one
// whose last note entry ends latest; 0 when none has one.
// The first note of the chord that sounds nearest the point in the slot's cell (with `notAfter`, of those that do
// not start after it); 0 when none.
int32_t NearestSoundingNote(const PerformanceScore& score, int16_t slot, int16_t measure, int32_t position,
                            bool notAfter);
int EarliestLayer(const PerformanceScore& score, int16_t slot, int16_t measure);
int LatestEndingLayer(const PerformanceScore& score, int16_t slot, int16_t measure);

} // namespace vzp
