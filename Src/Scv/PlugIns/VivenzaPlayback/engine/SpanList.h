#pragma once
// The span list's shared operations: items kept sorted by slot and point, the technique item in force at a note,
// the channel a slot plays on at a point, and the last key switch a slot's techniques played.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>

namespace vzp {

// Inserted after the items of its slot at or before its point; answers its index.
int32_t InsertScoreItem(PerformanceScore& score, ScoreItem item);
// The last active technique item of the note's slot at or before the note; null when none.
const ScoreItem* ActiveTechniqueItemAt(const PerformanceScore& score, int32_t note);
// The last channel change of the slot up to the point names `channel`.
bool ChannelItemMatches(const PerformanceScore& score, int16_t slot, int16_t measure, int32_t position,
                        int16_t channel);
// The technique item before item `from` of the slot whose key switch is still in force, when it plays `key`;
// 0 otherwise. Section techniques count only for a section technique `record`.
int32_t LastKeySwitchItem(const PerformanceScore& score, int16_t slot, int16_t key, int32_t record, int32_t from);

// The chords of a bowed string's pizzicato passages are rolled upward.
void MarkPizzicatoRolls(PerformanceScore& score);

} // namespace vzp
