#pragma once
// The continuous-event list of a run: controller, pitch-bend, pressure, program and raw MIDI events kept in
// insertion order with an order array by slot, measure and position; an event of the same kind at the same point
// replaces the one there.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

namespace vzp {

namespace ContinuousKind {
inline constexpr int16_t kVolume = 3;
inline constexpr int16_t kModulation = 15;
inline constexpr int16_t kRaw = 21;
inline constexpr int16_t kTechnique = 22;
} // namespace ContinuousKind

// Inserts (or merges) the event, searching the order from `start`; answers its order position, 0 (nothing done)
// for a start outside the list.
int32_t InsertContinuousEvent(PerformanceScore& score, PerfEvent event, int32_t start);
// The k-th event in order; null outside the list.
const PerfEvent* ContinuousEventInOrder(const PerformanceScore& score, int32_t k);
int32_t ContinuousEventCount(const PerformanceScore& score);
// The value of the latest event of the kind at or before the point (the first in order not examined); -1 for none.
int16_t LastContinuousValue(const PerformanceScore& score, int16_t slot, int16_t measure, int16_t position,
                            int16_t kind);

} // namespace vzp
