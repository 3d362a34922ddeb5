#include "audio/PitchRecWaveIn.h"

#include "audio/PitchRecController.h"
#include "audio/PitchRecInstrument.h"
#include "audio/PitchRecWaveIn_PitchF0.h"

#include <algorithm>
#include <cmath>

namespace kvLib {

namespace {
constexpr int32_t kTolerancePercent = 10;
constexpr int32_t kKeyOfA = 69;

int32_t Tolerance(int32_t value) {
    return std::max(1, value * kTolerancePercent / 100);
}

// The sum of a[i] × b[i] over count samples, in eight running sums that the compiler keeps in vector registers.
double Products(const float* a, const float* b, int32_t count) {
    float sums[8] = {};
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
        for (int32_t k = 0; k < 8; ++k)
            sums[k] += a[i + k] * b[i + k];
    double total = 0.0;
    for (float sum : sums)
        total += sum;
    for (; i < count; ++i)
        total += double(a[i]) * b[i];
    return total;
}
} // namespace

void PitchRecWaveIn::SampleRun::Assign(const float* first, int32_t firstCount, const float* second,
                                       int32_t secondCount) {
    samples.assign(first, first + firstCount);
    samples.insert(samples.end(), second, second + secondCount);
    energy.resize(samples.size() + 1);
    energy[0] = 0.0;
    for (size_t i = 0; i < samples.size(); ++i)
        energy[i + 1] = energy[i] + double(samples[i]) * samples[i];
}

float PitchRecWaveIn::SampleRun::Similarity(int32_t from, int32_t to, int32_t lag) const {
    if (from < lag || to > int32_t(samples.size()) || from >= to)
        return 0.0f;
    const double here = energy[size_t(to)] - energy[size_t(from)];
    const double before = energy[size_t(to - lag)] - energy[size_t(from - lag)];
    const double cross = Products(samples.data() + from, samples.data() + from - lag, to - from);
    return here > 0.0 && before > 0.0 ? float(cross / std::sqrt(here * before)) : 0.0f;
}

const PitchRecWaveIn::SampleRun& PitchRecWaveIn::Kept() const {
    if (!keptFresh) {
        kept.Assign(past.data(), kPastBlocks * blockLength, buffer.data(), blockLength);
        keptFresh = true;
    }
    return kept;
}

PitchRecWaveIn::PitchRecWaveIn(PitchRecController* owner) : PitchRecAnalyze(owner) {
    current.Reset();
    previous.Reset();
}

PitchRecWaveIn::~PitchRecWaveIn() {
    PitchRecAnalyze::Reset();
}

void PitchRecWaveIn::ClearHistories() {
    std::fill(std::begin(freqHistory), std::end(freqHistory), 0.0f);
    std::fill(std::begin(intervalHistory), std::end(intervalHistory), 0.0f);
}

bool PitchRecWaveIn::SetInstrument(const PitchRecInstrument* instrument) {
    if (!instrument || instrument->typeId == instrumentType)
        return false;
    instrumentType = instrument->typeId;
    float lowest = F0LowerLimit(instrument->LowestNote());
    hop = ZeroCrossingHop(sampleRate);
    windowSize = 3 * hop;
    blockLength = (lowest < kLowRangeHz ? 6 : 3) * hop;
    fill = 0;
    buffer.assign(size_t(9 * hop), 0.0f);
    ClearHistories();
    current.Reset();
    previous.Reset();
    notePeak = 0.0f;
    envelope.fill({});
    lastNoteOn = INT32_MIN;
    lastKey = kNoNote;
    lastAttack = INT32_MIN;
    lastOff = INT32_MIN;
    cutOff = false;
    reattackTime = INT32_MIN;
    past.assign(size_t(kPastBlocks * blockLength), 0.0f);
    similarities.assign(size_t(blockLength / 2 + 2), 0.0f);
    pastBlocks = 0;
    CycleLevels levels = CycleLevelsOf(instrument->typeId);
    strongFactor = levels.strongFactor;
    weakFactor = levels.weakFactor;
    upperLevel = levels.upperLevel;
    lowerLevel = levels.lowerLevel;
    return true;
}

bool PitchRecWaveIn::Start() {
    fill = 0;
    pastBlocks = 0;
    return PitchRecAnalyze::Start();
}

bool PitchRecWaveIn::Stop() {
    return PitchRecAnalyze::Stop();
}

void PitchRecWaveIn::AddSamples(const kvAudioBuffer& block) {
    // Without an instrument there is no block length: nothing can be analysed.
    if (!IsRunning() || hop <= 0 || block.ChannelCount() < 1 || block.frameCount <= 0)
        return;
    float rate = block.sampleRate;
    int32_t firstSampleTime = block.timeStamp - FramesToMs(fill, rate);
    const float* samples = block.Channel(0);
    int32_t used = 0;
    while (used < block.frameCount) {
        int32_t take = std::min(blockLength - fill, block.frameCount - used);
        std::copy_n(samples + used, take, buffer.begin() + fill);
        fill += take;
        used += take;
        if (fill < blockLength)
            break;
        AnalyseBlock(firstSampleTime);
        fill = 0;
        firstSampleTime += FramesToMs(blockLength, rate);
    }
}

void PitchRecWaveIn::AnalyseBlock(int32_t firstSampleTime) {
    keptFresh = false;
    previous = current;
    current.Reset();
    current.time = firstSampleTime;
    current.count = previous.count;
    auto [low, high] = std::minmax_element(buffer.begin(), buffer.begin() + blockLength);
    current.amplitude = std::max(*high, -*low);
    float threshold = previous.stableNote == kNoNote ? upperLevel : lowerLevel;
    const int32_t reattack = Reattack(firstSampleTime);
    if (current.amplitude >= threshold)
        PeriodAnalysis(firstSampleTime);
    // The sounding note ends at a re-attack; the next block that agrees with this one starts it again from there.
    // A block that steadies another note starts that one.
    if (reattack >= 0 && (current.stableNote == previous.stableNote || current.stableNote == kNoNote)) {
        current.stableNote = kNoNote;
        current.time = firstSampleTime + FramesToMs(reattack, sampleRate);
    }
    PostChanges();
    // A slurred note's level is its own, not that of the note it took over from.
    notePeak = current.stableNote == kNoNote               ? 0.0f
               : current.stableNote != previous.stableNote ? current.amplitude
                                                           : std::max(notePeak, current.amplitude);
    KeepPast(firstSampleTime);
}

void PitchRecWaveIn::KeepPast(int32_t firstSampleTime) {
    std::copy(past.begin() + blockLength, past.end(), past.begin());
    std::copy_n(buffer.begin(), blockLength, past.end() - blockLength);
    pastTime = firstSampleTime - FramesToMs((kPastBlocks - 1) * blockLength, sampleRate);
    pastBlocks = std::min(pastBlocks + 1, kPastBlocks);
}

int32_t PitchRecWaveIn::LagOfKey(int32_t key) const {
    return int32_t(std::lround(sampleRate / (OwnerReferenceA() * std::exp2(float(key - kKeyOfA) / 12.0f))));
}

int32_t PitchRecWaveIn::SlurTime(int32_t otherwise, int32_t soundingKey, bool beatSounding) const {
    if (pastBlocks < 2 || current.frequency <= 0.0f)
        return otherwise;
    const int32_t lag = int32_t(std::lround(sampleRate / current.frequency));
    const int32_t soundingLag = soundingKey == kNoNote ? lag : LagOfKey(soundingKey);
    const int32_t total = (kPastBlocks + 1) * blockLength, earliest = (kPastBlocks - pastBlocks) * blockLength;
    const SampleRun& run = Kept();
    int32_t start = total;
    for (int32_t s = total - hop; s >= std::max({lag, soundingLag, earliest}); s -= hop) {
        const float own = run.Similarity(s, s + hop, lag);
        const float sounding = run.Similarity(s, s + hop, soundingLag);
        if (own < kRepeats || (beatSounding ? own < sounding + kSlurMargin : own + kSlurMargin < sounding))
            break;
        start = s;
    }
    const int32_t began = pastTime + FramesToMs(start, sampleRate);
    return start < total && began > lastNoteOn ? began : otherwise;
}

float PitchRecWaveIn::BestSimilarity(int32_t from, int32_t lag) const {
    const SampleRun& run = Kept();
    const int32_t reach = std::max(1, int32_t(float(lag) * kPlayedPeriodReach));
    float best = -1.0f;
    for (int32_t l = std::max(1, lag - reach); l <= lag + reach && l <= from; ++l)
        best = std::max(best, run.Similarity(from, from + hop, l));
    return best;
}

int32_t PitchRecWaveIn::SoundingEnd(int32_t soundingKey, int32_t otherwise) const {
    if (soundingKey == kNoNote || soundingKey == current.stableNote || current.frequency <= 0.0f)
        return otherwise;
    int32_t lag = int32_t(std::lround(sampleRate / current.frequency));
    int32_t soundingLag = LagOfKey(soundingKey);
    // Keys a tone or two apart repeat about as much at each other's period: a few periods on, they differ by more.
    if (float(std::abs(lag - soundingLag)) < kCloseKeys * float(std::max(lag, soundingLag))) {
        lag *= kCloseKeysPeriods;
        soundingLag *= kCloseKeysPeriods;
    }
    const int32_t total = (kPastBlocks + 1) * blockLength, earliest = (kPastBlocks - pastBlocks) * blockLength;
    const int32_t step = hop / 2, gap = int32_t(kSlurGapMs * sampleRate / 1000.0f);
    // Back over the new note while it repeats at its period, then across at most a short crossing to where the
    // sounding note still repeated at its own.
    int32_t newBegan = total;
    for (int32_t s = total - hop; s >= std::max({lag, soundingLag, earliest}) && s >= newBegan - gap; s -= step) {
        const float own = BestSimilarity(s, lag), sounding = BestSimilarity(s, soundingLag);
        if (own >= kRepeats && own > sounding + kSlurMargin) {
            newBegan = s;
        } else if (sounding >= kRepeats && sounding > own + kSlurMargin) {
            const int32_t ended = pastTime + FramesToMs(s + hop, sampleRate);
            return newBegan < total && ended > lastNoteOn ? ended : otherwise;
        }
    }
    return otherwise;
}

int32_t PitchRecWaveIn::Reattack(int32_t firstSampleTime) {
    const bool sounding = previous.stableNote != kNoNote && notePeak > 0.0f;
    int32_t again = -1;
    // The lowest sub-block since the level last reached its top after the last note-on, and when it was: a bow
    // change falls and climbs back over several blocks; and the steepest fall from one sub-block to the next on the
    // way down to it.
    float top = 0.0f, lowest = envelope.back().peak, steepest = 1.0f, valleySteepest = 1.0f;
    int32_t valley = envelope.back().time;
    auto follow = [&](size_t k) {
        const SubBlockPeak& e = envelope[k];
        if (k > 0 && envelope[k - 1].peak > 0.0f)
            steepest = std::min(steepest, e.peak / envelope[k - 1].peak);
        if (e.peak >= top)
            top = e.peak, lowest = e.peak, valley = e.time, steepest = valleySteepest = 1.0f;
        else if (e.peak < lowest)
            lowest = e.peak, valley = e.time, valleySteepest = steepest;
    };
    for (size_t k = 0; k < envelope.size(); ++k)
        if (envelope[k].time > lastNoteOn)
            follow(k);
    const int32_t settle = FramesToMs(kReattackSettleBlocks * blockLength, sampleRate);
    for (int32_t start = 0; start + hop <= blockLength; start += hop) {
        auto [low, high] = std::minmax_element(buffer.begin() + start, buffer.begin() + start + hop);
        const float peak = std::max(*high, -*low);
        std::rotate(envelope.begin(), envelope.begin() + 1, envelope.end());
        envelope.back() = {peak, firstSampleTime + FramesToMs(start, sampleRate)};
        const bool settled = lastNoteOn == INT32_MIN || valley - lastNoteOn >= settle;
        if (again < 0 && settled && lowest <= kReattackDip * notePeak && peak >= kReattackRise * lowest &&
            peak >= upperLevel &&
            (valleySteepest <= kSuddenFall || lowest <= kDeepDip * notePeak || !RepeatsThrough(valley, start))) {
            again = start;
            reattackTime = valley;
        }
        follow(envelope.size() - 1);
    }
    return sounding ? again : -1;
}

bool PitchRecWaveIn::RepeatsThrough(int32_t valley, int32_t rise) const {
    if (previous.frequency <= 0.0f || pastBlocks < 1)
        return false;
    const int32_t lag = int32_t(std::lround(sampleRate / previous.frequency));
    const int32_t total = (kPastBlocks + 1) * blockLength, earliest = (kPastBlocks - pastBlocks) * blockLength;
    // From the sub-block before the valley's: a new stroke may begin as the level reaches its bottom.
    const int32_t from = int32_t(std::lround(double(valley - pastTime) * sampleRate / 1000.0)) - hop;
    const int32_t to = kPastBlocks * blockLength + rise;
    if (from < std::max(lag, earliest) || to + hop > total)
        return false;
    for (int32_t s = from; s <= to; s += hop)
        if (BestSimilarity(s, lag) < kTremoloRepeats)
            return false;
    return true;
}

int32_t PitchRecWaveIn::QuietestSince(int32_t from) const {
    int32_t time = INT32_MIN;
    float lowest = 0.0f;
    for (const SubBlockPeak& e : envelope)
        if (e.time >= from && (time == INT32_MIN || e.peak < lowest))
            time = e.time, lowest = e.peak;
    return time;
}

int32_t PitchRecWaveIn::AttackTime(int32_t otherwise, int32_t valley) {
    auto before = [this](int i) { return std::min(envelope[size_t(i - 1)].peak, envelope[size_t(i - 2)].peak); };
    auto rises = [&](int i) {
        return envelope[size_t(i)].peak >= kReattackRise * before(i) && envelope[size_t(i)].peak >= upperLevel;
    };
    // The rise that began the last note is not this one's, even where that note was stamped before it.
    const int32_t after = std::max(lastNoteOn, lastAttack);
    const int newest = kEnvelope - 1 - blockLength / hop;
    int i = newest;
    if (valley != INT32_MIN) {
        // A note rising from a valley: the first rise after it is its attack, the wavering of a bowed or blown
        // attack after that is not.
        i = 2;
        while (i <= newest && (envelope[size_t(i)].time <= valley || !rises(i)))
            ++i;
        if (i > newest)
            i = 1;
    } else {
        while (i >= 2 && envelope[size_t(i)].time > after && !rises(i))
            --i;
    }
    if (i < 2 || envelope[size_t(i)].time <= after)
        return otherwise;
    const float top = envelope[size_t(i)].peak;
    // The attack began where the rise began: back while the level falls towards the valley before it, down to a
    // tenth of the note's level (a slow attack rises under the level threshold for several sub-blocks).
    while (i > 2 && envelope[size_t(i - 1)].time > after && rises(i - 1))
        --i;
    float loudest = top;
    for (size_t k = size_t(i); k < envelope.size(); ++k)
        loudest = std::max(loudest, envelope[k].peak);
    // A sub-block belongs to the ramp when it is quieter than the next and louder than the one before it.
    auto onRamp = [&](int k) {
        const float peak = envelope[size_t(k)].peak;
        return k >= 1 && envelope[size_t(k)].time > after && peak < kAttackStep * envelope[size_t(k + 1)].peak &&
               peak >= kAttackFloor * loudest &&
               (envelope[size_t(k - 1)].peak < kAttackStep * peak ||
                envelope[size_t(k - 1)].peak < kAttackFloor * loudest);
    };
    while (i > 0 && onRamp(i - 1))
        --i;
    lastAttack = envelope[size_t(i)].time;
    // A shallow swell of a note already sounding at the new pitch: the note began where its pitch began.
    if (before(i) > kReattackDip * top && lastKey != kNoNote && lastKey != current.stableNote)
        return std::min(lastAttack, SlurTime(lastAttack, lastKey, true));
    return lastAttack;
}

int32_t PitchRecWaveIn::ValleyTime(int32_t from, int32_t to, int32_t otherwise) const {
    // The quietest sub-block in the span, where the old note's release gives way to the new note's rise.
    int lowest = -1;
    for (int i = 0; i < kEnvelope; ++i)
        if (envelope[size_t(i)].time >= from && envelope[size_t(i)].time <= to &&
            envelope[size_t(i)].time > lastNoteOn &&
            (lowest < 0 || envelope[size_t(i)].peak < envelope[size_t(lowest)].peak))
            lowest = i;
    if (lowest < 1)
        return otherwise;
    float before = 0.0f, after = 0.0f;
    for (int i = 0; i < kEnvelope; ++i)
        if (envelope[size_t(i)].time > lastNoteOn)
            (i < lowest ? before : after) = std::max(i < lowest ? before : after, envelope[size_t(i)].peak);
    const float valley = envelope[size_t(lowest)].peak;
    return valley <= kSlurDip * before && valley <= kSlurDip * after
               ? std::min(otherwise, envelope[size_t(lowest)].time)
               : otherwise;
}

void PitchRecWaveIn::PeriodAnalysis(int32_t firstSampleTime) {
    const float* x = buffer.data();
    const int32_t N = blockLength;
    block.Assign(x, N, nullptr, 0);
    int32_t loud = 0;
    while (loud < N && std::fabs(x[loud]) < upperLevel)
        ++loud;
    current.time = firstSampleTime + FramesToMs(loud < N ? loud : 0, sampleRate);

    auto [low, high] = std::minmax_element(x, x + N);
    float max = *high, min = *low;
    bool positive = -min < max;
    float positiveThreshold = max * (positive ? strongFactor : weakFactor);
    float negativeThreshold = min * (positive ? weakFactor : strongFactor);

    int32_t positions[kMaxCrossings];
    int32_t d[kMaxCrossings] = {};
    int32_t J = 0;
    float runMax = 0.0f, runMin = 0.0f;
    int32_t peak = 0;
    for (int32_t k = N - 2; k >= 1 && J < kMaxCrossings; --k) {
        if (x[k - 1] < 0.0f && x[k] >= 0.0f) {
            if (runMin <= negativeThreshold && runMax >= positiveThreshold) {
                positions[J] = peak;
                d[J] = J ? positions[J - 1] - peak : 0;
                ++J;
                runMax = runMin = 0.0f;
            }
        } else if (x[k] > runMax) {
            runMax = x[k];
            if (positive)
                peak = k;
        } else if (x[k] < runMin) {
            runMin = x[k];
            if (!positive)
                peak = k;
        }
    }

    DistanceCluster<int32_t> clusters[kMaxClusters + 1];
    int32_t used = ClusterDistances<int32_t>(
        d, J, 1, [](int32_t m, int32_t F) { return std::abs(m - F) <= Tolerance(m); },
        [](int32_t sum, int32_t F) { return std::abs(sum - F) <= Tolerance(F); },
        [](int32_t a, int32_t b) { return std::abs(a - b) <= a * kTolerancePercent / 100; }, clusters);
    int32_t best = 0;
    for (int32_t c = 1; c < used; ++c) {
        int32_t difference = std::abs(clusters[c].count - clusters[best].count);
        if (difference > 2 ? clusters[c].count > clusters[best].count : clusters[c].hits > clusters[best].hits)
            best = c;
    }
    float period = 0.0f;
    if (used == 0 || clusters[best].count < 2 || clusters[best].sum == 0)
        period = SelfSimilarPeriod();
    else
        period = FundamentalPeriod(float(clusters[best].sum) / float(clusters[best].count), clusters, used);
    if (period <= 0.0f)
        return;
    NoteDecision(sampleRate / SoundingOrCommonPeriod(period));
    // A note that changes while the sound decays is its decay, not a new note.
    if (previous.stableNote != kNoNote && previous.stableNote != current.stableNote &&
        3.0f * current.amplitude < 2.0f * previous.amplitude) {
        current.rawNote = kNoNote;
        current.stableNote = kNoNote;
    }
}

float PitchRecWaveIn::Periodicity(int32_t lag) const {
    return block.Similarity(lag, blockLength, lag);
}

float PitchRecWaveIn::SelfSimilarPeriod() {
    const int32_t shortest = std::max(2, int32_t(sampleRate / kHighestPitchHz)), longest = blockLength / 2;
    std::vector<float>& r = similarities;
    r.assign(size_t(longest + 2), 0.0f);
    float top = 0.0f;
    for (int32_t lag = shortest; lag <= longest + 1; ++lag) {
        r[size_t(lag)] = block.Similarity(longest + 1, blockLength, lag);
        top = std::max(top, r[size_t(lag)]);
    }
    if (top < kRepeats)
        return 0.0f;
    for (int32_t lag = shortest + 1; lag <= longest; ++lag)
        if (r[size_t(lag)] >= kNearBestRepeat * top && r[size_t(lag)] >= r[size_t(lag - 1)] &&
            r[size_t(lag)] >= r[size_t(lag + 1)])
            return float(lag);
    return 0.0f;
}

float PitchRecWaveIn::FundamentalPeriod(float period, const DistanceCluster<int32_t>* clusters, int32_t used) const {
    // A strong upper partial gives crossings at its own period: the block repeats only at a multiple of it or at
    // another cluster's period.
    const float own = Periodicity(int32_t(std::lround(period)));
    if (own >= kRepeats)
        return ShortestRepeat(period, own);
    std::array<float, kMaxPartial - 1 + kMaxClusters> candidates{};
    int32_t count = 0;
    for (int32_t k = 2; k <= kMaxPartial; ++k)
        candidates[size_t(count++)] = float(k) * period;
    for (int32_t c = 0; c < used && c < kMaxClusters; ++c)
        if (clusters[c].count > 0 && float(clusters[c].mean) > period)
            candidates[size_t(count++)] = float(clusters[c].mean);
    std::sort(candidates.begin(), candidates.begin() + count);
    for (int32_t n = 0; n < count; ++n) {
        const float centre = candidates[size_t(n)];
        if (centre * 2 > float(blockLength))
            break;
        const int32_t reach = std::max(1, int32_t(centre * kTolerancePercent / 100));
        int32_t bestLag = 0;
        float best = std::max(kRepeatsAtMultiple, own + kRepeatsBetter);
        for (int32_t lag = int32_t(centre) - reach; lag <= int32_t(centre) + reach; ++lag) {
            const float r = Periodicity(lag);
            if (r >= best) {
                best = r;
                bestLag = lag;
            }
        }
        if (bestLag > 0)
            return ShortestRepeat(float(bestLag), best);
    }
    return period;
}

int32_t PitchRecWaveIn::SoundingKey() const {
    return previous.stableNote != kNoNote ? previous.stableNote : cutOff && lastOff >= pastTime ? lastKey : kNoNote;
}

float PitchRecWaveIn::SoundingOrCommonPeriod(float period) const {
    const int32_t sounding = SoundingKey();
    if (sounding == kNoNote)
        return period;
    int32_t key = kNoNote, bend = 0;
    NoteOfFrequency(sampleRate / period, OwnerReferenceA(), key, bend);
    // The sounding note's release under the next note's rise repeats at a common multiple of both periods: an octave
    // or a twelfth below the sounding note while that one still repeats in the block.
    const int32_t below = sounding - key;
    if (below != 12 && below != 19 && below != 24)
        return period;
    const int32_t lag = LagOfKey(sounding);
    if (Periodicity(lag) >= kStillSounding)
        return float(lag);
    // The sounding note has faded under the next one: the block is the part of the common period it repeats at most,
    // the next note's (a fifth or a fourth above the sounding one) or the sounding note's octave.
    float best = kStillSounding, chosen = period;
    for (int32_t k = 2; k <= 4; ++k) {
        const float centre = period / float(k);
        const int32_t reach = std::max(1, int32_t(centre * kPlayedPeriodReach));
        for (int32_t l = std::max(2, int32_t(centre) - reach); l <= int32_t(centre) + reach + 1; ++l)
            if (const float r = Periodicity(l); r > best)
                best = r, chosen = float(l);
    }
    return chosen;
}

float PitchRecWaveIn::ShortestRepeat(float period, float similarity) const {
    // Crossings a whole number of cycles apart (weak even partials, as a clarinet's): the block repeats as well at a
    // half or a third of that period, which is the note's.
    for (bool shorter = true; shorter;) {
        shorter = false;
        for (int32_t k : {3, 2}) {
            const float centre = period / float(k);
            const int32_t reach = std::max(1, int32_t(centre * kTolerancePercent / 100));
            int32_t bestLag = 0;
            float best = std::max(kRepeatsAtMultiple, similarity - kSlurMargin);
            for (int32_t lag = std::max(2, int32_t(centre) - reach); lag <= int32_t(centre) + reach; ++lag)
                if (const float r = Periodicity(lag); r >= best)
                    best = r, bestLag = lag;
            if (bestLag > 0) {
                period = float(bestLag);
                similarity = best;
                shorter = true;
                break;
            }
        }
    }
    return period;
}

void PitchRecWaveIn::NoteDecision(float f) {
    current.frequency = f;
    NoteOfFrequency(f, OwnerReferenceA(), current.rawNote, current.bend);
    if (!owner || owner->VoiceMode() == 0) {
        current.stableNote = current.rawNote == previous.rawNote ? current.rawNote : previous.stableNote;
        return;
    }
    if (previous.stableNote == kNoNote) {
        if (current.count >= minStableCount) {
            current.stableNote = current.rawNote;
            ClearHistories();
        } else {
            current.count = current.rawNote == previous.rawNote ? current.count + 1 : 0;
        }
        return;
    }
    std::copy_backward(freqHistory, freqHistory + kHistory - 1, freqHistory + kHistory);
    std::copy_backward(intervalHistory, intervalHistory + kHistory - 1, intervalHistory + kHistory);
    freqHistory[0] = f;
    if (freqHistory[1] != 0.0f)
        intervalHistory[0] = std::fabs(std::log2(f / freqHistory[1])) + kOctaveEpsilon;
    else
        intervalHistory[0] = current.amplitude > 0.0f ? 0.0f : kSilentInterval;
    float spread = 0.0f;
    bool jump = false;
    int32_t depth = 0;
    while (depth <= historyDepth && depth < kHistory && freqHistory[depth] != 0.0f)
        ++depth;
    for (int32_t i = 0; i < depth; ++i) {
        jump = jump || intervalHistory[i] > jumpOctaves;
        for (int32_t j = 0; j < depth; ++j)
            spread = std::max(spread, std::fabs(freqHistory[i] - freqHistory[j]));
    }
    if (current.rawNote == previous.stableNote) {
        ++current.count;
        current.stableNote = current.rawNote;
    } else if (current.count < minStableCount) {
        current.stableNote = previous.stableNote;
        current.bend = previous.bend;
    } else if (spreadFactor * f < spread && jump) {
        current.stableNote = current.rawNote;
        current.count = 0;
        ClearHistories();
    } else {
        current.bend += (current.rawNote - previous.stableNote) * 100;
        current.stableNote = previous.stableNote;
    }
}

void PitchRecWaveIn::PostChanges() {
    if (!owner)
        return;
    int32_t t = current.time;
    uint8_t velocity = ZeroCrossingVelocity(current.amplitude);
    bool bends = owner->PitchBendOutput() && current.bend != previous.bend;
    auto postBend = [&](uint8_t channel) {
        int32_t value = BendValueOf(current.bend);
        owner->PushMessage(t, channel, kPitchRecPitchBend, uint8_t(value & 0x7F), uint8_t(value >> 7));
    };
    if (owner->RawStream()) {
        if (previous.rawNote != current.rawNote && previous.rawNote != kNoNote)
            owner->PushMessage(t, kPitchRecRaw, kPitchRecNoteOff, uint8_t(previous.rawNote), kPitchRecOffVelocity);
        if (bends && current.rawNote != kNoNote)
            postBend(kPitchRecRaw);
        if (current.rawNote != previous.rawNote && current.rawNote != kNoNote)
            owner->PushMessage(t, kPitchRecRaw, kPitchRecNoteOn, uint8_t(current.rawNote), velocity);
    }
    if (previous.stableNote != current.stableNote && previous.stableNote != kNoNote) {
        owner->PushMessage(t, kPitchRecNotes, kPitchRecNoteOff, uint8_t(previous.stableNote), kPitchRecOffVelocity);
        lastOff = t;
        cutOff = current.amplitude >= lowerLevel;
    }
    if (!owner->RawStream() && bends && current.stableNote != kNoNote)
        postBend(kPitchRecNotes);
    // A new note's note-on carries the time its attack began in the blocks before this one; without an attack since
    // the last note-on (a slur), the time its period began, else that of the first of the two blocks that agree.
    if (current.stableNote != previous.stableNote && current.stableNote != kNoNote) {
        // A note played again without a fast rise starts from the valley of its re-attack.
        const bool replayed = reattackTime > lastNoteOn && current.stableNote == lastKey;
        const int32_t agreed = current.stableNote == previous.rawNote ? previous.time : t;
        const int32_t blockMs = FramesToMs(blockLength, sampleRate);
        const int32_t sounding = SoundingKey();
        const int32_t soundingEnd = SoundingEnd(sounding, INT32_MAX);
        const int32_t slur = SlurTime(agreed, sounding);
        // A slurred note began where the sounding one stopped repeating; else at its attack, but not at a swell of
        // the sounding note well before its own period began.
        if (soundingEnd != INT32_MAX) {
            lastNoteOn = soundingEnd;
        } else {
            // A note played again rises from its re-attack's valley, one after a silence from the quietest point
            // since the last note ended.
            const int32_t valley = replayed                                      ? reattackTime
                                   : sounding == kNoNote && lastOff > lastNoteOn ? QuietestSince(lastOff)
                                                                                 : INT32_MIN;
            lastNoteOn = AttackTime(replayed ? reattackTime
                                             : ValleyTime(agreed - kSlurReachBlocks * blockMs, agreed + blockMs, slur),
                                    valley);
            if (sounding != kNoNote)
                lastNoteOn = std::max(lastNoteOn, std::min(agreed, slur) - int32_t(kSlurGapMs));
        }
        lastKey = current.stableNote;
        owner->PushMessage(lastNoteOn, kPitchRecNotes, kPitchRecNoteOn, uint8_t(current.stableNote), velocity);
    }
}

} // namespace kvLib
