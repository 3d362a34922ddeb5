// Pitch recognition of real instruments: six melodies of 42-48 notes (detached, legato, repeated notes, a
// two-octave scale, leaps and mixed rhythm) played by the flute, clarinet, violin, trumpet and piano of the General
// MIDI SoundFonts of Debian (TimGM6mb from tools/packages.txt; FluidR3_GM as a second set where installed),
// rendered by the library's synthesizer at its own level, written as 16-bit mono WAVE files and heard as the
// program hears a file in place of the microphone: the library's file capture device in real time (blocks of 512
// frames paced by the clock), each file heard by three analyzers at once: the one the microphone note entry uses
// (the library's recognizer given instrument type 0, behind its level tracking), the F0 tracker of assessment
// (the same controller with the melody's range as instrument) and the wave-in recognizer (the device's blocks as
// 16-bit mono data).
// Each render is heard at three levels 40 dB apart overall (peaks 0.7, 0.07 and 0.007; the renders' own peaks lie
// near 0.07).
// Counted per SoundFont, instrument, analyzer and level: recall (played notes matched by a note-on of their exact
// key within 60 ms of their onset, once the constant latency is taken off), precision (matched note-ons among all
// note-ons), split notes (further note-ons of a played note's key while it sounds) and merged notes (played notes
// without their own note-on because a recognised note of their key still sounded: repeated notes heard as one).
// Targets: recall and precision of at least 95 % everywhere. The analysis time of the F0 tracker and of the wave-in
// recognizer is given as a ratio to the microphone's analyzer over the same renders fed as fast as they go.

#include "BenchSmoke.h"
#include "MelodyRendering.h"
#include "PitchSignals.h"
#include "Tutorio/PitchRecWaveIn.h"
#include "Tutorio/kvAudioBuffer.h"
#include "audio/PitchRecController.h"
#include "audio/PitchRecInstrument.h"
#include "audio/SoundInFile.h"
#include "audio/SynthEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr float kRate = 44100.0f;
constexpr int32_t kOnsetWindowMs = 60;
constexpr double kTarget = 95.0;
constexpr float kLevels[] = {0.7f, 0.07f, 0.007f};

struct SoundFont {
    const char* name;
    const char* path;
    bool required; // installed by tools/packages.txt
};
constexpr SoundFont kSoundFonts[] = {{"TimGM6mb", "/usr/share/sounds/sf2/TimGM6mb.sf2", true},
                                     {"FluidR3_GM", "/usr/share/sounds/sf2/FluidR3_GM.sf2", false}};

struct Note {
    int key;
    int32_t onsetMs, lengthMs;
};

struct Instrument {
    const char* name;
    int program; // General MIDI, from 0
    int lowest;  // the melodies' lowest key
};
constexpr Instrument kInstruments[] = {
    {"flute", 73, 62}, {"clarinet", 71, 55}, {"violin", 40, 57}, {"trumpet", 56, 58}, {"piano", 0, 55}};

// A deterministic walk over two octaves from the lowest key: steps of up to `reach` semitones.
std::vector<int> Walk(int lowest, int count, int reach, unsigned seed) {
    std::vector<int> keys;
    unsigned state = seed;
    int key = lowest + 12;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        int step = int((state >> 16) % unsigned(2 * reach + 1)) - reach;
        if (step == 0)
            step = 2;
        key = std::clamp(key + step, lowest, lowest + 24);
        keys.push_back(key);
    }
    return keys;
}

