// Pitch recognition of real instruments: six melodies of 42-48 notes (detached, legato, repeated notes, a
// two-octave scale, leaps and mixed rhythm) played by the flute, clarinet, violin, trumpet and piano of the General
// MIDI SoundFont of fluid-soundfont-gm, rendered by the library's synthesizer and heard by three analyzers: the one the
// microphone note entry uses (the library's recognizer given instrument type 0, behind its level tracking), the
// F0 tracker of assessment, and the wave-in recognizer (16-bit mono blocks of 1,024 frames through a capture device,
// as its devices deliver them). The analysis time of the F0 tracker and of the wave-in recognizer is given as a
// ratio to the microphone's analyzer over the same renders in the same run.
// Each render is heard at three levels 40 dB apart overall (peaks 0.7, 0.07 and 0.007).
// Counted per instrument, analyzer and level: recall (played notes matched by a note-on of their exact key within
// 60 ms of their onset, once the constant latency is taken off), precision (matched note-ons among all note-ons)
// and split notes (further note-ons of a played note's key while it sounds). Targets: recall and precision of at
// least 95 % everywhere.

#include "PitchSignals.h"
#include "Tutorio/PitchRecWaveIn.h"
#include "Tutorio/kvSampleBlock.h"
#include "audio/PitchRecController.h"
#include "audio/PitchRecInstrument.h"
#include "audio/SynthEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr float kRate = 44100.0f;
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
constexpr int32_t kOnsetWindowMs = 60;
constexpr double kTarget = 95.0;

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

struct Melody {
    const char* name;
    std::vector<Note> notes;
};

std::vector<Melody> Melodies(int lowest) {
    std::vector<Melody> out;
    auto even = [](const std::vector<int>& keys, int32_t step, int32_t held) {
        std::vector<Note> notes;
        for (size_t i = 0; i < keys.size(); ++i)
            notes.push_back({keys[i], int32_t(i) * step, held});
        return notes;
    };
    out.push_back({"detached", even(Walk(lowest, 44, 4, 3u), 400, 220)});
    out.push_back({"legato", even(Walk(lowest, 46, 3, 5u), 360, 360)});
    std::vector<int> repeated;
    for (int k : Walk(lowest, 15, 5, 7u))
        repeated.insert(repeated.end(), 3, k);
    out.push_back({"repeated", even(repeated, 300, 230)});
    // Major scale over two octaves, up and down.
    const int steps[] = {2, 2, 1, 2, 2, 2, 1};
    std::vector<int> scale{lowest};
    for (int i = 0; i < 14; ++i)
        scale.push_back(scale.back() + steps[i % 7]);
    for (int i = 13; i >= 0; --i)
        scale.push_back(scale[size_t(i)]);
    for (int i = 1; i < 15; ++i)
        scale.push_back(scale[size_t(i)]);
    out.push_back({"scale", even(scale, 330, 300)});
    std::vector<int> leaps;
    for (int i = 0; i < 45; ++i)
        leaps.push_back(lowest + ((i * 7) % 25));
    out.push_back({"leaps", even(leaps, 420, 340)});
    std::vector<Note> mixed;
    const int32_t lengths[] = {500, 250, 250, 375, 125, 500, 250, 750, 250, 250};
    int32_t at = 0;
    std::vector<int> keys = Walk(lowest, 46, 4, 11u);
    for (size_t i = 0; i < keys.size(); ++i) {
        const int32_t length = lengths[i % 10];
        mixed.push_back({keys[i], at, length * 9 / 10});
        at += length;
    }
    out.push_back({"mixed", mixed});
    return out;
}

std::vector<float> Render(SynthEngine& engine, const std::vector<Note>& notes) {
    constexpr int kBlock = 441; // 10 ms
    std::vector<float> out;
    kvLib::kvSampleBlock block(kBlock, 2, kRate);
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

// Hands 16-bit mono blocks to the wave-in recognizer as a capture device would.
class BlockDevice : public Tutorio::SoundIn {
public:
    BlockDevice() {
        channels = 1;
        bitsPerSample = 16;
    }
    void Feed(const std::vector<float>& samples, int frames) {
        std::vector<uint8_t> bytes;
        for (size_t start = 0; start < samples.size(); start += size_t(frames)) {
            const size_t end = std::min(samples.size(), start + size_t(frames));
            bytes.clear();
            for (size_t i = start; i < end; ++i) {
                const auto v = uint16_t(int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f)));
                bytes.push_back(uint8_t(v & 0xFF));
                bytes.push_back(uint8_t(v >> 8));
            }
            Deliver(int32_t(int64_t(end) * 1000 / int64_t(kRate)), bytes.data(), int32_t(bytes.size()));
        }
    }
};

std::vector<PitchRecMessage> HearWaveIn(const std::vector<float>& samples) {
    auto* device = new BlockDevice();
    Tutorio::PitchRecWaveIn recognizer(device);
    std::vector<PitchRecMessage> ons;
    if (!recognizer.Init(int(kRate)) || !recognizer.Enable(true))
        return ons;
    device->Feed(samples, 1024);
    int time = 0, status = 0, data1 = 0, data2 = 0;
    while (recognizer.GetMessage(time, status, data1, data2))
        if (status == 0x90) {
            PitchRecMessage m{};
            m.time = time;
            m.status = kPitchRecNoteOn;
            m.channel = kPitchRecNotes;
            m.data1 = uint8_t(data1);
            m.data2 = uint8_t(data2);
            ons.push_back(m);
        }
    return ons;
}

