// The capture device's microphone settings: the sections "Microphone_Default" and "Microphone_<device>" of the
// pitch-recognition settings file, the boost of the level they set, and the DC offset they have removed.

#include "Tutorio/SF_Filter.h"
#include "Tutorio/SoundIn.h"
#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace kvLib {
namespace {

constexpr const char* kPitchSettingsFile = "Cantorel/Tutorio 10/Components/Assessment/IRCAMLib.dat";
constexpr float kRate = 44100.0f;

// A device whose blocks the test hands in as if captured.
class HandFedDevice : public SoundIn {
public:
    // Conditioning comes first, so listeners receive the samples after any DC offset has been
    // taken out. It works on the block in place, which lets the tests inspect the result.
    void Capture(kvAudioBuffer& block) {
        ConditionBlock(block);
        NotifyListeners(block);
    }
};

class MicrophoneSettingsTest : public CleanStateTest {
protected:
    // Declared before the environment override, whose initialiser needs the folder's path; the
    // settings file is then looked up under that folder.
    ScratchFolder scratch;
    ScopedEnvironment data{"XDG_DATA_HOME", scratch.Path().c_str()};
};

TEST_F(MicrophoneSettingsTest, TheDeviceSectionOverridesTheDefaultsKeyByKey) {
    scratch.Write(kPitchSettingsFile, "[Microphone_Default]\nBoostOffFactor=4\nCorrectForDCOffset=1\n"
                                      "DCOffsetCutoffFreq=2\n[Microphone_Desk Mic]\nBoostOffFactor=10\n"
                                      "[Microphone_Tutorio USB Microphone]\nCorrectForDCPeak=1\n");
    struct Case {
        const char* device;
        float boost;
        bool dcPeak;
    };
    // Desk Mic replaces the boost but still inherits the offset correction, and Other Mic has no
    // section, so it takes the defaults. The USB device's name is worded differently from its
    // section, "Tutorio USB Microphone", yet has to find it: that section sets the peak correction
    // and leaves the boost at 4.
    for (const Case& c : {Case{"Desk Mic", 10.0f, false}, Case{"Other Mic", 4.0f, false},
                          Case{"Tutorio Microphone (USB)", 4.0f, true}}) {
        HandFedDevice device;
        device.SetDevice(c.device);
        ASSERT_TRUE(device.Start());
        EXPECT_FLOAT_EQ(device.GetBoostOff(false), c.boost) << c.device;
        EXPECT_TRUE(device.CorrectsDCOffset()) << c.device;
        EXPECT_EQ(device.CorrectsDCPeak(), c.dcPeak) << c.device;
        // A cut-off below 5 Hz is raised to 5 Hz.
        EXPECT_FLOAT_EQ(device.GetDCOffsetCutoff(), 5.0f) << c.device;
    }
}

TEST_F(MicrophoneSettingsTest, WithoutSettingsNothingIsBoostedOrFiltered) {
    HandFedDevice device;
    ASSERT_TRUE(device.Start());
    kvAudioBuffer block(1000, 2, kRate);
    block.Fill(0.25f);
    device.Capture(block);
    // With no correction set, a constant 0.25, which is pure offset, passes through unchanged.
    EXPECT_EQ(block.Channel(0)[999], 0.25f);
    EXPECT_FLOAT_EQ(device.GetBoostedLevel(), device.GetLevel());
    EXPECT_FLOAT_EQ(device.GetLevel(), 0.125f); // the average of the first peak with the start's 0
}

TEST_F(MicrophoneSettingsTest, ThePauseForgetsTheFirstBlockTimeAndTheResumeIsStamped) {
    HandFedDevice device;
    EXPECT_EQ(device.GetFirstTime(), -1);
    EXPECT_EQ(device.GetResumeTime(), -1);
    ASSERT_TRUE(device.Start());
    kvAudioBuffer block(10, 1, kRate);
    block.timeStamp = 500;
    device.Capture(block);
    block.timeStamp = 600;
    device.Capture(block);
    EXPECT_EQ(device.GetFirstTime(), 500) << "the first block since the start";
    EXPECT_TRUE(device.Pause());
    EXPECT_TRUE(device.IsPaused());
    EXPECT_EQ(device.GetFirstTime(), -1);
    // The device is still paused here, and the block's time is recorded all the same: the pause
    // resets the first time to -1 and the next block handed in sets it.
    device.Capture(block);
    EXPECT_EQ(device.GetFirstTime(), 600) << "the first block since the pause";
    EXPECT_TRUE(device.Resume());
    EXPECT_FALSE(device.IsPaused());
    // The value depends on the moment of the call, so the check is just that a stamp has replaced
    // the initial -1.
    EXPECT_GE(device.GetResumeTime(), 0);
    ASSERT_TRUE(device.Pause());
    EXPECT_TRUE(device.Stop());
    EXPECT_FALSE(device.IsPaused()) << "a stop resumes";
    EXPECT_EQ(device.GetLevel(), 0.0f);
}

TEST_F(MicrophoneSettingsTest, TheBaseDeviceKeepsItsRateVolumeAndPlayThroughAndHasNoDevices) {
    HandFedDevice device;
    EXPECT_TRUE(device.SetRate(22050.0f));
    EXPECT_EQ(device.GetRate(), 22050.0f);
    // With nothing captured to measure, the measured rate is the rate that was set.
    EXPECT_EQ(device.GetMeasuredRate(), 22050.0f);
    EXPECT_TRUE(device.SetVolume(0.5f));
    EXPECT_EQ(device.GetVolume(), 0.5f);
    EXPECT_TRUE(device.SetPlayThru(7));
    EXPECT_EQ(device.GetPlayThru(), 7);
    EXPECT_FALSE(device.HasPlayThru());
    EXPECT_FALSE(device.SpareCheck(0));
    std::vector<std::string> names{"kept"};
    EXPECT_EQ(device.GetDevices(names), 0);
    EXPECT_EQ(device.GetDeviceNameCopy(), "Default Microphone");
}

TEST_F(MicrophoneSettingsTest, DCOffsetIsRemovedFromBothChannelsAndTheMeterShowsTheBoostedLevel) {
    scratch.Write(kPitchSettingsFile, "[Microphone_Default]\nBoostOffFactor=2\nCorrectForDCOffset=1\n");
    HandFedDevice device;
    ASSERT_TRUE(device.Start());
    // A 400 Hz tone of 0.2 riding on an offset of 0.5, for two seconds in 441-frame blocks (four periods each).
    kvAudioBuffer block(441, 2, kRate);
    // Carried across blocks so that the tone continues without a jump in phase.
    int64_t frame = 0;
    // 200 blocks of 441 frames make 88200 frames, two seconds, which gives the filter and the
    // averaged level time to settle. Capture filters the block in place, so it is refilled on each
    // pass.
    for (int b = 0; b < 200; ++b) {
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < 441; ++f)
                block.Channel(c)[f] = 0.5f + 0.2f * std::sin(float(2.0 * M_PI * 400.0 * double(frame + f) / kRate));
        frame += 441;
        device.Capture(block);
    }
    for (int c = 0; c < 2; ++c) {
        const float* samples = block.Channel(c);
        // A block spans four whole periods of the tone, whose samples sum to about zero, so the
        // mean is what remains of the offset.
        const float mean = std::accumulate(samples, samples + 441, 0.0f) / 441.0f;
        EXPECT_NEAR(mean, 0.0f, 0.01f) << c;
    }
    // Left in place, the offset would bring the peak to 0.7. With it gone the level is 0.2, and
    // the boost of 2 makes that 0.4, which the meter shows as 40.
    EXPECT_NEAR(device.GetLevel(), 0.2f, 0.01f);
    EXPECT_NEAR(device.GetMeterLevel(), 40, 2);
}