std::vector<std::vector<Note>> Melodies(int lowest) {
    std::vector<std::vector<Note>> out;
    auto even = [](const std::vector<int>& keys, int32_t step, int32_t held) {
        std::vector<Note> notes;
        for (size_t i = 0; i < keys.size(); ++i)
            notes.push_back({keys[i], int32_t(i) * step, held});
        return notes;
    };
    out.push_back(even(Walk(lowest, 44, 4, 3u), 400, 220)); // detached
    out.push_back(even(Walk(lowest, 46, 3, 5u), 360, 360)); // legato
    std::vector<int> repeated;
    for (int k : Walk(lowest, 15, 5, 7u))
        repeated.insert(repeated.end(), 3, k);
    out.push_back(even(repeated, 300, 230));
    // Major scale over two octaves, up and down.
    const int steps[] = {2, 2, 1, 2, 2, 2, 1};
    std::vector<int> scale{lowest};
    for (int i = 0; i < 14; ++i)
        scale.push_back(scale.back() + steps[i % 7]);
    for (int i = 13; i >= 0; --i)
        scale.push_back(scale[size_t(i)]);
    for (int i = 1; i < 15; ++i)
        scale.push_back(scale[size_t(i)]);
    out.push_back(even(scale, 330, 300));
    std::vector<int> leaps;
    for (int i = 0; i < 45; ++i)
        leaps.push_back(lowest + ((i * 7) % 25));
    out.push_back(even(leaps, 420, 340));
    std::vector<Note> mixed;
    const int32_t lengths[] = {500, 250, 250, 375, 125, 500, 250, 750, 250, 250};
    int32_t at = 0;
    std::vector<int> keys = Walk(lowest, 46, 4, 11u);
    for (size_t i = 0; i < keys.size(); ++i) {
        const int32_t length = lengths[i % 10];
        mixed.push_back({keys[i], at, length * 9 / 10});
        at += length;
    }
    out.push_back(mixed);
    return out;
}

std::vector<float> Render(SynthEngine& engine, const std::vector<Note>& notes) {
    constexpr int kBlock = 441; // 10 ms
    std::vector<float> out;
    kvLib::kvAudioBuffer block(kBlock, 2, kRate);
    const int32_t totalMs = notes.back().onsetMs + notes.back().lengthMs + 800;
    for (int32_t ms = 0; ms < totalMs; ms += 10) {
        // Offs before ons, so that a legato note's end and the next note's start share the block.
        for (const Note& n : notes)
            if (n.onsetMs + n.lengthMs >= ms && n.onsetMs + n.lengthMs < ms + 10)
                engine.NoteOff(0, n.key, 64);
        for (const Note& n : notes)
            if (n.onsetMs >= ms && n.onsetMs < ms + 10)
                engine.NoteOn(0, n.key, 96);
        engine.RenderBlock(block, 0, kBlock);
        for (int i = 0; i < kBlock; ++i)
            out.push_back(block.Channel(0)[i]);
    }
    return out;
}

enum Analyzer { kMicrophoneStart, kAssessment, kWaveIn, kAnalyzers };
const char* const kAnalyzerNames[kAnalyzers] = {"microphone", "F0 tracker", "wave-in"};

// A recognised note: its key and when it started and ended (ms from the first sample).
struct Heard {
    int key;
    double on, off;
};

// The notes of a stream of note-ons and note-offs; a note still sounding at the end ends there.
class HeardNotes {
public:
    void On(double time, int key) {
        Off(time, key);
        notes.push_back({key, time, 1e12});
    }
    void Off(double time, int key) {
        for (Heard& h : notes)
            if (h.key == key && h.off > time)
                h.off = time;
    }
    std::vector<Heard> notes;
};

// Hands the file device's blocks to the wave-in recognizer as 16-bit mono data, as its capture devices deliver
// them; keeps the first block's time, from which the heard notes are counted.
class WaveInBridge : public Tutorio::SoundIn {
public:
    WaveInBridge() {
        channels = 1;
        bitsPerSample = 16;
    }
    static void Listen(kvLib::kvAudioBuffer& block, void* context) {
        auto* self = static_cast<WaveInBridge*>(context);
        if (!self->started) {
            self->started = true;
            self->firstMs = block.timeStamp;
        }
        std::vector<uint8_t>& bytes = self->bytes;
        bytes.clear();
        for (int32_t i = 0; i < block.frameCount; ++i) {
            const auto v = uint16_t(int16_t(std::lround(std::clamp(block.Channel(0)[i], -1.0f, 1.0f) * 32767.0f)));
            bytes.push_back(uint8_t(v & 0xFF));
            bytes.push_back(uint8_t(v >> 8));
        }
        self->Deliver(block.timeStamp + kvLib::FramesToMs(block.frameCount, block.sampleRate), bytes.data(),
                      int32_t(bytes.size()));
    }
    bool started = false;
    int32_t firstMs = 0;

private:
    std::vector<uint8_t> bytes;
};

