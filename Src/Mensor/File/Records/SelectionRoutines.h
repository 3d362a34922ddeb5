#pragma once
// Small routines of the selection and measure-drag code: the two switches of the region frames (the highlight and
// the insertion at a drag target, both 1 at start), whether a region holds a point of time, and when a band or a
// drag has moved far enough to count.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// Each stores the new value and answers the one it replaced.
uint8_t SetSelectionFlagA(uint8_t value);
uint8_t SetSelectionFlagB(uint8_t value);
uint8_t GetSelectionFlagA();
uint8_t GetSelectionFlagB();

// The point is neither before the region's start nor after its end, measure first, then position; both ends count
// (an end at kEndOfMeasure holds the whole end measure).
bool RegionContainsPoint(const SCVREGION& region, int16_t measure, int32_t position);

// A band or a drag counts when it is wider or taller than the live drag threshold (device pixels), either way; the
// threshold starts at kDragThreshold and the debug menu sets it (never below 0).
inline constexpr int32_t kDragThreshold = 5;
int32_t GetLiveDragThreshold();
void SetLiveDragThreshold(int32_t value);
bool IsDragBeyondThreshold(const RECT& rect);
