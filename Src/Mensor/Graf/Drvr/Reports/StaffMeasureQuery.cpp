/*
 * A query clears its result, looks the tracker up by index, moves the report selection to that
 * staff-measure and then runs the shape pass in its point-query kind. The mode of the pass is held
 * in one shared static that RedrawModeScope sets and puts back, so other drawing code can read it
 * through CurrentRedrawMode during the pass.
 */
#include "Mensor/Graf/Drvr/Reports/StaffMeasureQuery.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"

#include <algorithm>

namespace {

StaffMeasureDrawMode& PublishedRedrawMode() {
    static StaffMeasureDrawMode mode{StaffMeasureDrawKind::Normal, 0, 0};
    return mode;
}

// The rectangle a click on the entry hits (in whole report units, as the hit list tests it), edges included.
bool QueryPointInEntry(const ENTREPORT& entry, const EPOINT& p) {
    EHRECT r;
    entry.GetHiResRectInto(r, true);
    // The point is tested as a rectangle of no width or height, against the entry's rectangle
    // converted to MVPU; an empty entry rectangle is never hit.
    return !IsEmptyRect(r) && IsHitByQuery(EHRECT{p.x, p.y, p.x, p.y}, RectToMVPU(r));
}

} // namespace

const StaffMeasureDrawMode& CurrentRedrawMode() {
    return PublishedRedrawMode();
}

// The mode in force is copied before it is overwritten, so nested scopes unwind to the outer mode.
RedrawModeScope::RedrawModeScope(const StaffMeasureDrawMode& mode) : previous(PublishedRedrawMode()) {
    PublishedRedrawMode() = mode;
}

RedrawModeScope::~RedrawModeScope() {
    PublishedRedrawMode() = previous;
}

void DrawStaffMeasureShapes(const IMTREPORT& tracker, StaffMeasureQuery& query) {
    // A query of another kind returns with its result words untouched.
    if (query.mode.kind != StaffMeasureDrawKind::PointQuery)
        return;
    std::fill(std::begin(query.result), std::end(query.result), 0);
    const auto hit = std::find_if(tracker.entries.begin(), tracker.entries.end(),
                                  [&](const ENTREPORT& entry) { return QueryPointInEntry(entry, query.point); });
    if (hit != tracker.entries.end())
        query.result[0] = hit->entryNumber;
}

int32_t QueryStaffMeasureAt(int32_t* result, EPOINT point, int32_t value, int32_t trackerIndex) {
    // Cleared before the lookup, so an index without a tracker leaves zeros and the selection as
    // it was.
    if (result)
        std::fill(result, result + kQueryResultWords, 0);
    const IMTREPORT* tracker = GetIMTReportAt(trackerIndex);
    if (!tracker)
        return 0;
    // Everything is deselected first, since the next call only adds its own staff-measure.
    SetAllReportsSelected(false);
    SetReportsSelected(static_cast<int16_t>(tracker->staff), tracker->measure, true);
    StaffMeasureQuery query;
    query.point = point;
    query.value = value;
    query.mode = StaffMeasureDrawMode{StaffMeasureDrawKind::PointQuery, 0, kDrawModeNotifyTool};
    {
        RedrawModeScope published(query.mode);
        DrawStaffMeasureShapes(*tracker, query);
    }
    if (result)
        std::copy(std::begin(query.result), std::end(query.result), result);
    return query.result[0];
}

int32_t QueryStaffMeasure(int32_t* result, int32_t value, int32_t trackerIndex) {
    return QueryStaffMeasureAt(result, EPOINT{}, value, trackerIndex);
}

int32_t QueryStaffMeasureOf(int32_t* result, int32_t value, int16_t staff, int16_t measure) {
    return QueryStaffMeasure(result, value, FindIMTReport(staff, measure, nullptr));
}
