// The staff lists of the marking categories: the rows of both columns, a list chosen, named and ticked is stored
// by OK under its number, and the number shown last is answered.

#include "Scv/Dynamics/Dialogs/StaffListSetupDlg.h"

#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace SetupItem = StaffListSetupItem;

// Each test drives the dialog through Run and then checks the stored lists, so what it proves is
// what reached the document.
class StaffListSetupTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // Two staves make four rows in each column: row 0 is the top staff, row 1 the bottom
        // staff, rows 2 and 3 are staves 1 and 2.
        ScoreBuilder().Measures(1).Staff(1).Staff(2);
    }
    void TearDown() override {
        // The robot refers to the parameters of its Run call, so it must not be left for a later
        // test's dialog.
        WindowCore::SetDialogRobot(nullptr);
        ScoreTest::TearDown();
    }
    int Run(int initial, int button, std::function<void(HWND)> act) {
        WindowCore::SetDialogRobot([&](HWND window, int templateId) {
            if (templateId != SetupItem::kTemplate)
                return;
            act(window);
            // Posted, not sent: the button is handled by the dialog's message loop once the robot
            // has returned, after all that act did.
            PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        return RunStaffListSetupDialog(nullptr, initial);
    }
    static int Rows(HWND window, int box) {
        return static_cast<int>(SendDlgItemMessageW(window, box, LB_GETCOUNT, 0, 0));
    }
    static void Tick(HWND window, int box, int row) {
        // LB_SETSEL takes the state in wParam and the row in lParam, and sends the dialog no
        // LBN_SELCHANGE.
        SendDlgItemMessageW(window, box, LB_SETSEL, TRUE, static_cast<LPARAM>(row));
    }
};

TEST_F(StaffListSetupTest, ATickedAndNamedListIsStoredByOk) {
    int scoreRows = 0, partRows = 0;
    const int shown = Run(3, IDOK, [&](HWND window) {
        scoreRows = Rows(window, SetupItem::ScoreStaves);
        partRows = Rows(window, SetupItem::PartStaves);
        Tick(window, SetupItem::ScoreStaves, 2);
        Tick(window, SetupItem::ScoreStaves, 3);
        Tick(window, SetupItem::PartStaves, 0);
        SetDlgItemTextW(window, SetupItem::Name, u"Winds");
    });
    EXPECT_EQ(shown, 3);
    // The top staff, the bottom staff and the two staves.
    EXPECT_EQ(scoreRows, 4);
    EXPECT_EQ(partRows, 4);
    ShowStaffList list(SL_TYPE_CATEGORY, 3, true);
    EXPECT_TRUE(list.Contains(1, list.GetTag(ShowStaffList::kScoreList)));
    EXPECT_TRUE(list.Contains(2, list.GetTag(ShowStaffList::kScoreList)));
    // The top staff was ticked in the part column alone and staff 1 in the score column alone, so
    // mixed-up columns would fail here.
    EXPECT_FALSE(list.Contains(ShowStaffEntry::TopStaff, list.GetTag(ShowStaffList::kScoreList)));
    EXPECT_TRUE(list.Contains(ShowStaffEntry::TopStaff, list.GetTag(ShowStaffList::kPartList)));
    EXPECT_FALSE(list.Contains(1, list.GetTag(ShowStaffList::kPartList)));
    EXPECT_EQ(std::string(list.name.GetText()), "Winds");
}

TEST_F(StaffListSetupTest, ChoosingAnotherListStoresTheOneShownAndAnswersTheNewOne) {
    // Ending with Cancel shows that list 1 was stored by the change of list, not by the closing
    // button.
    const int shown = Run(1, IDCANCEL, [&](HWND window) {
        Tick(window, SetupItem::ScoreStaves, 3);
        // Index 4 is list 5. CB_SETCURSEL raises no CBN_SELCHANGE, so the next call sends it, and
        // its handler has finished before the check below.
        SendDlgItemMessageW(window, SetupItem::ListPopup, CB_SETCURSEL, 4, 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(SetupItem::ListPopup, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, SetupItem::ListPopup)));
        // The list now shown starts with no staff ticked.
        EXPECT_EQ(SendDlgItemMessageW(window, SetupItem::ScoreStaves, LB_GETSEL, 3, 0), 0);
    });
    EXPECT_EQ(shown, 5);
    ShowStaffList first(SL_TYPE_CATEGORY, 1, true);
    EXPECT_TRUE(first.Contains(2, first.GetTag(ShowStaffList::kScoreList)));
    // List 5 was shown but never ticked, and Cancel leaves no record of it.
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(SL_TYPE_CATEGORY, 5));
}

} // namespace
