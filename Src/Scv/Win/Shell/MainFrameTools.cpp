/*
 * Connects the tools to the main window: requests made through the installed tool host are passed
 * on to the main frame, the tool manager or the child frame of the active score view. The
 * constructor puts this object, its view tool and its report display in place of the current ones
 * and remembers those; the destructor puts them back. Scrolling and zooming look up the active
 * child frame anew on each call, so they follow the user from window to window, and without an
 * active score they do nothing or return an empty or false result. Scroll methods that change two
 * bars let only the last change redraw.
 */
#include "Scv/Win/Shell/MainFrameTools.h"

#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/MidiDriver/MidiPorts.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolManager.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Shell/ChildFrm.h"
#include "Scv/Win/Shell/MainFrm.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"
#include "Scv/Win/Shell/PlaybackMenu/PlayCommand.h"
#include "Scv/Win/Shell/ScorvoDoc.h"
#include "Scv/Win/Shell/ScorvoView.h"
#include "Scv/Win/Shell/WindowAccessors.h"
#include "Scv/Win/Shell/ZoomSteps.h"

namespace {

// Null when no score view is active; callers test for it before touching the bars.
CScorvoChildFrame* ActiveChild() {
    CScorvoView* view = GetActiveScoreView();
    return view ? view->GetChildFrame() : nullptr;
}

} // namespace

// Each registration keeps what it replaced. Hosts that overlap in lifetime must therefore be
// destroyed in reverse order of creation, or an older host's destructor would displace a newer one
// that is still in use.
MainFrameToolHost::MainFrameToolHost(CMainFrame& frame, SVScvToolManager& manager) : frame_(frame), manager_(manager) {
    previousHost_ = SetToolHost(this);
    previousTools_ = SetToolPaletteTools(this);
    previousViewTool_ = GetScoreViewTool();
    SetScoreViewTool(&viewTool_);
    previousReportDisplay_ = SetReportDisplay(&reportDisplay_);
    InitHandleSize();
}

// Mirrors the constructor: after this no global registration points to this object or to its
// viewTool_ and reportDisplay_ members, which are about to be destroyed. The handle images are
// released here as well.
MainFrameToolHost::~MainFrameToolHost() {
    SetToolHost(previousHost_);
    SetToolPaletteTools(previousTools_);
    SetScoreViewTool(previousViewTool_);
    SetReportDisplay(previousReportDisplay_);
    FreeHandleImages();
}

// Climbs from the window under the point through its parents until it meets a score view. That
// first view decides the result: it is returned only when it is not the active one and shows the
// current document, otherwise the answer is null. FromHandlePermanent gives null for windows
// without a lasting MFC object, and the climb goes on past them.
HWND MainFrameToolHost::OtherScoreViewAt(POINT screen) {
    for (HWND w = WindowFromPoint(screen); w; w = GetParent(w))
        if (auto* view = dynamic_cast<CScorvoView*>(CWnd::FromHandlePermanent(w)))
            return view->m_hWnd != ActiveScoreView() && view->GetDocumentKey() == GetCurrentDocumentKey() ? view->m_hWnd
                                                                                                          : nullptr;
    return nullptr;
}

// False when the window is not a score view or its parent frame is not an MDI child.
bool MainFrameToolHost::MakeScoreViewCurrent(HWND window) {
    auto* view = dynamic_cast<CScorvoView*>(CWnd::FromHandlePermanent(window));
    auto* child = view ? dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()) : nullptr;
    if (!child)
        return false;
    // The view is painted at once instead of at the next idle moment, and the active view is then
    // read back, so true means that the activation really took effect.
    child->MDIActivate();
    ::UpdateWindow(window);
    return ActiveScoreView() == window;
}

HWND MainFrameToolHost::ActiveScoreView() {
    CScorvoView* view = GetActiveScoreView();
    return view ? view->m_hWnd : nullptr;
}

HWND MainFrameToolHost::MainWindow() {
    return frame_.m_hWnd;
}

void MainFrameToolHost::InsertToolMenu(int32_t menuId) {
    frame_.InsertToolMenu(static_cast<UINT>(menuId));
}

void MainFrameToolHost::RemoveToolMenu(int32_t menuId) {
    frame_.RemoveToolMenu(static_cast<UINT>(menuId));
}

void MainFrameToolHost::SetIdlePrompt(UINT stringId) {
    frame_.SetIdleMessage(stringId);
}

void MainFrameToolHost::ShowPaletteBar(UINT barId, bool show) {
    frame_.ShowBarByID(barId, show);
}

// Palette options are stored through the program option setters, not in this object;
// ReadPaletteOption reads the same three back.
void MainFrameToolHost::WritePaletteOption(PaletteOption option, bool on) {
    switch (option) {
    case PaletteOption::AutoClosePalettes:
        SetAutoClosePalettes(on);
        break;
    case PaletteOption::AutoCloseSimple:
        SetAutoCloseSimple(on);
        break;
    case PaletteOption::SimpleShowRests:
        SetSimpleShowRests(on);
        break;
    }
}

