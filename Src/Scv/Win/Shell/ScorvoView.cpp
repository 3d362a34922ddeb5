/*
 * Runs one window onto an open score: it paints the score, hands input to the current tool and
 * carries out the layer, zoom, page arrangement and part commands. Much of what a window shows
 * lives in program-wide globals, so a window keeps its own values in a DocWindowState, puts them
 * in place when it is activated and saves them when it loses activation. Most view commands change
 * that state or the frame's bars and then send a hint through the document, which OnUpdate turns
 * into a redraw request and OnPaint draws. Printing swaps in a second state between
 * EnterPrintState and LeavePrintState.
 */
#include "Scv/Win/Shell/ScorvoView.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/WideFormat.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Options/DocumentOptionsDialog.h"
#include "Scv/ScoreManager/InstrumentListWindow.h"
#include "Scv/Tools/MeasureInView.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ViewInput.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ViewLists.h"
#include "Scv/Win/Prefs/InterfaceStyle.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Prefs/WindowPositions.h"
#include "Scv/Win/Shell/ChildFrm.h"
#include "Scv/Win/Shell/CommandStates.h"
#include "Scv/Win/Shell/DocTemplate.h"
#include "Scv/Win/Shell/MainFrm.h"
#include "Scv/Win/Shell/PartNavigation.h"
#include "Scv/Win/Shell/ScorvoDoc.h"
#include "Scv/Win/Shell/WindowAccessors.h"
#include "Scv/Win/Shell/ZoomSteps.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kZoomPresetTextLength = 64;

// The default covers the 100 percent command as well as ids without a case. The 400 case serves
// the menu check mark, since OnZoomPreset400 passes its own number.
int16_t PresetZoom(UINT id) {
    switch (id) {
    case kCmdViewZoom200Pct:
        return 200;
    case kCmdViewZoom400Pct:
        return 400;
    case kCmdViewZoom50Pct:
        return 50;
    case kCmdViewZoom75Pct:
        return 75;
    default:
        return 100;
    }
}

