// The outside pitch-analysis library: continuous F0 estimation, percussive pitch and transient detection over
// aubio's YIN-FFT pitch and onset detectors, fed in any sample counts and read out as fixed records.
//
// F0 records, one per hop: f0 is the YIN-FFT estimate inside [minF0, maxF0] (0 outside or in silence),
// confidence the normalised autocorrelation of the window at the estimated period (1 for a steady periodic
// signal, near 0 for noise), amplitude 4 × the hop's RMS level (a full-scale sine gives about 2.8), coefficient
// the confidence while the pitch is steady: 0 on a frame whose pitch differs by more than half a semitone from
// the frame before (a window that straddles two notes), and 0 where a new attack interrupts a tone that has been
// steady for a while, so that a new note is told from the one before it. Time is the start of the newest hop.

#include "audio/IRCAMLib/SvpAnalysis.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

enum class Kind { F0, Percussive, Transients };

constexpr uint_t kMinBuffer = 512;
constexpr uint_t kMaxBuffer = 4096;
constexpr uint_t kMinHop = 64;
constexpr float kAmplitudeScale = 4.0f;
constexpr float kSilenceDb = -60.0f;
constexpr float kPitchChangeCents = 50.0f;
// How long a pitch must have been steady before an attack counts as a new note of the same pitch.
constexpr double kSteadyBeforeAttack = 0.1;
// A percussive event's pitch is measured once the new stroke fills this share of the window.
constexpr double kPercussiveSettleShare = 0.75;
constexpr size_t kContrastHops = 6;

uint_t PowerOfTwoAtLeast(double n) {
    uint_t p = kMinBuffer;
    while (p < n && p < kMaxBuffer)
        p *= 2;
    return p;
}

// Normalised autocorrelation of samples[0..n) at the period of f0: 1 for a steady periodic signal, near 0 for
// noise.
float Periodicity(const float* samples, size_t n, float f0, uint_t rate) {
    if (f0 <= 0.0f)
        return 0.0f;
    auto lag = size_t(std::lround(double(rate) / f0));
    if (lag == 0 || lag >= n / 2)
        return 0.0f;
    double cross = 0.0, a = 0.0, b = 0.0;
    for (size_t i = 0; i + lag < n; ++i) {
        cross += double(samples[i]) * samples[i + lag];
        a += double(samples[i]) * samples[i];
        b += double(samples[i + lag]) * samples[i + lag];
    }
    return a > 0.0 && b > 0.0 ? float(std::max(0.0, cross / std::sqrt(a * b))) : 0.0f;
}

// An estimate an octave too low repeats at half its period as well: the higher octave is taken while it
// explains the window about as well.
float OctaveChecked(const float* samples, size_t n, float f0, float maxF0, uint_t rate) {
    constexpr float kNearlyAsPeriodic = 0.9f;
    if (f0 <= 0.0f)
        return f0;
    float here = Periodicity(samples, n, f0, rate);
    while (2.0f * f0 <= maxF0) {
        float above = Periodicity(samples, n, 2.0f * f0, rate);
        if (above < kNearlyAsPeriodic * here)
            break;
        f0 *= 2.0f;
        here = above;
    }
    return f0;
}

struct WindowDetector {
    uint_t size = 0, rate = 0;
    aubio_pitch_t* pitch = nullptr;
    fvec_t* input = nullptr;
    fvec_t* out = nullptr;
    void Release() {
        if (pitch)
            del_aubio_pitch(pitch);
        if (input)
            del_fvec(input);
        if (out)
            del_fvec(out);
        pitch = nullptr, input = out = nullptr;
    }
    ~WindowDetector() { Release(); }
};

