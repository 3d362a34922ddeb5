// Dialog and control services for plug-ins: dialogs of the plug-in's own templates driven through its callback,
// controls read and written by kind, measurements, the program's message box and its pickers.

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/ExportGuard.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/Host/PlugInWindows.h"
#include "Scv/PlugIns/Host/ScvPlugIn.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/ScoreDialogs/Selectors/ExprSelectDialog.h"
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The kinds of controls, as the services tell them apart.
namespace ControlKind {
// These numbers are found from the control itself. They are a different scale from the kind a
// caller hands to SX_GetDlgItemVal, where 0 is a combo box and 3 a number, so the two must not be
// mixed.
inline constexpr int Other = 0, PushButton = 1, CheckBox = 2, Radio = 3, Edit = 4, Static = 5, Combo = 6,
                     ThreeState = 8;
} // namespace ControlKind

// Tells the kind from the window class and, for buttons, from the button type in the style. A
// missing control and an unknown class both give Other, which reads as 0 and ignores writes.
int GetControlKind(HWND dialog, int item) {
    HWND control = GetDlgItem(dialog, item);
    if (!control)
        return ControlKind::Other;
    WCHAR wide[32] = {};
    GetClassNameW(control, wide, 32);
    std::string name;
    // Lower case makes the comparisons below independent of how the class name is spelled, such as
    // "ComboBox" or "COMBOBOX".
    for (const WCHAR* c = wide; *c; ++c)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c & 0x7F)));
    // The low four bits of a button's style hold its type; for other classes the value is not
    // used.
    const auto style = static_cast<unsigned>(GetWindowLongPtrW(control, GWL_STYLE)) & 0xF;
    if (name == "button") {
        if (style <= 1)
            return ControlKind::PushButton;
        // The plain and the automatic form of a button type count as the same kind, here and in
        // the two tests below.
        if (style == 2 || style == 3)
            return ControlKind::CheckBox;
        if (style == 4 || style == 9)
            return ControlKind::Radio;
        if (style == 5 || style == 6)
            return ControlKind::ThreeState;
        // Group boxes and the remaining button types hold no value to read or write.
        return ControlKind::Other;
    }
    if (name == "combobox")
        return ControlKind::Combo;
    if (name == "edit")
        return ControlKind::Edit;
    if (name == "static")
        return ControlKind::Static;
    return ControlKind::Other;
}

// Leading spaces, an optional minus and decimal digits; valid when the digits end the text or a space follows.
bool ParseDlgNumber(const std::string& text, int32_t& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    int64_t number = 0;
    const size_t first = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && number < 0x7FFFFFFF)
        number = number * 10 + (text[i++] - '0');
    value = static_cast<int32_t>(negative ? -number : number);
    // The value is stored even when the answer is false, and callers differ in whether they heed
    // it. "  -12 pt" gives -12 and true; "12pt" gives 12 and false; "-" gives 0 and false, as no
    // digit follows the sign.
    return i > first && (i == text.size() || text[i] == ' ');
}

// Reads at most the given number of characters, and longer text is cut. The buffer has one place
// more for the terminator, which the returned count leaves out, so the resize drops it. A failed
// read gives an empty string.
std::string ItemText8(HWND dialog, int item, int most) {
    std::string text(static_cast<size_t>(most) + 1, '\0');
    const int n = GetDlgItemTextA(dialog, item, text.data(), most + 1);
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    return text;
}

// The limit counts UTF-16 units here, not bytes.
std::u16string ItemText16(HWND dialog, int item, int most) {
    std::u16string text(static_cast<size_t>(most) + 1, u'\0');
    const int n = GetDlgItemTextW(dialog, item, text.data(), most + 1);
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    return text;
}

// Entries are numbered from 1 for plug-ins, while the control counts from 0. No selection, or an
// error, is negative and becomes 0; the first entry becomes 1.
int32_t ComboSelection(HWND dialog, int item) {
    const LRESULT selection = SendDlgItemMessageW(dialog, item, CB_GETCURSEL, 0, 0);
    return selection < 0 ? 0 : static_cast<int32_t>(selection + 1);
}

// The reverse of ComboSelection: entry 1 selects index 0, and entry 0 becomes -1, which clears the
// selection. A value read can therefore be written back unchanged.
void SelectComboEntry(HWND dialog, int item, int32_t entry) {
    SendDlgItemMessageW(dialog, item, CB_SETCURSEL, static_cast<WPARAM>(entry - 1), 0);
}

