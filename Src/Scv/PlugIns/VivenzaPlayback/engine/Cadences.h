#pragma once
// Harmonic cadences in small scores: the bass stepping into a measure by a fourth up or a fifth down (authentic)
// or a fifth up or a fourth down (plagal) slows the music down a little before it.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>

namespace vzp {

namespace CadenceKind {
inline constexpr int16_t kAuthentic = 1;
inline constexpr int16_t kPlagal = 2;
inline constexpr int16_t kAuthenticBeforeAnother = 3;
} // namespace CadenceKind

// A ramp over the second half of the measure before `measure`, the tempo back at the cadence.
void CadenceRitardando(PerformanceScore& score, int16_t measure, int16_t kind);
// The cadences of the region; their count.
int32_t CadencePass(PerformanceScore& score);

} // namespace vzp
