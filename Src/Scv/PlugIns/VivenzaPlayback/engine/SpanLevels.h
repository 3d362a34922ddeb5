#pragma once
// How a phrase's hairpins sound on a sustaining staff: the levels each span runs between, and the phrase's
// dynamics drawn as a controller curve (volume, expression or modulation) with the key velocities shaped to match.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>

namespace vzp {

// The continuous-event kind that carries a phrase's dynamics in the approach `mode`; 0 for velocity only.
int16_t ControllerKindOf(int16_t mode);
// A mark level (0-127) as a controller level of the phrase, given the highest level of the phrase and the staff's
// base volume.
int16_t LevelCurve(int32_t level, int32_t top, int32_t base, const Marking& phrase);
// The level one dynamic step away from `level`, as the span flags ask (`count`: the span's length in tenths of a
// second where a pair's second half follows; `marking`: the span asking).
int16_t StepLevel(PerformanceScore& score, int32_t level, uint32_t flags, int32_t count = 0, int32_t marking = -1);
// Where span `s` stops and what follows it within the phrase (the SpanEnd bits); the index where the walk stopped.
int32_t ResolveSpanEnd(PerformanceScore& score, int32_t s, const Marking& phrase, uint32_t& out);
// The start and end levels of every span of the phrase; the phrase learns the mark in force before it and its first
// span. The highest level met, -1 when the phrase has no mark before it or no span.
int16_t ResolveSpanLevels(PerformanceScore& score, Marking& phrase);
// The key-velocity changes a span (a copy whose `level` is the mark level in force) gives the notes it covers, up
// to the end of its effect.
void ApplySpanVelocity(PerformanceScore& score, Marking span);
// The spans that start in the phrase, each once: played through ApplySpanVelocity, or only taken where `play` is
// false (the phrase's curve or the user's own levels carry them).
void PlayPhraseSpans(PerformanceScore& score, const Marking& phrase, bool play);
// The phrase's span levels, then its spans in key velocity.
void ResolveVelocitySpans(PerformanceScore& score, Marking& phrase);
// Swells (a crescendo and a diminuendo, a pair) on the phrase's long sustained sounds, or a dying diminuendo on a
// long last note; whether a swell was made.
bool AutoSwell(PerformanceScore& score, Marking& phrase);
// A vibrato (modulation with channel pressure) through each long sound of an expression-only phrase played by a
// solo-string library, when the preference set asks for it.
void AutoVibrato(PerformanceScore& score, const Marking& phrase);
// The span's controller ramp from `curveFrom` to `curveTo`.
void SpanCurve(PerformanceScore& score, const Marking& span);
void ShapeVelocityToLevels(PerformanceScore& score, const Marking& phrase, int16_t top, int32_t mark);
bool NormalizeAttackVelocity(PerformanceScore& score, const Marking& phrase, int32_t mark);
// The phrase's dynamics as controller events; the number of spans turned into curves.
int32_t PhraseCurve(PerformanceScore& score, Marking& phrase);

namespace SpanEnd {
inline constexpr uint32_t kNothingFollows = 0x01;
inline constexpr uint32_t kFollowerReaches = 0x02;
inline constexpr uint32_t kCrescendoFollows = 0x10;
inline constexpr uint32_t kDiminuendoFollows = 0x20;
inline constexpr uint32_t kFollowerClose = 0x40;
} // namespace SpanEnd

} // namespace vzp