// Answers 0 for unchecked, 1 for checked and 2 for the indeterminate state.
int32_t ButtonState(HWND dialog, int item) {
    const UINT state = IsDlgButtonChecked(dialog, item);
    return state == BST_CHECKED ? 1 : state == BST_INDETERMINATE ? 2 : 0;
}

// The number a control holds, by its kind.
int32_t ControlValue(HWND dialog, int item, int kind) {
    switch (kind) {
    case ControlKind::Edit:
    case ControlKind::Static: {
        int32_t value = 0;
        // Text that ParseDlgNumber rejects counts as 0, so "12pt" reads as 0 here, unlike in
        // SX_GetDlgItemVal.
        return ParseDlgNumber(ItemText8(dialog, item, 255), value) ? value : 0;
    }
    case ControlKind::CheckBox:
    case ControlKind::Radio:
        return IsDlgButtonChecked(dialog, item) == BST_CHECKED ? 1 : 0;
    case ControlKind::Combo:
        return ComboSelection(dialog, item);
    case ControlKind::ThreeState:
        return ButtonState(dialog, item);
    default:
        return 0;
    }
}

// Text matters for edit and static controls alone, where it takes precedence over the number. The
// other kinds use the value and ignore the text.
void SetControlValue(HWND dialog, int item, int kind, const std::u16string* text, int32_t value) {
    switch (kind) {
    case ControlKind::CheckBox:
    case ControlKind::Radio:
    case ControlKind::ThreeState:
        // The value goes to the button as it is: 0, 1 and 2 are the states ButtonState reports, so
        // a three-state box can be restored from what was read.
        CheckDlgButton(dialog, item, static_cast<UINT>(value));
        break;
    case ControlKind::Edit:
    case ControlKind::Static:
        // Null means "no text given" and writes the number; an empty string is text and clears the
        // control. The number is written as signed, so the cast to unsigned still shows -5 as
        // "-5".
        if (text)
            SetDlgItemTextW(dialog, item, text->c_str());
        else
            SetDlgItemInt(dialog, item, static_cast<UINT>(value), TRUE);
        break;
    case ControlKind::Combo:
        SelectComboEntry(dialog, item, value);
        break;
    default:
        break;
    }
}

// The library whose resources hold the dialog templates and strings a plug-in names by number.
// Null when there is no current plug-in.
HMODULE CallerModule() {
    const ScvPlugIn* plugin = GetCurrentPlugIn();
    return plugin ? plugin->GetModule() : nullptr;
}

} // namespace

SX_EXPORT intptr_t SX_Dialog(int16_t templateId, PlugInDialogCallback callback, HWND owner, int16_t mode, void* user,
                             int32_t further, uint32_t) {
    // Modal and modeless dialogs share this entry: the answer is the dialog's result for the first
    // and the window handle for the second.
    return GuardExport("SX_Dialog", intptr_t{0}, [&]() -> intptr_t {
        PlugInExportFrame frame(false);
        // The record is on the heap because a modeless window goes on using it after this call has
        // returned.
        auto* record = new PlugInWindowRecord;
        record->callback = callback;
        record->owner = owner;
        record->user = user;
        record->plugin = GetCurrentPlugIn();
        record->dialogId = templateId;
        record->further = further;
        const int kind = mode & 0xF;
        // The low four bits of the mode choose the behaviour and the others are ignored: 0x11
        // gives kind 1, a modal dialog. Kinds 1 and 3 are modal, the rest modeless.
        record->modal = kind == 1 || kind == 3;
        const auto id = static_cast<WORD>(templateId);
        // A window that was made frees its record when it goes; one never made leaves it to us.
        bool made = false;
        // The record points at a local variable, which is valid just while this call runs.
        record->made = &made;
        if (record->modal) {
            // Returns after the dialog has closed. If the window was made, its record is already
            // gone by then, so the flag is tested and not the record.
            const int result = RunModalDialog(id, PlugInDialogProc, owner, record, CallerModule());
            if (!made)
                delete record;
            return result;
        }
        HWND window = CreateModelessDialog(owner, id, PlugInDialogProc, record, CallerModule());
        if (!made)
            delete record;
        // This must come before the record is touched again: without a window the record has been
        // freed, either above or by a window that was made and then destroyed.
        if (!window)
            return 0;
        // The window outlives this call, so its pointer to the local flag is cleared before the
        // flag goes out of scope.
        record->made = nullptr;
        // Kind 2 is not shown here, which leaves the caller to show the window when it is ready.
        if (kind != 2)
            ShowWindow(window, SW_SHOWNORMAL);
        return reinterpret_cast<intptr_t>(window);
    });
}

