// A Simple Entry click that adds a note (a chord note on an entry of the middle staff) on the drawn first page of a
// 24-staff score of dense notation, with the in-place redraw of that staff-measure (its drawing recorded again into
// the page's display list and the list played to a bitmap of the page), against redrawing the whole page (the page
// drawn into a new display list and played). Each click is undone outside the measured time. Printed after the runs:
// microseconds per click and per page redraw and their ratio (target at most 0.1).

#include "BenchScores.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/ClefDef.h"
#include "Mensor/File/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Graf/Drvr/Reports/StaffMeasureRedraw.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Mensor/Graf/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Scv/SimpleEntry.h"
#include "Scv/Tools/SimpleEntryClick.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kStaves = 24, kMeasures = 8;
constexpr int16_t kClickStaff = 12, kClickMeasure = 2;
constexpr int kPageWidth = 816, kPageHeight = 1056;

using Clock = std::chrono::steady_clock;

struct Figures {
    double click = 1e30, page = 1e30;
} figures;

void Keep(double& best, Clock::time_point from) {
    best = std::min(best, std::chrono::duration<double>(Clock::now() - from).count());
}

class PageSetUp {
public:
    PageSetUp() : dc(GdiDC::CreateBitmap(kPageWidth, kPageHeight)) {
        BuildBenchScore(kMeasures, kNotation, kStaves);
        GState& g = GetGState();
        g.BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0);
        g.SetOrigin(0, 0);
        RedrawPage();
    }
    ~PageSetUp() { GetGState().EndDrawing(); }
    PageSetUp(const PageSetUp&) = delete;
    PageSetUp& operator=(const PageSetUp&) = delete;

    // The page drawn into the table's display list and played to the bitmap.
    void RedrawPage() {
        IMTReportTable& table = GetCurrentReportTable();
        table.displayList.Reset();
        table.displayList.BeginRecording(100);
        table.DrawPage(1, 0, nullptr, true, 0, nullptr, true);
        table.displayList.EndRecording();
        Play();
    }
    // The staff-measure's old range hidden, its new drawing recorded into the list, the list played.
    void RedrawStaffMeasure(int16_t staff, int16_t measure) {
        DISPLIST& list = GetCurrentReportTable().displayList;
        list.DeselectObject(0);
        for (int32_t i = 0; i < list.ObjectCount(); ++i) {
            const ObjInfo* object = list.Object(i);
            const auto* marker = object && object->kind == ObjectKind::StaffMeasure
                                     ? dynamic_cast<const DLDATA_MARKER_OBJECT*>(list.Item(object->start))
                                     : nullptr;
            if (marker && marker->data.a == staff && marker->data.b == measure)
                list.SelectObject(object->id);
        }
        list.RemoveSelectedObjects();
        list.BeginRecording(100);
        DrawStaffMeasureAgain(staff, measure);
        list.EndRecording();
        Play();
    }

private:
    void Play() {
        dc->FillRect(0, 0, kPageWidth, kPageHeight, 0xFFFFFF);
        GetCurrentReportTable().displayList.PlayDisplayList(100, PlayMode::All, false, 0, true);
    }
    std::unique_ptr<GdiDC> dc;
};

// The click: on the first note entry of the staff-measure, two steps above its highest note, with the note tool of
// the entry's own duration, so that a chord note is added.
bool PrepareClick(SimpleEntryClick& click) {
    const int32_t at = FindIMTReport(kClickStaff, kClickMeasure, nullptr);
    const IMTREPORT* report = at >= 0 ? GetIMTReportAt(at) : nullptr;
    if (!report)
        return false;
    TGRAF frame;
    frame.LoadFrame(kClickStaff, kClickMeasure, 0, false, nullptr, false, false, nullptr);
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        const ENTREPORT* drawn = report->FindEntry(entry.entnum);
        if (!entry.IsNote() || entry.numNotes >= kMaxEntryNotes || !drawn || !drawn->HasBounds())
            continue;
        const int top = entry.notes[entry.numNotes - 1].tcd >> ToneCodeBits::DisplacementShift;
        const int32_t half = StaffSpec(kClickStaff, MeasPoint{kClickMeasure, 0}).GetStepSize();
        const int32_t y = report->topLine * kHiResPerMVPU - (-GetClefDef(0).adjust - (top + 2)) * half;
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
    if (!PrepareClick(click)) {
        state.SkipWithError("no note entry to click");
        return;
    }
    GetSimpleEntryPalette().flags = SimpleEntryPalette::kNoteValue;
    GetSimpleEntryOptions().checkOverflow = false;
    SimpleEntryClickEngine engine(click);
    SetEntryEditEngine(&engine);
    MeasureDrawOptions options;
    options.mode = MeasureDrawMode::Edit;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        StartEditTransaction(LibraryString::SimpleEntryCaption, false, 0, nullptr, nullptr);
        const bool changed = EditStaffMeasureAgain(kClickStaff, kClickMeasure, options);
        EndEditTransaction(changed, true);
        page.RedrawStaffMeasure(kClickStaff, kClickMeasure);
        Keep(figures.click, t0);
        if (!changed) {
            state.SkipWithError("the click added no note");
            break;
        }
        state.PauseTiming();
        UndoStep();
        page.RedrawStaffMeasure(kClickStaff, kClickMeasure);
        state.ResumeTiming();
    }
    SetEntryEditEngine(nullptr);
}

void RedrawWholePage(benchmark::State& state) {
    PageSetUp page;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        page.RedrawPage();
        Keep(figures.page, t0);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("SimpleEntry/click adding a note", ClickAddingNote)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SimpleEntry/page redraw", RedrawWholePage)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    if (figures.click < 1e30 && figures.page < 1e30)
        std::printf("\n24 staves of dense notation: a Simple Entry click adding a note with its in-place redraw "
                    "%.0f us; the page redrawn %.0f us; ratio %.3f (target at most 0.1)\n",
                    figures.click * 1e6, figures.page * 1e6, figures.click / figures.page);
    benchmark::Shutdown();
    return 0;
}
