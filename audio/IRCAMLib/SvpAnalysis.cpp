// The outside pitch-analysis library: continuous F0 estimation, percussive pitch and transient detection over
// aubio's YIN-FFT pitch and onset detectors, fed in any sample counts and read out as fixed records.
//
// F0 records follow notes, not frames. The estimator segments the sound into notes with aubio's onset detector
// and the F0 track: a note starts at an onset (or, from silence or in a slur, where a new pitch sets in and holds),
// its pitch is taken from windows that lie wholly after its start, and it ends at a real offset (the level falls
// well below the note's peak and stays there), at the start of the next note, or at a change of pitch held for a
// while - never at a momentary dropout of the estimate. The records, in time order:
// - a note's first record is stamped with the time of the sound's start; its f0 is the note's settled pitch;
// - each later frame of the note gives its own f0 (for pitch bend), confidence (the normalised autocorrelation of
//   the window at the estimated period) and amplitude (4 x the hop's RMS level; a full-scale sine gives about 2.8),
//   with coefficient 1: the frame continues the note;
// - the end of a note is a record with coefficient and amplitude 0;
// - a frame that belongs to no note, or whose estimate drops out within one, is marked invalid.
// Time is in seconds from the estimator's creation.

#include "audio/IRCAMLib/SvpAnalysis.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <deque>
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
// A percussive event's pitch is measured once the new stroke fills this share of the window.
constexpr double kPercussiveSettleShare = 0.75;
constexpr size_t kContrastHops = 6;

// Note segmentation of the F0 track.
constexpr uint_t kF0MaxHop = 256;       // samples between frames: a note's start to within 6 ms at 44.1 kHz
constexpr uint_t kOnsetBuffer = 1024;   // the onset detector's window
constexpr float kSameNoteCents = 50.0f; // frames within this of a note's pitch belong to it
constexpr float kVoicedConfidence = 0.5f;
constexpr float kQuietAmplitude = 0.01f; // below this nothing is a note
constexpr int kSettleFrames = 3;         // clean frames that agree over kSettleTime fix a new note's pitch
constexpr double kSettleTime = 0.04;
constexpr double kMaxSettle = 0.3;     // a start whose pitch does not settle in this time is no note
constexpr float kOffShare = 0.1f;      // a note ends where its level falls to this share of its peak (-20 dB)
constexpr double kOffHeld = 0.03;      // ... and stays there this long
constexpr float kRestrike = 1.5f;      // an onset of the same pitch is a new note when the level rose this much
constexpr double kRestrikeLook = 0.06; // over the lowest level of this long before the onset
constexpr double kShortestNote = 0.1;  // and the note before it has lasted this long
constexpr double kOnsetDelay = 0.05;   // the onset detector reports an onset within this time
constexpr double kRiseSlack = 0.01;    // an onset this little after the lowest level still starts the rise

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

float CentsOf(float f0) {
    return 1200.0f * std::log2(f0 / 440.0f);
}

// One frame of the F0 track: the time of its hop, where its window starts, the estimate and the level.
struct F0Frame {
    double time;
    double windowStart;
    float f0;
    float confidence;
    float amplitude;
    bool voiced() const { return f0 > 0.0f && confidence >= kVoicedConfidence && amplitude >= kQuietAmplitude; }
};

// Turns the frames of the F0 track into note records (see the top of this file).
class NoteSegmenter {
public:
    explicit NoteSegmenter(std::vector<F0Info>& records) : out(records) {}

    // onset: the time of an onset the detector reported with this frame, or a negative number. The detector reports
    // an onset some frames after it: frames wait that long, so that the frames of a new note are never taken for
    // the note before it.
    void Frame(const F0Frame& f, double onset) {
        waiting.push_back({f, -1.0});
        if (onset >= 0.0) {
            auto at =
                std::find_if(waiting.begin(), waiting.end(), [&](const auto& w) { return w.first.time >= onset; });
            (at == waiting.end() ? waiting.back() : *at).second = onset;
        }
        while (f.time - waiting.front().first.time > kOnsetDelay) {
            Step(waiting.front().first, waiting.front().second);
            waiting.pop_front();
        }
    }

