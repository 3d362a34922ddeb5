// List-box and combo-box helpers, the spin control and the dialog popup.

#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/SpinControl.h"

#include "Mensor/Util/ScvString.h"

#include "DialogTestSupport.h"

#include <string>

using ListsAndPopupsTest = DialogFrameworkTest;

// Adding a string selects nothing. The missing selection is -1, and the first form gives its low
// sixteen bits, 0xFFFF or 65535, so callers of the two forms must test for different values.
TEST_F(ListsAndPopupsTest, NoSelectionReadsAs65535OrMinusOneByForm) {
    AddDlgListString(dialog, kCombo, "one");
    EXPECT_EQ(GetDlgListSelection(dialog, kCombo), 65535);
    EXPECT_EQ(DlgListControl(dialog, kCombo).GetSelection(), -1);
    EXPECT_EQ(GetListSelection(GetDlgItem(dialog, kCombo)), -1);
    AddDlgListString(dialog, kList, "a");
    // List boxes and combo boxes use different message numbers for the same request, so the helper
    // has to find out which kind of control the id names.
    SetDlgListItemData(dialog, kList, 0, 77);
    EXPECT_EQ(GetDlgListItemData(dialog, kList, 0), 77) << "the list-box form of the message";
    EXPECT_EQ(GetDlgListCount(dialog, kList), 1);
}

TEST_F(ListsAndPopupsTest, DeletingFromAScrolledListShowsItsLastPage) {
    HWND list = GetDlgItem(dialog, kList);
    int rowHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    // Makes the height exactly eight rows, on which the top index expected below depends.
    MoveWindow(list, 0, 0, 100, 8 * rowHeight, FALSE);
    for (int i = 0; i < 20; ++i)
        AddDlgListString(dialog, kList, std::to_string(i).c_str());
    // With 20 items and 8 rows, 12 is the last page. Removing items 17 to 19 leaves 17, whose last
    // page starts at 17 - 8 = 9.
    SetDlgListTopIndex(dialog, kList, 12);
    DeleteDlgListItems(dialog, kList, 17, 3);
    EXPECT_EQ(GetDlgListCount(dialog, kList), 17);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 9);
    InsertDlgListEmptyStrings(dialog, kList, 0, 2);
    EXPECT_EQ(GetDlgListCount(dialog, kList), 19);
}

TEST_F(ListsAndPopupsTest, AListTextTooLongForTheBufferIsCutAndReported) {
    AddDlgListString(dialog, kList, std::string(300, 'y').c_str());
    char buffer[256];
    // The result counts the terminating null: 255 characters and the null fill the buffer of 256.
    // The cut raises one message but no request to close.
    EXPECT_EQ(GetDlgListItemText(dialog, kList, 0, buffer, sizeof buffer), 256);
    EXPECT_EQ(std::string(buffer), std::string(255, 'y'));
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->closeRequests, 0);
}

TEST_F(ListsAndPopupsTest, SelectAllOnAnEmptyListAsksForTheWholeRange) {
    // Static, as is the original procedure, because the replacement procedure is a lambda without
    // captures and can reach nothing local. The -1 shows whether the message came at all.
    static LPARAM range = -1;
    HWND list = CreateWindowExW(0, WC_LISTBOX, u"", WS_CHILD | LBS_EXTENDEDSEL, 0, 0, 50, 50, dialog, nullptr, nullptr,
                                nullptr);
    static WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_WNDPROC));
    SetWindowLongPtrW(list, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                          if (m == LB_SELITEMRANGE)
                              range = l;
                          // Passed on, so the control goes on working as a list box while its
                          // messages are watched.
                          return CallWindowProcW(original, h, m, w, l);
                      }));
    SelectAllList(list);
    // The last index of an empty list would be 0 - 1, which is 65535 in the sixteen bits of the
    // high word.
    EXPECT_EQ(range, MAKELPARAM(0, 65535));
}

