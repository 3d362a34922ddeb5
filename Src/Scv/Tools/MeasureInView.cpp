#include "Scv/Tools/MeasureInView.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"

#include <algorithm>

namespace {

constexpr RECT kDefaultMargins{10, 25, 10, 25};
// The update hints: every score view drawn again, and the layout of the pages changed.
constexpr LPARAM kRedrawAllHint = 8;
constexpr LPARAM kLayoutHint = 4104;

// Draws the current view now, so that its report table holds what it shows.
void RedrawNow(LPARAM hint) {
    ToolHost* host = GetToolHost();
    if (!host)
        return;
    host->UpdateScoreViews(hint);
    if (HWND view = host->ActiveScoreView())
        UpdateWindow(view);
}

// In page view, the measure's page becomes the shown page when the table does not hold it; whether it changed.
bool ShowPageOfMeasure(int16_t measure) {
    ScoreView* view = GetCurrentViewState();
    if (!view || view->viewMode != ViewMode::Page)
        return false;
    const int16_t page = PageSpec::FindPageOfMeasure(measure);
    if (page <= 0 || page == view->currentPage)
        return false;
    view->currentPage = page;
    view->RequestRedraw(RedrawLevel::Rebuild);
    RedrawNow(kRedrawAllHint);
    return true;
}

int32_t StepReport(int32_t index, int16_t measure, int step, int32_t specialFilter) {
    for (int32_t i = index + step;; i += step) {
        const IMTREPORT* r = i >= 0 ? GetIMTReportAt(i) : nullptr;
        if (!r || r->measure != measure)
            return -1;
        if (specialFilter == -1 || r->specialStaff == specialFilter)
            return i;
    }
}

} // namespace

bool ScrollReportIntoView(int32_t index, const RECT* margins) {
    ToolHost* host = GetToolHost();
    const IMTREPORT* report = GetIMTReportAt(index);
    HWND view = host ? host->ActiveScoreView() : nullptr;
    RECT client{};
    if (!report || !view || !GetClientRect(view, &client))
        return false;
    const RECT m = margins ? *margins : kDefaultMargins;
    const RECT r = GetStaffMeasureFrameRect(*report);
    auto offset = [](LONG low, LONG high, LONG from, LONG to) -> int32_t {
        if (low < from)
            return low - from;
        return high > to ? std::min(high - to, low - from) : 0;
    };
    const int32_t dx = offset(r.left, r.right, client.left + m.left, client.right - m.right);
    const int32_t dy = offset(r.top, r.bottom, client.top + m.top, client.bottom - m.bottom);
    if (dx == 0 && dy == 0)
        return false;
    const ToolScrollState before = host->GetScrollState();
    const bool pageView = host->CurrentViewMode() == ViewMode::Page;
    const int32_t vertical = std::clamp(before.vertical + dy, 0, std::max(before.verticalMax, 0));
    const int32_t horizontal =
        pageView ? std::clamp(before.horizontal + dx, 0, std::max(before.horizontalMax, 0)) : before.horizontal;
    if (!pageView && dx != 0)
        host->AddScrollViewOffset(dx);
    host->SetScrollPositions(vertical, horizontal, pageView);
    return true;
}

int32_t LocateMeasureReport(int16_t staff, int16_t measure, int mode, const RECT* margins, bool redraw,
                            bool forceScroll, int32_t specialFilter) {
    if (mode == LocateMode::PreviousMeasure)
        --measure;
    else if (mode == LocateMode::NextMeasure)
        ++measure;
    int32_t index = FindIMTReport(staff, measure, nullptr);
    if (mode == LocateMode::PreviousReport || mode == LocateMode::NextReport)
        return index < 0 ? -1 : StepReport(index, measure, mode == LocateMode::PreviousReport ? -1 : 1, specialFilter);
    bool pageChanged = false;
    if (index < 0) {
        if (measure < 1 || !MSPEC::MeasureExists(measure))
            return -1;
        pageChanged = ShowPageOfMeasure(measure);
        index = FindIMTReport(staff, measure, nullptr);
    } else if (redraw) {
        RedrawNow(kLayoutHint);
        index = FindIMTReport(staff, measure, nullptr);
    }
    // A frame outside the margins scrolls the view whether or not the caller forces it or the page changed.
    static_cast<void>(forceScroll);
    static_cast<void>(pageChanged);
    if (index >= 0 && ScrollReportIntoView(index, margins)) {
        // The scrolled view is drawn again; the report's place in the table may change with it.
        RedrawNow(kRedrawAllHint);
        index = FindIMTReport(staff, measure, nullptr);
    }
    return index;
}
