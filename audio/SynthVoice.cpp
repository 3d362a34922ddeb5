/*
 * Turns the 16-bit sample of one note into audio on the left, right and reverb buses. Start copies
 * the note's parameters and controller values and primes the envelopes, LFOs, filter, amplifier
 * and player. UpdateBlock then runs ahead of each rendered block and turns envelopes and LFOs into
 * a sample step, a cutoff and attenuation terms that hold for that block. Rendering goes from the
 * player through the filter to the amplifier, where the terms add up in centibels and become one
 * gain. Outside Stop, a voice ends once its player has stopped, which a finished release brings
 * about through a zero crossing.
 */
#include "audio/SynthVoice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

// 1200 timecents give 2 s, -1200 give 0.5 s. The exact 0 at the low end matters:
// SF_Envelope::Start tests for it before it inverts a time.
double TimecentsToSeconds(int32_t timecents) {
    if (timecents < -11999)
        return 0.0;
    return std::pow(2.0, double(timecents) / 1200.0);
}

// The curve is a fraction of 96 dB of attenuation. 64 gives 4096 / 16129 = 0.254, whose log10 is
// -0.595, so 0.124. The early return for 0 also keeps the logarithm away from zero.
double SynthCurve(int32_t x) {
    if (x <= 0)
        return 1.0;
    if (x >= 127)
        return 0.0;
    return -(20.0 / 96.0) * std::log10(double(x) * double(x) / 16129.0);
}

namespace {

// Half away from zero, then truncated.
int32_t RoundCents(double x) {
    return int32_t(x < 0 ? x - 0.5 : x + 0.5);
}

// Scales the curve to centibels, dropping the fraction: 127 gives 0, 64 gives 119, 1 gives 841 and
// 0 gives 960, the level Mix treats as silence.
int32_t CurveTerm(int32_t x) {
    return int32_t(960.0 * SynthCurve(x));
}

} // namespace

