// Page layout and drawing: every page of a 24-staff score (about 51,000 entries at 200 measures) laid out from no
// system records and drawn page by page into display lists on a page bitmap, against loading every layer's frame
// graph (what any drawing pass must read). Printed after the runs: microseconds per entry and per page, display-list
// bytes per entry, the ratio to the baseline, and the cost per entry at 1,000 measures against that at 200.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/DocumentRecords.h"
#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/File/UndoState.h"
#include "Mensor/Graf/Drvr/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/PageDraw.h"
#include "Mensor/Graf/Drvr/SpacingDriver.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Mensor/Graf/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Win32/GlobalResets.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kStaves = 24;
constexpr int kStaffDistance = -288;
constexpr int kPageDpi = 72;
constexpr int kPageWidth = 612, kPageHeight = 792;

using Clock = std::chrono::steady_clock;

int64_t entryCount = 0;

// Every third measure sixteenths, the others eighths.
void BuildScore(int measures) {
    ResetRegisteredGlobals();
    CreateDocumentSlot();
    UndoRecordingState = kUndoRecordingOff;
    for (int m = 0; m < measures; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.Append();
    }
    IULIST list(kScoreIUList);
    for (int16_t staff = 1; staff <= kStaves; ++staff) {
        INSTUSED entry;
        entry.inst = staff;
        entry.separ = (staff - 1) * kStaffDistance;
        list.AppendStaff(entry);
    }
    entryCount = 0;
    for (int16_t staff = 1; staff <= kStaves; ++staff)
        for (int16_t m = 1; m <= measures; ++m) {
            TGRAF graph;
            int count = m % 3 == 0 ? 16 : 8;
            for (int e = 0; e < count; ++e) {
                TENTRY entry;
                entry.ef = EntryFlag::Valid | EntryFlag::Note;
                entry.dura = static_cast<int16_t>(WHOLE / count);
                entry.ReserveNotes(1);
                entry.notes[0].tcd = static_cast<int16_t>(((e * 3) % 11) << 4);
                graph.AppendEntryCopy(entry);
            }
            graph.SaveFrame(staff, m, 0, nullptr, 0, false, false, 0);
            entryCount += count;
        }
    SetDefaultMeasureFrontSpace(24);
    SetDefaultMeasureBackSpace(12);
    RespaceDocument();
}

struct Figures {
    double seconds = 1e30;
    int pages = 0;
    size_t bytes = 0;
    int64_t entries = 0;
};
std::map<int, Figures> ours, baseline;

void Keep(Figures& f, Clock::time_point from) {
    f.seconds = std::min(f.seconds, std::chrono::duration<double>(Clock::now() - from).count());
}

void Ours(benchmark::State& state) {
    int measures = static_cast<int>(state.range(0));
    BuildScore(measures);
    auto dc = GdiDC::CreateBitmap(kPageWidth, kPageHeight, kPageDpi, kPageDpi);
    GState& g = GetGState();
    g.SetOutputType(OutputType::Screen);
    g.BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0);
    Figures& f = ours[measures];
    for (auto _ : state) {
        DeleteAllOthersOfTag(OtherTag::StaffSystemSpec);
        DeleteAllOthersOfTag(OtherTag::PageSpec);
        auto t0 = Clock::now();
        size_t bytes = 0;
        int page = 1;
        for (bool more = true; more; ++page) {
            DISPLIST list;
            list.BeginRecording(100);
            more = GetCurrentReportTable().DrawPage(static_cast<int16_t>(page), 0, nullptr, true, 0, nullptr, true);
            list.EndRecording();
            bytes += list.MemoryBytes();
        }
        Keep(f, t0);
        f.pages = page - 1;
        f.bytes = bytes;
        f.entries = entryCount;
    }
    g.EndDrawing();
}

void Baseline(benchmark::State& state) {
    int measures = static_cast<int>(state.range(0));
    BuildScore(measures);
    Figures& f = baseline[measures];
    for (auto _ : state) {
        auto t0 = Clock::now();
        int64_t loaded = 0;
        for (int16_t staff = 1; staff <= kStaves; ++staff)
            for (int16_t m = 1; m <= measures; ++m) {
                TGRAF graph;
                graph.LoadFrame(staff, m, 0, false, nullptr, false, false, nullptr);
                loaded += graph.GetEntryCount();
            }
        benchmark::DoNotOptimize(loaded);
        Keep(f, t0);
        f.entries = loaded;
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (int measures : {200, 1000}) {
        benchmark::RegisterBenchmark("PageLayout/ours", Ours)->Arg(measures)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PageLayout/baseline", Baseline)->Arg(measures)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    for (auto& [measures, f] : ours) {
        if (f.entries == 0 || f.pages == 0)
            continue;
        std::printf("\n24 staves x %d measures: %lld entries, %d pages\n", measures, static_cast<long long>(f.entries),
                    f.pages);
        std::printf("  layout and drawing: %.2f us per entry (target 10), %.0f us per page, %.0f display-list bytes "
                    "per entry\n",
                    f.seconds * 1e6 / f.entries, f.seconds * 1e6 / f.pages, double(f.bytes) / f.entries);
        if (baseline.count(measures) && baseline[measures].seconds > 0)
            std::printf("  ratio to loading every frame graph: %.1f\n", f.seconds / baseline[measures].seconds);
    }
    if (ours.count(200) && ours.count(1000) && ours[200].entries && ours[1000].entries) {
        double linear = (ours[1000].seconds / ours[1000].entries) / (ours[200].seconds / ours[200].entries);
        std::printf("\ncost per entry at 1,000 / at 200 measures (target 1.2): %.2f%s\n", linear,
                    linear > 1.2 ? "  above 1.2" : "");
    }
    benchmark::Shutdown();
    return 0;
}
