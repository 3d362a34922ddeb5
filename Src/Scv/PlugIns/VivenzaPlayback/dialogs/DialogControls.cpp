/*
 * Reads and sets dialog controls through plain window handles, choosing the message for each from
 * the kind of control it finds. ControlKind turns a window class and button style into a code, and
 * the value functions switch on that code so callers can treat edits, boxes, lists and sliders
 * alike. The by-item helpers look a control up with DialogItem and pass the result to window
 * helpers that test for null. String lists are loaded as one separated entry, split into numbered
 * fields and fed to list and combo boxes. No state is held here: a timer's id stays in the
 * caller's slot.
 */
#include "Scv/PlugIns/VivenzaPlayback/dialogs/DialogControls.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PlugIns/Support/PdkHost.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vzp {
namespace {

constexpr int kClassNameChars = 128;
constexpr int kTextChars = 4096;
// The kind of a button sits in the low four bits of its style, and the bits above are independent
// options. A style of 0x50010003 masked with 0xF gives 3, BS_AUTOCHECKBOX, hence cbox.
constexpr uint32_t kButtonStyleBits = 0xF;

bool ClassIs(const char* name, const char* wanted) {
    return EqualsNoCaseAscii(name, wanted);
}

// SendMessageW returns only after the list has handled the message, so the local wide string lives
// long enough for the pointer passed.
LRESULT AddItem(HWND list, UINT message, const std::string& text) {
    const std::u16string wide = AnsiToWide(text);
    return SendMessageW(list, message, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

constexpr int kTitleChars = 128;
constexpr int kListItemHeight = 16;
constexpr int kFitMargin = 20;
constexpr int kStringListBytes = 0x7FFF;

// The entry as the string lists read it.
DynString StringListText(int32_t id) {
    if (id <= 0)
        return DynString();
    // The buffer starts as zeros, so a load that writes nothing yields an empty text; what follows
    // the first zero is cut off below.
    std::string text(kStringListBytes, '\0');
    pdk::LoadPlugInString(static_cast<unsigned>(id), text.data(), kStringListBytes);
    return DynString(text.substr(0, std::char_traits<char>::length(text.c_str())));
}

// The separator of an entry: "=" in a Japanese text, else "|" (the entry's unit separators then mapped).
char StringListSeparator(DynString& entry) {
    if (entry.IsJapanese())
        return '=';
    // This rewrites the caller's entry, so the separator has to be asked for before the text is
    // searched or counted.
    entry.MapUnitSeparator();
    return '|';
}

// Adds the items with the given message, LB_ADDSTRING or CB_ADDSTRING, after whatever the list
// holds; emptying it first is up to the caller. The entry is loaded once for the count and again
// for each item.
int FillList(int32_t id, unsigned table, HWND dialog, UINT add) {
    HWND list = GetDlgItem(dialog, id);
    if (!list)
        return 0;
    const int count = StringListCount(static_cast<int32_t>(table));
    for (int n = 1; n <= count; ++n) {
        DynString item;
        StringListItem(item, static_cast<int32_t>(table), n);
        AddItem(list, add, item.Text());
    }
    return count;
}

} // namespace

uint32_t ButtonKindOfStyle(uint32_t style) {
    switch (style & kButtonStyleBits) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return ControlKindCode::cbox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return ControlKindCode::rdio;
    case BS_GROUPBOX:
        return ControlKindCode::grpb;
    default:
        return ControlKindCode::push;
    }
}

// The class name decides, and only a Button needs its style read as well, since check boxes,
// radios, group boxes and push buttons share that class. A null window or a failed name query
// gives 0, which the value functions treat as a control without a value.
uint32_t ControlKind(HWND control) {
    char name[kClassNameChars] = {};
    if (!control || GetClassNameA(control, name, kClassNameChars) <= 0)
        return 0;
    if (ClassIs(name, "Button"))
        return ButtonKindOfStyle(static_cast<uint32_t>(GetWindowLongW(control, GWL_STYLE)));
    if (ClassIs(name, "ListBox") || ClassIs(name, "SysListView32"))
        return ControlKindCode::lbox;
    if (ClassIs(name, "ComboBox") || ClassIs(name, "ComboBoxEx"))
        return ControlKindCode::popb;
    if (ClassIs(name, "SysTreeView32"))
        return ControlKindCode::datb;
    if (ClassIs(name, "Static"))
        return ControlKindCode::stxt;
    if (ClassIs(name, "Edit") || ClassIs(name, "RICHEDIT"))
        return ControlKindCode::etxt;
    if (ClassIs(name, "SysTabControl32"))
        return ControlKindCode::tabs;
    if (ClassIs(name, "msctls_trackbar32"))
        return ControlKindCode::sldr;
    if (ClassIs(name, "ToolbarWindow32"))
        return ControlKindCode::tbar;
    if (ClassIs(name, "SysHeader32"))
        return ControlKindCode::head;
    return 0;
}

DynString ControlText(HWND control) {
    // One place is kept for the ending zero, so a text beyond 4095 characters comes back cut. A
    // null control gives an empty text.
    char16_t text[kTextChars] = {};
    if (control)
        GetWindowTextW(control, text, kTextChars);
    return DynString(WideToAnsi(text));
}

void SetControlText(HWND control, const DynString& text) {
    if (!control)
        return;
    const std::u16string wide = AnsiToWide(text.Text());
    SetWindowTextW(control, wide.c_str());
    // An edit gets its whole text selected, so the next typed character replaces it. The selection
    // must follow the new text, as it covers only what is there at that moment.
    if (ControlKind(control) == ControlKindCode::etxt)
        SendMessageW(control, EM_SETSEL, 0, -1);
}

double GetControlValue(HWND control) {
    switch (ControlKind(control)) {
    case ControlKindCode::etxt:
    case ControlKindCode::eutx:
    case ControlKindCode::hitx:
        // strtod stops at the first character that does not belong to a number: "12 ms" reads as
        // 12, and a text that starts with no number as 0.
        return std::strtod(ControlText(control).CStr(), nullptr);
    case ControlKindCode::cbox:
    case ControlKindCode::cgrp:
    case ControlKindCode::rdio:
        return static_cast<double>(SendMessageW(control, BM_GETCHECK, 0, 0));
    case ControlKindCode::lbox:
        // List rows count from 0 and values from 1: the first row gives 1, and the -1 of a list
        // without a selection gives 0.
        return static_cast<double>(ListBoxSelection(control) + 1);
    case ControlKindCode::popb:
        return static_cast<double>(SendMessageW(control, CB_GETCURSEL, 0, 0) + 1);
    case ControlKindCode::sldr:
        return SliderPosition(control);
    default:
        return 0;
    }
}

bool SetControlValue(HWND control, float value) {
    // The cut goes toward zero, so 2.9 becomes 2 and -0.5 becomes 0. Edits do not use it; they
    // show the value itself.
    const auto whole = static_cast<int32_t>(std::trunc(value));
    switch (ControlKind(control)) {
    case ControlKindCode::sldr:
        SendMessageW(control, TBM_SETPOS, TRUE, whole);
        return true;
    case ControlKindCode::cbox:
    case ControlKindCode::cgrp:
    case ControlKindCode::rdio:
        SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(whole), 0);
        return true;
    case ControlKindCode::lbox:
        SelectListBoxItem(control, whole - 1);
        return true;
    case ControlKindCode::popb:
        // The value 3 selects row 2. The value 0 becomes -1, which clears the selection, mirroring
        // what GetControlValue reads from an empty one.
        SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(static_cast<int16_t>(whole & 0xFFFF) - 1), 0);
        return true;
    case ControlKindCode::etxt:
    case ControlKindCode::eutx:
    case ControlKindCode::hitx: {
        char text[32];
        // Six significant digits are kept: 0.5 shows as "0.5", while 1234567 shows as
        // "1.23457e+06" and would read back as 1234570.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        SetControlText(control, DynString(text));
        return true;
    }
    default:
        return false;
    }
}

