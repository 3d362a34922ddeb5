#pragma once
// A voice-like far-end signal and its echo through a room made of two delayed, decayed copies, for the echo
// canceller's tests and benchmark.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// Sung vowels: a harmonic tone whose pitch moves from note to note with vibrato, and a syllable envelope.
inline std::vector<float> VoiceLike(float seconds, float rate = 44100.0f) {
    std::vector<float> out(size_t(seconds * rate));
    const float notes[] = {220.0f, 247.0f, 262.0f, 294.0f, 330.0f, 294.0f, 262.0f, 196.0f};
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / rate;
        float f0 = notes[size_t(t / 0.4) % 8] * float(1.0 + 0.01 * std::sin(2.0 * std::numbers::pi * 5.5 * t));
        phase += 2.0 * std::numbers::pi * f0 / rate;
        double v = 0.0;
        for (int h = 1; h <= 12; ++h) {
            // A vowel-like spectral envelope: a formant near 700 Hz and one near 1200 Hz.
            double hz = f0 * h;
            double gain = 1.0 / h + 0.8 * std::exp(-std::pow((hz - 700.0) / 200.0, 2)) +
                          0.5 * std::exp(-std::pow((hz - 1200.0) / 250.0, 2));
            v += gain * std::sin(h * phase);
        }
        double syllable = 0.6 + 0.4 * std::sin(2.0 * std::numbers::pi * 2.5 * t);
        out[i] = float(0.12 * v * syllable);
    }
    return out;
}

// The echo of the reference through a room: 0.5 of it after 20 ms and 0.25 after 45 ms.
inline std::vector<float> EchoOf(const std::vector<float>& reference, float rate = 44100.0f) {
    std::vector<float> out(reference.size(), 0.0f);
    auto first = size_t(0.020f * rate), second = size_t(0.045f * rate);
    for (size_t i = 0; i < out.size(); ++i) {
        if (i >= first)
            out[i] += 0.5f * reference[i - first];
        if (i >= second)
            out[i] += 0.25f * reference[i - second];
    }
    return out;
}

inline double PowerOf(const std::vector<float>& x, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to && i < x.size(); ++i)
        sum += double(x[i]) * x[i];
    return sum / double(std::max<size_t>(1, to - from));
}
