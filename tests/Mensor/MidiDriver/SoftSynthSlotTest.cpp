// The synthesizer slot's routing, settings and start-up without a synthesizer.
#include "DriverTestHost.h"

#include "Mensor/MidiDriver/SoftSynthSlot.h"

#include <gtest/gtest.h>

namespace {

class SoftSynthSlotTest : public MidiDriverTest {
protected:
    void SetUp() override {
        MidiDriverTest::SetUp();
        SetDriverSlotOperations(kSynthSlot, nullptr); // the slot's own operations
    }
};

TEST_F(SoftSynthSlotTest, PortsRouteSixteenChannelsAndNeverWriteOutsideTheMap) {
    ResetSynthChannelMap();
    MapSynthPort(0, 16, false); // output port 2 (base 16) on synthesizer port 1
    EXPECT_EQ(SynthChannelOf(20), 4);
    EXPECT_EQ(SynthChannelOf(15), -1);
    EXPECT_EQ(SynthChannelOf(32), -1);
    // A base of 0 or less in the settings (OutBase 0 or negative) once wrote before the map.
    MapSynthPort(1, -1, false);
    EXPECT_EQ(SynthChannelOf(0), 17);
    EXPECT_EQ(SynthChannelOf(14), 31);
    MapSynthPort(2, 120, true); // runs off the end: only 120-127
    EXPECT_EQ(SynthChannelOf(127), 39);
    MapSynthPort(9, 0, false); // no such synthesizer port
    EXPECT_EQ(SynthChannelOf(0), 17);
    EXPECT_EQ(SynthChannelOf(-1), -1);
    EXPECT_EQ(SynthChannelOf(128), -1);
}

TEST_F(SoftSynthSlotTest, AMissingSoundFontFallsBackToTheDefault) {
    WriteSettings("[SSYNTHDRVR]\nSoundFontPath=/nowhere/bank.sf2\n");
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    EXPECT_EQ(SoftSynthSoundFontPath(), u"/nowhere/bank.sf2");
    EXPECT_EQ(SoftSynthHandle(), nullptr); // neither the named nor the default bank exists here
    WriteSettings("[SSYNTHDRVR]\n");
    CloseMIDIDriver();
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    EXPECT_EQ(SoftSynthSoundFontPath(), DefaultSoundFontPath());
    EXPECT_NE(DefaultSoundFontPath().find(u"/Audio Support/synthgms.sf2"), std::u16string::npos);
}

TEST_F(SoftSynthSlotTest, StartingWithoutASynthesizerFailsOnlyWhenAPortUsesIt) {
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_EQ(SoftSynthHandle(), nullptr);
    EXPECT_TRUE(SynthStart());
    EXPECT_TRUE(ui->messages.empty());
    UpdateSynthWanted(true);
    EXPECT_FALSE(SynthStart());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].caption, u"Error");
    UpdateSynthWanted(false);
}

} // namespace