std::vector<PitchRecMessage> Hear(const std::vector<float>& samples, Analyzer analyzer, int lowest) {
    if (analyzer == kWaveIn)
        return HearWaveIn(samples);
    FeedDevice device;
    PitchRecController controller(&device);
    controller.Prepare(kRate);
    if (analyzer == kMicrophoneStart) {
        // As the library's microphone recognizer starts and as the microphone slot enables it (instrument type 0
        // first).
        controller.SetMethod(kMethodEnvelopeZeroCrossing);
        controller.SetLevelTracking(true);
        PitchRecInstrument typeZero;
        if (BuildPitchRecInstrument(0, typeZero))
            controller.ApplyInstrument(&typeZero, kUseAccompaniment, -1);
    } else {
        PitchRecInstrument instrument = RangeInstrument(1000, lowest, lowest + 24);
        controller.ApplyInstrument(&instrument, kUseAssessment, -1);
    }
    controller.Enable(true);
    device.Feed(samples, 1024, 0);
    controller.Enable(false);
    std::vector<PitchRecMessage> ons;
    PitchRecMessage m;
    while (controller.PopMessage(m))
        if (m.status == kPitchRecNoteOn && m.channel == kPitchRecNotes)
            ons.push_back(m);
    return ons;
}

struct Figures {
    size_t notes = 0, right = 0, ons = 0, split = 0;
    void Add(const Figures& f) { notes += f.notes, right += f.right, ons += f.ons, split += f.split; }
    double Recall() const { return notes ? 100.0 * double(right) / double(notes) : 0.0; }
    double Precision() const { return ons ? 100.0 * double(right) / double(ons) : 0.0; }
};

Figures Score(const std::vector<Note>& notes, const std::vector<PitchRecMessage>& ons) {
    Figures f;
    f.notes = notes.size();
    f.ons = ons.size();
    // The constant latency: the median lag of the nearest note-on of the right key.
    std::vector<double> lags;
    for (const Note& n : notes) {
        double best = 1e9;
        for (const PitchRecMessage& on : ons)
            if (on.data1 == n.key && std::fabs(on.time - n.onsetMs) < std::fabs(best))
                best = on.time - n.onsetMs;
        if (std::fabs(best) < 200)
            lags.push_back(best);
    }
    std::sort(lags.begin(), lags.end());
    const double latency = lags.empty() ? 0.0 : lags[lags.size() / 2];
    std::vector<bool> used(ons.size(), false);
    for (const Note& n : notes)
        for (size_t i = 0; i < ons.size(); ++i)
            if (!used[i] && ons[i].data1 == n.key && std::fabs(ons[i].time - latency - n.onsetMs) <= kOnsetWindowMs) {
                used[i] = true;
                ++f.right;
                break;
            }
    for (size_t i = 0; i < ons.size(); ++i) {
        if (used[i])
            continue;
        const double t = ons[i].time - latency;
        for (const Note& n : notes)
            if (ons[i].data1 == n.key && t > n.onsetMs && t < n.onsetMs + n.lengthMs) {
                ++f.split;
                break;
            }
    }
    return f;
}

} // namespace

int main() {
    if (!std::filesystem::exists(kSoundFont)) {
        std::printf("%s is missing (fluid-soundfont-gm, tools/packages-bench.txt)\n", kSoundFont);
        return 1;
    }
    SynthEngine engine(kRate);
    if (!engine.LoadBankSlot(0, std::string(kSoundFont))) {
        std::printf("the library cannot read %s\n", kSoundFont);
        return 1;
    }
    const float levels[] = {0.7f, 0.07f, 0.007f};
    const char* analyzers[] = {"microphone", "F0 tracker", "wave-in"};
    double seconds[kAnalyzers] = {}, heardSeconds = 0;
    bool holds = true;
    std::printf("%-9s %-17s %-6s %7s %9s %6s %6s\n", "", "analyzer", "peak", "recall", "precision", "split", "notes");
    for (const Instrument& instrument : kInstruments) {
        engine.SelectProgram(0, instrument.program, 0, 0);
        std::vector<std::pair<std::vector<Note>, std::vector<float>>> renders;
        for (const Melody& melody : Melodies(instrument.lowest))
            renders.emplace_back(melody.notes, Render(engine, melody.notes));
        for (int a = 0; a < kAnalyzers; ++a) {
            for (float level : levels) {
                Figures total;
                for (auto& [notes, samples] : renders) {
                    std::vector<float> heard = samples;
                    ScaleToPeak(heard, level);
                    const auto began = std::chrono::steady_clock::now();
                    const std::vector<PitchRecMessage> ons = Hear(heard, Analyzer(a), instrument.lowest);
                    seconds[a] += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
                    if (a == kMicrophoneStart)
                        heardSeconds += double(heard.size()) / kRate;
                    total.Add(Score(notes, ons));
                }
                const bool ok = total.Recall() >= kTarget && total.Precision() >= kTarget;
                holds = holds && (a != kMicrophoneStart || ok);
                std::printf("%-9s %-17s %-6.3f %6.1f%% %8.1f%% %6zu %6zu %s\n", instrument.name, analyzers[a], level,
                            total.Recall(), total.Precision(), total.split, total.notes, ok ? "" : "below target");
            }
        }
    }
    std::printf("analysis time, ratio to the microphone's analyzer over the same renders: F0 tracker %.2f, wave-in "
                "%.2f\n",
                seconds[kAssessment] / seconds[kMicrophoneStart], seconds[kWaveIn] / seconds[kMicrophoneStart]);
    std::printf(
        "real-time factor (seconds heard per second of analysis): microphone %.0f, F0 tracker %.0f, wave-in %.0f\n",
        heardSeconds / seconds[kMicrophoneStart], heardSeconds / seconds[kAssessment], heardSeconds / seconds[kWaveIn]);
    std::printf("the microphone's analyzer: at least %.0f %% recall and precision at every level: %s\n", kTarget,
                holds ? "holds" : "FAILS");
    return holds ? 0 : 1;
}
