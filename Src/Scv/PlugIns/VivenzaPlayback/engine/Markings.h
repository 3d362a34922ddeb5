#pragma once
// The marking list: dynamic marks with their levels and the hairpin spans between them, kept sorted by slot and
// point; the level in force at a point, and the key-velocity changes a hairpin gives the notes under it.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

namespace vzp {

int32_t AddMarking(PerformanceScore& score, int16_t measure, int16_t slot, int32_t position, int16_t level,
                   uint32_t flags);
int32_t InsertMarkingRecord(PerformanceScore& score, Marking marking);
// The marking's end moved into the measure it falls in.
void NormalizeMarkingEnd(const PerformanceScore& score, Marking& marking);
// A span marking of level 0 from the point to the end; -1 (nothing inserted) when the slot has one from the same
// start to the same end.
int32_t AddMarkingOnce(PerformanceScore& score, int16_t slot, int16_t measure, int32_t position, int16_t endMeasure,
                       int32_t endPosition, uint32_t flags);
// The level of the latest dynamic mark of the slot at or before the point; -1 before the first (out 0).
int16_t MarkingLevelAt(const PerformanceScore& score, int16_t measure, int16_t slot, int32_t position,
                       int32_t* out = nullptr);
// The hairpin at `index` of the marking list rises (or falls) from the level in force at its start to the level of
// the dynamic mark that ends it (a step of kHairpinStep without one) over the notes it covers, in key velocity.
void ResolveSpanVelocities(PerformanceScore& score, int32_t index);

// The volume level in force for the slot: the preference set's base volume (raised for a solo or section role)
// until a volume value or relative level of the marking list; `out` gets the index of the last one used, 0 for none.
int16_t DynamicLevelAt(const PerformanceScore& score, int16_t slot, int16_t measure, int32_t position,
                       int32_t* out = nullptr);
int16_t StartLevel(const PerformanceScore& score, int16_t slot);
// What a solo staff's base volume rises by: the base volume of the set's solo-passage technique for the slot, else
// the usual boost.
int32_t SoloBoost(const PerformanceScore& score, int16_t slot);

// A span the run draws over one note: an automatic span outside a swell's pair, or an accent's fall back. Its
// effect ends with it.
bool OwnShape(const Marking& span);

inline constexpr int16_t kHairpinStep = 20;
inline constexpr int16_t kUnmarkedLevel = 80;

} // namespace vzp
