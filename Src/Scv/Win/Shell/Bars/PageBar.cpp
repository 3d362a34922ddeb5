#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/WideNumbers.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Shell/Bars/BarSupport.h"
#include "Scv/Win/Shell/Bars/DocumentBars.h"
#include "Scv/Win/Shell/ChildFrm.h"
#include "Scv/Win/Shell/ScorvoView.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

// The page field reads at most this many characters.
constexpr int kPageFieldLength = 150;
// A held page button waits 500 ms after each of its first three steps, then this long.
constexpr DWORD kLaterHoldWait = 125;
// The program's horizontal line step: half an inch of the screen.
constexpr int32_t kHorizontalLineStep = 48;

bool SideBySide() {
    const int mode = GetPageDisplayMode();
    return mode == PageDisplay::HorizontalRow || mode == PageDisplay::VerticalColumn;
}

int16_t PageCount() {
    return static_cast<int16_t>(std::max(PageSpec::CountPages(), 1));
}

int16_t ReadPageField(HWND field) {
    WCHAR text[kPageFieldLength + 1] = {};
    ::GetWindowTextW(field, text, kPageFieldLength + 1);
    const long value = _wtol(text);
    return static_cast<int16_t>(std::clamp<long>(value, 0, SHRT_MAX));
}

ScoreView* ViewOf(const CControlBar& bar) {
    auto* frame = dynamic_cast<CScorvoChildFrame*>(bar.GetDockingFrame());
    DocWindowState* state = frame ? frame->GetWindowState() : nullptr;
    return state ? &state->view : nullptr;
}

} // namespace

