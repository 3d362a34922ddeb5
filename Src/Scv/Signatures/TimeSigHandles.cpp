// The time signature tool's handles, built from the staff-measure reports of the current window, and the dialog
// change of the time signature a handle marks.

#include "Scv/Signatures/TimeSigHandles.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Scv/Signatures/TimeSignatureTool.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScvRegion.h"

#include <set>
#include <tuple>
#include <vector>

namespace {

// Staff 0 stands for the score and so never has time signatures of its own. The flag is looked at
// only once the staff's record for this measure has loaded; a failed load counts as following the
// score.
bool StaffKeepsOwnTimeSigs(int16_t staff, int16_t measure) {
    StaffSpec spec;
    return staff > 0 && spec.Load(staff, measure, 0, kStaffSpecRecordVersion) &&
           (spec.instflag & IndependentFlag::Time) != 0;
}

// What a handle shows of itself: compared before and after a rebuild.
using HandleMark = std::tuple<int16_t, int16_t, int16_t, int32_t, int32_t, int32_t>;
// Stops at the first entry of kind 0, which ends the used part of the list. The selected state is
// not part of a mark, so selecting a handle does not count as a change.
std::vector<HandleMark> MarksOf(const SelectionHandleList& list) {
    std::vector<HandleMark> marks;
    for (int i = 0; i < list.GetCount() && list[i].kind != 0; ++i)
        if (list[i].visible)
            marks.emplace_back(list[i].kind, list[i].keyHigh, list[i].keyLow, list[i].x, list[i].y, list[i].style);
    return marks;
}

// Appends a handle; false when the list cannot grow.
bool AddTimeSigHandle(SelectionHandleList& list, int16_t kind, int16_t staff, int16_t measure, POINT at,
                      int32_t style) {
    const int index = list.AddHandle(staff, measure, kind, 0, 0);
    if (index < 0)
        return false;
    SELECTIONS& h = list[index];
    h.x = at.x, h.y = at.y;
    h.visible = true;
    h.selected = false;
    h.style = style;
    return true;
}

} // namespace

// Rebuilds the list from the frames drawn in the window and tells whether the handles differ from
// before; without a handle list it is false.
bool BuildTimeSigHandles(bool hideStaffHandles, bool redraw) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    // Taken before the list is cleared, as the comparison at the end needs the old handles.
    const std::vector<HandleMark> before = MarksOf(*list);
    list->ClearHandles();
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    // Measures that already have their shared handle. Staves following the score would otherwise
    // add one each: with four such staves in measure 7, only the first reported frame adds a
    // handle.
    std::set<int16_t> measures;
    for (int32_t i = 0; i < CountIMTReports(); ++i) {
        IMTRACKER frame;
        if (!GetIMTReport(i, &frame) || frame.staff == kBeatStaff || frame.specialStaff != 0)
            continue;
        const RECT r = ReportRectToWindow(frame.frameRect);
        if (r.top < 0)
            continue;
        // Stored relative to the draw origin, the same origin that TimeSigHandleAt passes to the
        // hit test: a frame at x 300 with the origin at 20 is kept as 280.
        const POINT at{r.left - origin.x, r.top - origin.y};
        const auto staff = static_cast<int16_t>(frame.staff);
        bool added = true;
        if (StaffKeepsOwnTimeSigs(staff, frame.measure)) {
            // A staff with its own time signatures but no such record in this measure gets no
            // handle at all, nor does it use up the measure's shared one.
            if (FLOATS::Exists(staff, frame.measure))
                added = AddTimeSigHandle(*list, TimeSigHandleKind::Staff, staff, frame.measure, at,
                                         hideStaffHandles ? HandleStyle::Invisible : HandleStyle::Square);
        } else if (measures.insert(frame.measure).second) {
            MSPEC spec;
            if (spec.Load(frame.measure))
                added =
                    AddTimeSigHandle(*list, TimeSigHandleKind::Measure, 0, frame.measure, at, HandleStyle::Invisible);
        }
        // The list could not grow; the handles added so far stay.
        if (!added)
            break;
    }
    const bool changed = MarksOf(*list) != before;
    if (redraw && changed)
        RepaintActiveScoreView();
    return changed;
}

void ClearTimeSigHandles(bool redraw) {
    ClearCurrentHandles(redraw);
}

// The listed handle if there is one, otherwise a new one with just its kind and keys filled in,
// which is enough for EditTimeSigOfHandle. Staff 3 with its own record in measure 12 gives a Staff
// handle with keys 3 and 12; failing either condition, it gives a Measure handle with keys 0 and
// 12.
SELECTIONS TimeSigHandleFor(int16_t staff, int16_t measure) {
    const bool own = StaffKeepsOwnTimeSigs(staff, measure) && FLOATS::Exists(staff, measure);
    const int16_t kind = own ? TimeSigHandleKind::Staff : TimeSigHandleKind::Measure;
    const int16_t keyHigh = own ? staff : int16_t{0};
    SELECTIONS handle;
    if (SelectionHandleList* list = GetHandleList();
        list && list->FindHandle(-1, keyHigh, measure, kind, kAnyKey, 0, &handle, 2, kAnyKey) >= 0)
        return handle;
    handle.kind = kind;
    handle.keyHigh = keyHigh;
    handle.keyLow = measure;
    return handle;
}

// A handle under the point wins; otherwise the last drawn frame there decides. When neither is
// found, out is left as it was.
bool TimeSigHandleAt(POINT point, SELECTIONS& out) {
    if (SelectionHandleList* list = GetHandleList())
        if (const SELECTIONS* hit = list->FindHandleAtPoint(point, GetCurrentReportTable().DrawOrigin(), true)) {
            out = *hit;
            return true;
        }
    const int32_t last = LastHitIndex(point, false, false);
    IMTRACKER frame;
    if (last < 0 || FindReportAtPoint(point, &frame, last) != last)
        return false;
    out = TimeSigHandleFor(static_cast<int16_t>(frame.staff), frame.measure);
    return true;
}

bool EditTimeSigOfHandle(const SELECTIONS& handle, int metatoolKey) {
    const int16_t measure = handle.keyLow;
    ScvRegion region;
    region.SetIUList(static_cast<int16_t>(kScoreIUList));
    const SCVREGION current = GetCurrentRegion(false);
    // A current region takes precedence over the handle's own measure: with measures 3 to 8
    // selected, a handle in measure 5 changes 3 to 8. Without a usable region just the handle's
    // measure is changed.
    const bool useRegion = !IsCurrentRegionEmpty() && current.start.meas != 0;
    const int16_t first = useRegion ? current.start.meas : measure, last = useRegion ? current.end.meas : measure;
    const bool own = handle.kind == TimeSigHandleKind::Staff;
    if (own) {
        // Regions address staves by their slot in the score's list, so the staff number is
        // translated first; only this staff is then covered.
        const auto slot = static_cast<int16_t>(InstToSlot(kScoreIUList, handle.keyHigh, -1));
        region.SetStart(slot, first, 0);
        region.SetEnd(slot, last, kEndOfMeasure);
    } else {
        region.SetStart(1, first, 0);
        region.SetEnd(1, last, kEndOfMeasure);
        // Widens the region from slot 1 to all staves, since the measure's time signature is
        // shared.
        region.SelectAllStaves();
    }
    return EditTimeSigOfRegion(region.region, own, metatoolKey);
}
