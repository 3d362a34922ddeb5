// Drop-down cells: the items of a list cell, its list window's keys, wheel and choice, and the chooser cells.

#include "Scv/Dialogs/DropDownCells.h"

#include "Platform/Mfc/WindowPaint.h"

#include "DialogTestSupport.h"

#include <string>
#include <vector>

namespace {

// The hosting table passes what a cell sends on to its current cell and keeps the answers.
class CellHost : public CListCtrl {
public:
    // The cell that answers for the host, set by Open and not owned. While it is null, a
    // notification is still recorded, with false as its answer.
    SVTableCellCtrl* current = nullptr;
    // For each notification, the item index it carried and whether the cell accepted the choice.
    std::vector<std::pair<int, bool>> chosen;
    // Hands the list window's message back to the current cell, which decides whether its text
    // changes, and keeps that decision for the tests.
    LRESULT OnCellNotify(WPARAM code, LPARAM value) {
        chosen.push_back({static_cast<int>(value),
                          current && current->OnCellNotify(static_cast<int>(code), static_cast<int>(value))});
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// Without this entry the cell's message would go to the list view's default handling, and chosen
// would stay empty.
BEGIN_MESSAGE_MAP(CellHost, CListCtrl)
ON_MESSAGE(TABLECELL_NOTIFY, &CellHost::OnCellNotify)
END_MESSAGE_MAP()

ScvUString Lines(const std::vector<std::u16string>& lines) {
    // A line break stands between lines and not after the last one, so {"A", ""} becomes "A" and a
    // break, which still means one item with an empty text.
    std::u16string all;
    for (size_t i = 0; i < lines.size(); ++i)
        all += (i ? u"\n" : u"") + lines[i];
    return ScvUString(all.c_str(), static_cast<int>(all.size()));
}

// The current text, then 25 items "Item 0" to "Item 24".
ScvUString Numbered(const std::u16string& current) {
    std::vector<std::u16string> lines{current};
    for (int i = 0; i < 25; ++i) {
        const std::string number = std::to_string(i);
        lines.push_back(u"Item " + std::u16string(number.begin(), number.end()));
    }
    return Lines(lines);
}

class DropDownCellsTest : public DialogFrameworkTest {
protected:
    void SetUp() override {
        DialogFrameworkTest::SetUp();
        // Subclassing puts the message map of CellHost in front of the control's own procedure.
        // The base set-up must have run, as it creates the dialog that is the parent.
        ASSERT_TRUE(host.SubclassWindow(AddListView(dialog, 131)));
    }
    // A list cell over row 1 of the table, with its list dropped down.
    void Open(SVTableCellComboBox& cell, const ScvUString& text) {
        // The cell must know its text and rectangle before the press. The point (200, 30) lies
        // within 100 to 250 by 20 to 40, so it hits the cell and drops the list.
        cell.Init(host.m_hWnd, text, 0);
        host.current = &cell;
        cell.SetCellRect(RECT{100, 20, 250, 40});
        cell.Reposition(RECT{100, 20, 250, 40});
        ASSERT_TRUE(cell.OnLButtonDown(MK_LBUTTON, 200, 30));
        ASSERT_TRUE(cell.IsDropped());
    }
    // Keys go straight to the list window, the one that handles them while the list is down. The
    // arrows act on key down; Enter and Escape act on key up, so tests pass WM_KEYUP for those.
    void Key(SVTableCellComboBox& cell, WPARAM key, UINT message = WM_KEYDOWN) {
        SendMessageW(cell.List().m_hWnd, message, key, 0);
    }
    CellHost host;
};

} // namespace

TEST_F(DropDownCellsTest, TheFirstLineIsTheCurrentTextAndTheRestAreTheItems) {
    struct Case {
        std::vector<std::u16string> lines;
        std::vector<std::u16string> items;
        std::u16string text;
        int selected;
    };
    // The selection is the position of the first line among the items: "B" is found at index 1.
    // "X" matches nothing, which gives -1, yet the cell goes on showing it.
    const Case cases[] = {{{u"B", u"A", u"B", u"C"}, {u"A", u"B", u"C"}, u"B", 1},
                          {{u"X", u"A", u"B"}, {u"A", u"B"}, u"X", -1},
                          {{u"A", u""}, {u""}, u"A", -1}};
    for (const Case& c : cases) {
        SVTableCellComboBox cell;
        cell.Init(host.m_hWnd, Lines(c.lines), 0);
        ASSERT_EQ(cell.ItemCount(), static_cast<int>(c.items.size()));
        for (int i = 0; i < cell.ItemCount(); ++i)
            EXPECT_EQ(std::u16string(cell.Item(i)->GetText()), c.items[static_cast<size_t>(i)]);
        EXPECT_EQ(std::u16string(cell.GetText().GetText()), c.text);
        EXPECT_EQ(cell.SelectedIndex(), c.selected);
    }
    SVTableCellComboBox empty;
    empty.Init(host.m_hWnd, ScvUString(), 0);
    empty.SetCellRect(RECT{0, 0, 50, 20});
    EXPECT_FALSE(empty.OnLButtonDown(0, 10, 10)) << "an empty text leaves the cell without a table";
    EXPECT_EQ(empty.List().m_hWnd, nullptr);
}

TEST_F(DropDownCellsTest, AListOfManyItemsOpensScrolledToTheSelection) {
    SVTableCellComboBox cell;
    Open(cell, Numbered(u"Item 14"));
    EXPECT_EQ(cell.SelectedIndex(), 14);
    EXPECT_TRUE(cell.List().HasScrollBar());
    // Ten rows fit. Item 14 is brought to the last of them, row 9, so the first item shown is 14 -
    // 9 = 5.
    EXPECT_EQ(cell.List().ScrollPosition(), 5);
    EXPECT_EQ(cell.List().HighlightedRow(), 9);
    EXPECT_EQ(GetCapture(), cell.List().m_hWnd);
    RECT popup{};
    cell.GetPopupRect(&popup);
    // The popup hangs from the cell: its top is the cell's bottom edge and the right edges agree.
    EXPECT_EQ(popup.top, 40);
    EXPECT_EQ(popup.right, 250);
    EXPECT_GT(popup.bottom - popup.top, 10) << "ten rows";
    // The highlight is already on the last visible row, so each Down scrolls by one and moves the
    // choice from item 14 to 16.
    Key(cell, VK_DOWN);
    Key(cell, VK_DOWN);
    EXPECT_EQ(cell.List().ScrollPosition(), 7) << "the last row scrolls";
    Key(cell, VK_RETURN, WM_KEYUP);
    EXPECT_FALSE(cell.IsDropped());
    ASSERT_EQ(host.chosen.size(), 1u);
    EXPECT_EQ(host.chosen[0], (std::pair<int, bool>{16, true}));
    EXPECT_EQ(std::u16string(cell.GetText().GetText()), u"Item 16");
    // The capture must be given back when the list closes, or the mouse would stay tied to it.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DropDownCellsTest, DownFromTheLastRowOfAShortListStaysThere) {
    SVTableCellComboBox cell;
    Open(cell, Lines({u"C", u"A", u"B", u"C"}));
    EXPECT_FALSE(cell.List().HasScrollBar());
    EXPECT_EQ(cell.List().HighlightedRow(), 2);
    HWND list = cell.List().m_hWnd;
    // Forces the painting to happen now, so that the pixels read below show the present highlight.
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    RECT client{};
    GetClientRect(list, &client);
    // One pixel of frame at the top and one at the bottom are taken off before the height is
    // shared among three rows.
    const int rowHeight = (client.bottom - 2) / 3;
    const DWORD highlight = GetSysColor(COLOR_HIGHLIGHT);
    // System colours hold red in the low byte and the backing pixel holds it in the high one, so
    // the two are swapped: 0xD77800 becomes 0x0078D7. The point is near the right edge, clear of
    // the short text, and just inside the third row.
    EXPECT_EQ(WindowCore::BackingPixel(list, client.right - 3, 1 + 2 * rowHeight + 1),
              ((highlight & 0xFF) << 16) | (highlight & 0xFF00) | (highlight >> 16))
        << "the last row is highlighted";
    EXPECT_EQ(WindowCore::BackingPixel(list, 0, 0), 0x000000u) << "the frame";
    Key(cell, VK_DOWN);
    EXPECT_EQ(cell.List().ScrollPosition(), 0);
    EXPECT_EQ(cell.List().HighlightedRow(), 2);
    Key(cell, VK_UP);
    Key(cell, VK_RETURN, WM_KEYUP);
    EXPECT_EQ(cell.SelectedIndex(), 1);
    EXPECT_EQ(std::u16string(cell.GetText().GetText()), u"B");
}

TEST_F(DropDownCellsTest, ANoChoiceItemAndAnUnmatchedTextReportNothing) {
    SVTableCellComboBox none;
    Open(none, Lines({u"A", u"A", u"(none)"}));
    // Moves from "A" to "(none)". Enter there closes the list without sending the host anything.
    Key(none, VK_DOWN);
    Key(none, VK_RETURN, WM_KEYUP);
    EXPECT_FALSE(none.IsDropped());
    EXPECT_TRUE(host.chosen.empty()) << "the no-choice item closes the list";

    SVTableCellComboBox unmatched;
    Open(unmatched, Lines({u"X", u"A", u"B"}));
    EXPECT_EQ(unmatched.List().HighlightedRow(), -1) << "no row highlighted";
    // Unlike the no-choice item, Enter without a highlighted row does reach the host. The cell
    // then turns the choice down and keeps "X".
    Key(unmatched, VK_RETURN, WM_KEYUP);
    ASSERT_EQ(host.chosen.size(), 1u);
    EXPECT_FALSE(host.chosen[0].second) << "the cell changes nothing";
    EXPECT_EQ(std::u16string(unmatched.GetText().GetText()), u"X");
}

TEST_F(DropDownCellsTest, TheWheelKeepsTheHighlightedItem) {
    SVTableCellComboBox cell;
    Open(cell, Numbered(u"Item 6"));
    // Position 4 and row 2 make item 6 the highlighted one. One notch up scrolls to 3, so the
    // highlight has to go down to row 3 to stay on item 6.
    cell.List().ScrollBar().SetScrollPos(4);
    cell.List().SetHighlightedRow(2);
    SendMessageW(cell.List().m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(cell.List().ScrollPosition(), 3);
    EXPECT_EQ(cell.List().HighlightedRow(), 3);
    EXPECT_EQ(cell.List().HighlightedItem(), 6);
    // At position 0 the notch cannot scroll. Moving the highlight all the same would change the
    // item, so row 3 must stay.
    cell.List().ScrollBar().SetScrollPos(0);
    SendMessageW(cell.List().m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(cell.List().HighlightedRow(), 3) << "at the top the highlight does not move";
    Key(cell, VK_ESCAPE, WM_KEYUP);
    EXPECT_FALSE(cell.IsDropped());
    EXPECT_TRUE(host.chosen.empty());
}

TEST_F(DropDownCellsTest, AChooserCellWithoutAValueShowsNoArrowAndIgnoresPresses) {
    SVTableCellInstrumentFamily instrument(true);
    // The text shown comes from looking up the value, not from the text passed in, which is why
    // "ignored" does not appear.
    instrument.Init(host.m_hWnd, u"ignored", 12);
    EXPECT_TRUE(instrument.GetText().IsEmpty()) << "the database knows no instrument 12";
    instrument.SetCellRect(RECT{0, 0, 120, 20});
    EXPECT_FALSE(instrument.OnLButtonDown(0, 10, 10));
    HDC dc = GetDC(host.m_hWnd);
    CDC cdc(dc);
    // The state checked below is read after the cell has drawn itself once.
    instrument.Draw(&cdc, RECT{0, 0, 120, 20}, 0);
    ReleaseDC(host.m_hWnd, dc);
    EXPECT_TRUE(instrument.IsInactive()) << "no arrow";

    SVTableCellSoundGroup sound;
    // With -1 the given text is shown as it is and the cell counts as having no value. An
    // identifier that is not found, as below, leaves the text empty and the value at 0 instead of
    // 7.
    sound.Init(host.m_hWnd, u"No sound", -1);
    EXPECT_EQ(std::u16string(sound.GetText().GetText()), u"No sound");
    EXPECT_EQ(sound.GetValue(), -1);
    EXPECT_FALSE(sound.HasValue());
    SVTableCellSoundGroup unknown;
    unknown.Init(host.m_hWnd, u"5f1c0a4e-unknown", 7);
    EXPECT_TRUE(unknown.GetText().IsEmpty()) << "an unknown identifier leaves the new cell empty";
    EXPECT_EQ(unknown.GetValue(), 0);
    // The preferred width follows the text, so "No sound" needs more room than an empty cell.
    EXPECT_GT(sound.GetPreferredWidth(), unknown.GetPreferredWidth());
}