SX_EXPORT void SX_EndDialog(HWND dialog, uint32_t) {
    GuardExport("SX_EndDialog", 0, [&] {
        PlugInExportFrame frame(false);
        EndPlugInWindow(dialog);
        return 0;
    });
}

SX_EXPORT void SX_SetTimer(HWND window, int16_t id, uint32_t period, uint32_t) {
    // Without a timer procedure the ticks arrive at the window as WM_TIMER messages carrying this
    // identifier. Setting the same identifier again for that window replaces the running timer.
    SetTimer(window, static_cast<UINT_PTR>(id), period, nullptr);
}

SX_EXPORT void SX_KillTimer(HWND window, int16_t id, uint32_t) {
    KillTimer(window, static_cast<UINT_PTR>(id));
}

SX_EXPORT HWND SX_GetDlgCntl(HWND dialog, int32_t item, uint32_t) {
    return GetDlgItem(dialog, item);
}

SX_EXPORT void SX_EnableDlgItem(HWND dialog, int32_t item, int16_t enable, uint32_t) {
    SetDlgItemEnabled(dialog, item, enable != 0);
}

SX_EXPORT void SX_ShowHideDlgItem(HWND dialog, int32_t item, int16_t show, uint32_t) {
    if (HWND control = GetDlgItem(dialog, item))
        ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

SX_EXPORT void SX_SetDlgFocus(HWND dialog, int32_t item, uint32_t) {
    // Item 0 takes the keyboard focus away from every control.
    if (item == 0) {
        SetFocus(nullptr);
        return;
    }
    // The dialog moves the focus itself, which also keeps its default button's border right, as a
    // bare SetFocus would not. The final 1 says that the parameter is a control's handle and not a
    // direction.
    if (HWND control = GetDlgItem(dialog, item))
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), 1);
}

SX_EXPORT void SX_GetDlgString(HWND dialog, int32_t item, char* buffer, int16_t capacity, uint32_t) {
    // The capacity includes the terminator, and longer text is cut to fit. Without a buffer or a
    // positive capacity nothing is written.
    if (buffer && capacity > 0)
        GetDlgItemTextA(dialog, item, buffer, capacity);
}

SX_EXPORT void SX_GetDlgString_UTF16(HWND dialog, int32_t item, char16_t* buffer, int16_t capacity, uint32_t) {
    // The capacity counts UTF-16 units, whereas SX_GetDlgCntlVal_UTF16 takes its size in bytes.
    if (buffer && capacity > 0)
        GetDlgItemTextW(dialog, item, buffer, capacity);
}

SX_EXPORT void SX_SetDlgString(HWND dialog, int32_t item, const char* text, uint32_t) {
    // Null text clears the control.
    SetDlgItemTextA(dialog, item, text ? text : "");
}

SX_EXPORT void SX_SetDlgString_UTF16(HWND dialog, int32_t item, const char16_t* text, uint32_t) {
    SetDlgItemTextW(dialog, item, text ? text : u"");
}

SX_EXPORT int32_t SX_GetDlgItemVal(HWND dialog, int32_t item, int16_t kind, uint32_t) {
    // The caller states the kind and the control is not asked for it. An unlisted kind answers 0.
    switch (kind) {
    case 0:
        return ComboSelection(dialog, item);
    case 1:
    case 2:
        return IsDlgButtonChecked(dialog, item) == BST_CHECKED ? 1 : 0;
    case 3: {
        int32_t value = 0;
        // The parser's verdict is not used, so the leading number counts even when other text
        // follows it: "12pt" gives 12, and text without digits gives 0.
        ParseDlgNumber(ItemText8(dialog, item, 255), value);
        return value;
    }
    case 5:
        return ButtonState(dialog, item);
    default:
        return 0;
    }
}

SX_EXPORT void SX_SetDlgItemVal(HWND dialog, int32_t item, int16_t kind, int32_t value, uint32_t) {
    switch (kind) {
    case 0:
        SelectComboEntry(dialog, item, value);
        break;
    case 1:
    case 2:
        // Any value other than 0 checks the button, whereas SetControlValue passes the value on as
        // a state.
        CheckDlgButton(dialog, item, value ? BST_CHECKED : BST_UNCHECKED);
        break;
    case 3:
        SetDlgItemInt(dialog, item, static_cast<UINT>(value), TRUE);
        break;
    default:
        break;
    }
}

