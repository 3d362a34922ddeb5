// The expression select dialog: the copy suffix of a duplicate's description, the listing in the user's order and
// by category with the caption and the create button's text, the duplicate placed after its source in one undo
// step, and the cells drawn (where each cell has ink; a marking drawn as brackets shows its bracket's figure).

#include "Scv/ScoreDialogs/Selectors/ExprSelectDialog.h"
#include "Scv/ScoreDialogs/Selectors/ExpressionSelectItems.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ShapeExpressionDrawing.h"
#include "Mensor/Graf/Dyna/ExpressionOrderList.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Output/DrawColors.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/ExpectedDump.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test starts from the same score: two categories and three text expressions, with a saved
// order list. The tests open the real modal dialog and steer it through a robot callback that
// receives its window, so whatever a script reads has to be copied to the test's locals before the
// dialog closes.
class ExprSelectDialogTest : public DialogRobotTest<ScoreTest> {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        DynamicsCategory().Save(CategoryType::Dynamics);
        TempoMarksCategory().Save(CategoryType::TempoMarks);
        // The expressions are created in the reverse of the order saved below, so a dialog that
        // listed them as created would fail the tests.
        forte_ = AddTextExpression(u"forte", CategoryType::Dynamics);
        allegro_ = AddTextExpression(u"Allegro", CategoryType::TempoMarks);
        piano_ = AddTextExpression(u"piano", CategoryType::Dynamics);
        // The user's order: piano, Allegro, forte.
        ExpressionOrderList order;
        order.Load();
        // Emptied before appending, so that the saved order holds just the three entries below, in
        // that sequence.
        order.Clear();
        for (int16_t id : {piano_, allegro_, forte_})
            order.Append(SelectionDialogItem{static_cast<uint16_t>(id), ExprSelect::kTextKind});
        order.Save(true);
    }
    // The robot must be set before DoModal, which returns only once the dialog has closed. A
    // script therefore has to end by posting IDOK or IDCANCEL itself.
    bool Run(ExprSelectDialog& dialog, std::function<void(HWND)> script) {
        WindowCore::SetDialogRobot([&](HWND window, int) { script(window); });
        return dialog.DoModal();
    }
    // Finds the category by its displayed text, so a test depends on the name and not on the
    // position in the popup. An unknown name records a failure but lets the script run on, so that
    // it still reaches the message that closes the dialog.
    static void ChooseCategory(HWND window, const std::u16string& name) {
        for (int i = 0; i < GetComboCount(window, ExprSelect::kCategoryPopup); ++i) {
            WCHAR text[64] = {};
            SendMessageW(GetDlgItem(window, ExprSelect::kCategoryPopup), CB_GETLBTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
            if (name == text) {
                // The selection helper counts from one while CB_GETLBTEXT counts from zero: the
                // entry read at index 2 is selected as 3.
                SetDlgComboSelection(window, ExprSelect::kCategoryPopup, i + 1);
                // Windows sends no CBN_SELCHANGE for a selection set by code, so it is sent by
                // hand. SendMessageW returns after the dialog has handled it, which lets a script
                // read the new listing on its next line.
                SendMessageW(window, WM_COMMAND, MAKEWPARAM(ExprSelect::kCategoryPopup, CBN_SELCHANGE), 0);
                return;
            }
        }
        ADD_FAILURE() << "no such category";
    }
    // Gives the numbers alone, without the kinds. That is enough here because the fixture creates
    // nothing but text expressions.
    static std::vector<uint16_t> Listed(ExprSelectDialog& dialog) {
        std::vector<uint16_t> numbers;
        for (int i = 0; i < dialog.GetItemCount(); ++i)
            numbers.push_back(dialog.GetItem(i).number);
        return numbers;
    }
    static std::u16string ItemText(HWND window, int id) { return DialogItemText(window, id, 128); }
    int16_t forte_ = 0, allegro_ = 0, piano_ = 0;
};

TEST_F(ExprSelectDialogTest, ADuplicatesDescriptionGetsTheSuffixOnceAndStaysBelowTheLimit) {
    // With the suffix and its space, 95 letters would make 100 characters. The expected result
    // keeps 90 letters and adds the five of " copy", so it is 95 long again.
    const std::u16string long95(95, u'a');
    // The suffix is left out only where the name already ends with it: "copy of forte" has the
    // word at its start and still gets one. An empty name yields the suffix with its leading
    // space.
    struct Case {
        std::u16string name, expected;
    } cases[] = {{u"forte", u"forte copy"},
                 {u"forte copy", u"forte copy"},
                 {u"", u" copy"},
                 {u"copy of forte", u"copy of forte copy"},
                 {long95, std::u16string(90, u'a') + u" copy"}};
    for (const Case& c : cases)
        EXPECT_EQ(ExprSelectDialog::NameWithCopySuffix(c.name, u"copy"), c.expected);
}

