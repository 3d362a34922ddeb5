#pragma once
// The staff walked phrase by phrase: each phrase cut at a long enough rest (unless a hairpin keeps it going), its
// dynamics played in key velocity or through a controller, and the volume in force written at its edges.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>

namespace vzp {

// Dynamic approaches: which controller carries a phrase's dynamics.
namespace Approach {
inline constexpr int16_t kAutomatic = 1;
inline constexpr int16_t kVolume = 2;
inline constexpr int16_t kModulation = 3;
inline constexpr int16_t kExpression = 4;
inline constexpr int16_t kVelocityOnly = 5;
inline constexpr int16_t kExpressionOnly = 6;
} // namespace Approach

// The crescendo type that plays hairpins in key velocity alone.
inline constexpr int16_t kKeyVelocityOnly = 2;

// The approach in force on the slot at the point.
int16_t DynamicApproachAt(const PerformanceScore& score, int16_t slot, int16_t measure, int32_t position,
                          int16_t* value = nullptr);
// The approach in force at the note.
int16_t NoteDynamicApproach(const PerformanceScore& score, const PerfNote& note);
// The approach in force at the phrase's start; its pp base value goes into the phrase's end level.
int16_t PhraseDynamicApproach(const PerformanceScore& score, Marking& phrase);
// The slot's (the note's slot's) instrument plays through the bellacore library.
bool SlotUsesBellacore(const PerformanceScore& score, int16_t slot);
bool NoteUsesBellacore(const PerformanceScore& score, const PerfNote& note);
// The next phrase of the slot from the phrase's start point: its start and end, lead-in and tail, sounding length,
// mean tempo and flags written into it (no kPhraseHasNotes when no notes are left).
void PhraseSpan(PerformanceScore& score, Marking& phrase);
// The slot's phrase from the point (PhraseSpan); false when no notes are left, or the point lies past the region.
bool PhraseFrom(PerformanceScore& score, int16_t slot, ScorePoint from, Marking& phrase);
// Where the phrase after `phrase` starts from (into the next measure when it ended at its measure's end); false
// when the walk from `from` made no progress.
bool NextPhraseStart(const PerformanceScore& score, const Marking& phrase, ScorePoint& from);
// Volume events just before the phrase (`level`) and after it (the level in force at its end); the order position
// of the second.
int32_t PhraseBoundaryEvents(PerformanceScore& score, const Marking& phrase, int16_t level);
// Every phrase of the slot given its dynamics.
void ApplyStaffDynamics(PerformanceScore& score, int16_t slot);

} // namespace vzp