SX_EXPORT int32_t SX_GetDlgCntlVal(HWND dialog, int32_t item, char* buffer, int16_t size, uint32_t) {
    const int kind = GetControlKind(dialog, item);
    // The text is an extra for controls that have one. A caller that passes no buffer still gets
    // the number below.
    if ((kind == ControlKind::Edit || kind == ControlKind::Static) && buffer && size > 0) {
        const std::string text = ItemText8(dialog, item, 255);
        // One is added for the terminator, and the caller's size bounds the copy.
        const size_t n = std::min(text.size() + 1, static_cast<size_t>(size));
        std::memcpy(buffer, text.c_str(), n);
    }
    // For an edit or static control this is the number its text holds, or 0 when the text is not a
    // number.
    return ControlValue(dialog, item, kind);
}

SX_EXPORT int32_t SX_GetDlgCntlVal_UTF16(HWND dialog, int32_t item, char16_t* buffer, int16_t size, uint32_t) {
    const int kind = GetControlKind(dialog, item);
    if ((kind == ControlKind::Edit || kind == ControlKind::Static) && buffer && size > 0) {
        const std::u16string text = ItemText16(dialog, item, 255);
        // Both sides are in bytes: "ab" needs (2 + 1) * 2 = 6, so a caller must pass the size of
        // its buffer in bytes and not in characters.
        const size_t n = std::min((text.size() + 1) * sizeof(char16_t), static_cast<size_t>(size));
        std::memcpy(buffer, text.c_str(), n);
    }
    return ControlValue(dialog, item, kind);
}

SX_EXPORT void SX_SetDlgCntlVal(HWND dialog, int32_t item, const char* text, int32_t value, uint32_t) {
    const std::u16string wide = text ? AnsiToWide(text) : std::u16string();
    // The pointer is passed on as null when the caller gave no text. The empty string made above
    // would otherwise clear an edit control instead of writing the value into it.
    SetControlValue(dialog, item, GetControlKind(dialog, item), text ? &wide : nullptr, value);
}

SX_EXPORT void SX_SetDlgCntlVal_UTF16(HWND dialog, int32_t item, const char16_t* text, int32_t value, uint32_t) {
    const std::u16string wide = text ? std::u16string(text) : std::u16string();
    // Null text keeps its meaning here too: the value is written instead.
    SetControlValue(dialog, item, GetControlKind(dialog, item), text ? &wide : nullptr, value);
}

SX_EXPORT void SX_GetDlgItemUser(HWND dialog, int32_t item, int16_t unit, double* value, uint32_t) {
    // At most 49 characters of the control are read, and the unit tells how to read them. A null
    // result pointer skips the work.
    if (value)
        *value = UserUnitStringToMvpuDouble(ScvString(ItemText8(dialog, item, 49).c_str()), unit);
}

SX_EXPORT void SX_SetDlgItemUser(HWND dialog, int32_t item, int16_t unit, double value, uint32_t) {
    ScvString text;
    MvpuDoubleToUserUnitString(unit, text, value, 5, false);
    SetDlgItemTextA(dialog, item, text.GetText());
}

SX_EXPORT int32_t SX_AlertMessage(HWND parent, uint32_t type, int32_t stringId, const char* text, uint32_t) {
    return GuardExport("SX_AlertMessage", int32_t{0}, [&]() -> int32_t {
        PlugInExportFrame frame(false);
        char loaded[301] = {};
        // A string of the plug-in's own takes precedence over the text passed in. The text is used
        // when the number is 0 or the string cannot be loaded, so a caller can pass both, with the
        // text as the fallback.
        if (stringId != 0 && LoadStringA(CallerModule(), static_cast<UINT>(stringId), loaded, sizeof loaded) > 0)
            text = loaded;
        // With neither a loaded string nor a text no box is shown, and the answer is 0.
        if (!text)
            return 0;
        return AlertBoxA(parent, type, 0, text);
    });
}

SX_EXPORT int32_t SX_AlertMessage_UTF16(HWND parent, uint32_t type, int32_t stringId, const char16_t* text, uint32_t) {
    return GuardExport("SX_AlertMessage_UTF16", int32_t{0}, [&]() -> int32_t {
        PlugInExportFrame frame(false);
        WCHAR loaded[601] = {};
        // The limit counts characters here, including the terminator, so it is the array's length
        // and not its size in bytes.
        if (stringId != 0 && LoadStringW(CallerModule(), static_cast<UINT>(stringId), loaded, 601) > 0)
            text = loaded;
        if (!text)
            return 0;
        return AlertBox(parent, type, 0, text);
    });
}

