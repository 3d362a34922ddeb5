#pragma once
// What the reading of the notes fetches besides the frames: a measure's beat groups from its time signature, the
// mark of a note that its own performance data shortens, and the tempo the document starts with.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

namespace vzp {

// The measure's beat groups into the cell (measure set); false when its measure record does not load.
bool LoadBeatGroups(MeasureCell& cell);
// The groups of a plain meter: `beats` of `beatDuration`, normalised and irregular counts split.
void PlainBeatGroups(int16_t beats, int16_t beatDuration, int16_t (&groups)[12]);
// Marks a note whose performance data keeps less than 60 percent of it.
void MarkShortenedByPerformanceData(const PerformanceScore& score, PerfNote& note);
// The tempo event the document starts with (its playback tempo and beat); false when the options do not load.
bool MakeInitialTempoEntry(PerfEvent& event);

} // namespace vzp
