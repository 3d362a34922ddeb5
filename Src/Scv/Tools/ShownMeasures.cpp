/*
 * Answers what the current window shows by reading the view state, the client rectangle and the
 * report table anew at each query. Kept between calls are the scroll view's top and the page range
 * last captured, both set back to 0 by the reset. Captured pages are therefore a snapshot that can
 * differ from GetShownPageRange after the table changes.
 */
#include "Scv/Tools/ShownMeasures.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/MeasureInView.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"

#include <algorithm>

namespace {

constexpr int32_t kStudioOriginAcross = 36, kStudioOriginDown = 144;
// The views drawn again after a scroll.
constexpr LPARAM kScrolledHint = 4096;
constexpr int kPageShift = 16;
constexpr uint32_t kPageMask = 0xFFFF;

int32_t scrollViewTop = 0;
int32_t shownPages = 0;
const GlobalReset shownMeasuresReset([] {
    scrollViewTop = 0;
    shownPages = 0;
});

bool InScrollingView(const ScoreView& view) {
    return view.viewMode == ViewMode::Scroll || view.viewMode == ViewMode::Third;
}

} // namespace

void SetScrollViewTop(int32_t value) {
    scrollViewTop = std::max(value, 0);
}

int32_t GetScrollViewTop() {
    return scrollViewTop;
}

int32_t StudioViewOrigin(bool vertical) {
    return vertical ? kStudioOriginDown : kStudioOriginAcross;
}

int32_t GetFirstVisibleReportIndex() {
    ToolHost* host = GetToolHost();
    HWND view = host ? host->ActiveScoreView() : nullptr;
    RECT client{};
    if (!view || !GetClientRect(view, &client))
        return 0;
    // A negative answer from the search becomes 0, so 0 may mean the first report or none; callers
    // have to check the report itself.
    return std::max(FindFirstVisibleReport(client, nullptr, false, -1), 0);
}

int16_t GetFirstVisibleMeasure() {
    // In these modes scroll.x holds a measure number, and anything below 1 counts as 1.
    if (const ScoreView* view = GetCurrentViewState(); view && InScrollingView(*view))
        return static_cast<int16_t>(std::max<LONG>(view->scroll.x, 1));
    const IMTREPORT* report = GetIMTReportAt(GetFirstVisibleReportIndex());
    return report && report->measure > 0 ? report->measure : int16_t{1};
}

void GetShownPageRange(int16_t& first, int16_t& last) {
    const std::vector<Page_Object>& pages = GetCurrentReportTable().pages;
    if (pages.empty()) {
        const ScoreView* view = GetCurrentViewState();
        first = last = view ? view->currentPage : int16_t{1};
        return;
    }
    // The whole list is scanned, so the pages need not be in order.
    first = last = pages.front().page;
    for (const Page_Object& page : pages) {
        first = std::min(first, page.page);
        last = std::max(last, page.page);
    }
}

bool IsPageShown(int16_t page) {
    int16_t first = 0, last = 0;
    GetShownPageRange(first, last);
    return page >= first && page <= last;
}

int32_t ShownPageRange::Capture() {
    int16_t first = 0, last = 0;
    GetShownPageRange(first, last);
    // Pages 3 to 5 give 5 * 65536 + 3 = 327683. The mask keeps a negative first page from spilling
    // into the high half.
    shownPages =
        static_cast<int32_t>((static_cast<uint32_t>(last) << kPageShift) | (static_cast<uint32_t>(first) & kPageMask));
    return shownPages;
}

int32_t ShownPageRange::Value() {
    return shownPages;
}

int32_t ScrollReportIntoView(int32_t index, const RECT* margins, bool redraw, bool forceRedraw) {
    const IMTREPORT* report = GetIMTReportAt(index);
    if (!report)
        return index;
    // Copied before scrolling, since the table may change and the pointer and index with it; the
    // pair is what finds the report again at the end.
    const int32_t staff = report->staff;
    const int16_t measure = report->measure;
    // This is the overload with two parameters, not a recursive call.
    const bool changed = ScrollReportIntoView(index, margins);
    if (redraw && (changed || forceRedraw))
        if (ToolHost* host = GetToolHost())
            host->UpdateScoreViews(kScrolledHint);
    return FindIMTReport(static_cast<int16_t>(staff), measure, nullptr);
}
