/*
 * Holds the selection state shared by the whole process, two flags and the drag threshold, and
 * tests points against regions and rectangles against the threshold. A changed threshold counts
 * from the next IsDragBeyondThreshold call.
 */
#include "Mensor/File/Records/SelectionRoutines.h"

#include "Platform/Win32/GlobalResets.h"

#include <cstdlib>
#include <utility>

namespace {

struct SelectionFlags {
    uint8_t a = 1;
    uint8_t b = 1;
};
SelectionFlags selectionFlags;
const GlobalReset selectionFlagsReset([] { selectionFlags = SelectionFlags(); });

int32_t liveDragThreshold = kDragThreshold;
const GlobalReset liveDragThresholdReset([] { liveDragThreshold = kDragThreshold; });

} // namespace

uint8_t SetSelectionFlagA(uint8_t value) {
    return std::exchange(selectionFlags.a, value);
}

uint8_t SetSelectionFlagB(uint8_t value) {
    return std::exchange(selectionFlags.b, value);
}

uint8_t GetSelectionFlagA() {
    return selectionFlags.a;
}

uint8_t GetSelectionFlagB() {
    return selectionFlags.b;
}

bool RegionContainsPoint(const SCVREGION& region, int16_t measure, int32_t position) {
    // Positions matter only in the two end measures: from measure 2, position 512 to measure 4,
    // position 0, the point at measure 3, position 9000 lies inside.
    const bool beforeStart =
        measure < region.start.meas || (measure == region.start.meas && position < region.start.duraPos);
    const bool afterEnd = measure > region.end.meas || (measure == region.end.meas && position > region.end.duraPos);
    return !beforeStart && !afterEnd;
}

int32_t GetLiveDragThreshold() {
    return liveDragThreshold;
}

void SetLiveDragThreshold(int32_t value) {
    liveDragThreshold = value < 0 ? 0 : value;
}

bool IsDragBeyondThreshold(const RECT& rect) {
    // The comparison is strict: at threshold 5 a width of 5 does not count, 6 does.
    return std::abs(rect.right - rect.left) > liveDragThreshold || std::abs(rect.bottom - rect.top) > liveDragThreshold;
}
