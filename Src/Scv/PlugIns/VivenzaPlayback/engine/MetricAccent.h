#pragma once
// The engine's sense of meter: a smooth accent curve over each measure that rises at the beats and falls between
// them, and the metric accent rule that pushes a note early or late and makes the strong beats a little louder.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>

namespace vzp {

namespace MetricMode {
inline constexpr uint32_t kTiming = 0x1;
inline constexpr uint32_t kVelocity = 0x2;
} // namespace MetricMode

// The curve's value at the point (MDUR of timing shift), scaled by the rhythmic feel; 0 without a feel.
int16_t AccentCurve(const PerformanceScore& score, int16_t measure, int32_t position);
// The metric accent rule on note i of the slot's instrument, in timing or velocity mode or both.
void ApplyMetricAccent(PerformanceScore& score, int32_t i, uint32_t mode,
                       const UniversalInstrumentProperty& instrument);

} // namespace vzp
