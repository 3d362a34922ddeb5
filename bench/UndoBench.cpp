// Undo recording: 100,000 edit transactions of 10 incident changes each, against the same writes with recording
// off; undoing all of them and redoing all of them. After the runs: the ratio of the recorded writes to the
// unrecorded ones, the undo and redo times against the unrecorded writes, and the undo memory per change.

#include "BenchTargets.h"
#include "Mensor/File/Stores/DatabaseGlobals.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/File/Undo/UndoTransactions.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

namespace {

const int kTransactions = SmokeOr(100000, 2000);
constexpr int kChanges = 10;
constexpr int16_t kTag = OtherTag::ExpressionOrder;
// Caption of the edit steps.
constexpr int32_t kCaption = 4100;
constexpr uint16_t kCmpers = 1000;

size_t undoBytes = 0;

void Prepare(int32_t state) {
    ResetDatabaseGlobals();
    CreateDocumentSlot();
    UndoRecordingState = kUndoRecordingOff;
    std::array<int16_t, 6> v{};
    for (uint16_t c = 1; c <= kCmpers; ++c)
        for (int16_t i = 0; i < 2; ++i)
            SaveOtherInci(kTag, c, i, v.data());
    UndoRecordingState = state;
}

// Transaction t changes incident (t + k) % 2 of ten cmpers spread over the tag.
void Writes() {
    std::array<int16_t, 6> v{};
    for (int t = 0; t < kTransactions; ++t) {
        StartEditTransaction(kCaption, false, 0, nullptr, nullptr);
        for (int k = 0; k < kChanges; ++k) {
            uint16_t cmper = static_cast<uint16_t>(1 + (t * 7 + k * 101) % kCmpers);
            v[0] = static_cast<int16_t>(t);
            v[1] = static_cast<int16_t>(k);
            SaveOtherInci(kTag, cmper, static_cast<int16_t>((t + k) % 2), v.data());
        }
        EndEditTransaction(false, true);
    }
}

// The writes, recorded or not; only they are timed.
void Edits(benchmark::State& state, int32_t recording) {
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(recording);
        state.ResumeTiming();
        Writes();
        state.PauseTiming();
        if (recording == kUndoRecordingOn) {
            const UndoTransactionList& history = eDocList::GetCurrentDocRec(false)->undoList;
            if (history.GetSize() != kTransactions)
                state.SkipWithError("undo history does not match the transactions");
            undoBytes = static_cast<size_t>(history.GetBytesInUse() + history.GetSlackBytes());
        }
        ResetDatabaseGlobals();
        state.ResumeTiming();
    }
}

// Undoing every step of the recorded writes, or redoing every step after that.
void Replays(benchmark::State& state, bool redo) {
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(kUndoRecordingOn);
        Writes();
        if (redo)
            for (int i = 0; i < kTransactions; ++i)
                UndoStep();
        state.ResumeTiming();
        for (int i = 0; i < kTransactions; ++i)
            redo ? RedoStep() : UndoStep();
        state.PauseTiming();
        if (GetUndoPosition() != (redo ? kTransactions : 0))
            state.SkipWithError("the replays do not reach the end of the history");
        ResetDatabaseGlobals();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("Edits/ours", Edits, kUndoRecordingOn)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Edits/baseline", Edits, kUndoRecordingOff)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Undo all", Replays, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Redo all", Replays, true)->Unit(benchmark::kMillisecond);
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        const double base = reporter.Time("Edits/baseline");
        if (base <= 0)
            return;
        const double ratio = reporter.Time("Edits/ours") / base;
        std::printf("\nundo recording, %d transactions of %d changes, against the same writes unrecorded:\n",
                    kTransactions, kChanges);
        Target("undo: recorded writes / the same writes unrecorded", ratio, 3);
        std::printf("  %-26s %6.2f\n", "undo all / writes", reporter.Time("Undo all") / base);
        std::printf("  %-26s %6.2f\n", "redo all / writes", reporter.Time("Redo all") / base);
        std::printf("  %-26s %6.1f bytes\n", "undo memory per change",
                    static_cast<double>(undoBytes) / (static_cast<double>(kTransactions) * kChanges));
    });
}
