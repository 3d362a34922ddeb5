// Audio export of a five-minute chamber score (four staves of dense varied notation, 120 measures of 4/4 at 96
// quarters a minute): the Standard MIDI File that the writer makes of it rendered by the audio library (through
// sonarel_render, as the export renders) against FluidSynth rendering the same file with the same SoundFont and
// polyphony, each render a process of its own, start-up included. The check that must hold, which fails the
// program when it does not: at least twice as fast as FluidSynth, with no sample at full scale.

#include "BenchScores.h"
#include "RatioReporter.h"
#include "RenderSides.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Util/MensorFile.h"
#include "Scv/Midi/MidiFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kStaves = 4;
constexpr int kMeasures = 120;

fs::path folder;
std::string renderer;
std::map<std::string, double> seconds; // by side

std::string MidiPath() {
    return (folder / "chamber.mid").string();
}

std::string WavPath(const std::string& side) {
    return (folder / (side + ".wav")).string();
}

void Render(benchmark::State& state, const std::string& side) {
    const std::string command = RenderCommand(side, renderer, MidiPath(), WavPath(side)) + " >/dev/null 2>&1";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the render failed");
            return;
        }
        const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(taken);
        seconds[side] = taken;
    }
}

} // namespace

int main(int argc, char** argv) {
    InitializeFairly(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (*BenchSoundFont(kRenderSoundFont) == 0) {
        std::printf("skipped: the General MIDI SoundFont %s is not installed\n", kRenderSoundFont);
        return 0;
    }
    folder = fs::temp_directory_path() /
             ("audio-export-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(folder);
    renderer = (fs::path(argv[0]).parent_path() / "sonarel_render").string();
    const int measures = SmokeOr(kMeasures, 4);
    const BenchScoreCounts counts = BuildBenchScore(measures, kNotation, kStaves);
    GetDocOptions().playbackT53W3 = 96;
    MENSORFILE midi(MidiPath().c_str());
    if (WriteStandardMidiFile(midi, MidiExportMode::kAudioExport) != 0) {
        std::fprintf(stderr, "the MIDI file cannot be written\n");
        return 1;
    }
    for (const char* side : {"ours", "fluid"})
        if (!SmokePass() || side[0] == 'o')
            benchmark::RegisterBenchmark((std::string("AudioExport/") + (side[0] == 'o' ? "ours" : "baseline")).c_str(),
                                         [side](benchmark::State& state) { Render(state, side); })
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();

    const Heard ours = Hear(WavPath("ours"));
    const double speed = seconds["ours"] > 0 ? seconds["fluid"] / seconds["ours"] : 0;
    std::printf("\nchamber score, %d staves x %d measures (%lld notes): ours %.2f s, FluidSynth %.2f s, %.2f x as "
                "fast; %ld samples at full scale\n",
                kStaves, measures, static_cast<long long>(counts.notes), seconds["ours"], seconds["fluid"], speed,
                ours.clipped);
    const bool holds = ours.ok && (SmokePass() || speed >= 2.0) && ours.clipped == 0;
    std::printf("check: at least twice as fast as FluidSynth with no clipped sample: %s\n", holds ? "holds" : "FAILS");
    benchmark::Shutdown();
    fs::remove_all(folder);
    return holds ? 0 : 1;
}
