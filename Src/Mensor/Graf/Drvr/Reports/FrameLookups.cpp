/*
 * Answers lookups in the current report table: by index, by keys, by region and by window point.
 * Successful searches hand their index to CopyReportOut, which serves the caller's tracker, and
 * failed ones mostly return -1. The table also holds the current report's index, which is checked
 * again on reading. The exact search and the system summary rely on the table's order, so reports
 * must stay sorted by system, then measure, then slot.
 */
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"

#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

std::vector<IMTREPORT>& LookupReports() {
    return GetCurrentReportTable().reports;
}

int32_t RoundLookupValue(double v) {
    return static_cast<int32_t>(std::lround(v));
}

} // namespace

bool GetIMTReport(int32_t index, IMTRACKER* tracker) {
    if (!GetIMTReportAt(index))
        return false;
    CopyReportOut(index, tracker);
    return true;
}

int32_t SetCurrentIMTReport(int32_t index) {
    IMTReportTable& table = GetCurrentReportTable();
    // An index without a report clears the selection instead of keeping the old one.
    table.currentReport = GetIMTReportAt(index) ? index : -1;
    return table.currentReport;
}

int32_t GetCurrentIMTReport(IMTRACKER* tracker) {
    IMTReportTable& table = GetCurrentReportTable();
    // The table may have changed since the index was set, so an index that no longer names a
    // report is reset to -1 here.
    if (!GetIMTReportAt(table.currentReport))
        return table.currentReport = -1;
    return CopyReportOut(table.currentReport, tracker);
}

void ClearCurrentIMTReport() {
    GetCurrentReportTable().currentReport = -1;
}

int32_t FindIMTReportExact(int16_t system, int16_t slot, int16_t measure, IMTRACKER* tracker) {
    const std::vector<IMTREPORT>& reports = LookupReports();
    // The table is in system, measure and slot order.
    auto before = [](const IMTREPORT& r, const IMTRACKER& key) {
        // Measure is compared before slot: within one system, measure 2 slot 5 comes before
        // measure 3 slot 1. A different order here would break the binary search.
        if (r.system != key.system)
            return r.system < key.system;
        return r.measure != key.measure ? r.measure < key.measure : r.slot < key.slot;
    };
    IMTRACKER key;
    key.system = system, key.slot = slot, key.measure = measure;
    const auto it = std::lower_bound(reports.begin(), reports.end(), key, before);
    // lower_bound gives the first report not before the key, which may be a later one, so all
    // three keys are checked again.
    if (it == reports.end() || it->system != system || it->slot != slot || it->measure != measure)
        return -1;
    return CopyReportOut(static_cast<int32_t>(it - reports.begin()), tracker);
}

int16_t FindReportOfSystemMeasure(int16_t system, int16_t measure, IMTRACKER& tracker) {
    const int32_t index = FindIMTReportByKeys(system, 0, measure, &tracker);
    // The measure comes from the report found, and 0 stands for no report.
    return index >= 0 ? tracker.measure : 0;
}

int32_t FindFirstReportOfRegion(const SCVREGION& region, IMTRACKER* tracker) {
    if (region.end.iuSlot < region.start.iuSlot)
        return -1;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    // Slots form the outer loop, so a later measure in the first slot is found before an earlier
    // measure in the second. A slot without a positive staff is skipped.
    for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot) {
        const int16_t staff = SlotToInst(list, slot, -1);
        // The m > 0 test rejects a region starting at measure 0 or below, and also ends the loop
        // if the 16-bit counter wraps after 32767.
        for (int16_t m = region.start.meas; staff > 0 && m > 0 && m <= region.end.meas; ++m)
            if (const int32_t index = FindIMTReport(staff, m, tracker); index >= 0)
                return index;
    }
    return -1;
}