bool ItemChecked(HWND dialog, int32_t id) {
    HWND item = GetDlgItem(dialog, id);
    // A box in the third, indeterminate state does not count as checked.
    return item && SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void EnableItem(int32_t id, bool on, HWND dialog, bool show) {
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return;
    if ((IsWindowEnabled(item) != FALSE) != on)
        EnableWindow(item, on);
    // Disabling leaves the item visible; only ShowItem hides one.
    if (on && show)
        ShowWindow(item, SW_SHOW);
}

void ShowItem(int32_t id, HWND dialog, bool on, bool enableToo) {
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return;
    ShowWindow(item, on ? SW_SHOW : SW_HIDE);
    if (enableToo)
        EnableWindow(item, on);
}

int SliderPosition(HWND slider) {
    return slider ? static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0)) : 0;
}

bool SetSliderPosition(HWND slider, int position) {
    // Only the maximum is tested here: with a range of 0 to 100, 101 is refused and 100 accepted.
    // A position below the minimum is sent on, and the trackbar moves it to its minimum.
    if (!slider || position > static_cast<int>(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0)) ||
        position == SliderPosition(slider))
        return false;
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    return true;
}

void SetSliderRange(HWND slider, int low, int high) {
    // Both ends travel in one parameter, 16 bits each, so neither may need more than that.
    if (slider)
        SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(low, high));
}

