/*
 * Picks the cursor for a pointer position over the score view and remembers its code. A tracked
 * move first drops out for a repeated point or a selection handle, then finds the nearest
 * staff-measure frame, makes it the current report and turns its side, or an entry under the
 * point, into a cursor code. The last point and code live in one shared state that a global reset
 * puts back to its defaults.
 */
#include "Scv/Tools/MeasureCursor.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/HitList.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ViewReportDisplay.h"

#include <climits>

namespace {

// The entry test of the cursor: rests and the beat staff's entries count as well.
constexpr uint32_t kCursorHitOptions = 0x130;

struct CursorState {
    POINT last{0, 0};
    int16_t code = 0;
};

// The state is built on first use, so it does not depend on the order in which static objects are
// constructed.
CursorState& MeasureCursorState() {
    static CursorState state;
    return state;
}

const GlobalReset cursorReset([] { MeasureCursorState() = CursorState(); });

bool HandleUnder(POINT point, SelectionHandleList* handles) {
    SelectionHandleList* list = handles ? handles : GetHandleList();
    const IMTReportTable& table = GetCurrentReportTable();
    // With neither a list given nor a current one, no handle counts as hit.
    return list && list->FindHandleAtPoint(point, table.DrawOrigin(), false);
}

// Whether an entry of the current layer of the frame's system and staff lies under the point.
bool EntryUnder(POINT point, const IMTRACKER& frame) {
    HitList hits;
    ReportTableZoom zoom;
    const EPOINT at = WindowPointToReportUnits(point);
    // The rectangle has no extent: both corners are the pointer's position in report units.
    return CollectStaffMeasureHits(EHRECT{at.x, at.y, at.x, at.y}, HitKind::Entries, frame.system,
                                   static_cast<int16_t>(frame.staff), GetCurrentLayer(), -1, kCursorHitOptions, hits);
}

int16_t EntryCursor(int direction) {
    switch (direction) {
    case FrameSide::Below:
        return MeasureCursor::kEntryBelow;
    case FrameSide::Above:
        return MeasureCursor::kEntryAbove;
    default:
        return MeasureCursor::kEntryInside;
    }
}

} // namespace

bool TrackMeasureCursor(POINT point, SelectionHandleList* handles, bool checkItems, bool withBeatStaff) {
    CursorState& state = MeasureCursorState();
    if (point.x == state.last.x && point.y == state.last.y)
        return true;
    // The point is kept before the handle test, so a pointer resting on a handle is not tested
    // again; the code and current report then stay those of the earlier move.
    state.last = point;
    if (HandleUnder(point, handles))
        return true;
    // Clearing first means that a search without a result leaves no report current.
    ClearCurrentIMTReport();
    int direction = FrameSide::Inside;
    IMTRACKER frame;
    const int32_t index = FindIMTReportAtPoint(point, &direction, &frame, {.withBeatStaff = withBeatStaff});
    int16_t code = FrameSide::Inside;
    if (index >= 0) {
        SetCurrentIMTReport(index);
        code = static_cast<int16_t>(direction);
        const bool withinWidth =
            direction == FrameSide::Inside || direction == FrameSide::Below || direction == FrameSide::Above;
        // Left, right and corner sides skip the entry test, so EntryCursor gets just the three
        // directions it tells apart.
        if (checkItems && withinWidth && EntryUnder(point, frame))
            code = EntryCursor(direction);
    }
    // The code is kept even when there is no host or active view to show it.
    state.code = code;
    if (ToolHost* host = GetToolHost())
        if (HWND view = host->ActiveScoreView())
            host->SetViewCursor(view, host->LoadProgramCursor(static_cast<UINT>(code)));
    return true;
}

void ResetMeasureCursor() {
    if (ToolHost* host = GetToolHost())
        if (HWND view = host->ActiveScoreView())
            host->SetViewCursor(view, LoadCursorW(nullptr, IDC_ARROW));
    ClearCurrentIMTReport();
}

int16_t GetLastMeasureCursor() {
    return MeasureCursorState().code;
}
