// The note shapes dialog: each note kind's character of each entry, the entries chosen by number (typed numbers
// kept in range, the up-down refusing to leave it) or by position (A and B before C, the first entry), the
// character of the kind left kept when the kind changes, OK keeping the edits and the mode; the entries offered, as
// many as the largest scale of the document's key formats.

#include "Scv/ScoreDialogs/Staves/NoteShapesDialog.h"
#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteShapes.h"
#include "Platform/Mfc/Dialogs.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/CleanState.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Drives the note shapes dialog by window messages, as a user would, and checks both what its
// controls show and what it leaves in the list and state. The free helpers read and work single
// controls. The fixture's Run installs a robot that performs a test's steps inside the modal
// dialog and then presses the closing button, so expectations within the steps see the open dialog
// and those after Run see the stored result. Two tests need no dialog: one checks the mapping
// between position items and entries, the other the number of entries a document offers.
std::u16string ShapeItemText(HWND dialog, int id) {
    return DialogItemText(dialog, id, 64);
}

// Positions count from 1 here and from 0 in the combo box, hence the subtraction. CB_GETLBTEXT
// takes no buffer length, so an item must fit in 64 characters with its terminator.
std::u16string ShapeComboText(HWND dialog, int id, int position) {
    WCHAR text[64] = {};
    SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(position - 1), reinterpret_cast<LPARAM>(text));
    return text;
}

// CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the notification is sent by hand; without
// it the dialog would not notice the new choice.
void ShapeChoose(HWND dialog, int id, int position) {
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(position - 1), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Only the notification is sent; the button's check mark does not change as it would with a real
// click.
void ShapeClick(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// No notification follows by hand, because the edit control reports the change itself when its
// text is set.
void ShapeType(HWND dialog, int id, const char16_t* text) {
    SetDlgItemTextW(dialog, id, text);
}

bool ShapeEnabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

} // namespace

class NoteShapesDialogTest : public DialogRobotTest<CleanStateTest> {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        list.SetSize(5, true);
        // Rows count from 0 and entries from 1: entry 5 is row 4, with quarter 0xE0A4 and half
        // 0xE0B4. The other kinds stay unset, which a later test relies on.
        for (int row = 0; row < 5; ++row) {
            list.SetQuarter(row, 0xE0A0 + static_cast<uint32_t>(row));
            list.SetHalf(row, 0xE0B0 + static_cast<uint32_t>(row));
        }
        // The state only points to the list, so edits confirmed in the dialog can be read from the
        // fixture's list afterwards.
        state.list = &list;
        state.count = 5;
    }
    // Runs the dialog with the steps, then ends it with the button.
    bool Run(const std::function<void(HWND)>& steps, int button) {
        // The robot is called for each dialog that opens, including one opened by the steps, so it
        // has to look at the template first.
        WindowCore::SetDialogRobot([&, button](HWND dialog, int templateId) {
            // The symbol selection opened from the dialog is cancelled.
            if (templateId == static_cast<int>(SymbolSelect::kTemplate)) {
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                // Returning here keeps the steps from running again inside the nested dialog.
                return;
            }
            EXPECT_EQ(templateId, NoteShapesDialog::kTemplate);
            steps(dialog);
            // Posted and not sent, so that the dialog closes from its message loop after the steps
            // have returned.
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        return RunNoteShapesDialog(nullptr, state);
    }

    NoteShapesList list;
    NoteShapesDialogState state;
};

TEST_F(NoteShapesDialogTest, PositionItemsStartTwoEntriesBeforeTheFirst) {
    // The first two items are the last two entries: of 5, item 1 is entry 4 and item 2 is entry 5.
    // From item 3 on, the entry is the item less 2, so item 7 of 7 is entry 5.
    EXPECT_EQ(NoteShapeEntryOfPositionItem(1, 5), 4);
    EXPECT_EQ(NoteShapeEntryOfPositionItem(2, 5), 5);
    EXPECT_EQ(NoteShapeEntryOfPositionItem(3, 5), 1);
    EXPECT_EQ(NoteShapeEntryOfPositionItem(7, 7), 5);
    for (int entry = 1; entry <= 5; ++entry)
        EXPECT_EQ(NoteShapeEntryOfPositionItem(NoteShapePositionItemOfEntry(entry, 5), 5), entry) << entry;
    EXPECT_EQ(NoteShapePositionItemOfEntry(4, 5), 1);
    EXPECT_EQ(NoteShapePositionItemOfEntry(1, 5), 3);
}

TEST_F(NoteShapesDialogTest, ItOpensOnTheQuarterNoteOfTheFirstEntryByNumber) {
    EXPECT_TRUE(Run(
        [](HWND dialog) {
            EXPECT_EQ(SendDlgItemMessageW(dialog, NoteShapesDialog::kKindCombo, CB_GETCOUNT, 0, 0), 4);
            EXPECT_EQ(ShapeComboText(dialog, NoteShapesDialog::kKindCombo, 1), u"Quarter note");
            EXPECT_EQ(ShapeComboText(dialog, NoteShapesDialog::kKindCombo, 4), u"Double whole note");
            EXPECT_EQ(SendDlgItemMessageW(dialog, NoteShapesDialog::kPositionCombo, CB_GETCOUNT, 0, 0), 7);
            EXPECT_EQ(ShapeComboText(dialog, NoteShapesDialog::kPositionCombo, 3), u"C");
            EXPECT_EQ(GetDlgComboSelection(dialog, NoteShapesDialog::kKindCombo), 1);
            EXPECT_EQ(IsDlgItemChecked(dialog, NoteShapesDialog::kByNumber), 1);
            EXPECT_EQ(ShapeItemText(dialog, NoteShapesDialog::kEntryField), u"1");
            EXPECT_TRUE(ShapeEnabled(dialog, NoteShapesDialog::kEntryField));
            EXPECT_FALSE(ShapeEnabled(dialog, NoteShapesDialog::kPositionCombo));
            EXPECT_EQ(GetDlgItemChar(dialog, NoteShapesDialog::kCharacterField), 0xE0A0u);
            // A cancelled symbol selection leaves the character.
            ShapeClick(dialog, NoteShapesDialog::kSymbolButton);
            EXPECT_EQ(GetDlgItemChar(dialog, NoteShapesDialog::kCharacterField), 0xE0A0u);
        },
        IDOK));
    EXPECT_FALSE(state.byPosition);
}

TEST_F(NoteShapesDialogTest, TypedEntryNumbersStayInRange) {
    Run(
        [](HWND dialog) {
            ShapeType(dialog, NoteShapesDialog::kEntryField, u"0");
            EXPECT_EQ(ShapeItemText(dialog, NoteShapesDialog::kEntryField), u"1");
            ShapeType(dialog, NoteShapesDialog::kEntryField, u"9");
            // The dialog rewrites the field while it handles the change, so the corrected number
            // is there as soon as the text is set.
            EXPECT_EQ(ShapeItemText(dialog, NoteShapesDialog::kEntryField), u"5") << "above the count: the count";
            EXPECT_EQ(GetDlgItemChar(dialog, NoteShapesDialog::kCharacterField), 0xE0A4u) << "entry 5 shows";
            ShapeType(dialog, NoteShapesDialog::kEntryField, u"3");
            EXPECT_EQ(GetDlgItemChar(dialog, NoteShapesDialog::kCharacterField), 0xE0A2u);
            ShapeType(dialog, NoteShapesDialog::kEntryField, u"");
            // An empty field is not forced to 1, since that would stop a user from deleting the
            // old number before typing a new one. Entry 3 stays shown.
            EXPECT_EQ(GetDlgItemChar(dialog, NoteShapesDialog::kCharacterField), 0xE0A2u) << "an emptied field waits";
        },
        IDCANCEL);
}

TEST_F(NoteShapesDialogTest, AChangedCharacterIsKeptForTheKindItWasTypedFor) {
    EXPECT_TRUE(Run(
        [](HWND dialog) {
            // The character is stored under the old kind and entry before the new ones are loaded.
            // X goes to the quarter of entry 1 when the kind changes, Y to the half of entry 1
            // when the entry changes, and Z to the half of entry 2 only at OK.
            SetDlgItemChar(dialog, NoteShapesDialog::kCharacterField, 'X');
            ShapeChoose(dialog, NoteShapesDialog::kKindCombo, NoteShapesDialog::kHalf);
            EXPECT_EQ(GetDlgItemChar(dialog, NoteShapesDialog::kCharacterField), 0xE0B0u) << "the half note of entry 1";
            SetDlgItemChar(dialog, NoteShapesDialog::kCharacterField, 'Y');
            ShapeType(dialog, NoteShapesDialog::kEntryField, u"2");
            EXPECT_EQ(GetDlgItemChar(dialog, NoteShapesDialog::kCharacterField), 0xE0B1u);
            SetDlgItemChar(dialog, NoteShapesDialog::kCharacterField, 'Z');
        },
        IDOK));
    EXPECT_EQ(list.GetQuarter(0), static_cast<uint32_t>('X'));
    EXPECT_EQ(list.GetHalf(0), static_cast<uint32_t>('Y'));
    EXPECT_EQ(list.GetHalf(1), static_cast<uint32_t>('Z')) << "OK keeps the character shown";
    EXPECT_EQ(list.GetWhole(0), DefaultNoteShape(1)) << "an entry without a character gives the default";
}

TEST_F(NoteShapesDialogTest, ByPositionTheComboChoosesTheEntry) {
    EXPECT_TRUE(Run(
        [](HWND dialog) {
            ShapeClick(dialog, NoteShapesDialog::kByPosition);
            // Sets the radio buttons to what a real click would leave, as ShapeClick sends only
            // the message.
            CheckRadioButton(dialog, NoteShapesDialog::kByNumber, NoteShapesDialog::kByPosition,
                             NoteShapesDialog::kByPosition);
            EXPECT_EQ(ShapeItemText(dialog, NoteShapesDialog::kEntryField), u"");
            EXPECT_FALSE(ShapeEnabled(dialog, NoteShapesDialog::kEntryField));
            EXPECT_TRUE(ShapeEnabled(dialog, NoteShapesDialog::kPositionCombo));
            EXPECT_EQ(GetDlgComboSelection(dialog, NoteShapesDialog::kPositionCombo), 3) << "entry 1 is C";
            ShapeChoose(dialog, NoteShapesDialog::kPositionCombo, 1);
            // Item 1 of 5 entries is entry 4, which is row 3 and so 0xE0A3.
            EXPECT_EQ(GetDlgItemChar(dialog, NoteShapesDialog::kCharacterField), 0xE0A3u) << "A is entry 4 of 5";
            ShapeChoose(dialog, NoteShapesDialog::kPositionCombo, 2);
            EXPECT_EQ(GetDlgItemChar(dialog, NoteShapesDialog::kCharacterField), 0xE0A4u);
        },
        IDOK));
    EXPECT_TRUE(state.byPosition);
    // Item 2 was chosen last, and the state keeps its entry number, not its place in the combo.
    EXPECT_EQ(state.entry, 5);
}

TEST_F(NoteShapesDialogTest, TheUpDownStaysBetweenOneAndTheCount) {
    Run(
        [](HWND dialog) {
            HWND spin = GetDlgItem(dialog, NoteShapesDialog::kEntrySpin);
            // The last two values are the present position and the step. 5 + 1 would pass the
            // count of 5, and a nonzero answer to UDN_DELTAPOS refuses the move.
            NMUPDOWN beyond{{spin, static_cast<uintptr_t>(NoteShapesDialog::kEntrySpin), UDN_DELTAPOS}, 5, 1};
            EXPECT_NE(SendMessageW(dialog, WM_NOTIFY, NoteShapesDialog::kEntrySpin, reinterpret_cast<LPARAM>(&beyond)),
                      0);
            // 1 - 1 would give entry 0, which is refused too.
            NMUPDOWN before{{spin, static_cast<uintptr_t>(NoteShapesDialog::kEntrySpin), UDN_DELTAPOS}, 1, -1};
            EXPECT_NE(SendMessageW(dialog, WM_NOTIFY, NoteShapesDialog::kEntrySpin, reinterpret_cast<LPARAM>(&before)),
                      0);
            NMUPDOWN inside{{spin, static_cast<uintptr_t>(NoteShapesDialog::kEntrySpin), UDN_DELTAPOS}, 2, 1};
            EXPECT_EQ(SendMessageW(dialog, WM_NOTIFY, NoteShapesDialog::kEntrySpin, reinterpret_cast<LPARAM>(&inside)),
                      0);
            // The notification only asks for leave to move. The entry changes with the scroll
            // message, which carries the new position 3 in its high word.
            SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), reinterpret_cast<LPARAM>(spin));
            EXPECT_EQ(ShapeItemText(dialog, NoteShapesDialog::kEntryField), u"3");
            EXPECT_EQ(GetDlgItemChar(dialog, NoteShapesDialog::kCharacterField), 0xE0A2u);
        },
        IDCANCEL);
}

TEST_F(NoteShapesDialogTest, CancelAnswersFalse) {
    EXPECT_FALSE(Run([](HWND dialog) { ShapeClick(dialog, NoteShapesDialog::kByPosition); }, IDCANCEL));
}

// A key format's record holds its chromatic divisions, then its scale steps; seven steps at the least.
class NoteShapeLimitTest : public ScoreTest {};

TEST_F(NoteShapeLimitTest, TheEntriesOfferedAreTheLargestScaleOfTheKeyFormats) {
    EXPECT_EQ(GetNoteShapeStyleLimit(), 7) << "no key format of its own";
    // The second word counts: 9 wins over 5. An answer of 31 would mean that the divisions were
    // read, and 5 that the last record had won.
    ScoreRecords().Other(OtherTag::KeyFormat, 5, 0, {31, 9}).Other(OtherTag::KeyFormat, 6, 0, {12, 5});
    EXPECT_EQ(GetNoteShapeStyleLimit(), 9);
}
