// The staff attributes dialog: stepping to another staff saves the staff left, Cancel drops only the changes of the
// staff shown; the up arrow on the first staff changes nothing; unchecking the alternate notation and cancelling
// leaves the staff's notation as it was; a slot without a staff opens nothing.

#include "Scv/ScoreDialogs/Staves/StaffAttributesDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

// Bit 9 of instflag (1 << 9), the one that the kFlag9 box switches.
constexpr uint16_t kBarlineEndsBit = 0x0200;

class StaffAttributesDialogTest : public DialogRobotTest<ScoreTest> {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ASSERT_EQ(LoadResourceLibrary(), 0);
        ScoreBuilder b;
        // Staves 1 to 3 fill the first slots, so popup item n is staff n and slot 9 is empty.
        b.Measures(1).Staff(1).Staff(2).Staff(3);
    }
    static void Click(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); }
    static void Toggle(HWND dialog, int id) {
        CheckDlgButton(dialog, id, IsDlgButtonChecked(dialog, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        Click(dialog, id);
    }
    // Items count from 1, the combo box from 0. Leaving a staff this way is what saves it, so the
    // notification matters as much as the selection.
    static void ChooseStaff(HWND dialog, int item) {
        SendDlgItemMessageW(dialog, StaffAttributesDialog::kStaffPopup, CB_SETCURSEL, static_cast<WPARAM>(item - 1), 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(StaffAttributesDialog::kStaffPopup, CBN_SELCHANGE), 0);
    }
};

// The same box is toggled once on each staff. Choosing staff 2 saves staff 1 and choosing staff 3
// saves staff 2, so only the change to staff 3 is still pending when Cancel arrives.
TEST_F(StaffAttributesDialogTest, SteppingSavesTheStaffLeftAndCancelDropsOnlyTheStaffShown) {
    WindowCore::SetDialogRobot([](HWND dialog, int) {
        Toggle(dialog, StaffAttributesDialog::kFlag9);
        ChooseStaff(dialog, 2);
        Toggle(dialog, StaffAttributesDialog::kFlag9);
        ChooseStaff(dialog, 3);
        Toggle(dialog, StaffAttributesDialog::kFlag9);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Starts true so that the false expected below proves the call wrote to it.
    bool second = true;
    // True in spite of Cancel, because two staves had already been saved.
    EXPECT_TRUE(OpenStaffAttributesDialog(nullptr, 1, &second));
    EXPECT_FALSE(second);
    EXPECT_TRUE(StaffSpec(1).instflag & kBarlineEndsBit);
    EXPECT_TRUE(StaffSpec(2).instflag & kBarlineEndsBit);
    EXPECT_FALSE(StaffSpec(3).instflag & kBarlineEndsBit) << "the staff shown at Cancel";
}

TEST_F(StaffAttributesDialogTest, TheUpArrowOnTheFirstStaffAndAnUncheckedNotationCancelledChangeNothing) {
    StaffSpec slashes(2);
    AltNotationSettings alt = GetAltNotation(slashes);
    alt.style = AltNotationKind::Slash;
    SetAltNotation(slashes, alt);
    // The notation must be stored before the dialog opens, since the dialog loads staff 2 by its
    // number and knows nothing of this local copy.
    ASSERT_TRUE(slashes.Save(2));
    // The position sent is -1, which is 0xFFFF as a WORD.
    WindowCore::SetDialogRobot([](HWND dialog, int) {
        // A step above the first staff is refused where the arrow's range ends.
        SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(-1)),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, StaffAttributesDialog::kStaffSpin)));
        ChooseStaff(dialog, 2);
        EXPECT_EQ(IsDlgButtonChecked(dialog, StaffAttributesDialog::kAltActive), BST_CHECKED);
        Toggle(dialog, StaffAttributesDialog::kAltActive);
        // Makes sure the box really was unchecked, otherwise the Cancel would have nothing to
        // drop.
        EXPECT_EQ(IsDlgButtonChecked(dialog, StaffAttributesDialog::kAltActive), BST_UNCHECKED);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(OpenStaffAttributesDialog(nullptr, 1, nullptr)) << "staff 1 was left unchanged";
    // Loads staff 2 afresh, as the local slashes would still hold the style set above whatever the
    // dialog did.
    EXPECT_EQ(GetAltNotation(StaffSpec(2)).style, AltNotationKind::Slash);
    EXPECT_FALSE(OpenStaffAttributesDialog(nullptr, 9, nullptr)) << "no staff in slot 9";
}

TEST_F(StaffAttributesDialogTest, TheOwnFontItemTogglesOnlyItsBitOfTheFlagWord) {
    // Three toggles amount to one flip, while two would cancel out. Comparing the whole word with
    // before ^ OwnFont also fails if another bit changed on the way.
    const uint16_t before = StaffSpec(1).flag;
    WindowCore::SetDialogRobot([](HWND dialog, int) {
        Toggle(dialog, StaffAttributesDialog::kOwnFont);
        Toggle(dialog, StaffAttributesDialog::kOwnFont);
        Toggle(dialog, StaffAttributesDialog::kOwnFont);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(OpenStaffAttributesDialog(nullptr, 1, nullptr));
    EXPECT_EQ(StaffSpec(1).flag, before ^ StaffFlag::OwnFont);
}

} // namespace
