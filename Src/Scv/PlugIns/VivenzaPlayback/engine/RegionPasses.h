#pragma once
// Passes around the interpretation that take the score's own tempo changes and MIDI expressions into the run, so
// that the run plays them together with what it makes instead of dropping them.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

namespace vzp {

// Every tempo record of the region that the user made becomes a tempo event that outranks the run's own.
void ReadHostTempo(PerformanceScore& score);
// The user's MIDI expressions (of the region when they are incorporated, else of the measure after it) become raw
// continuous events; a measure's lone volume or modulation record also sets a level there.
void ReadHostMidiData(PerformanceScore& score);

// A solo staff with a two-staff keyboard: where a phrase of the solo starts at a dynamic mark of the score and the
// keyboard's upper staff is at another level there, the solo takes the keyboard's mark (placed as a marker).
void AlignSoloDynamics(PerformanceScore& score);
// The swing marker at the region's start on the document's first staff, and a straight one after the region.
void PlaceSwingMarkers(PerformanceScore& score);
// Where the region stops before the document's end, each staff's level at the region's end is sent again after it
// (unless the score's own data sets it there).
void RestoreLevelsAfterRegion(PerformanceScore& score);
// In scores of a few staves, a silent note of the fourth layer that a volume expression marked gives up the mark,
// in the model and in its frame.
void ResetHiddenLayerMarks(PerformanceScore& score);

// With solo detection, a lone staff plays solo, a keyboard's first staff leads; every slot's volume set at the start.
void SetSectionFlagsAndStartVolumes(PerformanceScore& score);

} // namespace vzp
