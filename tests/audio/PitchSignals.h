#pragma once
// Test signals for the pitch analyzers, made here: sines, harmonic tones, noise, silence and note sequences,
// and a capture device that hands such a signal to its listeners block by block.

#include "Tutorio/SoundIn.h"
#include "audio/PitchRecController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

constexpr float kSignalRate = 44100.0f;
// String instruments (type 49) choose the F0 tracker under the accompaniment use.
constexpr int32_t kStringType = 49;

inline float NoteHz(int note) {
    return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f);
}

// A tone of the given partial amplitudes (partial 1 = the fundamental).
inline std::vector<float> Tone(float hz, float seconds, const std::vector<float>& partials, float gain = 0.5f) {
    std::vector<float> out(size_t(seconds * kSignalRate));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kSignalRate, v = 0;
        for (size_t p = 0; p < partials.size(); ++p)
            v += partials[p] * std::sin(2.0 * std::numbers::pi * hz * double(p + 1) * t);
        out[i] = float(v) * gain;
    }
    return out;
}

inline std::vector<float> Sine(float hz, float seconds, float gain = 0.5f) {
    return Tone(hz, seconds, {1.0f}, gain);
}

// A melodic instrument of that type id whose first note range is lowest to highest.
inline PitchRecInstrument RangeInstrument(int32_t type, int lowest, int highest) {
    PitchRecInstrument instrument;
    instrument.typeId = type;
    instrument.instrumentClass = kInstrumentMelodic;
    instrument.noteRanges[0] = lowest;
    instrument.noteRanges[1] = highest;
    return instrument;
}

// Scales the signal so that its largest magnitude is peak.
inline void ScaleToPeak(std::vector<float>& signal, float peak) {
    float largest = 0.0f;
    for (float v : signal)
        largest = std::max(largest, std::fabs(v));
    if (largest > 0.0f)
        for (float& v : signal)
            v *= peak / largest;
}

inline std::vector<float> Silence(float seconds) {
    return std::vector<float>(size_t(seconds * kSignalRate), 0.0f);
}

inline std::vector<float> Noise(float seconds, float gain, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-gain, gain);
    std::vector<float> out(size_t(seconds * kSignalRate));
    for (float& v : out)
        v = uniform(random);
    return out;
}

inline void Append(std::vector<float>& to, const std::vector<float>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

struct ExpectedNote {
    int note;
    int32_t onsetMs;
};

// Notes of `seconds` each, followed by a gap of silence; the tones of a harmonic spectrum with short ramps.
inline std::vector<float> NoteSequence(const std::vector<int>& notes, float seconds, float gap,
                                       std::vector<ExpectedNote>& expected) {
    std::vector<float> out;
    for (int note : notes) {
        expected.push_back({note, int32_t(std::lround(out.size() * 1000.0 / kSignalRate))});
        std::vector<float> tone = Tone(NoteHz(note), seconds, {1.0f, 0.5f, 0.3f, 0.15f});
        size_t ramp = size_t(0.005f * kSignalRate);
        for (size_t i = 0; i < ramp; ++i) {
            tone[i] *= float(i) / float(ramp);
            tone[tone.size() - 1 - i] *= float(i) / float(ramp);
        }
        Append(out, tone);
        Append(out, Silence(gap));
    }
    return out;
}

// A capture device whose blocks come from the test, on the test's thread (as a capture thread would).
class FeedDevice : public kvLib::SoundIn {
public:
    void Feed(const std::vector<float>& samples, int32_t blockFrames = 1024, int32_t startMs = 1000) {
        kvLib::kvAudioBuffer block(blockFrames, 2, kSignalRate);
        for (size_t done = 0; done < samples.size(); done += size_t(blockFrames)) {
            int32_t n = int32_t(std::min<size_t>(size_t(blockFrames), samples.size() - done));
            block.Resize(n, 2, kSignalRate);
            std::copy_n(samples.begin() + std::ptrdiff_t(done), n, block.Channel(0));
            std::copy_n(samples.begin() + std::ptrdiff_t(done), n, block.Channel(1));
            block.timeStamp = startMs + int32_t(std::lround(done * 1000.0 / kSignalRate));
            NotifyListeners(block);
        }
    }
};

inline std::vector<PitchRecMessage> Drain(PitchRecController& controller) {
    std::vector<PitchRecMessage> out;
    PitchRecMessage m;
    while (controller.PopMessage(m))
        out.push_back(m);
    return out;
}

inline std::vector<PitchRecMessage> NoteOns(const std::vector<PitchRecMessage>& messages) {
    std::vector<PitchRecMessage> out;
    for (const PitchRecMessage& m : messages)
        if (m.status == kPitchRecNoteOn)
            out.push_back(m);
    return out;
}