    // What is still open at the end of the input: a settling start is dropped, a sounding note ends.
    void Finish(double time) {
        for (const auto& [frame, onset] : waiting)
            Step(frame, onset);
        waiting.clear();
        if (pending)
            Abandon();
        if (sounding)
            End(time);
    }

private:
    void Step(const F0Frame& f, double onset) {
        levels.push_back({f.time, f.amplitude});
        while (!levels.empty() && levels.front().first < f.time - kMaxSettle - kOnsetDelay - kRestrikeLook)
            levels.pop_front();
        if (onset >= 0.0) {
            if (pending && !onsetStart && onset < f.time) {
                // The onset of a start found by its pitch: the sound's start, and where clean windows begin.
                start = onset;
                onsetStart = true;
                lastOnset = onset;
                pitches.clear();
                confidences.clear();
            } else if (!pending || FellSilentSince(start)) {
                // An onset after the sound of a start died away is a start of its own.
                Begin(onset, true);
            } else {
                // Further onsets before the pitch settles belong to the same attack; which of them starts the note is
                // decided when its pitch settles.
                onsets.push_back(onset);
            }
        }
        if (pending) {
            Settle(f);
            return;
        }
        if (!sounding) {
            // From silence a note begins where a pitch sets in, after an onset or a rise of the level.
            if (f.voiced() && (f.amplitude >= kRestrike * quietest || lastOnset >= f.windowStart)) {
                Begin(lastOnset >= f.windowStart ? lastOnset : RiseStart(f), false);
                Settle(f);
            } else {
                quietest = std::min(quietest, std::max(f.amplitude, kQuietAmplitude));
                Invalid(f.time);
            }
            return;
        }
        if (Ended(f))
            return;
        if (f.voiced() && std::fabs(CentsOf(f.f0) - noteCents) > kSameNoteCents) {
            // Another pitch: a new note when it holds (a slur); a slip of the estimate otherwise.
            Begin(RiseStart(f), false);
            Settle(f);
            return;
        }
        Follow(f);
    }

    // Whether the sounding note ends at this frame: its level has stayed well below its peak for a while.
    bool Ended(const F0Frame& f) {
        if (f.amplitude >= std::max(kQuietAmplitude, kOffShare * notePeak)) {
            lowSince = -1.0;
            return false;
        }
        if (lowSince < 0.0)
            lowSince = f.time;
        if (f.time - lowSince < kOffHeld)
            return false;
        End(lowSince);
        quietest = std::max(f.amplitude, kQuietAmplitude);
        return true;
    }

    // A frame of the sounding note, of its dropouts, or of no note.
    void Follow(const F0Frame& f) {
        if (sounding && f.voiced() && std::fabs(CentsOf(f.f0) - noteCents) <= kSameNoteCents)
            Continue(f);
        else
            Invalid(f.time);
    }

    // Whether the sound has died away since `from`: its level fell from the loudest it reached to a tenth of it, or to
    // silence.
    bool FellSilentSince(double from) const {
        float loudest = 0.0f;
        for (const auto& [time, level] : levels) {
            if (time < from)
                continue;
            loudest = std::max(loudest, level);
            if (loudest > kQuietAmplitude && level < std::max(kQuietAmplitude, kOffShare * loudest))
                return true;
        }
        return false;
    }

    // Where a note found without an onset began: at the lowest level of its frame's window, where the sound that
    // fills the window rose from.
    double RiseStart(const F0Frame& f) const {
        double at = f.time;
        float lowest = f.amplitude;
        for (const auto& [time, level] : levels)
            if (time >= f.windowStart && time <= f.time && level < lowest) {
                lowest = level;
                at = time;
            }
        return at;
    }