namespace kvLib {

// Drops straight to off with no release; the times from Setup stay, so Start can run again.
void SF_Envelope::Reset() {
    stage = StOff;
    level = 0;
    elapsed = 0;
}

void SF_Envelope::Setup(int32_t delay, int32_t attack, int32_t hold, int32_t decay, int32_t sustain, int32_t release) {
    delayTime = TimecentsToSeconds(delay);
    attackTime = TimecentsToSeconds(attack);
    holdTime = TimecentsToSeconds(hold);
    decayTime = TimecentsToSeconds(decay);
    releaseTime = TimecentsToSeconds(release);
    // Sustain 250 gives a level of 0.75; anything from 1000 up gives 0.
    sustainLevel = (1000 - std::min(sustain, int32_t(1000))) * 0.001;
    stage = StOff;
    level = 0;
    elapsed = 0;
}

// The inverses are taken here so that Advance only multiplies. The closing Advance(0) passes
// through stages of zero length at once: with no delay, attack or hold, the level is already 1
// when Start returns.
void SF_Envelope::Start() {
    invAttack = attackTime != 0 ? 1.0 / attackTime : 0.0;
    negInvDecay = decayTime != 0 ? -1.0 / decayTime : 0.0;
    invRelease = releaseTime != 0 ? 1.0 / releaseTime : 1.0;
    level = 0;
    stage = StDelay;
    elapsed = 0;
    Advance(0);
}

// The level is left as it is, so the release falls from wherever the note stands, even in
// mid-attack. The slope is that of a full fall from 1 to 0, so a release from level 0.5 takes half
// of releaseTime.
void SF_Envelope::Release() {
    elapsed = 0;
    invRelease = releaseTime != 0 ? 1.0 / releaseTime : 1.0;
    stage = StRelease;
}

// One call may cross several stages: each finished stage subtracts its length and hands the rest
// on, so timing does not depend on the block size. With a 10 ms attack, no delay or hold and a 1 s
// decay, a first step of 20 ms ends 10 ms into the decay, at level 0.99.
void SF_Envelope::Advance(double dt) {
    elapsed += dt;
    switch (stage) {
    case StDelay:
        if (elapsed < delayTime)
            break;
        elapsed -= delayTime;
        stage = StAttack;
        [[fallthrough]];
    case StAttack:
        if (elapsed < attackTime) {
            double ratio = elapsed * invAttack;
            // Ratio 0.5 gives -60 cB and level 0.9375, which the volume envelope turns back into
            // 60 cB, about half amplitude. The floor for tiny ratios avoids the logarithm of 0.
            int32_t x = ratio <= 1e-10 ? -2000 : int32_t(200.0 * std::log10(ratio));
            if (x > -960)
                level = 1.0 + x / 960.0;
        }
        // Truncation makes x zero just before the ratio reaches 1, so the level can arrive early.
        // The subtraction then leaves elapsed slightly negative, and the hold stage absorbs the
        // difference.
        if (!(level >= 1.0 || elapsed >= attackTime))
            break;
        level = 1.0;
        elapsed -= attackTime;
        stage = StHold;
        [[fallthrough]];
    case StHold:
        if (elapsed < holdTime)
            break;
        elapsed -= holdTime;
        stage = StDecay;
        [[fallthrough]];
    case StDecay:
        if (elapsed < decayTime)
            level = 1.0 + elapsed * negInvDecay;
        // decayTime measures a fall all the way to 0, so the stage normally ends sooner, at the
        // sustain level: with sustain 0.75 and a decay of 1 s, after 0.25 s.
        if (!(level <= sustainLevel || elapsed >= decayTime))
            break;
        level = sustainLevel;
        stage = StSustain;
        break;
    // Time does not lead out of this stage, even at level 0; a held note stays here until Release.
    case StSustain:
        break;
    case StRelease:
        if (elapsed < releaseTime) {
            level -= dt * invRelease;
            if (level <= 0) {
                level = 0;
                stage = StOff;
            }
        } else {
            // A release time of 0 lands here on the first step. StOff is the stage UpdateBlock
            // looks for to end the voice.
            level = 0;
            stage = StOff;
        }
        break;
    default:
        break;
    }
}

// Timing is the same as in the base class; the map from level to centibels is made in
// SynthVoice::UpdateBlock.
void SF_VolEnvelope::Setup(int32_t delay, int32_t attack, int32_t hold, int32_t decay, int32_t sustain,
                           int32_t release) {
    SF_Envelope::Setup(delay, attack, hold, decay, sustain, release);
}

// Unchanged values return early and spare the tangent and the power. The base call has to come
// first, since the code after it works from the members active, cutoff and resonance.
void LowPassResonantFilter::SetParams(float cutoffHz, float res) {
    if (cutoffHz == cutoff && res == resonance)
        return;
    SF_Filter::SetParams(cutoffHz, res);
    if (!active)
        return;
    // Kept between 1 Hz and just below half the rate: beyond either bound the coefficients stop
    // being finite or the filter stops being stable.
    double fc = std::clamp(double(cutoff), 1.0, 0.49 * double(sampleRate));
    // Bilinear transform of a second-order low-pass, with r as its damping. Resonance 0 gives r =
    // 1.414, a Butterworth response without a peak, and every 10 more divides r by ten. At a
    // quarter of the sample rate and resonance 0, k is 1, a0 is 0.293, b1 is 0 and b2 is 0.172.
    double k = 1.0 / std::tan(std::numbers::pi * fc / double(sampleRate));
    double r = std::sqrt(2.0) * std::pow(10.0, -0.1 * double(resonance));
    double n0 = 1.0 / (1.0 + r * k + k * k);
    a0 = float(n0);
    a1 = float(2.0 * n0);
    a2 = float(n0);
    b1 = float(2.0 * n0 * (1.0 - k * k));
    b2 = float(n0 * (1.0 - r * k + k * k));
}

} // namespace kvLib

void SynthLFO::Setup(int32_t delayTimecents, int32_t frequencyCents) {
    delay = TimecentsToSeconds(delayTimecents);
    // 0 cents means 8.176 Hz, and 1200 cents double it.
    frequency = 8.176 * std::pow(2.0, double(frequencyCents) / 1200.0);
}

void SynthLFO::Start() {
    stage = 1;
    value = 0;
    elapsed = 0;
    // One period runs 0, 1, -1, 0, a path of 4 units, hence four times the frequency per second.
    // Stage 1 is the delay, 2 rises and 3 falls.
    slope = 4.0 * frequency;
}

