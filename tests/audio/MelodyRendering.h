#pragma once
// Test melodies rendered by the library's own synthesizer: a bank of three patches made here (a flute-like
// looped tone, a voice-like tone with vibrato and a decaying piano-like tone), notes played from a list and the
// result written as a WAVE file, with the onsets that the MIDI notes were given.

#include "SoundFontBuilder.h"
#include "Tutorio/kvFile.h"
#include "audio/SynthEngine.h"
#include "audio/kvAudioFile.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

enum MelodyPatch { kFlutePatch = 0, kVoicePatch = 1, kPianoPatch = 2 };

struct PlayedNote {
    int note;
    int32_t onsetMs;
};

inline SfBuilder MelodyBank() {
    SfBuilder b;
    constexpr int kPeriod = 100; // 440 Hz at 44000 Hz, root key 69
    constexpr int kLoopLength = 2000;
    auto cycle = [&](const std::vector<float>& partials, int length, float decayPerSecond) {
        size_t start = b.data.size();
        for (int i = 0; i < length; ++i) {
            double v = 0;
            for (size_t p = 0; p < partials.size(); ++p)
                v += partials[p] * std::sin(2.0 * std::numbers::pi * double(p + 1) * i / kPeriod);
            v *= std::exp(-decayPerSecond * i / 44000.0);
            b.data.push_back(int16_t(std::lround(9000.0 * v)));
        }
        b.data.insert(b.data.end(), 46, 0);
        return uint32_t(start);
    };
    struct Patch {
        const char* name;
        std::vector<float> partials;
        int length;
        float decay;
        bool looped;
        std::vector<SfGen> gens;
    };
    std::vector<Patch> patches = {
        {"Flute", {1.0f, 0.35f, 0.12f, 0.05f}, kLoopLength, 0.0f, true, {}},
        // Vibrato of 15 cents at the LFO's default rate.
        {"Voice", {1.0f, 0.8f, 0.6f, 0.3f, 0.25f, 0.1f}, kLoopLength, 0.0f, true, {{6, 15}}},
        {"Piano", {1.0f, 0.6f, 0.35f, 0.25f, 0.12f, 0.08f}, 66000, 2.5f, false, {}},
    };
    for (size_t i = 0; i < patches.size(); ++i) {
        const Patch& p = patches[i];
        SfSampleDef s;
        s.name = p.name;
        s.start = cycle(p.partials, p.length, p.decay);
        s.end = s.start + uint32_t(p.length);
        s.loopStart = s.start + kPeriod;
        s.loopEnd = s.end - kPeriod;
        s.rate = 44000;
        s.pitch = 69;
        b.samples.push_back(s);
        SfZone iz;
        iz.gens = p.gens;
        if (p.looped)
            iz.gens.push_back({54, 1});
        iz.gens.push_back({38, -3000}); // release about 180 ms
        iz.gens.push_back({53, int16_t(i)});
        b.instruments.push_back({std::string(p.name) + "Inst", {iz}});
        SfZone pz;
        pz.gens.push_back({41, int16_t(i)});
        b.presets.push_back({p.name, uint16_t(i), 0, {pz}});
    }
    return b;
}

// Plays the notes one after the other, each held for `heldMs` of every `stepMs`; returns the mono samples.
inline std::vector<float> RenderMelody(int patch, const std::vector<int>& notes, int32_t stepMs, int32_t heldMs,
                                       std::vector<PlayedNote>& played) {
    constexpr float kRate = 44100.0f;
    constexpr int kBlock = 441; // 10 ms
    SynthEngine engine(kRate);
    static int loads = 0;
    kvLib::kvFile bank(("mem://melody" + std::to_string(++loads) + "/bank.sf2").c_str());
    std::vector<uint8_t> bytes = MelodyBank().Build();
    bank.Create();
    bank.Write(bytes.data(), int32_t(bytes.size()));
    bank.Close();
    engine.LoadBankSlot(0, bank);
    engine.SelectProgram(0, patch, 0, 0);
    std::vector<float> out;
    kvLib::kvAudioBuffer block(kBlock, 2, kRate);
    int32_t totalMs = int32_t(notes.size()) * stepMs + 500;
    for (int32_t ms = 0; ms < totalMs; ms += 10) {
        size_t index = size_t(ms / stepMs);
        int32_t within = ms % stepMs;
        if (index < notes.size() && within == 0) {
            engine.NoteOn(0, notes[index], 100);
            played.push_back({notes[index], ms});
        }
        if (index < notes.size() && within == heldMs)
            engine.NoteOff(0, notes[index], 64);
        engine.RenderBlock(block, 0, kBlock);
        // At the level of a microphone: the engine's room for a tutti taken back.
        for (int i = 0; i < kBlock; ++i)
            out.push_back(block.Channel(0)[i] / VoiceAmp::GainOf(SynthEngine::kOutputAttenuation));
    }
    return out;
}

inline bool WriteMonoWave(const std::string& path, const std::vector<float>& samples) {
    kvAudioFile file(path.c_str());
    if (!file.Create(1, 1, 44100.0f, 0x1002))
        return false;
    kvLib::kvAudioBuffer block(int32_t(samples.size()), 1, 44100.0f);
    std::copy(samples.begin(), samples.end(), block.Channel(0));
    bool written = file.WriteFrames(block) == int32_t(samples.size());
    return file.Close() && written;
}
