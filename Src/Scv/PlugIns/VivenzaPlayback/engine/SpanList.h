#pragma once
// The span list's shared operations: items kept sorted by slot and point, the technique item in force at a note,
// the channel a slot plays on at a point, and the last key switch a slot's techniques played.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>

namespace vzp {

// Inserted after the items of its slot at or before its point; answers its index.
int32_t InsertScoreItem(PerformanceScore& score, ScoreItem item);
// A smart shape's flag: its item's points are note indices rather than positions in MDUR.
inline constexpr uint32_t kEntryPlaced = 0x40000000;
// The note indices the items hold from `from` on move by `delta` (notes were inserted there): the points of every
// item whose shape flags have kEntryPlaced.
void ShiftSpanPositions(PerformanceScore& score, int32_t from, int16_t delta);
// The last active technique item of the note's slot at or before the note; null when none.
const ScoreItem* ActiveTechniqueItemAt(const PerformanceScore& score, int32_t note);
// The last channel change of the slot up to the point names `channel`.
bool ChannelItemMatches(const PerformanceScore& score, int16_t slot, int16_t measure, int32_t position,
                        int16_t channel);
// The technique item before item `from` of the slot whose key switch is still in force, when it plays `key`;
// 0 otherwise. Section techniques count only for a section technique `record`.
int32_t LastKeySwitchItem(const PerformanceScore& score, int16_t slot, int16_t key, int32_t record, int32_t from);

// Two points of a measure of `length` MDUR lie together: near each other, or within a fifth of the measure.
bool SamePoint(int32_t a, int32_t b, int32_t length);
// A trill line (code 14, 17 for a long extension line, 53-58 a custom trill line with its accidental) over the
// notes of one layer of its slot: the first note at its start trills, a later note of the same pitch continues the
// trill without a new attack, another pitch trills anew. A line drawn below its staff (`below`) takes the lowest
// layer and marks its notes so.
void ApplyLineToNotes(PerformanceScore& score, const ScoreItem& item, bool below);
// The notes of the item's slot from its start up to its end get the pass flags.
void OrPassFlagsUnderSpan(PerformanceScore& score, const ScoreItem& item, uint32_t bits);

// The chords of a bowed string's pizzicato passages are rolled upward.
void MarkPizzicatoRolls(PerformanceScore& score);

} // namespace vzp
