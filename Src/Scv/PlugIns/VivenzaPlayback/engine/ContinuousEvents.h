#pragma once
// The continuous-event list of a run: controller, pitch-bend, pressure, program and raw MIDI events kept in
// insertion order with an order array by slot, measure and position; an event of the same kind at the same point
// replaces the one there.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

namespace vzp {

namespace ContinuousKind {
inline constexpr int16_t kVolume = 3;
inline constexpr int16_t kPitchBend = 4;
inline constexpr int16_t kPressure = 5;
inline constexpr int16_t kSustainPedal = 7;
inline constexpr int16_t kExpression = 9;
inline constexpr int16_t kModulation = 15;
inline constexpr int16_t kRaw = 21;
inline constexpr int16_t kTechnique = 22;
} // namespace ContinuousKind

// An event sent on its point, not ahead of it as the preference set's anticipation moves events.
namespace EventFlag {
inline constexpr uint32_t kNoAnticipation = 0x08;
} // namespace EventFlag

// MIDI controller numbers the score's own data is read by.
namespace ControllerNumber {
inline constexpr int16_t kModulation = 1;
inline constexpr int16_t kVolume = 7;
inline constexpr int16_t kExpression = 11;
} // namespace ControllerNumber

// The curve of a ramp request (none of the three: a straight line), and the extra step back to 0.
namespace RampFlag {
inline constexpr uint32_t kQuadratic = 0x200;
inline constexpr uint32_t kCubic = 0x400;
inline constexpr uint32_t kArc = 0x800;
inline constexpr uint32_t kReturnToZero = 0x8000;
} // namespace RampFlag

// Inserts (or merges) the event, searching the order from `start`; answers its order position, 0 (nothing done)
// for a start outside the list.
int32_t InsertContinuousEvent(PerformanceScore& score, PerfEvent event, int32_t start);
// The k-th event in order; null outside the list.
const PerfEvent* ContinuousEventInOrder(const PerformanceScore& score, int32_t k);
int32_t ContinuousEventCount(const PerformanceScore& score);
// A position past its measure's end, or before its start, as the point of the measure it falls in.
ScorePoint NormalisedPoint(const PerformanceScore& score, int16_t measure, int32_t position);
// The event's end moved into the measure it falls in.
void NormalizeEventEnd(const PerformanceScore& score, PerfEvent& event);
// A stream of events of the request's kind from (measure, position, value) to (endMeasure, endPosition, endValue),
// about twenty a second along the request's curve.
void ContinuousRamp(PerformanceScore& score, const PerfEvent& request);
// The value of the latest event of the kind at or before the point (the first in order not examined); -1 for none.
int16_t LastContinuousValue(const PerformanceScore& score, int16_t slot, int16_t measure, int16_t position,
                            int16_t kind);

} // namespace vzp
