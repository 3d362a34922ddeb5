// The mixer helpers of the practice library over the mixer functions: a recording destination with a microphone
// and a line source held by a mixer device of the test's own, and the answers without any device.
#include "Tutorio/TutorioMixer.h"
#include "support/FakeMixerCard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Tutorio;

// One device: the recording destination (no controls) with a line input (stereo volume) and a microphone (mono
// volume, uniform); it records every write.
class TestMixer : public FakeMixerCard {
public:
    // One entry for each accepted write, holding the values of the changed control with one DWORD
    // per channel.
    std::vector<std::vector<DWORD>> writes;
    // Makes Write fail before it touches the model or the record, as a device that rejects a
    // change would.
    bool refuse = false;

    // The line input starts at 100 on its first channel and 200 on its second, and the microphone
    // at 300; the tests below rely on these numbers.
    TestMixer() : FakeMixerCard({}, {100, 200}, {300}, true) {}
    bool Write(UINT, const MixerDeviceModel& written, int line, int control) override {
        if (refuse)
            return false;
        // Keeping the written model lets a later read return the new value.
        model = written;
        writes.push_back(written.sources[static_cast<size_t>(line - 1)].controls[static_cast<size_t>(control)].values);
        return true;
    }
};

class TutorioMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The device must be installed before mixerOpen, which looks for it.
        SetMixerDevices(&device);
        ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMSYSERR_NOERROR);
    }
    void TearDown() override {
        // The handle is closed while the device is still installed. The device is then removed,
        // because it is a member of the fixture and its address is not valid after the test.
        mixerClose(mixer);
        SetMixerDevices(nullptr);
    }
    TestMixer device;
    HMIXER mixer = nullptr;
};

