// The synthesizer slot's routing, settings, its SoundFont (the settings' own, else the one beside the library, else
// Debian's General MIDI banks), why no synthesizer could be made (no bank, no audio device), and start-up without a
// synthesizer.
#include "DriverTestHost.h"

#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "SoundFontBuilder.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

class SoftSynthSlotTest : public MidiDriverTest {
protected:
    void SetUp() override {
        MidiDriverTest::SetUp();
        SetDriverSlotOperations(kSynthSlot, nullptr); // the slot's own operations
        // The machine's own SoundFonts stay out of the tests.
        SetSystemSoundFontFolder(Wide(banks.Path().string()));
    }
    static std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
    // A one-sine bank of the given name among the system's banks; its path.
    std::u16string SystemBank(const std::string& name) { return Wide(WriteSineBank(banks, name)); }
    // ALSA with only the null device as its default, or with no device at all.
    void AudioDevice(bool null) {
        folder.Write("alsa.conf", null ? "pcm.!default { type null }\n" : "");
        alsa.emplace("ALSA_CONFIG_PATH", folder.File(null ? "alsa.conf" : "no-alsa.conf").c_str());
    }

    ScratchFolder banks;
    std::optional<ScopedEnvironment> alsa;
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
    AudioDevice(true);
    WriteSettings("[SSYNTHDRVR]\nSoundFontPath=/nowhere/bank.sf2\n");
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    EXPECT_EQ(SoftSynthSoundFontPath(), u"/nowhere/bank.sf2");
    EXPECT_EQ(SoftSynthHandle(), nullptr); // neither the named nor a default bank exists here
    EXPECT_EQ(SoftSynthFailure(), SynthFailure::kNoSoundFont);
    WriteSettings("[SSYNTHDRVR]\n");
    CloseMIDIDriver();
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    EXPECT_EQ(SoftSynthSoundFontPath(), DefaultSoundFontPath());
    EXPECT_NE(DefaultSoundFontPath().find(u"/Audio Support/synthgms.sf2"), std::u16string::npos)
        << "without any bank the default names the one beside the library";
    CloseMIDIDriver();

    // A named bank that is missing gives way to a system bank.
    const std::u16string system = SystemBank("TimGM6mb.sf2");
    WriteSettings("[SSYNTHDRVR]\nSoundFontPath=/nowhere/bank.sf2\n");
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    EXPECT_NE(SoftSynthHandle(), nullptr) << "made with " << std::string(system.begin(), system.end());
    EXPECT_EQ(SoftSynthFailure(), SynthFailure::kNone);
}

TEST_F(SoftSynthSlotTest, TheDefaultSoundFontIsTheFirstBankThatExists) {
    const std::u16string beside = Wide(banks.File("no-such-folder/synthgms.sf2"));
    const std::u16string fluid = Wide(banks.File("FluidR3_GM.sf2"));
    const std::u16string small = Wide(banks.File("TimGM6mb.sf2"));
    const struct {
        std::vector<std::string> present;
        std::u16string chosen;
    } cases[] = {
        {{}, beside},                                // none: the one beside the library, named all the same
        {{"TimGM6mb.sf2"}, small},                   // timgm6mb-soundfont only
        {{"FluidR3_GM.sf2", "TimGM6mb.sf2"}, fluid}, // both: the larger bank of fluid-soundfont-gm
        {{"FluidR3_GM.sf2"}, fluid},                 // fluid-soundfont-gm only
    };
    for (const auto& c : cases) {
        for (const char* name : {"FluidR3_GM.sf2", "TimGM6mb.sf2"})
            std::filesystem::remove(banks.File(name));
        for (const std::string& name : c.present)
            SystemBank(name);
        EXPECT_EQ(FirstExistingSoundFont({beside, fluid, small}), c.chosen) << c.present.size();
    }
    EXPECT_EQ(FirstExistingSoundFont({}), u"");
    // The default path looks in the system's folder for both banks, the larger first.
    EXPECT_EQ(DefaultSoundFontPath(), fluid);
}

TEST_F(SoftSynthSlotTest, WithoutAnAudioDeviceNoSynthesizerIsMadeUntilOneComes) {
    SystemBank("TimGM6mb.sf2");
    AudioDevice(false);
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    EXPECT_EQ(SoftSynthHandle(), nullptr);
    EXPECT_EQ(SoftSynthFailure(), SynthFailure::kNoAudioDevice) << "the bank is there, the device is not";
    EXPECT_FALSE(SynthExists()) << "no port wants it: no new try";
    AudioDevice(true);
    EXPECT_FALSE(SynthExists());
    UpdateSynthWanted(true);
    EXPECT_TRUE(SynthExists()) << "a port wants it: it is made now that the device is there";
    EXPECT_NE(SoftSynthHandle(), nullptr);
    EXPECT_EQ(SoftSynthFailure(), SynthFailure::kNone);
    EXPECT_TRUE(SynthStart());
    EXPECT_TRUE(ui->messages.empty());
    UpdateSynthWanted(false);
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