bool GetSystemSummary(int16_t system, SystemSummary& out) {
    out = SystemSummary();
    const std::vector<IMTREPORT>& reports = LookupReports();
    // System 0 accepts the first report in the table, and so summarizes the first system that has
    // one.
    const auto first = std::find_if(reports.begin(), reports.end(),
                                    [system](const IMTREPORT& r) { return system == 0 || r.system == system; });
    if (first == reports.end())
        return false;
    // Reports of one system stand together, so the run ends at the first other system. Its last
    // report has the highest measure because measure sorts before slot.
    auto last = first;
    while (last + 1 != reports.end() && (last + 1)->system == first->system)
        ++last;
    out.system = first->system;
    out.firstMeasure = first->measure;
    out.lastMeasure = last->measure;
    // Without a system record startX and endX keep the defaults set above, and the function still
    // returns true.
    if (const StaffSystemInfo* info = FindStaffSystemInfo(first->system))
        out.startX = info->leftX, out.endX = info->rightX;
    out.sectionStart = first->sectionStart;
    out.sectionEnd = last->sectionEnd;
    return true;
}

bool GetReportScales(int16_t system, int16_t staff, ReportScales& out) {
    return GetReportScalesAt(SystemMeasureKeys{system, 0}, staff, out);
}

bool GetReportScalesAt(SystemMeasureKeys at, int16_t staff, ReportScales& out) {
    IMTRACKER frame;
    if (FindIMTReportByKeys(at.system, staff, at.measure, &frame) < 0) {
        // The scales are filled in on failure as well, so a caller that ignores the result gets
        // the uniform zoom.
        out.horizontal = out.vertical = GetGState().uniformZoom;
        return false;
    }
    out.horizontal = frame.hScale, out.vertical = frame.vScale;
    return true;
}

int32_t FindReportNearPoint(POINT& point, IMTRACKER* tracker, int32_t startIndex, bool withBeatStaff,
                            bool withSpecial) {
    const EPOINT p = WindowPointToReportUnits(point);
    const std::vector<IMTREPORT>& reports = LookupReports();
    // A negative start index begins at 0; passing the last result plus one continues the search
    // behind it.
    for (size_t i = static_cast<size_t>(std::max(startIndex, 0)); i < reports.size(); ++i) {
        const IMTREPORT& r = reports[i];
        const EHRECT frame = ScaleRectFrom64ths(r.frameRect);
        // The margin follows the staff's vertical scale: at vScale 50 the band reaches half as far
        // as at 100.
        const int32_t margin = RoundLookupValue(kStaffBandMargin * r.vScale / 100);
        if (p.x < frame.left || p.x > frame.right || p.y > frame.top + margin || p.y < frame.bottom - margin)
            continue;
        // The first report whose band holds the point settles the search. If the filters refuse
        // it, later reports are not tried.
        if (!PassesReportFilters(r, withBeatStaff, withSpecial))
            return -1;
        // A point in the margin is moved to the nearer frame edge. With top 100 and bottom 0, y
        // 110 is 10 from the top and 110 from the bottom, so it takes the top. Only the caller's y
        // changes, in window units.
        if (p.y > frame.top || p.y < frame.bottom) {
            const bool toTop = std::abs(p.y - frame.top) < std::abs(p.y - frame.bottom);
            const RECT line = ReportRectToWindow(r.frameRect);
            point.y = toTop ? line.top : line.bottom;
        }
        return CopyReportOut(static_cast<int32_t>(i), tracker);
    }
    return -1;
}

int32_t FindFirstVisibleReport(const RECT& client, IMTRACKER* tracker, bool withBeatStaff, int specialFilter) {
    const std::vector<IMTREPORT>& reports = LookupReports();
    for (size_t i = 0; i < reports.size(); ++i) {
        const IMTREPORT& r = reports[i];
        // A specialFilter of -1 accepts all values of specialStaff.
        if ((!withBeatStaff && r.staff == static_cast<uint16_t>(kBeatStaff)) ||
            (specialFilter != -1 && r.specialStaff != specialFilter))
            continue;
        const RECT frame = ReportRectToWindow(r.frameRect);
        // Only the frame's top left corner is tested, so a frame that begins left of or above the
        // client area is passed over even if part of it shows. The right and bottom edges are
        // exclusive.
        if (frame.left >= client.left && frame.left < client.right && frame.top >= client.top &&
            frame.top < client.bottom)
            return CopyReportOut(static_cast<int32_t>(i), tracker);
    }
    return -1;
}