bool MainFrameToolHost::ReadPaletteOption(PaletteOption option) {
    switch (option) {
    case PaletteOption::AutoClosePalettes:
        return GetAutoClosePalettes();
    case PaletteOption::AutoCloseSimple:
        return GetAutoCloseSimple();
    case PaletteOption::SimpleShowRests:
        return GetSimpleShowRests();
    }
    // Reached only with a value outside the three cases above.
    return false;
}

// Palettes that are not created, or have no window yet, are skipped. The bars are only marked for
// repainting, without erasing the background.
void MainFrameToolHost::RefreshToolPalettes() {
    for (UINT id : {kMainPaletteId, kSimplePaletteId, kSimpleRestsPaletteId, kSmartShapesPaletteId})
        if (SVToolBar* palette = frame_.GetPalette(id); palette && palette->m_hWnd)
            ::InvalidateRect(palette->m_hWnd, nullptr, FALSE);
}

// The null sender means that no view is left out, so the view that caused the change is updated
// too.
void MainFrameToolHost::UpdateScoreViews(LPARAM hint) {
    if (CScorvoDoc* document = GetCurrentScoreDocument())
        document->UpdateAllViews(nullptr, hint);
}

int MainFrameToolHost::CurrentViewMode() {
    return GetCurrentViewMode();
}

bool MainFrameToolHost::SetViewMode(int mode) {
    return SetCurrentViewMode(mode, true);
}

// View mode 0 moves by page and vertical position; the other modes move by measure, and there
// withinPage has no effect.
void MainFrameToolHost::ScrollToDocumentEdge(bool toEnd, bool withinPage) {
    CScorvoChildFrame* child = ActiveChild();
    if (!child)
        return;
    const DocumentBarValues bars = child->Bars();
    if (CurrentViewMode() != 0) {
        child->SetMeasure(toEnd ? bars.measureLast : 1, BarRedraw::Now);
        return;
    }
    // The page changes without a redraw because the vertical move below asks for one; redrawing
    // here would paint the new page twice.
    if (!withinPage)
        child->SetPage(toEnd ? bars.pageCount : 1, BarRedraw::None);
    child->SetVerticalPosition(toEnd ? bars.verticalMax : 0, BarRedraw::Now);
}

void MainFrameToolHost::ScrollOneScreen(bool up) {
    if (CScorvoChildFrame* child = ActiveChild())
        up ? child->PageUp() : child->PageDown();
}

void MainFrameToolHost::TurnPage(bool previous) {
    CScorvoChildFrame* child = ActiveChild();
    if (!child)
        return;
    const DocumentBarValues bars = child->Bars();
    // A turn past either end is ignored: on page 1 "previous" gives 0, and on page 3 of 3 "next"
    // gives 4, both outside 1 to pageCount.
    const int page = bars.page + (previous ? -1 : 1);
    if (page >= 1 && page <= bars.pageCount)
        child->SetPage(static_cast<int16_t>(page), BarRedraw::Now);
}

// Playback starts from the measure under the point (of the staff under it alone with Shift); a click beside every
// measure plays as the Play command does.
void MainFrameToolHost::PlayFromPoint(HWND, POINT point, bool oneStaff) {
    IMTRACKER frame;
    int side = 0;
    // Posted rather than sent, so the Play command starts after the handling of the current click
    // has returned.
    if (FindIMTReportAtPoint(point, &side, &frame) < 0 || frame.measure < 1) {
        ::PostMessageW(frame_.m_hWnd, WM_COMMAND, kCmdMIDIPlay, 0);
        return;
    }
    // Staff 0 stands for no single staff, so the whole list plays; with oneStaff the staff found
    // under the point is passed instead.
    PlayFromClickPoint(
        PlayClickHit{kFirstSpecialIUList, oneStaff ? static_cast<int16_t>(frame.staff) : int16_t{0}, frame.measure},
        true);
}

// A driver that is already running counts as success and is not started again.
bool MainFrameToolHost::StartMidiDriver() {
    return IsMIDIDriverRunning() || StartMIDIDriver(true);
}

// The driver is stopped while the input names are read again, and started afterwards only if it
// was running before. The result tells how the reading of the names went; a failed restart does
// not show in it.
bool MainFrameToolHost::RefreshMIDIInputDevices() {
    const bool running = IsMIDIDriverRunning();
    if (running)
        StopMidiDriver();
    const bool found = RefreshInputNames();
    if (running) {
        StWaitAndSpinCursor wait;
        StartMIDIDriver(false);
    }
    return found;
}

