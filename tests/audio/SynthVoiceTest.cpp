#include "audio/SynthVoice.h"
#include "support/CleanState.h"

#include <cmath>
#include <vector>

class SynthVoiceTest : public CleanStateTest {};

TEST_F(SynthVoiceTest, EnvelopeStagesLastTheirTimecents) {
    kvLib::SF_Envelope env;
    // delay 0.25 s, attack 0.5 s, hold 0.25 s, decay 1 s (to zero), sustain 50 %, release 0.5 s.
    env.Setup(-2400, -1200, -2400, 0, 500, -1200);
    env.Start();
    EXPECT_EQ(env.GetStage(), kvLib::SF_Envelope::StDelay);
    std::vector<std::pair<int, int>> changes; // (ms, new stage)
    int stage = env.GetStage();
    for (int ms = 1; ms <= 2000; ++ms) {
        env.Advance(0.001);
        if (env.GetStage() != stage) {
            stage = env.GetStage();
            changes.push_back({ms, stage});
        }
        if (ms == 500) {
            // Half-way through the attack the amplitude is half: linear in amplitude.
            double gain = std::pow(10.0, -(1.0 - env.Level()) * 960.0 / 200.0);
            EXPECT_NEAR(gain, 0.5, 0.01);
        }
    }
    using P = std::pair<int, int>;
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0], P(250, kvLib::SF_Envelope::StAttack));
    // The attack ends once its truncated attenuation reaches 0 cB: at 10^(-1/200) of its time.
    EXPECT_NEAR(changes[1].first, 250 + 500 * 0.98855, 1);
    EXPECT_EQ(changes[1].second, kvLib::SF_Envelope::StHold);
    // The attack's whole time is taken off when it ends, so the hold still ends on time.
    EXPECT_NEAR(changes[2].first, 1000, 1);
    // The decay falls from 1 to the sustain level 0.5 in half its time.
    EXPECT_NEAR(changes[3].first, 1500, 1);
    EXPECT_EQ(changes[3].second, kvLib::SF_Envelope::StSustain);
    EXPECT_DOUBLE_EQ(env.Level(), 0.5);

    env.Release();
    int released = 0;
    while (env.GetStage() != kvLib::SF_Envelope::StOff && released < 2000) {
        env.Advance(0.001);
        ++released;
    }
    EXPECT_NEAR(released, 250, 1) << "from 0.5 at 1/release per second";
}

TEST_F(SynthVoiceTest, ShortestTimesReachFullLevelAtStart) {
    kvLib::SF_VolEnvelope env;
    env.Setup(-12000, -12000, -12000, -12000, 0, -12000);
    env.Start();
    EXPECT_EQ(env.GetStage(), kvLib::SF_Envelope::StSustain);
    EXPECT_DOUBLE_EQ(env.Level(), 1.0);
    env.Release();
    env.Advance(0);
    EXPECT_EQ(env.GetStage(), kvLib::SF_Envelope::StOff);
}

TEST_F(SynthVoiceTest, LfoIsATriangleStartingAtZeroAfterItsDelay) {
    SynthLFO lfo;
    lfo.Setup(-1200, 0); // 0.5 s delay, 8.176 Hz
    lfo.Start();
    lfo.Advance(0.4);
    EXPECT_EQ(lfo.Value(), 0.0);
    const double period = 1.0 / 8.176;
    lfo.Advance(0.1 + period / 4); // a quarter period after the delay: the top
    EXPECT_NEAR(lfo.Value(), 1.0, 1e-6);
    lfo.Advance(period / 2);
    EXPECT_NEAR(lfo.Value(), -1.0, 1e-6);
    lfo.Advance(period / 4);
    EXPECT_NEAR(lfo.Value(), 0.0, 1e-6);
}

