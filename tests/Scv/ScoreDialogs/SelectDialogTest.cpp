// The select-item grid over a list of plain numbered items: how many rows scroll for a count of items, where each
// navigation key lands, what plain, Shift and Ctrl clicks select, and which buttons the selection enables.

#include "Scv/ScoreDialogs/Selectors/SelectDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Output/GState.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Items 1..count of a kind without records; the grid is rows x columns from the zoom as the base has it.
class NumberedSelectDialog : public SelectDialog {
public:
    NumberedSelectDialog(int count, uint16_t current, bool single)
        : SelectDialog(nullptr, 0, 0, nullptr, single), count_(count) {
        this->current = SelectionDialogItem{current, kKind};
    }
    static constexpr uint16_t kKind = 7;
    bool IsItemValid(const SelectionDialogItem& item) override { return item.number != SelectItems::kNoItem; }
    bool FillItems() override {
        for (int i = 1; i <= count_; ++i)
            items_.Append(SelectionDialogItem{static_cast<uint16_t>(i), kKind});
        return count_ > 0;
    }
    int32_t LoadZoom() override { return 0; }
    uint16_t GetItemKind() override { return kKind; }
    bool DrawItem(int, const SelectionDialogItem&, const RECT&) override { return true; }
    int MaximumScroll() const { return maximumScroll_; }

private:
    int count_;
};

class SelectDialogTest : public DialogRobotTest<ScoreTest> {
protected:
    bool Run(SelectDialog& dialog, std::function<void(HWND)> script) {
        WindowCore::SetDialogRobot([&](HWND window, int) {
            script(window);
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        });
        return dialog.DoModal();
    }
    static void Click(const SelectDialog& dialog, int index, WPARAM keys = 0) {
        RECT client;
        GetClientRect(dialog.Grid(), &client);
        const int row = index / dialog.Columns() - dialog.ScrollPosition(), column = index % dialog.Columns();
        const int x = column * (client.right / dialog.Columns()) + 3;
        const int y = row * (client.bottom / dialog.Rows()) + 3;
        SendMessageW(dialog.Grid(), WM_LBUTTONDOWN, keys, MAKELPARAM(x, y));
    }
    static std::string Selected(const SelectDialog& dialog, int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += dialog.IsSelected(i) ? "x" : ".";
        return text;
    }
    static std::string Buttons(HWND window) {
        std::string text;
        for (int id :
             {IDOK, SelectItems::kEdit, SelectItems::kDuplicate, SelectItems::kMoveEarlier, SelectItems::kMoveLater})
            text += IsWindowEnabled(GetDlgItem(window, id)) ? "1" : "0";
        return text;
    }
};

TEST_F(SelectDialogTest, TheGridScrollsOnlyTheRowsThatDoNotFit) {
    // Zoom 0 gives 6 rows of 8 columns.
    struct Case {
        int count, maximum;
        bool scrollBar, ok;
    } cases[] = {{0, 0, false, false}, {47, 0, false, true}, {48, 0, false, true},
                 {49, 1, true, true},  {57, 2, true, true},  {100, 7, true, true}};
    for (const Case& c : cases) {
        NumberedSelectDialog dialog(c.count, 1, true);
        int maximum = -1, cells = 0;
        bool scrollBar = true, ok = true;
        Run(dialog, [&](HWND window) {
            cells = dialog.Rows() * dialog.Columns();
            maximum = dialog.MaximumScroll();
            scrollBar = IsWindowEnabled(GetDlgItem(window, SelectItems::kScrollBar)) != FALSE;
            ok = IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE;
        });
        EXPECT_EQ(cells, 48);
        EXPECT_EQ(maximum, c.maximum) << c.count;
        EXPECT_EQ(scrollBar, c.scrollBar) << c.count;
        EXPECT_EQ(ok, c.ok) << c.count;
    }
}

