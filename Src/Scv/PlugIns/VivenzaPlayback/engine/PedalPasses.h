#pragma once
// The score's pedal marks played as sustain-pedal events: the pedal and release words of the text expressions
// and the pedal lines of the span list.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

namespace vzp {

inline constexpr int16_t kPedalDown = 127;
inline constexpr int16_t kPedalUp = 0;

// Pedal events for every pedal item of the span list; each cell with a pedal mark counts it.
void PedalMarkingsPass(PerformanceScore& score);
// How long a pedal pressed at the position of the measure can be held on the slot and the keyboard staff above
// it: up to where a semitone clashes, a second whole-tone pair sounds, a rest comes or the measure ends (`end`);
// false when it cannot be held at all.
bool PedalReach(const PerformanceScore& score, int16_t measure, int16_t slot, int32_t position, int32_t& end);
// Pedalling of its own for the lower staff of every piano, in the measures without pedal marks: the pedal changes
// with the harmony.
void AutoPedalPass(PerformanceScore& score);

} // namespace vzp
