// The MIDI ports of driver slot 0 over the loopback MIDI system: the settings file binds devices and channel blocks
// to ports, and the blocks of ports bound to the synthesizer to its ports; an open port sends packets of its channels
// with running status, ends overlapping notes once, leaves out clocks it was not asked to send, and ends every sounding
// note on request.
#include "Mensor/MidiDriver/MidiPorts.h"
#include "DriverTestHost.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"

#include "Platform/Media/LoopbackMidi.h"
#include "Platform/Win32/IniProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class MidiPortsTest : public MidiDriverTest {
protected:
    void SetUp() override {
        MidiDriverTest::SetUp();
        SetMidiBackend(&loopback);
        keys = loopback.AddOutput("Synth A");
        keys = loopback.AddOutput("Keys B");
        keyboard = loopback.AddInput("Keyboard");
        WriteSettings("[MMEDRVR]\nOutName1=Keys B\nOutBase1=17\nOutMatch1=0\nOutName2=Tutorio SoftSynth 2\n"
                      "OutBase2=0\nOutName3=(none)\nInName1=Keyboard\nInBase1=33\n");
        ReadMidiDriverSettings(reinterpret_cast<const DriverText*>(folder.Path().u16string().c_str()));
    }
    void TearDown() override {
        ResetMidiPorts();
        SetMidiBackend(nullptr);
        MidiDriverTest::TearDown();
    }
    static MIDIPACKET Packet(uint8_t status, uint8_t a, uint8_t b, int16_t channel) {
        MIDIPACKET p{};
        p.status = status;
        p.dataBytes = 2;
        p.data[0] = a;
        p.data[1] = b;
        p.virtChannel = channel;
        return p;
    }
    // What the port sent after the reset of its opening.
    std::vector<Bytes> SentSince(size_t first) const {
        std::vector<Bytes> out;
        const std::vector<LoopbackMidi::Message> all = loopback.Received(keys);
        for (size_t i = first; i < all.size(); ++i)
            out.push_back(all[i].bytes);
        return out;
    }

    LoopbackMidi loopback;
    size_t keys = 0, keyboard = 0;
};

} // namespace

TEST_F(MidiPortsTest, TheSettingsBindDevicesAndChannelBlocksToPorts) {
    ASSERT_EQ(PortsInit(true, true), DriverResult::kSuccess);
    const struct {
        int port;
        int32_t device;
        int16_t base;
        bool outMatch;
    } expected[] = {
        {0, 1, 16, false},                        // named in the file: the device of that name
        {1, kMidiFirstSynthDevice + 1, 0, false}, // a synthesizer port; a base of 0 or less stays at channel 0
        {2, kMidiNoDevice, 32, false},            // "(none)"
        {3, kMidiFirstSynthDevice + 3, 48, true}, // not named: the synthesizer port of its number
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.port);
        const MidiOutPortInfo info = GetMidiOutPort(e.port);
        EXPECT_EQ(info.device, e.device);
        EXPECT_EQ(info.base, e.base);
        EXPECT_EQ(info.outMatch, e.outMatch);
    }
    // The synthesizer takes the channel blocks of the ports bound to it, on its own port's channels.
    EXPECT_EQ(SynthChannelOf(5), 16 + 5);
    EXPECT_EQ(SynthChannelOf(16 + 5), -1) << "the block of a port bound to a device";
    EXPECT_EQ(SynthChannelOf(48 + 5), 48 + 5);
    ASSERT_TRUE(PortsStart());
    EXPECT_TRUE(loopback.IsOutputOpen(keys));
    EXPECT_FALSE(loopback.IsOutputOpen(0)) << "no port names the first device";
    EXPECT_TRUE(loopback.Feed(keyboard, {0x90, 60, 100})) << "the named input is open and started";
    ASSERT_TRUE(PortsStop());
    EXPECT_FALSE(loopback.IsOutputOpen(keys));
    EXPECT_FALSE(loopback.Feed(keyboard, {0x90, 60, 100}));
}

