#pragma once
// Expressions and chord symbols keep their place in time while a rebar changes measure lengths: gathered with
// their absolute positions counted from the region's first measure (by the measure lengths in force then) and
// placed again into the measures that hold those positions afterwards.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

namespace BeatObjectKind {
inline constexpr int16_t Expression = 1;
inline constexpr int16_t Chord = 2;
} // namespace BeatObjectKind

// One item: its kind, staff (chords), measure and index there, and its absolute position in MDUR; placing it
// fills in the measure it moved to.
struct BeatObjectListElement {
    int16_t kind = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t incident = 0;
    int32_t position = 0;
    int16_t newMeasure = 0;
};
using BeatObjectList = SCVLIST<BeatObjectListElement>;

void GatherBeatObjects(BeatObjectList& list, const SCVREGION& region);
// Each item moves to the measure that holds its position now (its old record deleted) or takes its new offset in
// its own measure; the list is emptied.
void PlaceBeatObjects(BeatObjectList& list, const SCVREGION& region);
