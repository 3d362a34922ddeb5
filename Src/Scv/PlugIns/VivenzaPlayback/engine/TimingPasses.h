#pragma once
// Two small timing passes: the tempo restated where a repeated section starts, so that playback jumping back there
// starts at the right tempo, and a dotted eighth's sixteenth played with the last note of a triplet sounding
// against it.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

namespace vzp {

void RepeatStartTempoPass(PerformanceScore& score);
void TripletAlignmentPass(PerformanceScore& score);

} // namespace vzp
