// The procedures of the common controls. Each control keeps its state in the window core (the Qt widget only
// shows it), so that the messages answer the same with or without a screen; input that a Qt widget handles
// better itself (a combo box's drop-down, a scroll bar's thumb) reaches it with the original Qt event.

#include "Platform/Mfc/Clipboard.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/DoubleClick.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Mfc/WindowPaint.h"

#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"

#include <QComboBox>
#include <QLineEdit>

#include <cairo.h>

#include <algorithm>

namespace WindowCore {
namespace {

DWORD ButtonType(const Window& w) {
    return w.style & BS_TYPEMASK;
}

// The kind is checked too, since windows of other classes use the same low style bits for other
// things and a dialog group may hold them.
bool IsRadio(const Window& w) {
    DWORD t = ButtonType(w);
    return w.cls->kind == Kind::Button && (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON);
}

// The coordinates are signed: while the mouse is captured, a point left of or above the control
// comes in negative.
POINT PointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// The right and bottom edges lie outside: in a client area 80 wide, x = 79 is inside and x = 80 is
// not.
bool Inside(HWND window, POINT p) {
    RECT r;
    GetClientRect(window, &r);
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Clears the other checked radio buttons of the button's dialog group and refreshes only those
// that change. The button itself is skipped, so the caller sets its check, and no notification
// goes out for the cleared ones.
void UncheckGroupRadios(HWND button) {
    for (HWND other : DialogGroup(button)) {
        Window* o = Find(other);
        if (other != button && o && IsRadio(*o) && o->control.check != BST_UNCHECKED) {
            o->control.check = BST_UNCHECKED;
            SyncControl(*o);
        }
    }
}

// The common end of a mouse click, a released space key and BM_CLICK. The new check is stored and
// shown before BN_CLICKED goes out, so a parent that asks for it in its handler gets the new
// value. Nothing touches w after the notification, because that handler may destroy the window;
// keep it last.
void ClickButton(HWND window) {
    Window* w = Find(window);
    if (!w)
        return;
    switch (ButtonType(*w)) {
    case BS_AUTOCHECKBOX:
        // An indeterminate box becomes checked here, since only BST_CHECKED turns to unchecked.
        w->control.check = w->control.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        break;
    case BS_AUTO3STATE:
        // Goes round from unchecked (0) to checked (1) to indeterminate (2) and back to 0.
        w->control.check = (w->control.check + 1) % 3;
        break;
    case BS_AUTORADIOBUTTON:
        w->control.check = BST_CHECKED;
        UncheckGroupRadios(window);
        break;
    default:
        break;
    }
    SyncControl(*w);
    NotifyParent(window, BN_CLICKED);
}

// Edits: the text with its selection [selStart, selEnd).
void ReplaceSelection(Window& w, const std::u16string& insert, bool notify) {
    // Typing, EM_REPLACESEL, cut, paste and clear all end here. With notify false the caller sends
    // the change notification itself, as EditKeys does, because a combo box uses another code for
    // it.
    ControlState& c = w.control;
    int length = static_cast<int>(w.text.size());
    // The stored selection may run backwards, as selEnd is the caret and Shift with an arrow key
    // can move it before selStart. It may also lie past the end when a combo box's text was
    // cleared. So it is ordered and clamped before use.
    int start = std::clamp(std::min(c.selStart, c.selEnd), 0, length);
    int end = std::clamp(std::max(c.selStart, c.selEnd), 0, length);
    std::u16string add = insert;
    // The replaced part gives its room back: with limit 10, length 10 and 3 characters selected,
    // room is 10 - (10 - 3) = 3. A text already over the limit can make room negative, and then
    // nothing is added.
    int room = c.limit - (length - (end - start));
    if (room < static_cast<int>(add.size())) {
        add.resize(static_cast<size_t>(std::max(room, 0)));
        // Sent before the text changes; the part that fits is still inserted.
        if (notify)
            NotifyParent(w.handle, EN_MAXTEXT);
    }
    w.text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), add);
    c.selStart = c.selEnd = start + static_cast<int>(add.size());
    SyncText(w);
    if (notify) {
        NotifyParent(w.handle, EN_UPDATE);
        NotifyParent(w.handle, EN_CHANGE);
    }
}

// The edit's selected text on the clipboard as Unicode text; whether it was put there.
bool CopyEditSelection(const Window& w) {
    const ControlState& c = w.control;
    const int length = static_cast<int>(w.text.size());
    const int start = std::clamp(std::min(c.selStart, c.selEnd), 0, length);
    const int end = std::clamp(std::max(c.selStart, c.selEnd), 0, length);
    // An empty selection returns before the clipboard is opened, so copying nothing leaves the
    // clipboard's contents as they are.
    if (start == end || !OpenClipboard(w.handle))
        return false;
    // Drops the formats of the earlier contents, which would otherwise stand beside the new text.
    // It works only between OpenClipboard and CloseClipboard.
    EmptyClipboard();
    const std::u16string part = w.text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    // One unit more than the text, for the closing NUL: 5 selected characters need (5 + 1) * 2 =
    // 12 bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (part.size() + 1) * sizeof(char16_t));
    if (auto* p = block ? static_cast<char16_t*>(GlobalLock(block)) : nullptr) {
        std::copy(part.begin(), part.end(), p);
        p[part.size()] = 0;
        GlobalUnlock(block);
        // The block is filled and unlocked first, because once it is set it belongs to the
        // clipboard and must not be written or freed here.
        SetClipboardData(CF_UNICODETEXT, block);
    }
    CloseClipboard();
    return block != nullptr;
}

// The clipboard's Unicode text up to its first NUL; empty when there is none.
std::u16string ClipboardText(HWND owner) {
    std::u16string text;
    if (!OpenClipboard(owner))
        return text;
    HANDLE block = GetClipboardData(CF_UNICODETEXT);
    if (const auto* p = block ? static_cast<const char16_t*>(GlobalLock(block)) : nullptr) {
        // The block's size bounds the search, as a block may be larger than its text or hold no
        // NUL at all. Without a NUL the whole block is taken as text.
        const size_t units = GlobalSize(block) / sizeof(char16_t);
        text.assign(p, std::find(p, p + units, u'\0'));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

// A cut, paste or clear: the text before it is kept for EM_UNDO.
void ReplaceSelectionUndoably(Window& w, const std::u16string& insert) {
    // Must be saved before the replacement, which destroys the old text. There is one level of
    // undo: the next cut, paste or clear overwrites it. Typed characters do not pass here and
    // leave the saved text as it is.
    w.control.undoText = w.text;
    w.control.canUndo = true;
    ReplaceSelection(w, insert, true);
}

// The key that selects all with Ctrl.
constexpr WPARAM kSelectAllKey = 'A';
// Pixels a second or third click may lie from the first and still count with it.
constexpr int kClickSlop = 4;

// The clicks in an edit counted as the system counts double clicks: 1, 2 (a word), 3 (the whole text).
struct EditClicks {
    HWND window = nullptr;
    DWORD time = 0;
    POINT at{};
    int count = 0;
};
// One record serves all edits, so a click in another edit does not match the stored window and
// counts as a first click.
EditClicks editClicks;
const GlobalReset editClicksReset([] { editClicks = EditClicks{}; });

int CountEditClick(HWND window, POINT at) {
    const DWORD now = GetTickCount();
    EditClicks& k = editClicks;
    // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 the
    // difference is 0x20, that is 32 milliseconds.
    const bool again = k.window == window && now - k.time <= GetDoubleClickTime() &&
                       std::abs(at.x - k.at.x) <= kClickSlop && std::abs(at.y - k.at.y) <= kClickSlop;
    // Counts 1, 2, 3 and then 1 again (3 % 3 + 1 = 1), so a fourth quick click places the caret
    // anew.
    k.count = again ? k.count % 3 + 1 : 1;
    k.window = window;
    k.time = now;
    // The record takes over this click's time and place, so the limits apply from one click to the
    // next and not over the whole series.
    k.at = at;
    return k.count;
}

// Treats WM_CHAR as typed text and everything else as a key press, for edits and for the text of
// editable combo boxes. The combo flag picks the change notification and skips ES_NUMBER, whose
// bit has another meaning in a combo box's style. Callers must refuse read-only edits beforehand,
// as nothing here checks for them.
LRESULT EditKeys(Window& w, UINT message, WPARAM wParam, bool combo) {
    ControlState& c = w.control;
    int length = static_cast<int>(w.text.size());
    WORD change = combo ? CBN_EDITCHANGE : EN_CHANGE;
    if (message == WM_CHAR) {
        char16_t ch = static_cast<char16_t>(wParam);
        // Without a selection, backspace first selects the character before the caret and then
        // deletes the selection like any other. At position 0 there is nothing to widen over.
        if (ch == u'\b') {
            if (c.selStart == c.selEnd && c.selStart > 0)
                --c.selStart;
            ReplaceSelection(w, u"", false);
            NotifyParent(w.handle, change);
            return 0;
        }
        // Swallows Tab, Enter and the codes that Ctrl with a letter produces, which would
        // otherwise land in the text. Backspace is below 0x20 too, so its branch has to stay above
        // this one.
        if (ch < 0x20)
            return 0;
        // Only the digits 0 to 9 pass; a typed minus sign or decimal point is refused with a beep
        // as well.
        if (!combo && (w.style & ES_NUMBER) && (ch < u'0' || ch > u'9')) {
            MessageBeep(0);
            return 0;
        }
        ReplaceSelection(w, std::u16string(1, ch), false);
        NotifyParent(w.handle, change);
        return 0;
    }
    // GetKeyState gives a SHORT whose high bit means that the key is down, so a negative value
    // tests for it.
    bool shift = GetKeyState(VK_SHIFT) < 0;
    // Ctrl+A selects the whole text, so that what is typed next replaces it.
    if (wParam == kSelectAllKey && GetKeyState(VK_CONTROL) < 0) {
        c.selStart = 0;
        c.selEnd = length;
        SyncText(w);
        return 0;
    }
    // selEnd is the end that moves. With Shift, selStart stays behind as the anchor: a selection
    // from 2 to 5 becomes 2 to 4 on Shift+Left. Without Shift, selStart follows the caret and the
    // selection collapses.
    int caret = c.selEnd;
    switch (wParam) {
    case VK_LEFT:
        caret = std::max(caret - 1, 0);
        break;
    case VK_RIGHT:
        caret = std::min(caret + 1, length);
        break;
    case VK_HOME:
        caret = 0;
        break;
    case VK_END:
        caret = length;
        break;
    case VK_DELETE:
        // The mirror of backspace: without a selection, the character after the caret is selected
        // and then deleted. At the end of the text nothing is widened.
        if (c.selStart == c.selEnd && c.selEnd < length)
            ++c.selEnd;
        ReplaceSelection(w, u"", false);
        NotifyParent(w.handle, change);
        return 0;
    default:
        return 0;
    }
    c.selEnd = caret;
    if (!shift)
        c.selStart = caret;
    SyncText(w);
    return 0;
}

// A negative start drops the selection and leaves the caret at selEnd. A negative end, or one past
// the text, means the end of the text, so 0 and -1 select everything. The end may come before the
// start; ReplaceSelection and EM_GETSEL put the two in order themselves.
void SetSelection(Window& w, int start, int end) {
    int length = static_cast<int>(w.text.size());
    if (start < 0) {
        w.control.selStart = w.control.selEnd = w.control.selEnd;
    } else {
        w.control.selStart = std::min(start, length);
        w.control.selEnd = (end < 0 || end > length) ? length : end;
    }
    SyncText(w);
}

// A letter (it has two cases) or a digit.
bool IsWordCharacter(char16_t c) {
    // By this test '_' and the letters of scripts without upper and lower case are no word
    // characters, so a double click stops at them.
    return (c >= u'0' && c <= u'9') || CharUpperChar(c) != CharLowerChar(c);
}

// The word around a position: its letters and digits (nothing when the position lies between two others).
void SelectWordAt(Window& w, int at) {
    const std::u16string& t = w.text;
    const auto inWord = [&](int i) {
        return i >= 0 && i < static_cast<int>(t.size()) && IsWordCharacter(t[static_cast<size_t>(i)]);
    };
    // Grows in both directions from the position. In "Op. 12", position 5 goes back to 4 and on to
    // 6, which selects "12". The start is capped at the text's length, while inWord refuses
    // indexes outside the text.
    int start = std::min(at, static_cast<int>(t.size())), end = start;
    while (inWord(start - 1))
        --start;
    while (inWord(end))
        ++end;
    SetSelection(w, start, end);
}

// Lists and combo boxes share their entries.
int InsertEntry(Window& w, int index, LPCWSTR text, bool sorted) {
    auto& entries = w.control.entries;
    std::u16string t = TextOf(text);
    if (sorted) {
        // A sorted insertion ignores the index passed in and goes before the first entry that
        // compares greater. Equal texts therefore stay in the order of adding: "b" put into "a",
        // "B", "c" gets index 2.
        index = static_cast<int>(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            if (CompareNoCase(t, entries[i].text) < 0) {
                index = static_cast<int>(i);
                break;
            }
    } else if (index < 0 || index > static_cast<int>(entries.size())) {
        // -1 stands for the end of the list; other indexes out of range are refused and nothing is
        // inserted.
        if (index != -1)
            return -1;
        index = static_cast<int>(entries.size());
    }
    entries.insert(entries.begin() + index, ListEntry{t, 0, false});
    // Keeps current on the same entry when a row is put at or before it: with current 2, an
    // insertion at 1 makes it 3. When nothing is selected, current is -1 and stays so, since index
    // is at least 0.
    if (w.control.current >= index)
        ++w.control.current;
    SyncControl(w);
    return index;
}

// Has to come before a message's index is used on the entries. An index of -1, which is huge as an
// unsigned WPARAM, fails here too.
bool ValidIndex(const Window& w, WPARAM index) {
    return static_cast<intptr_t>(index) >= 0 && static_cast<size_t>(index) < w.control.entries.size();
}

LRESULT FindEntry(const Window& w, WPARAM after, LPCWSTR text, bool exact) {
    std::u16string t = TextOf(text);
    const auto& entries = w.control.entries;
    size_t n = entries.size();
    // Also keeps the remainder below from dividing by zero.
    if (n == 0)
        return -1;
    // The search starts after the given entry and wraps round, so that entry is tried last. With 4
    // entries and after = 2 the order is 3, 0, 1, 2. An after of -1, or one past the end, starts
    // at entry 0.
    size_t start = (static_cast<intptr_t>(after) < 0 || after >= n) ? 0 : after + 1;
    for (size_t k = 0; k < n; ++k) {
        size_t i = (start + k) % n;
        const std::u16string& e = entries[i].text;
        bool match = exact ? EqualsNoCase(e, t) : StartsWithNoCase(e, t);
        if (match)
            return static_cast<LRESULT>(i);
    }
    return -1;
}

// The messages that list boxes and combo boxes answer alike; -2 when the message is not one of them.
constexpr LRESULT kNotShared = -1000;

// List boxes and combo boxes differ here mainly in message numbers and in the sort bit, which the
// combo flag selects. kNotShared tells the caller to handle the message itself; -1 could not do
// that, because it is already the answer for a bad index or a failed search.
LRESULT SharedListMessage(Window& w, bool combo, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& entries = w.control.entries;
    UINT base = combo ? CB_ADDSTRING : LB_ADDSTRING;
    (void)base;
    auto text = reinterpret_cast<LPCWSTR>(lParam);
    bool sorted = combo ? (w.style & CBS_SORT) != 0 : (w.style & LBS_SORT) != 0;
    if (message == (combo ? CB_ADDSTRING : LB_ADDSTRING))
        return InsertEntry(w, -1, text, sorted);
    // An explicit position wins over the sort style, so sorted is passed as false here.
    if (message == (combo ? CB_INSERTSTRING : LB_INSERTSTRING))
        return InsertEntry(w, static_cast<int>(static_cast<intptr_t>(wParam)), text, false);
    if (message == (combo ? CB_DELETESTRING : LB_DELETESTRING)) {
        if (!ValidIndex(w, wParam))
            return -1;
        entries.erase(entries.begin() + static_cast<ptrdiff_t>(wParam));
        // Deleting the selected entry leaves nothing selected. Deleting one before it lowers
        // current, so that it still names the same entry: with current 3, deleting row 1 gives 2.
        int& current = w.control.current;
        if (current == static_cast<int>(wParam))
            current = -1;
        else if (current > static_cast<int>(wParam))
            --current;
        SyncControl(w);
        return static_cast<LRESULT>(entries.size());
    }
    if (message == (combo ? CB_RESETCONTENT : LB_RESETCONTENT)) {
        entries.clear();
        w.control.current = -1;
        w.control.top = 0;
        // In a drop-down list the text is that of the selected entry, so it has to go with the
        // entries. An editable box keeps what was typed.
        if (combo && (w.style & 0x3) == CBS_DROPDOWNLIST)
            w.text.clear();
        SyncControl(w);
        return 0;
    }
    if (message == (combo ? CB_GETCOUNT : LB_GETCOUNT))
        return static_cast<LRESULT>(entries.size());
    if (message == (combo ? CB_GETCURSEL : LB_GETCURSEL))
        return w.control.current;
    if (message == (combo ? CB_SETCURSEL : LB_SETCURSEL)) {
        // An index out of range, -1 included, is the way to clear the selection; the answer is
        // then -1.
        bool valid = ValidIndex(w, wParam);
        w.control.current = valid ? static_cast<int>(wParam) : -1;
        if (!combo)
            for (size_t i = 0; i < entries.size(); ++i)
                entries[i].selected = valid && i == wParam;
        // A combo box's text follows its selection. The new text is selected as a whole, so that
        // typing in an editable box replaces it.
        if (combo) {
            w.text = valid ? entries[wParam].text : std::u16string();
            w.control.selStart = 0;
            w.control.selEnd = static_cast<int>(w.text.size());
        }
        SyncControl(w);
        return valid ? static_cast<LRESULT>(wParam) : -1;
    }
    if (message == (combo ? CB_GETLBTEXT : LB_GETTEXT)) {
        // The message carries no buffer size. The caller must provide room for the text and its
        // NUL, one unit more than the length message answers.
        if (!ValidIndex(w, wParam) || !lParam)
            return -1;
        const std::u16string& t = entries[wParam].text;
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        std::copy(t.begin(), t.end(), out);
        out[t.size()] = 0;
        return static_cast<LRESULT>(t.size());
    }
    if (message == (combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN))
        return ValidIndex(w, wParam) ? static_cast<LRESULT>(entries[wParam].text.size()) : -1;
    if (message == (combo ? CB_GETITEMDATA : LB_GETITEMDATA))
        return ValidIndex(w, wParam) ? entries[wParam].data : -1;
    if (message == (combo ? CB_SETITEMDATA : LB_SETITEMDATA)) {
        if (!ValidIndex(w, wParam))
            return -1;
        entries[wParam].data = lParam;
        return 0;
    }
    if (message == (combo ? CB_FINDSTRING : LB_FINDSTRING))
        return FindEntry(w, wParam, text, false);
    if (message == (combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT))
        return FindEntry(w, wParam, text, true);
    if (message == (combo ? CB_SELECTSTRING : LB_SELECTSTRING)) {
        // A hit is selected through the box's own set-selection message, so that the marks, the
        // combo text and the widget change together. Without a hit the old selection stays.
        LRESULT found = FindEntry(w, wParam, text, false);
        if (found >= 0)
            SharedListMessage(w, combo, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        return found;
    }
    return kNotShared;
}

// For selections made by mouse or keyboard, which notify the parent; a program's own set-selection
// message does not. Choosing the current row again does nothing, so pressing Up in the first row
// sends no notification. List boxes notify only with LBS_NOTIFY, combo boxes without any such
// condition.
void SelectByUser(Window& w, bool combo, int index) {
    if (index < 0 || index >= static_cast<int>(w.control.entries.size()) || index == w.control.current)
        return;
    SharedListMessage(w, combo, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (combo || (w.style & LBS_NOTIFY))
        NotifyParent(w.handle, combo ? CBN_SELCHANGE : LBN_SELCHANGE);
}

// The message has 16 bits for the position: 70000 arrives as 70000 - 65536 = 4464. A parent with
// larger ranges has to ask the control for its position instead.
void NotifyScroll(HWND window, Window& w, WORD code, bool vertical) {
    if (w.parent)
        SendMessageW(w.parent, vertical ? WM_VSCROLL : WM_HSCROLL,
                     MAKEWPARAM(code, static_cast<WORD>(w.control.position)), reinterpret_cast<LPARAM>(window));
}

// An owner-drawn button has its parent draw its whole face (WM_DRAWITEM, control type ODT_BUTTON).
void PaintOwnerDrawnButton(HWND window, const Window& w) {
    const HWND parent = w.parent;
    const auto id = static_cast<UINT>(w.id);
    PAINTSTRUCT ps;
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_BUTTON;
    draw.CtlID = id;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = (w.control.pushed ? ODS_SELECTED : 0) | (GetFocus() == window ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(window) ? 0 : ODS_DISABLED);
    draw.hwndItem = window;
    // BeginPaint and EndPaint run even without a parent, because they mark the area as painted;
    // otherwise WM_PAINT would keep coming. After the parent has drawn, only the handle is used
    // and not w, since the parent's code may destroy the window.
    draw.hDC = BeginPaint(window, &ps);
    GetClientRect(window, &draw.rcItem);
    if (parent)
        SendMessageW(parent, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&draw));
    EndPaint(window, &ps);
}

} // namespace

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w)
        return 0;
    ControlState& c = w->control;
    DWORD type = ButtonType(*w);
    switch (message) {
    // These codes tell a dialog how to treat the button. A group box answers as a static, because
    // it takes no input; check boxes and owner-drawn buttons get the plain DLGC_BUTTON at the end.
    case WM_GETDLGCODE:
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            return DLGC_RADIOBUTTON | DLGC_BUTTON;
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        if (type == BS_PUSHBUTTON)
            return DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON;
        if (type == BS_DEFPUSHBUTTON)
            return DLGC_DEFPUSHBUTTON | DLGC_BUTTON;
        return DLGC_BUTTON;
    case WM_PAINT:
        if (type != BS_OWNERDRAW)
            return DefWindowProcW(window, message, wParam, lParam);
        PaintOwnerDrawnButton(window, *w);
        return 0;
    case BM_GETCHECK:
        return c.check;
    case BM_SETCHECK:
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX)
            return 0;
        // Values above 2 (BST_INDETERMINATE) count as checked.
        c.check = static_cast<UINT>(wParam) <= BST_INDETERMINATE ? static_cast<UINT>(wParam) : BST_CHECKED;
        // Only a checked radio button is a tab stop, so that Tab enters the group at the chosen
        // one. The other buttons of the group are not cleared by this message; the sender has to
        // do that.
        if (IsRadio(*w))
            w->style = c.check == BST_CHECKED ? (w->style | WS_TABSTOP) : (w->style & ~WS_TABSTOP);
        SyncControl(*w);
        return 0;
    case BM_GETSTATE:
        return c.check | (c.pushed ? BST_PUSHED : 0) | (GetFocus() == window ? BST_FOCUS : 0);
    case BM_SETSTATE:
        c.pushed = wParam != 0;
        SyncControl(*w);
        return 0;
    case BM_SETSTYLE:
        // Only the type bits are exchanged, so visibility, tab stop and the other style bits
        // survive.
        w->style = (w->style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        SyncControl(*w);
        return 0;
    case BM_CLICK:
        ClickButton(window);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX)
            return 0;
        if (GetFocus() != window)
            SetFocus(window);
        // tracking lasts from the press to the release or the loss of the capture. pushed tells
        // whether the button looks pressed during that time. The capture brings in moves and the
        // release even outside the button.
        c.pushed = c.tracking = true;
        SetCapture(window);
        SyncControl(*w);
        return 0;
    case WM_MOUSEMOVE:
        // Dragging off the button shows it released, and dragging back shows it pressed again.
        // Moves that change nothing cause no refresh, and moves without a press on this button are
        // ignored.
        if (c.tracking && c.pushed != Inside(window, PointOf(lParam))) {
            c.pushed = !c.pushed;
            SyncControl(*w);
        }
        return 0;
    case WM_LBUTTONUP:
        if (!c.tracking)
            return 0;
        // Cleared before ReleaseCapture: a WM_CAPTURECHANGED sent by that call then finds no
        // tracking and leaves pushed alone, which the test below still needs to recognise the
        // click.
        c.tracking = false;
        ReleaseCapture();
        if (c.pushed && Inside(window, PointOf(lParam))) {
            // Reset before the click is reported, so ClickButton shows the button up and the
            // parent's handler does not find it pressed.
            c.pushed = false;
            ClickButton(window);
        } else {
            c.pushed = false;
            SyncControl(*w);
        }
        return 0;
    case WM_KEYDOWN:
        // A held key repeats WM_KEYDOWN; once pushed is set, the repeats do nothing. The click
        // itself follows on release.
        if (wParam == VK_SPACE && !c.pushed) {
            c.pushed = true;
            SyncControl(*w);
        }
        return 0;
    case WM_KEYUP:
        // The button clicks only if the key also went down here, and not when Space was pressed in
        // another control and released in this one.
        if (wParam == VK_SPACE && c.pushed) {
            c.pushed = false;
            ClickButton(window);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // When another window takes the capture in the middle of a press, the press ends without a
        // click.
        if (c.tracking && reinterpret_cast<HWND>(lParam) != window) {
            c.tracking = c.pushed = false;
            SyncControl(*w);
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w)
        return 0;
    ControlState& c = w->control;
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | ((w->style & ES_MULTILINE) ? DLGC_WANTALLKEYS : 0);
    case WM_SETTEXT: {
        std::u16string t = TextOf(reinterpret_cast<LPCWSTR>(lParam));
        // The limit holds for texts set by the program too, but the cut is made without
        // EN_MAXTEXT, unlike in EM_REPLACESEL.
        if (static_cast<int>(t.size()) > c.limit)
            t.resize(static_cast<size_t>(c.limit));
        w->text = t;
        c.selStart = c.selEnd = 0;
        SyncText(*w);
        NotifyParent(window, EN_UPDATE);
        NotifyParent(window, EN_CHANGE);
        return TRUE;
    }
    case WM_CHAR:
        // Read-only stops the user's changes: typing, Delete, cut, clear and paste. WM_SETTEXT and
        // EM_REPLACESEL do not look at the style, so the program can still change the text.
        if (w->style & ES_READONLY)
            return 0;
        return EditKeys(*w, message, wParam, false);
    case WM_KEYDOWN:
        // Of the keys EditKeys handles, Delete is the one that changes the text, so the arrows and
        // Ctrl+A still work in a read-only edit.
        if ((w->style & ES_READONLY) && wParam == VK_DELETE)
            return 0;
        return EditKeys(*w, message, wParam, false);
    case EM_SETSEL:
        SetSelection(*w, static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    // Answered in ascending order, whichever way the selection was extended. The two pointers
    // receive full values, while the returned pair has 16 bits for each end.
    case EM_GETSEL:
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(std::min(c.selStart, c.selEnd));
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(std::max(c.selStart, c.selEnd));
        return MAKELONG(static_cast<WORD>(std::min(c.selStart, c.selEnd)),
                        static_cast<WORD>(std::max(c.selStart, c.selEnd)));
    case EM_REPLACESEL:
        ReplaceSelection(*w, TextOf(reinterpret_cast<LPCWSTR>(lParam)), true);
        return 0;
    case WM_COPY:
        CopyEditSelection(*w);
        return 0;
    case WM_CUT:
    case WM_CLEAR:
        // Returning here when nothing is selected also protects the undo text, which
        // ReplaceSelectionUndoably would overwrite with an unchanged copy.
        if ((w->style & ES_READONLY) || c.selStart == c.selEnd)
            return 0;
        // The copy has to come first, as the next step removes the selected text.
        if (message == WM_CUT)
            CopyEditSelection(*w);
        ReplaceSelectionUndoably(*w, u"");
        return 0;
    case WM_PASTE:
        if (!(w->style & ES_READONLY))
            ReplaceSelectionUndoably(*w, ClipboardText(window));
        return 0;
    case EM_CANUNDO:
        return c.canUndo ? TRUE : FALSE;
    case EM_UNDO:
        if (!c.canUndo)
            return FALSE;
        // The texts are swapped and canUndo stays set, so a second EM_UNDO brings back what the
        // first one took away.
        std::swap(w->text, c.undoText);
        c.selStart = c.selEnd = 0;
        SyncText(*w);
        NotifyParent(window, EN_CHANGE);
        return TRUE;
    case EM_LIMITTEXT:
        // 0 asks for the largest limit, and larger values are cut to it, so that the result fits
        // an int. Text that is already longer is not shortened.
        c.limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return c.limit;
    case EM_SETREADONLY:
        w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
        // The style bit governs the messages handled here; the Qt line edit keeps a flag of its
        // own and has to be told separately.
        if (auto* e = qobject_cast<QLineEdit*>(w->widget.data()))
            e->setReadOnly(wParam != 0);
        return TRUE;
    case WM_SETFOCUS:
        NotifyParent(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(window, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != window)
            SetFocus(window);
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int clicks = CountEditClick(window, point);
        auto* e = qobject_cast<QLineEdit*>(w->widget.data());
        // Only the Qt line edit can turn a point into a text position. Without one the caret's
        // position is used, so a double click selects the word at the caret and a single click
        // leaves the selection alone.
        const int at = e ? e->cursorPositionAt(QPoint(point.x, point.y)) : c.selEnd;
        // A double click selects the word, a triple click the whole text.
        if (clicks == 3)
            SetSelection(*w, 0, static_cast<int>(w->text.size()));
        else if (clicks == 2)
            SelectWordAt(*w, at);
        else if (e)
            SetSelection(*w, at, at);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE)
        return DLGC_STATIC;
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        Window* w = Find(window);
        // Without SS_NOTIFY the click ends here and the parent hears nothing of it.
        if (w && (w->style & SS_NOTIFY))
            NotifyParent(window, message == WM_LBUTTONDOWN ? 0 : 1); // STN_CLICKED, STN_DBLCLK
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w)
        return 0;
    // The low two style bits hold the combo box's type. Every type except the drop-down list has
    // text that can be typed into.
    bool editable = (w->style & 0x3) != CBS_DROPDOWNLIST;
    LRESULT shared = SharedListMessage(*w, true, message, wParam, lParam);
    if (shared != kNotShared)
        return shared;
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case CB_LIMITTEXT:
        w->control.limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
        return TRUE;
    case CB_GETEDITSEL:
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(w->control.selStart);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(w->control.selEnd);
        return MAKELONG(static_cast<WORD>(w->control.selStart), static_cast<WORD>(w->control.selEnd));
    case CB_SETEDITSEL:
        // Start and end come as signed 16-bit words, so -1 keeps its meaning for SetSelection: 0
        // and -1 select the whole text, and a start of -1 drops the selection.
        SetSelection(*w, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return TRUE;
    case CB_SHOWDROPDOWN:
        // The popup opens only on a visible Qt widget; without one the message still answers TRUE.
        if (auto* combo = qobject_cast<QComboBox*>(w->widget.data()); combo && combo->isVisible()) {
            if (wParam)
                combo->showPopup();
            else
                combo->hidePopup();
        }
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return FALSE;
    case WM_SETTEXT:
        // A drop-down list takes no free text. The new text must equal an entry, letter case
        // aside, and that entry is selected; otherwise the answer is CB_ERR and nothing changes.
        if (!editable) {
            LRESULT found = FindEntry(*w, static_cast<WPARAM>(-1), reinterpret_cast<LPCWSTR>(lParam), true);
            if (found < 0)
                return CB_ERR;
            SharedListMessage(*w, true, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
            return TRUE;
        }
        w->text = TextOf(reinterpret_cast<LPCWSTR>(lParam));
        w->control.selStart = w->control.selEnd = 0;
        SyncText(*w);
        return TRUE;
    case WM_CHAR:
        if (editable)
            return EditKeys(*w, message, wParam, true);
        return 0;
    case WM_KEYDOWN:
        // Taken before EditKeys, so Up and Down step through the entries in editable boxes too. In
        // an empty list Down gives -1 and Up gives 0, and SelectByUser refuses both. With nothing
        // selected, Down gives entry 0.
        if (wParam == VK_DOWN || wParam == VK_UP) {
            int n = static_cast<int>(w->control.entries.size());
            int current = w->control.current;
            int next = wParam == VK_DOWN ? std::min(current + 1, n - 1) : std::max(current - 1, 0);
            SelectByUser(*w, true, next);
            return 0;
        }
        if (editable)
            return EditKeys(*w, message, wParam, true);
        return 0;
    case WM_LBUTTONDOWN:
        if (GetFocus() != window)
            SetFocus(window);
        [[fallthrough]];
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        // The Qt event behind the message goes to the Qt combo box, which opens and tracks its own
        // drop-down. When the message did not come from such an event, nothing happens.
        if (QEvent* e = CurrentInputEvent(nullptr); e)
            DeliverToWidget(w->widget, e);
        return 0;
    case WM_SETFOCUS:
        NotifyParent(window, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(window, CBN_KILLFOCUS);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w)
        return 0;
    ControlState& c = w->control;
    auto& entries = c.entries;
    bool multiple = (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    // The common messages are answered first, so the switch below sees only those that are special
    // to list boxes.
    LRESULT shared = SharedListMessage(*w, false, message, wParam, lParam);
    if (shared != kNotShared)
        return shared;
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_SETSEL: {
        // Here lParam is the row and wParam the new state, the reverse of the usual place of an
        // index. A row of -1 means every row.
        intptr_t index = static_cast<intptr_t>(lParam);
        if (!multiple)
            return LB_ERR;
        if (index == -1)
            for (auto& e : entries)
                e.selected = wParam != 0;
        else if (ValidIndex(*w, static_cast<WPARAM>(index)))
            entries[static_cast<size_t>(index)].selected = wParam != 0;
        else
            return LB_ERR;
        SyncControl(*w);
        return 0;
    }
    case LB_GETSEL:
        return ValidIndex(*w, wParam) ? (entries[wParam].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: {
        if (!multiple)
            return LB_ERR;
        return std::count_if(entries.begin(), entries.end(), [](const ListEntry& e) { return e.selected; });
    }
    case LB_GETSELITEMS: {
        if (!multiple)
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // Writes the selected rows in ascending order and stops after wParam of them, the number
        // the caller's array holds.
        for (size_t i = 0; i < entries.size() && n < static_cast<int>(wParam); ++i)
            if (entries[i].selected)
                out[n++] = static_cast<int>(i);
        return n;
    }
    case LB_SELITEMRANGE: {
        if (!multiple)
            return LB_ERR;
        // Both rows are packed into 16 bits each, so this message reaches row 65535 at most. The
        // part of the range past the last entry is dropped, and a first row above the last one
        // changes nothing.
        int first = LOWORD(static_cast<uintptr_t>(lParam)), last = HIWORD(static_cast<uintptr_t>(lParam));
        for (int i = std::max(first, 0); i <= last && i < static_cast<int>(entries.size()); ++i)
            entries[static_cast<size_t>(i)].selected = wParam != 0;
        SyncControl(*w);
        return 0;
    }
    case LB_GETTOPINDEX:
        return c.top;
    case LB_SETTOPINDEX:
        if (static_cast<intptr_t>(wParam) < 0 || (wParam >= entries.size() && !entries.empty()))
            return LB_ERR;
        c.top = static_cast<int>(wParam);
        SyncControl(*w);
        return 0;
    case LB_GETITEMHEIGHT:
        return c.itemHeight;
    case LB_SETITEMHEIGHT:
        // At least one pixel, so that a height of 0 cannot fold all the rows onto one line.
        c.itemHeight = std::max<int>(1, LOWORD(static_cast<uintptr_t>(lParam)));
        return 0;
    case LB_GETITEMRECT: {
        if (!ValidIndex(*w, wParam) || !lParam)
            return LB_ERR;
        RECT client;
        GetClientRect(window, &client);
        // Measured from the top visible row, so rows scrolled out above come out negative: with
        // top 3 and height 16, row 1 gets y = (1 - 3) * 16 = -32.
        int y = (static_cast<int>(wParam) - c.top) * c.itemHeight;
        *reinterpret_cast<RECT*>(lParam) = RECT{0, y, client.right, y + c.itemHeight};
        return 0;
    }
    case LB_SETTABSTOPS:
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != window)
            SetFocus(window);
        int index = ListRowAt(*w, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // A click below the last row changes nothing and sends no notification, not even for a
        // double click.
        if (index < 0 || index >= static_cast<int>(entries.size()))
            return 0;
        if (multiple) {
            auto& entry = entries[static_cast<size_t>(index)];
            const bool extended = (w->style & LBS_EXTENDEDSEL) != 0;
            // The anchor stays put on a Shift click, so the next one measures from the same row:
            // with anchor 2, Shift on row 5 selects 2 to 5, and then Shift on row 3 leaves 2 to 3.
            // The anchor is not adjusted when rows are deleted, hence the check against the
            // current number.
            if (extended && (wParam & MK_SHIFT) && c.anchor >= 0 && c.anchor < static_cast<int>(entries.size())) {
                // Shift extends from the anchor; with Ctrl the rows outside the range stay as they were.
                const int low = std::min(c.anchor, index), high = std::max(c.anchor, index);
                for (int i = 0; i < static_cast<int>(entries.size()); ++i)
                    if (i >= low && i <= high)
                        entries[static_cast<size_t>(i)].selected = true;
                    else if (!(wParam & MK_CONTROL))
                        entries[static_cast<size_t>(i)].selected = false;
            } else if (extended && !(wParam & MK_CONTROL)) {
                // A plain click in an extended list clears all rows and leaves the clicked one as
                // the whole selection and the new anchor.
                for (auto& e : entries)
                    e.selected = false;
                entry.selected = true;
                c.anchor = index;
            } else {
                // A click in a simple multiple-selection list, or one with Ctrl in an extended
                // list, turns this one row over and leaves the others alone.
                entry.selected = !entry.selected;
                c.anchor = index;
            }
            c.current = index;
            SyncControl(*w);
            if (w->style & LBS_NOTIFY)
                NotifyParent(window, LBN_SELCHANGE);
        } else {
            SelectByUser(*w, false, index);
        }
        // Sent after the selection has changed, so a parent that acts on the double click finds
        // the row already current.
        if (message == WM_LBUTTONDBLCLK && (w->style & LBS_NOTIFY))
            NotifyParent(window, LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN: {
        // SelectByUser goes through LB_SETCURSEL, so in a multiple-selection list, too, moving to
        // another row leaves that row as the only selected one.
        int n = static_cast<int>(entries.size());
        if (wParam == VK_DOWN)
            SelectByUser(*w, false, std::min(c.current + 1, n - 1));
        else if (wParam == VK_UP)
            SelectByUser(*w, false, std::max(c.current - 1, 0));
        return 0;
    }
    case WM_SETFOCUS:
        if (w->style & LBS_NOTIFY)
            NotifyParent(window, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (w->style & LBS_NOTIFY)
            NotifyParent(window, LBN_KILLFOCUS);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

namespace {

// Scroll bars and trackbars: a range and a position.
LRESULT RangeMessage(Window& w, UINT setRange, UINT getRange, UINT setPos, UINT getPos, UINT message, WPARAM wParam,
                     LPARAM lParam, bool& handled) {
    ControlState& c = w.control;
    // Reported apart from the result, because 0 and every position are valid answers. The message
    // numbers come from the caller, as scroll bars and trackbars use different ones for the same
    // work.
    handled = true;
    if (message == setPos) {
        int old = c.position;
        // A trackbar carries the new position in lParam and a scroll bar in wParam. The two ends
        // are put in order first, because the range may be set upside down and std::clamp needs
        // the lower bound first.
        c.position = std::clamp(static_cast<int>(setPos == TBM_SETPOS ? lParam : static_cast<LPARAM>(wParam)),
                                std::min(c.minimum, c.maximum), std::max(c.minimum, c.maximum));
        SyncControl(w);
        return old;
    }
    if (message == getPos)
        return c.position;
    if (message == setRange) {
        // TBM_SETRANGE packs both ends into lParam as unsigned 16-bit words; the scroll bar's
        // message has a whole parameter for each.
        if (setRange == TBM_SETRANGE) {
            c.minimum = LOWORD(static_cast<uintptr_t>(lParam));
            c.maximum = HIWORD(static_cast<uintptr_t>(lParam));
        } else {
            c.minimum = static_cast<int>(wParam);
            c.maximum = static_cast<int>(lParam);
        }
        // A narrower range pulls the position in: position 80 becomes 50 when the range changes to
        // 0 to 50.
        c.position = std::clamp(c.position, std::min(c.minimum, c.maximum), std::max(c.minimum, c.maximum));
        SyncControl(w);
        return 0;
    }
    if (message == getRange) {
        if (wParam)
            *reinterpret_cast<int*>(wParam) = c.minimum;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = c.maximum;
        return 0;
    }
    handled = false;
    return 0;
}

} // namespace

namespace {

// A scroll bar's largest position: with a page, the thumb's far end stops at the range's end.
int LastScrollPosition(const ControlState& c) {
    // The range 0 to 99 with a page of 10 ends at 99 - 10 + 1 = 90. The outer maximum keeps the
    // result from falling below the range's start, and without a page the whole range can be
    // reached.
    return c.page > 0 ? std::max(c.minimum, c.maximum - static_cast<int>(c.page) + 1) : c.maximum;
}

LRESULT ScrollInfoMessage(Window& w, UINT message, LPARAM lParam) {
    ControlState& c = w.control;
    auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
    if (!info)
        return 0;
    if (message == SBM_GETSCROLLINFO) {
        // Only the members named in fMask are filled in; the others keep what the caller had in
        // them.
        if (info->fMask & SIF_RANGE) {
            info->nMin = c.minimum;
            info->nMax = c.maximum;
        }
        if (info->fMask & SIF_PAGE)
            info->nPage = c.page;
        if (info->fMask & SIF_POS)
            info->nPos = c.position;
        if (info->fMask & SIF_TRACKPOS)
            info->nTrackPos = c.trackPosition;
        return TRUE;
    }
    // Range, page and position are taken in this order because each is limited by the ones before
    // it. A maximum below the minimum is raised to it, which leaves a single position.
    if (info->fMask & SIF_RANGE) {
        c.minimum = info->nMin;
        c.maximum = std::max(info->nMin, info->nMax);
    }
    // A page is at most the whole range: 0 to 99 allows 100, and the only position left is then 99
    // - 100 + 1 = 0.
    if (info->fMask & SIF_PAGE)
        c.page = std::min<unsigned>(info->nPage, static_cast<unsigned>(c.maximum - c.minimum + 1));
    if (info->fMask & SIF_POS)
        c.position = info->nPos;
    // Needed even when the caller sent no position, since a new range or page can push the old one
    // back: position 95 in 0 to 99 becomes 90 when the page becomes 10. The caller gets the
    // result, which may differ from what it asked for.
    c.position = std::clamp(c.position, c.minimum, LastScrollPosition(c));
    c.trackPosition = c.position;
    SyncControl(w);
    return c.position;
}

} // namespace

LRESULT ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w)
        return 0;
    if (message == SBM_SETSCROLLINFO || message == SBM_GETSCROLLINFO)
        return ScrollInfoMessage(*w, message, lParam);
    // Must stay ahead of RangeMessage, which also knows SBM_SETPOS but clamps to the whole range
    // without regard to the page.
    if (message == SBM_SETPOS) {
        // The thumb stays inside the range its page leaves.
        ControlState& c = w->control;
        const int old = c.position;
        c.position = c.trackPosition = std::clamp(static_cast<int>(wParam), c.minimum, LastScrollPosition(c));
        SyncControl(*w);
        return old;
    }
    bool handled = false;
    LRESULT r = RangeMessage(*w, SBM_SETRANGE, SBM_GETRANGE, SBM_SETPOS, SBM_GETPOS, message, wParam, lParam, handled);
    if (handled)
        return r;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        if (QEvent* e = CurrentInputEvent(nullptr); e)
            DeliverToWidget(w->widget, e);
        return 0;
    case WM_KEYDOWN: {
        // The keys do not move the thumb themselves. The parent is told to go one line on or back
        // and has to set the new position.
        bool vertical = (w->style & SBS_VERT) != 0;
        if (wParam == VK_DOWN || wParam == VK_RIGHT)
            NotifyScroll(window, *w, SB_LINEDOWN, vertical);
        else if (wParam == VK_UP || wParam == VK_LEFT)
            NotifyScroll(window, *w, SB_LINEUP, vertical);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace WindowCore

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
    // Serves scroll bar controls only. For a window's own bars (SB_HORZ, SB_VERT) the answer is 0,
    // which can also be a real position.
    if (bar != SB_CTL || WindowCore::KindOf(window) != WindowCore::Kind::ScrollBar || !info)
        return 0;
    // The message takes a pointer to a structure that may be written, so it gets a copy and the
    // caller's constant one stays untouched.
    SCROLLINFO copy = *info;
    const int position =
        static_cast<int>(SendMessageW(window, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(&copy)));
    if (redraw)
        InvalidateRect(window, nullptr, TRUE);
    return position;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
    // The caller must set fMask before the call, as the message reads it to see which members are
    // wanted.
    if (bar != SB_CTL || WindowCore::KindOf(window) != WindowCore::Kind::ScrollBar || !info)
        return FALSE;
    return static_cast<BOOL>(SendMessageW(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

namespace WindowCore {

LRESULT TrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w)
        return 0;
    ControlState& c = w->control;
    bool handled = false;
    // 0xFFFFFFFF takes the place of a message that reads both ends at once; a trackbar answers
    // them one by one below.
    LRESULT r = RangeMessage(*w, TBM_SETRANGE, 0xFFFFFFFF, TBM_SETPOS, TBM_GETPOS, message, wParam, lParam, handled);
    if (handled)
        return r;
    switch (message) {
    case TBM_GETRANGEMIN:
        return c.minimum;
    case TBM_GETRANGEMAX:
        return c.maximum;
    case TBM_SETRANGEMIN:
        c.minimum = static_cast<int>(lParam);
        SyncControl(*w);
        return 0;
    case TBM_SETRANGEMAX:
        c.maximum = static_cast<int>(lParam);
        SyncControl(*w);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        // Right and Down step by 1, Left and Up by -1; other keys give 0 and send nothing.
        int step = (wParam == VK_RIGHT || wParam == VK_DOWN) ? 1 : (wParam == VK_LEFT || wParam == VK_UP) ? -1 : 0;
        if (step) {
            // Stored before the parent is told, because NotifyScroll takes the position it sends
            // from the control's state.
            c.position = std::clamp(c.position + step, c.minimum, c.maximum);
            SyncControl(*w);
            NotifyScroll(window, *w, TB_THUMBPOSITION, (w->style & TBS_VERT) != 0);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        if (QEvent* e = CurrentInputEvent(nullptr); e)
            DeliverToWidget(w->widget, e);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w)
        return 0;
    ControlState& c = w->control;
    // The position before the change is the answer for setting, adding and stepping. Those three
    // leave the switch with break and share the clamp and refresh at the end; the other messages
    // return from inside it.
    int old = c.position;
    switch (message) {
    case PBM_SETRANGE: {
        // The old range is answered in 16 bits for each end, so larger ends set through
        // PBM_SETRANGE32 lose their upper bits here.
        LRESULT previous = MAKELONG(static_cast<WORD>(c.minimum), static_cast<WORD>(c.maximum));
        c.minimum = LOWORD(static_cast<uintptr_t>(lParam));
        c.maximum = HIWORD(static_cast<uintptr_t>(lParam));
        SyncControl(*w);
        return previous;
    }
    case PBM_SETRANGE32: {
        LRESULT previous = MAKELONG(static_cast<WORD>(c.minimum), static_cast<WORD>(c.maximum));
        c.minimum = static_cast<int>(wParam);
        c.maximum = static_cast<int>(lParam);
        SyncControl(*w);
        return previous;
    }
    case PBM_SETPOS:
        c.position = static_cast<int>(wParam);
        break;
    case PBM_DELTAPOS:
        c.position += static_cast<int>(wParam);
        break;
    case PBM_SETSTEP: {
        // A progress bar has no rows, so itemHeight holds its step width instead. Code that
        // changes itemHeight for lists must leave this use intact.
        int previous = c.itemHeight;
        c.itemHeight = static_cast<int>(wParam);
        return previous;
    }
    case PBM_STEPIT:
        c.position += c.itemHeight;
        break;
    case PBM_GETPOS:
        return c.position;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // The bar stops at the ends of its range: at 95, a step of 10 in a range of 0 to 100 gives
    // 100.
    c.position = std::clamp(c.position, c.minimum, c.maximum);
    SyncControl(*w);
    return old;
}

LRESULT UpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w)
        return 0;
    ControlState& c = w->control;
    switch (message) {
    case WM_CREATE:
        // A usable range from the start, so the arrows work before the program sets one.
        c.minimum = 0;
        c.maximum = 100;
        c.position = 0;
        return 0;
    case UDM_SETRANGE:
        // The low word is the upper end and the high word the lower one, both signed: 0xFFFB0005
        // means from -5 to 5.
        c.maximum = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
        c.minimum = static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lParam)));
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(static_cast<WORD>(c.maximum), static_cast<WORD>(c.minimum));
    case UDM_SETRANGE32:
        c.minimum = static_cast<int>(wParam);
        c.maximum = static_cast<int>(lParam);
        return 0;
    case UDM_GETRANGE32:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = c.minimum;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = c.maximum;
        return 0;
    case UDM_SETPOS: {
        int old = c.position;
        c.position = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
        // The 16-bit messages answer the position without its sign extended, so -1 comes back as
        // 65535 and the caller has to cast it to a short. The 32-bit ones return it whole.
        return static_cast<WORD>(old);
    }
    case UDM_GETPOS:
        return static_cast<WORD>(c.position);
    case UDM_SETPOS32: {
        int old = c.position;
        c.position = static_cast<int>(lParam);
        return old;
    }
    case UDM_GETPOS32:
        return c.position;
    case UDM_SETBUDDY: {
        HWND old = c.buddy;
        c.buddy = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(c.buddy);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        RECT r;
        GetClientRect(window, &r);
        // The upper half of the control is the arrow up, the lower half the arrow down, one step
        // for each click.
        int delta = GET_Y_LPARAM(lParam) < (r.bottom - r.top) / 2 ? 1 : -1;
        // The range may run downwards, and up always means towards the maximum: with minimum 100
        // and maximum 0, the upper arrow steps by -1.
        if (c.minimum > c.maximum)
            delta = -delta;
        NMUPDOWN nm{{window, static_cast<uintptr_t>(w->id), UDN_DELTAPOS}, c.position, delta};
        HWND parent = w->parent;
        // The parent is asked before anything changes. It can refuse with a non-zero answer, or
        // write another step into iDelta, which is what gets added below.
        if (SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&nm)))
            return 0; // the parent refused the step
        // The parent's handler may have destroyed this window, so it is looked up again before its
        // state is touched.
        if (!(w = Find(window)))
            return 0;
        int lo = std::min(c.minimum, c.maximum), hi = std::max(c.minimum, c.maximum);
        int next = std::clamp(c.position + nm.iDelta, lo, hi);
        // At the end of the range the step changes nothing, and no scroll message goes out.
        if (next == c.position)
            return 0;
        // Stored first, so that a parent reading the position in its scroll handler gets the new
        // value.
        c.position = next;
        SendMessageW(parent, (w->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                     MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(next)), reinterpret_cast<LPARAM>(window));
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        auto* cr = reinterpret_cast<cairo_t*>(CairoOf(dc));
        RECT r;
        GetClientRect(window, &r);
        // Each half holds one triangle. In a control of 20 by 20 the upper one has its tip at (10,
        // 2.5) and its base at y = 7.5 from x = 4 to 16; the lower one mirrors it, with the base
        // at 12.5 and the tip at 17.5.
        double width = r.right, half = r.bottom / 2.0;
        cairo_set_source_rgb(cr, kControlFaceGrey, kControlFaceGrey, kControlFaceGrey);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_move_to(cr, width / 2, half * 0.25);
        cairo_line_to(cr, width * 0.8, half * 0.75);
        cairo_line_to(cr, width * 0.2, half * 0.75);
        cairo_close_path(cr);
        cairo_move_to(cr, width / 2, half + half * 0.75);
        cairo_line_to(cr, width * 0.8, half + half * 0.25);
        cairo_line_to(cr, width * 0.2, half + half * 0.25);
        cairo_close_path(cr);
        // Fills both triangles at once. All drawing has to be done before EndPaint, which ends the
        // use of the device context that cr belongs to.
        cairo_fill(cr);
        EndPaint(window, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace WindowCore
