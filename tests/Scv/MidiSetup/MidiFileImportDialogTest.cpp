// The MIDI-file import options dialog: what it shows, what OK stores, and the score a file then gives.

#include "Scv/MidiSetup/MidiFileImportDialog.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Play/Quantise.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Midi/MidiFile.h"
#include "Scv/Midi/MidiImportOptionValues.h"
#include "Scv/Midi/MidiStaffSetup.h"
#include "Scv/MidiSetup/QuantizeOptions.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/Midi/MidiPieces.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

namespace {

using Script = std::function<void(HWND)>;

// Quantise settings are program-wide and handed out by reference, so a stored OK outlives its
// test. The fixture keeps a copy from SetUp and writes it back in TearDown.
class MidiFileImportDialogTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        savedQuantise = GetQuantiseOptions();
    }
    void TearDown() override {
        // Run leaves its robot installed. Without this a dialog opened by a later test would still
        // be answered by the last script.
        WindowCore::SetDialogRobot(nullptr);
        GetQuantiseOptions() = savedQuantise;
        ScoreTest::TearDown();
    }
    // Runs the dialog with the script, then the command (OK unless given).
    bool Run(Script script, int command = IDOK) {
        // The script and command are captured by copy because the robot outlives this call: a test
        // may go on to import a file, which can open dialogs, after Run has returned.
        WindowCore::SetDialogRobot([=](HWND dialog, int templateId) {
            // Dialogs of other templates get neither the script nor the closing command.
            if (templateId != MidiImportDialogIds::kTemplate)
                return;
            script(dialog);
            // Posted, not sent, so the dialog handles the command from its message queue after the
            // script's changes are in the controls. A script that needs OK handled at once sends
            // it itself.
            PostMessageW(dialog, WM_COMMAND, command, 0);
        });
        return RunMidiFileImportDialog(nullptr);
    }
    static std::u16string Text(HWND dialog, int id) {
        // Zeroed first, so an empty control gives an empty string. Text longer than 31 characters
        // is cut to leave room for the terminator.
        WCHAR text[32] = {};
        GetDlgItemTextW(dialog, id, text, 32);
        return reinterpret_cast<const char16_t*>(text);
    }
    QuantiseOptions savedQuantise;
    ScratchFolder folder;
};