// Gives the smallest rectangle holding both. An empty a returns b as it is, so an unused area at
// 0,0 does not stretch the result to the origin: {0,0,0,0} with {10,10,50,50} stays {10,10,50,50},
// while {10,10,50,50} with {40,20,90,30} gives {10,10,90,50}.
RECT Union(const RECT& a, const RECT& b) {
    if (a.right <= a.left || a.bottom <= a.top)
        return b;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Painting is not re-entered: while one view paints, another view's paint waits unless it has a repaint pending.
bool paintRunning = false;

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// DocWindowState

void DocWindowState::InitFromSettings() {
    // The view mode is settled first because the lowest allowed zoom depends on it: the third view
    // has its own lower limit.
    view.viewMode = GetDefaultViewMode();
    const int low = view.viewMode == ViewMode::Third ? kSmallestThirdViewZoom : kSmallestZoom;
    const auto zoom = static_cast<float>(std::clamp(ReadSettingInt(Setting::NewWinPerc, 100), low, int{kLargestZoom}));
    // Score and parts start at the same zoom but are held apart, so they can differ later.
    view.scoreZoom = view.partZoom = zoom;
    measurementUnit = CurrentMeasurementUnit;
    scrollViewListId = kDefaultScrollViewList;
    thirdViewListId = kDefaultThirdViewList;
    view.redrawLevel = RedrawLevel::Rebuild;
    currentLayer = 0;
    pageArrangement = static_cast<int16_t>(ReadSettingInt(Setting::NewWinPageDisplayFlags, 0));
    view.currentPage = 1;
}

// Copies the globals into this window's state. It must run while they still belong to this window,
// or another window's lists and layer would be stored here. The members of view need no copying,
// as the current view state is a pointer straight to them.
void DocWindowState::SaveCurrent() {
    measurementUnit = CurrentMeasurementUnit;
    scrollViewListId = GetScrollViewList();
    thirdViewListId = GetThirdViewList();
    currentLayer = GetCurrentLayer();
    pageArrangement = static_cast<int16_t>(GetPageDisplayFlags());
}

// The reverse of SaveCurrent: it writes the kept values to the globals. It also points the global
// handle list into this object, so that pointer must be withdrawn before the object is destroyed.
void DocWindowState::MakeCurrent(bool notify) {
    (void)notify;
    CurrentMeasurementUnit = measurementUnit;
    SetScrollViewList(scrollViewListId);
    SetThirdViewList(thirdViewListId);
    // One current list serves the non-page views, so the mode picks which of the two kept lists
    // fills it.
    SetCurrentViewList(view.viewMode == ViewMode::Third ? thirdViewListId : scrollViewListId);
    if (currentLayer != GetCurrentLayer())
        SetCurrentLayer(currentLayer);
    SetHandleList(&handles);
    SetPageDisplayFlags(static_cast<uint16_t>(pageArrangement));
    // The report table and display list are the program's one set: a window that becomes current draws anew.
    view.RequestRedraw(RedrawLevel::Rebuild);
}

// ---------------------------------------------------------------------------------------------------------------
// CScorvoView

IMPLEMENT_DYNCREATE(CScorvoView)

BEGIN_MESSAGE_MAP(CScorvoView, CView)
ON_COMMAND_RANGE(kCmdViewLayer1, kCmdViewLayer4, &CScorvoView::OnLayer)
ON_UPDATE_COMMAND_UI(10633, &CScorvoView::OnUpdateLayer)
ON_UPDATE_COMMAND_UI(10634, &CScorvoView::OnUpdateLayer)
ON_UPDATE_COMMAND_UI(10635, &CScorvoView::OnUpdateLayer)
ON_UPDATE_COMMAND_UI(10636, &CScorvoView::OnUpdateLayer)
ON_COMMAND_RANGE(kCmdViewZoom200Pct, kCmdViewZoom100Pct, &CScorvoView::OnZoomPreset)
ON_COMMAND_RANGE(kCmdViewZoom75Pct, kCmdViewZoom50Pct, &CScorvoView::OnZoomPreset)
ON_COMMAND(kCmdViewZoom400Pct, &CScorvoView::OnZoomPreset400)
ON_UPDATE_COMMAND_UI(kCmdViewZoom100Pct, &CScorvoView::OnUpdateZoomPreset)
ON_UPDATE_COMMAND_UI(kCmdViewZoom200Pct, &CScorvoView::OnUpdateZoomPreset)
ON_UPDATE_COMMAND_UI(kCmdViewZoom400Pct, &CScorvoView::OnUpdateZoomPreset)
ON_UPDATE_COMMAND_UI(kCmdViewZoom50Pct, &CScorvoView::OnUpdateZoomPreset)
ON_UPDATE_COMMAND_UI(kCmdViewZoom75Pct, &CScorvoView::OnUpdateZoomPreset)
ON_COMMAND(kCmdViewZoomIn, &CScorvoView::OnZoomIn)
ON_COMMAND(kCmdViewZoomOut, &CScorvoView::OnZoomOut)
ON_COMMAND(kCmdViewZoomPreviousZoom, &CScorvoView::OnZoomBack)
ON_COMMAND_RANGE(kCmdViewZoomPreset1, kCmdViewZoomPreset3, &CScorvoView::OnZoomProgramPreset)
ON_UPDATE_COMMAND_UI(35445, &CScorvoView::OnUpdateZoomProgramPreset)
ON_UPDATE_COMMAND_UI(35446, &CScorvoView::OnUpdateZoomProgramPreset)
ON_UPDATE_COMMAND_UI(35447, &CScorvoView::OnUpdateZoomProgramPreset)
ON_COMMAND(kCmdViewZoomOther, &CScorvoView::OnZoomOther)
ON_UPDATE_COMMAND_UI(kCmdViewZoomOther, &CScorvoView::OnUpdateZoomOther)
ON_COMMAND(kCmdViewZoomFitWidth, &CScorvoView::OnFitWidth)
ON_UPDATE_COMMAND_UI(kCmdViewZoomFitWidth, &CScorvoView::OnUpdatePageViewOnly)
ON_COMMAND(kCmdViewZoomFitPage, &CScorvoView::OnFitPage)
ON_UPDATE_COMMAND_UI(kCmdViewZoomFitPage, &CScorvoView::OnUpdatePageViewOnly)
ON_COMMAND(kCmdViewRedraw, &CScorvoView::OnRedraw)
ON_COMMAND(kCmdViewRefreshPageView, &CScorvoView::OnRefreshPageView)
ON_COMMAND(kCmdViewShowHiddenEntriesDimmed, &CScorvoView::OnDimHiddenEntries)
ON_UPDATE_COMMAND_UI(kCmdViewShowHiddenEntriesDimmed, &CScorvoView::OnUpdateDimHiddenEntries)
ON_COMMAND(kCmdViewRedrawWithDimmedEntries, &CScorvoView::OnRedrawDimmed)
ON_UPDATE_COMMAND_UI(kCmdViewRedrawWithDimmedEntries, &CScorvoView::OnUpdateRedrawDimmed)
ON_COMMAND(kCmdFilePrint, &CScorvoView::OnPrint)
ON_COMMAND(10630, &CScorvoView::OnNothing)
ON_COMMAND_RANGE(10611, 10619, &CScorvoView::OnNothingRange)
ON_COMMAND_RANGE(kCmdViewPageArrangementRowsFacing, kCmdViewPageArrangementOnePage, &CScorvoView::OnPageArrangement)
ON_COMMAND_RANGE(58507, 58508, &CScorvoView::OnPageArrangement)
ON_COMMAND_RANGE(10650, 10699, &CScorvoView::OnNothingRange)
ON_COMMAND_RANGE(kCmdViewLinkedPartsScore, kCmdViewLinkedPartsNextPart, &CScorvoView::OnPartNavigation)
ON_COMMAND_RANGE(kCmdViewLinkedPartsPreviousPart, kCmdViewLinkedPartsPart2, &CScorvoView::OnPartNavigation)
ON_UPDATE_COMMAND_UI(kCmdViewLinkedPartsScore, &CScorvoView::OnUpdatePartNavigation)
ON_UPDATE_COMMAND_UI(kCmdViewLinkedPartsNextPart, &CScorvoView::OnUpdatePartNavigation)
ON_UPDATE_COMMAND_UI(kCmdViewLinkedPartsPreviousPart, &CScorvoView::OnUpdatePartNavigation)
ON_UPDATE_COMMAND_UI(kCmdViewLinkedPartsEditLinkedPart, &CScorvoView::OnUpdatePartNavigation)
ON_UPDATE_COMMAND_UI(kCmdViewLinkedPartsPart1, &CScorvoView::OnUpdatePartNavigation)
ON_UPDATE_COMMAND_UI(kCmdViewLinkedPartsPart2, &CScorvoView::OnUpdatePartNavigation)
END_MESSAGE_MAP()

CScorvoView::~CScorvoView() {
    // The globals may still point into the states this view owns, which are freed right after this
    // body. Each pointer is compared first, so that one already set by another window is left
    // alone.
    if (state_ && GetHandleList() == &state_->handles)
        SetHandleList(nullptr);
    ScoreView* current = GetCurrentViewState();
    if ((state_ && current == &state_->view) || (printState_ && current == &printState_->view))
        SetCurrentViewState(nullptr);
}

// Null when no document is attached or when it is of another class, so callers test the result.
CScorvoDoc* CScorvoView::GetDocument() const {
    return dynamic_cast<CScorvoDoc*>(m_pDocument);
}

CScorvoChildFrame* CScorvoView::GetChildFrame() const {
    return dynamic_cast<CScorvoChildFrame*>(GetParentFrame());
}

BOOL CScorvoView::PreCreateWindow(CREATESTRUCTW& cs) {
    // Keeps drawing in this window from running over its sibling and child windows.
    cs.style |= static_cast<LONG>(WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    return CView::PreCreateWindow(cs);
}

int CScorvoView::OnCreate(CREATESTRUCTW*) {
    state_ = std::make_unique<DocWindowState>();
    state_->InitFromSettings();
    state_->view.window = m_hWnd;
    // The background settings are read at each call and not captured, so a changed background
    // shows at the next paint.
    state_->view.paintDesk = [](GdiDC& target, const RECT& area) {
        PaintTexture(GetBackgroundSettings(), target, area);
    };
    cursor_ = LoadCursorW(nullptr, IDC_ARROW);
    // Zero lets the creation go on; -1 would make Windows destroy the window.
    return 0;
}

// The state was made in OnCreate; here it gets the document's key, which OnPaint uses to choose
// the score it draws.
void CScorvoView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    CScorvoDoc* document = GetDocument();
    if (document)
        state_->documentKey = document->GetDocumentKey();
    // The first window of a document opens maximised or at its own place, as the New page's box says.
    if (CScorvoChildFrame* frame = GetChildFrame(); frame && document && document->Views().size() == 1) {
        if (ReadSettingBool(Setting::NewWinMax, 1))
            frame->MDIMaximize();
        else
            frame->MDIRestore();
    }
    // Shown at the last exit, the instrument list comes back with the score.
    if (IsInstrumentListShown())
        if (UInstrumentListWindow* list = GetInstrumentListWindow())
            list->Show(true);
}

void CScorvoView::OnPaint() {
    // Painting goes ahead when nothing suppresses it. While it is suppressed, a paint still goes
    // through if this view has a repaint pending and no view is painting.
    const bool immediate = !state_ || (repaintPending_ && !paintRunning) || state_->paintSuppression <= 0;
    if (!state_ || !immediate) {
        // A suppressed paint only remembers its area.
        RECT area{};
        ::GetUpdateRect(m_hWnd, &area, FALSE);
        // Areas add up over several suppressed paints until ResumePainting invalidates them as
        // one. The update region is validated afterwards because Windows would otherwise keep
        // sending WM_PAINT.
        if (state_)
            state_->view.pending = Union(state_->view.pending, area);
        ::ValidateRect(m_hWnd, nullptr);
        return;
    }
    // The view paints its own score: the engine's current document is this view's while it paints.
    std::optional<DocumentScope> scope;
    // The scope is optional so that a view without a document key paints with the engine's current
    // document unchanged. It ends with the function, after the drawing is done.
    if (state_->documentKey > 0)
        scope.emplace(state_->documentKey, DocumentScope::End::PreviousIfAny);
    paintRunning = true;
    PaintScoreView(true, active_, state_->view);
    paintRunning = false;
    // Cleared only after the drawing, so the request stays in force while PaintScoreView runs.
    repaintPending_ = false;
}

void CScorvoView::OnUpdate(CView*, LPARAM hint, CCmdTarget*) {
    if (::IsIconic(m_hWnd) || !state_)
        return;
    // Neither bit set addresses all windows of the document, and one bit narrows the update to the
    // current window or to the others. Both bits together address no window, which the test below
    // rejects.
    const LPARAM only = hint & (UpdateHint::CurrentWindowOnly | UpdateHint::OtherWindowsOnly);
    const bool isCurrent =
        GetCurrentDocumentWindow() && GetParentFrame() && GetParentFrame()->m_hWnd == GetCurrentDocumentWindow();
    if (only == (UpdateHint::CurrentWindowOnly | UpdateHint::OtherWindowsOnly) ||
        (only == UpdateHint::CurrentWindowOnly && !isCurrent) || (only == UpdateHint::OtherWindowsOnly && isCurrent))
        return;
    // ValidateOnly is a mask that must match in full. The last test of this method looks at the
    // same bits and paints at once only when they equal PaintNow.
    if ((hint & UpdateHint::ValidateOnly) == UpdateHint::ValidateOnly) {
        ::ValidateRect(m_hWnd, nullptr);
        return;
    }
    // The page under the handles changes.
    state_->handles.DropHandleBackgrounds();
    // The level is recorded before the window is invalidated, because UpdateWindow sends WM_PAINT
    // before it returns and the paint must find the request in place.
    state_->view.RequestRedraw(static_cast<int>(hint & UpdateHint::RedrawLevelMask));
    ::InvalidateRect(m_hWnd, nullptr, !(hint & UpdateHint::NoErase));
    if ((hint & UpdateHint::ValidateOnly) == UpdateHint::PaintNow)
        ::UpdateWindow(m_hWnd);
}

void CScorvoView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
    CView::OnActivateView(activate, activated, deactivated);
    // Set before the switch below; OnPaint and EnableFrameBars pass it on to tell whether this is
    // the active view.
    active_ = activate != FALSE;
    if (activate)
        MakeCurrentWindow();
    else
        ReleaseCurrentWindow();
}

