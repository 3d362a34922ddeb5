/*
 * Wraps the Win32 calls on dialog controls, so that a dialog reads and writes numbers, texts,
 * check states, enabling and geometry by control id. UTF-16 texts go to the W calls, 8-bit ones to
 * the A calls or through AnsiToWide. The combo box functions convert between 1-based positions and
 * the control's 0-based indexes, so that position 0 meets the control's own -1 for no entry.
 * Controls are disabled through DisableWindowMovingFocus, which takes care of the keyboard focus
 * first. Nothing is stored here between calls: the state lives in the controls, and a value to be
 * restored later is handed to the caller or held by the cursor object.
 */
#include "Scv/Win/Mfc/DialogItems.h"

#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/WinMessages.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// bufferLength counts the NUL and caps what is compared: with 12, at most 11 characters of the
// class name are read. A longer name is cut, not refused, so the limit must stay above the length
// of the name looked for.
bool ClassIs(HWND window, std::u16string_view name, int bufferLength) {
    WCHAR buffer[32];
    if (!window || !GetClassNameW(window, buffer, std::min(bufferLength, 32)))
        return false;
    return EqualsNoCaseAscii(buffer, name);
}

// Reads up to 63 bytes and takes the leading decimal number: "12 pt" gives 12, an empty text 0.
// The 64-bit result lets the callers clamp values that their own 16-bit type could not hold.
int64_t ReadNumber(HWND dialog, int id) {
    char buffer[64];
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return std::strtoll(buffer, nullptr, 10);
}

// Sends any message to a dialog item, not just those of combo boxes; the button style and edit
// selection functions use it too. A missing control answers 0, which for many combo messages is
// also a valid index.
LRESULT Combo(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessageW(dialog, id, message, wParam, lParam);
}

std::u16string Wide(const ScvUString& text) {
    return std::u16string(text.GetText(), static_cast<size_t>(text.GetStrLength()));
}

