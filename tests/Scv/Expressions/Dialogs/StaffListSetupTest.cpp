// The staff lists of the marking categories: the rows of the table, a list chosen, named and ticked is stored by OK
// under its number (the all-staves row follows the staff rows and ticks them all, never the top and bottom staff),
// and the number shown last is answered.

#include "Scv/Expressions/Dialogs/StaffListSetupDlg.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace SetupItem = StaffListSetupItem;

// Drives the staff list dialog on a score of two staves. Ticks and names are entered through
// window messages, and the tests then load the lists again to see what was stored.
class StaffListSetupTest : public DialogRobotTest<ScoreTest> {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // Two staves give the table 3 + 2 = 5 rows; the row constants and the check patterns below
        // rely on this.
        ScoreBuilder().Measures(1).Staff(1).Staff(2);
    }
    // Returns the number of the list shown when the dialog closed, not the button. act runs inside
    // the modal loop, and the posted button closes the dialog after it.
    int Run(int initial, int button, std::function<void(HWND)> act) {
        WindowCore::SetDialogRobot([&](HWND window, int templateId) {
            if (templateId != SetupItem::kTemplate)
                return;
            act(window);
            PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        return RunStaffListSetupDialog(nullptr, initial);
    }
    static int Rows(HWND window) {
        return static_cast<int>(SendDlgItemMessageW(window, SetupItem::Table, LVM_GETITEMCOUNT, 0, 0));
    }
    // A click on a check cell, as the table reports it: it asks to edit the cell.
    static void Tick(HWND window, int row, int column) {
        NMLVDISPINFOW info{};
        info.hdr =
            NMHDR{GetDlgItem(window, SetupItem::Table), static_cast<uintptr_t>(SetupItem::Table), LVN_BEGINLABELEDITW};
        info.item.iItem = row;
        info.item.iSubItem = column;
        SendMessageW(window, WM_NOTIFY, static_cast<WPARAM>(SetupItem::Table), reinterpret_cast<LPARAM>(&info));
    }
    // The check marks of a column, row by row ("X" or ".").
    static std::string Checks(HWND window, int column) {
        std::string marks;
        for (int row = 0; row < Rows(window); ++row) {
            WCHAR text[8] = {};
            // Filled by position: mask, row, column, two unused state fields, then the buffer and
            // its size of 8 characters.
            LVITEMW item{LVIF_TEXT, row, column, 0, 0, text, 8, 0, 0};
            SendDlgItemMessageW(window, SetupItem::Table, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                reinterpret_cast<LPARAM>(&item));
            marks += text[0] == u'X' ? 'X' : '.';
        }
        return marks;
    }
};

// The score and the parts have a column each, so a staff can be ticked for one and not for the
// other.
constexpr int kScoreColumn = 1, kPartsColumn = 2;
// Row 1, between these, is the bottom staff; the staves of the score follow from row 3 in order.
constexpr int kTopRow = 0, kAllStavesRow = 2, kStaffOneRow = 3, kStaffTwoRow = 4;

TEST_F(StaffListSetupTest, ATickedAndNamedListIsStoredByOk) {
    int rows = 0;
    std::string scoreChecks;
    const int shown = Run(3, IDOK, [&](HWND window) {
        rows = Rows(window);
        Tick(window, kStaffOneRow, kScoreColumn);
        Tick(window, kStaffTwoRow, kScoreColumn);
        // The top staff is ticked for the parts alone, so the checks below can tell whether the
        // two columns are stored apart.
        Tick(window, kTopRow, kPartsColumn);
        scoreChecks = Checks(window, kScoreColumn);
        SetDlgItemTextW(window, SetupItem::Name, u"Winds");
    });
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(rows, 5) << "the top staff, the bottom staff, every staff and the two staves";
    EXPECT_EQ(scoreChecks, "..XXX") << "both staves ticked tick the all-staves row";
    // A new object reads the stored list back, as the dialog that edited it is gone.
    ShowStaffList list(SL_TYPE_CATEGORY, 3, true);
    // One list holds the entries of both columns. The tag tells them apart, so every Contains
    // needs the tag of the column meant.
    const int16_t score = list.GetTag(ShowStaffList::kScoreList), parts = list.GetTag(ShowStaffList::kPartList);
    EXPECT_TRUE(list.Contains(1, score));
    EXPECT_TRUE(list.Contains(2, score));
    EXPECT_FALSE(list.Contains(ShowStaffEntry::AllStaves, score)) << "the all-staves row is no entry";
    EXPECT_FALSE(list.Contains(ShowStaffEntry::TopStaff, score));
    EXPECT_TRUE(list.Contains(ShowStaffEntry::TopStaff, parts));
    EXPECT_FALSE(list.Contains(1, parts));
    EXPECT_EQ(std::string(list.name.GetText()), "Winds");
}

TEST_F(StaffListSetupTest, TheAllStavesRowTicksAndClearsEveryStaffButNotTheTopAndBottomStaff) {
    std::string ticked, cleared;
    Run(1, IDOK, [&](HWND window) {
        Tick(window, kAllStavesRow, kPartsColumn);
        ticked = Checks(window, kPartsColumn);
        // Staff two was ticked through the all-staves row, so this click clears it. Rows 2 and 4
        // lose their marks and staff one in row 3 keeps its own: "..XXX" becomes "...X.".
        Tick(window, kStaffTwoRow, kPartsColumn);
        cleared = Checks(window, kPartsColumn);
    });
    EXPECT_EQ(ticked, "..XXX");
    EXPECT_EQ(cleared, "...X.") << "a staff row cleared clears the all-staves row";
    ShowStaffList list(SL_TYPE_CATEGORY, 1, true);
    EXPECT_TRUE(list.Contains(1, list.GetTag(ShowStaffList::kPartList)));
    EXPECT_FALSE(list.Contains(2, list.GetTag(ShowStaffList::kPartList)));
}

// Changing the list stores the one being left at once, so the tick in list 1 survives although the
// dialog ends with Cancel. The number answered is the new one even then.
TEST_F(StaffListSetupTest, ChoosingAnotherListStoresTheOneShownAndAnswersTheNewOne) {
    const int shown = Run(1, IDCANCEL, [&](HWND window) {
        Tick(window, kStaffTwoRow, kScoreColumn);
        // The popup counts from 0, so index 4 is list 5. Setting it notifies nobody, and the
        // CBN_SELCHANGE sent next makes the dialog switch.
        SendDlgItemMessageW(window, SetupItem::ListPopup, CB_SETCURSEL, 4, 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(SetupItem::ListPopup, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, SetupItem::ListPopup)));
        // The list now shown starts with no staff ticked.
        EXPECT_EQ(Checks(window, kScoreColumn), ".....");
    });
    EXPECT_EQ(shown, 5);
    ShowStaffList first(SL_TYPE_CATEGORY, 1, true);
    EXPECT_TRUE(first.Contains(2, first.GetTag(ShowStaffList::kScoreList)));
    // List 5 was shown but neither ticked nor named, and the dialog was cancelled, so showing a
    // list must not create it.
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(SL_TYPE_CATEGORY, 5));
}

} // namespace
