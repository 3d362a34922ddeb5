// The staff lists expressions are assigned to: a document without one gets a new list to name; a click on a check
// of the staves' table turns it, and the every-staff row ticks every staff; lists show sorted by name; deleting the
// last one leaves none to answer; the edit around the dialog takes its changes back on Cancel.

#include "Scv/Expressions/Dialogs/AssignStavesDlg.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace Item = AssignStavesItem;
// The check marks are the text of this column, an X for on.
constexpr int kCheckColumn = 1;

class AssignStavesTest : public DialogRobotTest<ScoreTest> {
protected:
    // Two staves give the table three rows: row 0 for every staff, row 1 for staff 1 and row 2 for
    // staff 2.
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1).Staff(2);
    }
    // Sets what is done once the dialog opens, as the dialog call itself does not return until it
    // is closed. The tests' actions capture local variables by reference, so those must live until
    // that call is over.
    static void Robot(int button, std::function<void(HWND)> act) {
        WindowCore::SetDialogRobot([button, act](HWND window, int templateId) {
            if (templateId != Item::kTemplate)
                return;
            act(window);
            // Posted, not sent, so the button is handled by the dialog's message loop after the
            // action has finished.
            PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
    }
    // Sends the notification a control gives its parent, so its handler has run by the time this
    // returns.
    static void Command(HWND window, int id, int code) {
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
    }
    // A click on a row's check cell in the staves' table, as the mouse gives it to the table.
    static void Click(HWND window, int row) {
        HWND table = GetDlgItem(window, Item::Staves);
        // LVM_GETSUBITEMRECT reads its request from the rectangle it fills: left holds the kind of
        // bounds and top the column.
        RECT cell{LVIR_BOUNDS, kCheckColumn, 0, 0};
        ASSERT_TRUE(SendMessageW(table, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)));
        const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        SendMessageW(table, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(table, WM_LBUTTONUP, 0, at);
    }
    static bool On(HWND window, int row) {
        WCHAR text[8] = {};
        LVITEMW item{LVIF_TEXT, row, kCheckColumn, 0, 0, text, 8, 0, 0};
        SendDlgItemMessageW(window, Item::Staves, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                            reinterpret_cast<LPARAM>(&item));
        return text[0] == u'X';
    }
    static void SaveList(int number, const char* name, int16_t staff) {
        ShowStaffList list(SL_TYPE_STAFFLIST);
        list.SetName(ScvString(name));
        list.lists[ShowStaffList::kScoreList].Append(staff);
        list.Save(number);
    }
};

TEST_F(AssignStavesTest, ADocumentWithoutListsGetsANewOneAndTheEveryStaffRowTicksEveryStaff) {
    std::u16string name;
    // Each flag starts at the opposite of what is expected, so a robot that does not run makes the
    // test fail.
    bool allAfterOne = true, allAfterBoth = false, staffAfterAll = false;
    Robot(IDOK, [&](HWND window) {
        WCHAR text[64] = {};
        GetDlgItemTextW(window, Item::Name, text, 64);
        name = text;
        Click(window, 1);
        allAfterOne = On(window, 0);
        Click(window, 2);
        allAfterBoth = On(window, 0);
        // Both staves are ticked by now, and so is row 0. The first click clears them all and the
        // second ticks them again, which the reading of row 2 confirms.
        Click(window, 0);
        Click(window, 0);
        staffAfterAll = On(window, 2);
        SetDlgItemTextW(window, Item::Name, u"Winds");
    });
    int list = -1;
    ASSERT_TRUE(RunAssignStavesDialog(nullptr, list));
    EXPECT_EQ(name, u"New Staff List");
    EXPECT_FALSE(allAfterOne);
    EXPECT_TRUE(allAfterBoth);
    EXPECT_TRUE(staffAfterAll);
    // The first list of a document gets number 1, and the dialog answers that number.
    EXPECT_EQ(list, 1);
    const ShowStaffList stored(SL_TYPE_STAFFLIST, 1, true);
    const int16_t tag = stored.GetTag(ShowStaffList::kScoreList);
    EXPECT_EQ(std::string(stored.name.GetText()), "Winds");
    EXPECT_TRUE(stored.Contains(1, tag));
    EXPECT_TRUE(stored.Contains(2, tag));
    // The every-staff row is the dialog's own: the staves are stored by number.
    EXPECT_EQ(stored.lists[ShowStaffList::kScoreList].GetSize(), 2);
}

// The list numbers run against the names: "Zeta" is 1 and "Alpha" 2. Staff 2 ticked and staff 1
// not therefore shows that the popup starts with the first name, not the first number.
TEST_F(AssignStavesTest, ListsShowByNameAndDeletingTheLastLeavesNone) {
    SaveList(1, "Zeta", 1);
    SaveList(2, "Alpha", 2);
    int firstShown = 0, afterOneDelete = 0;
    bool firstTicked = false, enabledAtEnd = true;
    Robot(IDOK, [&](HWND window) {
        firstShown = static_cast<int>(SendDlgItemMessageW(window, Item::ListPopup, CB_GETCOUNT, 0, 0));
        firstTicked = On(window, 2) && !On(window, 1);
        Command(window, Item::DeleteList, BN_CLICKED);
        afterOneDelete = static_cast<int>(SendDlgItemMessageW(window, Item::ListPopup, CB_GETCOUNT, 0, 0));
        // With no list left there is nothing to tick, so the staves' table is disabled, and OK
        // still closes the dialog with the answer 0.
        Command(window, Item::DeleteList, BN_CLICKED);
        enabledAtEnd = IsWindowEnabled(GetDlgItem(window, Item::Staves));
    });
    int list = -1;
    ASSERT_TRUE(RunAssignStavesDialog(nullptr, list));
    EXPECT_EQ(firstShown, 2);
    // "Alpha" (list 2, staff 2) comes first.
    EXPECT_TRUE(firstTicked);
    EXPECT_EQ(afterOneDelete, 1);
    EXPECT_FALSE(enabledAtEnd);
    EXPECT_EQ(list, 0);
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(SL_TYPE_STAFFLIST, 1));
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(SL_TYPE_STAFFLIST, 2));
}

// The new list is made while the dialog is open, so Cancel has to remove it again. The list saved
// earlier must survive that, and the caller's choice keeps its -1.
TEST_F(AssignStavesTest, TheEditAroundTheDialogTakesItsListsBackOnCancelAndAnswersTheListOnOk) {
    SaveList(1, "Strings", 1);
    Robot(IDCANCEL, [&](HWND window) { Command(window, Item::NewList, BN_CLICKED); });
    int16_t choice = -1;
    EXPECT_FALSE(EditExpressionStaffLists(nullptr, choice));
    EXPECT_EQ(choice, -1);
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(SL_TYPE_STAFFLIST, 2));
    EXPECT_TRUE(ShowStaffList::ExistShowStaffList(SL_TYPE_STAFFLIST, 1));

    Robot(IDOK, [&](HWND window) { Command(window, Item::NewList, BN_CLICKED); });
    EXPECT_TRUE(EditExpressionStaffLists(nullptr, choice));
    // The new list gets number 2 again, since the cancelled one has left that number free.
    EXPECT_EQ(choice, 2);
    EXPECT_TRUE(ShowStaffList::ExistShowStaffList(SL_TYPE_STAFFLIST, 2));
}

} // namespace