TEST_F(SynthVoiceTest, FilterAtDefaultCutoffIsInactiveAndLowCutoffDampsHighTones) {
    kvLib::LowPassResonantFilter f;
    f.Init(44100);
    f.SetFromSoundFont(13500, -30);
    EXPECT_FALSE(f.IsActive()) << "13500 cents is about 19.9 kHz";
    EXPECT_EQ(f.Process(0.25f), 0.25f);

    auto gainAt = [](double hz) {
        kvLib::LowPassResonantFilter lp;
        lp.Init(44100);
        lp.SetFromSoundFont(6900, 0); // 440 Hz
        double peak = 0;
        for (int i = 0; i < 44100; ++i) {
            double y = lp.Process(float(std::sin(2 * 3.141592653589793 * hz * i / 44100)));
            if (i > 22050)
                peak = std::max(peak, std::abs(y));
        }
        return peak;
    };
    EXPECT_NEAR(gainAt(50), 1.0, 0.05);
    EXPECT_LT(gainAt(5000), 0.02);
}

TEST_F(SynthVoiceTest, FilterCutoffAboveHalfTheRateStaysStable) {
    kvLib::LowPassResonantFilter f;
    f.Init(22050);
    f.SetFromSoundFont(13000, 0); // about 15.7 kHz, above 11025 Hz
    ASSERT_TRUE(f.IsActive());
    float y = 0;
    for (int i = 0; i < 10000; ++i)
        y = f.Process(i % 2 ? 1.0f : -1.0f);
    EXPECT_TRUE(std::isfinite(y));
    EXPECT_LT(std::abs(y), 4.0f);
}

namespace {

// A voice on a 1000-sample sine (100 samples a period, full scale) whose loop covers samples 100..900.
struct VoiceRig {
    std::vector<int16_t> data;
    VoiceParams params;
    SynthControllers controls;

    explicit VoiceRig(int velocity = 127) {
        data.resize(1000);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = int16_t(std::lround(32767.0 * std::sin(2 * 3.141592653589793 * double(i) / 100.0)));
        params.SetDefaults();
        params.start = 0;
        params.end = 1000;
        params.loopStart = 100;
        params.loopEnd = 900;
        params.sampleRate = 44100;
        params.rootKey = 60;
        params.rootPitch = 6000;
        params.key = 60;
        params.velocity = velocity;
        params.data = data.data();
        params.dataSize = uint32_t(data.size());
    }
};

} // namespace

TEST_F(SynthVoiceTest, VelocityLowersTheCutoffOnlyBelow63AndAbove64) {
    struct Case {
        int velocity;
        int attack;
        int cutoff;
    } cases[] = {
        {127, -4000, 13500},       {64, -4000, 13500},        {63, -4000, 13500},
        {62, -4000, 13500 - 1181}, {100, -4000, 13500 - 506}, {62, -4870, 13500},
    };
    for (const Case& c : cases) {
        VoiceRig rig(c.velocity);
        rig.params.gen[SFG_AttackVolEnv] = c.attack;
        SynthVoice v;
        v.Start(rig.params, rig.controls, 44100);
        EXPECT_EQ(v.InitialCutoff(), c.cutoff) << c.velocity << " " << c.attack;
    }
}

TEST_F(SynthVoiceTest, LoopModesAndNoteOff) {
    struct Case {
        int modes;
        int modeAfterStart;
        int modeAfterNoteOff;
    } cases[] = {
        {0, SamplePlayer::ToEnd, SamplePlayer::ToEnd},
        {1, SamplePlayer::Looping, SamplePlayer::Looping},
        {2, SamplePlayer::ToEnd, SamplePlayer::ToEnd},
        {3, SamplePlayer::Looping, SamplePlayer::ToEnd},
    };
    for (const Case& c : cases) {
        VoiceRig rig;
        rig.params.gen[SFG_SampleModes] = c.modes;
        rig.params.gen[SFG_ReleaseVolEnv] = 0; // 1 s, so that the envelope keeps the voice going
        SynthVoice v;
        v.Start(rig.params, rig.controls, 44100);
        EXPECT_EQ(v.Player().GetMode(), c.modeAfterStart) << c.modes;
        std::vector<float> scratch(441), l(441), r(441), rev(441);
        v.UpdateBlock(0.01);
        v.Render(scratch.data(), 441, l.data(), r.data(), rev.data());
        v.NoteOff();
        EXPECT_EQ(v.Player().GetMode(), c.modeAfterNoteOff) << c.modes;
        // Past the sample's length: a player that left its loop reaches the sample end and stops.
        for (int b = 0; b < 10; ++b) {
            v.UpdateBlock(0.01);
            v.Render(scratch.data(), 441, l.data(), r.data(), rev.data());
        }
        EXPECT_EQ(v.IsActive(), c.modeAfterNoteOff == SamplePlayer::Looping) << c.modes;
    }
}