TEST_F(ExprSelectDialogTest, TheDialogListsInTheUsersOrderAndACategoryKeepsItsOwn) {
    const SelectionDialogItem start{static_cast<uint16_t>(allegro_), ExprSelect::kTextKind};
    ExprSelectDialog dialog(nullptr, &start, true, 0);
    std::vector<uint16_t> opened, dynamics;
    std::u16string openedCaption, createText, dynamicsCaption;
    Run(dialog, [&](HWND window) {
        opened = Listed(dialog);
        openedCaption = ItemText(window, ExprSelect::kCaption);
        ChooseCategory(window, u"Dynamics");
        dynamics = Listed(dialog);
        createText = ItemText(window, SelectItems::kCreate);
        dynamicsCaption = ItemText(window, ExprSelect::kCaption);
        // Posted, not sent, so that the dialog handles OK after the script has returned to it.
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    });
    // The dialog opens on the current expression's category.
    EXPECT_EQ(opened, (std::vector<uint16_t>{static_cast<uint16_t>(allegro_)}));
    EXPECT_EQ(openedCaption, u"Tempo Marks: Allegro");
    // Piano comes before forte although forte was created first: the category filters the user's
    // order and does not sort anew.
    EXPECT_EQ(dynamics, (std::vector<uint16_t>{static_cast<uint16_t>(piano_), static_cast<uint16_t>(forte_)}));
    EXPECT_EQ(createText, u"Create Dynamic...");
    EXPECT_EQ(dynamicsCaption, u"Dynamics: piano");
    // Allegro is not in Dynamics, so the first listed item, piano, has become the current one.
    EXPECT_EQ(dialog.current.number, static_cast<uint16_t>(piano_)) << "nothing of the old selection is listed";
}

