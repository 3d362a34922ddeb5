/*
 * Runs the document window: it makes the measure, page and vertical bars and the rulers, answers
 * the menu commands, and keeps the view's scroll state in step with the bars. The bars hold the
 * position; ApplyScroll copies it into the DocWindowState that belongs to the score view, and
 * UpdateViews then has the view drawn. A change of zoom, view mode, window size or music goes
 * through RecalcScrollRanges, which sets new ranges and ends in ApplyScroll. Before a view exists
 * there is no window state, so most methods test for null first. Edits by dialogs and tools happen
 * elsewhere; the handlers here start them and refresh ranges and views afterwards.
 */
#include "Scv/Win/Shell/ChildFrm.h"

#include "Scv/Mixer/MixerDlg.h"
#include "Scv/Mixer/MixerListener.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Nutx/DocumentTextEncoding.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WideFormat.h"
#include "Scv/Edits/UpdateLayoutCommand.h"
#include "Scv/MeasureEdits/FitMusic.h"
#include "Scv/Options/DocumentOptionsDialog.h"
#include "Scv/Parts/ManagePartsDlg.h"
#include "Scv/Parts/PartPreferenceDialogs.h"
#include "Scv/RegionCommands/MassEditCommands.h"
#include "Scv/RegionCommands/RegionToolCommands.h"
#include "Scv/ScoreDialogs/DocumentFontsDialog.h"
#include "Scv/ScoreDialogs/SmartShapes/SmartShapeOptionsDialog.h"
#include "Scv/ScoreManager/ScoreManagerController.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/Text/CharEncodeStatusDialog.h"
#include "Scv/Text/TextReportDialog.h"
#include "Scv/Views/ScvRegion.h"

#include "Scv/MidiTool/MidiWindow.h"
#include "Scv/PageLayout/PageFormatDialogs.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ViewLists.h"
#include "Scv/VirtualInstrumentHost/SVVSTAUSetupDialog.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentDocumentSetup.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Prefs/WindowPositions.h"
#include "Scv/Win/Shell/Bars/BarSupport.h"
#include "Scv/Win/Shell/ScoreDocuments.h"
#include "Scv/Win/Shell/ScorvoApp.h"
#include "Scv/Win/Shell/ScorvoDoc.h"
#include "Scv/Win/Shell/ScorvoView.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <algorithm>

namespace {

// The new-part preferences open the document options and the parts' page format.
void LinkNewPartPreferences() {
    // Two function pointers are handed over, so the lambda must stay without captures. The true in
    // it is the argument that picks the parts' page format over the score's.
    NewPartPrefsLinks links;
    links.documentOptions = &RunDocumentOptions;
    links.partsPageFormat = [](HWND owner) { return RunPageFormatDialog(owner, true); };
    SetNewPartPrefsLinks(links);
}
// The object exists for its constructor, which names the function and the round it belongs to;
// nothing else in the code calls LinkNewPartPreferences.
const GlobalReset newPartPreferencesLinked(LinkNewPartPreferences, ResetRound::StartUp);

// The windows' device units per inch.
constexpr int kDpi = 96;
// The scroll views leave this room (device pixels at 100%) left of the staves for the staff names.
constexpr int kScrollViewNameRoom = kDpi * 3 / 2;
// Redraw hints of scrolling and of page and view changes.
constexpr LPARAM kScrollHint = UpdateHint::CurrentWindowOnly;
constexpr LPARAM kPageHint = UpdateHint::PaintNow | UpdateHint::CurrentWindowOnly;

// Commands of the document window.
constexpr UINT kPageUp = 3, kPageDown = 4, kFirstPage = 120;
// The Undo and Redo items' texts: the step's caption between the word and the key.
constexpr int kUndoMenuTextLength = 128;

// BarRedraw::Now gives the hint that paints at once, and other values give the plain scroll hint.
// BarRedraw::None is sorted out earlier, in Redraw, and should not arrive here.
LPARAM HintOf(int redraw) {
    return redraw == BarRedraw::Now ? kPageHint : kScrollHint;
}

} // namespace

// The map ties command ids to the handlers below. A range entry takes the ids between its two
// ends, so a new id numbered inside one reaches that handler too. kCmdToolMenuOther is written as
// a range of one because a range handler receives the id, which OnToolCommand needs, while a plain
// ON_COMMAND handler receives nothing. MFC greys menu items that have no handler; an entry bound
// to OnNothing counts as having one.
IMPLEMENT_DYNCREATE(CScorvoChildFrame)

