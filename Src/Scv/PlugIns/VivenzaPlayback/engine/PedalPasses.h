#pragma once
// The score's pedal marks played as sustain-pedal events: the pedal and release words of the text expressions
// and the pedal lines of the span list.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

namespace vzp {

inline constexpr int16_t kPedalDown = 127;
inline constexpr int16_t kPedalUp = 0;

// Pedal events for every pedal item of the span list; each cell with a pedal mark counts it.
void PedalMarkingsPass(PerformanceScore& score);

} // namespace vzp