TEST_F(ExprSelectDialogTest, DuplicateGoesRightAfterItsSourceInOneUndoStep) {
    const SelectionDialogItem start{static_cast<uint16_t>(piano_), ExprSelect::kTextKind};
    SelectionDialogItem chosen = start;
    const uint32_t steps = GetLastUndoStepNumber();
    WindowCore::SetDialogRobot([&](HWND window, int) {
        ChooseCategory(window, u"All Categories");
        // Sent, so that the duplicate of the current item, piano, exists before OK is handled.
        SendMessageW(window, WM_COMMAND, SelectItems::kDuplicate, 0);
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(RunExprSelectDialog(nullptr, chosen, nullptr, true, 0, nullptr));
    // The duplicate becomes the selection, and OK hands its number back through chosen.
    ASSERT_NE(chosen.number, static_cast<uint16_t>(piano_));
    EXPECT_EQ(chosen.kind, ExprSelect::kTextKind);
    ExpressionOrderList order;
    order.Load();
    std::vector<uint16_t> numbers;
    for (int i = 0; i < order.GetSize(); ++i)
        numbers.push_back(order[i].number);
    EXPECT_EQ(numbers, (std::vector<uint16_t>{static_cast<uint16_t>(piano_), chosen.number,
                                              static_cast<uint16_t>(allegro_), static_cast<uint16_t>(forte_)}));
    TextExpression copy;
    ASSERT_TRUE(copy.Load(static_cast<int16_t>(chosen.number)));
    copy.LoadDescription(static_cast<int16_t>(chosen.number));
    // The source has text but no description, so its copy's description is the bare suffix, as for
    // the empty name in the suffix test.
    EXPECT_EQ(std::u16string(copy.description.GetText()), u" copy");
    // The new expression and its place in the order share one step, so a single undo takes the
    // copy away.
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    UndoStep();
    EXPECT_FALSE(copy.Load(static_cast<int16_t>(chosen.number)));
}

TEST_F(ExprSelectDialogTest, EveryListedExpressionIsDrawnInItsCell) {
    // Short texts are centred at the baseline four fifths down; a long one is scaled into the cell's width.
    AddTextExpression(u"Allegro ma non troppo, molto espressivo e cantabile", CategoryType::TempoMarks);
    const SelectionDialogItem start{static_cast<uint16_t>(piano_), ExprSelect::kTextKind};
    ExprSelectDialog dialog(nullptr, &start, true, 0);
    std::string dump;
    Run(dialog, [&](HWND window) {
        ChooseCategory(window, u"All Categories");
        RECT client;
        GetClientRect(dialog.Grid(), &client);
        std::unique_ptr<GdiDC> bitmap = GdiDC::CreateBitmap(client.right, client.bottom);
        bitmap->FillRect(0, 0, client.right, client.bottom, WhiteColor);
        // Whole-number division: pixels left over at the right and bottom edges belong to no cell.
        const int w = client.right / dialog.Columns(), h = client.bottom / dialog.Rows();
        dump = "grid " + std::to_string(dialog.Rows()) + "x" + std::to_string(dialog.Columns()) + "\n";
        for (int i = 0; i < dialog.GetItemCount(); ++i) {
            // Items fill the grid row by row: with 4 columns, item 5 lies in column 1 of row 1,
            // counted from zero.
            const RECT cell{(i % dialog.Columns()) * w, (i / dialog.Columns()) * h, (i % dialog.Columns()) * w + w,
                            (i / dialog.Columns()) * h + h};
            // A fresh bitmap for each item keeps a neighbour's ink out of the measurement, while
            // its full grid size lets the cell keep its own coordinates.
            std::unique_ptr<GdiDC> one = GdiDC::CreateBitmap(client.right, client.bottom);
            one->FillRect(0, 0, client.right, client.bottom, WhiteColor);
            const bool drawn = DrawExpressionInCell(*one, dialog.GetItem(i), cell);
            // The bounds start inside out, so the first inked pixel sets all four. In a cell 80
            // wide, ink from 20 to 59 gives columns 2-5.
            int left = cell.right, right = cell.left - 1, top = cell.bottom, bottom = cell.top - 1;
            for (int y = cell.top; y < cell.bottom; ++y)
                for (int x = cell.left; x < cell.right; ++x)
                    if (one->GetPixel(x, y) != WhiteColor) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
            // Where the ink lies in the cell, in eighths of its width and height.
            dump += "cell " + std::to_string(i) + (drawn ? " drawn" : " missing") + " ink columns " +
                    std::to_string(8 * (left - cell.left) / w) + "-" + std::to_string(8 * (right - cell.left) / w) +
                    " rows " + std::to_string(8 * (top - cell.top) / h) + "-" +
                    std::to_string(8 * (bottom - cell.top) / h) + "\n";
        }
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    ExpectDumpBeside(__FILE__, dump, "expression-cells.txt");
}

// Where a drawing put ink in the cell: its box in pixels from the cell's corner, or "none".
std::string InkBox(GdiDC& dc, const RECT& cell) {
    int left = cell.right, right = cell.left - 1, top = cell.bottom, bottom = cell.top - 1;
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x)
            if (dc.GetPixel(x, y) != WhiteColor) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // All four bounds change together, so an untouched horizontal pair is enough to prove that
    // there is no ink.
    if (right < left)
        return "none";
    // Both ends are inclusive offsets: ink from x 14 to 20 in a cell starting at 10 reads 4-10.
    return std::to_string(left - cell.left) + "-" + std::to_string(right - cell.left) + " x " +
           std::to_string(top - cell.top) + "-" + std::to_string(bottom - cell.top);
}

// A marking drawn by its brackets shows in its cell the figure of its first bracket's kind, standing from near the
// cell's top to near its bottom by its left edge (the insets grow with the cell).
TEST_F(ExprSelectDialogTest, AMarkingDrawnAsBracketsShowsItsBracketsFigure) {
    constexpr int16_t kMarking = 1, kBracketsNumber = 40;
    ShapeExpression marking;
    // This number links the marking to its brackets: the records saved in the loop below are
    // stored under it.
    marking.shapedef = kBracketsNumber;
    marking.flag = static_cast<uint16_t>(ShapeExprFlag::DrawnByDetails | ExprSelect::kListedShapeFlag);
    marking.Save(kMarking);
    const SelectionDialogItem item{static_cast<uint16_t>(kMarking), ExprSelect::kShapeKind};
    std::string dump;
    for (const int size : {48, 96}) {
        for (int16_t kind = 0; kind <= 9; ++kind) {
            // The first word is the bracket's kind and the others are zero. Each pass saves under
            // the same key, so the marking has one bracket at a time.
            int16_t words[kDetailInciWords] = {kind};
            ASSERT_TRUE(SaveDetailInci(DetailTag::Brackets, kBracketsNumber, 0, 0, words));
            // The cell is twice as wide as high and stands 10 pixels inside the bitmap: size 48
            // spans 10 to 106 across and 10 to 58 down.
            const RECT cell{10, 10, 10 + 2 * size, 10 + size};
            std::unique_ptr<GdiDC> bitmap = GdiDC::CreateBitmap(cell.right + 10, cell.bottom + 10);
            bitmap->FillRect(0, 0, cell.right + 10, cell.bottom + 10, WhiteColor);
            EXPECT_TRUE(DrawExpressionInCell(*bitmap, item, cell));
            dump +=
                "cell " + std::to_string(size) + " kind " + std::to_string(kind) + ": " + InkBox(*bitmap, cell) + "\n";
        }
    }
    ExpectDumpBeside(__FILE__, dump, "expression-bracket-cells.txt");
}

} // namespace
