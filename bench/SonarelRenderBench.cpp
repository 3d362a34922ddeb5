// The audio library against FluidSynth, the measuring stick, with the same General MIDI SoundFont and polyphony:
// every file of BenchMidiFiles (three pieces, a piano and a flute melody, a two-minute click track under dense
// controllers) is rendered by both, each render a process of its own under /usr/bin/time, the renders of the two
// sides interleaved in a random order over the repetitions. Side by side per file: the time of a render with its
// start-up, the peak memory, the samples at full scale, the level, and for the click track how far the clicks
// drift from MIDI time. Then pitch recognition hears the melodies as both sides rendered them.
//
// The check that must hold, which fails the program when it does not: no sample at full scale; the level of the
// pieces (the dense orchestral tutti apart) within 2 dB of FluidSynth's; clicks drifting less
// than 1 ms over the two minutes; every file rendered, start-up included, at least three times as fast as
// FluidSynth does it; peak memory at most three quarters of FluidSynth's; at least 95 % of the melodies' notes
// recognised with the exact pitch and an onset within 50 ms of the note's (the constant latency of the render taken
// off).
#include "BenchMidiFiles.h"
#include "BenchSmoke.h"
#include "BenchTargets.h"
#include "PitchSignals.h"
#include "RatioReporter.h"
#include "RenderSides.h"
#include "audio/PitchRecController.h"
#include "audio/PitchRecInstrument.h"
#include "audio/kvAudioFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr float kRate = 44100.0f;
constexpr const char* kSides[] = {"ours", "fluid"};
// The file the short pass renders, on the library's side alone.
constexpr const char* kSmokeFile = "flute-melody.mid";

struct Runs {
    std::vector<double> seconds;
    std::vector<long> peakKb;
    bool failed = false;
};
std::map<std::string, Runs> runs; // by file name and side

fs::path folder;
std::string renderer;

std::string WavOf(const BenchMidiFile& file, const std::string& side) {
    return (folder / (side + "-" + file.name + ".wav")).string();
}

std::string Command(const BenchMidiFile& file, const std::string& side) {
    return RenderCommand(side, renderer, (folder / file.name).string(), WavOf(file, side));
}

void Render(benchmark::State& state, const BenchMidiFile& file, const std::string& side) {
    Runs& r = runs[file.name + "/" + side];
    const std::string timing = (folder / "time.txt").string();
    const std::string command =
        "/usr/bin/time -f '%M' -o " + Quote(timing) + " " + Command(file, side) + " >/dev/null 2>&1";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        long peak = 0;
        std::ifstream(timing) >> peak;
        if (status != 0) {
            r.failed = true;
            state.SkipWithError(side == "ours" ? "the library's render failed" : "fluidsynth failed");
            return;
        }
        state.SetIterationTime(seconds);
        r.seconds.push_back(seconds);
        r.peakKb.push_back(peak);
    }
}

