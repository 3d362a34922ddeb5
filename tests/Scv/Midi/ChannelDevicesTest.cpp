// The output devices behind the virtual channels as the driver's settings bind them: which device serves a channel,
// the texts naming them, and the device-name event of a route's track in a MIDI file.
#include "Scv/Midi/ChannelDevices.h"

#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/MidiDriver/MidiPorts.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Platform/Media/LoopbackMidi.h"
#include "Scv/Midi/MidiFileWriter.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Binds three output devices with partly overlapping channels through a settings file, then checks
// lookups, texts and file export against that binding. A loopback backend stands in for the
// system's MIDI ports and gets its outputs before PortsInit binds the names. The settings count
// channels from 1, the calls in the tests from 0.
class ChannelDevicesTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        SetMidiBackend(&loopback);
        loopback.AddOutput("Keys B");
        loopback.AddOutput("Pads");
        // Ports from 1: Keys B on channels 17-32, the synthesizer on 1-16, Pads on 25-40.
        folder.Write("SCVMIDI.INI", "[MMEDRVR]\nOutName1=Keys B\nOutBase1=17\nOutName2=Tutorio SoftSynth 2\n"
                                    "OutBase2=1\nOutName3=Pads\nOutBase3=25\nOutName4=(none)\n");
        ReadMidiDriverSettings(reinterpret_cast<const DriverText*>(folder.Path().u16string().c_str()));
        ASSERT_EQ(PortsInit(true, true), DriverResult::kSuccess);
    }
    void TearDown() override {
        // The ports are reset while their backend is still set, and the backend is unset before
        // the loopback member is destroyed.
        ResetMidiPorts();
        SetMidiBackend(nullptr);
        ScoreTest::TearDown();
    }
    ScratchFolder folder;
    LoopbackMidi loopback;
};

} // namespace

TEST_F(ChannelDevicesTest, DevicesAreFoundByTheirChannelsAndTheSynthesizerByItsName) {
    ASSERT_EQ(MidiOutputDevices().size(), 3u) << "a port of no device is left out";
    // A device covers sixteen channels from its base. Channel 39 is 40 in the settings, the last
    // of Pads; channel 40 is one past it.
    EXPECT_EQ(FindDeviceForChannel(5), 1);
    EXPECT_EQ(FindDeviceForChannel(20), 0);
    EXPECT_EQ(FindDeviceForChannel(39), 2);
    EXPECT_EQ(FindDeviceForChannel(40), -1);
    EXPECT_TRUE(IsPortSoftSynth(0));
    EXPECT_FALSE(IsPortSoftSynth(1));
    EXPECT_FALSE(IsPortSoftSynth(5));
}

TEST_F(ChannelDevicesTest, AChannelIsDescribedByItsDevicesOrByTheRangeTheyCover) {
    struct Case {
        int channel;
        bool numbered, range;
        const char16_t* text;
        bool named;
    };
    // Channel 26 is 27 in the settings, inside both 17-32 and 25-40, hence two names. The range
    // form takes sixteen channels from the given one: 8 gives 9-24, which meets the synthesizer
    // and Keys B but ends before Pads. The leading number is channel / 16 + 1, so 100 gives 7.
    for (const Case& c :
         {Case{26, false, false, u"Keys B, Pads", true}, Case{16, false, true, u"17-32 (2 devices)", true},
          Case{100, false, false, u"(no device)", false}, Case{100, true, false, u"7. (no device)", false},
          Case{3, true, false, u"1. Tutorio SoftSynth 2", true}, Case{8, false, true, u"9-24 (2 devices)", true},
          Case{100, false, true, u"(no device)", false}}) {
        std::u16string text;
        EXPECT_EQ(DescribeChannelDevices(c.channel, text, c.numbered, c.range), c.named) << c.channel;
        EXPECT_EQ(text, c.text) << c.channel;
    }
}

TEST_F(ChannelDevicesTest, ARoutesTrackNamesTheDevicesOfItsChannel) {
    PlaybackRoute keys, none;
    keys.channel = 26;
    none.channel = 60;
    ASSERT_TRUE(SaveRoute(0, keys));
    ASSERT_TRUE(SaveRoute(1, none));
    PLAYPACKET_LIST packets;
    PLAYPACKET note;
    note.kind = PlayPacketKind::PP_NOTEON;
    note.value1 = 60;
    for (int16_t route : {0, 1}) {
        note.route = route;
        packets.Append(note);
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BuildStandardMidiFile(packets, MidiExportOptions{}, bytes));
    const std::string file(bytes.begin(), bytes.end());
    // Delta time 0, meta event FF 09, then length 0C for twelve characters. The explicit size 16
    // is needed because the leading zero byte would otherwise end the string.
    EXPECT_NE(file.find(std::string("\x00\xFF\x09\x0CKeys B, Pads", 16)), std::string::npos);
    EXPECT_EQ(file.find("\xFF\x09", file.find("Pads") + 4), std::string::npos) << "no device serves channel 61";
    MidiExportOptions single;
    // Format 0 puts both routes into one track, which then names no device.
    single.format = 0;
    ASSERT_TRUE(BuildStandardMidiFile(packets, single, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("Keys B"), std::string::npos);
}