BEGIN_MESSAGE_MAP(CScorvoChildFrame, CMDIChildWnd)
ON_COMMAND(kPageUp, &CScorvoChildFrame::OnPageUp)
ON_COMMAND(kPageDown, &CScorvoChildFrame::OnPageDown)
ON_COMMAND(kCmdDocumentPreviousPage, &CScorvoChildFrame::OnPreviousPage)
ON_COMMAND(kCmdDocumentNextPage, &CScorvoChildFrame::OnNextPage)
ON_COMMAND(kFirstPage, &CScorvoChildFrame::OnFirstPage)
ON_COMMAND(kCmdDocumentLastPage, &CScorvoChildFrame::OnLastPage)
ON_UPDATE_COMMAND_UI(kCmdDocumentPreviousPage, &CScorvoChildFrame::OnUpdateNotFirstPage)
ON_UPDATE_COMMAND_UI(kFirstPage, &CScorvoChildFrame::OnUpdateNotFirstPage)
ON_UPDATE_COMMAND_UI(kCmdDocumentNextPage, &CScorvoChildFrame::OnUpdateNotLastPage)
ON_UPDATE_COMMAND_UI(kCmdDocumentLastPage, &CScorvoChildFrame::OnUpdateNotLastPage)
ON_UPDATE_COMMAND_UI(kPageCountItem, &CScorvoChildFrame::OnUpdatePageCount)
ON_COMMAND(kCmdViewPageView, &CScorvoChildFrame::OnPageView)
ON_COMMAND(kCmdViewScrollView, &CScorvoChildFrame::OnScrollView)
ON_COMMAND(kCmdViewSwitchView, &CScorvoChildFrame::OnToggleView)
ON_UPDATE_COMMAND_UI(kCmdViewPageView, &CScorvoChildFrame::OnUpdatePageView)
ON_UPDATE_COMMAND_UI(kCmdViewScrollView, &CScorvoChildFrame::OnUpdateScrollView)
ON_COMMAND(kCmdViewRulers, &CScorvoChildFrame::OnToggleRulers)
ON_UPDATE_COMMAND_UI(kCmdViewRulers, &CScorvoChildFrame::OnUpdateToggleRulers)
ON_COMMAND(kCmdDocumentUpdateLayout, &CScorvoChildFrame::OnUpdateLayout)
ON_COMMAND(kCmdDocumentUpdateLayoutKeepFrozenSystems, &CScorvoChildFrame::OnUpdateLayoutKeepFrozen)
ON_COMMAND(kCmdDocumentUpdateLayoutUnfreezeSystems, &CScorvoChildFrame::OnUpdateLayoutUnfreeze)
ON_COMMAND(kCmdDocumentFitMusic, &CScorvoChildFrame::OnFitMusic)
ON_COMMAND(kCmdDocumentMoveMeasuresUpASystem, &CScorvoChildFrame::OnMoveMeasuresUp)
ON_COMMAND(kCmdDocumentMoveMeasuresDownASystem, &CScorvoChildFrame::OnMoveMeasuresDown)
ON_UPDATE_COMMAND_UI(kCmdDocumentMoveMeasuresUpASystem, &CScorvoChildFrame::OnUpdateMoveMeasures)
ON_UPDATE_COMMAND_UI(kCmdDocumentMoveMeasuresDownASystem, &CScorvoChildFrame::OnUpdateMoveMeasures)
ON_COMMAND_RANGE(kCmdMassEditDistributeChordNotes, kCmdMassEditRetranscribeMusic, &CScorvoChildFrame::OnMassEdit)
ON_COMMAND_RANGE(kCmdViewGuidesShowGuides, kCmdViewGuidesShowGrid, &CScorvoChildFrame::OnGuideCommand)
ON_UPDATE_COMMAND_UI(kCmdViewGuidesShowGuides, &CScorvoChildFrame::OnUpdateGuideCommand)
ON_UPDATE_COMMAND_UI(kCmdViewGuidesShowGrid, &CScorvoChildFrame::OnUpdateGuideCommand)
ON_UPDATE_COMMAND_UI(kCmdViewGuidesMoveSelectedGuides, &CScorvoChildFrame::OnUpdateGuideCommand)
ON_UPDATE_COMMAND_UI(kCmdViewGuidesDeleteSelectedGuides, &CScorvoChildFrame::OnUpdateGuideCommand)
ON_UPDATE_COMMAND_UI(kCmdViewGuidesDeleteAllGuides, &CScorvoChildFrame::OnUpdateGuideCommand)
ON_COMMAND(kCmdDocumentManageParts, &CScorvoChildFrame::OnManageParts)
ON_COMMAND(kCmdDocumentRespaceParts, &CScorvoChildFrame::OnRespaceParts)
ON_COMMAND(kCmdWindowScoreManager, &CScorvoChildFrame::OnToggleScoreManager)
ON_UPDATE_COMMAND_UI(kCmdWindowScoreManager, &CScorvoChildFrame::OnUpdateScoreManager)
ON_COMMAND(kCmdDocumentReassignPlaybackSounds, &CScorvoChildFrame::OnReassignSounds)
ON_COMMAND(kCmdDocumentGroupInstruments, &CScorvoChildFrame::OnAutoGroupInstruments)
ON_COMMAND(kCmdDocumentSmartShapeOptions, &CScorvoChildFrame::OnSmartShapeOptions)
ON_COMMAND(kCmdDocumentSetDefaultFonts, &CScorvoChildFrame::OnDocumentFonts)
ON_COMMAND(kCmdEditAddMeasures, &CScorvoChildFrame::OnAppendMeasures)
ON_UPDATE_COMMAND_UI(kCmdEditAddMeasures, &CScorvoChildFrame::OnUpdateAppendMeasures)
ON_COMMAND(kCmdMIDIPlaybackOrder, &CScorvoChildFrame::OnPlaybackOrder)
ON_COMMAND(kCmdDocumentConvertTextsFromMacRoman, &CScorvoChildFrame::OnConvertTextFromMac)
ON_COMMAND(kCmdWindowMixer, &CScorvoChildFrame::OnToggleMixer)
ON_UPDATE_COMMAND_UI(kCmdWindowMixer, &CScorvoChildFrame::OnUpdateToggleMixer)
ON_UPDATE_COMMAND_UI(kCmdMassEditDistributeChordNotes, &CScorvoChildFrame::OnUpdateMassEdit)
ON_UPDATE_COMMAND_UI(kCmdMassEditRebarMusic, &CScorvoChildFrame::OnUpdateMassEdit)
ON_UPDATE_COMMAND_UI(kCmdMassEditRebeamMusic, &CScorvoChildFrame::OnUpdateMassEdit)
ON_UPDATE_COMMAND_UI(kCmdMassEditClearMusic, &CScorvoChildFrame::OnUpdateMassEdit)
ON_UPDATE_COMMAND_UI(kCmdMassEditDeleteMusic, &CScorvoChildFrame::OnUpdateMassEdit)
ON_UPDATE_COMMAND_UI(kCmdMassEditUnmirrorMeasures, &CScorvoChildFrame::OnUpdateMassEdit)
ON_UPDATE_COMMAND_UI(kCmdMassEditClearStaffStyles, &CScorvoChildFrame::OnUpdateMassEdit)
ON_UPDATE_COMMAND_UI(kCmdMassEditCopyStaffStylesToParts, &CScorvoChildFrame::OnUpdateMassEdit)
ON_UPDATE_COMMAND_UI(kCmdMassEditRetranscribeMusic, &CScorvoChildFrame::OnUpdateMassEdit)
ON_COMMAND(kCmdEditSelectAll, &CScorvoChildFrame::OnSelectAll)
ON_COMMAND_RANGE(kCmdToolMakePartSpecific, kCmdToolHideOrShow, &CScorvoChildFrame::OnToolCommand)
ON_COMMAND_RANGE(kCmdToolMenuOther, kCmdToolMenuOther, &CScorvoChildFrame::OnToolCommand)
ON_COMMAND(kCmdEditUndo, &CScorvoChildFrame::OnUndo)
ON_COMMAND(kCmdEditRedo, &CScorvoChildFrame::OnRedo)
ON_COMMAND(kCmdEditUndoOrRedo, &CScorvoChildFrame::OnNothing)
ON_UPDATE_COMMAND_UI(kCmdEditUndo, &CScorvoChildFrame::OnUpdateUndo)
ON_UPDATE_COMMAND_UI(kCmdEditRedo, &CScorvoChildFrame::OnUpdateRedo)
ON_UPDATE_COMMAND_UI(kCmdEditUndoOrRedo, &CScorvoChildFrame::OnUpdateUndoOrRedo)
ON_COMMAND(10511, &CScorvoChildFrame::OnNothing)
ON_COMMAND(10519, &CScorvoChildFrame::OnNothing)
ON_COMMAND(53130, &CScorvoChildFrame::OnNothing)
ON_COMMAND(58574, &CScorvoChildFrame::OnNothing)
END_MESSAGE_MAP()

