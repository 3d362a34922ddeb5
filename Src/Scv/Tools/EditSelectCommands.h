#pragma once
// The region commands of the edit-select tools that the keys and the Edit menu share: each is one undo step, after
// which the Simple Entry caret keeps to a measure that exists and the views are drawn again.

#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

class SelectionHandleList;

// The region's measures deleted; false only for an empty region.
bool DeleteRegionMeasures(const SCVREGION& region);
// The region's music made rests and the items attached to it cleared; false only for an empty region.
bool ClearRegionMusic(const SCVREGION& region);
// Measures appended after the last one, as many as the measure-count dialog asks for; whether a count was given.
bool InsertMeasuresFromDialog();
// Measures inserted before the point's measure, as many as the insert-count dialog asks for; false when none were.
bool InsertMeasuresAtRegion(const SCVMUSICPOINT* point);

// After measures first .. first + count - 1 were deleted: every handle is deselected, a handle on a later measure
// moves back by count, one on a deleted measure goes.
void RenumberHandlesAfterDeletion(SelectionHandleList& list, int16_t first, int16_t count);
