#pragma once
// Finding the entry of a frame graph under a device point: through the drawn entry reports, or by the entries'
// horizontal positions and the width of the reference glyph. The tools' half of the frame graph (TGRAF).

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <vector>

// The hit reports register their search for the staff-measure report under a device point; until they do, none is
// found.
using IMTReportFinder = bool (*)(const POINT& point, IMTREPORT& report);
// The finder registered before.
IMTReportFinder SetIMTReportFinder(IMTReportFinder finder);
bool FindIMTReportAtPoint(const POINT& point, IMTREPORT& report);
// The entry number of the report whose rectangle, in device units of the current drawing state, lies nearest to the
// point (0 inside it); 0 when the tracker holds no entry with bounds.
int32_t FindNearestEntryReport(const IMTREPORT& report, const POINT& point);

class GrafHitTest {
public:
    // The entry under a device point: with useReports, the one the drawn entry report nearest the point names; else
    // the entry whose reference-glyph span holds x (x from the measure's left), voice 2 above the voice-1 entry's
    // top line. -1 when none, with inGap set when x lies between entries and the result is the nearest voice-1
    // entry to the right.
    static int16_t FindEntryAtPoint(const TGRAF& graph, int32_t x, int32_t y, bool* inGap, bool useReports);
    static int16_t FindEntryAtPoint(const TGRAF& graph, const POINT& point, bool* inGap, bool useReports) {
        return FindEntryAtPoint(graph, point.x, point.y, inGap, useReports);
    }
};