CScorvoView* CScorvoChildFrame::GetScoreView() const {
    // Null while no view is active or when the active view is of another class; callers have to
    // test the result.
    return dynamic_cast<CScorvoView*>(GetActiveView());
}

// The state is the view's, not the frame's, so it is null whenever GetScoreView is. The pointer is
// fetched anew in each method instead of being kept in a member.
DocWindowState* CScorvoChildFrame::GetWindowState() const {
    CScorvoView* view = GetScoreView();
    return view ? view->GetWindowState() : nullptr;
}

// The id passed in is ignored: the score pane is made under kScorePaneId whatever the caller asks
// for.
CWnd* CScorvoChildFrame::CreateView(CCreateContext* context, UINT) {
    return CMDIChildWnd::CreateView(context, kScorePaneId);
}

// The window being left gets this message as well, with activate false, and then does no more than
// the base class. The window being entered pulls the shared windows over to its document: the
// tool, the mixer, the Score Manager and the set-up window.
void CScorvoChildFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    // A frame can be activated before its view is there; the tool is then left alone.
    if (activate && GetActiveView())
        GetCurrentTool().Reactivate();
    if (activate) {
        if (Mixer* mixer = GetMixer())
            mixer->ReattachToFrame(m_hWnd, 0);
        ScoreManagerDocumentChanged(0, true);
        RefreshIfOpen();
    }
}

// The mixer steps use m_hWnd and therefore come before the base class's handling. A mixer that has
// already moved to another document window, as OnMDIActivate makes it do, is neither detached nor
// hidden; ForgetMixerFrame runs in both cases.
void CScorvoChildFrame::OnDestroy() {
    // The mixer shows the score of its window: it goes with it.
    if (Mixer* mixer = GetMixer(); mixer && mixer->GetAttachedFrame() == m_hWnd) {
        mixer->SetAttachedFrame(nullptr);
        ShowMixer(false);
    }
    ForgetMixerFrame(m_hWnd);
    CMDIChildWnd::OnDestroy();
}

int CScorvoChildFrame::SetMixerStripCount(int count) {
    return SetMixerFrameStripCount(m_hWnd, count);
}

void CScorvoChildFrame::OnToggleMixer() {
    ShowMixer(!IsMixerShown());
}

void CScorvoChildFrame::OnUpdateToggleMixer(CCmdUI* ui) {
    ui->SetCheck(IsMixerShown() ? 1 : 0);
}

void CScorvoChildFrame::OnToggleScoreManager() {
    ToggleScoreManager(false);
}

void CScorvoChildFrame::OnUpdateScoreManager(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(IsScoreManagerShown());
}

void CScorvoChildFrame::OnReassignSounds() {
    ReapplyAllSounds(m_hWnd);
}

void CScorvoChildFrame::OnRespaceParts() {
    RunMusicSpacingPartsDlg(m_hWnd);
}

void CScorvoChildFrame::OnAutoGroupInstruments() {
    AutoGroupScoreManagerInstruments();
}

// Returning -1 from the creation message makes the creation of the window fail, so a bar that
// cannot be made stops the whole document window. In a print run the method leaves before
// CreateBars, and the ruler pointers stay null; this is why ShowModeBars and UpdateRulers test
// them.
int CScorvoChildFrame::OnCreate(CREATESTRUCTW* cs) {
    if (CMDIChildWnd::OnCreate(cs) == -1)
        return -1;
    // A print run shows no window: the frame's bars and rulers are never made.
    if (IsPrintRun())
        return 0;
    if (!CreateBars())
        return -1;
    // The view mode of new windows; a stored value other than 0, 1 and 3 counts as page view.
    const int mode = GetDefaultViewMode();
    // The mode is written straight into the state and the bars are shown by the next call.
    // SetViewMode would not do here: it returns without touching the bars when the state already
    // holds the mode asked for.
    if (DocWindowState* state = GetWindowState())
        state->view.viewMode = mode;
    ShowModeBars(mode);
    // A range of one measure until RecalcScrollRanges counts the real ones, so the bars have valid
    // values from the start.
    measureBar_.SetMeasureRange(1, 1);
    measureBar_.SetMeasure(1);
    pageBar_.SetHorizontalPos(0, false);
    pageBar_.TakePage(1);
    return 0;
}

// The measure bar and the page bar are both made for the bottom edge; ShowModeBars leaves one of
// the two visible. The rulers are made here whether or not the setting shows them, so that turning
// them on later is a matter of showing existing windows.
bool CScorvoChildFrame::CreateBars() {
    constexpr DWORD kBottom = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
    constexpr DWORD kRight = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
    if (!measureBar_.Create(this, kMeasureBarTemplate, kBottom, kMeasureBarId) ||
        !pageBar_.Create(this, kPageBarTemplate, kBottom, kPageBarId))
        return false;
    verticalRuler_ = std::make_unique<SVRuler>(RulerOrientation::Vertical, false);
    horizontalRuler_ = std::make_unique<SVRuler>(RulerOrientation::Horizontal, false);
    verticalRuler_->CreateBar(this);
    horizontalRuler_->CreateBar(this);
    rulersShown_ = ReadSettingBool(Setting::ShowRulers, 0);
    return verticalBar_.Create(this, kVerticalBarTemplate, kRight, kVerticalBarId);
}

// Page view has the page bar and, if wanted, the rulers; scroll view and the third view have the
// measure bar and no rulers. The state's view mode should already be the one passed in, because
// UpdateRulers at the end reads it from the state.
void CScorvoChildFrame::ShowModeBars(int mode) {
    const bool page = mode == ViewMode::Page;
    ShowControlBar(&measureBar_, !page, TRUE);
    ShowControlBar(&pageBar_, page, TRUE);
    for (SVRuler* ruler : {horizontalRuler_.get(), verticalRuler_.get()})
        if (ruler && ruler->m_hWnd)
            ShowControlBar(ruler, page && rulersShown_, TRUE);
    UpdateRulers();
}

