#pragma once
// The parameters of one voice as the zone walk leaves them: one field per SoundFont 2 generator
// operator (the units of the bank file: timecents, absolute cents, centibels, per mille), plus what
// the walk computes from the note and the sample header.

#include <cstdint>

// Generator operators of SoundFont 2 banks.
enum SFGenOper : uint16_t {
    SFG_StartAddrsOffset = 0,
    SFG_EndAddrsOffset = 1,
    SFG_StartloopAddrsOffset = 2,
    SFG_EndloopAddrsOffset = 3,
    SFG_StartAddrsCoarseOffset = 4,
    SFG_ModLfoToPitch = 5,
    SFG_VibLfoToPitch = 6,
    SFG_ModEnvToPitch = 7,
    SFG_InitialFilterFc = 8,
    SFG_InitialFilterQ = 9,
    SFG_ModLfoToFilterFc = 10,
    SFG_ModEnvToFilterFc = 11,
    SFG_EndAddrsCoarseOffset = 12,
    SFG_ModLfoToVolume = 13,
    SFG_ChorusEffectsSend = 15,
    SFG_ReverbEffectsSend = 16,
    SFG_Pan = 17,
    SFG_DelayModLFO = 21,
    SFG_FreqModLFO = 22,
    SFG_DelayVibLFO = 23,
    SFG_FreqVibLFO = 24,
    SFG_DelayModEnv = 25,
    SFG_AttackModEnv = 26,
    SFG_HoldModEnv = 27,
    SFG_DecayModEnv = 28,
    SFG_SustainModEnv = 29,
    SFG_ReleaseModEnv = 30,
    SFG_KeynumToModEnvHold = 31,
    SFG_KeynumToModEnvDecay = 32,
    SFG_DelayVolEnv = 33,
    SFG_AttackVolEnv = 34,
    SFG_HoldVolEnv = 35,
    SFG_DecayVolEnv = 36,
    SFG_SustainVolEnv = 37,
    SFG_ReleaseVolEnv = 38,
    SFG_KeynumToVolEnvHold = 39,
    SFG_KeynumToVolEnvDecay = 40,
    SFG_Instrument = 41,
    SFG_Reserved1 = 42, // unknown operators are stored here, where nothing reads them
    SFG_KeyRange = 43,
    SFG_VelRange = 44,
    SFG_StartloopAddrsCoarseOffset = 45,
    SFG_Keynum = 46,
    SFG_Velocity = 47,
    SFG_InitialAttenuation = 48,
    SFG_EndloopAddrsCoarseOffset = 50,
    SFG_CoarseTune = 51,
    SFG_FineTune = 52,
    SFG_SampleID = 53,
    SFG_SampleModes = 54,
    SFG_ScaleTuning = 56,
    SFG_ExclusiveClass = 57,
    SFG_OverridingRootKey = 58,
    SFG_EndOper = 60,
};

constexpr int kSFGenCount = 61;

struct VoiceParams {
    int32_t gen[kSFGenCount];
    // Absolute sample indices (operators 0-3 with their coarse offsets and the sample header's
    // indices), counted wide so that no sum of outside values can overflow.
    int64_t start = 0, end = 0, loopStart = 0, loopEnd = 0;
    float sampleRate = 0.0f; // of the sample, Hz
    int32_t rootKey = 60;
    int32_t rootPitch = 6000; // cents
    int32_t key = 0;          // the note's key and velocity
    int32_t velocity = 0;
    int32_t instrument = -1; // indexes of the instrument and sample header walked
    int32_t sample = -1;
    bool romSample = false; // its data is that of bank slot 0
    // Set by the engine: the bank's 16-bit sample words the voice reads and their count.
    const int16_t* data = nullptr;
    uint32_t dataSize = 0;

    // The instrument-level defaults of every generator.
    void SetDefaults();
};
