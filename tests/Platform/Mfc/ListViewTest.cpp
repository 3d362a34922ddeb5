// The list-view control: rows and columns, selection and check marks by mouse and keys, and its notifications.

#include "WindowTestSupport.h"

#include "Platform/Mfc/AfxControls.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Mfc/WindowPaint.h"

#include <QApplication>
#include <QMouseEvent>

#include <string>
#include <vector>

namespace {

// Drives a report-style list view by window messages, by Qt mouse events and through a CListCtrl
// wrapper, then reads back its states, texts and column widths. The fixture makes the list as a
// child window and installs a handler that records each item-changed notice in a shared vector.
// Tests fill the list with AddRows first, since it also inserts the column the rows need. The last
// test uses no list rows: it checks how text is shortened with an ellipsis and how a device
// context's colour is saved and restored.
class ListViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        parent = MakeWindow(0, 0, 400, 300);
        list = CreateWindowExW(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300, 200, parent,
                               reinterpret_cast<HMENU>(uintptr_t{7}), nullptr, nullptr);
        ASSERT_TRUE(list);
        // The vector is static, so it would otherwise still hold the notices of the test before.
        changes.clear();
        handler = [](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            // WM_NOTIFY passes a pointer to an NMHDR, the first member of NMLISTVIEW; the code has
            // to be checked before the larger type may be read.
            if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_ITEMCHANGED) {
                const auto* nm = reinterpret_cast<NMLISTVIEW*>(lParam);
                changes.push_back({nm->iItem, nm->uOldState, nm->uNewState});
            }
            return false;
        };
    }
    // Puts a new column 0 in front at every call, so call it once per test; the rows are numbered
    // from 0 in the order given.
    void AddRows(std::initializer_list<const char16_t*> texts) {
        LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 100, const_cast<LPWSTR>(u"Name"), 0, 0};
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        int row = 0;
        for (const char16_t* text : texts) {
            LVITEMW item{LVIF_TEXT, row++, 0, 0, 0, const_cast<LPWSTR>(text), 0, 0, 0};
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    // The buffer has room for 7 units and the terminator, so longer texts come back cut.
    std::u16string Text(int row, int column) {
        WCHAR buffer[8] = {};
        LVITEMW item{LVIF_TEXT, row, column, 0, 0, buffer, 8, 0, 0};
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
    // Asks for all state bits at once; callers mask out the selection or the state image.
    UINT State(int row) { return static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, row, ~0)); }

    struct Change {
        int row;
        UINT before, after;
    };
    static inline std::vector<Change> changes;
    HWND parent = nullptr, list = nullptr;
};

// A press of the left button on the list's widget, as the window system delivers it.
void PressOnList(HWND window, int x, int y) {
    QWidget* widget = WindowCore::Find(window)->widget;
    const QPointF local(x, y);
    // Qt wants the position both within the widget and on the screen, so the local point is
    // mapped.
    QMouseEvent event(QEvent::MouseButtonPress, local, widget->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers before it returns and does not take ownership, so the event may live on
    // the stack.
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

TEST_F(ListViewTest, APressOnTheCheckStripTogglesTheMarkAndSelectsTheRow) {
    AddRows({u"one", u"two", u"three"});
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    // The mark is kept as a state image index in bits 12 to 15: index 1, 0x1000, is unchecked and
    // index 2, 0x2000, is checked.
    EXPECT_EQ(State(1) & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1)) << "unchecked";
    // On input the left field selects which part of the row is wanted; 0 is LVIR_BOUNDS, the whole
    // row.
    RECT row{};
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
    // 5 units from the left lies on the check strip; the later press at 50 lies on the label.
    PressOnList(list, 5, row.top + 4);
    Pump();
    EXPECT_EQ(State(1) & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2)) << "checked";
    EXPECT_TRUE(State(1) & LVIS_SELECTED);
    EXPECT_EQ(GetFocus(), list);
    ASSERT_FALSE(changes.empty());
    // The first notice must be the toggle itself, so inserting the rows and turning on check boxes
    // may not have reported a change before it.
    EXPECT_EQ(changes[0].row, 1);
    EXPECT_EQ(changes[0].after & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
    PressOnList(list, 50, row.top + 4);
    Pump();
    EXPECT_EQ(State(1) & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2)) << "a press on the label leaves the mark";
}

