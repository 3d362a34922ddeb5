#pragma once
// Bringing a staff-measure into view: the tools that step from measure to measure find the report of a staff and
// measure (or of the measure before or after it, or the neighbouring report of the table) in the current report
// table, showing the measure's page first when the drawn pages do not hold it, and scroll it into view.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace LocateMode {
inline constexpr int Measure = 0;
inline constexpr int PreviousMeasure = 1;
inline constexpr int NextMeasure = 2;
inline constexpr int PreviousReport = 3;
inline constexpr int NextReport = 4;
} // namespace LocateMode

// The report index (-1 when none). Margins are the pixels kept free around the staff-measure ({left, top, right,
// bottom}; null: 10, 25, 10, 25); the view scrolls when the frame is not inside them. A special-staff filter other
// than -1 makes modes 3 and 4 skip reports whose special-staff value differs.
int32_t LocateMeasureReport(int16_t staff, int16_t measure, int mode, const RECT* margins, bool redraw,
                            bool forceScroll, int32_t specialFilter);
// The rest of that search; the defaults: the usual margins, redrawn, scrolled only when needed, no filter.
struct LocateOptions {
    const RECT* margins = nullptr;
    bool redraw = true;
    bool forceScroll = false;
    int32_t specialFilter = -1;
};
inline int32_t LocateMeasureReport(int16_t staff, int16_t measure, int mode, const LocateOptions& options = {}) {
    return LocateMeasureReport(staff, measure, mode, options.margins, options.redraw, options.forceScroll,
                               options.specialFilter);
}
// Scrolls the view so that the report's frame lies inside the client area less the margins; whether it scrolled.
bool ScrollReportIntoView(int32_t index, const RECT* margins);
