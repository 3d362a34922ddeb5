#pragma once
// The cursor of the measure tools over the score view: where the pointer lies against the nearest staff-measure
// frame (inside, above, below, left or right of it, and the corners), and whether an entry lies under it inside
// the frame's width. The frame found becomes the report table's current report.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class SelectionHandleList;

// The cursor codes: the sides of FindIMTReportAtPoint (FrameSide), and over an entry inside the frame's width.
namespace MeasureCursor {
inline constexpr int16_t kEntryBelow = 116, kEntryAbove = 117, kEntryInside = 118;
} // namespace MeasureCursor

// Called on mouse moves: nothing when the point is the last one seen or a selection handle lies under it (those of
// the list given, else of the current list); otherwise the nearest frame becomes the current report and the cursor of
// its side (over an entry of the current layer when checkItems) is kept as the last cursor and set on the score view.
// Always true.
bool TrackMeasureCursor(POINT point, SelectionHandleList* handles, bool checkItems, bool withBeatStaff);
// The hover pointer of the staff-measures that tools without items of their own there show (no items checked).
inline bool TrackPointerOverReports(POINT point, SelectionHandleList* handles) {
    return TrackMeasureCursor(point, handles, false, false);
}
// The standard arrow on the score view, and no current report.
void ResetMeasureCursor();
// The code the last tracked move chose (0 before any).
int16_t GetLastMeasureCursor();
