#include "Scv/Win/Shell/ChildFrm.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Scv/Win/Prefs/WindowPositions.h"
#include "Scv/Win/Shell/ScoreDocuments.h"
#include "Scv/Win/Shell/ScorvoDoc.h"
#include "Scv/Win/Shell/ScorvoView.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <algorithm>

namespace {

// The windows' device units per inch.
constexpr int kDpi = 96;
// Redraw hints of scrolling and of page and view changes.
constexpr LPARAM kScrollHint = UpdateHint::CurrentWindowOnly;
constexpr LPARAM kPageHint = UpdateHint::PaintNow | UpdateHint::CurrentWindowOnly;

// Commands of the document window.
constexpr UINT kPageUp = 3, kPageDown = 4, kPreviousPage = 1016, kNextPage = 1017, kFirstPage = 120, kLastPage = 1018;
constexpr UINT kPageViewCommand = 10601, kScrollViewCommand = 10602, kToggleViewCommand = 34009;
constexpr UINT kUpdateLayout = 10512, kUpdateLayoutKeep = 32614, kUpdateLayoutUnfreeze = 32613;

LPARAM HintOf(int redraw) {
    return redraw == BarRedraw::Now ? kPageHint : kScrollHint;
}

} // namespace

IMPLEMENT_DYNCREATE(CScorvoChildFrame)

BEGIN_MESSAGE_MAP(CScorvoChildFrame, CMDIChildWnd)
ON_COMMAND(kPageUp, &CScorvoChildFrame::OnPageUp)
ON_COMMAND(kPageDown, &CScorvoChildFrame::OnPageDown)
ON_COMMAND(kPreviousPage, &CScorvoChildFrame::OnPreviousPage)
ON_COMMAND(kNextPage, &CScorvoChildFrame::OnNextPage)
ON_COMMAND(kFirstPage, &CScorvoChildFrame::OnFirstPage)
ON_COMMAND(kLastPage, &CScorvoChildFrame::OnLastPage)
ON_UPDATE_COMMAND_UI(kPreviousPage, &CScorvoChildFrame::OnUpdateNotFirstPage)
ON_UPDATE_COMMAND_UI(kFirstPage, &CScorvoChildFrame::OnUpdateNotFirstPage)
ON_UPDATE_COMMAND_UI(kNextPage, &CScorvoChildFrame::OnUpdateNotLastPage)
ON_UPDATE_COMMAND_UI(kLastPage, &CScorvoChildFrame::OnUpdateNotLastPage)
ON_COMMAND(kPageViewCommand, &CScorvoChildFrame::OnPageView)
ON_COMMAND(kScrollViewCommand, &CScorvoChildFrame::OnScrollView)
ON_COMMAND(kToggleViewCommand, &CScorvoChildFrame::OnToggleView)
ON_UPDATE_COMMAND_UI(kPageViewCommand, &CScorvoChildFrame::OnUpdatePageView)
ON_UPDATE_COMMAND_UI(kScrollViewCommand, &CScorvoChildFrame::OnUpdateScrollView)
ON_COMMAND(kUpdateLayout, &CScorvoChildFrame::OnUpdateLayout)
ON_COMMAND(kUpdateLayoutKeep, &CScorvoChildFrame::OnUpdateLayout)
ON_COMMAND(kUpdateLayoutUnfreeze, &CScorvoChildFrame::OnUpdateLayout)
ON_COMMAND(10511, &CScorvoChildFrame::OnNothing)
ON_COMMAND(10519, &CScorvoChildFrame::OnNothing)
ON_COMMAND(53130, &CScorvoChildFrame::OnNothing)
ON_COMMAND(58574, &CScorvoChildFrame::OnNothing)
END_MESSAGE_MAP()

CScorvoView* CScorvoChildFrame::GetScoreView() const {
    return dynamic_cast<CScorvoView*>(GetActiveView());
}

DocWindowState* CScorvoChildFrame::GetWindowState() const {
    CScorvoView* view = GetScoreView();
    return view ? view->GetWindowState() : nullptr;
}

CWnd* CScorvoChildFrame::CreateView(CCreateContext* context, UINT) {
    return CMDIChildWnd::CreateView(context, kScorePaneId);
}

int CScorvoChildFrame::OnCreate(CREATESTRUCTW* cs) {
    if (CMDIChildWnd::OnCreate(cs) == -1 || !CreateBars())
        return -1;
    // The view mode of new windows; a stored value other than 0, 1 and 3 counts as page view.
    const int mode = GetDefaultViewMode();
    if (DocWindowState* state = GetWindowState())
        state->view.viewMode = mode;
    bars_.measure = bars_.measureLast = 1;
    bars_.page = 1;
    bars_.horizontal = 0;
    return 0;
}

bool CScorvoChildFrame::CreateBars() {
    return true;
}