TEST_F(MidiPortsTest, PacketsGoOutWithRunningStatusAndOverlappingNotesEndOnce) {
    ASSERT_EQ(PortsInit(true, true), DriverResult::kSuccess);
    ASSERT_TRUE(PortsStart());
    const size_t opened = loopback.Received(keys).size();
    EXPECT_TRUE(PortsTransmit(Packet(0x90, 60, 90, 17)));
    EXPECT_TRUE(PortsTransmit(Packet(0x90, 60, 80, 17))); // the same key again before its end
    EXPECT_TRUE(PortsTransmit(Packet(0x80, 60, 0, 17)));  // ends the first: left out without OutMatch
    EXPECT_TRUE(PortsTransmit(Packet(0x80, 60, 0, 17)));  // the last end: a note-on of velocity 0
    EXPECT_TRUE(PortsTransmit(Packet(0x80, 61, 0, 17)));  // a key that does not sound
    EXPECT_TRUE(PortsTransmit(Packet(0x90, 62, 70, 5)));  // a channel of another port
    EXPECT_TRUE(PortsTransmit(Packet(0xC0, 7, 0, 17)));
    EXPECT_TRUE(PortsTransmit(Packet(0x80, 62, 0, 17)));
    MIDIPACKET clock{};
    clock.status = DriverStatus::kClock;
    clock.virtChannel = kAllVirtualChannels;
    EXPECT_TRUE(PortsTransmit(clock)); // the port was not asked to send clocks
    EXPECT_TRUE(PortsTransmit(Packet(0x90, 64, 90, 18)));
    EXPECT_TRUE(PortsAllNotesOff());
    EXPECT_TRUE(PortsAllNotesOff()) << "nothing sounds any more";
    const std::vector<Bytes> expected = {{0x91, 60, 90}, {0x91, 60, 80}, {0x91, 60, 0},
                                         {0xC1, 7},      {0x92, 64, 90}, {0x92, 64, 0}};
    EXPECT_EQ(SentSince(opened), expected);
}

TEST_F(MidiPortsTest, TheNamedOutputPortsAreCountedAndDescribed) {
    EXPECT_EQ(ScvCountMIDIDevices(), 0) << "before the settings are read";
    ASSERT_EQ(PortsInit(true, true), DriverResult::kSuccess);
    EXPECT_EQ(ScvCountMIDIDevices(), 2) << "\"(none)\" and unnamed ports are not counted";
    MIDIDEVICEINFO info;
    ScvGetMIDIDeviceInfo(1, &info);
    EXPECT_EQ(std::u16string(info.name), u"Tutorio SoftSynth 2");
    EXPECT_EQ(info.base, 0);
    EXPECT_EQ(info.unused, -1);
    ScvGetMIDIDeviceInfo(2, &info);
    EXPECT_EQ(info.name[0], 0);
    EXPECT_EQ(info.base, 0);
}

TEST_F(MidiPortsTest, InputPortsNamedAfterTheirDevicesFollowTheDevicesAndAreWrittenBack) {
    loopback.AddInput("Pads");
    WriteSettings("[MMEDRVR]\nInName1=Pads\nInBase1=33\nInName2=Keyboard\n");
    ASSERT_EQ(PortsInit(true, true), DriverResult::kSuccess);
    const MidiSetup setup = ReadMidiSetup();
    EXPECT_EQ(setup.inputs[0].name, u"Keyboard");
    EXPECT_EQ(setup.inputs[0].base, 32) << "the port keeps its channel block";
    EXPECT_EQ(setup.inputs[1].name, u"Pads");
    WCHAR text[64] = {};
    GetPrivateProfileStringW(u"MMEDRVR", u"InName1", u"", text, 64, MidiSettingsPath());
    EXPECT_EQ(std::u16string(text), u"Keyboard");
    GetPrivateProfileStringW(u"MMEDRVR", u"InBase1", u"", text, 64, MidiSettingsPath());
    EXPECT_EQ(std::u16string(text), u"33");
}

// What the music reaches when the settings bind the output ports: a device of the system that is there, or else the
// synthesizer, which then plays every channel (no MIDI output device at all, "(none)" everywhere, the mapper on a
// machine without devices).
TEST_F(MidiPortsTest, WithoutAPortThatReachesADeviceTheSynthesizerPlaysEveryChannel) {
    LoopbackMidi deviceless;
    const struct {
        const char* port1;
        bool devices;
        bool reached;
        int channel17; // the synthesizer channel of virtual channel 17
    } cases[] = {
        {"(none)", true, false, 17},
        {"Default MIDI Output Device", false, false, 17},
        // A device named but not there: the port keeps its default, synthesizer port 1, with its own block.
        {"Gone Away", false, false, -1},
        {"Keys B", true, true, -1},
        {"Default MIDI Output Device", true, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.port1) + (c.devices ? " with devices" : " without devices"));
        ResetMidiPorts();
        SetMidiBackend(c.devices ? static_cast<MidiBackend*>(&loopback) : &deviceless);
        std::string settings = "[MMEDRVR]\nOutName1=" + std::string(c.port1) + "\n";
        for (int port = 2; port <= kMidiOutPortCount; ++port)
            settings += "OutName" + std::to_string(port) + "=(none)\n";
        WriteSettings(settings);
        ASSERT_EQ(PortsInit(true, true), DriverResult::kSuccess);
        EXPECT_EQ(OutputPortsReachADevice(), c.reached);
        EXPECT_EQ(SynthChannelOf(0), c.reached ? -1 : 0);
        EXPECT_EQ(SynthChannelOf(17), c.channel17);
        EXPECT_EQ(SynthChannelOf(127), c.channel17 == 17 ? 127 : -1);
        EXPECT_TRUE(PortsStart()) << "a mapper without devices has nothing to open and is no error";
        EXPECT_TRUE(ui->messages.empty());
        PortsStop();
    }
}