LRESULT CScorvoView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A click takes the keyboard focus, as a view's mouse activation does: the keys that follow go to the tool.
    const bool press = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
                       message == WM_RBUTTONDBLCLK;
    if (press && ::GetFocus() != m_hWnd)
        ::SetFocus(m_hWnd);
    switch (message) {
    // TRUE ends the handling of the message, so the window class or a parent cannot put another
    // cursor in place of the one chosen by SetViewCursor.
    case WM_SETCURSOR:
        ::SetCursor(cursor_);
        return TRUE;
    // Tells Windows that the background is done, which avoids a flash of blank window before
    // OnPaint draws.
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFOCUS:
        SendToCurrentTool(&ScorvoTool::OnSetFocus);
        // With the flag set, the next paint is let through even while painting is suppressed, as
        // long as no other paint is running.
        repaintPending_ = true;
        if (state_)
            SetCurrentPart(static_cast<uint16_t>(state_->PartSelector()), false);
        return 0;
    case WM_KILLFOCUS:
        SendToCurrentTool(&ScorvoTool::OnKillFocus);
        return CView::WindowProc(message, wParam, lParam);
    case WM_SIZE: {
        // The base class handles the new size first; the scroll ranges are then worked out from it
        // and the drawing is built again.
        LRESULT result = CView::WindowProc(message, wParam, lParam);
        repaintPending_ = true;
        if (CScorvoChildFrame* frame = GetChildFrame())
            frame->RecalcScrollRanges();
        if (state_)
            state_->view.RequestRedraw(RedrawLevel::Rebuild);
        return result;
    }
    case WM_MOUSEWHEEL:
        // The wheel goes up to the document window, whose vertical bar scrolls.
        if (CScorvoChildFrame* frame = GetChildFrame())
            frame->VerticalBar().OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        // The wheel is treated as handled even without a frame, so the base class does not get it.
        return 0;
    default:
        // Clicks, keys and context menus go to the current tool.
        if (LRESULT result = 0; DispatchViewInput(m_hWnd, message, wParam, lParam, result))
            return result;
        return CView::WindowProc(message, wParam, lParam);
    }
}

