// Level tracking in front of the analyzers: quiet input is raised to the analyzers' level by up to 40 dB, loud input
// passes unchanged, the followed peak rises at once and falls slowly, and the microphone's recognizer hears a quiet
// tone as a loud one.

#include "audio/PitchRecLevel.h"
#include "PitchSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

kvLib::kvAudioBuffer BlockOf(const std::vector<float>& samples) {
    kvLib::kvAudioBuffer block(int32_t(samples.size()), 2, kSignalRate);
    std::copy(samples.begin(), samples.end(), block.Channel(0));
    std::copy(samples.begin(), samples.end(), block.Channel(1));
    return block;
}

float PeakOf(const kvLib::kvAudioBuffer& block) {
    float peak = 0;
    for (int32_t i = 0; i < block.frameCount; ++i)
        peak = std::max(peak, std::fabs(block.Channel(1)[i]));
    return peak;
}

TEST(PitchRecLevelTest, QuietInputReachesTheTargetAndLoudInputPassesUnchanged) {
    struct Case {
        float peak, gain, heardPeak;
    } cases[] = {
        {0.7f, 1.0f, 0.7f},     {0.9f, 1.0f, 0.9f},       {0.07f, 10.0f, 0.7f},
        {0.007f, 100.0f, 0.7f}, {0.0007f, 100.0f, 0.07f}, // more than 40 dB below is raised by 40 dB only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peak);
        kvLib::PitchRecLevel level;
        kvLib::kvAudioBuffer block = BlockOf(Sine(440.0f, 0.02f, c.peak));
        EXPECT_NEAR(level.Apply(block), c.gain, c.gain * 1e-3f);
        EXPECT_NEAR(PeakOf(block), c.heardPeak, c.heardPeak * 1e-3f) << "every channel";
    }
    kvLib::PitchRecLevel level;
    kvLib::kvAudioBuffer silence = BlockOf(Silence(0.02f));
    level.Apply(silence);
    EXPECT_EQ(PeakOf(silence), 0.0f);
}

TEST(PitchRecLevelTest, ThePeakRisesAtOnceAndFallsInSeconds) {
    kvLib::PitchRecLevel level;
    kvLib::kvAudioBuffer loud = BlockOf(Sine(440.0f, 0.02f, 0.35f));
    EXPECT_NEAR(level.Apply(loud), 2.0f, 1e-3f);
    // Half a second of playing 20 dB softer: the gain still follows the loud note, so a decay stays a decay.
    float gain = 0;
    for (int i = 0; i < 25; ++i) {
        kvLib::kvAudioBuffer soft = BlockOf(Sine(440.0f, 0.02f, 0.035f));
        gain = level.Apply(soft);
    }
    EXPECT_LT(gain, 2.0f * std::exp(0.5f / kvLib::PitchRecLevel::kReleaseSeconds) * 1.01f);
    // After ten seconds of it the soft playing is heard at the target.
    for (int i = 0; i < 500; ++i) {
        kvLib::kvAudioBuffer soft = BlockOf(Sine(440.0f, 0.02f, 0.035f));
        gain = level.Apply(soft);
    }
    EXPECT_NEAR(gain, 20.0f, 0.5f);
    kvLib::kvAudioBuffer again = BlockOf(Sine(440.0f, 0.02f, 0.35f));
    EXPECT_NEAR(level.Apply(again), 2.0f, 1e-3f) << "a loud note is taken at once";
}

TEST(PitchRecLevelTest, TheMicrophonesRecognizerHearsAQuietScaleAsALoudOne) {
    for (float peak : {0.7f, 0.007f}) {
        SCOPED_TRACE(peak);
        for (bool tracking : {true, false}) {
            FeedDevice device;
            PitchRecController controller(&device);
            controller.Prepare(kSignalRate);
            controller.SetMethod(kMethodEnvelopeZeroCrossing);
            controller.SetLevelTracking(tracking);
            std::vector<ExpectedNote> expected;
            std::vector<float> tones = NoteSequence({60, 64, 67, 72}, 0.4f, 0.1f, expected);
            ScaleToPeak(tones, peak);
            controller.Enable(true);
            device.Feed(tones);
            controller.Enable(false);
            std::vector<int> keys;
            for (const PitchRecMessage& m : NoteOns(Drain(controller)))
                if (m.channel == kPitchRecNotes)
                    keys.push_back(m.data1);
            if (tracking || peak == 0.7f) {
                EXPECT_EQ(keys, (std::vector<int>{60, 64, 67, 72})) << "tracking " << tracking;
            } else {
                EXPECT_TRUE(keys.empty()) << "without tracking the analyzer's levels are absolute";
            }
        }
    }
}

} // namespace