SX_EXPORT int16_t SX_SelectionDialog(HWND parent, int16_t kind, uint16_t* id, int16_t* flag, uint32_t) {
    return GuardExport("SX_SelectionDialog", int16_t{0}, [&]() -> int16_t {
        // The number is both the starting choice and the place for the result, so the call is
        // refused without it.
        if (!id)
            return 0;
        PlugInExportFrame frame(true);
        bool edited = false;
        bool confirmed = false;
        switch (kind) {
        case 1:
            confirmed = RunArticSelectDialog(parent, *id, &edited, true);
            break;
        case 3:
            confirmed = RunShapeSelectDialog(parent, 0, -1, *id, &edited, true);
            break;
        case 4:
        case 5: {
            // Kinds 4 and 5 run the same dialog with the same starting kind. The choice is made in
            // a local item, and the caller's number changes just when the dialog is confirmed.
            SelectionDialogItem item{*id, 241};
            confirmed = RunExprSelectDialog(parent, item, &edited, true, 0, nullptr);
            if (confirmed)
                *id = item.number;
            break;
        }
        case 6:
            confirmed = RunExecShapeSelectDialog(parent, *id, &edited, true);
            break;
        default:
            // Kind 7 and others pick nothing.
            return 0;
        }
        // Reports edits made in the dialog, also when it was then cancelled. An unsupported kind
        // has returned earlier and leaves the flag untouched.
        if (flag)
            *flag = edited ? 1 : 0;
        return confirmed ? 1 : 0;
    });
}

SX_EXPORT int16_t SX_SelectExpressionDialog(HWND parent, uint16_t* id, int16_t* flag, int16_t* kind, uint32_t) {
    return GuardExport("SX_SelectExpressionDialog", int16_t{0}, [&]() -> int16_t {
        if (!id)
            return 0;
        PlugInExportFrame frame(true);
        // A caller without a kind pointer is treated as one that passed a non-zero kind, so the
        // dialog starts with 241; a kind of 0 starts it with 235.
        const bool text = !kind || *kind != 0;
        SelectionDialogItem item{*id, static_cast<uint16_t>(text ? 241 : 235)};
        bool edited = false;
        const bool confirmed = RunExprSelectDialog(parent, item, &edited, true, 0, nullptr);
        if (confirmed) {
            *id = item.number;
            // The kind is taken from the chosen item and not from the request, since the two can
            // differ: 241 is reported as 1 and everything else as 0. On cancel both the number and
            // the kind stay as they were.
            if (kind)
                *kind = item.kind == 241 ? 1 : 0;
        }
        if (flag)
            *flag = edited ? 1 : 0;
        return confirmed ? 1 : 0;
    });
}

SX_EXPORT int16_t SX_FontDialog(HWND parent, MENSORFONT* font, const char* text, int16_t noSize, int16_t noEffects,
                                uint32_t) {
    return GuardExport("SX_FontDialog", int16_t{0}, [&]() -> int16_t {
        if (!font)
            return 0;
        PlugInExportFrame frame(true);
        const std::u16string sample = AnsiToWide(text ? text : "");
        // The caller's switches say what to leave out, while the dialog takes what to allow, so
        // both are inverted: 0 and 0 offer the size and the effects.
        return RunFontDialog(parent, *font, ScvUString(sample.c_str()), noSize == 0, noEffects == 0) ? 1 : 0;
    });
}

SX_EXPORT int16_t SX_FontDialog_UTF16(HWND parent, MENSORFONT* font, const char16_t* text, int16_t noSize,
                                      int16_t noEffects, uint32_t) {
    // Null becomes an empty sample. The ANSI entry then does the rest, including the check of the
    // font, so the two entries answer alike.
    const std::string narrow = WideToAnsi(std::u16string_view(text ? text : u""));
    return SX_FontDialog(parent, font, narrow.c_str(), noSize, noEffects, kPlugInHostVersion);
}

SX_EXPORT int16_t SX_SymbolDialog(HWND parent, uint8_t* character, const MENSORFONT* font, uint32_t) {
    return GuardExport("SX_SymbolDialog", int16_t{0}, [&]() -> int16_t {
        if (!character || !font)
            return 0;
        PlugInExportFrame frame(true);
        return RunCharSelectDialog(parent, *character, *font) ? 1 : 0;
    });
}

SX_EXPORT int16_t SX_SymbolDialog_UTF32(HWND parent, int32_t* character, const MENSORFONT* font, uint32_t) {
    return GuardExport("SX_SymbolDialog_UTF32", int16_t{0}, [&]() -> int16_t {
        if (!character || !font)
            return 0;
        PlugInExportFrame frame(true);
        // The character is 32 bits wide here, so the choice is not limited to the 256 values of
        // the byte used by SX_SymbolDialog.
        return RunSymbolSelectDialog(parent, *character, *font) ? 1 : 0;
    });
}