// Makes this window the one the globals describe. It does nothing for a view without a state or
// with a document key below 1. LeavePrintState also calls it, to bring the window's own values
// back after a job.
void CScorvoView::MakeCurrentWindow() {
    CScorvoDoc* document = GetDocument();
    if (!document || document->GetDocumentKey() < 1 || !state_)
        return;
    CFrameWnd* frame = GetParentFrame();
    // Compared before SetCurrentDocument replaces the current key; afterwards the two would match
    // and the playback controls would not be refreshed for the new score.
    const bool otherDocument = GetCurrentDocumentKey() != document->GetDocumentKey();
    SetCurrentDocumentWindow(frame ? frame->m_hWnd : nullptr);
    SetCurrentDocument(document->GetDocumentKey());
    state_->MakeCurrent(true);
    SetCurrentViewState(&state_->view);
    if (CScorvoChildFrame* child = GetChildFrame()) {
        child->RecalcScrollRanges();
        // A saved measure of 0 or less is not handed on, so the frame keeps the measure it has.
        // The bars are set with BarRedraw::None, because MakeCurrent has already asked for a
        // rebuild.
        if (savedMeasure_ > 0)
            child->SetMeasure(savedMeasure_, BarRedraw::None);
        child->SetVerticalPosition(savedVertical_, BarRedraw::None);
        child->SetHorizontalPosition(savedHorizontal_, BarRedraw::None);
    }
    if (CMainFrame* main = GetMainFrame(); main && otherDocument)
        main->PlaybackControls().RefreshFromDocument();
}