template <class T> T Median(std::vector<T> v) {
    if (v.empty())
        return T{};
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The onset of each click: the first sample near its time (from 100 ms before it) at a tenth of the loudest click.
// Drift: how much later (or earlier) the last click comes than the first, against their MIDI times, in ms.
double ClickDrift(const Heard& h, const std::vector<BenchMidiNote>& clicks) {
    float loudest = 0;
    for (float v : h.mono)
        loudest = std::max(loudest, std::fabs(v));
    auto onset = [&](int32_t ms) {
        const size_t from = size_t(std::max(0, ms - 100)) * size_t(kRate) / 1000;
        for (size_t i = from; i < h.mono.size() && i < from + size_t(kRate) / 4; ++i)
            if (std::fabs(h.mono[i]) >= loudest / 10)
                return double(i) * 1000.0 / kRate;
        return -1.0;
    };
    if (clicks.size() < 2 || loudest <= 0)
        return 1e9;
    const double first = onset(clicks.front().onsetMs), last = onset(clicks.back().onsetMs);
    if (first < 0 || last < 0)
        return 1e9;
    return (last - clicks.back().onsetMs) - (first - clicks.front().onsetMs);
}

struct Recognition {
    size_t right = 0, notes = 0, noteOns = 0;
    double latencyMs = 0;
};

// The melody through the pitch recognition of assessment (the F0 tracker) for an instrument of the melody's range,
// at the level an input gain would set (peak 0.7). A note is recognised when a note-on of its exact key comes within
// 50 ms of its onset, once the constant latency (the median lag of the note-ons: the render starts its messages after
// the output device's latency of 50 ms) is taken off; each note-on counts once.
Recognition Recognise(std::vector<float> samples, const std::vector<BenchMidiNote>& notes) {
    Recognition r;
    r.notes = notes.size();
    float peak = 0;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    if (peak <= 0)
        return r;
    for (float& v : samples)
        v *= 0.7f / peak;
    PitchRecInstrument instrument;
    instrument.typeId = 1000;
    instrument.instrumentClass = kInstrumentMelodic;
    instrument.noteRanges[0] =
        std::min_element(notes.begin(), notes.end(), [](auto& a, auto& b) { return a.key < b.key; })->key;
    instrument.noteRanges[1] =
        std::max_element(notes.begin(), notes.end(), [](auto& a, auto& b) { return a.key < b.key; })->key;
    FeedDevice device;
    PitchRecController controller(&device);
    controller.Prepare(kRate);
    controller.ApplyInstrument(&instrument, kUseAssessment, -1);
    controller.Enable(true);
    device.Feed(samples, 1024, 0);
    controller.Enable(false);
    std::vector<PitchRecMessage> ons;
    PitchRecMessage m;
    while (controller.PopMessage(m))
        if (m.status == kPitchRecNoteOn && m.channel == kPitchRecNotes)
            ons.push_back(m);
    r.noteOns = ons.size();
    // The latency: the median lag of the note-ons of the right key nearest to each note.
    std::vector<double> lags;
    for (const BenchMidiNote& n : notes) {
        double best = 1e9;
        for (const PitchRecMessage& on : ons)
            if (on.data1 == n.key && std::fabs(on.time - n.onsetMs) < std::fabs(best))
                best = on.time - n.onsetMs;
        if (std::fabs(best) < 200)
            lags.push_back(best);
    }
    r.latencyMs = Median(lags);
    std::vector<bool> used(ons.size(), false);
    for (const BenchMidiNote& n : notes)
        for (size_t i = 0; i < ons.size(); ++i)
            if (!used[i] && ons[i].data1 == n.key && std::fabs(ons[i].time - r.latencyMs - n.onsetMs) <= 50) {
                used[i] = true;
                ++r.right;
                break;
            }
    return r;
}

} // namespace

