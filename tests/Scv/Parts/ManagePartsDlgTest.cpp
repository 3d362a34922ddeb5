// The parts dialog driven by the dialog robot on a four-staff score whose staves 2 and 3 form an unnamed group: the
// trees it shows, staves and groups moved between them and within the part, parts made, moved and deleted, and what
// OK and Cancel leave in the document.

#include "Scv/Parts/ManagePartsDlg.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "support/Mensor/Graf/Drvr/Layout/LayoutScores.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Reads the text into a local buffer of 64 characters including the closing zero, far more than
// the short labels these tests look for.
std::u16string TreeItemText(HWND tree, HTREEITEM item) {
    WCHAR text[64] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 64;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
}

// The code picks the relation, such as first child or next sibling. For the root the item is null.
HTREEITEM NextTreeItem(HWND tree, HTREEITEM item, UINT code) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

// The tree as text: each item's text, its children in brackets.
std::string TreeShape(HWND tree, HTREEITEM start = nullptr) {
    std::string out;
    // A null start means the root items; the recursion passes a first child and so lists one level
    // deeper. A group of two staves followed by a staff becomes "Group 1 (Staff 2, Staff 3), Staff
    // 4".
    for (HTREEITEM item = start ? start : NextTreeItem(tree, nullptr, TVGN_ROOT); item;
         item = NextTreeItem(tree, item, TVGN_NEXT)) {
        if (!out.empty())
            out += ", ";
        // Each character is narrowed to one byte, which is enough for the plain Latin labels the
        // dialog shows here.
        for (char16_t c : TreeItemText(tree, item))
            out += static_cast<char>(c);
        if (HTREEITEM child = NextTreeItem(tree, item, TVGN_CHILD))
            out += " (" + TreeShape(tree, child) + ")";
    }
    return out;
}

// The robot's script runs while the modal dialog is open, so what a test wants to know about the
// trees and buttons is checked or recorded inside the script. What the dialog leaves in the
// document is checked after Run returns.
class ManagePartsDlgTest : public ProgramDialogTest<ScoreTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        SetUpPageLayoutDocument();
        ScoreBuilder().Measures(2).Staff(1).Staff(2).Staff(3).Staff(4);
        // No name is set, so the trees label the group "Group 1", the text the tests pick it by.
        GroupSpec group;
        group.startInst = 2;
        group.endInst = 3;
        ASSERT_TRUE(group.Save(1, kScoreIUList));
    }
    // Runs the dialog: the script acts on it, then OK or Cancel closes it.
    bool Run(std::function<void(HWND)> script, bool ok) {
        // The robot has to be in place before the dialog opens. It holds the script by reference,
        // which is sound because the modal call below does not return until the dialog has closed.
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            ASSERT_EQ(templateId, static_cast<int>(ManageParts::kTemplate));
            script(dialog);
            // Posted rather than sent: the script and the robot finish first, and the dialog's own
            // message loop then handles the closing button.
            PostMessageW(dialog, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
        return RunManagePartsDialog(nullptr);
    }
    static void Press(HWND dialog, int id) {
        // The dialog gets the command a click would send, and it is handled before the call
        // returns. The message bypasses the button, so a disabled one does not stop it; tests
        // check the enabled state separately.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    // Selects the root item of the tree with the text.
    static void Pick(HWND dialog, int treeId, const std::u16string& text) {
        // Only root items are searched. A staff inside a group is not found by its text, and a
        // missing text is recorded as a failure instead of passing unseen.
        HWND tree = GetDlgItem(dialog, treeId);
        for (HTREEITEM item = NextTreeItem(tree, nullptr, TVGN_ROOT); item; item = NextTreeItem(tree, item, TVGN_NEXT))
            if (TreeItemText(tree, item) == text) {
                // Selecting the caret item makes the tree notify the dialog, so the buttons
                // already match the new selection when this returns.
                SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
                return;
            }
        ADD_FAILURE() << "no root item of that text";
    }
    static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
    // The part's tree comes first and the score's second, each in square brackets; an empty tree
    // gives "[]".
    static std::string Trees(HWND dialog) {
        return "[" + TreeShape(GetDlgItem(dialog, ManageParts::kPartTree)) + "] [" +
               TreeShape(GetDlgItem(dialog, ManageParts::kScoreTree)) + "]";
    }
};

TEST_F(ManagePartsDlgTest, ADocumentWithoutPartsOpensEmptyAndANewPartTakesAGroupAndAStaff) {
    // The shapes are collected at four moments and compared as one list after the dialog has
    // closed, so a failure shows the whole course of moves.
    std::vector<std::string> seen;
    const bool applied = Run(
        [&](HWND dialog) {
            EXPECT_EQ(GetDlgListCount(dialog, ManageParts::kPartList), 0);
            for (int id : {ManageParts::kAddStaff, ManageParts::kRemoveStaff, ManageParts::kStaffUp,
                           ManageParts::kStaffDown, ManageParts::kDeletePart})
                EXPECT_FALSE(Enabled(dialog, id)) << id;
            seen.push_back(Trees(dialog));
            Press(dialog, ManageParts::kNewPart);
            EXPECT_EQ(GetDlgListCount(dialog, ManageParts::kPartList), 1);
            EXPECT_TRUE(Enabled(dialog, ManageParts::kAddStaff));
            // Adding the group moves both its staves at once, and they leave the score's tree
            // together.
            Pick(dialog, ManageParts::kScoreTree, u"Group 1");
            Press(dialog, ManageParts::kAddStaff);
            seen.push_back(Trees(dialog));
            Pick(dialog, ManageParts::kScoreTree, u"Staff 4");
            Press(dialog, ManageParts::kAddStaff);
            Pick(dialog, ManageParts::kPartTree, u"Staff 4");
            // Staff 4 was added after the group and so stands last; there is nothing below it to
            // change places with.
            EXPECT_FALSE(Enabled(dialog, ManageParts::kStaffDown));
            // The move goes past the whole group, not in between its staves: the order becomes
            // Staff 4, then Group 1.
            Press(dialog, ManageParts::kStaffUp);
            seen.push_back(Trees(dialog));
            // The staff is selected afresh, so the removal does not depend on what the move left
            // selected.
            Pick(dialog, ManageParts::kPartTree, u"Staff 4");
            Press(dialog, ManageParts::kRemoveStaff);
            seen.push_back(Trees(dialog));
        },
        true);
    EXPECT_TRUE(applied);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "[] [Staff 1, Group 1 (Staff 2, Staff 3), Staff 4]",
                        "[Group 1 (Staff 2, Staff 3)] [Staff 1, Staff 4]",
                        "[Staff 4, Group 1 (Staff 2, Staff 3)] [Staff 1]",
                        "[Group 1 (Staff 2, Staff 3)] [Staff 1, Staff 4]",
                    }));
    // The dialog makes the part being edited current while it is open; closing it has to bring the
    // score back.
    EXPECT_EQ(GetCurrentPartId(), SCORE_PART_ID);
    EXPECT_EQ(ScoreListStaves(1), (std::vector<int16_t>{2, 3}));
}