void SynthLFO::Advance(double dt) {
    if (stage == 1) {
        elapsed += dt;
        if (elapsed < delay)
            return;
        // Only the part of the step that lies past the delay moves the wave, so its start does not
        // snap to a block boundary.
        dt = elapsed - delay;
        stage = 2;
    }
    if (stage == 2) {
        value += slope * dt;
        if (value > 2.0)
            value = std::fmod(value, 2.0);
        if (value >= 1.0) {
            // An overshoot is reflected at the peak: 1.3 becomes 0.7 and the wave now falls. The
            // lower turn mirrors this, -1.2 becoming -0.8.
            value = 2.0 - value;
            stage = 3;
        }
    } else {
        value -= slope * dt;
        if (value < -2.0)
            value = std::fmod(value, 2.0);
        if (value <= -1.0) {
            value = -2.0 - value;
            stage = 2;
        }
    }
}

// Both ends are exclusive. Only the low two bits of sampleModes count: 1 loops through the
// release, 3 loops until note-off, 0 and 2 play once. The player stays stopped until Start, and
// SetPitch has to follow Setup because it reads both rates.
void SamplePlayer::Setup(const int16_t* d, float rate, float outRate, int64_t s, int64_t e, int64_t ls, int64_t le,
                         int sampleModes) {
    data = d;
    sampleRate = rate;
    outputRate = outRate;
    start = s;
    end = e;
    loopStart = ls;
    loopEnd = le;
    int bits = sampleModes & 3;
    loop = bits == 1 || bits == 3;
    releaseEndsLoop = bits == 3;
    // A loop that does not lie inside the sample plays as no loop.
    if (loop && !(start <= loopStart && loopStart < loopEnd && loopEnd <= end))
        loop = releaseEndsLoop = false;
    // Positive whenever the mode is Looping, given the check above, so the modulo in Render cannot
    // divide by zero.
    loopLength = loopEnd - loopStart;
    mode = Stopped;
    position = start;
    fraction = 0;
}

// Splits the step per output sample into whole words and a fraction. A 22050 Hz sample at 44100 Hz
// output and 0 cents steps by 0.5: intStep 0, fracStep 2^63. The position is untouched, so the
// pitch may change in mid-note. The negated comparison also catches NaN.
void SamplePlayer::SetPitch(double cents) {
    double ratio = double(sampleRate) * std::pow(2.0, cents / 1200.0) / double(outputRate);
    // Bounded so that the integer step stays representable; far beyond any audible pitch.
    if (!(ratio > 0.0))
        ratio = 0.0;
    else if (ratio > 1048576.0)
        ratio = 1048576.0;
    stepRatio = ratio;
    intStep = int64_t(ratio);
    // The fraction as a 64-bit fixed-point number: carries are exact and cost one addition.
    double part = ratio - double(intStep);
    // part is a double below 1, so the scaled value stays below 2^64 and fits the integer.
    fracStep = part > 0.0 ? uint64_t(std::ldexp(part, 64)) : 0;
    interpolate = fracStep > 0;
}

void SamplePlayer::Start() {
    position = start;
    fraction = 0;
    mode = loop ? Looping : ToEnd;
}

// Playback carries on from the current position into the words after the loop. In the other modes
// nothing changes here, and a loop without the release bit goes on sounding under the release
// envelope.
void SamplePlayer::NoteOff() {
    if (mode == Looping && releaseEndsLoop)
        mode = ToEnd;
}

void SamplePlayer::Stop() {
    position = start;
    fraction = 0;
    mode = Stopped;
}

// Handles the places where the neighbouring word needs care. In a loop from 100 to 200, the
// neighbour of 199 is 100; at the last word of the sample there is no neighbour and the word
// counts alone.
float SamplePlayer::Fetch(bool wrap) const {
    float s = float(data[position]);
    if (interpolate) {
        int64_t next = position + 1;
        if (wrap && next >= loopEnd)
            next -= loopLength;
        if (next < end)
            s += (float(data[next]) - s) * Weight(fraction);
    }
    return s * kWordScale;
}

