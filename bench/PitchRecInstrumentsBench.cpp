// Pitch recognition of real instruments: six melodies of 42-48 notes (detached, legato, repeated notes, a
// two-octave scale, leaps and mixed rhythm) played by the flute, clarinet, violin, trumpet and piano of the General
// MIDI SoundFonts of Debian (TimGM6mb from tools/packages.txt; FluidR3_GM as a second set where installed),
// rendered by the library's synthesizer at its own level (and by FluidSynth with FluidR3_GM, its reverb and chorus
// on, as the yardstick renders, where installed), written as 16-bit mono WAVE files and heard as the
// program hears a file in place of the microphone: the library's file capture device in real time (blocks of 512
// frames paced by the clock), each file heard by three analyzers: the microphone note entry exactly as the MIDI
// driver's slot starts it (the program's recognizer over the library, the file device the library makes, set up by
// the slot's own start-up with no instrument chosen, its settled notes as the slot reads them), the F0 tracker of
// assessment (a controller with the melody's range as instrument) and the wave-in recognizer (the device's blocks
// as 16-bit mono data).
// Each render is heard at its own level (peaks near 0.07) and at three levels 40 dB apart overall (peaks 0.7, 0.07
// and 0.007).
// Counted per SoundFont, instrument, analyzer and level: recall (played notes matched by a note-on of their exact
// key within 60 ms of their onset, raw and once the constant latency is taken off), precision (matched note-ons
// among all note-ons), split notes (further note-ons of a played note's key while it sounds) and merged notes
// (played notes without their own note-on because a recognised note of their key still sounded: repeated notes heard
// as one). Targets for the note entry: recall and precision of at least 95 % at every level, no split notes. The
// analysis time of the F0 tracker and of the wave-in recognizer is given as a ratio to the note entry's analyzer
// (the controller the library makes for it, with instrument type 0) over the same renders fed as fast as they go.

#include "BenchSmoke.h"
#include "BenchTargets.h"
#include "MelodyRendering.h"
#include "PitchSignals.h"
#include "Tutorio/PitchRec.h"
#include "Tutorio/PitchRecWaveIn.h"
#include "Tutorio/kvAudioBuffer.h"
#include "audio/PitchRecController.h"
#include "audio/PitchRecInstrument.h"
#include "audio/SoundInFile.h"
#include "audio/SynthEngine.h"
#include "audio/kvAudioFile.h"

#include <algorithm>
#include <atomic>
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
// 0: the render's own level.
constexpr float kLevels[] = {0.0f, 0.7f, 0.07f, 0.007f};
// The MIDI driver's slot chooses this input of the file device: the file paced in real time.
constexpr int kRealTimeInput = 1;
constexpr int kEntrySampleRate = 44100;

struct SoundFont {
    const char* name;
    const char* path;
    bool required;  // installed by tools/packages.txt
    bool yardstick; // rendered by FluidSynth (tools/packages-bench.txt) with its own reverb and chorus
};
constexpr SoundFont kSoundFonts[] = {{"TimGM6mb", "/usr/share/sounds/sf2/TimGM6mb.sf2", true, false},
                                     {"FluidR3_GM", "/usr/share/sounds/sf2/FluidR3_GM.sf2", false, false},
                                     {"FluidSynth", "/usr/share/sounds/sf2/FluidR3_GM.sf2", false, true}};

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

void PutBigEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out += char(value >> (8 * i) & 0xFF);
}

void PutVariable(std::string& out, uint32_t value) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n-- > 0)
        out += char(groups[n] | (n ? 0x80 : 0));
}