// The controller as the library's pitch-recognition init makes it (level tracking on), set up for one analyzer.
void SetUp(PitchRecController& controller, Analyzer analyzer, int lowest) {
    controller.Prepare(kRate);
    controller.SetLevelTracking(true);
    if (analyzer == kMicrophoneStart) {
        // As the library's microphone recognizer starts and as the microphone slot enables it (instrument type 0
        // first).
        controller.SetMethod(kMethodEnvelopeZeroCrossing);
        PitchRecInstrument typeZero;
        if (BuildPitchRecInstrument(0, typeZero))
            controller.ApplyInstrument(&typeZero, kUseAccompaniment, -1);
    } else {
        PitchRecInstrument instrument = RangeInstrument(1000, lowest, lowest + 24);
        controller.ApplyInstrument(&instrument, kUseAssessment, -1);
    }
}

HeardNotes Drain(PitchRecController& controller, int32_t firstMs) {
    HeardNotes heard;
    PitchRecMessage m;
    while (controller.PopMessage(m))
        if (m.channel == kPitchRecNotes && m.status == kPitchRecNoteOn)
            heard.On(m.time - firstMs, m.data1);
        else if (m.channel == kPitchRecNotes && m.status == kPitchRecNoteOff)
            heard.Off(m.time - firstMs, m.data1);
    return heard;
}

HeardNotes Drain(Tutorio::PitchRecWaveIn& recognizer, int32_t firstMs) {
    HeardNotes heard;
    int time = 0, status = 0, data1 = 0, data2 = 0;
    while (recognizer.GetMessage(time, status, data1, data2))
        if (status == 0x90)
            heard.On(time - firstMs, data1);
        else if (status == 0x80)
            heard.Off(time - firstMs, data1);
    return heard;
}

// One WAVE file heard in real time through the file capture device by the three analyzers.
class Hearing {
public:
    Hearing(const std::string& path, int lowest) : device(0, path.c_str()) {
        for (int a = kMicrophoneStart; a <= kAssessment; ++a) {
            controllers[a] = std::make_unique<PitchRecController>(&device);
            SetUp(*controllers[a], Analyzer(a), lowest);
        }
        bridge = new WaveInBridge();
        waveIn = std::make_unique<Tutorio::PitchRecWaveIn>(bridge);
        device.AddListener(&WaveInBridge::Listen, bridge);
    }
    ~Hearing() { device.RemoveListener(&WaveInBridge::Listen, bridge); }
    bool Start() {
        device.SetSource(kvLib::SoundInFile::kRealTime);
        bool ready = waveIn->Init(int(kRate)) && waveIn->Enable(true);
        for (auto& c : controllers)
            ready = c->Enable(true) && ready;
        return device.Start() && ready;
    }
    bool Running() { return device.IsRunning(); }
    void Finish(HeardNotes (&heard)[kAnalyzers]) {
        device.Stop();
        for (int a = kMicrophoneStart; a <= kAssessment; ++a) {
            // The F0 tracker's worker analyses what it was given before it stops.
            controllers[a]->Enable(false);
            heard[a] = Drain(*controllers[a], bridge->firstMs);
        }
        waveIn->Enable(false);
        heard[kWaveIn] = Drain(*waveIn, bridge->firstMs);
    }

private:
    kvLib::SoundInFile device;
    std::unique_ptr<PitchRecController> controllers[kAssessment + 1];
    WaveInBridge* bridge; // owned by the wave-in recognizer
    std::unique_ptr<Tutorio::PitchRecWaveIn> waveIn;
};

struct Figures {
    size_t notes = 0, right = 0, ons = 0, split = 0, merged = 0;
    void Add(const Figures& f) {
        notes += f.notes, right += f.right, ons += f.ons, split += f.split, merged += f.merged;
    }
    double Recall() const { return notes ? 100.0 * double(right) / double(notes) : 0.0; }
    double Precision() const { return ons ? 100.0 * double(right) / double(ons) : 0.0; }
};