template <bool Interpolate> void SamplePlayer::RenderRun(float* out, int32_t count) {
    const int16_t* d = data;
    int64_t p = position;
    uint64_t f = fraction;
    const int64_t whole = intStep;
    const uint64_t part = fracStep;
    if constexpr (Interpolate) {
        // In two passes over pieces of the run: the words and weights each output takes, in integers, whose
        // carries chain from sample to sample; then the arithmetic, sample by sample side by side.
        constexpr int32_t kPiece = 64;
        int32_t here[kPiece], after[kPiece], weight[kPiece];
        for (int32_t done = 0; done < count; done += kPiece) {
            const int32_t n = std::min(kPiece, count - done);
            for (int32_t i = 0; i < n; ++i) {
                here[i] = d[p];
                after[i] = d[p + 1];
                // The top 24 bits, as in Weight, so runs and Fetch interpolate alike: a fraction
                // of 2^63 gives 2^23, a weight of 0.5.
                weight[i] = int32_t(f >> 40);
                // A sum smaller than f has wrapped past 2^64, which is one whole word: 0.75 plus
                // 0.5 leaves 0.25 and carries 1 into p.
                const uint64_t next = f + part;
                p += whole + (next < f ? 1 : 0);
                f = next;
            }
            float* o = out + done;
            for (int32_t i = 0; i < n; ++i) {
                const float s = float(here[i]);
                o[i] = (s + (float(after[i]) - s) * (float(weight[i]) * 0x1p-24f)) * kWordScale;
            }
        }
    } else {
        for (int32_t i = 0; i < count; ++i) {
            out[i] = float(d[p]) * kWordScale;
            uint64_t next = f + part;
            p += whole + (next < f ? 1 : 0);
            f = next;
        }
    }
    position = p;
    fraction = f;
}

// Alternates between fast runs, which stop short of the loop or sample end, and single steps that
// cross it. A kill always takes the single steps, since each output must be tested for a sign
// change.
void SamplePlayer::Render(float* out, int32_t count) {
    int32_t i = 0;
    while (i < count) {
        // The position only moves back by a loop wrap, which keeps it below the end.
        if (mode == Stopped || position >= end) {
            std::fill(out + i, out + count, 0.0f);
            break;
        }
        if (mode != ToZeroCrossing) {
            // A run of samples whose next sample lies inside the loop (or the sample) needs neither the
            // wrap of the next index nor the end test: at most intStep + 1 samples are passed per output.
            int64_t limit = mode == Looping ? loopEnd : end;
            int64_t room = limit - 1 - position;
            if (room > 0) {
                int64_t stride = intStep + 1;
                // Rounding up is allowed because only the last output's start must stay in bounds.
                // With limit 200, position 190 and step 1.5, room is 9 and stride 2, so n is 5:
                // the starts reach 198 at most and the neighbour is 199. n is at least 1, so the
                // loop always advances.
                int32_t n = int32_t(std::min<int64_t>((room + stride - 1) / stride, count - i));
                if (interpolate)
                    RenderRun<true>(out + i, n);
                else
                    RenderRun<false>(out + i, n);
                i += n;
                // The modulo covers steps longer than the loop: with a loop from 100 to 110,
                // position 125 becomes 105.
                if (mode == Looping && position >= loopEnd)
                    position = loopStart + (position - loopStart) % loopLength;
                continue;
            }
        }
        float s = Fetch(mode == Looping);
        out[i++] = s;
        uint64_t next = fraction + fracStep;
        position += intStep + (next < fraction ? 1 : 0);
        fraction = next;
        if (mode == Looping) {
            if (position >= loopEnd)
                position = loopStart + (position - loopStart) % loopLength;
        } else if (mode == ToZeroCrossing) {
            float next = position < end ? float(data[position]) : 0.0f;
            // Only the sign matters, so it is harmless that next is a raw word and s is scaled. A
            // zero on either side also ends the voice, and moving to the end makes the rest of the
            // block silent.
            if (next * s <= 0.0f)
                position = end;
        }
    }
    // Set in the same call that runs out, so MixFiltered can retire the voice right after its last
    // samples are mixed.
    if (position >= end)
        mode = Stopped;
}

void VoiceAmp::Setup(float outputRate) {
    rate = outputRate;
    // About 1.1 ms: 50 samples at 44100 Hz, 54 at 48000. The minimum of 1 keeps a ramp at very low
    // rates.
    rampLength = std::max(int32_t(outputRate / 882.0f), int32_t(1));
}

// The terms are summed in 64 bits so they cannot overflow, then held to the range of the gain
// table. A tremolo below zero can cancel other attenuation but never lifts the gain above 1.
int32_t VoiceAmp::TotalAttenuation() const {
    int64_t sum = int64_t(initial) + velocity + volume + tremolo + expression + envelope;
    return int32_t(std::clamp<int64_t>(sum, 0, 1440));
}