LRESULT SVPageEditCntl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* bar = dynamic_cast<SVPageDialogBar*>(GetParent());
    if (message == WM_CHAR) {
        if (wParam != VK_BACK && !(wParam >= '0' && wParam <= '9'))
            return 0;
    } else if (message == WM_KEYDOWN && bar) {
        const int n = ReadPageField(m_hWnd);
        switch (wParam) {
        case VK_TAB:
        case VK_RETURN:
            ::SendMessageW(bar->m_hWnd, kGoToPageMessage, static_cast<WPARAM>(n), 0);
            BarSupport::FocusMainWindow();
            return 0;
        case VK_END:
            ::SendMessageW(bar->m_hWnd, kGoToPageMessage, static_cast<WPARAM>(PageCount()), 0);
            return 0;
        case VK_HOME:
            ::SendMessageW(bar->m_hWnd, kGoToPageMessage, 1, 0);
            return 0;
        case VK_UP:
        case VK_ADD:
            ::SendMessageW(bar->m_hWnd, kGoToPageMessage, static_cast<WPARAM>(n + 1), 0);
            return 0;
        case VK_DOWN:
        case VK_SUBTRACT:
            ::SendMessageW(bar->m_hWnd, kGoToPageMessage, static_cast<WPARAM>(std::max(n - 1, 0)), 0);
            return 0;
        default:
            break;
        }
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

BOOL SVPageDialogBar::Create(CWnd* parent, UINT templateId, DWORD style, UINT id) {
    if (!CDialogBar::Create(parent, templateId, style, id))
        return FALSE;
    SubclassBottomBarItems(*this, edit_, layers_, scroll_);
    first_.SubclassDlgItem(kFirstPageItem, this);
    previous_.SubclassDlgItem(kCmdDocumentPreviousPage, this);
    next_.SubclassDlgItem(kCmdDocumentNextPage, this);
    last_.SubclassDlgItem(kCmdDocumentLastPage, this);
    return TRUE;
}

void SVPageDialogBar::SetScrollRange(int32_t minimum, int32_t maximum, int32_t pageSize) {
    WriteScrollRange(scroll_, minimum, maximum, pageSize);
}

void SVPageDialogBar::GetScrollRange(int32_t& minimum, int32_t& maximum, int32_t& pageSize) const {
    ReadScrollRange(scroll_, minimum, maximum, pageSize);
}

int32_t SVPageDialogBar::GetHorizontalPos() const {
    return scroll_.GetScrollPos();
}

bool SVPageDialogBar::SetHorizontalPos(int32_t position, bool followPage) {
    const int32_t before = GetHorizontalPos();
    scroll_.SetScrollPos(position, TRUE);
    if (followPage && SideBySide())
        if (ScoreView* view = ViewOf(*this)) {
            // Side by side, the scroll position is the window's place among the arranged pages.
            auto* frame = dynamic_cast<CScorvoChildFrame*>(GetDockingFrame());
            const POINT at{GetHorizontalPos(), frame ? frame->Bars().vertical : 0};
            if (const int16_t page = FindPageAtPoint(*view, at, nullptr); page > 0)
                TakePage(page);
        }
    return GetHorizontalPos() != before;
}

void SVPageDialogBar::GoToPage(int16_t page, int redraw, bool tellTool, bool scrollToPage) {
    page = std::max<int16_t>(std::min(page, PageCount()), 1);
    const std::string digits = std::to_string(page);
    ::SetWindowTextW(edit_.m_hWnd, std::u16string(digits.begin(), digits.end()).c_str());
    page_ = page;
    if (tellTool)
        BarSupport::TellToolViewScrolled(1);
    ScoreView* view = ViewOf(*this);
    if (scrollToPage && view && SideBySide()) {
        POINT lowerLeft{}, upperRight{};
        if (GetPagePosition(*view, page, lowerLeft, upperRight)) {
            auto* frame = dynamic_cast<CScorvoChildFrame*>(GetDockingFrame());
            const bool column = GetPageDisplayMode() == PageDisplay::VerticalColumn;
            if (column && frame)
                frame->SetVerticalPosition(upperRight.y, BarRedraw::None);
            if (!column || (GetPageDisplayFlags() & PageDisplay::FacingPages))
                SetHorizontalPos(lowerLeft.x, false);
        }
    }
    // The page view shows the window's page: its ranges and view follow the page.
    if (auto* frame = dynamic_cast<CScorvoChildFrame*>(GetDockingFrame()))
        frame->RecalcScrollRanges();
    switch (redraw) {
    case 1:
        UpdateScoreViews(BarSupport::kPageHint);
        break;
    case 2:
        UpdateScoreViews(BarSupport::kScrolledHint);
        break;
    case 3:
        if (CScorvoView* active = GetActiveScoreView())
            if (HDC dc = ::GetDC(active->m_hWnd)) {
                ::SendMessageW(active->m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
                ::ReleaseDC(active->m_hWnd, dc);
            }
        break;
    default:
        break;
    }
}

void SVPageDialogBar::FocusPageField() {
    ::SetFocus(edit_.m_hWnd);
    edit_.SetSel(0, -1);
}

void SVPageDialogBar::FirstPage() {
    BarSupport::FocusMainWindow();
    TurnToPage(1);
}

void SVPageDialogBar::LastPage() {
    TurnToPage(PageCount());
    BarSupport::FocusMainWindow();
}

void SVPageDialogBar::StepWhileHeld(int direction) {
    int16_t target = static_cast<int16_t>(page_ + direction);
    BarSupport::RepeatWhileHeld(VK_LBUTTON, {500, 500, 500}, kLaterHoldWait, [&] {
        GoToPage(static_cast<int16_t>(target + direction), 0, true, true);
        target = page_;
    });
    TurnToPage(target);
    BarSupport::FocusMainWindow();
}

void SVPageDialogBar::PreviousPage() {
    StepWhileHeld(-1);
}

void SVPageDialogBar::NextPage() {
    StepWhileHeld(1);
}

int32_t SVPageDialogBar::ScrollStep(WORD code) const {
    const int32_t half = kHorizontalLineStep / 2;
    switch (code) {
    case SB_LINEUP:
        return -half;
    case SB_LINEDOWN:
        return half;
    case SB_PAGEUP:
    case SB_PAGEDOWN: {
        RECT client{};
        if (CFrameWnd* frame = GetDockingFrame())
            ::GetClientRect(frame->m_hWnd, &client);
        const int32_t page = client.right - half;
        return code == SB_PAGEUP ? -page : page;
    }
    case SB_TOP:
        return INT_MIN;
    case SB_BOTTOM:
        return INT_MAX;
    default:
        return 0;
    }
}

void SVPageDialogBar::OnHorizontalScroll(WORD code) {
    const int32_t p = GetHorizontalPos();
    int32_t next = p;
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) {
        SCROLLINFO info{};
        scroll_.GetScrollInfo(&info, SIF_TRACKPOS);
        next = info.nTrackPos;
        if (code == SB_THUMBTRACK) {
            // The distance from the left edge (of the page under it, with pages in a row) in the current unit.
            int32_t device = next;
            if (ScoreView* view = ViewOf(*this); view && GetPageDisplayMode() == PageDisplay::HorizontalRow) {
                POINT corner{};
                if (FindPageAtPoint(*view, POINT{next, view->scroll.y}, &corner) > 0)
                    device = next - corner.x;
            }
            ShowStatusMessage(LibraryString::HorizontalPositionStatus, BarSupport::DeviceDistanceText(device).c_str());
        }
    } else if (code == SB_TOP) {
        next = 0;
    } else if (code == SB_BOTTOM) {
        next = INT_MAX;
    } else if (code <= SB_PAGEDOWN) {
        next = static_cast<int32_t>(std::clamp<int64_t>(int64_t{p} + ScrollStep(code), INT_MIN, INT_MAX));
    } else {
        return;
    }
    if (!SetHorizontalPos(next, true))
        return;
    BarSupport::FinishScroll(*this);
}

BOOL SVPageDialogBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_SIZE:
        BarSupport::StretchScrollBar(*this, scroll_);
        *result = 0;
        return TRUE;
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == scroll_.m_hWnd)
            OnHorizontalScroll(LOWORD(wParam));
        *result = 0;
        return TRUE;
    case kGoToPageMessage:
        TurnToPage(static_cast<int16_t>(wParam));
        *result = 0;
        return TRUE;
    case WM_COMMAND:
        if (BarSupport::IsClickOf(wParam, kCmdViewLayer1, kLayerCount))
            layers_[LOWORD(wParam) - kCmdViewLayer1].OnClicked();
        if (BarSupport::IsClickOf(wParam, kFirstPageItem, 1)) {
            FirstPage();
            *result = 0;
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CDialogBar::OnWndMsg(message, wParam, lParam, result);
}
