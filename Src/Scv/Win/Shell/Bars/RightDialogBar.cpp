#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/StaffNameTexts.h"
#include "Scv/Views/ViewLists.h"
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

constexpr int kStaffNameLength = 64;
constexpr int kStaffMessageLength = 30;
// The program's vertical line step: half an inch of the screen.
constexpr int32_t kVerticalLineStep = 48;
constexpr int kWheelDivisor = 10;
// A staff's lines span four spaces; positions count from a staff's top line (MVPU).
constexpr int32_t kStaffLinesHeight = 96;

// The staff of the list whose lines reach the height (MVPU, y up from the list's top); 0 when none.
int16_t StaffAtVerticalPosition(uint16_t list, int32_t y) {
    IULIST staves(list);
    const int count = staves.Count(-1);
    for (int slot = 1; slot <= count; ++slot) {
        INSTUSED entry;
        const int16_t staff = staves.GetEntry(slot, -1, &entry);
        if (staff != 0 && y <= entry.separ && y > entry.separ - kStaffLinesHeight)
            return staff;
    }
    return 0;
}

CScorvoChildFrame* FrameOf(const CControlBar& bar) {
    return dynamic_cast<CScorvoChildFrame*>(bar.GetDockingFrame());
}

} // namespace

BOOL SVVerticalScrollBar::Create(CWnd* parent, UINT templateId, DWORD style, UINT id) {
    if (!CDialogBar::Create(parent, templateId, style, id))
        return FALSE;
    scroll_.SubclassDlgItem(kVerticalScrollItem, this);
    return TRUE;
}

void SVVerticalScrollBar::SetScrollRange(int32_t minimum, int32_t maximum, int32_t pageSize) {
    WriteScrollRange(scroll_, minimum, maximum, pageSize);
    scroll_.EnableWindow(maximum > 0);
}

void SVVerticalScrollBar::GetScrollRange(int32_t& minimum, int32_t& maximum, int32_t& pageSize) const {
    ReadScrollRange(scroll_, minimum, maximum, pageSize);
}

int32_t SVVerticalScrollBar::GetVerticalPos() const {
    return scroll_.GetScrollPos();
}

bool SVVerticalScrollBar::SetVerticalPos(int32_t position, bool followPage) {
    const int32_t before = GetVerticalPos();
    scroll_.SetScrollPos(position, TRUE);
    if (followPage && GetCurrentViewMode() == ViewMode::Page && GetPageDisplayMode() == PageDisplay::VerticalColumn)
        if (CScorvoChildFrame* frame = FrameOf(*this))
            if (DocWindowState* state = frame->GetWindowState()) {
                const POINT at{frame->Bars().horizontal, GetVerticalPos()};
                if (const int16_t page = FindPageAtPoint(state->view, at, nullptr); page > 0)
                    frame->PageBar().TakePage(page);
            }
    return GetVerticalPos() != before;
}

int32_t SVVerticalScrollBar::ScrollStep(WORD code) const {
    const int32_t half = kVerticalLineStep / 2;
    switch (code) {
    case SB_LINEUP:
        return -half;
    case SB_LINEDOWN:
        return half;
    case SB_PAGEUP:
    case SB_PAGEDOWN: {
        RECT client{};
        GetClientRect(&client);
        const int32_t page = client.bottom - half;
        return code == SB_PAGEUP ? -page : page;
    }
    default:
        return 0;
    }
}