struct Analysis {
    Kind kind = Kind::F0;
    uint_t buffer = 2048;
    uint_t hop = 512;
    uint_t rate = 44100;
    float minF0 = 0.0f;
    float maxF0 = 0.0f;
    float minLevel = 0.0f;
    aubio_pitch_t* pitch = nullptr;
    aubio_onset_t* onset = nullptr;
    fvec_t* input = nullptr;
    fvec_t* pitchOut = nullptr;
    fvec_t* onsetOut = nullptr;
    std::vector<float> pending;
    std::vector<float> window; // the last `buffer` samples
    std::vector<F0Info> f0Out;
    std::vector<TransientInfo> transientOut;
    uint64_t hops = 0;
    float previousF0 = 0.0f;
    uint64_t steadyHops = 0;
    std::vector<float> recentRms; // of the last few hops, for the contrast of an attack
    int settle = -1;              // hops until a pending percussive event is measured; -1 = none
    double eventTime = 0.0;       // of that event
    float eventStrength = 0.0f;

    ~Analysis() {
        if (pitch)
            del_aubio_pitch(pitch);
        if (onset)
            del_aubio_onset(onset);
        if (input)
            del_fvec(input);
        if (pitchOut)
            del_fvec(pitchOut);
        if (onsetOut)
            del_fvec(onsetOut);
    }

    bool Make(const char* onsetMethod) {
        input = new_fvec(hop);
        pitchOut = new_fvec(1);
        onsetOut = new_fvec(1);
        pitch = new_aubio_pitch("yinfft", buffer, hop, rate);
        if (!input || !pitchOut || !onsetOut || !pitch)
            return false;
        aubio_pitch_set_unit(pitch, "Hz");
        aubio_pitch_set_silence(pitch, kSilenceDb);
        if (onsetMethod) {
            onset = new_aubio_onset(onsetMethod, buffer, hop, rate);
            if (!onset)
                return false;
            aubio_onset_set_silence(onset, kSilenceDb);
        }
        return true;
    }

    void Hop(const float* samples) {
        std::copy_n(samples, hop, input->data);
        window.erase(window.begin(), window.begin() + hop);
        window.insert(window.end(), samples, samples + hop);
        double sum = 0.0;
        float peak = 0.0f;
        for (uint_t i = 0; i < hop; ++i) {
            sum += double(samples[i]) * samples[i];
            peak = std::max(peak, std::fabs(samples[i]));
        }
        float amplitude = kAmplitudeScale * float(std::sqrt(sum / hop));
        aubio_pitch_do(pitch, input, pitchOut);
        float f0 = pitchOut->data[0];
        if (f0 < minF0 || f0 > maxF0)
            f0 = 0.0f;
        f0 = OctaveChecked(window.data(), window.size(), f0, maxF0, rate);
        float confidence = Periodicity(window.data(), window.size(), f0, rate);
        bool attack = false;
        if (onset) {
            aubio_onset_do(onset, input, onsetOut);
            attack = onsetOut->data[0] != 0.0f;
        }
        switch (kind) {
        case Kind::F0: {
            bool steady =
                f0 > 0.0f && previousF0 > 0.0f && std::fabs(1200.0f * std::log2(f0 / previousF0)) <= kPitchChangeCents;
            bool reattack = attack && double(steadyHops * hop) >= kSteadyBeforeAttack * rate;
            float coefficient = steady && !reattack ? confidence : 0.0f;
            steadyHops = steady && !reattack ? steadyHops + 1 : 0;
            F0Info r;
            r.invalid = 0;
            r.time = double(hops * hop) / rate;
            r.f0 = f0;
            r.confidence = confidence;
            r.amplitude = amplitude;
            r.coefficient = coefficient;
            f0Out.push_back(r);
            previousF0 = f0;
            break;
        }
        case Kind::Percussive:
            if (attack && peak >= minLevel) {
                settle = int(kPercussiveSettleShare * buffer / hop);
                eventTime = aubio_onset_get_last_s(onset);
                eventStrength = amplitude;
            }
            if (settle >= 0 && settle-- == 0) {
                F0Info r;
                r.time = eventTime;
                r.f0 = f0;
                r.confidence = confidence;
                r.amplitude = std::max(eventStrength, amplitude);
                r.coefficient = confidence;
                r.invalid = f0 > 0.0f ? 0 : 1;
                f0Out.push_back(r);
            }
            break;
        case Kind::Transients:
            if (attack && peak >= minLevel) {
                // Confidence: how far the attack rises above the quietest of the hops before it (1 after silence).
                float before = recentRms.empty() ? 0.0f : *std::min_element(recentRms.begin(), recentRms.end());
                TransientInfo r;
                r.time = aubio_onset_get_last_s(onset);
                r.confidence = std::clamp(1.0f - before / peak, 0.0f, 1.0f);
                r.strength = peak;
                transientOut.push_back(r);
            }
            break;
        }
        recentRms.push_back(amplitude / kAmplitudeScale);
        if (recentRms.size() > kContrastHops)
            recentRms.erase(recentRms.begin());
        ++hops;
    }

