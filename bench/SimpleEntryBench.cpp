// A Simple Entry click that adds a note (a chord note on an entry of the middle staff) on the drawn first page of a
// 24-staff score of dense notation, through the tool's own path: the click applied to the staff-measure as one undo
// step and that staff-measure redrawn in place in the score view (its drawing recorded again into the page's display
// list, the view's copy played again and the changed area copied to the window); against redrawing the whole page
// (the page drawn into a new display list and played). Each click is undone outside the measured time. Printed after
// the runs: microseconds per click and per page redraw and their ratio (target at most 0.1).

#include "BenchScores.h"
#include "BenchTargets.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryClick.h"
#include "Scv/Tools/InPlaceRedraw.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolManager.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

namespace {

constexpr int kStaves = 24, kMeasures = 8;
constexpr int16_t kClickStaff = 12, kClickMeasure = 2;
constexpr int kPageWidth = 816, kPageHeight = 1056;

// The tool host of a document window reduced to what a click needs: its score view and the tool manager.
class BenchToolHost : public ToolHost {
public:
    explicit BenchToolHost(HWND view) : view(view) {}
    SVScvToolManager& ToolManager() override { return manager; }
    HWND ActiveScoreView() override { return view; }
    HWND MainWindow() override { return nullptr; }
    void InsertToolMenu(int32_t) override {}
    void RemoveToolMenu(int32_t) override {}
    void SetIdlePrompt(UINT) override {}
    void ShowPaletteBar(UINT, bool) override {}
    bool ReadPaletteOption(PaletteOption) override { return false; }
    void WritePaletteOption(PaletteOption, bool) override {}
    void RefreshToolPalettes() override {}
    void UpdateScoreViews(LPARAM) override {}
    void RefreshLayerWindows() override {}
    int CurrentViewMode() override { return 0; }
    void ScrollToDocumentEdge(bool, bool) override {}
    void ScrollOneScreen(bool) override {}
    void TurnPage(bool) override {}
    void PlayFromPoint(HWND, POINT, bool) override {}
    void PlayStaffMeasures(int16_t, int16_t, int16_t, uint16_t) override {}
    HCURSOR SetViewCursor(HWND, HCURSOR cursor) override { return cursor; }
    HCURSOR LoadProgramCursor(UINT) override { return nullptr; }
    ToolScrollState GetScrollState() override { return {}; }
    void SetScrollPositions(int32_t, int32_t, bool) override {}
    void AddScrollViewOffset(int32_t) override {}
    bool RestoreRememberedZoom() override { return false; }
    int16_t CurrentZoom() override { return 100; }
    bool SetZoom(int16_t) override { return false; }
    int16_t NextZoomStep(int16_t zoom, bool) override { return zoom; }

private:
    SVScvToolManager manager;
    HWND view;
};

// The score, a page-sized score view showing page 1 at 100 % from its corner, and that page drawn into the report
// table and its display list as the page view draws it.
class PageSetUp {
public:
    PageSetUp() : dc(GdiDC::CreateBitmap(kPageWidth, kPageHeight)) {
        BuildBenchScore(kMeasures, kNotation, kStaves);
        // The score is built without undo; the clicks are undoable steps as in the program.
        UndoRecordingState = kUndoRecordingOn;
        WNDCLASSW kind{};
        kind.lpfnWndProc = DefWindowProcW;
        kind.lpszClassName = u"ScvBenchScoreView";
        RegisterClassW(&kind);
        view = CreateWindowExW(0, u"ScvBenchScoreView", u"score", WS_POPUP | WS_VISIBLE, 0, 0, kPageWidth, kPageHeight,
                               nullptr, nullptr, nullptr, nullptr);
        host = std::make_unique<BenchToolHost>(view);
        SetToolHost(host.get());
        RedrawPage();
    }
    ~PageSetUp() {
        SetToolHost(nullptr);
        DestroyWindow(view);
    }
    PageSetUp(const PageSetUp&) = delete;
    PageSetUp& operator=(const PageSetUp&) = delete;

    bool HasView() const { return view != nullptr; }