Figures Score(const std::vector<Note>& notes, const std::vector<Heard>& heard) {
    Figures f;
    f.notes = notes.size();
    f.ons = heard.size();
    // The constant latency: the median lag of the nearest note-on of the right key.
    std::vector<double> lags;
    for (const Note& n : notes) {
        double best = 1e9;
        for (const Heard& h : heard)
            if (h.key == n.key && std::fabs(h.on - n.onsetMs) < std::fabs(best))
                best = h.on - n.onsetMs;
        if (std::fabs(best) < 200)
            lags.push_back(best);
    }
    std::sort(lags.begin(), lags.end());
    const double latency = lags.empty() ? 0.0 : lags[lags.size() / 2];
    std::vector<bool> used(heard.size(), false);
    for (const Note& n : notes) {
        bool matched = false;
        for (size_t i = 0; i < heard.size() && !matched; ++i)
            if (!used[i] && heard[i].key == n.key && std::fabs(heard[i].on - latency - n.onsetMs) <= kOnsetWindowMs)
                used[i] = matched = true;
        if (matched) {
            ++f.right;
            continue;
        }
        for (const Heard& h : heard)
            if (h.key == n.key && h.on - latency < n.onsetMs && h.off - latency > n.onsetMs + kOnsetWindowMs) {
                ++f.merged;
                break;
            }
    }
    for (size_t i = 0; i < heard.size(); ++i) {
        if (used[i])
            continue;
        const double t = heard[i].on - latency;
        for (const Note& n : notes)
            if (heard[i].key == n.key && t > n.onsetMs && t < n.onsetMs + n.lengthMs) {
                ++f.split;
                break;
            }
    }
    return f;
}

// The analysis time of each analyzer over the renders at the first level, fed as fast as they go.
void TimeAnalyzers(const std::vector<std::vector<float>>& renders, int lowest, double (&seconds)[kAnalyzers]) {
    for (const std::vector<float>& render : renders) {
        std::vector<float> heard = render;
        ScaleToPeak(heard, kLevels[0]);
        for (int a = kMicrophoneStart; a <= kAssessment; ++a) {
            FeedDevice device;
            PitchRecController controller(&device);
            SetUp(controller, Analyzer(a), lowest);
            controller.Enable(true);
            const auto began = std::chrono::steady_clock::now();
            device.Feed(heard, kvLib::SoundInFile::kRealTimeFrames, 0);
            // The F0 tracker's worker analyses what it was given before it stops.
            controller.Enable(false);
            seconds[a] += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        }
        auto* bridge = new WaveInBridge();
        Tutorio::PitchRecWaveIn recognizer(bridge);
        recognizer.Init(int(kRate));
        recognizer.Enable(true);
        kvLib::kvAudioBuffer block(kvLib::SoundInFile::kRealTimeFrames, 1, kRate);
        const auto began = std::chrono::steady_clock::now();
        for (size_t done = 0; done < heard.size(); done += size_t(block.frameCount)) {
            const auto n = int32_t(std::min(heard.size() - done, size_t(kvLib::SoundInFile::kRealTimeFrames)));
            block.Resize(n, 1, kRate);
            std::copy_n(heard.begin() + std::ptrdiff_t(done), n, block.Channel(0));
            WaveInBridge::Listen(block, bridge);
        }
        seconds[kWaveIn] += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }
}

} // namespace