TEST_F(TutorioMixerTest, LinesAreFoundByTheirComponentTypes) {
    struct Case {
        DWORD source;
        MMRESULT result;
        DWORD type;
        DWORD channels;
        DWORD connections;
    };
    // Each row gives the source asked for, the expected answer, and the type, channels and
    // connections of the line found. Source 0 asks for the destination itself, whose two
    // connections are the line input and the microphone.
    const Case cases[] = {
        {0, MMSYSERR_NOERROR, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 2, 2},
        {MIXERLINE_COMPONENTTYPE_SRC_LINE, MMSYSERR_NOERROR, MIXERLINE_COMPONENTTYPE_SRC_LINE, 2, 0},
        {MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, MMSYSERR_NOERROR, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 1, 0},
        // No source of the type: not the last source read.
        {MIXERLINE_COMPONENTTYPE_SRC_ANALOG, MIXERR_INVALLINE, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Adds the source type to any failure message, since the rows share the same checks.
        SCOPED_TRACE(c.source);
        MIXERLINEW line;
        ASSERT_EQ(FindMixerLine(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, c.source, line), c.result);
        if (c.result != MMSYSERR_NOERROR)
            continue;
        EXPECT_EQ(line.dwComponentType, c.type);
        EXPECT_EQ(line.cChannels, c.channels);
        EXPECT_EQ(line.cConnections, c.connections);
        EXPECT_EQ(line.Target.szPname[0], u'T');
    }
    // The starting value 7 shows that a failed search sets the id to 0 instead of leaving it
    // alone.
    DWORD id = 7;
    EXPECT_EQ(GetMixerLineId(mixer, MIXERLINE_COMPONENTTYPE_SRC_ANALOG, 0, id), MIXERR_INVALLINE); // no such line
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(GetMixerLineId(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, id),
              MMSYSERR_NOERROR);
    MIXERLINEW mic;
    ASSERT_EQ(FindMixerLine(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, mic),
              MMSYSERR_NOERROR);
    EXPECT_EQ(id, mic.dwLineID);
}

TEST_F(TutorioMixerTest, ValuesAreReadFromTheFirstChannelAndWrittenToTheFirstAndLast) {
    MIXERLINEW line, mic;
    MIXERCONTROLW volume, micVolume;
    ASSERT_EQ(FindMixerLine(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_COMPONENTTYPE_SRC_LINE, line), 0u);
    ASSERT_EQ(GetMixerControl(mixer, line.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume.Bounds.dwMaximum, 0xFFFFu);
    // The channels hold 100 and 200 and the first one answers. Writing puts the same 5000 in both,
    // so a difference between left and right is lost.
    EXPECT_EQ(GetMixerValue(mixer, line, volume), 100u);
    ASSERT_TRUE(SetMixerValue(mixer, line, volume, 5000));
    EXPECT_EQ(device.writes.back(), (std::vector<DWORD>{5000, 5000}));
    EXPECT_EQ(GetMixerValue(mixer, line, volume), 5000u);

    ASSERT_EQ(FindMixerLine(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, mic),
              0u);
    ASSERT_EQ(GetMixerControl(mixer, mic.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, micVolume), MMSYSERR_NOERROR);
    EXPECT_TRUE(micVolume.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM);
    EXPECT_EQ(GetMixerValue(mixer, mic, micVolume), 300u);
    // 0x12345 is above the maximum of 0xFFFF and is lowered to it; keeping just the low 16 bits
    // would have given 0x2345. The microphone has one channel, so one value is written.
    ASSERT_TRUE(SetMixerValue(mixer, mic, micVolume, 0x12345)); // kept to the control's range
    EXPECT_EQ(device.writes.back(), (std::vector<DWORD>{0xFFFF}));

    // The destination has no volume; a device that refuses a write answers false.
    MIXERLINEW destination;
    MIXERCONTROLW none;
    ASSERT_EQ(FindMixerLine(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 0, destination), 0u);
    EXPECT_EQ(GetMixerControl(mixer, destination.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, none), MIXERR_INVALCONTROL);
    device.refuse = true;
    EXPECT_FALSE(SetMixerValue(mixer, line, volume, 1));
}

TEST_F(TutorioMixerTest, DamagedRequestsAreRefused) {
    MIXERLINEW line;
    MIXERCONTROLW volume;
    ASSERT_EQ(FindMixerLine(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_COMPONENTTYPE_SRC_LINE, line), 0u);
    ASSERT_EQ(GetMixerControl(mixer, line.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, volume), 0u);
    MIXERLINEW many = line;
    // The line description comes from the caller, so its channel count cannot be taken on trust.
    // An absurd count gives 0 or false.
    many.cChannels = 100000;
    EXPECT_EQ(GetMixerValue(mixer, many, volume), 0u);
    EXPECT_FALSE(SetMixerValue(mixer, many, volume, 1));
    MIXERLINEW three = line;
    three.cChannels = 3; // more channels than the control has
    EXPECT_FALSE(SetMixerValue(mixer, three, volume, 1));
    MIXERCONTROLW unknown = volume;
    // The rest of the control description is valid, so the failed lookup of this id is what
    // produces the 0.
    unknown.dwControlID = 0xFFFF;
    EXPECT_EQ(GetMixerValue(mixer, line, unknown), 0u);
    EXPECT_EQ(GetMixerControl(mixer, 0x12345678, MIXERCONTROL_CONTROLTYPE_VOLUME, volume), MIXERR_INVALLINE);
    MIXERLINEW small{};
    // The size field tells the function how much it may fill in; 100 bytes are too few for a
    // MIXERLINEW.
    small.cbStruct = 100;
    EXPECT_EQ(mixerGetLineInfoW(reinterpret_cast<HMIXEROBJ>(mixer), &small, MIXER_OBJECTF_HMIXER), MMSYSERR_INVALPARAM);
    // The refusals happened before the device was reached: no write was recorded.
    EXPECT_TRUE(device.writes.empty());
}

// Without a mixer (no sound card, a closed handle) every helper gives the failure answer.
TEST(TutorioMixerWithoutDevice, EveryHelperAnswersFailure) {
    struct NoCards : MixerDevices {
        UINT Count() override { return 0; }
        bool Read(UINT, MixerDeviceModel&) override { return false; }
        bool Write(UINT, const MixerDeviceModel&, int, int) override { return false; }
    } none;
    SetMixerDevices(&none);
    // The handle starts out non-null to show that a failed mixerOpen clears it. The calls below
    // then run with that null handle.
    HMIXER mixer = reinterpret_cast<HMIXER>(uintptr_t{1});
    EXPECT_EQ(mixerGetNumDevs(), 0u);
    EXPECT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(mixer, nullptr);
    MIXERLINEW line;
    EXPECT_EQ(FindMixerLine(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 0, line), MMSYSERR_INVALHANDLE);
    DWORD id = 9;
    EXPECT_EQ(GetMixerLineId(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 0, id), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(id, 0u);
    MIXERCONTROLW control;
    EXPECT_EQ(GetMixerControl(mixer, 0, MIXERCONTROL_CONTROLTYPE_VOLUME, control), MMSYSERR_INVALHANDLE);
    // The lookups above failed, so the fields are set by hand to give the next two calls defined
    // input. With plausible values, the failure can be put down to the handle.
    line.cChannels = 2;
    control.fdwControl = 0;
    EXPECT_EQ(GetMixerValue(mixer, line, control), 0u);
    EXPECT_FALSE(SetMixerValue(mixer, line, control, 1));
    EXPECT_EQ(mixerClose(mixer), MMSYSERR_INVALHANDLE);
    // The device list is local to this test and must be uninstalled before it goes out of scope.
    SetMixerDevices(nullptr);
}

} // namespace