void VoiceAmp::SetPan(int32_t channelPan, int32_t panField) {
    // The channel's pan spreads the whole field (hard left is the left side alone); the bank's own placement of the
    // sample counts in what the channel leaves free. Constant power: the centre sends 0.707 to each side.
    constexpr int32_t kSide = 500;
    constexpr double kQuarterTurn = std::numbers::pi / 2;
    const int32_t channel = std::clamp(channelPan, -kSide, kSide);
    // Channel 250 with field 250 gives 250 + 250 x 250 / 500 = 375, an angle of 78.75 degrees and
    // gains of about 0.195 left and 0.981 right.
    const int32_t a = std::clamp(channel + panField * (kSide - std::abs(channel)) / kSide, -kSide, kSide);
    const double angle = double(a + kSide) / double(2 * kSide) * kQuarterTurn;
    leftGain = float(std::cos(angle));
    rightGain = float(std::sin(angle));
    // The far side of a hard pan is silent, not a rounding above it.
    if (a == -kSide)
        rightGain = 0.0f;
    if (a == kSide)
        leftGain = 0.0f;
}

namespace {

// bus[i] += samples[i] x gain x factor over [from, to), in the order of operations of the ramp.
void MixInto(const float* __restrict samples, float* __restrict bus, int32_t from, int32_t to, float gain,
             float factor) {
    for (int32_t i = from; i < to; ++i)
        bus[i] += (samples[i] * gain) * factor;
}

// The same into both sides, and the reverb when it has a send, in one pass over the samples.
void MixIntoSides(const float* __restrict samples, float* __restrict left, float* __restrict right,
                  float* __restrict reverb, int32_t from, int32_t to, float gain, float leftGain, float rightGain,
                  float send) {
    if (send > 0) {
        for (int32_t i = from; i < to; ++i) {
            const float s = samples[i] * gain;
            left[i] += s * leftGain;
            right[i] += s * rightGain;
            reverb[i] += s * send;
        }
    } else {
        for (int32_t i = from; i < to; ++i) {
            const float s = samples[i] * gain;
            left[i] += s * leftGain;
            right[i] += s * rightGain;
        }
    }
}

} // namespace

// The table is filled on the first call, and the language makes that initialization thread-safe.
// 200 cB give 0.1.
float VoiceAmp::GainOf(int32_t centibels) {
    static const std::array<float, 1441> gains = [] {
        std::array<float, 1441> g{};
        for (size_t i = 0; i < g.size(); ++i)
            g[i] = float(std::pow(10.0, -double(i) / 200.0));
        return g;
    }();
    return gains[size_t(std::clamp(centibels, int32_t(0), int32_t(1440)))];
}

// Applies one gain per block and hides the change from the previous block behind a short linear
// ramp at its start.
void VoiceAmp::Mix(const float* samples, int32_t count, float* left, float* right, float* reverb) {
    int32_t total = TotalAttenuation();
    int32_t previous = current;
    current = total;
    // Both blocks must be silent to skip: if only the new one is, the ramp down still has to be
    // mixed or the sound would break off.
    if (total >= 960 && previous >= 960)
        return;
    float gain = GainOf(total);
    float old = GainOf(previous);
    // A block shorter than the ramp gets the whole ramp within the block.
    int32_t ramp = total != previous ? std::min(rampLength, count) : 0;
    for (int32_t i = 0; i < ramp; ++i) {
        // The first sample already moves and the last lands on the new gain: from 1 to 0.1 over 50
        // samples, the factors run from 0.982 to 0.1.
        float g = old + float(i + 1) * (gain - old) / float(ramp);
        float s = samples[i] * g;
        if (leftGain > 0)
            left[i] += s * leftGain;
        if (rightGain > 0)
            right[i] += s * rightGain;
        if (reverbSend > 0)
            reverb[i] += s * reverbSend;
    }
    if (leftGain > 0 && rightGain > 0) {
        MixIntoSides(samples, left, right, reverb, ramp, count, gain, leftGain, rightGain, reverbSend);
        // The reverb send is already mixed by the call above; going on would add it twice.
        return;
    }
    if (leftGain > 0)
        MixInto(samples, left, ramp, count, gain, leftGain);
    if (rightGain > 0)
        MixInto(samples, right, ramp, count, gain, rightGain);
    if (reverbSend > 0)
        MixInto(samples, reverb, ramp, count, gain, reverbSend);
}

