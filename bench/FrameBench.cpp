// Frame graphs: every layer of a 24-staff score of dense entries (four layers on half of the staves) loaded and
// saved back unchanged, against copying the same entry and note bytes out of and into std::vectors. Printed
// after the runs: the ratio at 200 measures and the cost per measure at 2,000 measures against that at 200,
// both from the medians of the CPU times (the wall time of a long run on a shared core counts other processes).
// Frame numbers end at 0x7FFF, so 24 staves of 2,000 measures (120,000 frames) cannot be stored: the cost per
// measure is compared on 3 staves (one with four layers), 200 and 2,000 measures.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/DatabaseGlobals.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/UndoState.h"

#include "BenchTargets.h"
#include "RatioReporter.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kStaves = 24;
constexpr int kFewStaves = 3;
constexpr int kEntriesPerLayer = 8;
constexpr int kNotesPerEntry = 3;

int staves = kStaves;

int LayersOf(int staff) {
    return staff <= staves / 2 ? kLayerCount : 1;
}

// The stored entries of every frame, in load order, as the baseline copies them.
std::vector<std::vector<ENTRYREC>> stored;

// The score last built; saving unchanged frames leaves it as it was, so the repetitions of a case share it.
std::pair<int, int> built;

void BuildScore(int measures, int staffCount) {
    if (built == std::pair{measures, staffCount})
        return;
    built = {measures, staffCount};
    staves = staffCount;
    ResetDatabaseGlobals();
    CreateDocumentSlot();
    UndoRecordingState = kUndoRecordingOff;
    for (int m = 0; m < measures; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.Append();
    }
    stored.clear();
    for (int16_t staff = 1; staff <= staves; ++staff)
        for (int16_t m = 1; m <= measures; ++m)
            for (int layer = 0; layer < LayersOf(staff); ++layer) {
                TGRAF graph;
                for (int e = 0; e < kEntriesPerLayer; ++e) {
                    TENTRY entry;
                    entry.ef = EntryFlag::Valid | EntryFlag::Note;
                    entry.dura = EIGHTH;
                    entry.ReserveNotes(kNotesPerEntry);
                    for (int n = 0; n < kNotesPerEntry; ++n)
                        entry.notes[n].tcd = static_cast<int16_t>((e + 2 * n) << 4);
                    graph.AppendEntryCopy(entry);
                }
                graph.SaveFrame(staff, m, layer, nullptr, 0, false, false, 0);
                // Once more as loaded, so that what the runs save is unchanged.
                TGRAF loaded;
                loaded.LoadFrame(staff, m, layer, false, nullptr, false, true, nullptr);
                loaded.SaveFrame(staff, m, layer, nullptr, 0, false, false, 0);
                std::vector<ENTRYREC> records(static_cast<size_t>(loaded.GetEntryCount()));
                for (int e = 0; e < loaded.GetEntryCount(); ++e)
                    LoadEntry(loaded.GetEntry(e)->entnum, records[static_cast<size_t>(e)]);
                stored.push_back(std::move(records));
            }
    UndoRecordingState = kUndoRecordingOn;
}

void Ours(benchmark::State& state) {
    int measures = static_cast<int>(state.range(0));
    BuildScore(measures, static_cast<int>(state.range(1)));
    int64_t entries = 0;
    for (auto _ : state) {
        for (int16_t staff = 1; staff <= staves; ++staff)
            for (int16_t m = 1; m <= measures; ++m)
                for (int layer = 0; layer < LayersOf(staff); ++layer) {
                    TGRAF graph;
                    graph.LoadFrame(staff, m, layer, false, nullptr, false, true, nullptr);
                    entries += graph.GetEntryCount();
                    graph.SaveFrame(staff, m, layer, nullptr, 0, false, false, 0);
                }
    }
    if (entries == 0)
        state.SkipWithError("nothing was loaded");
    benchmark::DoNotOptimize(entries);
}

// The same entry and note bytes copied out of one vector into the working entries and back.
void Baseline(benchmark::State& state) {
    int measures = static_cast<int>(state.range(0));
    BuildScore(measures, static_cast<int>(state.range(1)));
    std::vector<ENTRYREC> working;
    for (auto _ : state) {
        for (std::vector<ENTRYREC>& frame : stored) {
            working.assign(frame.begin(), frame.end());
            benchmark::DoNotOptimize(working.data());
            std::copy(working.begin(), working.end(), frame.begin());
            benchmark::ClobberMemory();
        }
    }
}

std::string CaseName(const char* side, int measures, int count) {
    return "Frames/" + std::string(side) + "/" + std::to_string(measures) + "/" + std::to_string(count);
}

void PrintFigures(const RatioReporter& reporter) {
    double ours = reporter.Time(CaseName("ours", 200, kStaves));
    double baseline = reporter.Time(CaseName("baseline", 200, kStaves));
    if (ours > 0 && baseline > 0) {
        std::printf("\n");
        Target("frames: load and save unchanged / vector copies, 24 staves x 200 measures", ours / baseline, 3);
    }
    double few = reporter.Time(CaseName("ours", 200, kFewStaves));
    double many = reporter.Time(CaseName("ours", 2000, kFewStaves));
    if (few > 0 && many > 0) {
        Target("frames: cost per measure at 2,000 / at 200, 3 staves", (many / 2000) / (few / 200), 1.2);
    }
}

} // namespace

int main(int argc, char** argv) {
    for (auto [measures, count] :
         {std::pair{SmokeOr(200, 4), kStaves}, {SmokeOr(200, 4), kFewStaves}, {SmokeOr(2000, 8), kFewStaves}}) {
        benchmark::RegisterBenchmark("Frames/ours", Ours)->Args({measures, count})->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Frames/baseline", Baseline)
            ->Args({measures, count})
            ->Unit(benchmark::kMillisecond);
    }
    return RunWithRatios(argc, argv, PrintFigures);
}