TEST_F(SelectDialogTest, EachKeyMovesTheChoiceWithinTheGrid) {
    // 100 items in rows of 8, 6 rows shown; the start is an item number (index + 1).
    struct Case {
        uint16_t from;
        WPARAM key;
        uint16_t to;
    } cases[] = {{1, VK_LEFT, 1},  {2, VK_LEFT, 1},    {8, VK_RIGHT, 8},  {7, VK_RIGHT, 8}, {10, VK_UP, 2},
                 {3, VK_UP, 3},    {3, VK_DOWN, 11},   {98, VK_DOWN, 98}, {50, VK_HOME, 1}, {5, VK_END, 100},
                 {3, VK_NEXT, 43}, {90, VK_NEXT, 100}, {45, VK_PRIOR, 5}, {20, VK_PRIOR, 1}};
    for (const Case& c : cases) {
        NumberedSelectDialog dialog(100, c.from, true);
        Run(dialog, [&](HWND window) { SendMessageW(window, WM_KEYDOWN, c.key, 0); });
        EXPECT_EQ(dialog.current.number, c.to) << "from " << c.from << " key " << c.key;
    }
}

TEST_F(SelectDialogTest, ShiftAddsARangeCtrlTogglesAndAPlainClickSelectsOne) {
    NumberedSelectDialog dialog(10, 3, false);
    std::string afterShift, afterCtrl, afterCtrlOff, afterPlain, buttonsMany, buttonsFirst, buttonsBothEnds;
    Run(dialog, [&](HWND window) {
        Click(dialog, 6, MK_SHIFT);
        afterShift = Selected(dialog, 10);
        buttonsMany = Buttons(window);
        Click(dialog, 9, MK_CONTROL);
        afterCtrl = Selected(dialog, 10);
        buttonsBothEnds = Buttons(window);
        Click(dialog, 4, MK_CONTROL);
        afterCtrlOff = Selected(dialog, 10);
        Click(dialog, 0);
        afterPlain = Selected(dialog, 10);
        buttonsFirst = Buttons(window);
    });
    EXPECT_EQ(afterShift, "..xxxxx...");
    EXPECT_EQ(afterCtrl, "..xxxxx..x");
    EXPECT_EQ(afterCtrlOff, "..xx.xx..x");
    EXPECT_EQ(afterPlain, "x.........");
    // OK, edit, duplicate, move earlier, move later.
    EXPECT_EQ(buttonsMany, "00111");
    EXPECT_EQ(buttonsBothEnds, "00110");
    EXPECT_EQ(buttonsFirst, "11101");
    EXPECT_EQ(dialog.current.number, 1);
}

TEST_F(SelectDialogTest, WithSingleSelectionShiftClickSelectsOnlyTheHitAndADoubleClickConfirmsIt) {
    NumberedSelectDialog dialog(10, 3, true);
    std::string selected;
    WindowCore::SetDialogRobot([&](HWND, int) {
        Click(dialog, 6, MK_SHIFT);
        selected = Selected(dialog, 10);
        RECT client;
        GetClientRect(dialog.Grid(), &client);
        // Past the last item nothing happens; on an item (its first click chose it) the dialog closes with it.
        const int w = client.right / dialog.Columns(), h = client.bottom / dialog.Rows();
        for (LPARAM at : {MAKELPARAM(5 * w + 3, 3 * h + 3), MAKELPARAM(1 * w + 3, 3)}) {
            SendMessageW(dialog.Grid(), WM_LBUTTONDOWN, 0, at);
            SendMessageW(dialog.Grid(), WM_LBUTTONDBLCLK, 0, at);
        }
    });
    EXPECT_TRUE(dialog.DoModal());
    EXPECT_EQ(selected, "......x...");
    EXPECT_EQ(dialog.current.number, 2);
}

} // namespace

// The cells draw fixed-size texts at their own size while the dialog runs; afterwards the drawing state has its
// zooms back (the fixed-size scaling rounded to a whole number), whatever a message changed of them.
TEST_F(SelectDialogTest, TheDrawingStateGetsItsZoomsBackAfterTheRun) {
    GState& g = GetGState();
    g.fixedFontScaling = 87.6f;
    g.SetFontScale(150, true);
    NumberedSelectDialog dialog(3, 1, true);
    float during = 0;
    Run(dialog, [&](HWND window) {
        during = g.fixedFontScaling;
        SendMessageW(window, WM_KEYDOWN, VK_RIGHT, 0);
    });
    EXPECT_EQ(during, 100);
    EXPECT_EQ(g.fixedFontScaling, 88);
    EXPECT_EQ(g.fontScaling, 150);
    g.fixedFontScaling = 100;
    g.SetFontScale(100, true);
}