// The data goes to the index that the control reports, since a sorted list may place the new entry
// anywhere. A negative answer (CB_ERR or CB_ERRSPACE) becomes 0; otherwise index 0 is returned as
// position 1.
int AddWide(HWND dialog, int id, const std::u16string& text, LPARAM data) {
    LRESULT index = Combo(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0)
        return 0;
    Combo(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
    return static_cast<int>(index) + 1;
}

// The index is 0-based. An index the control refuses, such as -1 for no selection, gives an empty
// text.
std::u16string EntryText(HWND combo, int index) {
    LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return {};
    // The reported length leaves out the NUL that CB_GETLBTEXT writes, so one unit more is
    // reserved and then cut off again.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

int16_t GetDlgItemShort(HWND dialog, int id) {
    if (!dialog)
        return 0;
    // Numbers out of range stop at the nearest limit instead of wrapping: 40000 is read as 32767,
    // -40000 as -32768.
    return static_cast<int16_t>(std::clamp<int64_t>(ReadNumber(dialog, id), SHRT_MIN, SHRT_MAX));
}

void SetDlgItemShort(HWND dialog, int id, int16_t value) {
    // Widening to int first keeps the sign: -5 becomes the 32-bit pattern of -5, which the TRUE
    // argument has written as "-5".
    if (dialog)
        SetDlgItemInt(dialog, id, static_cast<UINT>(static_cast<int>(value)), TRUE);
}

uint16_t GetDlgItemUnsigned(HWND dialog, int id) {
    if (!dialog)
        return 0;
    // A negative entry is read as 0 and 70000 as 65535.
    return static_cast<uint16_t>(std::clamp<int64_t>(ReadNumber(dialog, id), 0, USHRT_MAX));
}

void SetDlgItemUnsigned(HWND dialog, int id, uint16_t value) {
    if (dialog)
        SetDlgItemInt(dialog, id, value, FALSE);
}

// Unlike the 16-bit readers this does not clamp: GetDlgItemInt gives 0 for a text that is no
// number or is out of range. The success flag is not asked for, so such a text looks the same as a
// real 0.
int32_t GetDlgItemLong(HWND dialog, int id) {
    return dialog ? static_cast<int32_t>(GetDlgItemInt(dialog, id, nullptr, TRUE)) : 0;
}

void SetDlgItemLong(HWND dialog, int id, int32_t value) {
    if (dialog)
        SetDlgItemInt(dialog, id, static_cast<UINT>(value), TRUE);
}

uint32_t GetDlgItemULong(HWND dialog, int id) {
    return dialog ? GetDlgItemInt(dialog, id, nullptr, FALSE) : 0;
}

void SetDlgItemULong(HWND dialog, int id, uint32_t value) {
    if (dialog)
        SetDlgItemInt(dialog, id, value, FALSE);
}

void SetDlgItemUString(HWND dialog, int id, const ScvUString& text) {
    SetDlgItemTextW(dialog, id, Wide(text).c_str());
}

void SetWindowUString(HWND window, const ScvUString& text) {
    SetWindowTextW(window, Wide(text).c_str());
}

// The reported length is used for the allocation only, as the system may give more than the text
// really has; the count that was actually copied decides the length of the result. A null window
// gives an empty text.
void GetWindowUString(HWND window, ScvUString& text, int maxLength) {
    int length = GetWindowTextLengthW(window);
    std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
    int n = GetWindowTextW(window, buffer.data(), length + 1);
    text = ScvUString(buffer.c_str(), n);
    if (maxLength > 0 && text.GetStrLength() > maxLength)
        text.Truncate(maxLength);
}

void GetDlgItemUString(HWND dialog, int id, ScvUString& text, int maxLength) {
    GetWindowUString(GetDlgItem(dialog, id), text, maxLength);
}

// bufferLength includes the NUL, so 10 reads at most 9 characters. The return value is the number
// of characters read.
int GetDlgItemCString(HWND dialog, int id, CString& text, int bufferLength) {
    if (bufferLength <= 0)
        bufferLength = GetWindowTextLengthW(GetDlgItem(dialog, id)) + 1;
    int n = static_cast<int>(GetDlgItemTextW(dialog, id, text.GetBuffer(bufferLength), bufferLength));
    // GetBuffer has to be closed by ReleaseBuffer before the string is used again; passing n sets
    // its length without a search for the NUL.
    text.ReleaseBuffer(n);
    return n;
}

void SetDlgItemScvString(HWND dialog, int id, const ScvString& text) {
    SetDlgItemTextA(dialog, id, text.GetText());
}

void GetDlgItemScvString(HWND dialog, int id, ScvString& text, int maxLength) {
    HWND item = GetDlgItem(dialog, id);
    int length = GetWindowTextLengthW(item);
    // The length counts UTF-16 units while the A call writes code page bytes, so two bytes are
    // reserved for each unit and one for the NUL: 10 units give 21 bytes.
    std::string buffer(static_cast<size_t>(length) * 2 + 1, '\0');
    int n = GetWindowTextA(item, buffer.data(), static_cast<int>(buffer.size()));
    text = ScvString(buffer.c_str(), n);
    if (maxLength > 0 && text.GetLength() > maxLength)
        text.Truncate(maxLength);
}

void SetDlgItemTextCounted(HWND dialog, int id, const WCHAR* text, int count) {
    if (count < 0 || !text)
        return;
    // The copy supplies the NUL that SetDlgItemTextW needs, so with a count above 0 the source
    // need not be terminated but must hold count characters. With 0 it must be terminated.
    std::u16string t = count == 0 ? std::u16string(text) : std::u16string(text, static_cast<size_t>(count));
    SetDlgItemTextW(dialog, id, t.c_str());
}

void SetDlgItemTextCountedA(HWND dialog, int id, const char* text, int count) {
    if (count < 0 || !text)
        return;
    std::string t = count == 0 ? std::string(text) : std::string(text, static_cast<size_t>(count));
    SetDlgItemTextA(dialog, id, t.c_str());
}

void SetWindowTextFromBytes(HWND window, const char* text) {
    // A null text empties the window.
    SetWindowTextW(window, AnsiToWide(text ? text : "").c_str());
}

void SetDlgItemTextFromBytes(HWND dialog, int id, const char* text) {
    SetWindowTextFromBytes(GetDlgItem(dialog, id), text);
}

// The indeterminate state of a three-state box counts as checked, so ToggleDlgItemCheck turns it
// into unchecked.
int IsDlgItemChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) != BST_UNCHECKED ? 1 : 0;
}