    int32_t Pending() const { return int32_t(kind == Kind::Transients ? transientOut.size() : f0Out.size()); }

    int32_t Process(const float* samples, int32_t count) {
        pending.insert(pending.end(), samples, samples + count);
        size_t used = 0;
        while (pending.size() - used >= hop) {
            Hop(pending.data() + used);
            used += hop;
        }
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(used));
        return Pending();
    }

    int32_t Finish() {
        if (!pending.empty()) {
            pending.resize(hop, 0.0f);
            Hop(pending.data());
            pending.clear();
        }
        return Pending();
    }
};

template <class Record> int32_t TakeRecords(std::vector<Record>& from, Record* to, int32_t count) {
    if (!to || count < 0)
        return -1;
    auto n = std::min<size_t>(from.size(), size_t(count));
    std::copy_n(from.begin(), n, to);
    from.erase(from.begin(), from.begin() + std::ptrdiff_t(n));
    return int32_t(n);
}

Analysis* Make(Kind kind, int32_t channels, int32_t windowSize, int32_t sampleRate, double oversamp, double minF0,
               double maxF0, const char* onsetMethod) {
    if (channels != 1 || sampleRate <= 0 || windowSize <= 0 || !(oversamp >= 1.0))
        return nullptr;
    auto a = std::unique_ptr<Analysis>(new (std::nothrow) Analysis);
    if (!a)
        return nullptr;
    a->kind = kind;
    a->rate = uint_t(sampleRate);
    a->buffer = PowerOfTwoAtLeast(windowSize);
    a->hop = std::max<uint_t>(kMinHop, uint_t(a->buffer / oversamp));
    a->hop = std::min(a->hop, a->buffer);
    a->window.assign(a->buffer, 0.0f);
    a->minF0 = float(minF0);
    a->maxF0 = float(maxF0);
    if (!a->Make(onsetMethod))
        return nullptr;
    return a.release();
}

} // namespace

