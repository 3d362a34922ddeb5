// Renders the same MIDI files through the same General MIDI SoundFont with the audio library and with
// FluidSynth (the measuring stick), alternating the two, each as its own process under /usr/bin/time.
// Reports per file: the time ratio FluidSynth / ours (>= 1 means ours is at least as fast), both real-time
// factors, both peak memories, clipped samples of ours and the level difference in dB.
#include "BenchMidiFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
constexpr int kPolyphony = 48; // the library's voice limit when it renders a file

std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

struct Run {
    double seconds = 0;
    long peakKb = 0;
    bool ok = false;
};

Run Measure(const std::string& command, const std::string& folder) {
    std::string timing = folder + "/time.txt";
    std::string full = "/usr/bin/time -f '%M' -o " + Quote(timing) + " " + command + " >/dev/null 2>&1";
    auto start = std::chrono::steady_clock::now();
    int status = std::system(full.c_str());
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(timing);
    in >> run.peakKb;
    run.ok = status == 0;
    return run;
}

struct Level {
    double rms = 0;
    long clipped = 0;
    long frames = 0;
    bool ok = false;
};

// 16-bit PCM WAV: RMS over all samples and the count of samples at full scale.
Level Analyse(const std::string& path) {
    Level level;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t position = 12;
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
                                     static_cast<uint8_t>(bytes[at + 2]) << 16 |
                                     static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24);
    };
    int channels = 2, bits = 16;
    while (position + 8 <= bytes.size()) {
        std::string id(bytes.data() + position, 4);
        uint32_t size = u32(position + 4);
        size_t data = position + 8;
        if (id == "fmt " && data + 16 <= bytes.size()) {
            channels = static_cast<uint8_t>(bytes[data + 2]);
            bits = static_cast<uint8_t>(bytes[data + 14]);
        } else if (id == "data" && bits == 16) {
            size_t end = std::min(bytes.size(), data + size);
            double sum = 0;
            long count = 0;
            for (size_t at = data; at + 1 < end; at += 2) {
                auto sample =
                    static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
                sum += static_cast<double>(sample) * sample;
                if (sample >= 32767 || sample <= -32768)
                    ++level.clipped;
                ++count;
            }
            level.rms = count ? std::sqrt(sum / static_cast<double>(count)) : 0;
            level.frames = count / channels;
            level.ok = true;
        }
        position = data + size + (size & 1);
    }
    return level;
}

void RenderFile(benchmark::State& state, const BenchMidiFile& file, const std::string& folder,
                const std::string& renderer) {
    std::string midi = folder + "/" + file.name;
    std::string ours = folder + "/ours-" + file.name + ".wav";
    std::string theirs = folder + "/fluid-" + file.name + ".wav";
    double ourTime = 0, fluidTime = 0;
    long ourPeak = 0, fluidPeak = 0;
    int runs = 0;
    for (auto _ : state) {
        // Alternate the order from one iteration to the next.
        Run a, b;
        std::string ourCommand = Quote(renderer) + " " + Quote(midi) + " " + Quote(kSoundFont) + " " + Quote(ours);
        std::string fluidCommand = "fluidsynth -ni -o synth.polyphony=" + std::to_string(kPolyphony) + " -F " +
                                   Quote(theirs) + " -r 44100 " + Quote(kSoundFont) + " " + Quote(midi);
        if (runs % 2 == 0) {
            a = Measure(ourCommand, folder);
            b = Measure(fluidCommand, folder);
        } else {
            b = Measure(fluidCommand, folder);
            a = Measure(ourCommand, folder);
        }
        if (!a.ok || !b.ok) {
            state.SkipWithError(!a.ok ? "the library's rendering failed" : "fluidsynth failed");
            return;
        }
        state.SetIterationTime(a.seconds);
        ourTime += a.seconds;
        fluidTime += b.seconds;
        ourPeak = std::max(ourPeak, a.peakKb);
        fluidPeak = std::max(fluidPeak, b.peakKb);
        ++runs;
    }
    Level ourLevel = Analyse(ours);
    Level fluidLevel = Analyse(theirs);
    state.counters["ratio"] = fluidTime / ourTime;
    state.counters["rtf_ours"] = file.seconds * runs / ourTime;
    state.counters["rtf_fluid"] = file.seconds * runs / fluidTime;
    state.counters["peak_MB_ours"] = static_cast<double>(ourPeak) / 1024.0;
    state.counters["peak_MB_fluid"] = static_cast<double>(fluidPeak) / 1024.0;
    state.counters["clipped_ours"] = static_cast<double>(ourLevel.clipped);
    state.counters["level_dB"] = ourLevel.ok && fluidLevel.ok && fluidLevel.rms > 0 && ourLevel.rms > 0
                                     ? 20.0 * std::log10(ourLevel.rms / fluidLevel.rms)
                                     : -999.0;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / "sonarel-bench";
    fs::create_directories(folder);
    if (!WriteBenchMidiFiles(folder.string())) {
        std::fprintf(stderr, "cannot write the MIDI files\n");
        return 1;
    }
    std::string renderer = (fs::path(argv[0]).parent_path() / "sonarel_render").string();
    static std::vector<BenchMidiFile> files = MakeBenchMidiFiles();
    for (const BenchMidiFile& file : files) {
        benchmark::RegisterBenchmark(
            ("Render/" + file.name).c_str(),
            [&file, folder, renderer](benchmark::State& state) { RenderFile(state, file, folder.string(), renderer); })
            ->UseManualTime()
            ->Unit(benchmark::kSecond)
            ->Iterations(4);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(folder);
    return 0;
}