// The first run checks the controls against options set beforehand, then changes them and presses
// OK. As options is a reference, the checks after the run read what the dialog stored.
TEST_F(MidiFileImportDialogTest, ItShowsTheProgramsChoicesAndOkStoresTheUsers) {
    MidiImportOptions& options = GetMidiImportOptions();
    options.keyMode = MidiKeyMode::kAnalyse;
    // The key is a signed count of sharps kept in the low byte: -2 becomes 254 as uint8_t and
    // stays 254 when widened. Converting -2 straight to uint16_t would give 65534 and fill the
    // high byte too.
    options.fixedKey = static_cast<uint16_t>(static_cast<uint8_t>(int8_t{-2}));
    options.trackSetupMode = 1;
    options.importMarkers = false;
    GetQuantiseOptions().resolution = SIXTEENTH;
    ASSERT_TRUE(Run([](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, MidiImportDialogIds::kFirstKeyMode + 1), BST_CHECKED);
        // In these tests a key sits at its count of sharps plus 8 in the popup: -2 at 6, 2 at 10
        // and 3 at 11.
        EXPECT_EQ(GetDlgComboSelection(dialog, MidiImportDialogIds::kFixedKey), 6) << "B flat major";
        // The time mode, the beats and the beat unit are not set above, so these lines check the
        // values the options hold when the test starts.
        EXPECT_EQ(IsDlgButtonChecked(dialog, MidiImportDialogIds::kTimeFromFile), BST_CHECKED);
        EXPECT_EQ(Text(dialog, MidiImportDialogIds::kFixedBeats), u"4");
        EXPECT_EQ(GetDlgComboSelection(dialog, MidiImportDialogIds::kFixedBeatUnit), 2) << "a quarter";
        EXPECT_EQ(IsDlgButtonChecked(dialog, MidiImportDialogIds::kByChannel), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, MidiImportDialogIds::kMarkers), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, MidiImportDialogIds::kTempoChanges), BST_CHECKED);
        EXPECT_EQ(GetDlgComboSelection(dialog, SmallestNotePopup::kPopup), 6) << "a 16th";
        EXPECT_EQ(Text(dialog, SmallestNotePopup::kNumber), u"256");

        // CheckRadioButton clears the buttons from the first id to the last and checks the one
        // named third. The range has to span the whole group, or the old choice could stay checked
        // beside the new one.
        CheckRadioButton(dialog, MidiImportDialogIds::kFirstKeyMode, MidiImportDialogIds::kFixedKeyMode,
                         MidiImportDialogIds::kFixedKeyMode);
        SetDlgComboSelection(dialog, MidiImportDialogIds::kFixedKey, 11); // A major
        CheckRadioButton(dialog, MidiImportDialogIds::kTimeFromFile, MidiImportDialogIds::kFixedTime,
                         MidiImportDialogIds::kFixedTime);
        SetDlgItemTextW(dialog, MidiImportDialogIds::kFixedBeats, reinterpret_cast<const WCHAR*>(u"6"));
        // Position 2 is a quarter and 3 an eighth, so with the beats above this asks for 6/8.
        SetDlgComboSelection(dialog, MidiImportDialogIds::kFixedBeatUnit, 3);
        CheckRadioButton(dialog, MidiImportDialogIds::kByTrack, MidiImportDialogIds::kAskSetup,
                         MidiImportDialogIds::kAskSetup);
        CheckDlgButton(dialog, MidiImportDialogIds::kMarkers, BST_CHECKED);
        CheckDlgButton(dialog, MidiImportDialogIds::kTempoChanges, BST_UNCHECKED);
        // One position above the sixteenth at 6 is the eighth, twice as long.
        SetDlgComboSelection(dialog, SmallestNotePopup::kPopup, 5);
    }));
    EXPECT_EQ(options.keyMode, MidiKeyMode::kFixed);
    EXPECT_EQ(options.fixedKey, 3);
    EXPECT_EQ(options.timeMode, MidiTimeMode::kFixed);
    EXPECT_EQ(options.fixedTimeSignature.beats, 6);
    EXPECT_EQ(options.fixedTimeSignature.beatDuration, EIGHTH);
    // This is the mode that makes an import put up the track set-up dialog.
    EXPECT_EQ(options.trackSetupMode, kMidiDialogSetupMode);
    EXPECT_TRUE(options.importMarkers);
    EXPECT_FALSE(options.importTempoChanges);
    // The script leaves the continuous data check alone, so OK has to write back the value it
    // showed.
    EXPECT_TRUE(options.importContinuousData);
    EXPECT_EQ(GetQuantiseOptions().resolution, EIGHTH);

    // Cancelled: nothing changes.
    ASSERT_FALSE(Run(
        [](HWND dialog) {
            // Both controls are moved away from the stored values, the key mode to the first
            // button and the note to position 4. A dialog that stored before OK would therefore
            // fail the checks below.
            CheckRadioButton(dialog, MidiImportDialogIds::kFirstKeyMode, MidiImportDialogIds::kFixedKeyMode,
                             MidiImportDialogIds::kFirstKeyMode);
            SetDlgComboSelection(dialog, SmallestNotePopup::kPopup, 4);
        },
        IDCANCEL));
    EXPECT_EQ(options.keyMode, MidiKeyMode::kFixed);
    EXPECT_EQ(GetQuantiseOptions().resolution, EIGHTH);
}

TEST_F(MidiFileImportDialogTest, TheQuantizeValueTakesItsPopupPositionAndNoValueKeepsTheDialogOpen) {
    // Position 1 is 8192 and the value halves with each step: 1024 is three halvings on, at 4, and
    // 32 is eight on, at 9. 300 is no power of two, and 16 is one halving past 32, so both fall to
    // "Other".
    for (const auto& [value, position] : {std::tuple<int32_t, int>{8192, 1},
                                          {1024, 4},
                                          {32, 9},
                                          {300, SmallestNotePopup::kOther},
                                          {16, SmallestNotePopup::kOther}})
        EXPECT_EQ(SmallestNotePosition(value), position) << value;
    GetQuantiseOptions().resolution = QUARTER;
    size_t alertsAtFirstOk = 0;
    ASSERT_TRUE(Run([&](HWND dialog) {
        // A negative value is shown as 0, which matches no note, so the popup goes to "Other" and
        // OK has nothing it can accept.
        ShowSmallestNote(dialog, -5, true);
        EXPECT_EQ(Text(dialog, SmallestNotePopup::kNumber), u"0");
        EXPECT_EQ(GetDlgComboSelection(dialog, SmallestNotePopup::kPopup), SmallestNotePopup::kOther);
        // Sent, not posted, so the dialog has dealt with this OK before the next line runs and the
        // result can be read while it is still open.
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        // Counted here and checked after the run, so the alert is tied to this first OK and not to
        // the one Run posts later.
        alertsAtFirstOk = ui->messages.size();
        EXPECT_EQ(GetQuantiseOptions().resolution, QUARTER) << "nothing stored";
        // A number of its own, with the popup at "Other".
        SetDlgItemTextW(dialog, SmallestNotePopup::kNumber, reinterpret_cast<const WCHAR*>(u"384"));
    }));
    EXPECT_EQ(alertsAtFirstOk, 1u);
    // The second OK, posted by Run, takes 384 as typed. It lies between the sixteenth, 256, and
    // the eighth, 512, so it was not rounded to a listed note.
    EXPECT_EQ(GetQuantiseOptions().resolution, 384);
}

