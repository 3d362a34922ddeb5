// The staff lists of the expressions, driven by the dialog robot on a three-staff score: a first list made on
// opening, staves ticked by their cells (the first row ticks them all), lists renamed, made and deleted, OK keeping
// the list shown as the choice and Cancel taking every change back.

#include "Scv/ScoreDialogs/AssignStavesDlg.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/Graf/Drvr/Layout/LayoutScores.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace AssignStavesItem;

// The fixture gives a score with staves 1 to 3 and runs the dialog with a script whose result
// picks the button. Tests act through the messages a user's clicks would cause and read the table
// back as text; Staves then reads what was stored.
class AssignStavesDlgTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        SetUpPageLayoutDocument();
        ScoreBuilder().Measures(2).Staff(1).Staff(2).Staff(3);
        // The dialog's template comes from the resource library, so that module is set before a
        // dialog opens and taken back in TearDown.
        CDialog::SetTemplateModule(ResourceLibraryHandle);
    }
    void TearDown() override {
        // The robot refers to the script passed to Run, which is gone once Run has returned, so it
        // must not stay installed.
        WindowCore::SetDialogRobot(nullptr);
        CDialog::SetTemplateModule(nullptr);
        ScoreTest::TearDown();
    }
    bool Run(std::function<bool(HWND)> script, int16_t& choice) {
        // True from the script ends the dialog with OK, false with Cancel. A different template
        // stops at the ASSERT, before the script runs or a button is posted. Capturing by
        // reference works because the dialog runs while Run is still active.
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            ASSERT_EQ(templateId, static_cast<int>(kTemplate));
            const bool ok = script(dialog);
            PostMessageW(dialog, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
        return RunAssignStavesDialog(nullptr, choice);
    }
    // A click on the check cell of the row, as the table reports it.
    static void Click(HWND dialog, int row) {
        NMLVDISPINFOW info{};
        info.hdr.hwndFrom = GetDlgItem(dialog, Table);
        info.hdr.idFrom = static_cast<UINT_PTR>(Table);
        // The table asks to edit a label when a cell is clicked; the dialog takes this for subitem
        // 1 as a toggle of the row's check. Row 0 stands for all staves and row n for staff n.
        info.hdr.code = LVN_BEGINLABELEDITW;
        info.item.iItem = row;
        info.item.iSubItem = 1;
        SendMessageW(dialog, WM_NOTIFY, static_cast<WPARAM>(Table), reinterpret_cast<LPARAM>(&info));
    }
    // The check column as text, row by row.
    static std::string Checks(HWND dialog) {
        HWND table = GetDlgItem(dialog, Table);
        const int rows = static_cast<int>(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0));
        std::string out;
        for (int row = 0; row < rows; ++row) {
            WCHAR text[8] = {};
            LVITEMW item{};
            item.iSubItem = 1;
            item.pszText = text;
            item.cchTextMax = 8;
            SendMessageW(table, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
            // One character per row, the all-staves row first: "..X." means that staff 2 alone is
            // ticked.
            out += text[0] == u'X' ? 'X' : '.';
        }
        return out;
    }
    static void Press(HWND dialog, int id) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    static std::u16string Name(HWND dialog) {
        WCHAR text[64] = {};
        // The qualification is needed: inside the class, plain Name is this function, not the
        // control id.
        GetDlgItemTextW(dialog, AssignStavesItem::Name, text, 64);
        return text;
    }
    // Reads the list from the document, not from the dialog. A list without staves, or without a
    // score list at all, gives an empty vector.
    static std::vector<int16_t> Staves(int number) {
        const ShowStaffList list(SL_TYPE_STAFFLIST, number, true);
        const SCVLIST<int16_t>* staves = list.ListOfTag(list.GetTag(ShowStaffList::kScoreList));
        std::vector<int16_t> out;
        for (int i = 0; staves && i < staves->GetSize(); ++i)
            out.push_back((*staves)[i]);
        return out;
    }
};

TEST_F(AssignStavesDlgTest, AFirstListIsMadeOnOpeningAndItsTickedStavesAreTheChoice) {
    // -5 is no list number, so the 1 expected later must have been written by the dialog.
    int16_t choice = -5;
    const bool ok = Run(
        [](HWND d) {
            EXPECT_EQ(Name(d), u"New Staff List");
            EXPECT_EQ(Checks(d), "....") << "the all-staves row and three staves";
            Click(d, 2);
            EXPECT_EQ(Checks(d), "..X.");
            Click(d, 0);
            EXPECT_EQ(Checks(d), "XXXX") << "the first row ticks every staff";
            Click(d, 3);
            EXPECT_EQ(Checks(d), ".XX.") << "one staff off clears the first row";
            Click(d, 3);
            EXPECT_EQ(Checks(d), "XXXX") << "the last staff on ticks it again";
            // All three staves are ticked at this point; taking off staff 1 leaves the 2 and 3
            // expected in the stored list.
            Click(d, 1);
            SetDlgItemTextW(d, AssignStavesItem::Name, u"Winds");
            return true;
        },
        choice);
    ASSERT_TRUE(ok);
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(Staves(1), (std::vector<int16_t>{2, 3}));
    EXPECT_STREQ(ShowStaffList(SL_TYPE_STAFFLIST, 1, true).name.GetText(), "Winds");
}

TEST_F(AssignStavesDlgTest, ListsAreSwitchedMadeAndDeletedAndCancelTakesEverythingBack) {
    ShowStaffList strings(SL_TYPE_STAFFLIST);
    strings.SetName(ScvString("Strings"));
    strings.ListOfTag(strings.GetTag(ShowStaffList::kScoreList))->Append(3);
    // Saved under 4, which leaves 1 free: the list made in the dialog takes 1, and its absence is
    // checked after Cancel.
    ASSERT_EQ(strings.Save(4), 4);
    int16_t choice = 0;
    Run(
        [](HWND d) {
            EXPECT_EQ(Name(d), u"Strings") << "the existing list, no new one";
            EXPECT_EQ(Checks(d), "...X");
            Press(d, NewList);
            EXPECT_EQ(Name(d), u"New Staff List");
            EXPECT_EQ(Checks(d), "....");
            EXPECT_EQ(SendDlgItemMessageW(d, ListPopup, CB_GETCOUNT, 0, 0), 2);
            // Deletes the new list, which is the one shown; the second press then deletes
            // "Strings", leaving nothing to name.
            Press(d, DeleteList);
            EXPECT_EQ(SendDlgItemMessageW(d, ListPopup, CB_GETCOUNT, 0, 0), 1);
            Press(d, DeleteList);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, AssignStavesItem::Name))) << "no list left";
            return false;
        },
        choice);
    EXPECT_EQ(Staves(4), (std::vector<int16_t>{3})) << "Cancel rolled the deletion back";
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(SL_TYPE_STAFFLIST, 1)) << "and the list made";
    // Runs on the list that Cancel brought back; deleting it and confirming leaves no list, so the
    // choice is 0.
    Run(
        [](HWND d) {
            Press(d, DeleteList);
            return true;
        },
        choice);
    EXPECT_EQ(choice, 0) << "OK with no list left";
}

} // namespace
