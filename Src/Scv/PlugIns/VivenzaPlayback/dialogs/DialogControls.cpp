#include "Scv/PlugIns/VivenzaPlayback/dialogs/DialogControls.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vzp {
namespace {

constexpr int kClassNameChars = 128;
constexpr int kTextChars = 4096;
constexpr uint32_t kButtonStyleBits = 0xF;

bool ClassIs(const char* name, const char* wanted) {
    return EqualsNoCaseAscii(name, wanted);
}

LRESULT AddItem(HWND list, UINT message, const std::string& text) {
    const std::u16string wide = AnsiToWide(text);
    return SendMessageW(list, message, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

int FillList(int32_t id, unsigned table, HWND dialog, UINT reset, UINT add) {
    HWND list = GetDlgItem(dialog, id);
    if (!list)
        return 0;
    SendMessageW(list, reset, 0, 0);
    const std::vector<std::string> items = TableItems(table);
    for (const std::string& item : items)
        AddItem(list, add, item);
    return static_cast<int>(items.size());
}

} // namespace

uint32_t ButtonKindOfStyle(uint32_t style) {
    switch (style & kButtonStyleBits) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return ControlKindCode::kCheckBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return ControlKindCode::kRadio;
    case BS_GROUPBOX:
        return ControlKindCode::kGroupBox;
    default:
        return ControlKindCode::kPush;
    }
}

uint32_t ControlKind(HWND control) {
    char name[kClassNameChars] = {};
    if (!control || GetClassNameA(control, name, kClassNameChars) <= 0)
        return 0;
    if (ClassIs(name, "Button"))
        return ButtonKindOfStyle(static_cast<uint32_t>(GetWindowLongW(control, GWL_STYLE)));
    if (ClassIs(name, "ListBox") || ClassIs(name, "SysListView32"))
        return ControlKindCode::kListBox;
    if (ClassIs(name, "ComboBox") || ClassIs(name, "ComboBoxEx"))
        return ControlKindCode::kPopup;
    if (ClassIs(name, "SysTreeView32"))
        return ControlKindCode::kBrowser;
    if (ClassIs(name, "Static"))
        return ControlKindCode::kStaticText;
    if (ClassIs(name, "Edit") || ClassIs(name, "RICHEDIT"))
        return ControlKindCode::kEditText;
    if (ClassIs(name, "SysTabControl32"))
        return ControlKindCode::kTabs;
    if (ClassIs(name, "msctls_trackbar32"))
        return ControlKindCode::kSlider;
    if (ClassIs(name, "ToolbarWindow32"))
        return ControlKindCode::kToolbar;
    if (ClassIs(name, "SysHeader32"))
        return ControlKindCode::kHeader;
    return 0;
}

DynString ControlText(HWND control) {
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
    if (ControlKind(control) == ControlKindCode::kEditText)
        SendMessageW(control, EM_SETSEL, 0, -1);
}

double GetControlValue(HWND control) {
    switch (ControlKind(control)) {
    case ControlKindCode::kEditText:
        return std::strtod(ControlText(control).CStr(), nullptr);
    case ControlKindCode::kCheckBox:
    case ControlKindCode::kRadio:
        return static_cast<double>(SendMessageW(control, BM_GETCHECK, 0, 0));
    case ControlKindCode::kListBox:
        return static_cast<double>(ListBoxSelection(control) + 1);
    case ControlKindCode::kPopup:
        return static_cast<double>(SendMessageW(control, CB_GETCURSEL, 0, 0) + 1);
    case ControlKindCode::kSlider:
        return SliderPosition(control);
    default:
        return 0;
    }
}

bool SetControlValue(HWND control, float value) {
    const auto whole = static_cast<int32_t>(std::trunc(value));
    switch (ControlKind(control)) {
    case ControlKindCode::kSlider:
        SendMessageW(control, TBM_SETPOS, TRUE, whole);
        return true;
    case ControlKindCode::kCheckBox:
    case ControlKindCode::kRadio:
        SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(whole), 0);
        return true;
    case ControlKindCode::kListBox:
        SelectListBoxItem(control, whole - 1);
        return true;
    case ControlKindCode::kPopup:
        SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(static_cast<int16_t>(whole & 0xFFFF) - 1), 0);
        return true;
    case ControlKindCode::kEditText: {
        char text[32];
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
    return item && SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void EnableItem(int32_t id, bool on, HWND dialog, bool show) {
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return;
    if ((IsWindowEnabled(item) != FALSE) != on)
        EnableWindow(item, on);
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
    if (!slider || position > static_cast<int>(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0)) ||
        position == SliderPosition(slider))
        return false;
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    return true;
}

void SetSliderRange(HWND slider, int low, int high) {
    if (slider)
        SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(low, high));
}

int FillListBox(int32_t id, unsigned table, HWND dialog) {
    return FillList(id, table, dialog, LB_RESETCONTENT, LB_ADDSTRING);
}

int FillComboBox(int32_t id, unsigned table, HWND dialog) {
    return FillList(id, table, dialog, CB_RESETCONTENT, CB_ADDSTRING);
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
    if (list)
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(static_cast<int16_t>(index)), 0);
}

int ListBoxSelection(HWND list) {
    return list ? static_cast<int16_t>(SendMessageW(list, LB_GETCURSEL, 0, 0)) : -1;
}

bool StartTimer(uint32_t& slot, TIMERPROC callback, uint32_t period, HWND window) {
    StopTimer(slot, window);
    const UINT_PTR id = SetTimer(window, 1, period, callback);
    slot = static_cast<uint32_t>(id);
    return id != 0;
}

void StopTimer(uint32_t& slot, HWND window) {
    if (slot == 0)
        return;
    KillTimer(window, slot);
    slot = 0;
}

} // namespace vzp