TEST_F(ManagePartsDlgTest, PartsMoveInTheListAndTheStavesOfAGroupKeepTheirNewOrder) {
    Run(
        [&](HWND dialog) {
            Press(dialog, ManageParts::kNewPart);
            Pick(dialog, ManageParts::kScoreTree, u"Staff 1");
            Press(dialog, ManageParts::kAddStaff);
            Press(dialog, ManageParts::kNewPart);
            // The score's tree leaves out only the staves of the part now selected. Staff 1 is
            // already in the first part, yet it is still listed while the second part is filled,
            // and a staff may belong to several parts.
            Pick(dialog, ManageParts::kScoreTree, u"Group 1");
            Press(dialog, ManageParts::kAddStaff);
            // The second staff of the group goes up.
            HWND tree = GetDlgItem(dialog, ManageParts::kPartTree);
            // Pick reaches root items alone, so the staff inside the group is found by walking:
            // the group, its first child, then that child's next sibling.
            HTREEITEM group = NextTreeItem(tree, nullptr, TVGN_ROOT);
            HTREEITEM second = NextTreeItem(tree, NextTreeItem(tree, group, TVGN_CHILD), TVGN_NEXT);
            SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(second));
            Press(dialog, ManageParts::kStaffUp);
            EXPECT_EQ(Trees(dialog), "[Group 1 (Staff 3, Staff 2)] [Staff 1, Staff 4]");
            // The last part does not go down; the first does not go up.
            EXPECT_EQ(GetDlgListSelection(dialog, ManageParts::kPartList), 1);
            // The second of two parts is selected at index 1. Moving it down changes nothing,
            // moving it up gives index 0, and moving up once more leaves it there; the selection
            // follows the part.
            Press(dialog, ManageParts::kPartDown);
            EXPECT_EQ(GetDlgListSelection(dialog, ManageParts::kPartList), 1);
            Press(dialog, ManageParts::kPartUp);
            EXPECT_EQ(GetDlgListSelection(dialog, ManageParts::kPartList), 0);
            Press(dialog, ManageParts::kPartUp);
            EXPECT_EQ(GetDlgListSelection(dialog, ManageParts::kPartList), 0);
        },
        true);
    std::vector<std::vector<int16_t>> parts;
    // GetNextPartID both steps the id and ends the loop by returning false. Starting from the
    // score's id leaves the score itself out.
    for (int32_t part = SCORE_PART_ID; GetNextPartID(part);)
        parts.push_back(ScoreListStaves(static_cast<uint16_t>(part)));
    // The parts are sorted so that the check does not depend on the order of their ids. The staves
    // within each part are left alone, so {3, 2} still proves that the changed order was stored.
    std::sort(parts.begin(), parts.end());
    EXPECT_EQ(parts, (std::vector<std::vector<int16_t>>{{1}, {3, 2}}));
}

