// Page layout and drawing: every page of a 24-staff score laid out from no system records and drawn page by page
// into display lists on a page bitmap, against loading every layer's frame graph (what any drawing pass must read).
// Two scores: plain eighths and sixteenths (about 51,000 entries at 200 measures), and dense varied notation (about
// 50,000 notes: beamed eighths and sixteenths, chords with seconds, dotted rhythms, rests, ledger lines, ties and
// accidentals). Printed after the runs: microseconds per entry (per note) and per page, display-list bytes per entry
// (per note), the ratio to the baseline, and the cost at 1,000 measures against that at 200.

#include "BenchScores.h"
#include "BenchTargets.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Win32/GlobalResets.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStaves = 24;
constexpr int kPageDpi = 72;
constexpr int kPageWidth = 612, kPageHeight = 792;

using Clock = std::chrono::steady_clock;

int64_t entryCount = 0;
int64_t noteCount = 0;

void BuildScore(int measures, ScoreKind kind) {
    const BenchScoreCounts counts = BuildBenchScore(measures, kind, kStaves);
    entryCount = counts.entries;
    noteCount = counts.notes;
}

struct Figures {
    double seconds = 1e30;
    int pages = 0;
    size_t bytes = 0;
    int64_t entries = 0;
    int64_t notes = 0;
};
// By score kind and measures.
std::map<std::pair<int, int>, Figures> ours, baseline;

void Keep(Figures& f, Clock::time_point from) {
    f.seconds = std::min(f.seconds, std::chrono::duration<double>(Clock::now() - from).count());
}

void Ours(benchmark::State& state) {
    int measures = static_cast<int>(state.range(0));
    auto kind = static_cast<ScoreKind>(state.range(1));
    BuildScore(measures, kind);
    const ScreenPageDrawing screen(kPageWidth, kPageHeight, kPageDpi);
    Figures& f = ours[{kind, measures}];
    for (auto _ : state) {
        ForgetComputedPages();
        auto t0 = Clock::now();
        const DrawnPages drawn = DrawEveryPage();
        Keep(f, t0);
        f.pages = drawn.pages;
        f.bytes = drawn.bytes;
        f.entries = entryCount;
        f.notes = noteCount;
    }
}

void Baseline(benchmark::State& state) {
    int measures = static_cast<int>(state.range(0));
    auto kind = static_cast<ScoreKind>(state.range(1));
    BuildScore(measures, kind);
    Figures& f = baseline[{kind, measures}];
    for (auto _ : state) {
        auto t0 = Clock::now();
        const int64_t loaded = LoadEveryFrame(measures, kStaves);
        benchmark::DoNotOptimize(loaded);
        Keep(f, t0);
        f.entries = loaded;
    }
}

} // namespace

int main(int argc, char** argv) {
    InitializeFairly(argc, argv, 5);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (int kind : {kPlain, kNotation})
        for (int measures : {SmokeOr(200, 4), SmokeOr(1000, 8)}) {
            const char* name = kind == kPlain ? "PageLayout" : "Notation";
            benchmark::RegisterBenchmark((std::string(name) + "/ours").c_str(), Ours)
                ->Args({measures, kind})
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((std::string(name) + "/baseline").c_str(), Baseline)
                ->Args({measures, kind})
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::RunSpecifiedBenchmarks();
    for (int kind : {kPlain, kNotation}) {
        for (int measures : {SmokeOr(200, 4), SmokeOr(1000, 8)}) {
            const Figures& f = ours[{kind, measures}];
            if (f.entries == 0 || f.pages == 0)
                continue;
            std::printf("\n%s, 24 staves x %d measures: %lld entries, %lld notes, %d pages\n", kKindNames[kind],
                        measures, static_cast<long long>(f.entries), static_cast<long long>(f.notes), f.pages);
            std::printf("  layout and drawing: %.2f us per entry, %.0f us per page\n", f.seconds * 1e6 / f.entries,
                        f.seconds * 1e6 / f.pages);
            Target(std::string("page layout: ") + kKindNames[kind] + ", 24 staves x " + std::to_string(measures) +
                       " measures, layout and drawing per note",
                   f.seconds * 1e6 / std::max<int64_t>(f.notes, 1), 10, TargetSide::AtMost, " us");
            std::printf("  display-list bytes: %.0f per entry, %.0f per note\n", double(f.bytes) / f.entries,
                        double(f.bytes) / std::max<int64_t>(f.notes, 1));
            const Figures& b = baseline[{kind, measures}];
            if (b.seconds > 0 && b.seconds < 1e30)
                std::printf("  ratio to loading every frame graph: %.1f\n", f.seconds / b.seconds);
        }
        const Figures &small = ours[{kind, 200}], &large = ours[{kind, 1000}];
        if (small.notes && large.notes) {
            Target(std::string("page layout: ") + kKindNames[kind] + ", cost per note at 1,000 / at 200 measures",
                   (large.seconds / large.notes) / (small.seconds / small.notes), 1.2);
        }
    }
    benchmark::Shutdown();
    return 0;
}