extern "C" {

void* SVP_INIT_F0ESTIMATE(int32_t channels, int32_t windowSize, int32_t, int32_t sampleRate, double oversamp, int32_t,
                          double minF0, double maxF0, double, double, double, double, double) {
    return Make(Kind::F0, channels, windowSize, sampleRate, oversamp, minF0, maxF0, "hfc");
}

void* SVP_INIT_PITCHPERC(int32_t channels, int32_t, int32_t, int32_t sampleRate, double, double, double, double, double,
                         double, double, int32_t, int32_t, int32_t, double minF0, double maxF0, double, double,
                         double tuneFac, double minLevel) {
    // The detector's own window: about 46 ms at 44.1 kHz, hops of 5.8 ms.
    Analysis* a = Make(Kind::Percussive, channels, 2048, sampleRate, 8.0, minF0, maxF0, "complex");
    // The frequency factor is the caller's to apply.
    (void)tuneFac;
    if (a)
        a->minLevel = float(minLevel);
    return a;
}

void* SVP_INIT_PITCHPERC2(int32_t channels, int32_t, int32_t, int32_t sampleRate, double, double, double, double,
                          double, double, double, int32_t, int32_t, int32_t, double, double, double, double, double,
                          double minF0, double maxF0, double, double, double, double, const double*, const double*,
                          const double*, const double*, double, double) {
    return Make(Kind::Percussive, channels, 2048, sampleRate, 8.0, minF0, maxF0, "complex");
}

void* SVP_INIT_TRANSDETECT(int32_t channels, int32_t, int32_t, int32_t sampleRate, double, double, double, double,
                           double, double, double, int32_t, int32_t, int32_t, double minLevel) {
    Analysis* a = Make(Kind::Transients, channels, 1024, sampleRate, 4.0, 0.0, 1e9, "hfc");
    if (a)
        a->minLevel = float(minLevel);
    return a;
}

int32_t SVP_PROCESS_F(void* handle, const float* samples, int32_t count) {
    if (!handle || !samples || count < 0)
        return -1;
    return static_cast<Analysis*>(handle)->Process(samples, count);
}

int32_t SVP_FINISH(void* handle, int32_t) {
    return handle ? static_cast<Analysis*>(handle)->Finish() : -1;
}

int32_t SVP_GETREQUIREDSAMPLEFRAMES(void* handle, int32_t) {
    return handle ? int32_t(static_cast<Analysis*>(handle)->hop) : 0;
}

int32_t SVP_GETOUTPUT_F0INFO(void* handle, F0Info* records, int32_t count) {
    return handle ? TakeRecords(static_cast<Analysis*>(handle)->f0Out, records, count) : -1;
}

int32_t SVP_GETOUTPUT_TRANSIENTINFO(void* handle, TransientInfo* records, int32_t count) {
    return handle ? TakeRecords(static_cast<Analysis*>(handle)->transientOut, records, count) : -1;
}

void SVP_SET_TD_THRESHOLDS(void* handle, double minLevel, double) {
    if (handle)
        static_cast<Analysis*>(handle)->minLevel = float(minLevel);
}

void SVP_DEINIT(void* handle) {
    delete static_cast<Analysis*>(handle);
}

float MMF02(const float* samples, int32_t windowSize, int32_t, int32_t, float sampleRate, float minF0, float maxF0,
            float, float, float, float, float* confidence) {
    if (confidence)
        *confidence = 0.0f;
    if (!samples || windowSize < 4 || !(sampleRate > 0.0f))
        return 0.0f;
    // One window alone: YIN-FFT over the whole window, the confidence its periodicity. The detector of the last
    // window size and rate is kept for the next call (one for the library, released when it is unloaded).
    static std::mutex detectorLock;
    static WindowDetector detector;
    std::lock_guard<std::mutex> hold(detectorLock);
    auto size = uint_t(windowSize);
    auto rate = uint_t(sampleRate);
    if (!detector.pitch || detector.size != size || detector.rate != rate) {
        detector.Release();
        detector.size = size;
        detector.rate = rate;
        detector.pitch = new_aubio_pitch("yinfft", size, size, rate);
        detector.input = new_fvec(size);
        detector.out = new_fvec(1);
        if (!detector.pitch || !detector.input || !detector.out) {
            detector.Release();
            return 0.0f;
        }
        aubio_pitch_set_unit(detector.pitch, "Hz");
        aubio_pitch_set_silence(detector.pitch, kSilenceDb);
    }
    std::copy_n(samples, size, detector.input->data);
    aubio_pitch_do(detector.pitch, detector.input, detector.out);
    float f0 = detector.out->data[0];
    if (f0 < minF0 || f0 > maxF0)
        f0 = 0.0f;
    f0 = OctaveChecked(samples, size, f0, maxF0, rate);
    if (confidence)
        *confidence = Periodicity(samples, size, f0, rate);
    return f0;
}

} // extern "C"