void CScorvoView::ReleaseCurrentWindow() {
    CFrameWnd* frame = GetParentFrame();
    // If another window has already become current, the globals are its own. Saving them here
    // would overwrite this window's state with that window's values, so nothing is done.
    if (!frame || frame->m_hWnd != GetCurrentDocumentWindow() || !state_)
        return;
    // While a job prints, the globals are the print state's and the window's own were kept when it began.
    if (!printState_) {
        // Positions and globals are saved before the pointers below are cleared. A view that gets
        // its activation back starts from exactly these values.
        RememberPositions();
        state_->SaveCurrent();
    }
    SetCurrentDocumentWindow(nullptr);
    if (GetHandleList() == &state_->handles)
        SetHandleList(nullptr);
    if (GetCurrentViewState() == &state_->view)
        SetCurrentViewState(nullptr);
}

// Keeps the frame's bar values for MakeCurrentWindow and RestoreAfterPrinting. Without a frame the
// earlier values stay.
void CScorvoView::RememberPositions() {
    if (CScorvoChildFrame* child = GetChildFrame()) {
        savedMeasure_ = child->Bars().measure;
        savedVertical_ = child->Bars().vertical;
        savedHorizontal_ = child->Bars().horizontal;
    }
}

void CScorvoView::EnterPrintState() {
    // A second call during a job changes nothing. Without this test it would save the print
    // state's globals as if they were the window's own.
    if (!state_ || printState_)
        return;
    // Both saves come before MakeCurrent, which overwrites the globals with those of the print
    // state.
    state_->SaveCurrent();
    RememberPositions();
    printState_ = std::make_unique<DocWindowState>();
    // The print state starts from the new-window settings, not from what the window shows. Only
    // the layer and the document key are carried over from the window.
    printState_->InitFromSettings();
    printState_->currentLayer = state_->currentLayer;
    printState_->documentKey = state_->documentKey;
    printState_->MakeCurrent(false);
    SetCurrentViewState(&printState_->view);
}

void CScorvoView::LeavePrintState(bool redraw) {
    if (!printState_)
        return;
    // Both pointers are withdrawn before reset frees the state they point into.
    if (GetCurrentViewState() == &printState_->view)
        SetCurrentViewState(nullptr);
    if (GetHandleList() == &printState_->handles)
        SetHandleList(nullptr);
    printState_.reset();
    // Runs after the reset, so the window's own state takes over the globals again; the values
    // saved by EnterPrintState come back here.
    MakeCurrentWindow();
    if (redraw)
        if (CDocument* document = GetDocument())
            document->UpdateAllViews(nullptr, 0);
}

void CScorvoView::RestoreAfterPrinting() {
    if (CScorvoChildFrame* child = GetChildFrame()) {
        child->SetVerticalPosition(savedVertical_, BarRedraw::None);
        child->SetHorizontalPosition(savedHorizontal_, BarRedraw::None);
    }
    OnRedraw();
}

void CScorvoView::EnableFrameBars(bool enable) {
    if (CScorvoChildFrame* frame = GetChildFrame())
        frame->EnableFrameControls(enable, active_);
}

// Adds to a counter, so suspensions can nest. Each count must be taken back through
// ResumePainting, or this view's paints go on being only remembered.
void CScorvoView::SuspendPainting(int16_t count) {
    if (state_)
        state_->paintSuppression = static_cast<int16_t>(state_->paintSuppression + count);
}

void CScorvoView::ResumePainting(int16_t count) {
    if (!state_)
        return;
    const int16_t before = state_->paintSuppression;
    state_->paintSuppression = static_cast<int16_t>(before - count);
    RECT& pending = state_->view.pending;
    // Acts only when the counter crosses from above zero to zero or below. After a suspension of
    // 2, the first ResumePainting(1) leaves 1 and draws nothing; the second reaches 0 and paints
    // the remembered area, if there is one.
    if (before > 0 && state_->paintSuppression <= 0 && pending.right > pending.left && pending.bottom > pending.top) {
        // The area is copied and cleared first because UpdateWindow paints before it returns. Left
        // in place, it would be joined to the areas of the next suspension.
        const RECT area = pending;
        pending = RECT{};
        ::InvalidateRect(m_hWnd, &area, FALSE);
        ::UpdateWindow(m_hWnd);
    }
}

void CScorvoView::SetViewCursor(HCURSOR cursor) {
    // Null stands for the arrow. The cursor is kept for later WM_SETCURSOR messages and also set
    // now, so the change shows without waiting for the mouse to move.
    cursor_ = cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW);
    ::SetCursor(cursor_);
}

int16_t CScorvoView::FitPageZoom(int16_t page, bool widthOnly) {
    if (!state_)
        return 100;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    float zoom = state_->view.Zoom();
    // The fit is worked out on a copy turned to the wanted page, so the view's own current page
    // does not change.
    ScoreView probe = state_->view;
    probe.currentPage = page;
    if (!ComputeFitZoom(probe, page, client, zoom, widthOnly))
        return state_->Zoom();
    // The cast drops the fraction, so 87.9 becomes 87 and rounding does not push the page past the
    // window's edge.
    return static_cast<int16_t>(std::clamp<float>(zoom, kSmallestZoom, kLargestZoom));
}