TEST_F(SynthVoiceTest, KillStopsAtTheNextZeroCrossing) {
    VoiceRig rig;
    rig.params.gen[SFG_SampleModes] = 1;
    SynthVoice v;
    v.Start(rig.params, rig.controls, 44100);
    std::vector<float> scratch(441), l(441), r(441), rev(441);
    v.UpdateBlock(0.01);
    v.Render(scratch.data(), 30, l.data(), r.data(), rev.data()); // position 30: rising towards the top
    v.Kill();
    EXPECT_EQ(v.Player().GetMode(), SamplePlayer::ToZeroCrossing);
    v.UpdateBlock(0.0);
    v.Render(scratch.data(), 441, l.data(), r.data(), rev.data());
    EXPECT_FALSE(v.IsActive());
    int last = 0;
    for (int i = 0; i < 441; ++i)
        if (scratch[size_t(i)] != 0)
            last = i;
    EXPECT_EQ(30 + last, 49) << "the sine is 0 at position 50, where it crosses";
}

TEST_F(SynthVoiceTest, PitchFollowsKeyTuningBendAndCorrection) {
    VoiceRig rig;
    rig.params.key = 72;
    rig.params.rootPitch = 6000 - 10; // pitch correction +10
    rig.controls.tuning = 5;
    rig.controls.bend = 8191;
    rig.controls.bendRange = 200;
    SynthVoice v;
    v.Start(rig.params, rig.controls, 44100);
    EXPECT_DOUBLE_EQ(v.PitchCents(0), 1200 + 10 + 5 + 200);
    EXPECT_NEAR(v.Player().Step(), std::pow(2.0, 1415.0 / 1200.0), 1e-9);
}

TEST_F(SynthVoiceTest, SamplePlayerStaysInsideItsData) {
    // A huge pitch on a short loop: the position wraps inside the loop, whatever the step.
    std::vector<int16_t> data(10, 16384);
    SamplePlayer p;
    p.Setup(data.data(), 44100, 44100, 0, 10, 2, 5, 1);
    p.SetPitch(120000);
    p.Start();
    std::vector<float> out(1000);
    p.Render(out.data(), 1000);
    EXPECT_EQ(p.GetMode(), SamplePlayer::Looping);
    EXPECT_GE(p.Position(), 2);
    EXPECT_LT(p.Position(), 5);
    // A loop that does not lie inside the sample plays as no loop.
    p.Setup(data.data(), 44100, 44100, 0, 10, 5, 12, 1);
    p.SetPitch(0);
    p.Start();
    EXPECT_EQ(p.GetMode(), SamplePlayer::ToEnd);
    p.Render(out.data(), 20);
    EXPECT_EQ(p.GetMode(), SamplePlayer::Stopped);
    EXPECT_EQ(out[9], 16384 * SamplePlayer::kWordScale);
    EXPECT_EQ(out[10], 0.0f);
}

// The bank's 16-bit words play as word / 32767: full scale is exactly 1, and the lowest word a hair beyond -1.
TEST_F(SynthVoiceTest, SampleWordsPlayAsTheirShareOfFullScale) {
    const std::vector<int16_t> data = {32767, -32768, 16000, 0, 1, -1};
    SamplePlayer p;
    p.Setup(data.data(), 44100, 44100, 0, int64_t(data.size()), 0, 0, 0);
    p.SetPitch(0);
    p.Start();
    std::vector<float> out(data.size());
    p.Render(out.data(), int32_t(out.size()));
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_FLOAT_EQ(out[i], float(data[i]) / 32767.0f) << data[i];
    EXPECT_EQ(out[0], 1.0f);
}