int ToggleDlgItemCheck(HWND dialog, int id) {
    int checked = IsDlgItemChecked(dialog, id) ? 0 : 1;
    CheckDlgButton(dialog, id, static_cast<UINT>(checked));
    return checked;
}

void SetDlgItemThreeState(HWND dialog, int id, bool threeState) {
    // The last argument makes the button redraw itself in its new style.
    Combo(dialog, id, BM_SETSTYLE, threeState ? BS_AUTO3STATE : BS_AUTOCHECKBOX, TRUE);
}

// Returns the id of the first checked button from firstId on, or 0. The walk follows the sibling
// order of the windows, not the numeric order of the ids.
int GetCheckedRadioButton(HWND dialog, int firstId, int lastId) {
    HWND first = GetDlgItem(dialog, firstId);
    if (!first)
        return 0;
    // Looks for the end of the group: with items A, B, C and a D that has WS_GROUP, the last one
    // becomes C. Without such a D it is the dialog's last child.
    if (lastId == 0) {
        HWND last = first;
        for (HWND c = GetWindow(first, GW_HWNDNEXT); c && !(GetWindowLongW(c, GWL_STYLE) & WS_GROUP);
             c = GetWindow(c, GW_HWNDNEXT))
            last = c;
        lastId = GetDlgCtrlID(last);
    }
    for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (IsDlgButtonChecked(dialog, GetDlgCtrlID(c)) == BST_CHECKED)
            return GetDlgCtrlID(c);
        // Compared after the check state, so the last button of the range is tested too.
        if (GetDlgCtrlID(c) == lastId)
            break;
    }
    return 0;
}

// EnableWindow tells whether the window was disabled before, hence the negation: true means that
// the item exists and was enabled already.
bool EnableDlgItem(HWND dialog, int id) {
    return !EnableWindow(GetDlgItem(dialog, id), TRUE) && GetDlgItem(dialog, id);
}

// Returns whether the window was already disabled. The focus has to move before the disabling,
// because a disabled window that keeps it gets no usable keyboard input.
bool DisableWindowMovingFocus(HWND window) {
    if (!window)
        return false;
    // The next enabled sibling takes the focus; when none follows, the focus stays where it is.
    if (GetFocus() == window)
        for (HWND next = GetWindow(window, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT))
            if (IsWindowEnabled(next)) {
                SetFocus(next);
                break;
            }
    return EnableWindow(window, FALSE) != FALSE;
}

// True when the item exists and was enabled until now, the opposite sense of
// DisableWindowMovingFocus.
bool DisableDlgItem(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item && !DisableWindowMovingFocus(item);
}

// In both directions true means that the item was already in the requested state.
bool SetDlgItemEnabled(HWND dialog, int id, bool enabled) {
    return enabled ? EnableDlgItem(dialog, id) : DisableWindowMovingFocus(GetDlgItem(dialog, id));
}

// Enables as well as shows, whatever the state was before: an item that was disabled when it was
// hidden comes back enabled.
void ShowDlgItem(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    ShowWindow(item, SW_SHOW);
    EnableWindow(item, TRUE);
}

// Disabling as well keeps a hidden item from holding the focus or answering its keyboard shortcut.
void HideDlgItem(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    ShowWindow(item, SW_HIDE);
    DisableWindowMovingFocus(item);
}

void SetDlgItemVisible(HWND dialog, int id, bool visible) {
    if (visible)
        ShowDlgItem(dialog, id);
    else
        HideDlgItem(dialog, id);
}

