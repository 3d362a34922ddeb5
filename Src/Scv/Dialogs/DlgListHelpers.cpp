/*
 * Gives list boxes and combo boxes one set of calls. Send picks the message that fits the window's
 * class, and the functions taking a list handle build on it; the Dlg forms mostly look up the item
 * by id and forward to them. Text goes to the control in UTF-16, with char input converted first.
 * Indexes are 16-bit, and Index widens them for the message. Scroll position and multiple
 * selection use list-box messages directly, so those functions suit list boxes alone.
 */
#include "Scv/Dialogs/DlgListHelpers.h"

#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/CodePages.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>
#include <string>

namespace {

// The combo-box or the list-box form of a message.
UINT Pick(HWND list, UINT comboMessage, UINT listMessage) {
    // The two classes number their messages differently, so the class is asked on each send.
    return IsComboBox(list) ? comboMessage : listMessage;
}

LRESULT Send(HWND list, UINT combo, UINT lb, WPARAM w = 0, LPARAM l = 0) {
    return SendMessageW(list, Pick(list, combo, lb), w, l);
}

// Widened with its sign, so -1 arrives as -1 and not as 65535. The controls give -1 a meaning of
// its own: no selection when selecting, the end of the list when inserting.
WPARAM Index(int16_t index) {
    return static_cast<WPARAM>(static_cast<intptr_t>(index));
}

LRESULT AddWide(HWND list, const std::u16string& text) {
    return Send(list, CB_ADDSTRING, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

} // namespace

bool IsComboBox(HWND window) {
    return IsComboBoxWindow(window);
}

int GetListCount(HWND list) {
    return static_cast<int>(Send(list, CB_GETCOUNT, LB_GETCOUNT));
}

// -1 when nothing is selected.
int GetListSelection(HWND list) {
    return static_cast<int>(Send(list, CB_GETCURSEL, LB_GETCURSEL));
}

LRESULT SetListSelection(HWND list, int16_t index) {
    return Send(list, CB_SETCURSEL, LB_SETCURSEL, Index(index));
}

LRESULT GetListItemData(HWND list, int16_t index) {
    return Send(list, CB_GETITEMDATA, LB_GETITEMDATA, Index(index));
}

LRESULT SetListItemData(HWND list, int16_t index, LPARAM data) {
    return Send(list, CB_SETITEMDATA, LB_SETITEMDATA, Index(index), data);
}

void InsertListString(HWND list, int16_t index, const char* text) {
    std::u16string wide = AnsiToWide(text ? text : "");
    InsertListString(list, index, wide.c_str());
}

void InsertListString(HWND list, int16_t index, const WCHAR* text) {
    Send(list, CB_INSERTSTRING, LB_INSERTSTRING, Index(index), reinterpret_cast<LPARAM>(text ? text : u""));
}

// Inserting at the same index pushes the earlier empty rows down. A negative answer is an error,
// such as lack of space, and ends the loop.
void InsertListEmptyStrings(HWND list, int16_t index, int16_t n) {
    for (int16_t i = 0; i < n; ++i)
        if (Send(list, CB_INSERTSTRING, LB_INSERTSTRING, Index(index), reinterpret_cast<LPARAM>(u"")) < 0)
            break;
}

// Rows are given as top and bottom, with columns fixed at 0 to 1. A combo box has no scrolled view
// here and reports 0 to count + 1.
void GetListVisibleRange(HWND list, RECT& range) {
    int count = GetListCount(list);
    range = RECT{0, 0, 1, count + 1};
    if (IsComboBox(list))
        return;
    int first = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    RECT client;
    GetClientRect(list, &client);
    int end = count;
    int sum = 0;
    // Adds up item heights from the top row, as rows may differ in height. With heights of 20, a
    // client height of 50 and first 0, the sum reaches 60 at item 3 and end becomes 4. If the
    // items run out first, end stays at count.
    for (int i = first; i < count; ++i) {
        if (sum > client.bottom) {
            end = i + 1;
            break;
        }
        sum += static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
    }
    range = RECT{0, first, 1, end};
}

BOOL DeleteListItems(HWND list, int16_t index, int16_t n) {
    // Drawing is off during the deletions and the scrolling, so intermediate states do not
    // flicker. It must be switched on again before UpdateWindow.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    bool combo = IsComboBox(list);
    RECT visible{};
    // Measured before anything is deleted, since the old top row and row count decide the new
    // scroll position.
    if (!combo)
        GetListVisibleRange(list, visible);
    // The index stays the same because the following items move up. Asking for more than remain
    // ends at the first error.
    for (int16_t i = 0; i < n; ++i)
        if (Send(list, CB_DELETESTRING, LB_DELETESTRING, Index(index)) < 0)
            break;
    if (!combo) {
        // The list keeps its scroll position while it can, and otherwise shows its last page.
        int rows = std::max<int>(visible.bottom - visible.top, 0);
        int top = visible.top;
        int c = GetListCount(list);
        // With 10 items, top 5 and 5 rows, deleting 2 leaves 8; 8 < 10, so top becomes 8 - 5 = 3.
        // A list shorter than the page starts at 0.
        if (c - 1 < top || c < top + rows)
            top = rows < c ? c - rows : 0;
        SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    return UpdateWindow(list);
}

// For a list box the return value is the given size, not the length of the text. It is the same
// for a bad index, where the buffer is left unwritten, so the result does not show success.
int GetListItemText(HWND list, int16_t index, char* buffer, int size) {
    if (IsComboBox(list))
        return GetComboEntryText(list, index, buffer, size);
    LRESULT length = SendMessageW(list, LB_GETTEXTLEN, Index(index), 0);
    if (length < 0 || !buffer || size <= 0)
        return size;
    // One character more than the reported length, because LB_GETTEXT also writes a terminator;
    // the resize below removes it again.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    SendMessageW(list, LB_GETTEXT, Index(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    std::string bytes = WideToAnsi(text);
    // A text of size bytes or more does not fit: it is cut and reported.
    estrncpy(buffer, static_cast<size_t>(size), bytes.c_str(), static_cast<size_t>(size));
    return size;
}

LRESULT SetListTopIndex(HWND list, int16_t index) {
    return SendMessageW(list, LB_SETTOPINDEX, Index(index), 0);
}

LRESULT SelectAllList(HWND list) {
    int count = static_cast<uint16_t>(GetListCount(list));
    // The message packs first and last into the two 16-bit halves of one parameter, so an index
    // above 65535 cannot be addressed. It applies to multiple-selection list boxes.
    return SendMessageW(list, LB_SELITEMRANGE, TRUE, MAKELPARAM(0, static_cast<WORD>(count - 1)));
}

LRESULT DeselectAllList(HWND list) {
    int count = static_cast<uint16_t>(GetListCount(list));
    return SendMessageW(list, LB_SELITEMRANGE, FALSE, MAKELPARAM(0, static_cast<WORD>(count - 1)));
}

bool GetListClientRect(HWND list, RECT* rect) {
    return GetClientRect(list, rect) != FALSE;
}

void ResetDlgListContent(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    Send(list, CB_RESETCONTENT, LB_RESETCONTENT);
}

uint16_t GetDlgListCount(HWND dialog, int id) {
    return static_cast<uint16_t>(GetListCount(GetDlgItem(dialog, id)));
}

// The 16-bit unsigned result turns -1 into 65535, so test for that value, not for a negative one,
// to detect no selection.
uint16_t GetDlgListSelection(HWND dialog, int id) {
    return static_cast<uint16_t>(GetListSelection(GetDlgItem(dialog, id)));
}

LRESULT SetDlgListSelection(HWND dialog, int id, int16_t index) {
    return SetListSelection(GetDlgItem(dialog, id), index);
}

LRESULT GetDlgListItemData(HWND dialog, int id, int16_t index) {
    return GetListItemData(GetDlgItem(dialog, id), index);
}

LRESULT SetDlgListItemData(HWND dialog, int id, int16_t index, LPARAM data) {
    return SetListItemData(GetDlgItem(dialog, id), index, data);
}

LRESULT AddDlgListString(HWND dialog, int id, const char* text) {
    return AddWide(GetDlgItem(dialog, id), AnsiToWide(text ? text : ""));
}

LRESULT AddDlgListString(HWND dialog, int id, const ScvUString& text) {
    // Copied by explicit length; the control still reads the copy as terminated text.
    return AddWide(GetDlgItem(dialog, id), std::u16string(text.GetText(), static_cast<size_t>(text.GetStrLength())));
}

LRESULT AddDlgListString(HWND dialog, int id, const icu::UnicodeString& text) {
    // The buffer of an ICU string need not be terminated, so the copy made from its length
    // supplies the terminator that the message needs.
    return AddWide(GetDlgItem(dialog, id), std::u16string(reinterpret_cast<const char16_t*>(text.getBuffer()),
                                                          static_cast<size_t>(text.length())));
}

void InsertDlgListString(HWND dialog, int id, int16_t index, const char* text) {
    InsertListString(GetDlgItem(dialog, id), index, text);
}

void InsertDlgListString(HWND dialog, int id, int16_t index, const WCHAR* text) {
    InsertListString(GetDlgItem(dialog, id), index, text);
}

void InsertDlgListString(HWND dialog, int id, int16_t index, const ScvUString& text) {
    InsertListString(GetDlgItem(dialog, id), index, text.GetText());
}

void InsertDlgListEmptyStrings(HWND dialog, int id, int16_t index, int16_t n) {
    InsertListEmptyStrings(GetDlgItem(dialog, id), index, n);
}

// Deletes a single item without the scroll and redraw handling of DeleteDlgListItems.
LRESULT DeleteDlgListString(HWND dialog, int id, int16_t index) {
    return Send(GetDlgItem(dialog, id), CB_DELETESTRING, LB_DELETESTRING, Index(index));
}

BOOL DeleteDlgListItems(HWND dialog, int id, int16_t index, int16_t n) {
    return DeleteListItems(GetDlgItem(dialog, id), index, n);
}

int GetDlgListItemText(HWND dialog, int id, int16_t index, char* buffer, int size) {
    return GetListItemText(GetDlgItem(dialog, id), index, buffer, size);
}

LRESULT SetDlgListTopIndex(HWND dialog, int id, int16_t index) {
    return SetListTopIndex(GetDlgItem(dialog, id), index);
}

LRESULT GetDlgListSelCount(HWND dialog, int id) {
    return SendDlgItemMessageW(dialog, id, LB_GETSELCOUNT, 0, 0);
}

// The items array must have room for max entries; the result is the number filled in, or -1 for a
// single-selection list box.
LRESULT GetDlgListSelItems(HWND dialog, int id, int max, int* items) {
    return SendDlgItemMessageW(dialog, id, LB_GETSELITEMS, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(items));
}

// Both ends are included in the range.
LRESULT SelectDlgListRange(HWND dialog, int id, int16_t first, int16_t last, bool select) {
    return SendDlgItemMessageW(dialog, id, LB_SELITEMRANGE, select,
                               MAKELPARAM(static_cast<WORD>(first), static_cast<WORD>(last)));
}

LRESULT SelectAllDlgList(HWND dialog, int id) {
    return SelectAllList(GetDlgItem(dialog, id));
}

LRESULT DeselectAllDlgList(HWND dialog, int id) {
    return DeselectAllList(GetDlgItem(dialog, id));
}

// After switching drawing back on, the caller must see to repainting, as this sends the flag
// alone.
void SetDlgListRedraw(HWND dialog, int id, bool redraw) {
    SendDlgItemMessageW(dialog, id, WM_SETREDRAW, redraw, 0);
}

bool GetDlgListClientRect(HWND dialog, int id, RECT* rect) {
    return GetListClientRect(GetDlgItem(dialog, id), rect);
}
