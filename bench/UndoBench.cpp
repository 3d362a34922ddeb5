// Undo recording: 100,000 edit transactions of 10 incident changes each, then undo all and redo all,
// against the same writes with recording off. After the runs: the ratio of the recorded writes to the
// unrecorded ones, the undo and redo times against the unrecorded writes, and the undo memory per change.

#include "Mensor/File/DatabaseGlobals.h"
#include "Mensor/File/DocumentDatabase.h"
#include "Mensor/File/DocumentRecords.h"
#include "Mensor/File/EditTransactions.h"
#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/File/UndoState.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace {

constexpr int kTransactions = 100000;
constexpr int kChanges = 10;
constexpr int16_t kTag = OtherTag::ExpressionOrder;
// Caption of the edit steps.
constexpr int32_t kCaption = 4100;
constexpr uint16_t kCmpers = 1000;

using Clock = std::chrono::steady_clock;

struct Times {
    double writes = 0;
    double undo = 0;
    double redo = 0;
    int runs = 0;
};
Times recorded, unrecorded;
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

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void Recorded(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(kUndoRecordingOn);
        size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        auto t0 = Clock::now();
        Writes();
        double w = Seconds(t0);
        state.PauseTiming();
        undoBytes = mallinfo2().uordblks - before;
        state.ResumeTiming();
        auto t1 = Clock::now();
        for (int i = 0; i < kTransactions; ++i)
            UndoStep();
        double u = Seconds(t1);
        auto t2 = Clock::now();
        for (int i = 0; i < kTransactions; ++i)
            RedoStep();
        double r = Seconds(t2);
        state.PauseTiming();
        recorded.writes += w;
        recorded.undo += u;
        recorded.redo += r;
        ++recorded.runs;
        if (GetUndoPosition() != kTransactions)
            state.SkipWithError("undo history does not match the transactions");
        ResetDatabaseGlobals();
        state.ResumeTiming();
    }
}

void Unrecorded(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(kUndoRecordingOff);
        state.ResumeTiming();
        auto t0 = Clock::now();
        Writes();
        unrecorded.writes += Seconds(t0);
        ++unrecorded.runs;
        state.PauseTiming();
        ResetDatabaseGlobals();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("Edits/recording", Recorded)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Edits/not recording", Unrecorded)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    if (recorded.runs && unrecorded.runs) {
        double base = unrecorded.writes / unrecorded.runs;
        double writes = recorded.writes / recorded.runs;
        double ratio = writes / base;
        std::printf("\nratio recording/not recording, %d transactions of %d changes (target 3):\n", kTransactions,
                    kChanges);
        std::printf("  %-22s %6.2f%s\n", "writes", ratio, ratio > 3 ? "  above 3" : "");
        std::printf("  %-22s %6.2f\n", "undo all / writes", recorded.undo / recorded.runs / base);
        std::printf("  %-22s %6.2f\n", "redo all / writes", recorded.redo / recorded.runs / base);
        std::printf("  %-22s %6.1f bytes\n", "undo memory per change",
                    static_cast<double>(undoBytes) / (static_cast<double>(kTransactions) * kChanges));
    }
    benchmark::Shutdown();
    return 0;
}