// The melody as a one-track Standard MIDI File of one tick a millisecond (1,000 ticks a quarter at 60 a minute).
std::string MelodyMidi(const std::vector<Note>& notes, int program) {
    struct Event {
        int32_t ms;
        int order; // offs before ons at the same time
        uint8_t status, key, velocity;
    };
    std::vector<Event> events;
    for (const Note& n : notes) {
        events.push_back({n.onsetMs, 1, 0x90, uint8_t(n.key), 96});
        events.push_back({n.onsetMs + n.lengthMs, 0, 0x80, uint8_t(n.key), 64});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.ms != b.ms ? a.ms < b.ms : a.order < b.order; });
    std::string track;
    track += std::string("\x00\xFF\x51\x03\x0F\x42\x40", 7); // 1,000,000 us a quarter
    track += std::string("\x00\xC0", 2) + char(program);
    int32_t at = 0;
    for (const Event& e : events) {
        PutVariable(track, uint32_t(e.ms - at));
        at = e.ms;
        track += char(e.status);
        track += char(e.key);
        track += char(e.velocity);
    }
    // The release sounds out before the end of the track.
    PutVariable(track, 800);
    track += std::string("\xFF\x2F\x00", 3);
    std::string file = "MThd";
    PutBigEndian(file, 6, 4);
    PutBigEndian(file, 0, 2);
    PutBigEndian(file, 1, 2);
    PutBigEndian(file, 1000, 2);
    file += "MTrk";
    PutBigEndian(file, uint32_t(track.size()), 4);
    return file + track;
}

std::vector<float> MonoWave(const std::string& wav);

// The melody rendered by FluidSynth and mixed to mono; empty when it could not be.
std::vector<float> RenderByYardstick(const std::filesystem::path& folder, const std::string& name,
                                     const std::vector<Note>& notes, int program, const char* soundFont) {
    const std::string midi = (folder / (name + ".mid")).string(), wav = (folder / (name + "-fluid.wav")).string();
    {
        std::FILE* f = std::fopen(midi.c_str(), "wb");
        if (!f)
            return {};
        const std::string bytes = MelodyMidi(notes, program);
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (std::fclose(f) != 0 || !written)
            return {};
    }
    const std::string command = "fluidsynth -ni -q -F '" + wav + "' -r 44100 '" + soundFont + "' '" + midi + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return MonoWave(wav);
}

// A WAVE file's samples mixed to mono; empty when it cannot be read.
std::vector<float> MonoWave(const std::string& wav) {
    kvAudioFile file(wav.c_str());
    std::vector<float> mono;
    if (!file.OpenRead() || file.Channels() < 1)
        return mono;
    const int32_t channels = file.Channels();
    kvLib::kvAudioBuffer block(8192, channels, file.SampleRate());
    for (int32_t n; (n = file.ReadFrames(block, 8192)) > 0;)
        for (int32_t i = 0; i < n; ++i) {
            float mix = 0.0f;
            for (int32_t c = 0; c < channels; ++c)
                mix += block.Channel(c)[i];
            mono.push_back(mix / float(channels));
        }
    file.Close();
    return mono;
}

enum Analyzer { kMicrophoneStart, kAssessment, kWaveIn, kAnalyzers };
const char* const kAnalyzerNames[kAnalyzers] = {"note entry", "F0 tracker", "wave-in"};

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

// The controller as the library's pitch-recognition init makes it (level tracking on), set up for one analyzer
// (for timing only: the note entry is heard through the program's recognizer).
void SetUp(PitchRecController& controller, Analyzer analyzer, int lowest) {
    controller.Prepare(kRate);
    controller.SetLevelTracking(true);
    if (analyzer == kMicrophoneStart) {
        // As the library's microphone recognizer starts and as the program's recognizer enables it (instrument
        // type 0 first).
        controller.SetMethod(kMethodEnvelopeZeroCrossing);
        PitchRecInstrument typeZero;
        if (BuildPitchRecInstrument(0, typeZero))
            controller.ApplyInstrument(&typeZero, kUseAccompaniment, -1);
    } else {
        PitchRecInstrument instrument = RangeInstrument(1000, lowest, lowest + 24);
        controller.ApplyInstrument(&instrument, kUseAssessment, -1);
    }
}

HeardNotes Drain(PitchRecController& controller, int32_t firstMs);

// SCV_BENCH_FAST hears each WAVE file with the note entry's analyzer alone, fed as fast as it goes (while tuning it):
// the controller as the library makes it for the microphone, given the file device's blocks.
bool FastPass() {
    static const bool on = std::getenv("SCV_BENCH_FAST") != nullptr;
    return on;
}

