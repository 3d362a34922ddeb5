// The Mass Edit menu: its commands are grayed without a selected region and run on the selected region of the
// open score as one undoable edit; the distribution command asks its dialog first (the staff count checked) and
// changes nothing on Cancel.

#include "ProgramFixture.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/Edits/StaffDistribution.h"
#include "Scv/RegionCommands/DistributeToStavesDialog.h"
#include "Scv/RegionCommands/MassEditCommands.h"
#include "Scv/Views/ScvRegion.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Runs the region commands by their menu ids and reads the result back from the loaded layers. A
// test selects measures, runs the command and compares measures as strings of notes and rests;
// where undo matters, it notes the last step beforehand and returns to it. The dialog tests
// install a robot before the command, which fills in and closes the dialog while the command is
// still running.
class MassEditMenuTest : public DialogRobotTest<SongDocumentTest> {
protected:
    // The region runs from position 0 of the first measure to the end of the last, both included:
    // SelectMeasures(2, 3) leaves measures 1 and 4 alone.
    static void SelectMeasures(int16_t first, int16_t last) {
        SetCurrentRegionSlots(0, 1, first, 0, 1, last, kEndOfMeasure);
    }
    // Gives one letter per entry in order, n for a note or chord and r for a rest, so three notes
    // read "nnn". A measure without entries gives an empty string.
    static std::string Kinds(int16_t measure) {
        const TGRAF graph = LoadedLayer(1, measure, 0);
        std::string out;
        for (int i = 0; i < graph.GetEntryCount(); ++i)
            out += graph.entries[i].IsRest() ? "r" : "n";
        return out;
    }
};

TEST_F(MassEditMenuTest, ClearMusicMakesTheRegionRestsAsOneUndoStep) {
    ClearCurrentRegion();
    EXPECT_FALSE(IsMassEditCommandEnabled(kCmdMassEditClearMusic)) << "nothing selected";
    SelectMeasures(2, 3);
    EXPECT_TRUE(IsMassEditCommandEnabled(kCmdMassEditClearMusic));
    // Taken before the command, this number is the state to return to; a single UndoToStep must
    // then restore both measures.
    const uint32_t last = GetLastUndoStepNumber();
    Command(kCmdMassEditClearMusic);
    EXPECT_EQ(Kinds(1), "nnn");
    // Only the absence of notes is required, so the number and lengths of the rests are left open.
    EXPECT_EQ(Kinds(2).find('n'), std::string::npos) << Kinds(2);
    EXPECT_EQ(Kinds(3).find('n'), std::string::npos) << Kinds(3);
    EXPECT_EQ(Kinds(4), "nnn");
    EXPECT_GT(GetLastUndoStepNumber(), last);
    ASSERT_TRUE(UndoToStep(last));
    EXPECT_EQ(Kinds(2), "nnn");
    EXPECT_EQ(Kinds(3), "nnn");
}

TEST_F(MassEditMenuTest, ClearMusicCutsTheTiesIntoTheRegionFromOutside) {
    // The tie crosses the barline: the third entry of measure 1 starts it and the first of measure
    // 2 ends it. Only measure 2 is selected, so the flag to be cleared lies outside the region.
    ScoreBuilder()
        .Layer(1, 1, 0, {Note(QUARTER, {0}), Note(QUARTER, {32}), WithNoteFlags(Note(HALF, {64}), NoteFlag::TiedNext)})
        .Layer(1, 2, 0,
               {WithNoteFlags(Note(QUARTER, {64}), NoteFlag::TiedPrevious), Note(QUARTER, {32}), Note(HALF, {64})});
    SelectMeasures(2, 2);
    Command(kCmdMassEditClearMusic);
    EXPECT_FALSE(LoadedLayer(1, 1, 0).entries[2].notes[0].flags & NoteFlag::TiedNext)
        << "the note before the region is no longer tied into the cleared music";
}

TEST_F(MassEditMenuTest, RetranscribeMusicWritesTheRegionAnewAsOneUndoStep) {
    ScoreBuilder().Layer(
        1, 2, 0,
        {WithNoteFlags(Note(HALF, {0}), NoteFlag::TiedNext), WithNoteFlags(Note(HALF, {0}), NoteFlag::TiedPrevious)});
    SelectMeasures(2, 2);
    EXPECT_TRUE(IsMassEditCommandEnabled(kCmdMassEditRetranscribeMusic));
    const uint32_t last = GetLastUndoStepNumber();
    Command(kCmdMassEditRetranscribeMusic);
    EXPECT_EQ(Kinds(2), "n") << "the tied halves are one whole note";
    EXPECT_EQ(Kinds(3), "nnn");
    EXPECT_GT(GetLastUndoStepNumber(), last);
    ASSERT_TRUE(UndoToStep(last));
    EXPECT_EQ(Kinds(2), "nn");
}

TEST_F(MassEditMenuTest, TheDistributionDialogRefusesAStaffCountAboveEightAndCancelChangesNothing) {
    SelectMeasures(1, 1);
    const std::string before = ScoreBuilder::Dump();
    int shown = 0;
    // The robot is entered a second time from within itself: the IDOK sent below brings up the
    // range message, which must be answered before that send can return.
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        if (templateId != DistributeDialog::kTemplate) {
            // The range message: its OK.
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            return;
        }
        ++shown;
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, DistributeDialog::kStaffPopup))) << "no destination group";
        SetDlgItemTextW(dialog, DistributeDialog::kStaffCount, u"9");
        // Sent rather than posted, so the refusal is complete when the next line looks for the
        // dialog.
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(IsWindow(dialog)) << "the count is refused and the dialog stays";
        // Together with the 9 still in the count field, this leaves changed entries for Cancel to
        // discard.
        SetDlgItemTextW(dialog, DistributeDialog::kExtraTable, u"21");
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    const int16_t count = GetStaffDistributionSettings().staffCount;
    Command(kCmdMassEditDistributeChordNotes);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(GetStaffDistributionSettings().staffCount, count);
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST_F(MassEditMenuTest, TheTablesTakeTheDigitsTypedAndKeepTheEntriesAfterThem) {
    SelectMeasures(1, 1);
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        if (templateId != DistributeDialog::kTemplate) {
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            return;
        }
        SetDlgItemTextW(dialog, DistributeDialog::kStaffCount, u"1");
        // Each digit fills one place of the table: 2 goes to index 0 and 1 to index 1, while index
        // 2 keeps its 3.
        SetDlgItemTextW(dialog, DistributeDialog::kExtraTable, u"21");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(kCmdMassEditDistributeChordNotes);
    const StaffDistributionSettings& s = GetStaffDistributionSettings();
    EXPECT_EQ(s.staffCount, 1);
    EXPECT_EQ(s.extraNoteStaves[0], 2);
    EXPECT_EQ(s.extraNoteStaves[1], 1);
    EXPECT_EQ(s.extraNoteStaves[2], 3) << "kept";
    EXPECT_EQ(Kinds(1), "nnn") << "one destination staff: the staff keeps its music";
}

} // namespace
