// Pitch recognition on melodies rendered by the audio library's synthesizer (flute-like, voice-like and
// piano-like patches, 80 notes each): the share of notes recognised with the right note number and an onset
// within 50 ms, and the real-time factor of the analysis (seconds of audio per second of analysis, one core).

#include "MelodyRendering.h"
#include "Tutorio/SoundIn.h"
#include "audio/PitchRecController.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

class FeedDevice : public kvLib::SoundIn {
public:
    void Feed(const std::vector<float>& samples) {
        constexpr int32_t kBlock = 1024;
        kvLib::kvSampleBlock block(kBlock, 1, 44100.0f);
        for (size_t done = 0; done < samples.size(); done += kBlock) {
            int32_t n = int32_t(std::min<size_t>(kBlock, samples.size() - done));
            block.Resize(n, 1, 44100.0f);
            std::copy_n(samples.begin() + std::ptrdiff_t(done), n, block.Channel(0));
            block.timeStamp = int32_t(std::lround(done * 1000.0 / 44100.0));
            NotifyListeners(block);
        }
    }
};

std::vector<int> Melody(int count, unsigned seed) {
    std::vector<int> notes;
    unsigned state = seed;
    int note = 67;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        note += int((state >> 16) % 9) - 4;
        note = std::clamp(note, 55, 88);
        notes.push_back(note);
    }
    return notes;
}

void Recognition(benchmark::State& state) {
    int patch = int(state.range(0));
    std::vector<PlayedNote> played;
    std::vector<float> samples = RenderMelody(patch, Melody(80, 11u + unsigned(patch)), 350, 280, played);
    double audioSeconds = samples.size() / 44100.0;
    double analysisSeconds = 0;
    size_t right = 0;
    for (auto _ : state) {
        FeedDevice device;
        PitchRecController controller(&device);
        controller.Prepare(44100.0f);
        PitchRecInstrument strings;
        BuildPitchRecInstrument(49, strings);
        controller.ApplyInstrument(&strings, kUseAccompaniment, -1);
        auto start = std::chrono::steady_clock::now();
        controller.Enable(true);
        device.Feed(samples);
        controller.Enable(false);
        analysisSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::vector<PitchRecMessage> ons;
        PitchRecMessage m;
        while (controller.PopMessage(m))
            if (m.status == kPitchRecNoteOn)
                ons.push_back(m);
        right = 0;
        // Each played note counts once: the first recognised note-on within 50 ms of its onset.
        size_t next = 0;
        for (const PlayedNote& p : played) {
            while (next < ons.size() && ons[next].time < p.onsetMs - 50)
                ++next;
            if (next < ons.size() && std::abs(ons[next].time - p.onsetMs) <= 50 && ons[next].data1 == p.note) {
                ++right;
                ++next;
            }
        }
    }
    state.counters["notes"] = double(played.size());
    state.counters["recognised_percent"] = 100.0 * double(right) / double(played.size());
    state.counters["realtime_factor"] = audioSeconds / analysisSeconds;
    std::printf("patch %d: %zu of %zu notes right (%.1f%%), analysis %.1fx real time\n", patch, right, played.size(),
                100.0 * double(right) / double(played.size()), audioSeconds / analysisSeconds);
}
BENCHMARK(Recognition)
    ->Arg(kFlutePatch)
    ->Arg(kVoicePatch)
    ->Arg(kPianoPatch)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
