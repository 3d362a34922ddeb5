// A capture run of the 24-staff score (every play packet of every staff and measure generated, as the MIDI-file
// export does, no clock), against walking its frames alone: loading every layer's frame graph, what any pass over
// the notes must read. Printed after the runs: microseconds per note, the ratio to the baseline, and the cost per
// note at 1,000 measures against that at 200 (linear: within 1.2).

#include "BenchScores.h"
#include "BenchTargets.h"

#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackRun.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

namespace {

constexpr int kStaves = 24;

using Clock = std::chrono::steady_clock;

struct Figures {
    double seconds = 1e30;
    int64_t notes = 0;
    int64_t packets = 0;
};
std::map<int, Figures> ours, baseline; // by measures

void Keep(Figures& f, Clock::time_point from) {
    f.seconds = std::min(f.seconds, std::chrono::duration<double>(Clock::now() - from).count());
}

void Ours(benchmark::State& state) {
    const int measures = static_cast<int>(state.range(0));
    const BenchScoreCounts counts = BuildBenchScore(measures, kPlain, kStaves);
    AssignDefaultRoutes(kFirstSpecialIUList);
    Figures& f = ours[measures];
    for (auto _ : state) {
        PLAYPACKET_LIST packets;
        RunRequest request;
        request.runType = RunType::kCaptureLast;
        request.capture = &packets;
        const auto t0 = Clock::now();
        if (!RunPlayback(MusicPoint{1, 0}, 1, request))
            state.SkipWithError("the capture run failed");
        Keep(f, t0);
        f.packets = packets.GetSize();
    }
    f.notes = counts.notes;
}

void Baseline(benchmark::State& state) {
    const int measures = static_cast<int>(state.range(0));
    BuildBenchScore(measures, kPlain, kStaves);
    Figures& f = baseline[measures];
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int64_t loaded = LoadEveryFrame(measures, kStaves);
        benchmark::DoNotOptimize(loaded);
        Keep(f, t0);
    }
}

} // namespace

int main(int argc, char** argv) {
    InitializeFairly(argc, argv, 5);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (int measures : {SmokeOr(200, 4), SmokeOr(1000, 8)}) {
        benchmark::RegisterBenchmark("PlaybackCapture/ours", Ours)->Arg(measures)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PlaybackCapture/baseline", Baseline)
            ->Arg(measures)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    for (int measures : {200, 1000}) {
        const Figures &f = ours[measures], &b = baseline[measures];
        if (f.notes == 0)
            continue;
        std::printf("\n24 staves x %d measures: %lld notes, %lld packets\n", measures, static_cast<long long>(f.notes),
                    static_cast<long long>(f.packets));
        std::printf("  capture run: %.2f us per note\n", f.seconds * 1e6 / f.notes);
        if (b.seconds > 0 && b.seconds < 1e30)
            std::printf("  ratio to walking the frames: %.1f\n", f.seconds / b.seconds);
    }
    const Figures &small = ours[200], &large = ours[1000];
    if (small.notes && large.notes) {
        Target("playback capture: cost per note at 1,000 / at 200 measures",
               (large.seconds / large.notes) / (small.seconds / small.notes), 1.2);
    }
    benchmark::Shutdown();
    return 0;
}
