/*
 * Turns captured samples into note-on, note-off and pitch-bend messages. AddSamples gathers
 * samples until a window is full and measures the level at its front: a loud window goes to
 * WindowAnalysis, a quiet one straight to NoteDecision as an estimate without a note. NoteDecision
 * weighs the estimate against the ring of recent ones and passes it, sometimes corrected, to Post,
 * which turns changes of the posted note into messages. Configure has to set the window sizes
 * before the first window is cut, so AddSamples calls it itself when hop is still 0.
 */
#include "audio/PitchRecWaveIn2.h"

#include "audio/PitchRecController.h"
#include "audio/PitchRecInstrument.h"
#include "audio/PitchRecWaveIn_PitchF0.h"

#include <algorithm>
#include <cmath>

namespace kvLib {

namespace {

PitchEstimate ResetEstimate() {
    PitchEstimate e;
    e.Reset();
    return e;
}
} // namespace

PitchRecWaveIn2::PitchRecWaveIn2(PitchRecController* owner) : PitchRecAnalyze(owner) {
    for (PitchEstimate& e : ring)
        e.Reset();
    for (PitchEstimate& e : posted)
        e.Reset();
}

PitchRecWaveIn2::~PitchRecWaveIn2() {
    PitchRecAnalyze::Reset();
}

bool PitchRecWaveIn2::SetInstrument(const PitchRecInstrument* instrument) {
    // An instrument of the type already set counts as no change, so the buffer and the posted
    // notes stay as they are.
    if (!instrument || instrument->typeId == instrumentType)
        return false;
    instrumentType = instrument->typeId;
    Configure(F0LowerLimit(instrument->LowestNote()), F0UpperLimit(instrument->HighestNote()), instrument->typeId);
    return true;
}

void PitchRecWaveIn2::Configure(float lowest, float highest, int32_t typeId) {
    minF0 = lowest;
    maxF0 = highest;
    hop = ZeroCrossingHop(sampleRate);
    doubleHop = 2 * hop;
    windowSize = 4 * hop;
    // A low range needs a longer window to hold enough periods. Eight hops is also the most that
    // subBlocks has room for.
    blockLength = (minF0 < kLowRangeHz ? 8 : 4) * hop;
    fill = 0;
    buffer.assign(size_t(16 * hop), 0.0f);
    for (PitchEstimate& e : posted)
        e.Reset();
    CycleLevels levels = CycleLevelsOf(typeId);
    strongFactor = levels.strongFactor;
    weakFactor = levels.weakFactor;
    upperLevel = levels.upperLevel;
    lowerLevel = levels.lowerLevel;
}

bool PitchRecWaveIn2::Start() {
    fill = 0;
    return PitchRecAnalyze::Start();
}

void PitchRecWaveIn2::AddSamples(const kvAudioBuffer& block) {
    if (!IsRunning() || block.ChannelCount() < 1 || block.frameCount <= 0)
        return;
    // The tuner's analyzer may run before any instrument is applied: it then takes its own default range.
    if (hop <= 0)
        Configure(minF0, maxF0, instrumentType);
    float rate = block.sampleRate;
    // The buffer may still hold samples of the previous block, so its first sample is older than
    // this block: with 441 left over at 44100 Hz, by 10 ms.
    int32_t firstSampleTime = block.timeStamp - FramesToMs(fill, rate);
    const float* samples = block.Channel(0);
    int32_t used = 0;
    while (used < block.frameCount) {
        int32_t take = std::min(blockLength - fill, block.frameCount - used);
        std::copy_n(samples + used, take, buffer.begin() + fill);
        fill += take;
        used += take;
        while (fill >= blockLength) {
            const float* x = buffer.data();
            PitchEstimate e = ResetEstimate();
            e.time = firstSampleTime;
            float runningPeak = 0.0f;
            int32_t t = 0;
            for (int32_t i = 0; i < doubleHop; ++i) {
                runningPeak = std::max(runningPeak, std::fabs(x[i]));
                // t ends at the last upward crossing before the level passes lowerLevel, so the
                // analysis skips a quiet lead-in; it stays 0 when the window is loud from the
                // start.
                if (i >= 1 && x[i - 1] < 0.0f && x[i] >= 0.0f && runningPeak <= lowerLevel)
                    t = i;
            }
            e.amplitude = runningPeak;
            int32_t advance;
            // A new note has to reach upperLevel, while a posted one is followed as long as
            // lowerLevel is reached.
            if (e.amplitude >= upperLevel || (NotePosted() && e.amplitude >= lowerLevel)) {
                advance = WindowAnalysis(t, e);
            } else {
                NoteDecision(e);
                advance = hop;
            }
            // At least one sample has to go or the loop would not end, and no more than fill may
            // go or the copy would run past the samples held.
            advance = std::clamp(advance, 1, fill);
            std::copy(buffer.begin() + advance, buffer.begin() + fill, buffer.begin());
            fill -= advance;
            firstSampleTime += FramesToMs(advance, rate);
        }
    }
}

// Measures sub-block levels first, then the crossings, then clusters their distances into a
// period. Windows left through an early return, except the decay at the start, reach no note
// decision: the ring and the posted note stay unchanged.
int32_t PitchRecWaveIn2::WindowAnalysis(int32_t t, PitchEstimate& e) {
    const float* y = buffer.data() + t;
    int32_t w = blockLength - t;
    const int32_t S = hop;
    int32_t subCount = std::min(w / S, int32_t(kMaxSubBlocks));
    for (int32_t i = 0; i < subCount; ++i) {
        SubBlock& b = subBlocks[i];
        b.maximum = b.minimum = 0.0f;
        for (int32_t k = i * S; k < (i + 1) * S; ++k) {
            if (y[k] > b.maximum)
                b.maximum = y[k];
            else if (y[k] < b.minimum)
                b.minimum = y[k];
        }
        b.peak = std::max(b.maximum, -b.minimum);
        bool positive = b.maximum > -b.minimum;
        // The larger half-wave gets strongFactor, the smaller weakFactor. With factors 0.667 and
        // 0.5, extremes of 0.6 and -0.4 give thresholds of about 0.4 and -0.2.
        b.positiveThreshold = b.maximum * (positive ? strongFactor : weakFactor);
        b.negativeThreshold = b.minimum * (positive ? weakFactor : strongFactor);
    }
    for (int32_t i = 2; i < subCount; ++i) {
        float G = subBlocks[i].peak, H = subBlocks[i - 2].peak;
        // Peaks are compared two sub-blocks apart; a fall by more than a third, such as from 0.6
        // to 0.35, is a decay.
        if (H - G > H / 3.0f) {
            if (i == 2) {
                // The first note-less estimate still differs from a note before it; the second
                // agrees with the first, which lets NoteDecision end the note within this window.
                NoteDecision(e);
                NoteDecision(e);
                return 2 * doubleHop;
            }
            // The crossings end before the decaying sub-block.
            w = S * i;
            break;
        }
        // A rise by more than a third is an attack, whose period is not steady yet: two hops are
        // skipped without a decision.
        if (G - H > H / 3.0f)
            return doubleHop;
    }

    int32_t J = 0;
    float runMax = 0.0f, runMin = 0.0f;
    int32_t reached = w;
    for (int32_t D = 1; D <= w - 2; ++D) {
        if (y[D - 1] < 0.0f && y[D] >= 0.0f) {
            // Samples past the last whole sub-block use that sub-block's thresholds.
            const SubBlock& b = subBlocks[std::min(D / S, subCount - 1)];
            // A crossing counts only when the signal has reached both thresholds since the last
            // counted one, so small ripples around zero do not split a period.
            if (runMin <= b.negativeThreshold && runMax >= b.positiveThreshold) {
                // The crossing lies on the straight line between the two samples: from -0.1 to 0.3
                // it is 0.75 of a sample before D.
                float P = float(D) - y[D] / (y[D] - y[D - 1]);
                float distance = J ? P - crossings[J - 1][0] : 0.0f;
                // A gap of more than two hops ends the search, but the crossings already found are
                // still used.
                if ((J == 0 && P > float(doubleHop)) || distance > float(doubleHop)) {
                    reached = D;
                    break;
                }
                crossings[J][0] = P;
                crossings[J][1] = distance;
                ++J;
                runMax = runMin = 0.0f;
                if (J == kMaxCrossings)
                    break;
            }
        } else if (y[D] > runMax) {
            runMax = y[D];
        } else if (y[D] < runMin) {
            runMin = y[D];
        }
    }
    int32_t advance = std::min(S, reached);

    float d[kMaxCrossings];
    for (int32_t i = 0; i < J; ++i)
        d[i] = crossings[i][1];
    const float tol = tolerance;
    // Distances join a cluster within the tolerance: at 0.08, a mean of 100 samples takes 92 to
    // 108.
    int32_t used = ClusterDistances<float>(
        d, J, 0, [tol](float m, float F) { return tol * m >= std::fabs(m - F); },
        [tol](float sum, float F) { return tol * sum >= std::fabs(sum - F); },
        [tol](float a, float b) { return tol * a >= std::fabs(a - b); }, clusters);
    float shortest = sampleRate / maxF0, longest = sampleRate / minF0;
    int32_t best = -1;
    for (int32_t m = 0; m < used; ++m) {
        const DistanceCluster<float>& c = clusters[m];
        if (c.count == 0 || c.mean < shortest || c.mean > longest)
            continue;
        if (best < 0) {
            best = m;
            continue;
        }
        // A lead of three or more distances decides alone. With closer counts, a cluster at the
        // posted note's period wins at once, which keeps the note from flipping to a multiple;
        // otherwise a lead of two decides by count, a smaller one by hits.
        int32_t difference = std::abs(c.count - clusters[best].count);
        if (difference >= 3) {
            if (c.count > clusters[best].count)
                best = m;
        } else if (NotePosted() && std::fabs(c.mean - posted[kSteadied].period) <= tol * posted[kSteadied].period) {
            best = m;
            break;
        } else if (difference == 2 ? c.count > clusters[best].count : difference <= 1 && c.hits > clusters[best].hits) {
            best = m;
        }
    }
    // One distance proves no repetition, so the window is passed over and a posted note goes on.
    if (best < 0 || clusters[best].count < 2)
        return advance;
    e.period = clusters[best].mean;
    e.frequency = sampleRate / e.period;
    NoteOfFrequency(e.frequency, OwnerReferenceA(), e.rawNote, e.bend);
    NoteDecision(e);
    return advance;
}

void PitchRecWaveIn2::Store(const PitchEstimate& e) {
    ringIndex = (ringIndex + 1) % kRing;
    ring[ringIndex] = e;
}

// Takes its estimate by value because key, bend, interval and count are changed here, after the
// raw stream got it unchanged.
void PitchRecWaveIn2::NoteDecision(PitchEstimate e) {
    const PitchEstimate before = ring[ringIndex];
    Post(e, kRaw);
    if (!owner || owner->VoiceMode() == 0) {
        // Two agreeing estimates are needed, and the earlier one is posted, so the message carries
        // the time of the first.
        if (e.rawNote == before.rawNote)
            Post(before, kSteadied);
        Store(e);
        return;
    }
    if (e.frequency > 0.0f && before.rawNote != kNoNote && NotePosted()) {
        e.interval = before.frequency > 0.0f ? std::fabs(std::log2(e.frequency / before.frequency)) + kOctaveEpsilon
                                             : (e.amplitude > 0.0f ? 0.0f : kSilentInterval);
        // Stored before any correction, so the ring keeps the measured key and not the one held
        // below.
        Store(e);
        bool jump = false;
        float lowest = 0.0f, highest = 0.0f;
        bool any = false;
        // Covers this estimate and historyDepth older ones, so a jump still counts some windows
        // after it happened. A jumpOctaves of 0.25 is three semitones.
        for (int32_t k = 0; k <= historyDepth && k < kRing; ++k) {
            const PitchEstimate& r = ring[(ringIndex - k + kRing) % kRing];
            if (r.frequency <= 0.0f)
                continue;
            jump = jump || r.interval > jumpOctaves;
            lowest = any ? std::min(lowest, r.frequency) : r.frequency;
            highest = any ? std::max(highest, r.frequency) : r.frequency;
            any = true;
        }
        float spread = highest - lowest;
        int32_t postedNote = posted[kSteadied].rawNote;
        if (e.rawNote == postedNote) {
            Post(e, kSteadied);
        } else if (posted[kSteadied].count < minStableCount) {
            // Posting the same note again raises its count by one; until that reaches
            // minStableCount no other key replaces it here.
            PitchEstimate again = posted[kSteadied];
            Post(again, kSteadied);
        } else if (jump && spreadFactor * e.frequency < spread) {
            Post(e, kSteadied);
        } else {
            // Without a jump the change is a glide: the key is held and the difference goes into
            // the bend. Key 70 at -20 over a posted 69 becomes key 69 at +80.
            e.bend += (e.rawNote - postedNote) * 100;
            e.rawNote = postedNote;
            Post(e, kSteadied);
        }
        return;
    }
    // Without a steady note a new one starts only after agreeing estimates.
    if (e.rawNote == before.rawNote)
        e.count = before.count + 1;
    if (!NotePosted() && e.frequency > 0.0f && before.frequency > 0.0f)
        e.interval = std::fabs(std::log2(e.frequency / before.frequency)) + kOctaveEpsilon;
    Store(e);
    // Note-less estimates end a posted note here once enough of them agree; with none posted, they
    // have nothing to end.
    if (NotePosted() ? e.count >= minStableCount : e.rawNote != kNoNote && e.count >= minStableCount)
        Post(e, kSteadied);
}

// Keeps one posted estimate per stream and sends only differences from it. The raw state is
// updated even while its messages are withheld.
void PitchRecWaveIn2::Post(const PitchEstimate& e, int stream) {
    if (!owner)
        return;
    PitchEstimate& p = posted[stream];
    uint8_t channel = stream == kSteadied ? kPitchRecNotes : kPitchRecRaw;
    bool send = stream == kSteadied || owner->RawStream();
    auto push = [&](uint8_t status, uint8_t data1, uint8_t data2) {
        if (send)
            owner->PushMessage(e.time, channel, status, data1, data2);
    };
    auto pushBend = [&](int32_t bend) {
        int32_t value = BendValueOf(bend);
        // The 14-bit bend goes out as two 7-bit bytes, low one first: 8192 becomes 0 and 64.
        push(kPitchRecPitchBend, uint8_t(value & 0x7F), uint8_t((value >> 7) & 0x7F));
    };
    if (p.rawNote == e.rawNote && p.rawNote != kNoNote && p.count < minStableCount)
        ++p.count;
    if (p.rawNote == e.rawNote) {
        if (owner->PitchBendOutput() && e.rawNote != kNoNote && e.bend != p.bend) {
            pushBend(e.bend);
            p.bend = e.bend;
        }
        return;
    }
    if (p.rawNote != kNoNote) {
        // The old key's note-off precedes the new note-on, so a stream holds one key at a time.
        push(kPitchRecNoteOff, uint8_t(p.rawNote), kPitchRecOffVelocity);
        p.Reset();
    }
    if (e.rawNote != kNoNote) {
        pushBend(e.bend);
        push(kPitchRecNoteOn, uint8_t(e.rawNote), ZeroCrossingVelocity(e.amplitude));
        p = e;
        p.bend = 0;
    }
}

} // namespace kvLib