bool IsDlgItemEnabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id));
}

bool IsDlgItemFocused(HWND dialog, int id) {
    const HWND item = GetDlgItem(dialog, id);
    // GetFocus is null when no window of this thread has the focus; without the first test a
    // missing item would then count as focused.
    return item && GetFocus() == item;
}

void FocusDlgItem(HWND dialog, int id) {
    // Going through the dialog instead of calling SetFocus keeps its default button in step with
    // the focus. Posting delays the change until the current message has been handled.
    PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE);
}

// The limits are narrowed to 16 bits with their sign kept, so 0 and -1 still select the whole
// text, and a start of -1 removes the selection.
void SelectDlgItemText(HWND dialog, int id, int start, int end) {
    Combo(dialog, id, EM_SETSEL, static_cast<WPARAM>(static_cast<int16_t>(start)),
          static_cast<LPARAM>(static_cast<int16_t>(end)));
    FocusDlgItem(dialog, id);
}

// Returns the previous procedure, which the new one needs for CallWindowProc; null when the change
// failed.
WNDPROC SubclassDlgItem(HWND dialog, int id, WNDPROC proc) {
    return reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(GetDlgItem(dialog, id), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

void DestroyDlgItem(HWND dialog, int id) {
    if (HWND item = GetDlgItem(dialog, id))
        DestroyWindow(item);
}

// The repaint happens before the call returns instead of waiting in the message queue. The result
// is ShowWindow's: whether the window was visible before.
BOOL ShowWindowNow(HWND window, int command) {
    if (!window)
        return 0;
    BOOL result = ShowWindow(window, command);
    UpdateWindow(window);
    return result;
}

HWND GetDlgItemRect(HWND dialog, int id, RECT& rect) {
    HWND item = GetDlgItem(dialog, id);
    // Cleared first, so that the caller gets an empty rectangle when the item is missing.
    rect = RECT{0, 0, 0, 0};
    if (!item)
        return nullptr;
    GetWindowRect(item, &rect);
    ScreenRectToClient(dialog, rect);
    return item;
}

// The rectangle is in the parent's client coordinates for a child window and in screen coordinates
// for a top-level one. GetDlgItemRect gives the former for an item.
void MoveWindowToRect(HWND window, const RECT& rect, bool repaint) {
    MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

void MoveDlgItemToRect(HWND dialog, int id, const RECT& rect, bool repaint) {
    MoveWindowToRect(GetDlgItem(dialog, id), rect, repaint);
}

void ClientRectToScreen(HWND window, RECT& rect) {
    // The rectangle is passed as two points. A count of exactly 2 also makes the system keep left
    // below right when the window is mirrored for right-to-left text.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
}

void ScreenRectToClient(HWND window, RECT& rect) {
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
}

void InvalidateDlgItem(HWND dialog, int id, bool erase, bool updateNow) {
    HWND item = GetDlgItem(dialog, id);
    InvalidateRect(item, nullptr, erase);
    if (updateNow)
        UpdateWindow(item);
}

void RepaintWindowNow(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    // Drops whatever the paint left invalid, so that no second WM_PAINT follows.
    ValidateRect(window, nullptr);
}

bool IsComboBoxWindow(HWND window) {
    return ClassIs(window, u"COMBOBOX", 12);
}

bool IsEditWindow(HWND window) {
    return ClassIs(window, u"edit", 32);
}

bool IsStaticWindow(HWND window) {
    return ClassIs(window, u"static", 32);
}

// Reads consecutive string ids until an empty text or "/" ends the list: with texts at 500 to 502
// and none at 503, three entries are added. The ids of a list must therefore have no gap.
bool FillComboFromStringTable(HWND dialog, int id, UINT firstStringId) {
    if (!GetDlgItem(dialog, id))
        return false;
    Combo(dialog, id, CB_RESETCONTENT);
    Combo(dialog, id, WM_SETREDRAW, FALSE);
    bool ok = true;
    for (UINT stringId = firstStringId;; ++stringId) {
        WCHAR text[128];
        LoadStringResource(stringId, text, 128);
        if (!text[0] || std::u16string_view(text) == u"/")
            break;
        if (Combo(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)) < 0) {
            ok = false;
            break;
        }
    }
    // Reached after a refused entry as well, or the combo would stay frozen; the entries added so
    // far remain. Switching redraw on does not repaint by itself, hence the invalidation.
    Combo(dialog, id, WM_SETREDRAW, TRUE);
    InvalidateRect(GetDlgItem(dialog, id), nullptr, TRUE);
    return ok;
}

bool LoadStringListItems(UINT resourceId, std::vector<std::u16string>& items) {
    // The lists live in the resource library; the program's own tables are looked in after it.
    HMODULE module = ResourceLibraryHandle;
    HRSRC resource =
        module ? FindResourceW(module, MAKEINTRESOURCEW(static_cast<WORD>(resourceId)), RT_RCDATA) : nullptr;
    if (!resource) {
        module = GetModuleHandleW(nullptr);
        resource = FindResourceW(module, MAKEINTRESOURCEW(static_cast<WORD>(resourceId)), RT_RCDATA);
    }
    // Cleared before the test, so a missing resource leaves the list empty and not with its old
    // items.
    items.clear();
    if (!resource)
        return false;
    auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(module, resource)));
    // Counts whole 16-bit units; an odd last byte is ignored.
    size_t units = SizeofResource(module, resource) / 2;
    std::u16string text;
    // Strings of little-endian UTF-16 units, each ended by a NUL, up to an empty one (or the end of the data).
    for (size_t i = 0; i < units; ++i) {
        // Low byte first: 41 00 gives 0x0041, "A". The bytes 41 00 42 00 00 00 43 00 00 00 00 00
        // give the items "AB" and "C".
        char16_t unit = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        if (unit) {
            text += unit;
            continue;
        }
        if (text.empty())
            break;
        items.push_back(text);
        text.clear();
    }
    return true;
}