// Cents relative to the sample's recorded pitch. Key 72 with root key 60, scale tuning 100, root
// pitch 6000 and the rest 0 gives 6000 + 1200 - 6000 = 1200, an octave up. Half a bend of 4096 at
// range 200 adds 100. Scale tuning 0 plays every key at the same pitch.
double SynthVoice::PitchCents(double modulationCents) const {
    const int32_t* g = params.gen;
    int64_t bend = (int64_t(controls.bend) * controls.bendRange + 4096) / 8192;
    int64_t rel = params.key - params.rootKey;
    int64_t cents = bend + (int64_t(g[SFG_CoarseTune]) + params.rootKey) * 100 + int64_t(g[SFG_ScaleTuning]) * rel +
                    controls.tuning + g[SFG_FineTune] - params.rootPitch;
    return double(cents) + modulationCents;
}

void SynthVoice::Start(const VoiceParams& p, const SynthControllers& c, float outputRate) {
    params = p;
    controls = c;
    const int32_t* g = params.gen;
    int32_t rel = params.key - params.rootKey;
    int32_t v = params.velocity;

    initialCutoff = g[SFG_InitialFilterFc];
    // Velocity lowers the cutoff only when the attack is longer than about 60 ms. Velocity 127
    // leaves it alone, 100 takes off 2400 x 27 / 128 = 506 cents, and values below 63 take off a
    // fixed 1181.
    if (g[SFG_AttackVolEnv] > -4870) {
        double t = (v > 64 ? (127 - v) / 128.0 : 0.0) + (v < 63 ? 63.0 / 128.0 : 0.0);
        initialCutoff += int32_t(-2400.0 * t);
    }
    filter.Init(outputRate);
    filter.SetFromSoundFont(initialCutoff, g[SFG_InitialFilterQ] - 30);
    filterCents = initialCutoff;

    modEnv.Setup(g[SFG_DelayModEnv], g[SFG_AttackModEnv], g[SFG_HoldModEnv] + rel * g[SFG_KeynumToModEnvHold],
                 g[SFG_DecayModEnv] + rel * g[SFG_KeynumToModEnvDecay], g[SFG_SustainModEnv], g[SFG_ReleaseModEnv]);
    volEnv.Setup(g[SFG_DelayVolEnv], g[SFG_AttackVolEnv], g[SFG_HoldVolEnv] + rel * g[SFG_KeynumToVolEnvHold],
                 g[SFG_DecayVolEnv] + rel * g[SFG_KeynumToVolEnvDecay], g[SFG_SustainVolEnv], g[SFG_ReleaseVolEnv]);
    modLfo.Setup(g[SFG_DelayModLFO], g[SFG_FreqModLFO]);
    vibLfo.Setup(g[SFG_DelayVibLFO], g[SFG_FreqVibLFO]);

    amp.Setup(outputRate);
    amp.initial = g[SFG_InitialAttenuation] / 2;
    amp.velocity = CurveTerm(v);
    amp.volume = CurveTerm(controls.volume);
    amp.expression = CurveTerm(controls.expression);
    amp.tremolo = 0;
    // Silent until the first UpdateBlock replaces this with the envelope's real level.
    amp.envelope = 960;
    amp.SetPan(controls.pan, g[SFG_Pan]);
    amp.chorusSend = std::clamp(float((controls.chorusSend + g[SFG_ChorusEffectsSend]) * 0.001), 0.0f, 1.0f);
    // Channel and bank sends add up in per mille: 400 and 250 give 0.65.
    amp.reverbSend = std::clamp(float((controls.reverbSend + g[SFG_ReverbEffectsSend]) * 0.001), 0.0f, 1.0f);

    player.Setup(params.data, params.sampleRate, outputRate, params.start, params.end, params.loopStart, params.loopEnd,
                 g[SFG_SampleModes]);
    player.SetPitch(PitchCents(0));

    modEnv.Start();
    volEnv.Start();
    filter.Reset();
    modLfo.Start();
    vibLfo.Start();
    // Seeds the ramp of the first Mix. Without it a reused voice would ramp from the level of its
    // previous note.
    amp.current =
        std::clamp(amp.initial + amp.velocity + amp.volume + amp.tremolo + amp.expression + amp.envelope, 0, 960);
    player.Start();
    active = true;
}