void MainFrameToolHost::PlayStaffMeasures(int16_t staff, int16_t startMeasure, int16_t endMeasure, uint16_t list) {
    PlayScoreModal(staff, startMeasure, endMeasure, list, false);
}

HCURSOR MainFrameToolHost::SetViewCursor(HWND view, HCURSOR cursor) {
    return SetWindowCursor(view, cursor);
}

// The program's cursors are pictures of the system's set: the Space and hand-grabber cursors are the hand, the
// zoom cursors the cross.
HCURSOR MainFrameToolHost::LoadProgramCursor(UINT id) {
    // A null instance asks for the system's own cursors, which are shared and must not be
    // destroyed by the caller. An id not named here gets the arrow.
    constexpr UINT kSpaceCursor = 16, kHandCursor = 13, kZoomIn = 6, kZoomOut = 14, kNoZoom = 15;
    constexpr uintptr_t kHand = 32649;
    if (id == kSpaceCursor || id == kHandCursor)
        return LoadCursorW(nullptr, MAKEINTRESOURCEW(kHand));
    if (id == kZoomIn || id == kZoomOut || id == kNoZoom)
        return LoadCursorW(nullptr, IDC_CROSS);
    return LoadCursorW(nullptr, IDC_ARROW);
}

ToolScrollState MainFrameToolHost::GetScrollState() {
    CScorvoChildFrame* child = ActiveChild();
    if (!child)
        return {};
    // The order matters: vertical position and its maximum first, then the horizontal pair.
    const DocumentBarValues bars = child->Bars();
    return {bars.vertical, bars.verticalMax, bars.horizontal, bars.horizontalMax};
}

void MainFrameToolHost::SetScrollPositions(int32_t vertical, int32_t horizontal, bool horizontalToo) {
    CScorvoChildFrame* child = ActiveChild();
    if (!child)
        return;
    // The horizontal bar is set first and silently, so the vertical change that follows redraws
    // once with both positions in place. Without horizontalToo the horizontal argument is ignored.
    if (horizontalToo)
        child->SetHorizontalPosition(horizontal, BarRedraw::None);
    child->SetVerticalPosition(vertical, BarRedraw::Now);
}

// The scroll views show measures from the first one on the horizontal bar: the offset moves with it.
void MainFrameToolHost::AddScrollViewOffset(int32_t dx) {
    // The offset is relative: with the bar at 120, a dx of -20 sets 100. No redraw is requested
    // here, so showing the move is left to the caller.
    if (CScorvoChildFrame* child = ActiveChild())
        child->SetHorizontalPosition(child->Bars().horizontal + dx, BarRedraw::None);
}

// The -1 is no zoom value but the request for the remembered one. False also when no score is
// active.
bool MainFrameToolHost::RestoreRememberedZoom() {
    CScorvoChildFrame* child = ActiveChild();
    return child && child->SetZoom(-1);
}

bool MainFrameToolHost::IsTool(UINT id) {
    return manager_.HasToolSlot(static_cast<int>(id));
}

UINT MainFrameToolHost::CurrentTool() {
    return static_cast<UINT>(manager_.GetEffectiveToolID());
}

void MainFrameToolHost::SelectTool(UINT id) {
    manager_.SelectTool(static_cast<int>(id));
}

// The double-click goes to the tool that is current at that moment, with the palette's id as its
// argument.
void MainFrameToolHost::ToolButtonDoubleClicked(UINT paletteId) {
    SendToCurrentTool(&ScorvoTool::OnToolButtonDoubleClick, int16_t{0}, static_cast<int32_t>(paletteId));
}

// The tool receives the address of this call's own copy of the point, which is valid only until
// the call returns; a tool that needs the position later must copy it.
void MainFrameToolHost::ToolButtonContextMenu(POINT screen) {
    SendToCurrentTool(&ScorvoTool::OnToolButtonContextMenu, &screen);
}

void MainFrameToolHost::ChooseSimpleEntryTool(UINT id, bool doubleClick, bool fromMenu, bool detectDoubleClicks,
                                              bool force) {
    // A double-click on a palette button starts the palette again; a pick from the button's menu keeps a chosen
    // sub-tool as it is.
    SelectSimpleTool(static_cast<int32_t>(id), doubleClick, fromMenu, detectDoubleClicks, force);
}

int16_t MainFrameToolHost::CurrentZoom() {
    return GetCurrentZoom();
}

bool MainFrameToolHost::SetZoom(int16_t zoom) {
    CScorvoChildFrame* child = ActiveChild();
    return child && child->SetZoom(zoom);
}

// The "::" is needed: inside the class the plain name finds this two-argument method and hides the
// free function that takes only the zoom.
int16_t MainFrameToolHost::NextZoomStep(int16_t zoom, bool in) {
    return in ? ::NextZoomStep(zoom) : PreviousZoomStep(zoom);
}