// Moves the zero of both rulers to the top left corner of the current page. Outside page view,
// with the rulers off, or when the page has no rectangle in the view, the old zero stays.
void CScorvoChildFrame::UpdateRulers() {
    DocWindowState* state = GetWindowState();
    CScorvoView* view = GetScoreView();
    if (!state || !view || !rulersShown_ || state->ViewMode() != ViewMode::Page)
        return;
    RECT page{};
    if (!GetPageDeviceRectInView(state->view, state->view.currentPage, page))
        return;
    // The page's corner in the view's client area, then in each ruler's.
    const POINT origin = GetDrawOrigin();
    // The page rectangle knows nothing of scrolling; the drawing origin brings it in. With a view
    // origin of 20 and a horizontal position of 50 the draw origin is -30, so a page at left 0 has
    // its corner 30 pixels left of the view's edge.
    POINT corner{page.left + origin.x, page.top + origin.y};
    for (SVRuler* ruler : {horizontalRuler_.get(), verticalRuler_.get()}) {
        if (!ruler || !ruler->m_hWnd)
            continue;
        // MapWindowPoints converts in place, so each ruler starts from a fresh copy of the corner;
        // otherwise the second ruler would convert a point already in the first one's coordinates.
        POINT at = corner;
        ::MapWindowPoints(view->m_hWnd, ruler->m_hWnd, &at, 1);
        const bool vertical = ruler == verticalRuler_.get();
        ruler->SetZero(vertical ? at.y : at.x, state->view.currentPage, true);
    }
}

namespace {
// The grids page of the Document Options sheet shows the rulers of the active document window.
const GlobalReset rulersShowerRegistered(
    [] {
        // The active frame is looked up when the shower is called, not when it is registered, so
        // it is the window in front at that moment. If the active frame is of another class or
        // there is none, the cast gives null and nothing happens.
        SetDocumentOptionsRulersShower([] {
            if (auto* frame = dynamic_cast<CScorvoChildFrame*>(GetActiveChildFrame()))
                frame->ShowRulers(true);
        });
    },
    ResetRound::StartUp);
} // namespace

// The wish is stored in every view mode but carried out at once in page view alone. In the other
// modes it waits for the next switch to page view, where ShowModeBars reads rulersShown_.
void CScorvoChildFrame::ShowRulers(bool show) {
    rulersShown_ = show;
    if (DocWindowState* state = GetWindowState(); state && state->ViewMode() == ViewMode::Page)
        ShowModeBars(ViewMode::Page);
}

void CScorvoChildFrame::OnUpdateToggleRulers(CCmdUI* ui) {
    DocWindowState* state = GetWindowState();
    ui->Enable(state && state->ViewMode() == ViewMode::Page);
    ui->SetCheck(rulersShown_);
}

// Collects the positions and ranges of the three bars in one copy. It is a snapshot: after a
// method that moves a bar it has to be taken again, as PageUp does.
DocumentBarValues CScorvoChildFrame::Bars() const {
    DocumentBarValues values;
    int16_t first = 1;
    values.measure = measureBar_.GetMeasure();
    measureBar_.GetMeasureRange(first, values.measureLast);
    values.page = pageBar_.GetPage();
    // A document without pages still counts as having one, the same rule the page menu items
    // follow.
    values.pageCount = static_cast<int16_t>(std::max(CountScorePages(), 1));
    int32_t minimum = 0, page = 0;
    values.horizontal = pageBar_.GetHorizontalPos();
    pageBar_.GetScrollRange(minimum, values.horizontalMax, page);
    values.vertical = verticalBar_.GetVerticalPos();
    verticalBar_.GetScrollRange(minimum, values.verticalMax, page);
    // The vertical bar answers for all three, since EnableFrameControls switches them together.
    values.enabled = ::IsWindowEnabled(verticalBar_.m_hWnd) != FALSE;
    return values;
}

