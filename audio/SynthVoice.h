#pragma once
// One voice of the synthesizer: sample playback with loops and linear interpolation, a resonant
// low-pass filter, a modulation and a volume envelope, a vibrato and a modulation LFO, and the
// amplifier that mixes it into the engine's buses. Control values change once per block; audio is
// computed per sample.

#include "Tutorio/SF_Filter.h"
#include "audio/VoiceParams.h"

#include <cstdint>

// The per-channel controller values a note copies at note-on, in this order.
struct SynthControllers {
    int32_t tuning = 0;       // cents
    int32_t volume = 127;     // controller 7
    int32_t pan = 0;          // -500..+500
    int32_t expression = 127; // controller 11
    int32_t modulation = 0;   // cents of vibrato depth
    int32_t pressure = 0;     // cents of vibrato depth
    int32_t bend = 0;         // -8192..8191
    int32_t bendRange = 200;  // cents for a full bend
    int32_t reverbSend = 0;   // per mille
    int32_t chorusSend = 0;   // per mille
};
static_assert(sizeof(SynthControllers) == 40, "ten 32-bit values");

// 2^(t/1200) seconds; 0 for any value below -11999.
double TimecentsToSeconds(int32_t timecents);

namespace kvLib {

class SF_Envelope {
public:
    enum { StOff = 0, StDelay, StAttack, StHold, StDecay, StSustain, StRelease };

    virtual ~SF_Envelope() = default;
    virtual void Reset();
    // Times in timecents; sustain in per mille below full.
    virtual void Setup(int32_t delay, int32_t attack, int32_t hold, int32_t decay, int32_t sustain, int32_t release);
    virtual void Start();
    virtual void Release();
    virtual void Advance(double seconds);

    int GetStage() const { return stage; }
    double Level() const { return level; }
    double SustainLevel() const { return sustainLevel; }

protected:
    double elapsed = 0;
    double invAttack = 0, negInvDecay = 0, invRelease = 1;
    double delayTime = 0, attackTime = 0, holdTime = 0, decayTime = 0, releaseTime = 0;
    double sustainLevel = 0;
    double level = 0;
    int stage = StOff;
};

// Its level maps to (1 - level) x 960 centibels: attack linear in amplitude, decay and release
// linear in decibels.
class SF_VolEnvelope : public SF_Envelope {
public:
    void Setup(int32_t delay, int32_t attack, int32_t hold, int32_t decay, int32_t sustain, int32_t release) override;
};

class LowPassResonantFilter : public ButterworthFilter {
public:
    void SetParams(float cutoffHz, float res) override;
};

} // namespace kvLib

// Triangle from -1 to +1 of period 1/frequency, starting at 0 and rising after its delay.
class SynthLFO {
public:
    void Setup(int32_t delayTimecents, int32_t frequencyCents);
    void Start();
    void Advance(double seconds);
    double Value() const { return value; }

private:
    int stage = 1;
    double delay = 0;
    double frequency = 0;
    double elapsed = 0;
    double slope = 0;
    double value = 0;
};

class SamplePlayer {
public:
    enum Mode { Stopped = 0, Looping = 1, ToEnd = 2, ToZeroCrossing = 3 };

    // 16-bit words map to -1..1 as word / 32767: full scale 32767 plays as 1.
    static constexpr float kWordScale = 1.0f / 32767.0f;

    // data holds dataSize sample words; the caller has checked start < end <= dataSize.
    void Setup(const int16_t* data, float sampleRate, float outputRate, int64_t start, int64_t end, int64_t loopStart,
               int64_t loopEnd, int sampleModes);
    void SetPitch(double cents);
    void Start();
    void NoteOff();
    void Kill() {
        if (mode != Stopped)
            mode = ToZeroCrossing;
    }
    void Stop();
    void SwitchToZeroCrossing() { Kill(); }
    // Writes count samples (0 where the sample has ended).
    void Render(float* out, int32_t count);

    // The fraction of a sample past the position, as the interpolation weighs it (to 24 bits, a float's own).
    static float Weight(uint64_t fraction) { return float(uint32_t(fraction >> 40)) * 0x1p-24f; }

