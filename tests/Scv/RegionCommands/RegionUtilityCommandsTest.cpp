// The region commands of the Utilities menu: which the current region enables, and Transpose carried out as one
// undo step from its dialog.
#include "Scv/RegionCommands/RegionUtilityCommands.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyleInstruments.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "ScoreRegion.h"
#include "Scv/EditDialogs/RegionCommandDialogs.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

// Packs a tone code from a displacement alone, with 0, false and null for the other arguments. The
// Transpose test stores displacements 0 and 2 this way and reads them back through DecodeToneCode.
int16_t DisplacementTone(int displacement) {
    return NoteRec::PackToneCode(displacement, 0, false, nullptr);
}

class RegionUtilityCommandsTest : public DialogRobotTest<ScoreTest> {
protected:
    // An id that is not a region command gives nullopt, which value_or folds into false. A false
    // from here therefore does not tell a disabled command from a foreign one, so the foreign id
    // 10515 is put to the function directly.
    static bool Enabled(int command) { return IsRegionUtilityCommandEnabled(command).value_or(false); }
};

// The steps build on one another: no region first, then a region without tablature, then the same
// region with staff 2 changed. Moving a check to another stage changes its expected answer.
TEST_F(RegionUtilityCommandsTest, TheRegionAndItsStavesEnableTheCommands) {
    ScoreBuilder().Measures(2).Staff(1).Staff(2);
    EXPECT_FALSE(IsRegionUtilityCommandEnabled(10515).has_value()) << "not one of them";
    EXPECT_TRUE(Enabled(kCmdEditSelectRegion)) << "with an empty region too";
    for (int command : {kCmdUtilitiesTranspose, kCmdMoveCopyLayersOrCutTimeDisplay, kCmdUtilitiesAddArticulation,
                        kCmdUtilitiesChangeExpressions, kCmdUtilitiesRefretTablature})
        EXPECT_FALSE(Enabled(command)) << command << " without a region";
    // Staff, measure and position of the start, then of the end: staves 1 to 2, measures 1 to 2,
    // up to the end of the last measure.
    SetCurrentRegion(ScoreRegion(1, 1, 0, 2, 2, kEndOfMeasure), -1);
    for (int command : {kCmdUtilitiesTranspose, kCmdMoveCopyLayersOrCutTimeDisplay, kCmdUtilitiesAddArticulation,
                        kCmdUtilitiesChangeArticulations, kCmdUtilitiesChangeExpressions, kCmdUtilitiesResetSmartShapes,
                        kCmdUtilitiesTransposeChordSymbols, kCmdUtilitiesChangeNotationStyle})
        EXPECT_TRUE(Enabled(command)) << command;
    EXPECT_FALSE(Enabled(kCmdUtilitiesRefretTablature)) << "no tablature staff";
    // This command needs more than a region: it stays disabled although the region is now set.
    EXPECT_FALSE(Enabled(kCmdEditPasteMultiple)) << "the music clipboard is empty";
    // Only staff 2 gets the new style and staff 1 stays as built, so one such staff within the
    // region is enough to enable the command.
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadRecord(2));
    spec.SetNotationStyle(4);
    ASSERT_TRUE(spec.Save(2));
    EXPECT_TRUE(Enabled(kCmdUtilitiesRefretTablature));
    // Running has three outcomes: nullopt for an id that is not handled here, false for a
    // cancelled dialog and true for a change carried out.
    EXPECT_EQ(RunRegionUtilityCommand(10515), std::nullopt);
}

