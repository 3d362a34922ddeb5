#pragma once
// Analysis method 0: the period of each loud analysis block from the distances between the peaks after its
// upward zero crossings, clustered with a 10 % tolerance, steadied over blocks by the voice mode, on the capture
// thread without a library or a thread of its own.

#include "audio/PitchRecAnalyze.h"
#include "audio/PitchRecZeroCrossing.h"

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace kvLib {

class PitchRecWaveIn : public PitchRecAnalyze {
public:
    static constexpr int kHistory = 6;
    // A sub-block below this share of the sounding note's peak, followed by one this many times louder that reaches
    // the upper level threshold, is the note played again: repeated notes stay apart. The dip counts from so many
    // blocks after the note-on, past the wavering of its attack.
    static constexpr float kReattackDip = 0.5f;
    static constexpr float kReattackRise = 1.5f;
    static constexpr int32_t kReattackSettleBlocks = 2;
    // A dip that no sub-block fell into by more than a quarter from the one before it (a tremolo fades over its
    // half-cycle), not below a third of the note's peak, through which the sound kept repeating at the note's period
    // at least this much, is the note's tremolo, not its re-attack.
    static constexpr float kSuddenFall = 0.75f;
    static constexpr float kDeepDip = 0.33f;
    static constexpr float kTremoloRepeats = 0.9f;
    // An attack begins at the last sub-block before its rise that is below this share of the note's level.
    static constexpr float kAttackFloor = 0.1f;
    // Each sub-block of a slow attack is at least this much louder than the one before it.
    static constexpr float kAttackStep = 0.9f;
    // A slurred note began at the quietest sub-block of the blocks before its pitch settled, when that lies this far
    // below the levels on both sides of it.
    static constexpr float kSlurDip = 0.85f;
    static constexpr int32_t kSlurReachBlocks = 3;
    // A block this self-similar at its crossings' period keeps it; else the first multiple of the period, up to
    // kMaxPartial, at which it is at least kRepeatsAtMultiple and kRepeatsBetter more self-similar is the note's.
    static constexpr float kRepeats = 0.8f;
    static constexpr float kRepeatsAtMultiple = 0.9f;
    static constexpr float kRepeatsBetter = 0.2f;
    static constexpr int32_t kMaxPartial = 8;
    // A sub-block that repeats at the sounding note's period by this much more than at the new one's is still it.
    static constexpr float kSlurMargin = 0.05f;
    // A slurred note's crossing from the sounding one: where neither repeats at its period, at most this long.
    static constexpr float kSlurGapMs = 60.0f;
    // A key's period as played (vibrato, intonation): within this share of its tempered period.
    static constexpr float kPlayedPeriodReach = 0.015f;
    // Keys whose periods differ by less than this share (a whole tone or less) are told apart at so many periods,
    // where neither repeats the other (a third apart, four periods of one are five of the other).
    static constexpr float kCloseKeys = 0.125f;
    static constexpr int32_t kCloseKeysPeriods = 4;
    // A block's period found from its self-similarity alone: at most this high, and its lag repeating at least this
    // share of the best lag's self-similarity.
    static constexpr float kHighestPitchHz = 2100.0f;
    static constexpr float kNearBestRepeat = 0.9f;
    // A sounding note still repeats in a block at least this much at its period while the next one rises under it.
    static constexpr float kStillSounding = 0.5f;

    explicit PitchRecWaveIn(PitchRecController* owner);
    ~PitchRecWaveIn() override;

    void AddSamples(const kvAudioBuffer& block) override;
    bool SetInstrument(const PitchRecInstrument* instrument) override;
    bool Start() override;
    bool Stop() override;

    float UpperLevel() const { return upperLevel; }
    float LowerLevel() const { return lowerLevel; }

    float strongFactor = 0.667f;
    float weakFactor = 0.5f;
    float freqHistory[kHistory] = {};
    float intervalHistory[kHistory] = {};
    std::vector<float> buffer;
    int32_t fill = 0;
    int32_t hop = 0;
    PitchEstimate current;
    PitchEstimate previous;
    float jumpOctaves = 0.25f;
    float spreadFactor = 0.0015f;
    int32_t blockLength = 512;
    int32_t historyDepth = 2;
    int32_t minStableCount = 1;
    // The loudest block since the steadied note began; 0 while none sounds.
    float notePeak = 0.0f;
    // The peaks of the latest sub-blocks and when each began, oldest first: where a note's attack lies.
    static constexpr int kEnvelope = 24;
    struct SubBlockPeak {
        float peak;
        int32_t time;
    };
    std::array<SubBlockPeak, kEnvelope> envelope{};
    int32_t lastNoteOn = INT32_MIN;
    // The key of the last note-on and where the rise that began it began.
    int32_t lastKey = kNoNote;
    int32_t lastAttack = INT32_MIN;
    // When the last note ended, and whether it ended while still loud (cut, not let go).
    int32_t lastOff = INT32_MIN;
    bool cutOff = false;
    // The valley of the latest re-attack.
    int32_t reattackTime = INT32_MIN;
    // The blocks before the current one, oldest first, and when the oldest began: where a slurred note began.
    static constexpr int32_t kPastBlocks = 4;
    std::vector<float> past;
    int32_t pastBlocks = 0;
    int32_t pastTime = 0;
    // The self-similarity of the current block at each lag, for its period when its crossings found none.
    std::vector<float> similarities;

    // Samples in one run with the running sums of their squares: how much a stretch repeats at a lag takes one sum
    // of products.
    struct SampleRun {
        std::vector<float> samples;
        std::vector<double> energy; // energy[i]: the squares of samples 0 … i − 1
        void Assign(const float* first, int32_t firstCount, const float* second, int32_t secondCount);
        // How much samples from … to − 1 repeat those a lag before them, −1 … 1; 0 outside the run.
        float Similarity(int32_t from, int32_t to, int32_t lag) const;
    };
    // The analysed block, and the kept blocks followed by the current one (made when first asked for in a block).
    SampleRun block;
    mutable SampleRun kept;
    mutable bool keptFresh = false;

private:
    void AnalyseBlock(int32_t firstSampleTime);
    // Adds the block's sub-blocks to the envelope; answers the offset of the sub-block where the sounding note is
    // played again, -1 when it is not.
    int32_t Reattack(int32_t firstSampleTime);
    // Whether the kept sub-blocks from the valley's to the rising one at `rise` in this block repeat at the sounding
    // note's period (kTremoloRepeats); false where they are not all kept.
    bool RepeatsThrough(int32_t valley, int32_t rise) const;
    // When the latest attack before this block and after the last note's began (the first after `valley` where
    // one is given); `otherwise` when there is none.
    int32_t AttackTime(int32_t otherwise, int32_t valley = INT32_MIN);
    // When the quietest kept sub-block from `from` on began; INT32_MIN when none is kept.
    int32_t QuietestSince(int32_t from) const;
    // When the steadied note, slurred from the sounding key, began: the earliest sub-block from which the kept
    // blocks and this one repeat at its period about as much as at the sounding key's (`beatSounding`: by
    // kSlurMargin more); `otherwise` when none does.
    int32_t SlurTime(int32_t otherwise, int32_t soundingKey, bool beatSounding = false) const;
    // When the sounding key, slurred to the steadied note, stopped repeating at its period in the kept blocks;
    // `otherwise` when it did not sound there.
    int32_t SoundingEnd(int32_t soundingKey, int32_t otherwise) const;
    // The kept blocks followed by the current one, as one run.
    const SampleRun& Kept() const;
    // The self-similarity of the kept sub-block from `from` at the best lag near `lag` (kPlayedPeriodReach).
    float BestSimilarity(int32_t from, int32_t lag) const;
    // When the quietest sub-block between from and to began, if it is a dip; `otherwise` when none is.
    int32_t ValleyTime(int32_t from, int32_t to, int32_t otherwise) const;
    int32_t LagOfKey(int32_t key) const;
    void KeepPast(int32_t firstSampleTime);
    void PeriodAnalysis(int32_t firstSampleTime);
    // The block's self-similarity at a lag of so many samples, -1 … 1.
    float Periodicity(int32_t lag) const;
    // The period of a loud block whose crossings form no cluster (a struck tone's beating strings, two notes
    // crossing): the shortest lag at which it repeats nearly as well as at its best, 0 when it does not repeat.
    float SelfSimilarPeriod();
    // The period of the fundamental, given the period of the chosen crossings: itself, or the shortest multiple of
    // it or longer cluster period at which the block repeats.
    float FundamentalPeriod(float period, const DistanceCluster<int32_t>* clusters, int32_t used) const;
    // The key still sounding for the next note: the steadied one, or one cut while loud (played again, or a block
    // without a period) in the kept blocks; kNoNote when none is.
    int32_t SoundingKey() const;
    // The sounding note's period where the block's is an octave or a twelfth below it and the sounding note still
    // repeats in the block (kStillSounding): the next note rising under its release; where it has faded, the part of
    // the block's period (a half, a third or a quarter) the block repeats at most, if that is at least as much; else
    // the block's.
    float SoundingOrCommonPeriod(float period) const;
    // The shortest period, of a third or a half of this one, at which the block repeats about as much.
    float ShortestRepeat(float period, float similarity) const;
    void NoteDecision(float frequency);
    void PostChanges();
    void ClearHistories();
};

} // namespace kvLib
