#pragma once
// Positions picked with the mouse inside a measure (a band's edges, a Shift-click, a measure drag's drop point)
// moved to a musically sensible place: the start of a note or rest of the staves concerned or a subdivision of the
// beat, whichever lies nearer; and a region whose edges were snapped made consistent.

#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

namespace SnapMode {
inline constexpr int Start = 0;
inline constexpr int End = 1;
inline constexpr int DropTarget = 2;
} // namespace SnapMode

// The point's position moved to the nearest entry start of its staff-measure (exact, the next one after it, or the
// end of the latest one before it; 0 when there is none); in start mode with backByOne, then back by one entry.
void SnapToEntry(SCVMUSICPOINT& point, int mode, bool backByOne);
// The point moved to the entry start or beat subdivision nearest its position (possibly into a neighbouring
// measure); the offset shifts the beat grid (a dropped selection keeps its place within the beat).
void SnapPosition(int mode, SCVMUSICPOINT& point, int32_t offset, bool flag);
// Both edges snapped, the start kept before the end, a selection inside one beat widened to that beat span, and
// the end made inclusive.
void SnapRegionToBeats(SCVREGION& region);
// The region's start position minus the start of the beat that holds it.
int32_t RegionStartBeatOffset(const SCVREGION& region);