// Scrolls the window to a staff and measure, by page in page view and by the measure bar
// otherwise. A staff missing from the view's list is replaced by the one in the first slot.
void CScorvoView::ShowMeasure(int16_t staff, int16_t measure) {
    CScorvoChildFrame* frame = GetChildFrame();
    if (!frame || !state_)
        return;
    // Without a place the window keeps the one it shows: its first staff-measure report.
    if ((staff == 0 || measure == 0) && CountIMTReports() > 0) {
        const IMTREPORT* first = GetIMTReportAt(0);
        staff = static_cast<int16_t>(first->staff);
        measure = first->measure;
    }
    ScorvoTool& tool = GetCurrentTool();
    // The current tool is put aside while the view moves and brought back at the end. The two
    // calls belong together, so a new early return between them would leave the tool inactive.
    tool.DeactivateTool(ToolMode::Temporary);
    if (state_->ViewMode() == ViewMode::Page) {
        // Without a measure, or when none of the pages holds it, the lowest result is page 1.
        const int16_t page = measure > 0 ? std::max<int16_t>(PageSpec::FindPageOfMeasure(measure), 1) : 1;
        if (page != state_->view.currentPage)
            frame->SetPage(page, BarRedraw::None);
        // The reports are rebuilt for the target page before LocateMeasureReport is asked for a
        // place on it.
        RebuildPageReports(state_->view, page);
        const uint16_t list = GetPageViewListID();
        if (measure > 0 && InstToSlot(list, staff, -1) <= 0)
            staff = SlotToInst(list, 1, -1);
        if (measure > 0 && staff > 0)
            LocateMeasureReport(staff, measure, LocateMode::Measure);
        else
            frame->SetVerticalPosition(0, BarRedraw::Now);
    } else {
        // The calls before the last one use BarRedraw::None, so the bars redraw once, when the
        // final position is known.
        frame->SetVerticalPosition(0, BarRedraw::None);
        frame->SetMeasure(measure > 0 ? measure : 1, BarRedraw::None);
        const uint16_t list = static_cast<uint16_t>(GetViewModeList());
        const int slot = InstToSlot(list, staff, -1);
        // In the third view a staff in slot 2 is also replaced by the staff of slot 1.
        if (slot <= 0 || (state_->ViewMode() == ViewMode::Third && slot == 2))
            staff = SlotToInst(list, 1, -1);
        INSTUSED entry;
        int32_t position = 0;
        if (staff > 0 && InstToSlot(list, staff, -1, &entry) > 0)
            position = -frame->DeviceHeight(entry.separ);
        // The height is negated and held at 0 or above: a device height of -120 scrolls to 120,
        // while one of 30 gives -30 and so 0.
        frame->SetVerticalPosition(std::max<int32_t>(position, 0), BarRedraw::Now);
    }
    tool.ActivateTool(ToolMode::Temporary);
}

void CScorvoView::SwitchPart(int16_t part, int16_t staff, int16_t measure) {
    if (!state_)
        return;
    // Part 0 stands for the score, and a part number that does not exist falls back to it.
    state_->view.part = part > 0 && SVPartDefinition::PartExists(static_cast<uint16_t>(part)) ? part : 0;
    // EnsurePagesExist and the page search in ShowMeasure are given no part, so the new part is
    // made current before them.
    SetCurrentPart(static_cast<uint16_t>(state_->view.part), false);
    EnsurePagesExist();
    ShowMeasure(staff, measure);
    // What the window drew of the other part must not be replayed.
    state_->view.RequestRedraw(RedrawLevel::Rebuild);
    repaintPending_ = true;
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, UpdateHint::PaintNow | UpdateHint::CurrentWindowOnly);
}

void CScorvoView::OnPartNavigation(UINT id) {
    if (!state_)
        return;
    // A negative place means that the command has no target, for which OnUpdatePartNavigation
    // greys the item.
    const int place = PartNavigation::TargetPlace(id, PartNavigation::PlaceOfPart(state_->view.part), CountParts());
    if (place < 0)
        return;
    // Zero for staff and measure lets ShowMeasure choose the place from the first staff-measure
    // report.
    SwitchPart(static_cast<int16_t>(PartNavigation::PartAtPlace(place)), 0, 0);
    if (CFrameWnd* frame = GetParentFrame())
        frame->OnUpdateFrameTitle(TRUE);
}