bool FillComboFromResource(HWND dialog, int id, UINT resourceId) {
    std::vector<std::u16string> items;
    // The list is loaded before the combo is emptied, so a missing resource leaves the old entries
    // in place.
    if (!GetDlgItem(dialog, id) || !LoadStringListItems(resourceId, items))
        return false;
    Combo(dialog, id, CB_RESETCONTENT);
    Combo(dialog, id, WM_SETREDRAW, FALSE);
    bool ok = true;
    for (const std::u16string& text : items)
        if (Combo(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())) < 0) {
            ok = false;
            break;
        }
    Combo(dialog, id, WM_SETREDRAW, TRUE);
    return ok;
}

int AddComboEntry(HWND dialog, int id, const char* text, LPARAM data) {
    return AddWide(dialog, id, AnsiToWide(text ? text : ""), data);
}

int AddComboEntry(HWND dialog, int id, const WCHAR* text, LPARAM data) {
    return AddWide(dialog, id, text ? text : u"", data);
}

int AddComboEntry(HWND dialog, int id, const ScvString& text, LPARAM data) {
    return AddComboEntry(dialog, id, text.GetText(), data);
}

int AddComboEntry(HWND dialog, int id, const ScvUString& text, LPARAM data) {
    return AddWide(dialog, id, Wide(text), data);
}