int main(int argc, char** argv) {
    InitializeFairly(argc, argv, 5);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    folder = fs::temp_directory_path() /
             ("sonarel-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(folder);
    if (!WriteBenchMidiFiles(folder.string())) {
        std::fprintf(stderr, "cannot write the MIDI files\n");
        return 1;
    }
    renderer = (fs::path(argv[0]).parent_path() / "sonarel_render").string();
    static const std::vector<BenchMidiFile> files = MakeBenchMidiFiles();
    for (const BenchMidiFile& file : files)
        for (const char* side : kSides)
            if (!SmokePass() || (std::string(side) == "ours" && file.name == kSmokeFile))
                benchmark::RegisterBenchmark(("Render/" + file.name + "/" + side).c_str(),
                                             [&file, side](benchmark::State& state) { Render(state, file, side); })
                    ->UseManualTime()
                    ->Iterations(1)
                    ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    if (SmokePass()) {
        const Runs& ours = runs[std::string(kSmokeFile) + "/ours"];
        const bool rendered = !ours.failed && !ours.seconds.empty() &&
                              Hear((folder / (std::string("ours-") + kSmokeFile + ".wav")).string()).ok;
        std::printf("short pass: %s rendered by the library: %s\n", kSmokeFile, rendered ? "yes" : "NO");
        benchmark::Shutdown();
        fs::remove_all(folder);
        return rendered ? 0 : 1;
    }

    std::printf("\n%-18s %13s %13s %8s %15s %15s %9s %9s %9s\n", "file", "seconds ours", "fluid", "speed x",
                "peak MB ours", "fluid", "clipped", "fluid", "level dB");
    // A file that did not render is a failure of the run; the figures below are the targets'.
    bool allRendered = true;
    long clipped = 0;
    double drift = 1e9, fluidDrift = 1e9, slowest = 1e9;
    long ourPeak = 0, fluidPeak = 0;
    // The level of the pieces against FluidSynth's (dB); the dense tutti apart, where the two voice allocations part
    // ways once the polyphony is full.
    double widestLevel = 0;
    struct Recognitions {
        std::string name;
        Recognition ours, fluid;
    };
    std::vector<Recognitions> recognitions;
    for (const BenchMidiFile& file : files) {
        const Runs& ours = runs[file.name + "/ours"];
        const Runs& fluid = runs[file.name + "/fluid"];
        const Heard a = Hear(WavOf(file, "ours")), b = Hear(WavOf(file, "fluid"));
        if (ours.failed || fluid.failed || ours.seconds.empty() || fluid.seconds.empty() || !a.ok || !b.ok) {
            std::printf("%-18s no render\n", file.name.c_str());
            allRendered = false;
            continue;
        }
        const double t = Median(ours.seconds), u = Median(fluid.seconds);
        const long p = Median(ours.peakKb), q = Median(fluid.peakKb);
        std::printf("%-18s %13.3f %13.3f %8.2f %15.1f %15.1f %9ld %9ld %9.1f\n", file.name.c_str(), t, u, u / t,
                    p / 1024.0, q / 1024.0, a.clipped, b.clipped,
                    a.rms > 0 && b.rms > 0 ? 20 * std::log10(a.rms / b.rms) : -999.0);
        clipped += a.clipped;
        if (file.name != "orchestra.mid" && file.name != "clicks.mid" && a.rms > 0 && b.rms > 0)
            widestLevel = std::max(widestLevel, std::fabs(20 * std::log10(a.rms / b.rms)));
        ourPeak = std::max(ourPeak, p);
        fluidPeak = std::max(fluidPeak, q);
        slowest = std::min(slowest, u / t);
        if (file.name == "clicks.mid") {
            drift = ClickDrift(a, file.notes);
            fluidDrift = ClickDrift(b, file.notes);
        } else if (!file.notes.empty()) {
            recognitions.push_back({file.name, Recognise(a.mono, file.notes), Recognise(b.mono, file.notes)});
        }
    }
    std::printf("\nclick drift over two minutes: ours %.3f ms, fluid %.3f ms\n", drift, fluidDrift);
    std::printf("speed on the slowest file, start-up included: %.2f x FluidSynth's; peak memory %.2f x its\n", slowest,
                fluidPeak > 0 ? double(ourPeak) / double(fluidPeak) : 0.0);
    double recognised = 1e9;
    auto share = [](const Recognition& r) { return r.notes ? 100.0 * double(r.right) / double(r.notes) : 0.0; };
    for (const Recognitions& r : recognitions) {
        recognised = std::min(recognised, share(r.ours));
        for (const auto& [side, heard] : {std::pair{"ours", &r.ours}, std::pair{"fluid", &r.fluid}})
            std::printf("pitch recognition of %s by %-5s %zu of %zu notes (%.1f %%), %zu note-ons, latency %.0f ms\n",
                        r.name.c_str(), side, heard->right, heard->notes, share(*heard), heard->noteOns,
                        heard->latencyMs);
    }
    std::printf("\n");
    Target("audio rendering: samples at full scale", static_cast<double>(clipped), 0);
    Target("audio rendering: widest level difference from FluidSynth's (RMS, the tutti apart)", widestLevel, 2,
           TargetSide::AtMost, " dB");
    Target("audio rendering: click drift over two minutes", std::fabs(drift), 1, TargetSide::AtMost, " ms");
    Target("audio rendering: speed on the slowest file against FluidSynth, start-up included", slowest, 3,
           TargetSide::AtLeast);
    Target("audio rendering: peak memory against FluidSynth's",
           fluidPeak > 0 ? double(ourPeak) / double(fluidPeak) : 0.0, 0.75);
    Target("audio rendering: pitch recognition of the flute and piano renders", recognised, 95, TargetSide::AtLeast,
           " %");
    benchmark::Shutdown();
    fs::remove_all(folder);
    return allRendered ? 0 : 1;
}
