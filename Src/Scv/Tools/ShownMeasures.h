#pragma once
// What the current document window shows, for the code that follows a place in the score (the playback cursor, the
// view following playback, the draggers and the layout code): its first visible staff-measure and measure, the pages
// its report table holds, the scroll view's top, and a staff-measure scrolled into view.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// The scroll view's vertical origin (page units) of the current window; a value below 0 is kept as 0.
void SetScrollViewTop(int32_t value);
int32_t GetScrollViewTop();
// The studio view's fixed origin: 144 page units down, 36 across.
int32_t StudioViewOrigin(bool vertical);
// The index of the first report the score view's window shows, 0 when none.
int32_t GetFirstVisibleReportIndex();
// In the scroll and studio views the measure the measure bar shows; in the page view that of the first visible
// report, 1 when there is none.
int16_t GetFirstVisibleMeasure();
// The first and last page of the report table's pages; both the page bar's page when it holds none.
void GetShownPageRange(int16_t& first, int16_t& last);
bool IsPageShown(int16_t page);

// The shown pages kept as one value: the last page in the high 16 bits, the first in the low.
struct ShownPageRange {
    static int32_t Capture();
    static int32_t Value();
};

// The report's staff-measure scrolled inside the score view's client area less the margins (null: 10, 25, 10, 25);
// with redraw the views are drawn again when that changed anything (always with forceRedraw). The index under which
// the report table holds the same staff-measure afterwards (-1 when gone), the index itself when there is no report.
int32_t ScrollReportIntoView(int32_t index, const RECT* margins, bool redraw, bool forceRedraw);
