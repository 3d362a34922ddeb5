// The executable-shape dialog and its value list, and the select dialogs that create, edit and choose executable
// shapes and shapes: what the fields show and store, when the value list is written, the undo steps, and the fit
// of a shape into a cell.

#include "Scv/ScoreDialogs/SmartShapes/ExecShapeDialog.h"
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Records/ExecShapes.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/Mensor/File/UndoCaptions.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace ExecDlg = ExecShapeDialog;

// The dialogs are modal, so a test first hands Script the steps to run for each template and then
// calls the function that opens the dialog; the steps finish by posting OK or Cancel. Nested
// dialogs work the same way: a command sent from one dialog's steps returns after the dialog it
// opened has run its own steps and closed, so the lines behind it see the result. Afterwards the
// tests compare the caller's record, the stored definitions and the number and captions of undo
// steps. Window place and zoom are tested against settings held in memory, and the fit of a shape
// without a dialog.
class ExecShapeDialogTest : public ScriptedDialogTest<ScoreTest> {
protected:
    // Sent, so the command and any dialog it opens are finished when this returns.
    static void Command(HWND window, int id) { SendMessageW(window, WM_COMMAND, static_cast<WPARAM>(id), 0); }
    // Posted, so the dialog ends from its own message loop after the steps have returned, not in
    // the middle of them.
    static void Ok(HWND window) { PostMessageW(window, WM_COMMAND, IDOK, 0); }
    static void Cancel(HWND window) { PostMessageW(window, WM_COMMAND, IDCANCEL, 0); }
    // Stores a shape holding nothing but its end. Saving under 0 takes a new number, which is
    // returned; 0 would mean that nothing was stored.
    static uint16_t NewShape() {
        Shape shape;
        shape.AddEnd();
        return shape.Save(0);
    }
    // Reads the list record by record until one is missing. Whole records are appended, zeros at
    // the end included, and a definition without a list gives an empty vector.
    static std::vector<int16_t> StoredValues(uint16_t number) {
        std::vector<int16_t> values;
        EXECLIST list;
        for (int16_t inci = 0; LoadOtherInci(OtherTag::SampleList, number, inci, &list); ++inci)
            values.insert(values.end(), list.values, list.values + kExecListValues);
        return values;
    }
    // The caption number of the newest undo step, or 0 when there is no step to ask about.
    static int32_t LastCaption() {
        DocUndoInfo info;
        return GetUndoStepInfo(GetLastUndoStepNumber(), info) ? info.header.type : 0;
    }
};

