// The MIDI menu's switches of the MIDI file import: the track set-up dialog, lyric import and the key questions,
// each flipped by its command and back, for as long as the program runs; the MIDI paste's choices and the MIDI file
// import's options, kept with the program's options from run to run.

#include "ProgramFixture.h"

#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Durations.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Midi/MidiFile.h"
#include "Scv/Midi/MidiStaffSetup.h"
#include "Scv/MidiSetup/MidiFileImportDialog.h"
#include "Scv/MidiSetup/MidiTrackSetup.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

#include <gtest/gtest.h>

namespace {} // namespace

// Drives the import options through menu commands, a scripted dialog robot and a full stop and
// restart, and checks each result in the shared object that GetMidiImportOptions returns. A menu
// command or a confirmed dialog changes that object in place, so a reference taken once sees later
// changes. The robots post IDOK instead of sending it, so the dialog handles it after the robot
// has returned. Persistence is shown by making memory differ from the saved values before they are
// read back.
TEST_F(ProgramTest, TheImportSwitchesOfTheMidiMenuFlipAndFlipBack) {
    ASSERT_TRUE(Start());
    MidiImportOptions& options = GetMidiImportOptions();
    EXPECT_EQ(options.keyMode, MidiKeyMode::kFromFile);
    Command(kCmdMIDIAskMIDIFileKeys);
    EXPECT_EQ(options.keyMode, MidiKeyMode::kAnalyseAndAsk);
    Command(kCmdMIDIAskMIDIFileKeys);
    EXPECT_EQ(options.keyMode, MidiKeyMode::kFromFile);

    Command(kCmdMIDIFileTrackSetup);
    EXPECT_EQ(options.trackSetupMode, kMidiDialogSetupMode);
    Command(kCmdMIDIFileTrackSetup);
    EXPECT_EQ(options.trackSetupMode, 0);

    EXPECT_FALSE(MidiLyricImport());
    Command(kCmdMIDIImportMIDILyrics);
    EXPECT_TRUE(MidiLyricImport());
    Command(kCmdMIDIImportMIDILyrics);
    EXPECT_FALSE(MidiLyricImport());
}

TEST_F(ProgramTest, TheMidiPasteChoicesAreSavedWithTheProgramOptionsAndReadBack) {
    ASSERT_TRUE(Start());
    MidiImportOptions& options = GetMidiImportOptions();
    EXPECT_TRUE(options.importTempoChanges);
    EXPECT_TRUE(options.importContinuousData);
    WindowCore::SetDialogRobot([](HWND dialog, int templateId) {
        // Only the paste options dialog is altered; another template would merely be confirmed.
        if (templateId == TrackSetupIds::kPasteOptionsDialog)
            CheckDlgButton(dialog, TrackSetupIds::kPasteTempoChanges, BST_UNCHECKED);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    const bool confirmed = RunMidiImportChecksDialog(nullptr);
    // The robot goes before the assertion, because a failing ASSERT leaves the test at once and
    // would keep it installed for later dialogs.
    WindowCore::SetDialogRobot(nullptr);
    ASSERT_TRUE(confirmed);
    EXPECT_FALSE(options.importTempoChanges);
    ASSERT_TRUE(SaveProgramOptions(true));

    // Memory now holds the opposite of both saved values (false and true in the file, true and
    // false here), so the checks pass only if loading overwrites both.
    options.importTempoChanges = true;
    options.importContinuousData = false;
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_FALSE(options.importTempoChanges);
    EXPECT_TRUE(options.importContinuousData);
}

TEST_F(ProgramTest, TheMidiFileImportChoicesButTheTrackSetUpLastUntilTheNextRun) {
    ASSERT_TRUE(Start());
    using namespace MidiImportDialogIds;
    WindowCore::SetDialogRobot([](HWND dialog, int templateId) {
        if (templateId == kTemplate) {
            CheckRadioButton(dialog, kFirstKeyMode, kFixedKeyMode, kFixedKeyMode);
            SetDlgComboSelection(dialog, kFixedKey, 2); // six flats
            CheckRadioButton(dialog, kTimeFromFile, kFixedTime, kFixedTime);
            SetDlgItemTextW(dialog, kFixedBeats, reinterpret_cast<const WCHAR*>(u"5"));
            // With the 5 typed above, entry 3 gives a time of 5/8, read back below as 5 beats of
            // EIGHTH.
            SetDlgComboSelection(dialog, kFixedBeatUnit, 3);
            CheckRadioButton(dialog, kByTrack, kAskSetup, kByChannel);
            CheckDlgButton(dialog, kMarkers, BST_UNCHECKED);
            CheckDlgButton(dialog, kPercussion, BST_UNCHECKED);
        }
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    const bool confirmed = RunMidiFileImportDialog(nullptr);
    WindowCore::SetDialogRobot(nullptr);
    ASSERT_TRUE(confirmed);
    Stop();

    // The next run starts from the built-in values and reads the file its predecessor wrote on closing.
    ResetRegisteredGlobals();
    // Shows that the reset reached the options, so what is found after Start comes from the file
    // and not from leftover memory.
    ASSERT_EQ(GetMidiImportOptions().keyMode, MidiKeyMode::kFromFile);
    ASSERT_TRUE(Start());
    const MidiImportOptions& options = GetMidiImportOptions();
    EXPECT_EQ(options.keyMode, MidiKeyMode::kFixed);
    // The key is a signed count kept in an unsigned byte: -6 is stored as 256 - 6 = 250, hence the
    // double cast.
    EXPECT_EQ(options.fixedKey, static_cast<uint8_t>(int8_t{-6}));
    EXPECT_EQ(options.timeMode, MidiTimeMode::kFixed);
    EXPECT_EQ(options.fixedTimeSignature.beats, 5);
    EXPECT_EQ(options.fixedTimeSignature.beatDuration, EIGHTH);
    EXPECT_FALSE(options.importMarkers);
    EXPECT_FALSE(options.percussionDetection);
    // The robot never touched this option, so it must come through the dialog and the file
    // unchanged.
    EXPECT_TRUE(options.setInstruments);
    EXPECT_EQ(options.trackSetupMode, 0) << "the track set-up mode starts at 0 with every run";
}