void WindowBounds(HWND window, RECT& bounds) {
    // Cleared first, so a null window leaves an empty rectangle and a height of 0 rather than old
    // values. The bounds are in screen coordinates.
    bounds = RECT{};
    if (window)
        GetWindowRect(window, &bounds);
}

void ItemBounds(HWND dialog, int32_t id, RECT& bounds) {
    WindowBounds(DialogItem(dialog, id), bounds);
}

int WindowHeight(HWND window) {
    RECT bounds{};
    WindowBounds(window, bounds);
    return static_cast<int>(bounds.bottom - bounds.top);
}

void ShowWindowIf(HWND window, bool show) {
    if (window)
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
}

void PlaceWindow(HWND window, int x, int y, int width, int height) {
    if (!window)
        return;
    const auto cut = [](int v) { return static_cast<int>(static_cast<int16_t>(v)); };
    UINT flags = SWP_NOZORDER;
    // Both values must be 0 after the cut to 16 bits: (0, 20) still moves the window, while
    // (65536, 0) is cut to (0, 0) and leaves it in place.
    if (cut(x) == 0 && cut(y) == 0)
        flags |= SWP_NOMOVE;
    if (cut(width) == 0 && cut(height) == 0)
        flags |= SWP_NOSIZE;
    SetWindowPos(window, nullptr, cut(x), cut(y), cut(width), cut(height), flags);
}

void PlaceItem(HWND dialog, int32_t id, int x, int y, int width, int height) {
    PlaceWindow(DialogItem(dialog, id), x, y, width, height);
}

DynString WindowTitle(HWND window) {
    WCHAR title[kTitleChars] = {};
    if (window)
        GetWindowTextW(window, title, kTitleChars);
    return DynString(WideToAnsi(title));
}

void SetWindowTitle(HWND window, const DynString& title) {
    if (window)
        SetWindowTextW(window, AnsiToWide(title.Text()).c_str());
}

void SetItemTitle(int32_t id, const DynString& title, HWND dialog) {
    SetWindowTitle(DialogItem(dialog, id), title);
}

int TitleLength(HWND window) {
    return window ? GetWindowTextLengthW(window) : 0;
}

int TitleLength(HWND dialog, int32_t id) {
    return TitleLength(DialogItem(dialog, id));
}

void SetItemNumber(int32_t id, float value, HWND dialog) {
    DynString text;
    text.SetFloat(value);
    SetItemText(id, text, dialog);
}

void SetItemText(int32_t id, const DynString& text, HWND dialog) {
    if (HWND item = DialogItem(dialog, id))
        SetControlText(item, text);
}

// A null dialog or an unknown id gives null, which the callers hand straight to window helpers
// that ignore it.
HWND DialogItem(HWND dialog, int32_t id) {
    return dialog ? GetDlgItem(dialog, id) : nullptr;
}

HWND DialogItem(int32_t id, HWND dialog) {
    return DialogItem(dialog, id);
}

int32_t ControlId(HWND window) {
    return window ? GetDlgCtrlID(window) : 0;
}

void EnableControl(HWND window, bool on) {
    if (window)
        EnableWindow(window, on);
}

void FocusWindow(HWND window) {
    if (window)
        SetFocus(window);
}

void FocusItem(HWND dialog, int32_t id) {
    FocusWindow(DialogItem(dialog, id));
}

bool HasFocusWindow(HWND window) {
    return window && GetFocus() == window;
}