void SVVerticalScrollBar::ShowScrollFeedback(int32_t position) {
    const double devicePerPageUnit = std::max<int16_t>(GetCurrentZoom(), 1) / 100.0 / 3.0;
    const int mode = GetCurrentViewMode();
    if (mode == ViewMode::Page) {
        int32_t device = position;
        if (GetPageDisplayMode() == PageDisplay::VerticalColumn)
            if (CScorvoChildFrame* frame = FrameOf(*this))
                if (DocWindowState* state = frame->GetWindowState()) {
                    POINT corner{};
                    if (FindPageAtPoint(state->view, POINT{frame->Bars().horizontal, position}, &corner) > 0)
                        device = position - corner.y;
                }
        ShowStatusMessage(LibraryString::VerticalPositionStatus, BarSupport::DeviceDistanceText(device).c_str());
        return;
    }
    DocWindowState* state = FrameOf(*this) ? FrameOf(*this)->GetWindowState() : nullptr;
    const int32_t top = mode == ViewMode::Third ? kThirdViewTopMargin : (state ? state->scrollViewTop : 0);
    const auto h = static_cast<int32_t>((position - top * devicePerPageUnit) / devicePerPageUnit);
    const int16_t staff = StaffAtVerticalPosition(static_cast<uint16_t>(GetViewModeList()), kStaffLinesHeight - h);
    if (staff == 0) {
        ShowStatusMessageW(u"");
        return;
    }
    namedStaff_ = staff;
    WCHAR name[kStaffNameLength + 1] = {};
    GetStaffNameAtW(staff, 1, name, kStaffNameLength + 1, StaffNameFallback::Plain, true, true);
    std::u16string text = LoadWideString(LibraryString::TopStaffStatus);
    if (text.size() > kStaffMessageLength)
        text.resize(kStaffMessageLength);
    ShowStatusMessageW(text.c_str(), name);
}

void SVVerticalScrollBar::OnVerticalScroll(WORD code) {
    const int32_t p = GetVerticalPos();
    int32_t next = p;
    switch (code) {
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        SCROLLINFO info{};
        scroll_.GetScrollInfo(&info, SIF_TRACKPOS);
        next = info.nTrackPos;
        ShowScrollFeedback(next);
        break;
    }
    case SB_TOP:
        ShowScrollFeedback(0);
        next = 0;
        break;
    case SB_BOTTOM:
        next = INT_MAX;
        break;
    case SB_LINEUP:
    case SB_LINEDOWN:
    case SB_PAGEUP:
    case SB_PAGEDOWN:
        next = static_cast<int32_t>(std::clamp<int64_t>(int64_t{p} + ScrollStep(code), INT_MIN, INT_MAX));
        break;
    default:
        return;
    }
    if (!SetVerticalPos(next, true))
        return;
    BarSupport::FinishScroll(*this);
}

void SVVerticalScrollBar::OnMouseWheel(int delta) {
    if (CScorvoChildFrame* frame = FrameOf(*this))
        frame->ScrollToVertical(GetVerticalPos() - delta / kWheelDivisor, BarRedraw::Later, true);
}

BOOL SVVerticalScrollBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_SIZE:
        if (scroll_.m_hWnd) {
            RECT client;
            GetClientRect(&client);
            ::MoveWindow(scroll_.m_hWnd, 0, 0, client.right, client.bottom, TRUE);
        }
        *result = 0;
        return TRUE;
    case WM_MOUSEWHEEL:
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        *result = 1;
        return TRUE;
    case WM_VSCROLL:
        if (reinterpret_cast<HWND>(lParam) == scroll_.m_hWnd)
            OnVerticalScroll(LOWORD(wParam));
        *result = 0;
        return TRUE;
    default:
        return CDialogBar::OnWndMsg(message, wParam, lParam, result);
    }
}

// The bar's 32-bit range and position through the current document window; nothing without one.
SCV_TEST(TestVertScrollBarRange, Scorvo) {
    auto* frame = dynamic_cast<CScorvoChildFrame*>(CWnd::FromHandlePermanent(GetCurrentDocumentWindow()));
    if (!frame)
        return;
    SVVerticalScrollBar& bar = frame->VerticalBar();
    int32_t savedMin = 0, savedMax = 0, savedPage = 0;
    bar.GetScrollRange(savedMin, savedMax, savedPage);
    const int32_t savedPosition = bar.GetVerticalPos();
    bar.SetScrollRange(100000, 200000, 100);
    int32_t minimum = 0, maximum = 0, page = 0;
    bar.GetScrollRange(minimum, maximum, page);
    LONGS_EQUAL(100000, minimum);
    LONGS_EQUAL(200000, maximum);
    LONGS_EQUAL(100, page);
    bar.SetVerticalPos(150000, false);
    LONGS_EQUAL(150000, bar.GetVerticalPos());
    bar.SetScrollRange(savedMin, savedMax, savedPage);
    bar.SetVerticalPos(savedPosition, false);
}