TEST_F(MicrophoneSettingsTest, BoostsInDecibelsGoInTenthDecibelStepsWithinFiftyDecibels) {
    struct Case {
        float db;
        float factor;
        float backInDb;
    };
    // The factor is 10^(dB/20). -3 is raised to 0 dB, factor 1; 60 is cut to 50 dB, factor 316.23;
    // and 6.05 comes down to 6.0 dB, factor 1.9953.
    for (const Case& c : {Case{20.0f, 10.0001f, 20.0f}, Case{-3.0f, 1.0f, 0.0f}, Case{60.0f, 316.22775f, 50.0f},
                          Case{6.05f, 1.9953f, 6.0f}}) {
        SoundIn device;
        ASSERT_TRUE(device.SetBoostOn(c.db, true));
        EXPECT_NEAR(device.GetBoostOn(false), c.factor, 1e-3f) << c.db;
        EXPECT_EQ(device.GetBoostOn(true), c.backInDb) << c.db;
    }
}

TEST_F(MicrophoneSettingsTest, TheLevelIsBoostedByTheLargerOfTheTwoBoosts) {
    HandFedDevice device;
    ASSERT_TRUE(device.Start());
    device.SetBoostOn(3.0f, false);
    device.SetBoostOff(2.0f, false);
    kvAudioBuffer block(10, 1, kRate);
    block.Fill(-0.5f);
    device.Capture(block);
    // A sample of -0.5 has a peak of 0.5, averaged with the initial 0 to a level of 0.25; the
    // larger boost, 3, makes it 0.75.
    EXPECT_FLOAT_EQ(device.GetBoostedLevel(), 0.75f);
    device.SetBoostOn(1.0f, false);
    // Now 2 is the larger boost, so 0.25 * 2 = 0.5. The change takes effect without another block
    // being captured.
    EXPECT_FLOAT_EQ(device.GetBoostedLevel(), 0.5f);
}

} // namespace
} // namespace kvLib