// Position 1 becomes index 0, and position 0 becomes -1, which appends at the end. The text stays
// where it is put even in a sorted combo. The return value is the position passed in, not the
// place the control reports.
int InsertComboEntry(HWND dialog, int id, const char* text, int position, LPARAM data) {
    std::u16string wide = AnsiToWide(text ? text : "");
    LRESULT index =
        Combo(dialog, id, CB_INSERTSTRING, static_cast<WPARAM>(position - 1), reinterpret_cast<LPARAM>(wide.c_str()));
    if (index >= 0)
        Combo(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
    return position;
}

namespace {
// A combo box has no message to change an entry's text, so the entry is deleted and inserted
// again. Its data and selection are lost with the deletion and have to be read before it.
void ReplaceWide(HWND dialog, int id, int position, const std::u16string& text) {
    if (position < 1 || position > GetComboCount(dialog, id))
        return;
    bool selected = GetDlgComboSelection(dialog, id) == position;
    LPARAM data = Combo(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(position - 1));
    Combo(dialog, id, CB_DELETESTRING, static_cast<WPARAM>(position - 1));
    Combo(dialog, id, CB_INSERTSTRING, static_cast<WPARAM>(position - 1), reinterpret_cast<LPARAM>(text.c_str()));
    Combo(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(position - 1), data);
    if (selected)
        SetDlgComboSelection(dialog, id, position);
}
} // namespace

void ReplaceComboEntry(HWND dialog, int id, int position, const char* text) {
    ReplaceWide(dialog, id, position, AnsiToWide(text ? text : ""));
}

void ReplaceComboEntry(HWND dialog, int id, int position, const ScvUString& text) {
    ReplaceWide(dialog, id, position, Wide(text));
}

void DeleteComboEntry(HWND dialog, int id, int position) {
    if (position < 1 || position > GetComboCount(dialog, id))
        return;
    // Read before the deletion. When the first entry was selected, the one then in first place is
    // selected, so deleting a selected first entry moves on to its successor; in an emptied combo
    // nothing is selected.
    bool firstSelected = GetDlgComboSelection(dialog, id) == 1;
    Combo(dialog, id, CB_DELETESTRING, static_cast<WPARAM>(position - 1));
    if (firstSelected)
        SetDlgComboSelection(dialog, id, 1);
}

void DeleteComboEntriesFrom(HWND dialog, int id, int position) {
    if (position <= 1) {
        Combo(dialog, id, CB_RESETCONTENT);
        return;
    }
    // Goes from the end so that the remaining positions do not shift: with 5 entries and position
    // 3, the indexes 4, 3 and 2 are deleted.
    for (int n = GetComboCount(dialog, id); n >= position; --n)
        Combo(dialog, id, CB_DELETESTRING, static_cast<WPARAM>(n - 1));
}

int GetComboCount(HWND dialog, int id) {
    return static_cast<int>(Combo(dialog, id, CB_GETCOUNT));
}

int GetDlgComboSelection(HWND dialog, int id) {
    // A missing control would answer 0, which would read as position 1.
    if (!GetDlgItem(dialog, id))
        return 0;
    return static_cast<int>(Combo(dialog, id, CB_GETCURSEL)) + 1;
}

bool SetDlgComboSelection(HWND dialog, int id, int position) {
    if (!GetDlgItem(dialog, id))
        return false;
    // Position 0 removes the selection, but the control answers -1 with CB_ERR, so the result is
    // then false although it worked.
    return Combo(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(position - 1)) != CB_ERR;
}

int GetComboSelectionTextLength(HWND dialog, int id) {
    int position = GetDlgComboSelection(dialog, id);
    if (position == 0)
        return 0;
    return std::max<int>(0, static_cast<int>(Combo(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(position - 1))));
}

// Returns the size passed in, not the length of the text. An invalid index gives an empty text.
int GetComboEntryText(HWND combo, int index, char* buffer, int size) {
    if (!buffer || size <= 0)
        return size;
    std::string text = WideToAnsi(EntryText(combo, index));
    // A long entry that does not fit is cut and reported (estrncpy).
    estrncpy(buffer, static_cast<size_t>(size), text.c_str(),
             text.size() < 128 ? static_cast<size_t>(size - 1) : static_cast<size_t>(size));
    return size;
}

int GetDlgComboEntryText(HWND dialog, int id, int position, char* buffer, int size) {
    return GetComboEntryText(GetDlgItem(dialog, id), position - 1, buffer, size);
}

// value is written only when the result is true. Empty entries and those of 50 or more characters
// are refused; a text without leading digits is read as 0.
bool GetComboEntryNumber(long& value, HWND dialog, int id, int position) {
    if (position == 0)
        return false;
    std::u16string text = EntryText(GetDlgItem(dialog, id), position - 1);
    if (text.size() >= 50 || text.empty())
        return false;
    value = std::strtol(WideToAnsi(text).c_str(), nullptr, 10);
    return true;
}

bool SelectComboEntryByNumber(HWND dialog, int id, long value, bool writeIfAbsent) {
    // Searches from the end, so of several entries with the same number the last is selected.
    for (int p = GetComboCount(dialog, id); p >= 1; --p) {
        long n = 0;
        if (GetComboEntryNumber(n, dialog, id, p) && n == value)
            return SetDlgComboSelection(dialog, id, p);
    }
    // Meant for a combo with an edit field, where the number is shown as typed text; the result
    // stays false because no entry is selected.
    if (writeIfAbsent)
        SetDlgItemInt(dialog, id, static_cast<UINT>(value), TRUE);
    return false;
}

// The selected entry comes first; only without a usable one is the combo's own text read as a
// number.
int16_t GetComboNumber(HWND dialog, int id) {
    long value = 0;
    if (GetComboEntryNumber(value, dialog, id, GetDlgComboSelection(dialog, id)))
        return static_cast<int16_t>(value);
    return GetDlgItemShort(dialog, id);
}

// Selects the first entry whose code page bytes are equal, case included. Entries are compared by
// their first 1023 bytes, and a null text matches an empty entry.
bool SelectComboEntryByText(HWND dialog, int id, const char* text) {
    int count = GetComboCount(dialog, id);
    for (int p = 1; p <= count; ++p) {
        std::string entry = WideToAnsi(EntryText(GetDlgItem(dialog, id), p - 1));
        if (entry.size() > 1023)
            entry.resize(1023);
        if (entry == (text ? text : ""))
            return SetDlgComboSelection(dialog, id, p);
    }
    return false;
}

// With a flag that is already set nothing happens, so previous keeps the window of the first call.
// EndMouseCapture needs both values back.
bool BeginMouseCapture(HWND window, HWND& previous, bool* captured) {
    if (captured && *captured)
        return false;
    previous = SetCapture(window);
    if (captured)
        *captured = true;
    return true;
}

bool EndMouseCapture(HWND previous, bool* captured) {
    if (captured && !*captured)
        return false;
    if (previous)
        SetCapture(previous);
    else
        ReleaseCapture();
    if (captured)
        *captured = false;
    return true;
}

// SetCursor returns the cursor it replaces, which the destructor puts back; nested objects
// therefore unwind in the right order.
StWaitAndSpinCursor::StWaitAndSpinCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}

