// The MIDI-in callback of the input ports: short messages of a bound device become input packets on the port's
// channels; other messages, other devices and the clocks of a port that is not the sync master are left out.
#include "Mensor/MidiDriver/MidiInPorts.h"
#include "DriverTestHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using MidiInPortsTest = MidiDriverTest;

// A device handle is only compared, never followed.
HMIDIIN Device(uintptr_t n) {
    return reinterpret_cast<HMIDIIN>(n);
}

std::vector<MIDIPACKET> Received() {
    std::vector<MIDIPACKET> out;
    MIDIPACKET p{};
    while (ScvRcv(&p, false))
        out.push_back(p);
    return out;
}

} // namespace

TEST_F(MidiInPortsTest, ShortMessagesOfABoundDeviceBecomePacketsOnItsChannels) {
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_TRUE(ScvAllocMIDI(kInputQueue, 16));
    SetMidiInPort(1, Device(0x20), 16, 1000);
    MmeMidiInCallBack(Device(0x20), MIM_DATA, 0, 0x00403C93, 50);     // note-on, channel 4
    MmeMidiInCallBack(Device(0x20), MIM_MOREDATA, 0, 0x000005C1, 60); // program change, channel 2
    MmeMidiInCallBack(Device(0x20), MIM_LONGDATA, 0, 0x00403C93, 70); // not a short message
    MmeMidiInCallBack(Device(0x20), MIM_DATA, 0, 0x000000F0, 80);     // system exclusive is not taken
    MmeMidiInCallBack(Device(0x30), MIM_DATA, 0, 0x00403C93, 90);     // no port has this device
    const std::vector<MIDIPACKET> in = Received();
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[0].status, 0x90);
    EXPECT_EQ(in[0].virtChannel, 19);
    EXPECT_EQ(in[0].dataBytes, 2);
    EXPECT_EQ(in[0].data[0], 0x3C);
    EXPECT_EQ(in[0].data[1], 0x40);
    EXPECT_EQ(static_cast<int32_t>(in[0].time), 1050) << "the port's start and the device's time stamp";
    EXPECT_EQ(in[1].status, 0xC0);
    EXPECT_EQ(in[1].virtChannel, 17);
    EXPECT_EQ(in[1].dataBytes, 1);
    EXPECT_EQ(in[1].data[0], 5);
}

TEST_F(MidiInPortsTest, AFollowingDriverTakesSyncMessagesOnlyFromTheSyncMaster) {
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_TRUE(ScvAllocMIDI(kInputQueue, 16));
    SetMidiInPort(0, Device(0x10), 0, 0);
    SetMidiInPort(1, Device(0x20), 16, 0);
    SetMidiSyncMaster(1);
    SetMidiSyncSlave(true);
    MmeMidiInCallBack(Device(0x10), MIM_DATA, 0, 0xFC, 0);
    MmeMidiInCallBack(Device(0x20), MIM_DATA, 0, 0xFC, 0);
    MmeMidiInCallBack(Device(0x10), MIM_DATA, 0, 0x00403C90, 0); // not a sync message: taken from any port
    std::vector<MIDIPACKET> in = Received();
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[0].status, 0xFC);
    EXPECT_EQ(in[0].virtChannel, 16);
    EXPECT_EQ(in[1].status, 0x90);
    SetMidiSyncSlave(false);
    MmeMidiInCallBack(Device(0x10), MIM_DATA, 0, 0xFC, 0);
    EXPECT_EQ(Received().size(), 1u) << "a driver that follows no clock takes them from every port";
}