    // Of the onsets of a start, the last one before the level turns to rise to the attack's peak: an onset of the
    // note before ending (a damper, a release) comes before that, while the sound still falls; one within the attack
    // or the decay after it comes later.
    double AttackOnset(double settled) const {
        if (onsets.size() < 2)
            return start;
        double peakAt = start;
        float loudest = -1.0f;
        for (const auto& [time, level] : levels)
            if (time >= start && time <= settled && level > loudest) {
                loudest = level;
                peakAt = time;
            }
        double rise = start;
        float lowest = 1e9f;
        for (const auto& [time, level] : levels)
            if (time >= start && time <= peakAt && level < lowest) {
                lowest = level;
                rise = time;
            }
        double chosen = onsets.front();
        for (double onset : onsets)
            if (onset <= rise + kRiseSlack)
                chosen = onset;
        return chosen;
    }

    // A possible note from start on: the frames from here are held back until its pitch settles or it is dropped.
    void Begin(double at, bool fromOnset) {
        if (pending)
            Abandon();
        pending = true;
        onsetStart = fromOnset;
        start = at;
        onsets.assign(fromOnset ? 1 : 0, at);
        if (fromOnset)
            lastOnset = at;
        pitches.clear();
        confidences.clear();
        peak = 0.0f;
        // The lowest level just before the start: a restrike of the same pitch rises well above it.
        before = 1e9f;
        for (const auto& [time, level] : levels)
            if (time >= at - kRestrikeLook && time < at)
                before = std::min(before, level);
    }

    void Settle(const F0Frame& f) {
        held.push_back(f);
        if (f.time - start > kMaxSettle) {
            Abandon();
            return;
        }
        // The note's level is that of its attack; only windows after the start tell its pitch: one that straddles
        // the start mixes the notes.
        if (f.time >= start)
            peak = std::max(peak, f.amplitude);
        if (f.windowStart < start || !f.voiced())
            return;
        pitches.push_back({f.time, CentsOf(f.f0)});
        confidences.push_back(f.confidence);
        // The frames of the last kSettleTime: enough of them, and all of one pitch.
        std::vector<float> last;
        for (auto p = pitches.rbegin(); p != pitches.rend() && p->first > f.time - kSettleTime; ++p)
            last.push_back(p->second);
        if (last.size() < size_t(kSettleFrames) || f.time - pitches.front().first < kSettleTime)
            return;
        std::sort(last.begin(), last.end());
        if (last.back() - last.front() > kSameNoteCents)
            return;
        const float cents = last[last.size() / 2];
        const bool samePitch = sounding && std::fabs(cents - noteCents) <= kSameNoteCents;
        // The same pitch again is a new note only where it is struck again: an onset with the level rising.
        if (samePitch && !(onsetStart && peak >= kRestrike * before && start - noteStart >= kShortestNote)) {
            Abandon();
            return;
        }
        pending = false;
        start = AttackOnset(f.time);
        if (sounding)
            End(start);
        std::vector<float> sorted = confidences;
        std::sort(sorted.begin(), sorted.end());
        F0Info r;
        r.time = start;
        r.f0 = 440.0f * std::exp2(cents / 1200.0f);
        r.confidence = sorted[sorted.size() / 2];
        r.amplitude = peak;
        r.coefficient = 1.0f;
        out.push_back(r);
        sounding = true;
        noteStart = start;
        noteCents = cents;
        notePeak = peak;
        lowSince = -1.0;
        std::vector<F0Frame> frames;
        frames.swap(held);
        for (const F0Frame& h : frames)
            if (h.windowStart >= start && h.voiced() && std::fabs(CentsOf(h.f0) - noteCents) <= kSameNoteCents)
                Continue(h);
    }

    // A start that did not become a note: its frames go on as the sounding note's (or as nothing).
    void Abandon() {
        pending = false;
        std::vector<F0Frame> frames;
        frames.swap(held);
        for (const F0Frame& h : frames)
            if (!sounding || !Ended(h))
                Follow(h);
    }