// The staves from a track set-up file: OK with none chosen asks for the file, then stores the mode and the file; the
// dialog shows both when it comes back.
TEST_F(MidiFileImportDialogTest, StavesFromATrackSetupFileAskForTheFileOnce) {
    // An empty file is enough, because the test looks at the stored path and not at any staves
    // read from it.
    folder.Write("piano.trs", "");
    const std::u16string path = folder.WideFile("piano.trs");
    // One answer is queued for one question. The second run below has none waiting, as the dialog
    // should already know the file.
    ui->AnswerFile(path);
    ASSERT_TRUE(Run([](HWND dialog) {
        CheckRadioButton(dialog, MidiImportDialogIds::kByTrack, MidiImportDialogIds::kFromSetupFile,
                         MidiImportDialogIds::kFromSetupFile);
    }));
    // An empty queue shows that OK really asked for the file.
    EXPECT_TRUE(ui->fileAnswers.empty());
    EXPECT_EQ(GetMidiImportTrackMode(0), kMidiSetupFileMode);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(GetMidiImportSetupFile().path)), path);
    ASSERT_TRUE(Run([](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, MidiImportDialogIds::kFromSetupFile), BST_CHECKED);
        // The dialog shows the file name without its folder, although the full path is what is
        // stored.
        EXPECT_EQ(Text(dialog, MidiImportDialogIds::kSetupFileName), u"piano.trs");
    }));
}

// The same file is imported twice, before and after the dialog changes the options, so a
// difference in key or meter comes from the options.
TEST_F(MidiFileImportDialogTest, TheChosenKeyAndMeterGoIntoTheImportedScore) {
    ScoreBuilder().Measures(2).Staff(1);
    const midi_pieces::Piece fugue = midi_pieces::FugueSubject();
    folder.Write("fugue.mid", std::string(fugue.bytes.begin(), fugue.bytes.end()));
    // A new MidiFile is made for each import, so the second reads the file from the start and
    // shares just the program's options and the document with the first.
    auto import = [&] {
        MidiFile file(MENSORFILE(reinterpret_cast<const WCHAR*>(folder.WideFile("fugue.mid").c_str())));
        EXPECT_EQ(file.File().Open(0), 0);
        EXPECT_TRUE(file.Import());
        file.File().Close();
    };
    import();
    ASSERT_GE(MSPEC::CountMeasures(), 2);
    // The key's low byte is read as signed: one flat is 255 in the byte and -1 after the cast.
    EXPECT_EQ(static_cast<int8_t>(MSPEC(1).key & 0xFF), -1) << "the file's D minor";
    EXPECT_EQ(MSPEC(1).GetTimeSig().beats, 4);

    ASSERT_TRUE(Run([](HWND dialog) {
        CheckRadioButton(dialog, MidiImportDialogIds::kFirstKeyMode, MidiImportDialogIds::kFixedKeyMode,
                         MidiImportDialogIds::kFixedKeyMode);
        // Position 10 less 8 gives two sharps, the key of 2 expected below.
        SetDlgComboSelection(dialog, MidiImportDialogIds::kFixedKey, 10); // D major
        CheckRadioButton(dialog, MidiImportDialogIds::kTimeFromFile, MidiImportDialogIds::kFixedTime,
                         MidiImportDialogIds::kFixedTime);
        SetDlgItemTextW(dialog, MidiImportDialogIds::kFixedBeats, reinterpret_cast<const WCHAR*>(u"3"));
        SetDlgComboSelection(dialog, MidiImportDialogIds::kFixedBeatUnit, 2);
    }));
    import();
    EXPECT_EQ(MSPEC(1).key, 2);
    // The meter is read from measure 2, which shows that the fixed 3/4 holds past the first
    // measure.
    const TimeSig ts = MSPEC(2).GetTimeSig();
    EXPECT_EQ(ts.beats, 3);
    EXPECT_EQ(ts.beatDuration, QUARTER);
}

} // namespace