TEST_F(ExecShapeDialogTest, TheFieldsShowTheWordsAndOkStoresThemWithHighBytesCutToEightBits) {
    // The two words hold a pair of bytes each: 0x0203 shows as 2 and 3, 0x0405 as 4 and 5.
    EXECSHAPEREC record{7, 0x0203, 0x0405, 600, 3, EXECSHAPEREC::kFirstSwitch};
    std::map<int, std::string> shown;
    Script({{static_cast<int>(ExecDlg::kTemplate), [&](HWND d) {
                 // The fields are collected before the steps type into them, so the map holds what
                 // the dialog showed on opening.
                 for (int id : {ExecDlg::kShape, ExecDlg::kTimeHigh, ExecDlg::kTimeLow, ExecDlg::kLevelHigh,
                                ExecDlg::kLevelLow, ExecDlg::kSampleRate, ExecDlg::kRepeatCount})
                     shown[id] = std::to_string(GetDlgItemInt(d, id, nullptr, FALSE));
                 shown[ExecDlg::kFirstSwitch] = std::to_string(IsDlgButtonChecked(d, ExecDlg::kFirstSwitch));
                 shown[ExecDlg::kSecondSwitch] = std::to_string(IsDlgButtonChecked(d, ExecDlg::kSecondSwitch));
                 // 300 is 0x12C and 260 is 0x104. Each keeps its low eight bits, 0x2C and 0x04, so
                 // neither spills into the other half of the word.
                 SetDlgItemTextA(d, ExecDlg::kTimeHigh, "300");
                 SetDlgItemTextA(d, ExecDlg::kTimeLow, "260");
                 SetDlgItemTextA(d, ExecDlg::kSampleRate, "65535");
                 // Numbers for a whole word are held at the limit instead of cut: cutting 70000 to
                 // sixteen bits would give 4464.
                 SetDlgItemTextA(d, ExecDlg::kRepeatCount, "70000");
                 CheckDlgButton(d, ExecDlg::kSecondSwitch, BST_CHECKED);
                 // CheckDlgButton changes the look of the button and notifies nobody, so the
                 // command is sent as a click would send it.
                 Command(d, ExecDlg::kSecondSwitch);
                 Ok(d);
             }}});
    ASSERT_TRUE(EditExecShapeRecord(nullptr, 1, record));
    const std::map<int, std::string> expected{
        {ExecDlg::kShape, "7"},       {ExecDlg::kTimeHigh, "2"},    {ExecDlg::kTimeLow, "3"},
        {ExecDlg::kLevelHigh, "4"},   {ExecDlg::kLevelLow, "5"},    {ExecDlg::kSampleRate, "600"},
        {ExecDlg::kRepeatCount, "3"}, {ExecDlg::kFirstSwitch, "1"}, {ExecDlg::kSecondSwitch, "0"}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(static_cast<uint16_t>(record.timeScale), 0x2C04) << "300 keeps 0x2C; the low byte takes 260's 0x04";
    // The record keeps a signed sixteen-bit word, in which 65535 reads as -1; the cast compares it
    // as unsigned.
    EXPECT_EQ(static_cast<uint16_t>(record.sampleRate), 65535);
    EXPECT_EQ(static_cast<uint16_t>(record.repeatCount), 65535) << "a number above 65535 is held at 65535";
    EXPECT_EQ(record.flag, EXECSHAPEREC::kFirstSwitch | EXECSHAPEREC::kSecondSwitch);

    const EXECSHAPEREC before = record;
    Script({{static_cast<int>(ExecDlg::kTemplate), [&](HWND d) {
                 SetDlgItemTextA(d, ExecDlg::kShape, "99");
                 Cancel(d);
             }}});
    EXPECT_FALSE(EditExecShapeRecord(nullptr, 1, record));
    EXPECT_EQ(record.shapeID, before.shapeID) << "Cancel leaves the caller's record";
}

TEST_F(ExecShapeDialogTest, AValueListFlagWithoutItsListOpensClearedAndOkStoresItCleared) {
    EXECSHAPEREC record = EXECSHAPEREC::NewDefinition();
    // The flag claims a list, but none has been stored for definition 4, which is edited below.
    record.flag = EXECSHAPEREC::kHasSampleList;
    // 99 is no button state, so the check below also shows that the steps ran.
    UINT checked = 99;
    Script({{static_cast<int>(ExecDlg::kTemplate), [&](HWND d) {
                 checked = IsDlgButtonChecked(d, ExecDlg::kValueList);
                 Ok(d);
             }}});
    ASSERT_TRUE(EditExecShapeRecord(nullptr, 4, record));
    EXPECT_EQ(checked, static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(record.flag & EXECSHAPEREC::kHasSampleList, 0);
}

TEST_F(ExecShapeDialogTest, TheValueListIsWrittenWhenItsDialogClosesEvenWhenTheShapeDialogIsThenCancelled) {
    EXECSHAPEREC record = EXECSHAPEREC::NewDefinition();
    UINT checkedAfter = 0;
    Script({{static_cast<int>(ExecDlg::kTemplate),
             [&](HWND d) {
                 // The value list dialog opens and closes within this line; its steps are the
                 // second entry of the script.
                 Command(d, ExecDlg::kValueList);
                 checkedAfter = IsDlgButtonChecked(d, ExecDlg::kValueList);
                 Cancel(d);
             }},
            {static_cast<int>(ValueListDialog::kTemplate), [&](HWND d) {
                 SetDlgItemTextA(d, ValueListDialog::kFirstValue, "60");
                 // The value fields have consecutive ids, so the second value is the first id plus
                 // 1.
                 SetDlgItemTextA(d, ValueListDialog::kFirstValue + 1, "-2");
                 Ok(d);
             }}});
    EXPECT_FALSE(EditExecShapeRecord(nullptr, 2, record));
    EXPECT_EQ(checkedAfter, static_cast<UINT>(BST_CHECKED));
    // The two typed values are stored although the dialog that opened the list was cancelled; the
    // places not typed into hold 0.
    EXPECT_EQ(StoredValues(2), (std::vector<int16_t>{60, -2, 0, 0, 0, 0}));
    EXPECT_EQ(record.flag, 0) << "the cancelled dialog does not store the flag";

    // The next opening reads the list (the flag set now) and a first value of 0 deletes it and clears the flag.
    record.flag = EXECSHAPEREC::kHasSampleList;
    std::string first;
    Script({{static_cast<int>(ExecDlg::kTemplate),
             [&](HWND d) {
                 Command(d, ExecDlg::kValueList);
                 Ok(d);
             }},
            {static_cast<int>(ValueListDialog::kTemplate), [&](HWND d) {
                 first = std::to_string(GetDlgItemShort(d, ValueListDialog::kFirstValue));
                 // A list ends at its first zero, so a zero in front means a list with no values,
                 // and its record goes.
                 SetDlgItemTextA(d, ValueListDialog::kFirstValue, "0");
                 Ok(d);
             }}});
    ASSERT_TRUE(EditExecShapeRecord(nullptr, 2, record));
    EXPECT_EQ(first, "60");
    EXPECT_TRUE(StoredValues(2).empty());
    // This time the shape dialog ends with OK, so the cleared flag does reach the caller's record.
    EXPECT_EQ(record.flag & EXECSHAPEREC::kHasSampleList, 0);
}

TEST_F(ExecShapeDialogTest, TheValueListEndsAtItsFirstZeroAndPagesFourValuesAtATime) {
    // The 7, 2 and 1 behind the first zero are not part of the list: they are dropped on opening
    // and come back neither on a page nor in the result.
    int16_t values[6] = {5, 3, 0, 7, 2, 1};
    std::vector<std::string> pages;
    std::string title;
    // Starts as true, so the false expected below must have been read from the dialog.
    bool previousEnabled = true;
    Script({{static_cast<int>(ValueListDialog::kTemplate), [&](HWND d) {
                 char text[64] = {};
                 GetWindowTextA(d, text, sizeof text);
                 title = text;
                 previousEnabled = IsDlgItemEnabled(d, ValueListDialog::kPrevious);
                 // Writes the visible window as label=value pairs, then whether Next can still be
                 // pressed, for instance "1=5 2=3 3=0 4=0 next".
                 auto page = [&] {
                     std::string shown;
                     for (int k = 0; k < ValueListDialog::kShown; ++k)
                         shown += std::to_string(GetDlgItemInt(d, ValueListDialog::kFirstLabel + k, nullptr, FALSE)) +
                                  "=" + std::to_string(GetDlgItemShort(d, ValueListDialog::kFirstValue + k)) + " ";
                     pages.push_back(shown + (IsDlgItemEnabled(d, ValueListDialog::kNext) ? "next" : "end"));
                 };
                 page();
                 // The fourth field holds value 4 on this page. The 9 must survive the move to the
                 // next page, although a zero stands before it.
                 SetDlgItemTextA(d, ValueListDialog::kFirstValue + 3, "9");
                 // Four values are visible, but Next moves on by one: the labels go from 1-4 to
                 // 2-5 and then to 3-6, where six values leave nothing further and the button is
                 // disabled.
                 Command(d, ValueListDialog::kNext);
                 page();
                 Command(d, ValueListDialog::kNext);
                 page();
                 Ok(d);
             }}});
    ASSERT_TRUE(RunValueListDialog(nullptr, values, 6, ValueListDialog::kTemplate, 12));
    EXPECT_EQ(title, "Values of Executable Shape 12");
    EXPECT_FALSE(previousEnabled);
    EXPECT_EQ(pages, (std::vector<std::string>{"1=5 2=3 3=0 4=0 next", "2=3 3=0 4=9 5=0 next", "3=0 4=9 5=0 6=0 end"}));
    // Zeros are applied on opening only: the 9 typed behind the zero at place 3 is returned as it
    // stands.
    EXPECT_EQ(std::vector<int16_t>(values, values + 6), (std::vector<int16_t>{5, 3, 0, 9, 0, 0}));
}

TEST_F(ExecShapeDialogTest, CreateInTheSelectDialogStoresANewDefinitionAtTheFirstFreeNumberInOneStep) {
    // With 1 and 3 taken, 2 is the first free number, so the gap is filled before the end is
    // extended.
    SaveExecShapeRec(EXECSHAPEREC::NewDefinition(), 1);
    SaveExecShapeRec(EXECSHAPEREC::NewDefinition(), 3);
    const uint32_t steps = GetLastUndoStepNumber();
    std::string startedAs;
    // Create returns only after the shape dialog has closed, so the OK that follows confirms the
    // select dialog with the new definition already chosen.
    Script({{static_cast<int>(SelectItems::kTemplate), [&](HWND d) { Command(d, SelectItems::kCreate), Ok(d); }},
            {static_cast<int>(ExecDlg::kTemplate), [&](HWND d) {
                 startedAs = std::to_string(GetDlgItemInt(d, ExecDlg::kTimeHigh, nullptr, FALSE)) + "/" +
                             std::to_string(GetDlgItemInt(d, ExecDlg::kTimeLow, nullptr, FALSE)) + " rate " +
                             std::to_string(GetDlgItemInt(d, ExecDlg::kSampleRate, nullptr, FALSE));
                 SetDlgItemTextA(d, ExecDlg::kRepeatCount, "4");
                 Ok(d);
             }}});
    uint16_t chosen = 1;
    ASSERT_TRUE(RunExecShapeSelectDialog(nullptr, chosen, nullptr, true));
    EXPECT_EQ(startedAs, "1/1 rate 1");
    EXPECT_EQ(chosen, 2) << "the new definition is the dialog's choice";
    EXECSHAPEREC stored;
    ASSERT_TRUE(LoadExecShapeRec(stored, 2));
    EXPECT_EQ(stored.repeatCount, 4);
    // Creating the definition and filling in its fields make one undo step together.
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_EQ(LastUndoCaption(), "Create Executable Shape");

    // A cancelled create leaves neither a definition nor a step; a confirmed edit marks the dialog edited.
    Script({{static_cast<int>(SelectItems::kTemplate), [&](HWND d) { Command(d, SelectItems::kCreate), Cancel(d); }}});
    EXPECT_FALSE(RunExecShapeSelectDialog(nullptr, chosen, nullptr, true));
    // Numbers 1 to 3 are taken by now, so 4 is where a new definition would have gone.
    EXPECT_FALSE(ExecShapeExists(4));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    bool edited = false;
    Script({{static_cast<int>(SelectItems::kTemplate), [&](HWND d) { Command(d, SelectItems::kEdit), Ok(d); }},
            {static_cast<int>(ExecDlg::kTemplate),
             [&](HWND d) { SetDlgItemTextA(d, ExecDlg::kSampleRate, "8"), Ok(d); }}});
    // The number passed in is the starting choice, so Edit acts on definition 3.
    chosen = 3;
    ASSERT_TRUE(RunExecShapeSelectDialog(nullptr, chosen, &edited, true));
    EXPECT_TRUE(edited);
    EXPECT_EQ(chosen, 3);
    ASSERT_TRUE(LoadExecShapeRec(stored, 3));
    EXPECT_EQ(stored.sampleRate, 8);
    EXPECT_EQ(LastUndoCaption(), "Edit Executable Shape");
}

TEST_F(ExecShapeDialogTest, TheSelectDialogListsTheDefinitionsAndTheKeysChooseOne) {
    for (uint16_t n : {2, 5, 9})
        SaveExecShapeRec(EXECSHAPEREC::NewDefinition(), n);
    const SelectionDialogItem item{2, LibrarySelect::kExecShapeKind};
    // The dialog object is made here and not inside a helper function, so the steps can ask it for
    // its items while it runs.
    ExecShapeSelectDialog dialog(nullptr, &item, true);
    std::vector<uint16_t> listed;
    Script({{static_cast<int>(SelectItems::kTemplate), [&](HWND d) {
                 for (int i = 0; i < dialog.GetItemCount(); ++i)
                     listed.push_back(dialog.GetItem(i).number);
                 // The key goes to the dialog window itself; from the starting choice 2, one step
                 // right is the next stored number, 5, and not 3.
                 SendMessageW(d, WM_KEYDOWN, VK_RIGHT, 0);
                 Ok(d);
             }}});
    ASSERT_TRUE(dialog.DoModal());
    EXPECT_EQ(listed, (std::vector<uint16_t>{2, 5, 9}));
    EXPECT_EQ(dialog.current.number, 5);
}

TEST_F(ExecShapeDialogTest, MoveDuplicateAndRemoveChangeTheStoredDefinitionsEachInOneStep) {
    for (int16_t n = 1; n <= 3; ++n) {
        EXECSHAPEREC record = EXECSHAPEREC::NewDefinition();
        // The rates 10, 20 and 30 identify the definitions once their numbers change.
        record.sampleRate = static_cast<int16_t>(n * 10);
        SaveExecShapeRec(record, static_cast<uint16_t>(n));
    }
    // Lists the rates in number order and stops at the first missing number, so a gap left by a
    // removal would shorten the result.
    auto rates = [] {
        std::vector<int> rates;
        EXECSHAPEREC record;
        for (uint16_t n = 1; LoadExecShapeRec(record, n); ++n)
            rates.push_back(record.sampleRate);
        return rates;
    };
    const uint32_t steps = GetLastUndoStepNumber();
    std::vector<int32_t> captions;
    std::string buttons;
    // The caption is read right after each command, before the next one adds a step of its own.
    auto command = [&](HWND d, int id) {
        Command(d, id);
        captions.push_back(LastCaption());
    };
    const SelectionDialogItem third{3, LibrarySelect::kExecShapeKind};
    ExecShapeSelectDialog dialog(nullptr, &third, true);
    Script({{static_cast<int>(SelectItems::kTemplate), [&](HWND d) {
                 // One digit per button: "10" means that the last item can move earlier but not
                 // later.
                 buttons = std::to_string(IsDlgItemEnabled(d, SelectItems::kMoveEarlier)) +
                           std::to_string(IsDlgItemEnabled(d, SelectItems::kMoveLater));
                 // The stored order goes from 10, 20, 30 to 10, 30, 20. The moved item stays
                 // current, now at index 1.
                 command(d, SelectItems::kMoveEarlier);
                 buttons += " " + std::to_string(dialog.CurrentIndex());
                 SendMessageW(d, WM_KEYDOWN, VK_HOME, 0);
                 // Home has made the first item current, so its 10 is copied behind the last: 10,
                 // 30, 20, 10. The copy, number 4, becomes current.
                 command(d, SelectItems::kDuplicate);
                 buttons += " " + std::to_string(dialog.current.number);
                 SendMessageW(d, WM_KEYDOWN, VK_HOME, 0);
                 SendMessageW(d, WM_KEYDOWN, VK_RIGHT, 0);
                 // Home and one step right reach the 30, which goes; the later ones close up to
                 // 10, 20, 10, leaving three items.
                 command(d, SelectItems::kRemove);
                 buttons += " " + std::to_string(dialog.GetItemCount());
                 Ok(d);
             }}});
    ASSERT_TRUE(dialog.DoModal());
    EXPECT_EQ(buttons, "10 1 4 3") << "the last item moves earlier only; the copy takes number 4";
    EXPECT_EQ(rates(), (std::vector<int>{10, 20, 10})) << "30 moved before 20, 10 was copied to 4, 30 was removed";
    // Three commands make three steps; moving through the items with the keys adds none.
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 3);
    EXPECT_EQ(captions,
              (std::vector<int32_t>{LibraryString::MoveLibraryItemCaption, LibraryString::DuplicateLibraryItemCaption,
                                    LibraryString::RemoveLibraryItemCaption}));
}

TEST_F(ExecShapeDialogTest, TheShapeButtonChoosesAShapeForNoneAndRunsTheDesignerForAStoredOne) {
    const uint16_t first = NewShape(), second = NewShape();
    ASSERT_NE(first, 0);
    std::string chosen;
    Script({{static_cast<int>(ExecDlg::kTemplate),
             [&](HWND d) {
                 // 0 names no shape, which is the case where the button opens the select dialog
                 // instead of the designer.
                 SetDlgItemTextA(d, ExecDlg::kShape, "0");
                 Command(d, ExecDlg::kShapeButton);
                 chosen = std::to_string(GetDlgItemInt(d, ExecDlg::kShape, nullptr, FALSE));
                 Ok(d);
             }},
            {static_cast<int>(SelectItems::kTemplate), [&](HWND d) {
                 // End chooses the last shape, the second one; the select dialog's OK then puts
                 // its number into the shape field.
                 SendMessageW(d, WM_KEYDOWN, VK_END, 0);
                 Ok(d);
             }}});
    EXECSHAPEREC record = EXECSHAPEREC::NewDefinition();
    ASSERT_TRUE(EditExecShapeRecord(nullptr, 1, record));
    EXPECT_EQ(chosen, std::to_string(second));
    EXPECT_EQ(record.shapeID, static_cast<int16_t>(second));

    // A stored shape goes to the designer, which is not part of the program yet: the number stays and no step
    // is left behind; a number naming no shape is refused.
    const uint32_t steps = GetLastUndoStepNumber();
    // Forgets the dialogs of the first run, so the list compared below holds those of the second
    // alone.
    opened.clear();
    Script({{static_cast<int>(ExecDlg::kTemplate), [&](HWND d) {
                 // The record carries the second shape from the first run, so the field already
                 // names a stored shape.
                 Command(d, ExecDlg::kShapeButton);
                 chosen = std::to_string(GetDlgItemInt(d, ExecDlg::kShape, nullptr, FALSE));
                 Ok(d);
             }}});
    ASSERT_TRUE(EditExecShapeRecord(nullptr, 1, record));
    EXPECT_EQ(chosen, std::to_string(second));
    EXPECT_EQ(opened, std::vector<int>{static_cast<int>(ExecDlg::kTemplate)}) << "no select dialog for a stored shape";
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
    // No shape is stored under 500, so the edit returns false.
    uint16_t missing = 500;
    EXPECT_FALSE(EditExecShape(nullptr, missing, LibrarySelect::kExecShapeFilter));
}

TEST_F(ExecShapeDialogTest, AShapeDialogWithAKindFilterListsOnlyShapesOfThatKind) {
    const uint16_t plain = NewShape(), kind7 = NewShape();
    ShapeHeader header;
    ASSERT_TRUE(Shape::LoadHeader(kind7, header));
    // Both shapes are made alike; rewriting this one's header is all that sets them apart for the
    // filter.
    header.kind = LibrarySelect::kOnlyKind7;
    ASSERT_TRUE(Shape::SaveHeader(kind7, header));
    struct Case {
        int32_t filter;
        std::vector<uint16_t> listed;
    } cases[] = {{LibrarySelect::kOnlyKind7, {kind7}}, {LibrarySelect::kExecShapeFilter, {plain, kind7}}};
    // The first filter passes only the shape with the changed kind, the second lists both, in
    // number order.
    for (const Case& c : cases) {
        ShapeSelectDialog dialog(nullptr, LibraryString::SelectShapeTitle, c.filter, nullptr, true);
        std::vector<uint16_t> listed;
        Script({{static_cast<int>(SelectItems::kTemplate), [&](HWND d) {
                     for (int i = 0; i < dialog.GetItemCount(); ++i)
                         listed.push_back(dialog.GetItem(i).number);
                     Cancel(d);
                 }}});
        dialog.DoModal();
        EXPECT_EQ(listed, c.listed) << c.filter;
    }
}

TEST_F(ExecShapeDialogTest, MovingShapesCarriesTheirReferencesAndANamedShapeIsNotRemoved) {
    const uint16_t first = NewShape(), second = NewShape();
    // An executable shape draws the second shape.
    EXECSHAPEREC record = EXECSHAPEREC::NewDefinition();
    // This reference is followed through the move below, and it is also what protects the shape
    // from removal.
    record.shapeID = static_cast<int16_t>(second);
    SaveExecShapeRec(record, 1);
    const SelectionDialogItem selected{second, LibrarySelect::kShapeKind};
    ShapeSelectDialog dialog(nullptr, LibraryString::SelectShapeTitle, LibrarySelect::kExecShapeFilter, &selected,
                             true);
    // Stays -1 if the steps never run, which cannot be mistaken for a count.
    int countAfterRemove = -1;
    Script({{static_cast<int>(SelectItems::kTemplate), [&](HWND d) {
                 // The second shape moves before the first: the executable shape names it by its new number.
                 Command(d, SelectItems::kMoveEarlier);
                 // The shape it draws is now the first; removing it is refused.
                 SendMessageW(d, WM_KEYDOWN, VK_HOME, 0);
                 // The moved shape now has the first number and is still named by the executable
                 // shape, so the command leaves both items in the list.
                 Command(d, SelectItems::kRemove);
                 countAfterRemove = dialog.GetItemCount();
                 Ok(d);
             }}});
    ASSERT_TRUE(dialog.DoModal());
    // Read again from the store, because the move changes the stored definition and not this local
    // copy.
    ASSERT_TRUE(LoadExecShapeRec(record, 1));
    // The shape is still the same one, but its number is now the first, and the reference was
    // rewritten to match.
    EXPECT_EQ(record.shapeID, static_cast<int16_t>(first));
    EXPECT_EQ(countAfterRemove, 2);
    EXPECT_TRUE(Shape::Exists(first));
    EXPECT_TRUE(Shape::Exists(second));
}

// The settings file of a test: texts and numbers by key.
struct SettingsInMemory : ApplicationServices {
    // The section name is ignored and the key alone finds the text. The copy is cut to the
    // buffer's size and still ends with a null.
    void ReadSettingString(const char*, const char* key, const char* defaultText, char* buffer, int size) override {
        const auto found = texts.find(key);
        std::snprintf(buffer, static_cast<size_t>(size), "%s",
                      found != texts.end() ? found->second.c_str() : defaultText);
    }
    void WriteSettingString(const char*, const char* key, const char* text) override { texts[key] = text; }
    // A key never written gives the caller's default, as in a settings file without that entry.
    int32_t ReadSettingInt(const char*, const char* key, int32_t defaultValue) override {
        const auto found = numbers.find(key);
        return found != numbers.end() ? found->second : defaultValue;
    }
    void WriteSettingInt(const char*, const char* key, int32_t value) override { numbers[key] = value; }
    std::map<std::string, std::string> texts;
    std::map<std::string, int32_t> numbers;
};

TEST_F(ExecShapeDialogTest, TheDialogOpensWhereItWasLeftAndKeepsItsZoom) {
    SettingsInMemory settings;
    // The settings in memory replace the program's for this test; the service that was there is
    // kept to be put back.
    ApplicationServices* previous = RegisterSubsystem<ApplicationServices>(&settings);
    // The four numbers are left, top, right and bottom, not a width and height: the window opens
    // 660 wide and 490 high.
    settings.texts["SelExecShapeWinpos"] = "40 30 700 520";
    settings.numbers["SelExecShapeZoom"] = 1;
    RECT opened{};
    int rows = 0;
    Script({{static_cast<int>(SelectItems::kTemplate), [&](HWND d) {
                 // The place is read before the move below, so it is the one that came from the
                 // settings.
                 GetWindowRect(d, &opened);
                 Command(d, SelectItems::kZoomOut);
                 // Moves the window without resizing it. The new place is stored although the
                 // dialog is then cancelled.
                 MoveWindow(d, 60, 50, opened.right - opened.left, opened.bottom - opened.top, FALSE);
                 Cancel(d);
             }}});
    ExecShapeSelectDialog dialog(nullptr, nullptr, true);
    dialog.DoModal();
    rows = dialog.Rows();
    // The settings are a local object, so the registry must not point to them after the test.
    RegisterSubsystem<ApplicationServices>(previous);
    EXPECT_EQ(opened.left, 40);
    EXPECT_EQ(opened.top, 30);
    EXPECT_EQ(opened.right, 700);
    EXPECT_EQ(opened.bottom, 520);
    // The stored zoom of 1 was read on opening, and one step out wrote 0 back under the same key.
    EXPECT_EQ(settings.numbers["SelExecShapeZoom"], 0) << "zoomed out one step from the stored zoom";
    EXPECT_EQ(rows, LibrarySelect::kRowsAtZoom0);
    long left = 0, top = 0;
    // Only left and top are read back, and both must be found before they are compared.
    ASSERT_EQ(std::sscanf(settings.texts["SelExecShapeWinpos"].c_str(), "%ld %ld", &left, &top), 2);
    EXPECT_EQ(left, 60);
    EXPECT_EQ(top, 50);
}

// The percentage is the largest at which the box w by h still fits the cell W by H. For a cell of
// 100 by 100 and a box of 200 by 50 the width allows 50 and the height 200, so the answer is 50.
TEST(ShapeFit, TheSmallerRatioWinsAndABoxOfNoSizeIsDrawnAtFullSize) {
    struct Case {
        int32_t W, H, w, h, percent;
    } cases[] = {{100, 100, 200, 50, 50},
                 {100, 100, 0, 50, 200},
                 {100, 100, 0, 0, 100},
                 {100, 100, 30000, 10, 1},
                 {90, 60, 30, 30, 200}};
    // A side of 0 sets no limit, so 0 by 50 follows its height to 200, and with both sides 0 the
    // answer is 100. A width of 30000 would give a third of a percent and is held at 1. In the
    // last row 300 and 200 are allowed, and 200 wins: small shapes are enlarged.
    for (const Case& c : cases)
        EXPECT_EQ(ShapeFitPercent(c.W, c.H, c.w, c.h), c.percent) << c.W << " " << c.H << " " << c.w << " " << c.h;
}

} // namespace
