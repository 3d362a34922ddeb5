// The staff-list dialog: a mark cycles blank, X, F; a marked all-staves row rules its column (the other rows show
// "-" and keep their marks); the table's rows are written as the four lists of the kind and read back; a list saved
// without a name takes the default name; the dialog makes a new list on OK, puts every list back on Cancel, and
// does not open for a score without staves.

#include "Scv/Measures/StaffListDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tests the staff-list dialog at two levels: two tests call the row functions on a table built
// from the score, and the last runs the dialog itself with a robot pressing its buttons. The table
// has its fixed rows first and then one for each staff, so the staves must exist before it is
// built. Marks go from the rows into a list stored by kind and number, which ShowStaffList reads
// back for checking.
class StaffListDialogTest : public DialogRobotTest<ScoreTest> {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ASSERT_EQ(LoadResourceLibrary(), 0);
    }
    // Gives the first row of the staff, or -1. The storing test indexes with the result unchecked,
    // so its staves must be in the table.
    static int RowOf(const SCVLIST<INST_SETTING>& rows, int16_t staff) {
        for (int i = 0; i < rows.GetSize(); ++i)
            if (rows[i].staff == staff)
                return i;
        return -1;
    }
};

TEST_F(StaffListDialogTest, MarksCycleAndTheAllStavesRowRulesItsColumn) {
    ScoreBuilder b;
    b.Measures(1).Staff(1).Staff(2);
    SCVLIST<INST_SETTING> rows;
    BuildStaffListRows(rows);
    ASSERT_EQ(rows.GetSize(), kFixedStaffListRows + 2);
    EXPECT_EQ(rows[3].staff, 0) << "the separator row";
    const int one = RowOf(rows, 1);
    ASSERT_GE(one, kFixedStaffListRows);
    EXPECT_FALSE(ClickStaffListRow(rows, 3, 1)) << "the separator takes no marks";
    EXPECT_TRUE(ClickStaffListRow(rows, one, 1));
    EXPECT_STREQ(StaffListMarkText(rows, one, 1), "X");
    ClickStaffListRow(rows, one, 1);
    EXPECT_STREQ(StaffListMarkText(rows, one, 1), "F");
    ClickStaffListRow(rows, one, 1);
    EXPECT_STREQ(StaffListMarkText(rows, one, 1), "");
    // Three clicks have brought the score mark round to blank, so this single click gives X in
    // both columns.
    ClickStaffListRow(rows, one, 0);
    EXPECT_EQ(rows[one].marks, StaffListMark::BothX) << "the name column marks both columns";

    ClickStaffListRow(rows, kAllStavesRow, 1);
    // The second click takes this row from X to F. The staff keeps the X from its name column
    // underneath, which the mask finds below.
    ClickStaffListRow(rows, kAllStavesRow, 1);
    EXPECT_STREQ(StaffListMarkText(rows, one, 1), "-");
    EXPECT_FALSE(ClickStaffListRow(rows, one, 1)) << "blocked while the all-staves row is marked";
    EXPECT_EQ(rows[one].marks & StaffListMark::ScoreMask, StaffListMark::ScoreX) << "its earlier mark stays";
    EXPECT_STREQ(StaffListMarkText(rows, one, 2), "X") << "the other column is not ruled";
}

TEST_F(StaffListDialogTest, RowsAreStoredAsTheFourListsAndReadBack) {
    ScoreBuilder b;
    b.Measures(1).Staff(1).Staff(2).Staff(3);
    SCVLIST<INST_SETTING> rows;
    BuildStaffListRows(rows);
    rows[RowOf(rows, 1)].marks = StaffListMark::ScoreX | StaffListMark::PartF;
    rows[RowOf(rows, 3)].marks = StaffListMark::ScoreF;
    SaveStaffList(rows, SL_TYPE_REPEAT_PRE2K9, 4, ScvString());

    ShowStaffList stored(SL_TYPE_REPEAT_PRE2K9, 4, true);
    EXPECT_STREQ(stored.name.GetText(), "Staff List 4");
    // Staff 1 has X and staff 3 has F in the score column: both are in the first list, and only
    // the F staff is in the second too. Staff 1's F for parts puts it in both part lists the same
    // way.
    EXPECT_EQ(stored.lists[ShowStaffList::kScoreList].GetSize(), 2);
    EXPECT_EQ(stored.lists[ShowStaffList::kScoreSecond].GetSize(), 1);
    EXPECT_EQ(stored.lists[ShowStaffList::kScoreSecond][0], 3);
    EXPECT_EQ(stored.lists[ShowStaffList::kPartList].GetSize(), 1);
    EXPECT_EQ(stored.lists[ShowStaffList::kPartSecond][0], 1);

    SCVLIST<INST_SETTING> again;
    BuildStaffListRows(again);
    // The rows are fresh, so their marks can only come from the stored list; staff 2 checks that
    // an unmarked staff stays unmarked.
    LoadStaffListIntoRows(again, SL_TYPE_REPEAT_PRE2K9, 4);
    for (int16_t staff : {1, 2, 3})
        EXPECT_EQ(again[RowOf(again, staff)].marks, rows[RowOf(rows, staff)].marks) << "staff " << staff;

    DeleteStaffListsOfKind(SL_TYPE_REPEAT_PRE2K9);
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(SL_TYPE_REPEAT_PRE2K9, 4));
}

TEST_F(StaffListDialogTest, OkKeepsANewListAndCancelPutsTheListsBack) {
    EXPECT_EQ(RunStaffListDialog(nullptr, 7), 7) << "no staves: the dialog does not open";
    ScoreBuilder b;
    b.Measures(1).Staff(1).Staff(2);
    const int first = CreateStaffList(SL_TYPE_REPEAT_PRE2K9);
    ASSERT_EQ(first, 1);

    int shown = 0;
    WindowCore::SetDialogRobot([&shown](HWND dialog, int templateId) {
        shown = templateId;
        // Sent messages are handled before the call returns, so New is done when the name is set.
        // OK is posted and waits in the queue until the robot has returned.
        SendMessageW(dialog, WM_COMMAND, StaffListDialog::kNewButton, 0);
        SetDlgItemTextW(dialog, StaffListDialog::kNameEdit, u"Strings");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    const int16_t made = RunStaffListDialog(nullptr, static_cast<int16_t>(first));
    EXPECT_EQ(shown, StaffListDialog::kTemplate);
    EXPECT_EQ(made, 2);
    EXPECT_STREQ(ShowStaffList(SL_TYPE_REPEAT_PRE2K9, 2, true).name.GetText(), "Strings");

    WindowCore::SetDialogRobot([](HWND dialog, int) {
        SendMessageW(dialog, WM_COMMAND, StaffListDialog::kDeleteButton, 0);
        SendMessageW(dialog, WM_COMMAND, StaffListDialog::kNewButton, 0);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(RunStaffListDialog(nullptr, 2), 2);
    EXPECT_TRUE(ShowStaffList::ExistShowStaffList(SL_TYPE_REPEAT_PRE2K9, 1));
    // The list made before Cancel could have taken number 2 again, so the old name, not mere
    // existence, shows that the earlier list is back.
    EXPECT_STREQ(ShowStaffList(SL_TYPE_REPEAT_PRE2K9, 2, true).name.GetText(), "Strings");
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(SL_TYPE_REPEAT_PRE2K9, 3));
}

} // namespace
