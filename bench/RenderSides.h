#pragma once
// The two sides of the rendering benchmarks: the audio library (through sonarel_render, as the program's audio
// export renders) and FluidSynth, with the same General MIDI SoundFont and polyphony; and what a render sounds like
// (its mono mix, level and samples at full scale).

#include "BenchSmoke.h"
#include "audio/kvAudioFile.h"

#include <cmath>
#include <string>
#include <vector>

inline const char* const kRenderSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
inline constexpr int kRenderPolyphony = 48; // the library's voice limit when it renders a file

inline std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

// The command that renders the MIDI file to the WAV file on one side ("ours" or "fluid").
inline std::string RenderCommand(const std::string& side, const std::string& renderer, const std::string& midi,
                                 const std::string& wav) {
    if (side == "ours")
        return Quote(renderer) + " " + Quote(midi) + " " + Quote(BenchSoundFont(kRenderSoundFont)) + " " + Quote(wav);
    return "fluidsynth -ni -o synth.polyphony=" + std::to_string(kRenderPolyphony) + " -F " + Quote(wav) +
           " -r 44100 " + Quote(kRenderSoundFont) + " " + Quote(midi);
}

// A rendered file: the channels' mean, its RMS and the samples at full scale (16-bit: 32767 or -32768).
struct Heard {
    std::vector<float> mono;
    double rms = 0;
    long clipped = 0;
    bool ok = false;
};

inline Heard Hear(const std::string& path) {
    Heard h;
    kvAudioFile wav(path.c_str());
    if (!wav.OpenRead() || wav.Channels() < 1)
        return h;
    const int32_t channels = wav.Channels();
    kvLib::kvAudioBuffer block(8192, channels, wav.SampleRate());
    double sum = 0;
    long samples = 0;
    for (int32_t n; (n = wav.ReadFrames(block, 8192)) > 0;) {
        for (int32_t f = 0; f < n; ++f) {
            float mix = 0;
            for (int32_t c = 0; c < channels; ++c) {
                const float v = block.Channel(c)[f];
                mix += v;
                sum += double(v) * v;
                // 32767 decodes as 32767 / 32768.
                h.clipped += v >= 32767.0f / 32768.0f || v <= -1.0f;
            }
            h.mono.push_back(mix / float(channels));
        }
        samples += long(n) * channels;
    }
    h.rms = samples ? std::sqrt(sum / double(samples)) : 0;
    h.ok = samples > 0;
    return h;
}
