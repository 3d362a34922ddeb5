#include "Scv/Win/Shell/Bars/DocumentBars.h"

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ScvString.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Shell/Bars/BarSupport.h"
#include "Scv/Win/Shell/ChildFrm.h"
#include "Scv/Win/Shell/MainFrm.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace BarSupport {

void FocusMainWindow() {
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        ::SetFocus(main->m_hWnd);
}

void RestoreIdleText() {
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        ::SendMessageW(main->m_hWnd, WM_SETMESSAGESTRING, kIdleMessageId, 0);
}

void TellToolViewScrolled(int how) {
    SendToScoreViewTool(ScoreViewMessage::ViewScrolled, how);
}

void ShowMoved(CControlBar& bar, uint32_t hint) {
    if (auto* frame = dynamic_cast<CScorvoChildFrame*>(bar.GetDockingFrame()))
        frame->ApplyScroll();
    UpdateScoreViews(hint);
}

void GetShownMeasureSpan(int16_t& first, int16_t& last) {
    first = last = 0;
    for (const StaffSystemInfo& system : GetCurrentReportTable().systems)
        for (const MeasureReport& report : system.measures) {
            if (first == 0)
                first = report.measure;
            last = report.measure;
        }
}

int16_t MeasuresOnScreen() {
    int16_t first = 0, last = 0;
    GetShownMeasureSpan(first, last);
    return first != 0 && last != 0 ? static_cast<int16_t>(std::max(last - first, 1)) : 1;
}

std::u16string DeviceDistanceText(int32_t device) {
    // The screen has 96 device units an inch at 100 per cent, the page 288 units.
    constexpr double kPageUnitsPerDevice = 3.0;
    constexpr int kDecimals = 5;
    const double zoom = std::max<int16_t>(GetCurrentZoom(), 1) / 100.0;
    ScvString text;
    MvpuDoubleToUserUnitString(MeasurementUnit::Current, text, device * kPageUnitsPerDevice / zoom, kDecimals, false);
    const std::string narrow = text.GetText();
    return std::u16string(narrow.begin(), narrow.end());
}

void StretchScrollBar(const CControlBar& bar, const CScrollBar& scroll) {
    constexpr LONG kRightGap = 19;
    if (!scroll.m_hWnd)
        return;
    RECT client, rect;
    bar.GetClientRect(&client);
    scroll.GetWindowRect(&rect);
    POINT corner{rect.left, rect.top};
    ::ScreenToClient(bar.m_hWnd, &corner);
    ::MoveWindow(scroll.m_hWnd, corner.x, corner.y, std::max<LONG>(client.right - kRightGap - corner.x, 0),
                 rect.bottom - rect.top, TRUE);
}

void FinishScroll(CControlBar& bar) {
    RecalcCurrentScrollRanges();
    TellToolViewScrolled(0);
    RestoreIdleText();
    ShowMoved(bar, kReplayScrolledHint);
}

void RepeatWhileHeld(int key, const std::vector<DWORD>& firstWaits, DWORD laterWait,
                     const std::function<void()>& step) {
    for (size_t steps = 0; ::GetAsyncKeyState(key) < 0; ++steps) {
        step();
        const DWORD wait = steps < firstWaits.size() ? firstWaits[steps] : laterWait;
        const DWORD until = ::GetTickCount() + wait;
        while (::GetAsyncKeyState(key) < 0 && static_cast<int32_t>(until - ::GetTickCount()) > 0)
            if (PumpPendingMessages() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool IsClickOf(WPARAM wParam, int first, int count) {
    const int id = LOWORD(wParam);
    return HIWORD(wParam) == BN_CLICKED && id >= first && id < first + count;
}

} // namespace BarSupport

void SubclassBottomBarItems(CDialogBar& bar, CEdit& field, SVLayerButton (&layers)[kLayerCount], CScrollBar& scroll) {
    scroll.SubclassDlgItem(kBarScrollItem, &bar);
    for (int i = 0; i < kLayerCount; ++i)
        layers[i].SubclassDlgItem(static_cast<UINT>(kCmdViewLayer1 + i), &bar);
    field.SubclassDlgItem(kBarFieldItem, &bar);
}

void WriteScrollRange(CScrollBar& scroll, int32_t minimum, int32_t maximum, int32_t pageSize) {
    const int32_t page = std::max(pageSize, 1);
    SCROLLINFO info{
        sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, minimum, maximum + page - 1, static_cast<UINT>(page), 0, 0};
    scroll.SetScrollInfo(&info, TRUE);
}

void ReadScrollRange(const CScrollBar& scroll, int32_t& minimum, int32_t& maximum, int32_t& pageSize) {
    SCROLLINFO info{};
    scroll.GetScrollInfo(&info, SIF_RANGE | SIF_PAGE);
    minimum = info.nMin;
    maximum = info.nMax - static_cast<int32_t>(info.nPage) + 1;
    pageSize = static_cast<int32_t>(info.nPage);
}

void SVLayerButton::OnClicked() {
    BarSupport::FocusMainWindow();
    BarSupport::RestoreIdleText();
}
