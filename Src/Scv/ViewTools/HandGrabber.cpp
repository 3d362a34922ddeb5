/*
 * Scrolls the score view while the mouse drags it. Tool messages arrive at the registered
 * procedure, which swaps the cursor on activation and deactivation and hands a mouse press to the
 * drag code. That code passes a scroll callback and a small state record to the mouse tracker, and
 * the callback turns mouse deltas into clamped scroll positions. A double-click restores the
 * remembered zoom instead of dragging.
 */
#include "Scv/ViewTools/HandGrabber.h"

#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolManager.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Tools/ViewInput.h"
#include "Scv/Win/Prefs/StartupUpkeep.h"

#include <algorithm>

namespace {

constexpr LPARAM kScrolledHint = 4096;
constexpr int kPageView = 0, kScrollView = 1;

// The cursor the score view showed before the hand grabber was activated.
HCURSOR cursorBefore = nullptr;
const GlobalReset handReset([] { cursorBefore = nullptr; });

// The drag's state: the view's device context when the staff-measure frames show as feedback.
struct HandDrag {
    // Null means no frames are shown, so the callback then skips its frame drawing.
    HDC frames = nullptr;
};

void SetHandCursor(ToolHost& host, HWND view) {
    host.SetViewCursor(view, host.LoadProgramCursor(kHandCursorId));
}

} // namespace

bool HandGrabberToolProc(int message, ToolParam param) {
    ToolHost* host = GetToolHost();
    if (!host)
        return false;
    switch (message) {
    case ToolMessage::Activate:
        // The cursor returned here is the one Deactivate puts back; mouse moves set the hand
        // without touching it.
        cursorBefore = host->SetViewCursor(host->ActiveScoreView(), host->LoadProgramCursor(kHandCursorId));
        return true;
    case ToolMessage::Deactivate:
        host->SetViewCursor(host->ActiveScoreView(), cursorBefore);
        return true;
    case ToolMessage::OnMouseDown:
        HandGrabberMouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(param));
        return true;
    default:
        return false;
    }
}

namespace {
// The tool manager sends the tool's messages here.
const ToolProcedureRegistration handGrabberToolProc(kCmdHandGrabberTool, kCmdHandGrabberTool, &HandGrabberToolProc);
} // namespace

bool HandGrabberTool::OnMouseMove(POINT*) {
    if (ToolHost* host = GetToolHost())
        SetHandCursor(*host, host->ActiveScoreView());
    return true;
}

void HandGrabberMouseDown(const TM_MOUSECLICK_DATA& record) {
    ToolHost* host = GetToolHost();
    if (!host)
        return;
    if (record.doubleClick) {
        if (host->RestoreRememberedZoom())
            host->UpdateScoreViews(0);
        return;
    }
    HWND view = record.window ? record.window : host->ActiveScoreView();
    // Frames never show when the page layout tool was active before; otherwise one of the three
    // conditions is enough, so any view but page view shows them.
    const bool showFrames = GetToolBeforeTemporary() != kCmdPageLayoutTool &&
                            (ClippingOption || host->CurrentViewMode() != kPageView || AreGuidesShown());
    HandDrag drag;
    if (showFrames) {
        drag.frames = GetDC(view);
        DrawAllStaffMeasureFrames(drag.frames);
    }
    const bool moved = TrackMouseDrag(view, POINT{record.x, record.y}, HandGrabberScroll, &drag, TrackAxis::Free);
    if (drag.frames) {
        DrawAllStaffMeasureFrames(drag.frames);
        ReleaseDC(view, drag.frames);
    }
    // The handle is already released and serves here only as a flag that frames were shown.
    if (moved && drag.frames)
        host->UpdateScoreViews(kScrolledHint);
}

bool HandGrabberScroll(HWND, POINT&, POINT, int32_t dx, int32_t dy, int32_t, int32_t, int32_t, int32_t, const RECT&,
                       void* userData, int16_t) {
    ToolHost* host = GetToolHost();
    if (!host)
        return false;
    const ToolScrollState before = host->GetScrollState();
    // Dragging down lowers the position: from 100, a dy of 30 gives 70, and a dy of 130 stops at
    // 0. The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const int32_t vertical = std::clamp(before.vertical - dy, 0, std::max(before.verticalMax, 0));
    const bool scrollView = host->CurrentViewMode() == kScrollView;
    const int32_t horizontal =
        scrollView ? before.horizontal : std::clamp(before.horizontal - dx, 0, std::max(before.horizontalMax, 0));
    // Outside scroll view this is the movement left after clamping: from 30, a dx of 50 gives
    // position 0 and amount 30. Scroll view takes dx unclamped, as an offset.
    const int32_t horizontalAmount = scrollView ? dx : before.horizontal - horizontal;
    // Leaving before any frame is drawn keeps the frame calls below paired around a real scroll.
    if (vertical == before.vertical && horizontalAmount == 0)
        return false;
    auto* drag = static_cast<HandDrag*>(userData);
    if (drag && drag->frames)
        DrawAllStaffMeasureFrames(drag->frames);
    if (scrollView && horizontalAmount != 0)
        host->AddScrollViewOffset(horizontalAmount);
    host->SetScrollPositions(vertical, horizontal, host->CurrentViewMode() == kPageView);
    if (drag && drag->frames)
        DrawAllStaffMeasureFrames(drag->frames);
    return true;
}

// The tool is this folder's, installed in its row of the tool table at start-up.
const ToolRegistration<HandGrabberTool> handGrabberToolRegistration(kCmdHandGrabberTool, kCmdHandGrabberTool);
