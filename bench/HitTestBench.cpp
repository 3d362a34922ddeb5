// Hit-testing a click on a drawn page against drawing that page: the first page of a 24-staff score of dense
// notation is drawn into a display list with its report table filled and without, and clicks on the centres of its
// entries collect the items under them with the selection tool's kinds. Printed after the runs: the entries of the
// page, microseconds per click and per page drawing, the click's share of a drawing (target under 1/20) and what
// filling the report table adds to a drawing (target at most 15 %).

#include "BenchScores.h"
#include "BenchTargets.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/HitList.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kStaves = 24, kMeasures = 8;
constexpr int kPageDpi = 96;
constexpr int kPageWidth = 816, kPageHeight = 1056;

using Clock = std::chrono::steady_clock;

struct Figures {
    double drawWith = 1e30, drawWithout = 1e30, click = 1e30;
    size_t entries = 0;
} figures;

void Keep(double& best, Clock::time_point from, double divisor = 1) {
    best = std::min(best, std::chrono::duration<double>(Clock::now() - from).count() / divisor);
}

// Page 1 drawn into a display list; with reports the table is filled as the page view fills it.
void DrawFirstPage(bool reports) {
    const uint16_t flags = GetDrawFlags();
    SetDrawFlags(reports ? flags | DrawFlag::HitReports : flags & ~DrawFlag::HitReports);
    DISPLIST list;
    list.BeginRecording(100);
    GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
    list.EndRecording();
    SetDrawFlags(flags);
}

class PageSetUp {
public:
    PageSetUp() : dc(GdiDC::CreateBitmap(kPageWidth, kPageHeight, kPageDpi, kPageDpi)) {
        BuildBenchScore(kMeasures, kNotation, kStaves);
        GState& g = GetGState();
        g.SetOutputType(OutputType::Screen);
        g.BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0);
        g.SetOrigin(0, 0);
        DrawFirstPage(true);
    }
    ~PageSetUp() { GetGState().EndDrawing(); }
    PageSetUp(const PageSetUp&) = delete;
    PageSetUp& operator=(const PageSetUp&) = delete;

private:
    std::unique_ptr<GdiDC> dc;
};

void Draw(benchmark::State& state) {
    const bool reports = state.range(0) != 0;
    PageSetUp page;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        DrawFirstPage(reports);
        Keep(reports ? figures.drawWith : figures.drawWithout, t0);
    }
}

void Click(benchmark::State& state) {
    PageSetUp page;
    std::vector<POINT> clicks;
    for (const IMTREPORT& frame : GetCurrentReportTable().reports)
        for (const ENTREPORT& entry : frame.entries) {
            const RECT r = ReportRectToWindow(entry.GetHiResRect());
            clicks.push_back(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        }
    figures.entries = clicks.size();
    HitList hits;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const POINT& click : clicks) {
            hits.SetSize(0);
            CollectHitsAtWindowPoint(click, kSelectionHitKinds, HitOption::Selection, hits);
            benchmark::DoNotOptimize(hits.GetSize());
        }
        Keep(figures.click, t0, static_cast<double>(std::max<size_t>(clicks.size(), 1)));
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("HitTest/draw page with reports", Draw)->Arg(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HitTest/draw page without reports", Draw)->Arg(0)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HitTest/click", Click)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    if (figures.entries > 0 && figures.drawWith < 1e30 && figures.click < 1e30) {
        std::printf("\nPage 1 of 24 staves of dense notation: %zu entries\n", figures.entries);
        std::printf("  a click: %.1f us; a page drawing: %.0f us\n", figures.click * 1e6, figures.drawWith * 1e6);
        Target("hit test: a click over a page drawing", figures.click / figures.drawWith, 0.05);
        if (figures.drawWithout < 1e30)
            Target("hit test: what filling the report table adds to drawing the page",
                   (figures.drawWith / figures.drawWithout - 1) * 100, 15, TargetSide::AtMost, " %");
    }
    benchmark::Shutdown();
    return 0;
}