void CScorvoChildFrame::RecalcLayout(BOOL notify) {
    CMDIChildWnd::RecalcLayout(notify);
    RecalcScrollRanges();
}

bool CScorvoChildFrame::RecalcScrollRanges() {
    DocWindowState* state = GetWindowState();
    CScorvoView* view = GetScoreView();
    if (!state || !view || !view->m_hWnd)
        return false;
    RECT client;
    ::GetClientRect(view->m_hWnd, &client);
    bars_.pageCount = static_cast<int16_t>(std::max(CountScorePages(), 1));
    bars_.measureLast = static_cast<int16_t>(std::max(CountScoreMeasures(), 1));
    if (state->ViewMode() == ViewMode::Page) {
        POINT extent{}, corner{};
        GetArrangementExtent(state->view, bars_.page, state->view.Zoom(), extent, corner);
        bars_.horizontalMax = std::max<int32_t>(extent.x - client.right / 2, 0);
        bars_.verticalMax = std::max<int32_t>(extent.y - client.bottom / 2, 0);
    } else {
        bars_.horizontalMax = 0;
        bars_.verticalMax = 0;
    }
    bars_.page = std::clamp(bars_.page, int16_t{1}, bars_.pageCount);
    bars_.measure = std::clamp(bars_.measure, int16_t{1}, bars_.measureLast);
    bars_.vertical = std::clamp(bars_.vertical, 0, bars_.verticalMax);
    bars_.horizontal = std::clamp(bars_.horizontal, 0, bars_.horizontalMax);
    ApplyScroll();
    return true;
}

void CScorvoChildFrame::ApplyScroll() {
    DocWindowState* state = GetWindowState();
    if (!state)
        return;
    state->view.currentPage = bars_.page;
    if (state->ViewMode() == ViewMode::Page)
        state->view.scroll = POINT{bars_.horizontal, bars_.vertical};
    else
        state->view.scroll = POINT{bars_.measure, bars_.vertical};
}

void CScorvoChildFrame::UpdateViews(LPARAM hint) {
    if (CScorvoView* view = GetScoreView())
        view->OnUpdate(nullptr, hint & ~UpdateHint::CurrentWindowOnly, nullptr);
}

void CScorvoChildFrame::Redraw(int redraw) {
    ApplyScroll();
    if (redraw != BarRedraw::None)
        UpdateViews(HintOf(redraw));
}

bool CScorvoChildFrame::SetMeasure(int16_t measure, int redraw) {
    const int16_t next = std::clamp(measure, int16_t{1}, bars_.measureLast);
    const bool changed = next != bars_.measure;
    bars_.measure = next;
    Redraw(redraw);
    return changed;
}

bool CScorvoChildFrame::SetPage(int16_t page, int redraw) {
    const int16_t next = std::clamp(page, int16_t{1}, bars_.pageCount);
    const bool changed = next != bars_.page;
    bars_.page = next;
    RecalcScrollRanges();
    Redraw(redraw);
    return changed;
}

void CScorvoChildFrame::SetVerticalPosition(int32_t position, int redraw) {
    bars_.vertical = std::clamp(position, 0, bars_.verticalMax);
    Redraw(redraw);
}

void CScorvoChildFrame::SetHorizontalPosition(int32_t position, int redraw) {
    bars_.horizontal = std::clamp(position, 0, bars_.horizontalMax);
    Redraw(redraw);
}

POINT CScorvoChildFrame::GetDrawOrigin() const {
    return POINT{-bars_.horizontal, -bars_.vertical};
}

void CScorvoChildFrame::RememberViewState() {
    DocWindowState* state = GetWindowState();
    if (!state)
        return;
    rememberedZoom_ = state->Zoom();
    rememberedVertical_ = bars_.vertical;
    rememberedHorizontal_ = bars_.horizontal;
    rememberedValid_ = true;
}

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
    const int16_t low = state->ViewMode() == ViewMode::Third ? kSmallestThirdViewZoom : kSmallestZoom;
    percent = std::clamp(percent, low, kLargestZoom);
    if (percent == old)
        return false;
    const int32_t keptVertical = rememberedVertical_, keptHorizontal = rememberedHorizontal_;
    const int32_t vertical = bars_.vertical, horizontal = bars_.horizontal;
    RememberViewState();
    rememberedZoom_ = old;
    state->SetZoom(percent);
    RecalcScrollRanges();
    if (restore) {
        SetVerticalPosition(keptVertical, BarRedraw::None);
        SetHorizontalPosition(keptHorizontal, BarRedraw::None);
    } else {
        // The positions keep their place in the music: scaled by the zoom, half away from zero.
        SetVerticalPosition(old ? MulDivRound(vertical, percent, old) : vertical, BarRedraw::None);
        if (state->ViewMode() == ViewMode::Page)
            SetHorizontalPosition(old ? MulDivRound(horizontal, percent, old) : horizontal, BarRedraw::None);
    }
    state->view.RequestRedraw(RedrawLevel::Rebuild);
    return true;
}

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
    state->view.RequestRedraw(RedrawLevel::Rebuild);
    if (redraw)
        UpdateViews(kPageHint);
    return true;
}