int main() {
    // A folder of this run's own: two runs at once do not share their files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("scv-pitchrec-instruments-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    double seconds[kAnalyzers] = {}, heardSeconds = 0;
    bool holds = true, anySoundFont = false;
    std::printf("%-10s %-9s %-11s %-6s %7s %9s %6s %6s %6s\n", "SoundFont", "", "analyzer", "peak", "recall",
                "precision", "split", "merged", "notes");
    for (const SoundFont& font : kSoundFonts) {
        // The short pass: one melody of one instrument from the SoundFont that tools/packages.txt installs.
        if (SmokePass() && !font.required)
            continue;
        if (!std::filesystem::exists(font.path)) {
            std::printf("%s is missing%s\n", font.path, font.required ? " (tools/packages.txt)" : "");
            holds = holds && !font.required;
            continue;
        }
        SynthEngine engine(kRate);
        if (!engine.LoadBankSlot(0, std::string(font.path))) {
            std::printf("the library cannot read %s\n", font.path);
            holds = false;
            continue;
        }
        anySoundFont = true;
        // SCV_BENCH_INSTRUMENT names one instrument to measure alone (while tuning an analyzer).
        const char* only = std::getenv("SCV_BENCH_INSTRUMENT");
        for (const Instrument& instrument : kInstruments) {
            if ((only && *only && std::strcmp(only, instrument.name) != 0) ||
                (SmokePass() && &instrument != &kInstruments[0]))
                continue;
            engine.SelectProgram(0, instrument.program, 0, 0);
            std::vector<std::vector<Note>> melodies = Melodies(instrument.lowest);
            if (SmokePass()) {
                melodies.resize(1);
                melodies[0].resize(std::min<size_t>(melodies[0].size(), 12));
            }
            std::vector<std::vector<float>> renders;
            for (const std::vector<Note>& melody : melodies)
                renders.push_back(Render(engine, melody));
            if (&font == &kSoundFonts[0])
                TimeAnalyzers(renders, instrument.lowest, seconds);
            // Every melody at every level heard at once, each through its own device, in real time.
            std::vector<std::unique_ptr<Hearing>> hearings;
            for (float level : kLevels)
                for (size_t m = 0; m < renders.size(); ++m) {
                    std::vector<float> samples = renders[m];
                    ScaleToPeak(samples, level);
                    const std::string path = (folder / (std::string(font.name) + "-" + instrument.name + "-" +
                                                        std::to_string(m) + "-" + std::to_string(level) + ".wav"))
                                                 .string();
                    if (!WriteMonoWave(path, samples)) {
                        std::printf("cannot write %s\n", path.c_str());
                        return 1;
                    }
                    hearings.push_back(std::make_unique<Hearing>(path, instrument.lowest));
                    if (level == kLevels[0])
                        heardSeconds += double(samples.size()) / kRate;
                }
            for (auto& h : hearings)
                if (!h->Start()) {
                    std::printf("the file device or an analyzer did not start\n");
                    return 1;
                }
            for (auto& h : hearings)
                while (h->Running())
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Figures totals[std::size(kLevels)][kAnalyzers];
            for (size_t i = 0; i < hearings.size(); ++i) {
                HeardNotes heard[kAnalyzers];
                hearings[i]->Finish(heard);
                for (int a = 0; a < kAnalyzers; ++a)
                    totals[i / renders.size()][a].Add(Score(melodies[i % renders.size()], heard[a].notes));
            }
            for (int a = 0; a < kAnalyzers; ++a)
                for (size_t l = 0; l < std::size(kLevels); ++l) {
                    const Figures& total = totals[l][a];
                    const bool ok = total.Recall() >= kTarget && total.Precision() >= kTarget;
                    holds = holds && (a != kMicrophoneStart || ok);
                    std::printf("%-10s %-9s %-11s %-6.3f %6.1f%% %8.1f%% %6zu %6zu %6zu %s\n", font.name,
                                instrument.name, kAnalyzerNames[a], kLevels[l], total.Recall(), total.Precision(),
                                total.split, total.merged, total.notes, ok ? "" : "below target");
                    std::fflush(stdout);
                }
        }
    }
    std::filesystem::remove_all(folder);
    if (!anySoundFont)
        return 1;
    std::printf("analysis time, ratio to the microphone's analyzer over the same renders: F0 tracker %.2f, wave-in "
                "%.2f\n",
                seconds[kAssessment] / seconds[kMicrophoneStart], seconds[kWaveIn] / seconds[kMicrophoneStart]);
    std::printf(
        "real-time factor (seconds heard per second of analysis): microphone %.0f, F0 tracker %.0f, wave-in %.0f\n",
        heardSeconds / seconds[kMicrophoneStart], heardSeconds / seconds[kAssessment], heardSeconds / seconds[kWaveIn]);
    std::printf("the microphone's analyzer: at least %.0f %% recall and precision at every level: %s\n", kTarget,
                holds ? "holds" : "FAILS");
    return holds || SmokePass() ? 0 : 1;
}