StWaitAndSpinCursor::~StWaitAndSpinCursor() {
    SetCursor(previous_);
}

int32_t LoadStringResourceToCString(UINT id, CString& text) {
    WCHAR buffer[kStringResourceBufferLength];
    LoadStringResource(id, buffer, kStringResourceBufferLength);
    text = CString(buffer);
    return text.GetLength();
}

bool IsSpinThumbPosition(HWND dialog, int spinId, WPARAM wParam, LPARAM lParam) {
    return reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, spinId) && LOWORD(wParam) == SB_THUMBPOSITION;
}

bool LimitSpinStep(HWND dialog, LPARAM notification, int spinId, int first, int last) {
    const auto* step = reinterpret_cast<const NMUPDOWN*>(notification);
    if (!step || step->hdr.code != UDN_DELTAPOS || static_cast<int>(step->hdr.idFrom) != spinId)
        return false;
    // iPos is the position before the step: at 10 with a step of 1 and a last position of 10, next
    // is 11 and the step is refused.
    const int next = step->iPos + step->iDelta;
    // Through DWLP_MSGRESULT a 1 forbids the change and a 0 lets it through; it takes effect when
    // the dialog procedure returns TRUE for the message.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, next < first || next > last ? 1 : 0);
    return true;
}

HWND MainWindowHandle() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}