TEST_F(ListViewTest, ArrowsMoveTheSelectionAndSpaceTogglesTheFocusedRowsMark) {
    AddRows({u"one", u"two", u"three"});
    CListCtrl table;
    table.Attach(list);
    table.SetExtendedStyle(LVS_EX_CHECKBOXES);
    // Gives the keys a starting row: three presses of Down then go from 0 to 1, to 2, and stay at
    // 2.
    table.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(table.GetNextItem(-1, LVNI_SELECTED), 2) << "stops at the last row";
    EXPECT_EQ(table.GetSelectedCount(), 1u);
    SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(table.GetCheck(2));
    EXPECT_FALSE(table.GetCheck(0));
    // Lets go of the window before the wrapper is destroyed, since an MFC window object destroys a
    // window it still holds.
    table.Detach();
}

TEST_F(ListViewTest, AnInsertedColumnMovesTheTextsAfterItAndTextsAreCutToTheBuffer) {
    AddRows({u"first row"});
    LVCOLUMNW second{LVCF_TEXT, 0, 0, const_cast<LPWSTR>(u"B"), 0, 0};
    SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&second));
    LVITEMW item{LVIF_TEXT, 0, 1, 0, 0, const_cast<LPWSTR>(u"b"), 0, 0, 0};
    SendMessageW(list, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    LVCOLUMNW middle{LVCF_TEXT, 0, 0, const_cast<LPWSTR>(u"M"), 0, 0};
    // The new column takes index 1, so "b" moves from column 1 to column 2 and the new cell is
    // empty.
    EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&middle)), 1);
    EXPECT_EQ(SendMessageW(list, HDM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(Text(0, 1), u"");
    EXPECT_EQ(Text(0, 2), u"b");
    EXPECT_EQ(Text(0, 0), u"first r") << "7 units and the end";
    // The mask has no LVCF_WIDTH, so the 0 in the width field is not used and the column gets the
    // default of 50.
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 50);
    EXPECT_FALSE(SendMessageW(list, LVM_DELETEITEM, 3, 0));
}

TEST_F(ListViewTest, TextTooWideForItsRectangleKeepsTheWholeWordsThatFit) {
    HWND canvas = MakeWindow(0, 0, 300, 100);
    HDC dc = GetDC(canvas);
    auto width = [dc](const char16_t* text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &size);
        return static_cast<int>(size.cx);
    };
    const int fits = width(u"one two...");
    // Makes sure that the extra letters take up room in the font in use; without that the widths
    // below could not tell the two cuts apart.
    ASSERT_LT(fits, width(u"one two thr..."));
    RECT rect{0, 0, fits + 2, 20};
    // DT_CALCRECT draws nothing and sets the rectangle to the size of the shortened text, so its
    // right edge shows where the cut fell.
    DrawTextW(dc, u"one two three four", -1, &rect, DT_WORD_ELLIPSIS | DT_CALCRECT);
    EXPECT_EQ(rect.right, fits);
    // An end ellipsis may cut inside a word, so "thr" is kept here where the word ellipsis above
    // dropped the whole word.
    RECT chars{0, 0, width(u"one two thr...") + 1, 20};
    DrawTextW(dc, u"one two three four", -1, &chars, DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_EQ(chars.right, width(u"one two thr..."));
    SetTextColor(dc, 0x0000FF);
    const int level = SaveDC(dc);
    SetTextColor(dc, 0x00FF00);
    EXPECT_TRUE(RestoreDC(dc, level));
    // SetTextColor returns the colour it replaces, which is how the restored one is read.
    EXPECT_EQ(SetTextColor(dc, 0), 0x0000FFu) << "the colour saved comes back";
    // Restoring a level also removes it, so the same number is refused the second time.
    EXPECT_FALSE(RestoreDC(dc, level));
    ReleaseDC(canvas, dc);
}