intptr_t SilentDialogProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// Creates the template as a hidden dialog, makes a new window in the target from each control's
// class, title, style and place, then destroys the hidden dialog. The answer is 0 when the target
// is null or the template cannot be created.
int MergeDialogTemplate(HWND target, int32_t resourceId, HINSTANCE module, int32_t ownFontId) {
    constexpr DWORD kListShowsDisabledScrollBar = 0x1000;
    constexpr int kClassChars = 256, kTitleChars = 256, kDroppedHeight = 200;
    constexpr DWORD kExtendedStyleBits = 0xFFFFF;
    if (!target)
        return 0;
    const auto font = static_cast<WPARAM>(SendMessageW(target, WM_GETFONT, 0, 0));
    HWND source = CreateDialogParamW(module, MAKEINTRESOURCEW(resourceId), target, SilentDialogProc, 0);
    if (!source)
        return 0;
    ShowWindow(source, SW_HIDE);
    int copied = 0;
    // Every control in the template's order: a walk by tab stops would leave the labels out.
    for (HWND control = GetWindow(source, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        WCHAR title[kTitleChars] = {}, kind[kClassChars] = {};
        GetWindowTextW(control, title, kTitleChars);
        GetClassNameW(control, kind, kClassChars);
        const std::u16string name = kind;
        auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
        const auto extended = static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE)) & kExtendedStyleBits;
        // Labels and group boxes take no input, so they must not stop the Tab key in the target.
        if (name == WC_STATIC || (name == WC_BUTTON && (style & BS_TYPEMASK) == BS_GROUPBOX))
            style &= ~WS_TABSTOP;
        if (name == WC_COMBOBOX)
            style |= WS_VSCROLL;
        // The copy is created hidden and shown only after its font and size are set, so the steps
        // between do not show on screen.
        style &= ~WS_VISIBLE;
        if (name == WC_LISTBOX)
            style |= WS_VSCROLL | kListShowsDisabledScrollBar;
        RECT client{};
        GetClientRect(control, &client);
        // The corner goes by way of screen coordinates to an offset in the source dialog, and the
        // same offset then places the copy in the target.
        POINT corner{0, 0};
        ClientToScreen(control, &corner);
        ScreenToClient(source, &corner);
        const int32_t id = GetDlgCtrlID(control);
        // The control keeps its id, passed in the menu parameter as child windows require, so
        // GetDlgItem on the target finds it.
        HWND made =
            CreateWindowExW(extended, kind, title, style | WS_CHILD, corner.x, corner.y, client.right, client.bottom,
                            target, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), module, nullptr);
        // Leaves the walk but not the function, so the source dialog is still destroyed; the
        // answer counts the controls made before the failure.
        if (!made)
            break;
        if (id != ownFontId)
            SendMessageW(made, WM_SETFONT, font, FALSE);
        // A combo box's window height includes its dropped list, and the client height copied
        // above covers only the closed box, leaving no room for rows.
        if (name == WC_COMBOBOX)
            SetWindowPos(made, nullptr, 0, 0, client.right, kDroppedHeight, SWP_NOMOVE | SWP_NOZORDER);
        ShowWindow(made, SW_SHOW);
        ++copied;
    }
    EndDialog(source, 0);
    // The ended template has nothing left to show.
    DestroyWindow(source);
    return copied;
}

void ResetListBox(HWND list) {
    if (!list)
        return;
    SendMessageW(list, LB_SETITEMHEIGHT, 0, kListItemHeight);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
}

void ResetComboBox(int32_t id, HWND dialog) {
    if (HWND combo = DialogItem(dialog, id))
        SendMessageW(combo, CB_RESETCONTENT, 0, 0);
}

void SelectItemInListBox(int32_t id, HWND dialog, int index) {
    HWND list = DialogItem(dialog, id);
    if (!list)
        return;
    SelectListBoxItem(list, index);
    SetFocus(list);
}

bool ShiftDown() {
    // GetKeyState reports a key that is down in the top bit of a short, which makes the value
    // negative.
    return GetKeyState(VK_SHIFT) < 0;
}

int FitTextToWidth(DynString& text, int width, HWND window) {
    HDC dc = GetDC(window);
    if (!dc)
        return 0;
    const auto measure = [dc](const std::string& s) {
        SIZE size{};
        GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &size);
        return static_cast<int>(size.cx);
    };
    std::string s = text.Text();
    // With a width of 100, letters of 8 pixels and dots and spaces of 4, a text of 12 letters
    // measures 96 and exceeds the 80 allowed. Ten letters fit, the dots bring it to 92, and two
    // spaces fill the rest; the answer is 92.
    if (measure(s) > width - kFitMargin) {
        size_t fits = 0;
        while (fits < s.size() && measure(s.substr(0, fits + 1)) <= width - kFitMargin)
            ++fits;
        s = s.substr(0, fits) + "...";
    }
    const int w = measure(s);
    const int space = measure(" ");
    // A space measured as 0 would divide by zero, so no padding is added then.
    if (w < width && space > 0)
        s.append(static_cast<size_t>((width - w) / space), ' ');
    ReleaseDC(window, dc);
    text.Set(s.c_str());
    return static_cast<int16_t>(w);
}