void CScorvoView::OnUpdatePartNavigation(CCmdUI* ui) {
    const int current = state_ ? PartNavigation::PlaceOfPart(state_->view.part) : 0;
    const int target = PartNavigation::TargetPlace(ui->m_nID, current, CountParts());
    ui->Enable(target >= 0);
    // This item switches between score and part, so its text follows what is shown now. The menu
    // pointer is null when a toolbar button is updated, and the text is then left alone.
    if (ui->m_nID == kCmdViewLinkedPartsEditLinkedPart) {
        WCHAR text[64] = {};
        LoadStringResource(current == 0 ? LibraryString::EditLinkedPartMenuText : LibraryString::EditScoreMenuText,
                           text, static_cast<int>(std::size(text)));
        if (ui->m_pMenu)
            ui->SetText(text);
    } else if (ui->m_nID == kCmdViewLinkedPartsScore) {
        ui->SetCheck(current == 0);
    } else if (ui->m_nID >= kCmdViewLinkedPartsPart1) {
        // Places count up from the Edit Linked Part id, so the id one above it is place 1. The
        // part items must keep consecutive ids after it.
        const int place = static_cast<int>(ui->m_nID - kCmdViewLinkedPartsEditLinkedPart);
        ui->SetCheck(target >= 0 && current == place);
        SVPartDefinition definition;
        if (ui->m_pMenu && target >= 0 && definition.LoadPartDefinition(PartNavigation::PartAtPlace(place))) {
            // The ampersand makes the number the item's access key: place 1 with a part named
            // Flute reads "&1 Flute".
            const std::u16string text =
                u"&" + AnsiToWide(std::to_string(place)) + u" " + definition.GetPartName(true, false);
            ui->SetText(text.c_str());
        }
    }
}

int16_t CScorvoView::NextZoomStep(int16_t zoom, bool larger) {
    // The leading :: reaches the free function; without it the name would find this member, which
    // takes two arguments.
    return larger ? ::NextZoomStep(zoom) : PreviousZoomStep(zoom);
}

// Repaints only when the frame reports that it took the zoom. The hint is limited to the current
// window, so other windows on the same score are not redrawn.
void CScorvoView::ApplyZoom(int16_t zoom) {
    CScorvoChildFrame* frame = GetChildFrame();
    if (frame && frame->SetZoom(zoom)) {
        repaintPending_ = true;
        if (CDocument* document = GetDocument())
            document->UpdateAllViews(nullptr, UpdateHint::PaintNow | UpdateHint::CurrentWindowOnly);
    }
}

void CScorvoView::OnLayer(UINT id) {
    // Layers count from 0, so the first layer command gives 0. The number goes into the global and
    // into the window's state, which puts it back when the window becomes current again.
    SetCurrentLayer(static_cast<int16_t>(id - kCmdViewLayer1));
    if (state_)
        state_->currentLayer = static_cast<int16_t>(id - kCmdViewLayer1);
}

void CScorvoView::OnUpdateLayer(CCmdUI* ui) {
    ui->SetCheck(GetCurrentLayer() == static_cast<int16_t>(ui->m_nID - kCmdViewLayer1));
}

void CScorvoView::OnZoomPreset(UINT id) {
    ApplyZoom(PresetZoom(id));
}

void CScorvoView::OnZoomPreset400() {
    ApplyZoom(400);
}

void CScorvoView::OnUpdateZoomPreset(CCmdUI* ui) {
    ui->SetCheck(state_ && state_->Zoom() == PresetZoom(ui->m_nID));
}

void CScorvoView::OnZoomProgramPreset(UINT id) {
    // Presets are numbered from 1: the third command is 2 above the first and asks for preset 3.
    ApplyZoom(GetZoomPreset(static_cast<int>(id - kCmdViewZoomPreset1) + 1));
}

void CScorvoView::OnUpdateZoomProgramPreset(CCmdUI* ui) {
    const int16_t preset = GetZoomPreset(static_cast<int>(ui->m_nID - kCmdViewZoomPreset1) + 1);
    WCHAR format[kZoomPresetTextLength] = {};
    // The three item texts must have consecutive string ids in the order of the commands. Each is
    // a format that takes the percentage as an int.
    LoadStringResource(LibraryString::ZoomPresetOneItem + (ui->m_nID - kCmdViewZoomPreset1), format,
                       kZoomPresetTextLength);
    WCHAR text[kZoomPresetTextLength] = {};
    // With _TRUNCATE a text too long for the buffer is cut and still ends in a null character.
    _snwprintf_s(text, kZoomPresetTextLength, _TRUNCATE, format, static_cast<int>(preset));
    ui->SetText(text);
    ui->SetCheck(state_ && state_->Zoom() == preset);
}

void CScorvoView::OnZoomOther() {
    if (!state_)
        return;
    const int32_t answer = AskZoomPercentage(m_hWnd, state_->Zoom());
    // The answer packs two values: a high word other than 0 means a zoom was given, and the low
    // word holds it. 0x00010096 has high word 1 and low word 150, so 150 percent is applied.
    if (HIWORD(static_cast<uint32_t>(answer)) != 0)
        ApplyZoom(static_cast<int16_t>(LOWORD(static_cast<uint32_t>(answer))));
}

void CScorvoView::OnUpdateZoomOther(CCmdUI* ui) {
    const int16_t zoom = state_ ? state_->Zoom() : 0;
    // The item is checked when the zoom matches none of the three program presets.
    ui->SetCheck(zoom != GetZoomPreset(1) && zoom != GetZoomPreset(2) && zoom != GetZoomPreset(3));
}