TEST_F(SynthVoiceTest, SamplePlayerInterpolatesAlongItsLoopWhateverTheBlocks) {
    // A ramp, so that every output shows where the player read: sample i holds 512 i (i / 64 of 32768).
    std::vector<int16_t> data(64);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = int16_t(512 * i);
    const int64_t end = 40, loopStart = 20, loopEnd = 27;
    // The output at position x (already inside the loop when looping): the sample there, moved towards
    // the next one (back at the loop start past the loop end, left out at or past the sample end).
    auto expected = [&](double x, bool looping) -> float {
        if (x >= double(end))
            return 0.0f;
        int64_t i = int64_t(x);
        int64_t next = i + 1;
        if (looping && next >= loopEnd)
            next = loopStart;
        const double here = data[size_t(i)] * double(SamplePlayer::kWordScale);
        if (next >= end)
            return float(here);
        return float(here + (data[size_t(next)] * double(SamplePlayer::kWordScale) - here) * (x - double(i)));
    };
    const double steps[] = {1.0, 0.37, 1.37, 2.6, 7.3, 9.0};
    const int blocks[] = {1, 7, 50, 113};
    for (int modes : {1, 0}) {
        bool looping = modes == 1;
        for (double step : steps) {
            SamplePlayer p;
            p.Setup(data.data(), 44100, 44100, 0, end, loopStart, loopEnd, modes);
            p.SetPitch(1200.0 * std::log2(step));
            p.Start();
            std::vector<float> out;
            for (int b = 0; out.size() < 400; ++b) {
                std::vector<float> block(size_t(blocks[b % 4]));
                p.Render(block.data(), int32_t(block.size()));
                out.insert(out.end(), block.begin(), block.end());
            }
            for (size_t j = 0; j < out.size(); ++j) {
                double x = double(j) * p.Step();
                if (looping && x >= double(loopEnd))
                    x = double(loopStart) + std::fmod(x - double(loopStart), double(loopEnd - loopStart));
                ASSERT_NEAR(out[j], expected(x, looping), 1e-5) << "modes " << modes << " step " << step << " at " << j;
            }
            EXPECT_EQ(p.GetMode(), looping ? SamplePlayer::Looping : SamplePlayer::Stopped) << step;
        }
    }
}

TEST_F(SynthVoiceTest, AmplifierRampsAChangedGainOverItsFirstSamples) {
    VoiceAmp amp;
    amp.Setup(44100);
    EXPECT_EQ(amp.rampLength, 50);
    amp.current = 0;
    amp.initial = 200; // 200 cB: a tenth
    amp.envelope = 0;
    amp.leftGain = 1.0f;
    amp.rightGain = 0.0f;
    std::vector<float> ones(100, 1.0f), left(100, 0.0f), right(100, 0.0f), reverb(100, 0.0f);
    amp.Mix(ones.data(), 100, left.data(), right.data(), reverb.data());
    EXPECT_FLOAT_EQ(left[0], 1.0f + 1 * (0.1f - 1.0f) / 50);
    EXPECT_FLOAT_EQ(left[24], 1.0f + 25 * (0.1f - 1.0f) / 50);
    EXPECT_FLOAT_EQ(left[49], 0.1f);
    EXPECT_FLOAT_EQ(left[99], 0.1f);
    EXPECT_EQ(right[0], 0.0f) << "a gain of 0 mixes nothing";
    EXPECT_EQ(reverb[0], 0.0f);
    // Both blocks at 960 cB or more: nothing at all.
    amp.initial = 2000;
    amp.Mix(ones.data(), 100, left.data(), right.data(), reverb.data());
    std::fill(left.begin(), left.end(), 0.0f);
    amp.Mix(ones.data(), 100, left.data(), right.data(), reverb.data());
    EXPECT_EQ(left[0], 0.0f);
}
