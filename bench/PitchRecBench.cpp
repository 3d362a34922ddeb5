// Pitch recognition on melodies rendered by the audio library's synthesizer (flute-like, voice-like and
// piano-like patches, 80 notes each): the share of notes recognised with the right note number and an onset
// within 50 ms, and the real-time factor of the analysis (seconds of audio per second of analysis, one core):
// the F0 tracker (a string instrument) and the two zero-crossing analyzers (methods 0 and 1).

#include "MelodyRendering.h"
#include "PitchSignals.h"
#include "audio/PitchRecController.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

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

struct RunFigures {
    size_t right = 0;
    double analysisSeconds = 0;
};

// Feeds the samples to a controller with the instrument (and the method, when not -1) and counts each played note
// once: the first recognised note-on within 50 ms of its onset, with the right note number.
RunFigures Run(const std::vector<float>& samples, const std::vector<PlayedNote>& played,
               const PitchRecInstrument& instrument, int32_t method) {
    FeedDevice device;
    PitchRecController controller(&device);
    controller.Prepare(44100.0f);
    controller.ApplyInstrument(&instrument, kUseAccompaniment, method);
    auto start = std::chrono::steady_clock::now();
    controller.Enable(true);
    device.Feed(samples, 1024, 0);
    controller.Enable(false);
    RunFigures figures;
    figures.analysisSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<PitchRecMessage> ons;
    PitchRecMessage m;
    while (controller.PopMessage(m))
        if (m.status == kPitchRecNoteOn && m.channel == kPitchRecNotes)
            ons.push_back(m);
    size_t next = 0;
    for (const PlayedNote& p : played) {
        while (next < ons.size() && ons[next].time < p.onsetMs - 50)
            ++next;
        if (next < ons.size() && std::abs(ons[next].time - p.onsetMs) <= 50 && ons[next].data1 == p.note) {
            ++figures.right;
            ++next;
        }
    }
    return figures;
}

void Report(benchmark::State& state, const char* analyzer, int patch, const RunFigures& figures, size_t notes,
            double audioSeconds) {
    state.counters["notes"] = double(notes);
    state.counters["recognised_percent"] = 100.0 * double(figures.right) / double(notes);
    state.counters["realtime_factor"] = audioSeconds / figures.analysisSeconds;
    std::printf("%s, patch %d: %zu of %zu notes right (%.1f%%), analysis %.1fx real time\n", analyzer, patch,
                figures.right, notes, 100.0 * double(figures.right) / double(notes),
                audioSeconds / figures.analysisSeconds);
}

void Recognition(benchmark::State& state) {
    int patch = int(state.range(0));
    std::vector<PlayedNote> played;
    std::vector<float> samples = RenderMelody(patch, Melody(80, 11u + unsigned(patch)), 350, 280, played);
    PitchRecInstrument strings;
    BuildPitchRecInstrument(49, strings);
    RunFigures figures;
    for (auto _ : state)
        figures = Run(samples, played, strings, -1);
    Report(state, "F0 tracker", patch, figures, played.size(), samples.size() / 44100.0);
}
BENCHMARK(Recognition)
    ->Arg(kFlutePatch)
    ->Arg(kVoicePatch)
    ->Arg(kPianoPatch)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The zero-crossing analyzers have absolute levels (0.157 starts a note): the renders (peak about 0.1) are
// brought to a peak of 0.7, as a set input gain would; the instrument's range is the melodies' own.
void ZeroCrossingRecognition(benchmark::State& state) {
    int32_t method = int32_t(state.range(0));
    int patch = int(state.range(1));
    std::vector<PlayedNote> played;
    std::vector<float> samples = RenderMelody(patch, Melody(80, 11u + unsigned(patch)), 350, 280, played);
    float peak = 0.0f;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    for (float& v : samples)
        v *= 0.7f / peak;
    PitchRecInstrument melodic;
    melodic.typeId = 1000;
    melodic.instrumentClass = kInstrumentMelodic;
    melodic.noteRanges[0] = 55;
    melodic.noteRanges[1] = 88;
    RunFigures figures;
    for (auto _ : state)
        figures = Run(samples, played, melodic, method);
    Report(state, method == kMethodZeroCrossing ? "zero crossing" : "envelope zero crossing", patch, figures,
           played.size(), samples.size() / 44100.0);
}
BENCHMARK(ZeroCrossingRecognition)
    ->ArgsProduct({{kMethodZeroCrossing, kMethodEnvelopeZeroCrossing}, {kFlutePatch, kVoicePatch, kPianoPatch}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