TEST_F(ManagePartsDlgTest, DeletingTheOnlyPartLeavesEveryStaffInTheScoreTreeAndCancelKeepsTheDocument) {
    Run(
        [&](HWND dialog) {
            Press(dialog, ManageParts::kNewPart);
            Pick(dialog, ManageParts::kScoreTree, u"Staff 1");
            Press(dialog, ManageParts::kAddStaff);
            // Deleting the part gives its staff back to the score's tree. With no part left the
            // dialog falls back to the score as current part and turns the delete button off.
            Press(dialog, ManageParts::kDeletePart);
            EXPECT_EQ(GetDlgListCount(dialog, ManageParts::kPartList), 0);
            EXPECT_EQ(Trees(dialog), "[] [Staff 1, Group 1 (Staff 2, Staff 3), Staff 4]");
            EXPECT_EQ(GetCurrentPartId(), SCORE_PART_ID);
            EXPECT_FALSE(Enabled(dialog, ManageParts::kDeletePart));
        },
        false);
    int parts = 0;
    for (int32_t part = SCORE_PART_ID; GetNextPartID(part);)
        ++parts;
    // The part made by the new-part command stays without staves of its own; nothing was applied.
    EXPECT_EQ(parts, 1);
    EXPECT_EQ(GetCurrentPartId(), SCORE_PART_ID);
}

// The client area's right edge against the left edge of a size marker.
bool ShownUpTo(HWND dialog, int marker) {
    // GetWindowRect answers in screen coordinates, so the marker's rectangle is mapped into the
    // dialog's client area as two points. For a client area of 300 by 200 the result is true when
    // the marker's upper left corner lies at 300, 200.
    RECT client{}, corner{};
    GetClientRect(dialog, &client);
    GetWindowRect(GetDlgItem(dialog, marker), &corner);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&corner), 2);
    return client.right == corner.left && client.bottom == corner.top;
}

TEST_F(ManagePartsDlgTest, TheDialogOpensWithThePartsAloneUntilTheStavesAreAskedForAndRemembersIt) {
    using namespace ExpandedDialog;
    // The expanded state outlives a dialog, and this test relies on starting from the small form.
    ASSERT_FALSE(ManagePartsExpanded());
    // IsWindowVisible also asks the parents, so a true answer shows that the dialog itself is
    // already on screen when the robot runs.
    auto visible = [](HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; };
    Run(
        [&](HWND dialog) {
            EXPECT_TRUE(ShownUpTo(dialog, kSmallMarker));
            EXPECT_TRUE(visible(dialog, kExpandButton));
            EXPECT_FALSE(visible(dialog, kShrinkButton));
            EXPECT_FALSE(Enabled(dialog, ManageParts::kScoreTree)) << "outside the small dialog";
            EXPECT_TRUE(Enabled(dialog, ManageParts::kNewPart));
            EXPECT_TRUE(Enabled(dialog, IDOK));
            Press(dialog, kExpandButton);
            EXPECT_TRUE(ShownUpTo(dialog, kLargeMarker));
            EXPECT_TRUE(visible(dialog, kShrinkButton));
            EXPECT_FALSE(visible(dialog, kExpandButton));
            EXPECT_TRUE(Enabled(dialog, ManageParts::kScoreTree));
        },
        false);
    // The first run was closed with Cancel, so the size is remembered whichever way the dialog
    // ends.
    EXPECT_TRUE(ManagePartsExpanded());
    Run(
        [&](HWND dialog) {
            EXPECT_TRUE(ShownUpTo(dialog, kLargeMarker)) << "opened as it was left";
            Press(dialog, kShrinkButton);
            EXPECT_TRUE(ShownUpTo(dialog, kSmallMarker));
            EXPECT_FALSE(Enabled(dialog, ManageParts::kPartTree));
            // The dialog was just made small, with its trees disabled. Making a part opens the
            // large form again without the expand button being pressed.
            Press(dialog, ManageParts::kNewPart);
            EXPECT_TRUE(ShownUpTo(dialog, kLargeMarker)) << "a new part is filled from the trees";
            EXPECT_TRUE(Enabled(dialog, ManageParts::kPartTree));
        },
        false);
}

} // namespace
