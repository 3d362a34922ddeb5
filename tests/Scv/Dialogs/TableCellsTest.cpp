// Table cell controls: presses in their click areas, what they send their table, and how they draw.

#include "Scv/Dialogs/TableCells.h"
#include "Scv/Dialogs/ScoreManagerCells.h"

#include "Platform/Mfc/AfxControls.h"
#include "Platform/Mfc/WindowPaint.h"

#include "DialogTestSupport.h"

#include <vector>

namespace {

// The hosting table: a list view that keeps what its cells send it.
class HostTable : public CListCtrl {
public:
    // In order of arrival, as code and value; tests compare the size to show that a press sent
    // nothing more.
    std::vector<std::pair<WPARAM, LPARAM>> notes;
    LRESULT OnCellNotify(WPARAM code, LPARAM value) {
        notes.push_back({code, value});
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// Without this entry the notifications would not reach OnCellNotify and notes would stay empty.
BEGIN_MESSAGE_MAP(HostTable, CListCtrl)
ON_MESSAGE(TABLECELL_NOTIFY, &HostTable::OnCellNotify)
END_MESSAGE_MAP()

// 0x00RRGGBB of a system colour, as the backing image holds it.
DWORD Pixel(int index) {
    // A COLORREF keeps red in the low byte, so red and blue change places: 0x00123456 becomes
    // 0x00563412.
    const DWORD c = GetSysColor(index);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Holds one live list view that the cells are given as their table. Presses are made by calling
// the cells directly, and drawings are read back from the list view's backing image.
class TableCellsTest : public DialogFrameworkTest {
protected:
    void SetUp() override {
        DialogFrameworkTest::SetUp();
        // Subclassing ties the window to the HostTable object, so what cells send to the window
        // handle arrives in notes.
        ASSERT_TRUE(table.SubclassWindow(AddListView(dialog, 130)));
    }
    // Draws a cell into the table's image.
    void DrawCell(SVTableCellCtrl& cell, const RECT& rect, UINT state) {
        HDC dc = GetDC(table.m_hWnd);
        CDC cdc(dc);
        cell.Draw(&cdc, rect, state);
        ReleaseDC(table.m_hWnd, dc);
    }
    // Reads what was last drawn, so a check has to follow its DrawCell() before another cell is
    // drawn over the same place.
    DWORD At(int x, int y) const { return WindowCore::BackingPixel(table.m_hWnd, x, y); }
    HostTable table;
};

} // namespace

TEST_F(TableCellsTest, AnIconButtonTellsItsTableItWasPressedUnlessItCannotBe) {
    SVTableCellIconButton cell;
    cell.Init(table.m_hWnd, u"on", SVTableCellIconButton::kIconOn);
    cell.SetCellRect(RECT{10, 20, 60, 40});
    // The cell begins at x = 10. The press at 5 is refused and not consumed, but it still starts
    // an edit, which the first EndEdit() ends and the second no longer finds.
    EXPECT_FALSE(cell.OnLButtonDown(MK_LBUTTON, 5, 25)) << "outside the click area";
    EXPECT_FALSE(cell.IsClickConsumed());
    EXPECT_TRUE(cell.EndEdit()) << "every press begins editing";
    EXPECT_FALSE(cell.EndEdit());
    EXPECT_TRUE(table.notes.empty());
    EXPECT_TRUE(cell.OnLButtonDown(MK_LBUTTON, 20, 25));
    EXPECT_TRUE(cell.IsClickConsumed());
    ASSERT_EQ(table.notes.size(), 1u);
    EXPECT_EQ(table.notes[0], (std::pair<WPARAM, LPARAM>{CELL_BUTTON_PRESSED, 0}));
    // The button answers for its own code and leaves others, such as a chosen item, unhandled.
    EXPECT_TRUE(cell.OnCellNotify(CELL_BUTTON_PRESSED, 0));
    EXPECT_FALSE(cell.OnCellNotify(CELL_ITEM_CHOSEN, 3));

    SVTableCellIconButton fixed;
    fixed.Init(table.m_hWnd, u"", SVTableCellIconButton::kIconNotPressable);
    fixed.SetCellRect(RECT{10, 20, 60, 40});
    EXPECT_FALSE(fixed.OnLButtonDown(MK_LBUTTON, 20, 25));
    EXPECT_EQ(table.notes.size(), 1u) << "icon 38 sends nothing";

    SVTableCellIconButton orphan;
    // The edit field stands in for the table here: a valid window, but not one tied to a
    // HostTable.
    orphan.Init(GetDlgItem(dialog, kEdit), u"", SVTableCellIconButton::kIconOn);
    orphan.SetCellRect(RECT{0, 0, 20, 20});
    EXPECT_FALSE(orphan.OnLButtonDown(MK_LBUTTON, 5, 5)) << "a table window without a window object";
}

TEST_F(TableCellsTest, ACellReactsOnlyWhileWhollyInsideTheTable) {
    struct Case {
        RECT cell;
        bool reacts;
    };
    // The table's client area is 300 x 200; right and bottom may reach its edges, not pass them.
    const Case cases[] = {{{10, 180, 60, 200}, true},  {{10, 181, 60, 201}, false}, {{250, 10, 300, 30}, true},
                          {{251, 10, 301, 30}, false}, {{-1, 10, 40, 30}, true},    {{-2, 10, 40, 30}, false}};
    for (const Case& c : cases) {
        SVTableCellIconButton cell;
        cell.Init(table.m_hWnd, u"", SVTableCellIconButton::kIconOff);
        cell.SetCellRect(c.cell);
        // Pressed five pixels inside the cell in each case, so the outcome depends on the cell's
        // rectangle and not on the point.
        EXPECT_EQ(cell.OnLButtonDown(0, c.cell.left + 5, c.cell.top + 5), c.reacts)
            << c.cell.left << "," << c.cell.top << "," << c.cell.right << "," << c.cell.bottom;
    }
    // The loop shares one table, so this is the total of the three cells that react.
    EXPECT_EQ(table.notes.size(), 3u) << "icon 29 shows nothing but reacts";
}

TEST_F(TableCellsTest, IconCellsDrawTheirIconOnTheirBackgroundAndTheHighlightLeavesTheArrowStrip) {
    // A 16 pixel icon centred in this 100 by 30 area starts at x = (100 - 16) / 2 = 42 and y = 30
    // + (30 - 16) / 2 = 37. The pixel read is one further in both ways. The three cells are drawn
    // over each other here, so each has to paint its own background.
    const RECT rect{0, 30, 100, 60};
    SVTableCellIconButton on;
    on.Init(table.m_hWnd, u"", SVTableCellIconButton::kIconOn);
    on.SetCellRect(rect);
    DrawCell(on, rect, 0);
    // The icon's box frame at its top-left corner: the icon is centred.
    EXPECT_EQ(At(42 + 1, 37 + 1), 0x000000u);
    EXPECT_EQ(At(5, 35), Pixel(COLOR_WINDOW));

    SVTableCellIconButton off;
    off.Init(table.m_hWnd, u"", SVTableCellIconButton::kIconOff);
    off.SetDisabled(true);
    off.SetCellRect(rect);
    DrawCell(off, rect, 0);
    EXPECT_EQ(At(43, 38), Pixel(COLOR_BTNFACE)) << "no icon for 29, on the disabled background";

    SVTableCellIconButton valued;
    valued.Init(table.m_hWnd, u"x", SVTableCellIconButton::kIconOff);
    valued.SetCellRect(rect);
    DrawCell(valued, rect, ODS_SELECTED);
    // Two points at the same height, near the left and right ends of the cell, tell the highlight
    // from the strip.
    EXPECT_EQ(At(5, 35), Pixel(COLOR_HIGHLIGHT));
    EXPECT_EQ(At(95, 35), Pixel(COLOR_WINDOW)) << "the arrow strip stays unhighlighted";
    EXPECT_TRUE(valued.IsEnabled());
}

TEST_F(TableCellsTest, ATreeCellReactsInItsLeftStripAndLeavesThePendingValue) {
    SVTableCellTreeCtrl tree;
    tree.Init(table.m_hWnd, u"Woodwinds", 0);
    tree.SetCellRect(RECT{20, 0, 200, 20});
    // The strip is measured from the cell's left edge, 20, and not from the table's: an offset of
    // 16 still reacts, 17 does not.
    EXPECT_FALSE(tree.OnLButtonDown(0, 20 + 17, 5));
    // Set to -1 so that the 0 read later is known to have been written by the press.
    int32_t pending = -1;
    EXPECT_FALSE(GetPendingCellValue(pending));
    EXPECT_TRUE(tree.OnLButtonDown(0, 20 + 16, 5));
    ASSERT_TRUE(GetPendingCellValue(pending));
    EXPECT_EQ(pending, 0);
    // Neither cell has been drawn yet, so the width comes from the text alone, and the longer text
    // has to give the larger one.
    const int width = tree.GetPreferredWidth();
    SVTableCellTreeCtrl shorter;
    shorter.Init(table.m_hWnd, u"Wood", 0);
    EXPECT_GT(width, shorter.GetPreferredWidth());
    EXPECT_GT(shorter.GetPreferredWidth(), 0);
    DrawCell(tree, RECT{0, 100, 200, 120}, ODS_FOCUS);
    // x = 190 is within the last ten pixels of the cell, where an icon cell would keep its arrow
    // strip.
    EXPECT_EQ(At(190, 101), Pixel(COLOR_HIGHLIGHT)) << "the whole cell, no arrow strip";
}

TEST_F(TableCellsTest, AnEditorLinkDrawsBlueTextAndTakesItsDrawingRectangleAsItsClickArea) {
    SVTableCellEditPlayer link;
    link.Init(table.m_hWnd, u"Edit", 0x10003);
    const RECT rect{0, 150, 120, 170};
    // No SetCellRect() is called on this cell: drawing sets the click area, so it has to come
    // before the press at (10, 160) below.
    DrawCell(link, rect, 0);
    EXPECT_EQ(link.ClickArea().left, rect.left);
    EXPECT_EQ(link.ClickArea().bottom, rect.bottom);
    bool blue = false;
    for (int y = rect.top; y < rect.bottom && !blue; ++y)
        for (int x = rect.left; x < rect.right && !blue; ++x) {
            const DWORD p = At(x, y);
            // Strong blue with little red. A white background has full blue too, and it is the red
            // limit that rules it out.
            blue = (p & 0xFF) > 0x80 && (p >> 16) < 0x40;
        }
    EXPECT_TRUE(blue);
    EXPECT_EQ(link.GetButtonWidth(), 2);
    EXPECT_TRUE(link.OnLButtonDown(0, 10, 160)) << "no virtual-instrument host: the press is still taken";
    EXPECT_FALSE(link.OnCellNotify(CELL_ITEM_CHOSEN, 1));
}