void CScorvoChildFrame::PageViewSwitch(int16_t page) {
    DocWindowState* state = GetWindowState();
    state->view.viewMode = ViewMode::Page;
    bars_.vertical = 0;
    if (page == 0)
        page = FindPageOfScoreMeasure(bars_.measure);
    RecalcScrollRanges();
    SetPage(std::max<int16_t>(page, 1), BarRedraw::None);
    SetVerticalPosition(0, BarRedraw::None);
}

void CScorvoChildFrame::ScrollViewSwitch(int mode, int16_t measure) {
    DocWindowState* state = GetWindowState();
    state->view.viewMode = mode;
    if (mode == ViewMode::Third)
        state->SetZoom(std::max(state->Zoom(), kSmallestThirdViewZoom));
    RecalcScrollRanges();
    SetMeasure(measure > 0 ? measure : 1, BarRedraw::None);
    SetVerticalPosition(0, BarRedraw::None);
}

void CScorvoChildFrame::PageDown() {
    DocWindowState* state = GetWindowState();
    CScorvoView* view = GetScoreView();
    if (!state || !view)
        return;
    const int16_t page = bars_.page;
    const bool pageView = state->ViewMode() == ViewMode::Page;
    if (pageView && state->Zoom() <= view->FitPageZoom(page)) {
        GoToPage(static_cast<int16_t>(page + 1));
        return;
    }
    RECT client;
    ::GetClientRect(view->m_hWnd, &client);
    const int32_t before = bars_.vertical;
    SetVerticalPosition(before + client.bottom - kDpi / 2, BarRedraw::None);
    if (bars_.vertical != before) {
        UpdateViews(kPageHint);
    } else if (pageView) {
        GoToPage(static_cast<int16_t>(page + 1));
    }
}

void CScorvoChildFrame::PageUp() {
    DocWindowState* state = GetWindowState();
    CScorvoView* view = GetScoreView();
    if (!state || !view)
        return;
    const int16_t page = bars_.page;
    const bool pageView = state->ViewMode() == ViewMode::Page;
    if (pageView && state->Zoom() <= view->FitPageZoom(page) && (bars_.vertical > 0 || page > 1)) {
        if (bars_.vertical <= 0)
            SetPage(static_cast<int16_t>(page - 1), BarRedraw::None);
        SetVerticalPosition(0, BarRedraw::None);
        UpdateViews(kPageHint);
        return;
    }
    RECT client;
    ::GetClientRect(view->m_hWnd, &client);
    const int32_t before = bars_.vertical;
    SetVerticalPosition(before - (client.bottom - kDpi / 2), BarRedraw::None);
    if (bars_.vertical != before) {
        UpdateViews(kPageHint);
    } else if (pageView && page > 1) {
        SetPage(static_cast<int16_t>(page - 1), BarRedraw::None);
        SetVerticalPosition(bars_.verticalMax, BarRedraw::None);
        UpdateViews(kPageHint);
    }
}

void CScorvoChildFrame::EnableFrameControls(bool enable, bool barsOnly) {
    bars_.enabled = enable;
    if (!barsOnly)
        ::EnableWindow(m_hWnd, enable);
}

void CScorvoChildFrame::StepPageOrMeasures(int16_t step) {
    DocWindowState* state = GetWindowState();
    if (state && state->ViewMode() == ViewMode::Page)
        GoToPage(static_cast<int16_t>(bars_.page + step));
    else
        SetMeasure(static_cast<int16_t>(bars_.measure + step), BarRedraw::Now);
}

void CScorvoChildFrame::GoToPage(int16_t page) {
    if (SetPage(page, BarRedraw::None)) {
        SetVerticalPosition(0, BarRedraw::None);
        UpdateViews(kPageHint);
    }
}

void CScorvoChildFrame::OnUpdateNotFirstPage(CCmdUI* ui) {
    ui->Enable(bars_.page != 1);
}

void CScorvoChildFrame::OnUpdateNotLastPage(CCmdUI* ui) {
    ui->Enable(bars_.page != bars_.pageCount);
}

void CScorvoChildFrame::OnToggleView() {
    DocWindowState* state = GetWindowState();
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

void CScorvoChildFrame::OnUpdateLayout() {
    UpdateWholeLayout(LibraryString::LayoutUpdateCaption);
    RecalcScrollRanges();
    if (DocWindowState* state = GetWindowState())
        state->view.RequestRedraw(RedrawLevel::Rebuild);
    UpdateViews(kPageHint);
}