    void Continue(const F0Frame& f) {
        notePeak = std::max(notePeak, f.amplitude);
        F0Info r;
        r.time = f.time;
        r.f0 = f.f0;
        r.confidence = f.confidence;
        r.amplitude = f.amplitude;
        r.coefficient = 1.0f;
        out.push_back(r);
    }

    void End(double time) {
        sounding = false;
        lowSince = -1.0;
        F0Info r;
        r.time = time;
        out.push_back(r);
    }

    void Invalid(double time) {
        F0Info r;
        r.invalid = 1;
        r.time = time;
        out.push_back(r);
    }

    std::vector<F0Info>& out;
    std::deque<std::pair<F0Frame, double>> waiting; // frames not yet segmented, with an onset that falls on them
    std::deque<std::pair<double, float>> levels;    // (time, amplitude) of the recent frames
    bool sounding = false;
    double noteStart = 0.0;
    float noteCents = 0.0f;
    float notePeak = 0.0f;
    double lowSince = -1.0;
    float quietest = kQuietAmplitude;
    double lastOnset = -1.0;
    bool pending = false;
    bool onsetStart = false;
    double start = 0.0;
    float before = 0.0f;
    float peak = 0.0f;
    std::vector<std::pair<double, float>> pitches; // (time, cents) of the clean frames of a start
    std::vector<float> confidences;
    std::vector<double> onsets; // of a start, in time order
    std::vector<F0Frame> held;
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
    NoteSegmenter notes{f0Out};
    uint64_t hops = 0;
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

    bool Make(const char* onsetMethod, uint_t onsetBuffer) {
        input = new_fvec(hop);
        pitchOut = new_fvec(1);
        onsetOut = new_fvec(1);
        pitch = new_aubio_pitch("yinfft", buffer, hop, rate);
        if (!input || !pitchOut || !onsetOut || !pitch)
            return false;
        aubio_pitch_set_unit(pitch, "Hz");
        aubio_pitch_set_silence(pitch, kSilenceDb);
        if (onsetMethod) {
            onset = new_aubio_onset(onsetMethod, std::max(onsetBuffer, hop), hop, rate);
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
            const double end = double((hops + 1) * hop);
            notes.Frame({double(hops * hop) / rate, (end - buffer) / rate, f0, confidence, amplitude},
                        attack ? double(aubio_onset_get_last_s(onset)) : -1.0);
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
        if (kind == Kind::F0)
            notes.Finish(double(hops * hop) / rate);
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
               double maxF0, const char* onsetMethod, uint_t maxHop = kMaxBuffer, uint_t onsetBuffer = 0) {
    if (channels != 1 || sampleRate <= 0 || windowSize <= 0 || !(oversamp >= 1.0))
        return nullptr;
    auto a = std::unique_ptr<Analysis>(new (std::nothrow) Analysis);
    if (!a)
        return nullptr;
    a->kind = kind;
    a->rate = uint_t(sampleRate);
    a->buffer = PowerOfTwoAtLeast(windowSize);
    a->hop = std::max<uint_t>(kMinHop, uint_t(a->buffer / oversamp));
    a->hop = std::min({a->hop, a->buffer, maxHop});
    a->window.assign(a->buffer, 0.0f);
    a->minF0 = float(minF0);
    a->maxF0 = float(maxF0);
    if (!a->Make(onsetMethod, onsetBuffer ? onsetBuffer : a->buffer))
        return nullptr;
    return a.release();
}

} // namespace

extern "C" {

void* SVP_INIT_F0ESTIMATE(int32_t channels, int32_t windowSize, int32_t, int32_t sampleRate, double oversamp, int32_t,
                          double minF0, double maxF0, double, double, double, double, double) {
    return Make(Kind::F0, channels, windowSize, sampleRate, oversamp, minF0, maxF0, "specflux", kF0MaxHop,
                kOnsetBuffer);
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