DynString StringListField(DynString entry, int32_t n) {
    if (n < 0)
        return DynString();
    // Runs before the search because it may rewrite the entry. The entry is a copy of its own, so
    // the caller's text stays as it was.
    const char separator = StringListSeparator(entry);
    const std::string& text = entry.Text();
    if (n == 0)
        return entry;
    size_t from = 0;
    // For "a|b|c" and item 2 the loop runs once and leaves the start at 2; the next separator is
    // at 3, which gives "b". Item 4 runs out of separators and gives an empty text.
    for (int32_t count = 1; count < n; ++count) {
        const size_t at = text.find(separator, from);
        if (at == std::string::npos)
            return DynString();
        from = at + 1;
    }
    const size_t end = text.find(separator, from);
    DynString item(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
    // Decoded only after the split, so a byte produced by an escape cannot divide the item. Item 0
    // returned earlier and keeps its escapes.
    item.DecodeByteEscapes();
    return item;
}

int16_t StringListFieldCount(DynString entry) {
    const char separator = StringListSeparator(entry);
    return static_cast<int16_t>(entry.CountFields(separator));
}

void StringListItem(DynString& item, int32_t id, int32_t n) {
    item = StringListField(StringListText(id), n);
}

int16_t StringListCount(int32_t id) {
    return StringListFieldCount(StringListText(id));
}

bool LoadStringList(int32_t id, DynStringArray& list) {
    const int count = StringListCount(id);
    for (int n = 1; n <= count; ++n) {
        DynString item;
        StringListItem(item, id, n);
        // Items are added after those already in the list; it is not cleared first. With no items
        // the list stays untouched and the answer is false.
        list.items.push_back(item);
    }
    return count > 0;
}

void JoinedStringList(DynString& joined, int32_t id) {
    DynStringArray list;
    LoadStringList(id, list);
    joined.Clear();
    for (size_t i = 0; i < list.items.size(); ++i) {
        if (i)
            joined.Append(":");
        joined.Append(list.items[i]);
    }
}

int FillListBox(int32_t id, unsigned table, HWND dialog) {
    ResetListBox(DialogItem(dialog, id));
    return FillList(id, table, dialog, LB_ADDSTRING);
}

int FillComboBox(int32_t id, unsigned table, HWND dialog) {
    ResetComboBox(id, dialog);
    // Table 0 just empties the combo box.
    if (table != 0)
        FillList(id, table, dialog, CB_ADDSTRING);
    return 0;
}

void AddListBoxItem(HWND list, const DynString& text) {
    if (list)
        AddItem(list, LB_ADDSTRING, text.Text());
}

void AddComboBoxItem(HWND list, const DynString& text) {
    if (list)
        AddItem(list, CB_ADDSTRING, text.Text());
}

void SelectListBoxItem(HWND list, int index) {
    // The cut keeps the sign, so -1 reaches the list as -1 and clears the selection.
    if (list)
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(static_cast<int16_t>(index)), 0);
}

int ListBoxSelection(HWND list) {
    return list ? static_cast<int16_t>(SendMessageW(list, LB_GETCURSEL, 0, 0)) : -1;
}

bool StartTimer(uint32_t& slot, TIMERPROC callback, uint32_t period, HWND window) {
    // A timer still running in the slot is stopped first, or its id would be overwritten and lost.
    // The timer is asked for with id 1, so a second slot on the same window would replace the
    // first one's timer.
    StopTimer(slot, window);
    const UINT_PTR id = SetTimer(window, 1, period, callback);
    slot = static_cast<uint32_t>(id);
    return id != 0;
}

void StopTimer(uint32_t& slot, HWND window) {
    if (slot == 0)
        return;
    KillTimer(window, slot);
    // A slot of 0 means no timer, so stopping twice does nothing.
    slot = 0;
}

} // namespace vzp