    int GetMode() const { return mode; }
    int64_t Position() const { return position; }
    double Step() const { return stepRatio; }
    bool Interpolates() const { return interpolate; }

private:
    float Fetch(bool wrap) const;
    // count samples from a position whose next sample needs no wrap and no end test.
    template <bool Interpolate> void RenderRun(float* out, int32_t count);

    const int16_t* data = nullptr;
    float sampleRate = 0, outputRate = 44100;
    int64_t start = 0, end = 0, loopStart = 0, loopEnd = 0, loopLength = 0;
    double stepRatio = 0;
    int64_t intStep = 0;
    uint64_t fracStep = 0; // in units of 2^-64 of a sample
    int64_t position = 0;
    uint64_t fraction = 0; // in units of 2^-64 of a sample
    int mode = Stopped;
    bool loop = false;
    bool releaseEndsLoop = false;
    bool interpolate = false;
};

class VoiceAmp {
public:
    void Setup(float outputRate);
    int32_t TotalAttenuation() const;
    // Gain, pan and sends applied to samples[0..count), mixed into the buses.
    void Mix(const float* samples, int32_t count, float* left, float* right, float* reverb);
    void SetPan(int32_t channelPan, int32_t panField);
    // 10^(-cB/200) for 0..1440 cB, from a table.
    static float GainOf(int32_t centibels);

    float rate = 44100;
    int32_t current = 960; // total attenuation of the last block, cB
    int32_t rampLength = 50;
    int32_t initial = 0, velocity = 0, volume = 0, tremolo = 0, expression = 0, envelope = 960;
    float leftGain = 0.5f, rightGain = 0.5f, chorusSend = 0, reverbSend = 0;
};

// 1 for x <= 0, 0 for x >= 127, else -(20/96) log10(x^2 / 16129).
double SynthCurve(int32_t x);

class SynthVoice {
public:
    // Starts the voice on params (with its sample data and bounds already checked) for a note with
    // the channel's controller values.
    void Start(const VoiceParams& params, const SynthControllers& controls, float outputRate);
    // Once per block: envelopes, LFOs, pitch, filter cutoff and attenuation terms.
    void UpdateBlock(double seconds);
    // Adds count samples into the buses; the scratch buffer holds at least count floats.
    void Render(float* scratch, int32_t count, float* left, float* right, float* reverb);
    // Render in its three steps, for an engine that runs the filters of several voices side by side:
    // the samples into scratch, the filter over them, then the amplifier into the buses.
    void RenderSamples(float* scratch, int32_t count) { player.Render(scratch, count); }
    kvLib::LowPassResonantFilter& FilterStage() { return filter; }
    void MixFiltered(const float* scratch, int32_t count, float* left, float* right, float* reverb);
    void NoteOff();
    void Kill() { player.Kill(); }
    void Stop();

    void SetVolume(int32_t v);
    void SetExpression(int32_t v);
    void SetPan(int32_t pan);
    void SetReverbSend(int32_t v);
    void SetChorusSend(int32_t v);
    void SetModulation(int32_t v) { controls.modulation = v; }
    void SetPressure(int32_t v) { controls.pressure = v; }
    void SetBend(int32_t v) { controls.bend = v; }

    bool IsActive() const { return active; }
    const VoiceParams& Params() const { return params; }
    const SamplePlayer& Player() const { return player; }
    const kvLib::SF_VolEnvelope& VolumeEnvelope() const { return volEnv; }
    const kvLib::SF_Envelope& ModEnvelope() const { return modEnv; }
    const VoiceAmp& Amp() const { return amp; }
    const kvLib::LowPassResonantFilter& Filter() const { return filter; }
    int32_t InitialCutoff() const { return initialCutoff; }
    double PitchCents(double modulationCents) const;

private:
    VoiceParams params;
    SynthControllers controls;
    SamplePlayer player;
    kvLib::LowPassResonantFilter filter;
    kvLib::SF_Envelope modEnv;
    SynthLFO vibLfo, modLfo;
    kvLib::SF_VolEnvelope volEnv;
    VoiceAmp amp;
    int32_t initialCutoff = 13500;
    int32_t filterCents = 13500; // the cutoff last passed to the filter
    bool active = false;
};