// The base class first gives the view all the room the bars leave; the MIDI window then takes its
// part of that place, and the view gets the rest. The order matters, because the base layout would
// otherwise cover the MIDI window again.
void CScorvoChildFrame::RecalcLayout(BOOL notify) {
    CMDIChildWnd::RecalcLayout(notify);
    // The MIDI window takes the top of the score view's place.
    if (CScorvoView* view = GetScoreView(); view && view->m_hWnd && GetMIDIContainer(m_hWnd)) {
        RECT pane{};
        ::GetWindowRect(view->m_hWnd, &pane);
        // GetWindowRect gives screen coordinates, while a child window is placed in its parent's
        // client coordinates, so both corners are converted to the frame's.
        POINT a{pane.left, pane.top}, b{pane.right, pane.bottom};
        ::ScreenToClient(m_hWnd, &a);
        ::ScreenToClient(m_hWnd, &b);
        const RECT rest = LayoutMIDIWindow(m_hWnd, RECT{a.x, a.y, b.x, b.y});
        ::SetWindowPos(view->m_hWnd, nullptr, rest.left, rest.top, rest.right - rest.left, rest.bottom - rest.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The ranges depend on the view's client size, which has just changed. Without a view this
    // returns at once.
    RecalcScrollRanges();
}

// Call it after anything that changes the zoom, view mode, window size or length of the music. It
// sets the ranges of all three bars and then runs ApplyScroll, so the state never keeps a position
// the bars have dropped. It draws nothing itself; false means there is no view window yet.
bool CScorvoChildFrame::RecalcScrollRanges() {
    DocWindowState* state = GetWindowState();
    CScorvoView* view = GetScoreView();
    if (!state || !view || !view->m_hWnd)
        return false;
    RECT client;
    ::GetClientRect(view->m_hWnd, &client);
    measureBar_.SetMeasureRange(1, static_cast<int16_t>(std::max(CountScoreMeasures(), 1)));
    // The measure is set again so that the bar judges it against the new range, which may have
    // become shorter.
    measureBar_.SetMeasure(measureBar_.GetMeasure());
    int32_t horizontalMax = 0, verticalMax = 0;
    if (state->ViewMode() == ViewMode::Page) {
        POINT extent{}, corner{};
        GetArrangementExtent(state->view, pageBar_.GetPage(), state->view.Zoom(), extent, corner);
        // Scrolling may go on until half a window of the arrangement is left: an extent of 1000
        // pixels in a window 600 wide gives a maximum of 700. An arrangement smaller than half the
        // window gives 0, not a negative range. In the other view modes both maxima stay 0.
        horizontalMax = std::max<int32_t>(extent.x - client.right / 2, 0);
        verticalMax = std::max<int32_t>(extent.y - client.bottom / 2, 0);
    }
    pageBar_.SetScrollRange(0, horizontalMax, client.right);
    verticalBar_.SetScrollRange(0, verticalMax, client.bottom);
    ApplyScroll();
    return true;
}

// The one way from the bars to the window state. The scroll point's x has two meanings: a device
// pixel position in page view and a measure number in the other modes, so code that reads it must
// look at the view mode. The rulers are moved after the state is written, because they are worked
// out from it, and only if something changed.
void CScorvoChildFrame::ApplyScroll() {
    DocWindowState* state = GetWindowState();
    if (!state)
        return;
    const POINT before = state->view.scroll;
    const int16_t page = state->view.currentPage;
    state->view.currentPage = pageBar_.GetPage();
    if (state->ViewMode() == ViewMode::Page)
        state->view.scroll = POINT{pageBar_.GetHorizontalPos(), verticalBar_.GetVerticalPos()};
    else
        state->view.scroll = POINT{measureBar_.GetMeasure(), verticalBar_.GetVerticalPos()};
    if (before.x != state->view.scroll.x || before.y != state->view.scroll.y || page != state->view.currentPage)
        UpdateRulers();
}

// The view of this frame is called directly, so the flag that limits a hint to the current window
// has done its work and is taken out. Of kScrollHint nothing is left then; kPageHint keeps
// PaintNow.
void CScorvoChildFrame::UpdateViews(LPARAM hint) {
    if (CScorvoView* view = GetScoreView())
        view->OnUpdate(nullptr, hint & ~UpdateHint::CurrentWindowOnly, nullptr);
}

// The rebuild request lies in the window state until the view draws, so it must be made before the
// update.
void CScorvoChildFrame::RebuildViews() {
    if (DocWindowState* state = GetWindowState())
        state->view.RequestRedraw(RedrawLevel::Rebuild);
    UpdateViews(kPageHint);
}

// The last step of the position setters. The state follows the bars even with BarRedraw::None,
// which lets a caller make several moves and draw once at the end.
void CScorvoChildFrame::Redraw(int redraw) {
    ApplyScroll();
    if (redraw != BarRedraw::None)
        UpdateViews(HintOf(redraw));
}

bool CScorvoChildFrame::SetMeasure(int16_t measure, int redraw) {
    const bool changed = measureBar_.SetMeasure(measure);
    Redraw(redraw);
    return changed;
}

// Turns a height in score units into device pixels at the window's zoom: a height of MvpuPerInch
// gives 96 pixels at 100% and 48 at 50%. Without a window state 100% is used.
int32_t CScorvoChildFrame::DeviceHeight(int32_t height) const {
    const DocWindowState* state = GetWindowState();
    return MulDivRound(height, kDpi * (state ? state->Zoom() : 100), MvpuPerInch * 100);
}

// The answer compares what the bar holds before and after, not the number asked for, so a page the
// bar does not take counts as no change. GoToPage relies on this.
bool CScorvoChildFrame::SetPage(int16_t page, int redraw) {
    const int16_t before = pageBar_.GetPage();
    pageBar_.TakePage(page);
    const bool changed = pageBar_.GetPage() != before;
    Redraw(redraw);
    return changed;
}

void CScorvoChildFrame::SetVerticalPosition(int32_t position, int redraw) {
    verticalBar_.SetVerticalPos(position, true);
    Redraw(redraw);
}

// The tool is told after Redraw, when the window state already has the new position, and not at
// all if the bar did not move.
bool CScorvoChildFrame::ScrollToVertical(int32_t position, int redraw, bool notify) {
    const bool moved = verticalBar_.SetVerticalPos(position, true);
    Redraw(redraw);
    if (notify && moved)
        BarSupport::TellToolViewScrolled(0);
    return moved;
}

void CScorvoChildFrame::SetHorizontalPosition(int32_t position, int redraw) {
    pageBar_.SetHorizontalPos(position, true);
    Redraw(redraw);
}

// The point to add to a position of the arrangement to get the view's client position; a larger
// scroll position moves it up and to the left. With no window state the bars' positions alone
// decide.
POINT CScorvoChildFrame::GetDrawOrigin() const {
    const DocWindowState* state = GetWindowState();
    if (!state)
        return POINT{-pageBar_.GetHorizontalPos(), -verticalBar_.GetVerticalPos()};
    // The scroll views scroll sideways by measures: only the page view's origin moves with the page bar.
    const int32_t horizontal = state->ViewMode() == ViewMode::Page ? pageBar_.GetHorizontalPos() : 0;
    return POINT{state->view.origin.x - horizontal, state->view.origin.y - verticalBar_.GetVerticalPos()};
}

// Keeps zoom, positions and origin together as one set for SetZoom(-1). There is one such set, so
// a second call replaces the first.
void CScorvoChildFrame::RememberViewState() {
    DocWindowState* state = GetWindowState();
    if (!state)
        return;
    rememberedZoom_ = state->Zoom();
    rememberedVertical_ = verticalBar_.GetVerticalPos();
    rememberedHorizontal_ = pageBar_.GetHorizontalPos();
    rememberedOrigin_ = state->view.origin;
    rememberedValid_ = true;
}

// Sets the zoom in percent, or with -1 goes back to the remembered state. Each change remembers
// the state it leaves, so repeated calls with -1 swap between two states. From 100% to 200% a
// vertical position of 300 becomes 600 and an origin of 20 becomes 40. False means nothing
// changed, and the remembered state is then untouched. True leaves a rebuild request in the state,
// but the drawing is up to the caller.
bool CScorvoChildFrame::SetZoom(int16_t percent) {
    DocWindowState* state = GetWindowState();
    if (!state)
        return false;
    const int16_t old = state->Zoom();
    const bool restore = percent == -1;
    if (restore) {
        if (!rememberedValid_)
            return false;
        percent = rememberedZoom_;
    }
    // The third view has its own lower limit. The clamp also covers a restored zoom, since it may
    // have been remembered in another view mode.
    const int16_t low = state->ViewMode() == ViewMode::Third ? kSmallestThirdViewZoom : kSmallestZoom;
    percent = std::clamp(percent, low, kLargestZoom);
    if (percent == old)
        return false;
    // These copies must be taken before RememberViewState overwrites the members with the state
    // now being left.
    const int32_t keptVertical = rememberedVertical_, keptHorizontal = rememberedHorizontal_;
    const POINT keptOrigin = rememberedOrigin_, origin = state->view.origin;
    const int32_t vertical = verticalBar_.GetVerticalPos(), horizontal = pageBar_.GetHorizontalPos();
    RememberViewState();
    rememberedZoom_ = old;
    state->SetZoom(percent);
    // The drawing origin keeps its place like the positions.
    if (restore)
        state->view.origin = keptOrigin;
    else if (old)
        state->view.origin = POINT{MulDivRoundInt(origin.x, percent, old), MulDivRound(origin.y, percent, old)};
    // The ranges are made for the new zoom before the positions are set; in the old range a
    // position scaled up could lie past the end.
    RecalcScrollRanges();
    if (restore) {
        SetVerticalPosition(keptVertical, BarRedraw::None);
        SetHorizontalPosition(keptHorizontal, BarRedraw::None);
    } else {
        // The positions keep their place in the music: scaled by the zoom, half away from zero.
        SetVerticalPosition(old ? MulDivRound(vertical, percent, old) : vertical, BarRedraw::None);
        // In the scroll views the sideways place is a measure number, which does not depend on the
        // zoom, so there is nothing to scale.
        if (state->ViewMode() == ViewMode::Page)
            SetHorizontalPosition(old ? MulDivRound(horizontal, percent, old) : horizontal, BarRedraw::None);
    }
    state->view.RequestRedraw(RedrawLevel::Rebuild);
    return true;
}

// The position is a page number for page view and a measure number for the other two; 0 leaves the
// choice to the switch. False means no window state, an unknown mode or the mode already shown.
// With redraw false the rebuild request stays in the state for a later update.
bool CScorvoChildFrame::SetViewMode(int mode, bool redraw, int16_t position) {
    DocWindowState* state = GetWindowState();
    if (!state || mode == state->ViewMode())
        return false;
    if (mode == ViewMode::Page)
        PageViewSwitch(position);
    else if (mode == ViewMode::Scroll || mode == ViewMode::Third)
        ScrollViewSwitch(mode, position);
    else
        return false;
    ShowModeBars(mode);
    state->view.RequestRedraw(RedrawLevel::Rebuild);
    if (redraw)
        UpdateViews(kPageHint);
    return true;
}

// Page 0 stands for the page that holds the measure the scroll view was at, so the reader stays at
// the same music. The mode is set first because RecalcScrollRanges and ApplyScroll both work by
// it.
void CScorvoChildFrame::PageViewSwitch(int16_t page) {
    DocWindowState* state = GetWindowState();
    state->view.viewMode = ViewMode::Page;
    state->view.origin = POINT{kPageViewOriginInset, kPageViewOriginInset};
    verticalBar_.SetVerticalPos(0, false);
    if (page == 0)
        page = FindPageOfScoreMeasure(measureBar_.GetMeasure());
    RecalcScrollRanges();
    // A search that finds no page must not put the bar below the first one.
    SetPage(std::max<int16_t>(page, 1), BarRedraw::None);
    SetVerticalPosition(0, BarRedraw::None);
}

// The steps build on each other: the mode picks the view list and the least zoom, the zoom goes
// into the origin, and the ranges come last. A measure of 0 or less starts at measure 1.
void CScorvoChildFrame::ScrollViewSwitch(int mode, int16_t measure) {
    DocWindowState* state = GetWindowState();
    state->view.viewMode = mode;
    SetCurrentViewList(mode == ViewMode::Third ? GetThirdViewList() : GetScrollViewList());
    // The zoom is raised in the state directly, not through the frame's SetZoom, so neither the
    // positions are scaled nor the remembered state replaced. The raised zoom stays when the
    // window leaves the third view.
    if (mode == ViewMode::Third)
        state->SetZoom(std::max(state->Zoom(), kSmallestThirdViewZoom));
    // The staves start below the view's top margin and leave room at the left for their names.
    const int32_t top = mode == ViewMode::Third ? kThirdViewTopMargin : state->scrollViewTop;
    // The name room grows with the zoom: 144 pixels at 100%, 72 at 50%, 288 at 200%.
    state->view.origin = POINT{MulDivRoundInt(kScrollViewNameRoom, state->Zoom(), 100), DeviceHeight(top)};
    RecalcScrollRanges();
    SetMeasure(measure > 0 ? measure : 1, BarRedraw::None);
    SetVerticalPosition(0, BarRedraw::None);
}

// At a zoom where the page fits the window it turns the page; otherwise it moves down by a
// window's height and turns the page once the bar cannot go further. In the scroll views it stops
// at the end.
void CScorvoChildFrame::PageDown() {
    DocWindowState* state = GetWindowState();
    CScorvoView* view = GetScoreView();
    if (!state || !view)
        return;
    const DocumentBarValues bars = Bars();
    const int16_t page = bars.page;
    const bool pageView = state->ViewMode() == ViewMode::Page;
    if (pageView && state->Zoom() <= view->FitPageZoom(page)) {
        GoToPage(static_cast<int16_t>(page + 1));
        return;
    }
    RECT client;
    ::GetClientRect(view->m_hWnd, &client);
    const int32_t before = bars.vertical;
    // Half an inch, 48 pixels, of the old picture stays in sight: a window 600 high moves by 552.
    SetVerticalPosition(before + client.bottom - kDpi / 2, BarRedraw::None);
    // Whether the bar moved is read from the bar itself, since it may have stopped short of the
    // position asked for.
    if (verticalBar_.GetVerticalPos() != before) {
        UpdateViews(kPageHint);
    } else if (pageView) {
        GoToPage(static_cast<int16_t>(page + 1));
    }
}

// The counterpart of PageDown, with one difference: a page that fits but is scrolled down first
// goes back to its top, and the next call turns the page. On page 1 at the top nothing moves and
// nothing is drawn.
void CScorvoChildFrame::PageUp() {
    DocWindowState* state = GetWindowState();
    CScorvoView* view = GetScoreView();
    if (!state || !view)
        return;
    const DocumentBarValues bars = Bars();
    const int16_t page = bars.page;
    const bool pageView = state->ViewMode() == ViewMode::Page;
    if (pageView && state->Zoom() <= view->FitPageZoom(page) && (bars.vertical > 0 || page > 1)) {
        if (bars.vertical <= 0)
            SetPage(static_cast<int16_t>(page - 1), BarRedraw::None);
        SetVerticalPosition(0, BarRedraw::None);
        UpdateViews(kPageHint);
        return;
    }
    RECT client;
    ::GetClientRect(view->m_hWnd, &client);
    const int32_t before = bars.vertical;
    SetVerticalPosition(before - (client.bottom - kDpi / 2), BarRedraw::None);
    if (verticalBar_.GetVerticalPos() != before) {
        UpdateViews(kPageHint);
    } else if (pageView && page > 1) {
        SetPage(static_cast<int16_t>(page - 1), BarRedraw::None);
        // Going back, the reader arrives at the bottom of the previous page. The maximum is read
        // after the page change, not from the copy taken at the start. The two moves pass
        // BarRedraw::None, so the view is drawn once.
        SetVerticalPosition(Bars().verticalMax, BarRedraw::None);
        UpdateViews(kPageHint);
    }
}

void CScorvoChildFrame::EnableFrameControls(bool enable, bool barsOnly) {
    // The casts give the list one element type; the three bars are of different classes, and the
    // loop could not deduce it otherwise.
    for (CControlBar* bar : {static_cast<CControlBar*>(&verticalBar_), static_cast<CControlBar*>(&measureBar_),
                             static_cast<CControlBar*>(&pageBar_)})
        ::EnableWindow(bar->m_hWnd, enable);
    if (!barsOnly)
        ::EnableWindow(m_hWnd, enable);
}

// Only the sign of the step counts: -5 goes back one page just as -1 does, and 0 goes forward.
// Without a window state the measure bar is used.
void CScorvoChildFrame::StepPageOrMeasures(int16_t step) {
    DocWindowState* state = GetWindowState();
    if (!state || state->ViewMode() != ViewMode::Page) {
        if (step < 0)
            measureBar_.PageBack();
        else
            measureBar_.PageForward();
        return;
    }
    const int16_t before = pageBar_.GetPage();
    if (step < 0)
        pageBar_.PreviousPage();
    else
        pageBar_.NextPage();
    // At the first or last page the bar stays where it is, and the vertical position is then kept
    // too.
    if (pageBar_.GetPage() != before) {
        SetVerticalPosition(0, BarRedraw::None);
        UpdateViews(kPageHint);
    }
}

// A new page starts at its top. Asking for the page already shown changes nothing, so PageDown on
// the last page leaves the view as it is.
void CScorvoChildFrame::GoToPage(int16_t page) {
    if (SetPage(page, BarRedraw::None)) {
        SetVerticalPosition(0, BarRedraw::None);
        UpdateViews(kPageHint);
    }
}

void CScorvoChildFrame::OnUpdateNotFirstPage(CCmdUI* ui) {
    ui->Enable(pageBar_.GetPage() != 1);
}

void CScorvoChildFrame::OnUpdateNotLastPage(CCmdUI* ui) {
    // An empty document counts as one page, so its only page is also its last and the item is
    // disabled.
    ui->Enable(pageBar_.GetPage() != std::max(CountScorePages(), 1));
}

void CScorvoChildFrame::OnUpdatePageCount(CCmdUI* ui) {
    WCHAR format[16] = {};
    LoadStringResource(LibraryString::PageCountOfPages, format, 16);
    WCHAR text[32] = {};
    // The string resource is the format itself and has to take one int. A text longer than 31
    // characters is cut instead of failing.
    _snwprintf_s(text, std::size(text), _TRUNCATE, format, std::max(CountScorePages(), 1));
    ui->SetText(text);
}

void CScorvoChildFrame::OnToggleView() {
    DocWindowState* state = GetWindowState();
    // From scroll view it goes to page view, and from page view or the third view to scroll view.
    // Position 0 keeps the page of the current measure on the way to page view and starts at
    // measure 1 on the way back.
    SetViewMode(state && state->ViewMode() == ViewMode::Scroll ? ViewMode::Page : ViewMode::Scroll, true, 0);
}

void CScorvoChildFrame::OnUpdatePageView(CCmdUI* ui) {
    DocWindowState* state = GetWindowState();
    ui->SetCheck(state && state->ViewMode() == ViewMode::Page);
}

void CScorvoChildFrame::OnUpdateScrollView(CCmdUI* ui) {
    DocWindowState* state = GetWindowState();
    ui->SetCheck(state && state->ViewMode() == ViewMode::Scroll);
}

void CScorvoChildFrame::OnGuideCommand(UINT command) {
    RunGuideCommand(m_hWnd, command);
}

void CScorvoChildFrame::OnUpdateGuideCommand(CCmdUI* ui) {
    // The -1 stays for commands that have no check mark; their items are then left without one
    // being set or cleared.
    int checked = -1;
    ui->Enable(GetGuideCommandState(ui->m_nID, checked));
    if (checked >= 0)
        ui->SetCheck(checked);
}

// The ranges are counted again if the command reports a change, while the view is rebuilt in
// either case.
void CScorvoChildFrame::OnMassEdit(UINT command) {
    if (RunMassEditCommand(command, m_hWnd))
        RecalcScrollRanges();
    RebuildViews();
}

void CScorvoChildFrame::OnAppendMeasures() {
    if (!InsertMeasuresFromDialog())
        return;
    RecalcScrollRanges();
    if (DocWindowState* state = GetWindowState())
        state->view.RequestRedraw(RedrawLevel::Rebuild);
    UpdateScoreViews(ViewUpdateHint::Full);
}

void CScorvoChildFrame::OnUpdateAppendMeasures(CCmdUI* ui) {
    ui->Enable(GetCurrentDocumentNumber() != 0);
}

void CScorvoChildFrame::OnManageParts() {
    if (!RunManagePartsDialog(m_hWnd))
        return;
    RecalcScrollRanges();
    RebuildViews();
}

void CScorvoChildFrame::OnSmartShapeOptions() {
    if (!RunSmartShapeOptionsDialog(this))
        return;
    RebuildViews();
}

void CScorvoChildFrame::OnDocumentFonts() {
    if (!RunDocumentFontsDialog(this))
        return;
    RebuildViews();
}

void CScorvoChildFrame::OnPlaybackOrder() {
    ShowPlaybackOrderReport();
}

void CScorvoChildFrame::OnConvertTextFromMac() {
    ConvertDocumentEncoding();
}

void CScorvoChildFrame::OnUpdateMassEdit(CCmdUI* ui) {
    ui->Enable(IsMassEditCommandEnabled(ui->m_nID));
}

void CScorvoChildFrame::RunLayoutCommand(bool unfreeze) {
    RunUpdateLayoutCommand(unfreeze, true);
    RecalcScrollRanges();
    RebuildViews();
}

// Shift releases the frozen systems.
void CScorvoChildFrame::OnUpdateLayout() {
    // GetKeyState sets the top bit while the key is down, which makes its signed result negative.
    RunLayoutCommand(GetKeyState(VK_SHIFT) < 0);
}

void CScorvoChildFrame::OnFitMusic() {
    // Without a selected region both measures stay 0, and FitMusic has to settle the range itself.
    int16_t first = 0, last = 0;
    if (!IsCurrentRegionEmpty()) {
        const SCVREGION region = GetCurrentRegion(false);
        first = region.start.meas;
        last = region.end.meas;
    }
    if (FitMusic(first, last, GetSafeHwnd()))
        RecalcScrollRanges();
}

void CScorvoChildFrame::OnMoveMeasuresUp() {
    if (MoveMeasuresAcrossSystems(true))
        RecalcScrollRanges();
}

void CScorvoChildFrame::OnMoveMeasuresDown() {
    if (MoveMeasuresAcrossSystems(false))
        RecalcScrollRanges();
}

void CScorvoChildFrame::OnUpdateMoveMeasures(CCmdUI* ui) {
    ui->Enable(CanMoveMeasuresAcrossSystems());
}

// The tool is offered the step first and may handle it within its own edit; the document then
// takes no step. Otherwise the tool is put aside while the document changes under it and brought
// back afterwards, even if the step failed.
void CScorvoChildFrame::UndoOrRedo(bool redo) {
    // The step is loaded before anything is undone, because afterwards the current step is a
    // different one; the tool needs this one before and after.
    DocUndoInfo step;
    if (redo)
        step.LoadNextStep(false);
    else
        step.LoadCurrentStep(false);
    ScorvoTool& tool = GetCurrentTool();
    const bool taken =
        tool.CanReceiveMessages(false, false) && (redo ? tool.OnRedoCommand(&step) : tool.OnUndoCommand(&step));
    if (!taken) {
        tool.DeactivateTool(ToolMode::Temporary);
        // The bars follow the pages through the engine's frame refresh; the view is drawn anew.
        if (redo ? RedoToStep(0) : UndoToStep(0)) {
            if (DocWindowState* state = GetWindowState())
                state->view.RequestRedraw(RedrawLevel::Rebuild);
            UpdateScoreViews(ViewUpdateHint::PaintNow);
        }
        tool.ActivateTool(ToolMode::Temporary);
    }
    // The question is put again instead of reusing the first answer, as the step or the
    // reactivation may have changed it. The tool is told in both cases, whether it took the step
    // itself or not.
    if (tool.CanReceiveMessages(false, false)) {
        if (redo)
            tool.OnRedoCommandDone(&step);
        else
            tool.OnUndoCommandDone(&step);
    }
    // The Score Manager's rows follow the staves and instruments as the step left them, the virtual instruments
    // the set-up it left.
    ScoreManagerDocumentChanged(0, true);
    ReloadSetupAfterUndo();
    RefreshIfOpen();
}

void CScorvoChildFrame::OnUpdateUndo(CCmdUI* ui) {
    WCHAR text[kUndoMenuTextLength] = {};
    ui->Enable(GetUndoMenuText(text, kUndoMenuTextLength, false));
    // The same handler can be asked for a toolbar button, which has no menu; its text is left
    // alone.
    if (ui->m_pMenu)
        ui->SetText(text);
}

void CScorvoChildFrame::OnUpdateRedo(CCmdUI* ui) {
    WCHAR text[kUndoMenuTextLength] = {};
    ui->Enable(GetRedoMenuText(text, kUndoMenuTextLength, false));
    if (ui->m_pMenu)
        ui->SetText(text);
}

void CScorvoChildFrame::OnUpdateUndoOrRedo(CCmdUI* ui) {
    WCHAR text[kUndoMenuTextLength] = {};
    // The text is thrown away; the calls are made for their answers, and Redo is asked only if
    // there is nothing to undo.
    ui->Enable(GetUndoMenuText(text, kUndoMenuTextLength, false) || GetRedoMenuText(text, kUndoMenuTextLength, false));
}

// Gives " - Flute" for a part named Flute. The score itself, a part that cannot be loaded and an
// empty name give an empty string, so the title never ends in a bare dash.
CString CScorvoChildFrame::GetPartTitleSuffix() {
    const uint16_t part = GetCurrentPartId();
    if (part == SCORE_PART_ID)
        return CString();
    SVPartDefinition definition;
    if (!definition.LoadPartDefinition(part))
        return CString();
    // A part the user did not name shows its numbered default name.
    const std::u16string name = definition.GetPartName(true, false);
    return name.empty() ? CString() : CString(u" - " + name);
}

// Brings the main window's title up to date first, then builds this window's from document title,
// window number and part name. A frame without the FWS_ADDTOTITLE style keeps its own text.
// Without a document the frame's stored title is used.
void CScorvoChildFrame::OnUpdateFrameTitle(BOOL addToTitle) {
    if (CMDIFrameWnd* main = GetMDIFrame())
        main->OnUpdateFrameTitle(addToTitle);
    if (!(::GetWindowLongW(m_hWnd, GWL_STYLE) & FWS_ADDTOTITLE) || !addToTitle)
        return;
    // The title is held to the room the window's caption buffer has.
    constexpr size_t kTitleRoom = 515;
    CDocument* document = GetActiveDocument();
    std::u16string title = document ? document->GetTitle().Str() : m_strTitle.Str();
    if (title.size() > kTitleRoom)
        title.resize(kTitleRoom);
    if (m_nWindow > 0) {
        // The number is added whole or not at all: a title of 513 units takes ":2" and reaches
        // 515, while one of 514 goes without it. In MFC m_nWindow is above 0 when a document has
        // more than one window.
        const std::u16string number = u":" + AnsiToWide(std::to_string(m_nWindow));
        if (title.size() + number.size() <= kTitleRoom)
            title += number;
    }
    title += GetPartTitleSuffix().Str();
    SetWindowText(title.c_str());
}

void CScorvoChildFrame::OnToolCommand(UINT command) {
    // With a part shown this command is dropped before the tool hears of it.
    if (command == kCmdToolMakePartSpecific && GetCurrentPartId() != SCORE_PART_ID)
        return;
    ScorvoTool& tool = GetCurrentTool();
    TM_MENU_DATA record(static_cast<int32_t>(command), true);
    if (tool.CanReceiveMessages(false, false))
        tool.OnMenuCommand(&record);
}

void CScorvoChildFrame::OnSelectAll() {
    ScorvoTool& tool = GetCurrentTool();
    TM_MENU_DATA record(static_cast<int32_t>(kCmdEditSelectAll), true);
    if (tool.CanReceiveMessages(false, false))
        tool.OnMenuCommand(&record);
    // Asked a second time because the menu command just sent may have changed whether the tool
    // takes messages. A tool thus gets Select All twice, first as a menu record and then as a call
    // of its own.
    if (tool.CanReceiveMessages(false, false))
        tool.OnSelectAll();
}