void CScorvoView::OnFitWidth() {
    CScorvoChildFrame* frame = GetChildFrame();
    if (!frame || !state_ || state_->ViewMode() != ViewMode::Page)
        return;
    // The view goes back to the left edge only if the zoom really changed, so choosing the command
    // again leaves the horizontal position alone.
    const int16_t before = state_->Zoom();
    ApplyZoom(FitPageZoom(frame->Bars().page, true));
    if (state_->Zoom() != before)
        frame->SetHorizontalPosition(0, BarRedraw::Now);
}

void CScorvoView::OnZoomIn() {
    if (state_)
        ApplyZoom(NextZoomStep(state_->Zoom(), true));
}

void CScorvoView::OnZoomOut() {
    if (state_)
        ApplyZoom(NextZoomStep(state_->Zoom(), false));
}

void CScorvoView::OnZoomBack() {
    if (CScorvoChildFrame* frame = GetChildFrame(); frame && frame->SetZoom(-1)) {
        repaintPending_ = true;
        GetDocument()->UpdateAllViews(nullptr, UpdateHint::PaintNow | UpdateHint::CurrentWindowOnly);
    }
}

void CScorvoView::OnFitPage() {
    CScorvoChildFrame* frame = GetChildFrame();
    if (!frame || !state_ || state_->ViewMode() != ViewMode::Page)
        return;
    ApplyZoom(FitPageZoom(frame->Bars().page));
    frame->SetVerticalPosition(0, BarRedraw::Now);
}

void CScorvoView::OnPageArrangement(UINT id) {
    int mode = 0;
    bool facing = false;
    CScorvoChildFrame* frame = GetChildFrame();
    if (!frame || !state_ || state_->ViewMode() != ViewMode::Page || !GetPageArrangementCommand(id, mode, facing))
        return;
    // The flags are compared before and after the change, so choosing the arrangement already in
    // use causes no rebuild.
    const uint16_t before = GetPageDisplayFlags();
    SetPageDisplayModeBits(mode);
    SetFacingPages(facing);
    if (GetPageDisplayFlags() == before)
        return;
    // Kept in the state too, since MakeCurrent writes this value back to the global flags.
    state_->pageArrangement = static_cast<int16_t>(GetPageDisplayFlags());
    state_->view.RequestRedraw(RedrawLevel::Rebuild);
    // The scroll ranges follow the new arrangement first; the page is then set again within them.
    frame->RecalcScrollRanges();
    frame->SetPage(frame->Bars().page, BarRedraw::None);
    repaintPending_ = true;
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, UpdateHint::PaintNow | UpdateHint::CurrentWindowOnly);
}

void CScorvoView::OnUpdatePageViewOnly(CCmdUI* ui) {
    ui->Enable(state_ && state_->ViewMode() == ViewMode::Page);
}

void CScorvoView::OnRedraw() {
    repaintPending_ = true;
    // With Shift only the drawing is redone; without it the music is also made anew for playback.
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    if (!shift) {
        PlaybackServices& playback = Notify<PlaybackServices>();
        playback.InvalidatePlaybackData(false, false);
        playback.MarkMusicChanged(true);
    }
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, shift ? UpdateHint::PaintNow | RedrawLevel::Replay : UpdateHint::PaintNow);
}

void CScorvoView::OnRefreshPageView() {
    CScorvoChildFrame* frame = GetChildFrame();
    CDocument* document = GetDocument();
    if (!frame || !document || !state_ || state_->ViewMode() != ViewMode::Page)
        return;
    state_->view.RequestRedraw(RedrawLevel::Rebuild);
    frame->RecalcScrollRanges();
    frame->SetPage(frame->Bars().page, BarRedraw::None);
    // With Shift the view keeps its place on the page; without it goes back to the page's top.
    if (::GetKeyState(VK_SHIFT) >= 0)
        frame->SetVerticalPosition(0, BarRedraw::None);
    repaintPending_ = true;
    document->UpdateAllViews(nullptr, UpdateHint::PaintNow | UpdateHint::CurrentWindowOnly);
}

void CScorvoView::OnDimHiddenEntries() {
    CDocument* document = GetDocument();
    if (!document || !state_ || state_->ViewMode() != ViewMode::Page)
        return;
    // Flips the one bit and leaves the others as they are. SaveCurrent does not keep these flags,
    // so the setting does not follow a single window.
    SetViewDisplayFlags(GetViewDisplayFlags() ^ kViewDimsEntries);
    document->UpdateAllViews(nullptr, 0);
}

void CScorvoView::OnUpdateDimHiddenEntries(CCmdUI* ui) {
    ui->Enable(state_ && state_->ViewMode() == ViewMode::Page);
    ui->SetCheck((GetViewDisplayFlags() & kViewDimsEntries) != 0 ? 1 : 0);
}

void CScorvoView::OnRedrawDimmed() {
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, 0);
}

void CScorvoView::OnUpdateRedrawDimmed(CCmdUI* ui) {
    ui->Enable(GetDocument() != nullptr);
    ui->SetCheck(GetDimEntriesOption(true) ? 1 : 0);
}

void CScorvoView::OnPrint() {
    PrintDocument(nullptr, PrintMode::DialogAndPrint, nullptr, this);
}
