// A mass edit of music: 100 measures of 24 staves copied onto other measures as one edit and undone, against the
// bare load of the same frames and their save at the destination with undo recording off (and their removal).
// Printed after the runs: the ratio at 100 measures and the cost per measure at 1,000 measures against that at 100,
// both from the medians of the CPU times. Frame numbers end at 0x7FFF, so 24 staves of 2,000 measures cannot be
// stored: the cost per measure is compared on 3 staves.

#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Scv/Edits/RegionEdits.h"

#include "BenchScores.h"
#include "BenchTargets.h"
#include "RatioReporter.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr int kStaves = 24;
constexpr int kFewStaves = 3;
constexpr int32_t kCopyCaption = 4100;

std::pair<int, int> built;

// Twice the measures: the first half is copied onto the second.
void BuildScore(int measures, int staves) {
    if (built == std::pair{measures, staves})
        return;
    built = {measures, staves};
    BuildBenchScore(2 * measures, kPlain, staves);
    // The builder writes without undo records, as a file load does; the edits are recorded.
    UndoRecordingState = kUndoRecordingOn;
}

SCVREGION Source(int measures, int staves) {
    SCVREGION region{};
    region.start = {kScoreIUList, 1, 1, 0};
    region.end = {kScoreIUList, static_cast<int16_t>(staves), static_cast<int16_t>(measures), kEndOfMeasure};
    return region;
}

void Ours(benchmark::State& state) {
    const int measures = static_cast<int>(state.range(0)), staves = static_cast<int>(state.range(1));
    BuildScore(measures, staves);
    const SCVREGION source = Source(measures, staves);
    const SCVMUSICPOINT destination{kScoreIUList, 1, static_cast<int16_t>(measures + 1), 0};
    for (auto _ : state) {
        if (!RunMassEdit(kCopyCaption, [&] { CopyRegionMusic(source, destination); }) || !UndoToStep(0)) {
            state.SkipWithError("the copy was not one undoable edit");
            break;
        }
    }
}

void Baseline(benchmark::State& state) {
    const int measures = static_cast<int>(state.range(0)), staves = static_cast<int>(state.range(1));
    BuildScore(measures, staves);
    UndoRecordingState = kUndoRecordingOff;
    int64_t entries = 0;
    for (auto _ : state) {
        for (int16_t staff = 1; staff <= staves; ++staff)
            for (int16_t m = 1; m <= measures; ++m) {
                TGRAF graph;
                graph.LoadLayer(staff, m, 0);
                entries += graph.GetEntryCount();
                graph.ClearEntryNumbers();
                const auto to = static_cast<int16_t>(m + measures);
                graph.SaveFrame(staff, to, 0, nullptr, TGRAF::kCheckTies, false, false, 1);
                DeleteLayerFrame(staff, to, 0);
            }
    }
    UndoRecordingState = kUndoRecordingOn;
    if (entries == 0)
        state.SkipWithError("nothing was loaded");
}

std::string CaseName(const char* side, int measures, int staves) {
    return "MassEditCopy/" + std::string(side) + "/" + std::to_string(measures) + "/" + std::to_string(staves);
}

void PrintFigures(const RatioReporter& reporter) {
    const double ours = reporter.Time(CaseName("ours", 100, kStaves));
    const double baseline = reporter.Time(CaseName("baseline", 100, kStaves));
    if (ours > 0 && baseline > 0) {
        std::printf("\n");
        Target("mass edit: copy and undo / bare load and save, 24 staves x 100 measures", ours / baseline, 3);
    }
    const double few = reporter.Time(CaseName("ours", 100, kFewStaves));
    const double many = reporter.Time(CaseName("ours", 1000, kFewStaves));
    if (few > 0 && many > 0) {
        Target("mass edit: cost per measure at 1,000 / at 100, 3 staves", (many / 1000) / (few / 100), 1.2);
    }
}

} // namespace

int main(int argc, char** argv) {
    for (auto [measures, staves] :
         {std::pair{SmokeOr(100, 4), kStaves}, {SmokeOr(100, 4), kFewStaves}, {SmokeOr(1000, 8), kFewStaves}}) {
        benchmark::RegisterBenchmark("MassEditCopy/ours", Ours)
            ->Args({measures, staves})
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("MassEditCopy/baseline", Baseline)
            ->Args({measures, staves})
            ->Unit(benchmark::kMillisecond);
    }
    return RunWithRatios(argc, argv, PrintFigures);
}
