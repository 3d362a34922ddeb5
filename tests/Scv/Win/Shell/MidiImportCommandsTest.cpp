// The MIDI menu's switches of the MIDI file import: the track set-up dialog, lyric import and the key questions,
// each flipped by its command and back, for as long as the program runs.

#include "ProgramFixture.h"

#include "Scv/Midi/MidiFile.h"
#include "Scv/Midi/MidiStaffSetup.h"

#include <gtest/gtest.h>

namespace {
constexpr UINT kTrackSetupCommand = 11821;
constexpr UINT kLyricImportCommand = 11822;
constexpr UINT kAskKeysCommand = 11823;
} // namespace

TEST_F(ProgramTest, TheImportSwitchesOfTheMidiMenuFlipAndFlipBack) {
    ASSERT_TRUE(Start());
    MidiImportOptions& options = GetMidiImportOptions();
    EXPECT_EQ(options.keyMode, MidiKeyMode::kFromFile);
    Command(kAskKeysCommand);
    EXPECT_EQ(options.keyMode, MidiKeyMode::kAnalyseAndAsk);
    Command(kAskKeysCommand);
    EXPECT_EQ(options.keyMode, MidiKeyMode::kFromFile);

    Command(kTrackSetupCommand);
    EXPECT_EQ(options.trackSetupMode, kMidiDialogSetupMode);
    Command(kTrackSetupCommand);
    EXPECT_EQ(options.trackSetupMode, 0);

    EXPECT_FALSE(MidiLyricImport());
    Command(kLyricImportCommand);
    EXPECT_TRUE(MidiLyricImport());
    Command(kLyricImportCommand);
    EXPECT_FALSE(MidiLyricImport());
}