// The envelopes and LFOs advance first, since the terms below read them. Bend, modulation and
// pressure only change the stored controls, so this is where they become audible.
void SynthVoice::UpdateBlock(double seconds) {
    if (!active)
        return;
    if (player.GetMode() == SamplePlayer::Stopped) {
        active = false;
        return;
    }
    volEnv.Advance(seconds);
    modEnv.Advance(seconds);
    vibLfo.Advance(seconds);
    modLfo.Advance(seconds);
    const int32_t* g = params.gen;

    // Starts over from the note's own cutoff each block, so modulation does not pile up. A level
    // of 0.5 with an amount of 2400 adds 1200 cents.
    int32_t cutoff = initialCutoff;
    if (g[SFG_ModEnvToFilterFc] != 0)
        cutoff += RoundCents(modEnv.Level() * g[SFG_ModEnvToFilterFc]);
    if (g[SFG_ModLfoToFilterFc] != 0)
        cutoff += RoundCents(modLfo.Value() * g[SFG_ModLfoToFilterFc]);

    // Modulation and pressure deepen the modulation LFO's swing, so they give vibrato even where
    // the bank's field is 0: with modulation 50, the pitch moves between -50 and +50 cents.
    double mod = RoundCents(modEnv.Level() * g[SFG_ModEnvToPitch]) +
                 RoundCents(modLfo.Value() * (double(g[SFG_ModLfoToPitch]) + controls.modulation + controls.pressure)) +
                 RoundCents(vibLfo.Value() * g[SFG_VibLfoToPitch]);

    if (g[SFG_ModLfoToVolume] != 0)
        amp.tremolo = RoundCents(modLfo.Value() * g[SFG_ModLfoToVolume]);
    // Level 0.75 becomes 240 cB, a gain of about 0.063.
    amp.envelope = int32_t((1.0 - volEnv.Level()) * 960.0);

    // The same cents give the same frequency, which the filter would take as no change.
    if (cutoff != filterCents) {
        filter.SetCutoffCents(cutoff);
        filterCents = cutoff;
    }
    player.SetPitch(PitchCents(mod));
    // The player is not cut here: it runs on to its next zero crossing and stops, and that clears
    // active.
    if (volEnv.GetStage() == kvLib::SF_Envelope::StOff)
        player.SwitchToZeroCrossing();
}

void SynthVoice::Render(float* scratch, int32_t count, float* left, float* right, float* reverb) {
    if (!active)
        return;
    RenderSamples(scratch, count);
    filter.ProcessBlock(scratch, count);
    MixFiltered(scratch, count, left, right, reverb);
}

// The last step of a block and the one that retires the voice, so it must also run for voices
// whose filter ran elsewhere.
void SynthVoice::MixFiltered(const float* scratch, int32_t count, float* left, float* right, float* reverb) {
    amp.Mix(scratch, count, left, right, reverb);
    if (player.GetMode() == SamplePlayer::Stopped)
        active = false;
}

// The voice stays active: both envelopes fall from their current levels, and UpdateBlock ends it
// when the volume release is over.
void SynthVoice::NoteOff() {
    player.NoteOff();
    modEnv.Release();
    volEnv.Release();
}

// Cuts at once, without a ramp or a zero crossing; Kill is the gentler way.
void SynthVoice::Stop() {
    player.Stop();
    modEnv.Reset();
    volEnv.Reset();
    filter.Reset();
    active = false;
}

// Only the attenuation term changes here; the next Mix ramps to the new total.
void SynthVoice::SetVolume(int32_t v) {
    controls.volume = v;
    amp.volume = CurveTerm(v);
}

void SynthVoice::SetExpression(int32_t v) {
    controls.expression = v;
    amp.expression = CurveTerm(v);
}

// The bank's pan field is combined again from params, since the amplifier keeps only the resulting
// gains.
void SynthVoice::SetPan(int32_t pan) {
    controls.pan = pan;
    amp.SetPan(pan, params.gen[SFG_Pan]);
}

// A negative sum is not raised to 0 as in Start, but Mix adds a send only when it is above 0, so
// the result is the same silence.
void SynthVoice::SetReverbSend(int32_t v) {
    controls.reverbSend = v;
    amp.reverbSend = float(std::min(v + params.gen[SFG_ReverbEffectsSend], int32_t(1000)) * 0.001);
}

void SynthVoice::SetChorusSend(int32_t v) {
    controls.chorusSend = v;
    amp.chorusSend = float(std::min(v + params.gen[SFG_ChorusEffectsSend], int32_t(1000)) * 0.001);
}