    // The page drawn into the table's display list and played to a bitmap of the page.
    void RedrawPage() {
        GState& g = GetGState();
        g.BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0);
        g.SetOrigin(0, 0);
        IMTReportTable& table = GetCurrentReportTable();
        table.displayList.Reset();
        table.displayList.BeginRecording(100);
        table.DrawPage(1, 0, nullptr, true, 0, nullptr, true);
        table.displayList.EndRecording();
        dc->FillRect(0, 0, kPageWidth, kPageHeight, 0xFFFFFF);
        table.displayList.PlayDisplayList(100, PlayMode::All, false, 0, true);
        g.EndDrawing();
    }

private:
    std::unique_ptr<GdiDC> dc;
    HWND view = nullptr;
    std::unique_ptr<BenchToolHost> host;
};

// The click: two steps above the highest note of the first drawn note entry of the staff-measure that leaves the
// click inside the staff, with the note tool of the entry's own duration, so that a chord note is added.
bool PrepareClick(SimpleEntryClick& click) {
    const int32_t at = FindIMTReport(kClickStaff, kClickMeasure, nullptr);
    const IMTREPORT* report = at >= 0 ? GetIMTReportAt(at) : nullptr;
    if (!report)
        return false;
    // Page y grows upwards; five lines make eight steps.
    const int32_t step = (report->frameRect.top - report->frameRect.bottom) / 8;
    TGRAF frame;
    frame.LoadFrame(kClickStaff, kClickMeasure, 0, false, nullptr, false, false, nullptr);
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        const ENTREPORT* drawn = report->FindEntry(entry.entnum);
        if (!entry.IsNote() || entry.numNotes >= kMaxEntryNotes || !drawn || drawn->noteCount == 0)
            continue;
        int32_t highest = INT32_MIN;
        for (int n = 0; n < drawn->noteCount; ++n) {
            const EHRECT head = drawn->notes[n].GetHiResRect();
            highest = std::max(highest, (head.top + head.bottom) / 2);
        }
        const int32_t y = highest + 2 * step;
        if (y > report->frameRect.top || y < report->frameRect.bottom)
            continue;
        const RECT r = ReportRectToWindow(drawn->GetHiResRect());
        click.point = POINT{(r.left + r.right) / 2, ReportRectToWindow(EHRECT{0, y, 1, y}).top};
        click.duration = entry.dura;
        return true;
    }
    return false;
}

void ClickAddingNote(benchmark::State& state) {
    PageSetUp page;
    SimpleEntryClick click;
    if (!page.HasView() || !PrepareClick(click)) {
        state.SkipWithError("no score view or no note entry to click");
        return;
    }
    GetSimpleEntryPalette().flags = SimpleEntryPalette::kNoteValue;
    GetSimpleEntryOptions().checkOverflow = false;
    for (auto _ : state) {
        // The click inside one edit, as the tool's mouse input runs it.
        IMTRACKER report;
        StartEditTransaction(LibraryString::SimpleEntryEditCaption, false, 0, nullptr, nullptr);
        const bool changed = FindSimpleClickReport(click.point, report) && RunSimpleClick(report, click, false);
        EndEditTransaction(false, true);
        if (!changed) {
            state.SkipWithError("the click added no note");
            break;
        }
        state.PauseTiming();
        UndoStep();
        ClearSimpleEntrySelection();
        RedrawStaffMeasureInPlace(kClickMeasure, kClickStaff);
        state.ResumeTiming();
    }
}

void RedrawWholePage(benchmark::State& state) {
    PageSetUp page;
    for (auto _ : state)
        page.RedrawPage();
}

} // namespace

int main(int argc, char** argv) {
    InitializeFairly(argc, argv, 5);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    constexpr const char* kClick = "SimpleEntry/click adding a note";
    constexpr const char* kPage = "SimpleEntry/page redraw";
    benchmark::RegisterBenchmark(kClick, ClickAddingNote)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kPage, RedrawWholePage)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Medians of the processor time (milliseconds per run), which a busy machine disturbs less than the clock.
    const double click = reporter.Time(kClick), page = reporter.Time(kPage);
    if (click > 0 && page > 0) {
        std::printf("\n24 staves of dense notation: a Simple Entry click adding a note with its in-place redraw "
                    "%.0f us; the page redrawn %.0f us\n",
                    click * 1e3, page * 1e3);
        Target("simple entry: a click adding a note / the page redrawn", click / page, 0.1);
    }
    benchmark::Shutdown();
    return 0;
}