HeardNotes HearAtOnce(const std::vector<float>& samples, int lowest) {
    FeedDevice device;
    PitchRecController controller(&device);
    SetUp(controller, kMicrophoneStart, lowest);
    controller.Enable(true);
    device.Feed(samples, kvLib::SoundInFile::kRealTimeFrames, 0);
    controller.Enable(false);
    return Drain(controller, 0);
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

// The settled notes of the program's recognizer, read as the MIDI driver's slot reads them.
HeardNotes Drain(Tutorio::PitchRecSonarel& entry, int32_t firstMs) {
    HeardNotes heard;
    int time = 0;
    uint8_t status = 0, key = 0, velocity = 0;
    while (Tutorio::NextEntryNote(entry, time, status, key, velocity))
        if ((status & 0xF0) == 0x90)
            heard.On(time - firstMs, key);
        else
            heard.Off(time - firstMs, key);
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
    Hearing(const std::string& path, int lowest) : device(0, path.c_str()), entry(path) {
        controller = std::make_unique<PitchRecController>(&device);
        SetUp(*controller, kAssessment, lowest);
        bridge = new WaveInBridge();
        waveIn = std::make_unique<Tutorio::PitchRecWaveIn>(bridge);
        device.AddListener(&WaveInBridge::Listen, bridge);
    }
    ~Hearing() { device.RemoveListener(&WaveInBridge::Listen, bridge); }
    bool Start() {
        device.SetDevice(kvLib::SoundInFile::kRealTime);
        bool ready = waveIn->Init(int(kRate)) && waveIn->Enable(true) && controller->Enable(true);
        ready = entry.Init(kEntrySampleRate) && ready;
        // The heard notes count from the first block of the library's own file device.
        if (auto* made = static_cast<kvLib::SoundIn*>(entry.Device()))
            made->AddListener(&Hearing::FirstEntryBlock, this);
        Tutorio::StartNoteEntry(entry, kRealTimeInput, true);
        return device.Start() && entry.IsActive() && ready;
    }
    bool Running() {
        auto* made = static_cast<kvLib::SoundIn*>(entry.Device());
        return device.IsRunning() || (made && made->IsRunning());
    }
    void Finish(HeardNotes (&heard)[kAnalyzers]) {
        device.Stop();
        // The F0 tracker's worker analyses what it was given before it stops.
        controller->Enable(false);
        heard[kAssessment] = Drain(*controller, bridge->firstMs);
        heard[kMicrophoneStart] = Drain(entry, entryStartMs);
        entry.Enable(false);
        if (auto* made = static_cast<kvLib::SoundIn*>(entry.Device()))
            made->RemoveListener(&Hearing::FirstEntryBlock, this);
        waveIn->Enable(false);
        heard[kWaveIn] = Drain(*waveIn, bridge->firstMs);
    }

private:
    kvLib::SoundInFile device;
    std::unique_ptr<PitchRecController> controller;
    static void FirstEntryBlock(kvLib::kvAudioBuffer& block, void* context) {
        auto* self = static_cast<Hearing*>(context);
        if (!self->entryStarted.exchange(true))
            self->entryStartMs = block.timeStamp;
    }
    Tutorio::PitchRecSonarelFile entry;
    std::atomic<bool> entryStarted{false};
    std::atomic<int32_t> entryStartMs{0};
    WaveInBridge* bridge; // owned by the wave-in recognizer
    std::unique_ptr<Tutorio::PitchRecWaveIn> waveIn;
};

struct Figures {
    size_t notes = 0, right = 0, rawRight = 0, ons = 0, split = 0, merged = 0;
    double latency = 0;
    void Add(const Figures& f) {
        notes += f.notes, right += f.right, rawRight += f.rawRight, ons += f.ons, split += f.split, merged += f.merged;
        latency += f.latency * double(f.notes);
    }
    double Recall() const { return notes ? 100.0 * double(right) / double(notes) : 0.0; }
    double Precision() const { return ons ? 100.0 * double(right) / double(ons) : 0.0; }
    double RawRecall() const { return notes ? 100.0 * double(rawRight) / double(notes) : 0.0; }
    double RawPrecision() const { return ons ? 100.0 * double(rawRight) / double(ons) : 0.0; }
    double MeanLatency() const { return notes ? latency / double(notes) : 0.0; }
};

// Played notes matched one to one by a note-on of their key within the window of their onset, the lag taken off.
size_t Matched(const std::vector<Note>& notes, const std::vector<Heard>& heard, double lag, std::vector<bool>& used) {
    used.assign(heard.size(), false);
    size_t right = 0;
    for (const Note& n : notes)
        for (size_t i = 0; i < heard.size(); ++i)
            if (!used[i] && heard[i].key == n.key && std::fabs(heard[i].on - lag - n.onsetMs) <= kOnsetWindowMs) {
                used[i] = true;
                ++right;
                break;
            }
    return right;
}

Figures Score(const std::vector<Note>& notes, const std::vector<Heard>& heard) {
    Figures f;
    f.notes = notes.size();
    f.ons = heard.size();
    std::vector<bool> used;
    f.rawRight = Matched(notes, heard, 0.0, used);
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
    // SCV_BENCH_LAGS prints the spread of each hearing's lags (while tuning where an analyzer places its notes).
    if (std::getenv("SCV_BENCH_LAGS") && !lags.empty())
        std::printf("lags: %zu of %zu, quartiles %.0f %.0f %.0f %.0f %.0f\n", lags.size(), notes.size(), lags.front(),
                    lags[lags.size() / 4], lags[lags.size() / 2], lags[3 * lags.size() / 4], lags.back());
    const double latency = lags.empty() ? 0.0 : lags[lags.size() / 2];
    f.latency = latency;
    f.right = Matched(notes, heard, latency, used);
    for (const Note& n : notes) {
        bool matched = false;
        for (size_t i = 0; i < heard.size() && !matched; ++i)
            matched =
                used[i] && heard[i].key == n.key && std::fabs(heard[i].on - latency - n.onsetMs) <= kOnsetWindowMs;
        if (matched)
            continue;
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
        // SCV_BENCH_EXTRA lists every unmatched note-on and the played notes around it.
        if (std::getenv("SCV_BENCH_EXTRA"))
            for (const Note& n : notes)
                if (t >= n.onsetMs - kOnsetWindowMs && t < n.onsetMs + n.lengthMs + 100)
                    std::printf("extra %d at %.0f (to %.0f) in note %d at %d-%d\n", heard[i].key, t,
                                heard[i].off - latency, n.key, n.onsetMs, n.onsetMs + n.lengthMs);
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
        ScaleToPeak(heard, kLevels[1]);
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
    // A SoundFont that must be there and is not, or cannot be read, fails the run; the figures are the target's.
    bool setUp = true, anySoundFont = false;
    double lowestFigure = 100;
    size_t splitNotes = 0;
    std::printf("%-10s %-9s %-11s %-6s %7s %9s %7s %9s %7s %6s %6s %6s\n", "SoundFont", "", "analyzer", "peak",
                "recall", "precision", "raw rec", "raw prec", "lag ms", "split", "merged", "notes");
    for (const SoundFont& font : kSoundFonts) {
        // The short pass: one melody of one instrument from the SoundFont that tools/packages.txt installs.
        if (SmokePass() && !font.required)
            continue;
        // SCV_BENCH_SOUNDFONT names one set of renders to measure alone.
        const char* onlyFont = std::getenv("SCV_BENCH_SOUNDFONT");
        if (onlyFont && *onlyFont && std::strcmp(onlyFont, font.name) != 0)
            continue;
        if (font.yardstick && std::system("fluidsynth --version >/dev/null 2>&1") != 0) {
            std::printf("fluidsynth is missing (tools/packages-bench.txt)\n");
            continue;
        }
        if (!std::filesystem::exists(font.path)) {
            std::printf("%s is missing%s\n", font.path, font.required ? " (tools/packages.txt)" : "");
            setUp = setUp && !font.required;
            continue;
        }
        SynthEngine engine(kRate);
        if (!engine.LoadBankSlot(0, std::string(font.path))) {
            std::printf("the library cannot read %s\n", font.path);
            setUp = false;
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
            for (size_t m = 0; m < melodies.size(); ++m) {
                renders.push_back(
                    font.yardstick ? RenderByYardstick(folder, std::string(instrument.name) + "-" + std::to_string(m),
                                                       melodies[m], instrument.program, font.path)
                                   : Render(engine, melodies[m]));
                if (renders.back().empty()) {
                    std::printf("fluidsynth did not render %s\n", instrument.name);
                    return 1;
                }
            }
            if (&font == &kSoundFonts[0])
                TimeAnalyzers(renders, instrument.lowest, seconds);
            // Every melody at every level heard at once, each through its own device, in real time.
            std::vector<std::unique_ptr<Hearing>> hearings;
            std::vector<HeardNotes> heardAtOnce;
            for (float level : kLevels)
                for (size_t m = 0; m < renders.size(); ++m) {
                    std::vector<float> samples = renders[m];
                    if (level > 0.0f)
                        ScaleToPeak(samples, level);
                    const std::string path = (folder / (std::string(font.name) + "-" + instrument.name + "-" +
                                                        std::to_string(m) + "-" + std::to_string(level) + ".wav"))
                                                 .string();
                    if (!WriteMonoWave(path, samples)) {
                        std::printf("cannot write %s\n", path.c_str());
                        return 1;
                    }
                    if (FastPass())
                        heardAtOnce.push_back(HearAtOnce(MonoWave(path), instrument.lowest));
                    else
                        hearings.push_back(std::make_unique<Hearing>(path, instrument.lowest));
                    if (level == kLevels[1])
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
            for (size_t i = 0; i < heardAtOnce.size(); ++i)
                totals[i / renders.size()][kMicrophoneStart].Add(
                    Score(melodies[i % renders.size()], heardAtOnce[i].notes));
            for (size_t i = 0; i < hearings.size(); ++i) {
                HeardNotes heard[kAnalyzers];
                hearings[i]->Finish(heard);
                for (int a = 0; a < kAnalyzers; ++a) {
                    // SCV_BENCH_EXTRA heads each hearing's list with its analyzer, melody and level.
                    if (std::getenv("SCV_BENCH_EXTRA"))
                        std::printf("%s, melody %zu, level %zu:\n", kAnalyzerNames[a], i % renders.size(),
                                    i / renders.size());
                    totals[i / renders.size()][a].Add(Score(melodies[i % renders.size()], heard[a].notes));
                }
            }
            for (int a = 0; a < (FastPass() ? kMicrophoneStart + 1 : kAnalyzers); ++a)
                for (size_t l = 0; l < std::size(kLevels); ++l) {
                    const Figures& total = totals[l][a];
                    const bool ok = total.Recall() >= kTarget && total.Precision() >= kTarget &&
                                    (a != kMicrophoneStart || total.split == 0);
                    if (a == kMicrophoneStart) {
                        lowestFigure = std::min({lowestFigure, total.Recall(), total.Precision()});
                        splitNotes += total.split;
                    }
                    const std::string peak = kLevels[l] > 0.0f ? std::to_string(kLevels[l]).substr(0, 5) : "own";
                    std::printf("%-10s %-9s %-11s %-6s %6.1f%% %8.1f%% %6.1f%% %8.1f%% %7.0f %6zu %6zu %6zu %s\n",
                                font.name, instrument.name, kAnalyzerNames[a], peak.c_str(), total.Recall(),
                                total.Precision(), total.RawRecall(), total.RawPrecision(), total.MeanLatency(),
                                total.split, total.merged, total.notes, ok ? "" : "below target");
                    std::fflush(stdout);
                }
        }
    }
    std::filesystem::remove_all(folder);
    if (!anySoundFont)
        return 1;
    std::printf("analysis time, ratio to the note entry's analyzer over the same renders: F0 tracker %.2f, wave-in "
                "%.2f\n",
                seconds[kAssessment] / seconds[kMicrophoneStart], seconds[kWaveIn] / seconds[kMicrophoneStart]);
    std::printf(
        "real-time factor (seconds heard per second of analysis): note entry %.0f, F0 tracker %.0f, wave-in %.0f\n",
        heardSeconds / seconds[kMicrophoneStart], heardSeconds / seconds[kAssessment], heardSeconds / seconds[kWaveIn]);
    Target("pitch recognition: the note entry's lowest recall or precision at any level", lowestFigure, kTarget,
           TargetSide::AtLeast, " %");
    Target("pitch recognition: the note entry's split notes", static_cast<double>(splitNotes), 0);
    return setUp ? 0 : 1;
}