TEST_F(ListsAndPopupsTest, TheSpinControlClampsAndTellsTheDialogWhatHappened) {
    USpinControl spin;
    spin.Init(dialog, kUpDown, 1, 10, 5, nullptr);
    // Announces a step from 10 to 11, beyond the maximum, so it is handled without a change. With
    // a delta of -1 the same notification leads to 9, which is in range.
    NMUPDOWN nm{{GetDlgItem(dialog, kUpDown), static_cast<uintptr_t>(kUpDown), UDN_DELTAPOS}, 10, 1};
    EXPECT_EQ(spin.HandleMessage(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm), 0),
              USpinControl::kHandledNoChange);
    nm.iDelta = -1;
    EXPECT_EQ(spin.HandleMessage(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm), 0), USpinControl::kChangeInRange);
    // The result tells whether the value changed: 15 is cut to 10 the first time, and the second
    // call finds 10 already there.
    EXPECT_TRUE(spin.SetValue(15));
    EXPECT_EQ(spin.GetValue(), 10);
    EXPECT_FALSE(spin.SetValue(15));
    spin.Init(dialog, kUpDown, 1, 10, 20, nullptr);
    EXPECT_EQ(spin.GetValue(), 20) << "Init does not clamp";
    spin.SetValue(5);
    LPARAM control = reinterpret_cast<LPARAM>(GetDlgItem(dialog, kUpDown));
    // The thumb message carries its position in the high word, here 7, and both the object and the
    // real control must end up there.
    EXPECT_EQ(spin.HandleMessage(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), control, 0),
              USpinControl::kChangedByThumb);
    EXPECT_EQ(spin.GetValue(), 7);
    EXPECT_EQ(SendDlgItemMessageW(dialog, kUpDown, UDM_GETPOS, 0, 0), 7);
    EXPECT_EQ(spin.HandleMessage(dialog, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), control, 0),
              USpinControl::kHandledNoChange);
    EXPECT_EQ(spin.HandleMessage(dialog, WM_COMMAND, 0, 0, 0), USpinControl::kNotMine);
    // The real up-down control asks before it steps.
    SendDlgItemMessageW(dialog, kUpDown, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 1));
    // The press on the upper arrow steps from 7 to 8. The control first sends UDN_DELTAPOS to the
    // dialog, whose procedure returns 0 and so permits the step.
    EXPECT_EQ(SendDlgItemMessageW(dialog, kUpDown, UDM_GETPOS, 0, 0), 8);
}

TEST_F(ListsAndPopupsTest, PopupNumbersPicksTheLastMatchOrTheOtherEntry) {
    DlgPopupControl popup;
    popup.Bind(dialog, kCombo);
    for (const char* t : {"8", "10", "12", "14", "Other..."})
        popup.AddText(t);
    popup.SelectNumber(12);
    // Positions count from 1 and 0 means none, so "12" is the third item. 13 matches no number and
    // falls to the last entry, the fifth.
    EXPECT_EQ(popup.GetSelection(), 3);
    popup.SelectNumber(13);
    EXPECT_EQ(popup.GetSelection(), 5);
    EXPECT_EQ(popup.FindText(ScvString("Other...")), 0) << "the last item is never compared";
    EXPECT_EQ(popup.FindText(ScvString("10")), 2);
}

TEST_F(ListsAndPopupsTest, PopupValuesStayBesideTheirItems) {
    DlgPopupControl popup;
    popup.Bind(dialog, kCombo);
    EXPECT_EQ(popup.GetSelection(), 0);
    EXPECT_EQ(popup.GetSelectedValue(), 0);
    popup.AddItem("three", 3);
    popup.AddItem("one", 1);
    popup.AddItem("two", 2);
    popup.SelectValue(2);
    // Orders from position 1 by value, giving one, two, three. The values move with their texts,
    // and the selection follows its value from position 3 to 2.
    popup.SortItems(1, 2);
    char text[16];
    popup.GetItemText(1, text, sizeof text);
    EXPECT_STREQ(text, "one");
    EXPECT_EQ(popup.GetValueAt(3), 3);
    EXPECT_EQ(popup.GetSelectedValue(), 2) << "the selected value stays selected";
    // The order is now one, one and a half, two, three with the values 1, 15, 2, 3. Deleting
    // position 2 removes text and value together and restores the former three.
    popup.InsertItemWithValue("one and a half", 2, 15);
    EXPECT_EQ(popup.GetValueAt(3), 2) << "the old second value is now the third";
    EXPECT_TRUE(popup.DeleteItemAndValue(2));
    EXPECT_FALSE(popup.DeleteItemAndValue(9));
    popup.SortItems(popup.GetCount(), 1);
    popup.GetItemText(3, text, sizeof text);
    EXPECT_STREQ(text, "three") << "sorting from the last position changes nothing";
    // Mode 1 orders by text, not by value, so "three" comes before "two".
    popup.SortItems(1, 1);
    popup.GetItemText(2, text, sizeof text);
    EXPECT_STREQ(text, "three");
    // Position 0 names no item, so there is no value to set.
    EXPECT_FALSE(popup.SetItemValue(0, 1));
    popup.Clear();
    EXPECT_EQ(popup.GetCount(), 0);
    // The values are kept in an array apart from the control, so clearing has to empty both.
    EXPECT_EQ(popup.values.GetSize(), 0);
}
