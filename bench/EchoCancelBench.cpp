// Echo cancelling of a voice-like signal through a synthetic room (two delayed, decayed copies): the echo
// return loss enhancement after two seconds of learning, and the real-time factor of the filtering.

#include "EchoSignals.h"
#include "audio/EchoFilter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// Feeds the signal block by block to a filter made anew in each pass, gathers its output, then
// compares the power of the microphone signal and the output over one index range. The counters
// and the printed line show the last pass.
void EchoCancelling(benchmark::State& state) {
    constexpr float kRate = 44100.0f;
    std::vector<float> far = VoiceLike(20.0f);
    std::vector<float> mic = EchoOf(far);
    double erle = 0, factor = 0;
    for (auto _ : state) {
        kvLib::EchoFilter_IZotopeVST filter;
        if (!filter.Init(1) || !filter.Enable(true)) {
            state.SkipWithError("the effect did not load");
            return;
        }
        auto start = std::chrono::steady_clock::now();
        std::vector<float> out;
        // Prime takes the first latency's worth of samples, so the block loop starts right after
        // them and feeds no sample twice.
        size_t at = size_t(filter.GetLatency());
        filter.Prime(mic.data(), far.data(), filter.GetLatency());
        const int32_t block = filter.GetBlockSize();
        std::vector<float> piece(static_cast<size_t>(block), 0.0f);
        while (at + size_t(block) <= mic.size()) {
            int32_t n = filter.Process(mic.data() + at, far.data() + at, block);
            filter.ReadOutput(piece.data(), n);
            out.insert(out.end(), piece.begin(), piece.begin() + n);
            at += size_t(block);
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Signal time over wall time: 441,000 samples handled in 0.5 s give 10 / 0.5 = 20 times
        // real time.
        factor = (double(at) / kRate) / seconds;
        // Learning ends at sample 88,200. From there on, a microphone power 100 times the output's
        // gives 20 dB.
        size_t from = size_t(2 * kRate), to = out.size();
        erle = 10.0 * std::log10(PowerOf(mic, from, to) / PowerOf(out, from, to));
    }
    state.counters["erle_db"] = erle;
    state.counters["realtime_factor"] = factor;
    std::printf("echo cancelling: ERLE %.1f dB after 2 s of learning, %.1fx real time\n", erle, factor);
}
// With a fixed count the library does not call the function again with growing counts, which would
// print the line each time.
BENCHMARK(EchoCancelling)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