// Up a major second from the dialog: every note of the region a step up, as one undo step; Cancel
// leaves no step.
TEST_F(RegionUtilityCommandsTest, TransposeMovesTheRegionsNotesAsOneUndoStep) {
    ScoreBuilder().Measures(1).Staff(1).Layer(1, 1, 0,
                                              {Note(HALF, {DisplacementTone(0)}), Note(HALF, {DisplacementTone(2)})});
    SetCurrentRegion(ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure), -1);
    // The dump is taken before either run, so the last check compares the dumped frame after undo
    // and not just the two pitches.
    const std::string before = DumpFrame(LoadedLayer(1, 1, 0));
    // The button is posted, not sent, so the message waits in the queue until the robot has
    // returned and the dialog's own loop takes it.
    WindowCore::SetDialogRobot([](HWND dialog, int) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    // Serves both runs: the number must be unchanged after Cancel and higher after OK.
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_EQ(RunRegionUtilityCommand(kCmdUtilitiesTranspose), false);
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
    WindowCore::SetDialogRobot([](HWND dialog, int) {
        // In Win32 a selection set by program raises no CBN_SELCHANGE, so the next line sends it
        // to let the dialog react. Entry 5 moves the notes one step up: 0 becomes 1 and 2 becomes
        // 3.
        SetDlgComboSelection(dialog, TransposeDialog::kChromaticCombo, 5);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(TransposeDialog::kChromaticCombo, CBN_SELCHANGE), 0);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(RunRegionUtilityCommand(kCmdUtilitiesTranspose), true);
    const TGRAF after = LoadedLayer(1, 1, 0);
    int alteration = 0;
    EXPECT_EQ(after.entries[0].notes[0].DecodeToneCode(0, &alteration), 1);
    EXPECT_EQ(after.entries[1].notes[0].DecodeToneCode(0, &alteration), 3);
    EXPECT_GT(GetLastUndoStepNumber(), steps);
    EXPECT_TRUE(UndoToStep(0));
    EXPECT_EQ(DumpFrame(LoadedLayer(1, 1, 0)), before);
}

// A percussion or tablature staff made standard takes the treble clef (no instrument of a standard staff is named)
// in its record and in the frame holders that carried the old clef up to the first clef change; one undo step brings
// the staff back.
TEST_F(RegionUtilityCommandsTest, APercussionOrTablatureStaffMadeStandardTakesTheTrebleClef) {
    // Clef numbers as they stand in both the staff record and the frame holders.
    constexpr int16_t kTreble = 0, kBass = 3, kPercussionClef = 4, kTabClef = 16;
    const struct {
        int style;
        int16_t clef;
    } cases[] = {{kNotationPercussion, kPercussionClef}, {kNotationTablature, kTabClef}};
    for (const auto& c : cases) {
        ScoreBuilder b;
        b.Measures(3).Staff(1);
        // Gives all three measures content; the loop further down asserts that a frame holder can
        // be loaded for each of them.
        for (int16_t m = 1; m <= 3; ++m)
            b.Layer(1, m, 0, {Rest(WHOLE)});
        StaffSpec spec;
        ASSERT_TRUE(spec.LoadRecord(1));
        spec.SetNotationStyle(c.style);
        spec.clefs[0] = static_cast<uint8_t>(c.clef);
        ASSERT_TRUE(spec.Save(1));
        for (int16_t m = 1; m <= 3; ++m) {
            GFHOLD holder;
            ASSERT_TRUE(holder.Load(1, m));
            // Measures 1 and 2 carry the old clef and measure 3 the bass clef, which makes measure
            // 3 the first clef change. The command has to rewrite 1 and 2 and stop there.
            holder.data.clef = m == 3 ? kBass : c.clef;
            ASSERT_TRUE(holder.Save(1, m));
        }
        SetCurrentRegion(ScoreRegion(1, 1, 0, 1, 3, kEndOfMeasure), -1);
        // Loads the holder anew on each call, so it sees what the command or the undo has stored.
        // The -1 for a holder that fails to load equals none of the clefs, so such a case fails
        // the comparison.
        const auto holderClef = [](int16_t m) {
            GFHOLD holder;
            return holder.Load(1, m) ? holder.data.clef : int16_t{-1};
        };
        WindowCore::SetDialogRobot([](HWND dialog, int) {
            // Clears the buttons from kStandard to kOther and checks the one wanted, so exactly
            // one of the group is set when OK arrives.
            CheckRadioButton(dialog, NotationStyleDialog::kStandard, NotationStyleDialog::kOther,
                             NotationStyleDialog::kStandard);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        const uint32_t steps = GetLastUndoStepNumber();
        ASSERT_EQ(RunRegionUtilityCommand(kCmdUtilitiesChangeNotationStyle), true) << c.style;
        // The command changes the stored record, not this local copy, so the record must be loaded
        // again before it is looked at, here and after the undo.
        ASSERT_TRUE(spec.LoadRecord(1));
        EXPECT_FALSE(spec.IsPercussion() || spec.IsTablature()) << c.style;
        EXPECT_EQ(spec.clefs[0], kTreble) << c.style;
        EXPECT_EQ(holderClef(1), kTreble) << c.style;
        EXPECT_EQ(holderClef(2), kTreble) << c.style;
        EXPECT_EQ(holderClef(3), kBass) << "a clef change stays";
        EXPECT_TRUE(UndoToStep(steps));
        ASSERT_TRUE(spec.LoadRecord(1));
        EXPECT_EQ(spec.IsPercussion(), c.style == kNotationPercussion);
        EXPECT_EQ(spec.IsTablature(), c.style == kNotationTablature);
        EXPECT_EQ(spec.clefs[0], c.clef) << c.style;
        EXPECT_EQ(holderClef(1), c.clef) << c.style;
    }
}

} // namespace
