/*
 * Runs the modal dialog that picks one rehearsal mark's sequence value, and converts between
 * values and their text. The dialog object travels to the procedure as user data, so the procedure
 * reads its starting values and writes the result straight into it. While the dialog is open, the
 * text field holds the working value: stepping, leaving the field and accepting each parse it
 * afresh through ParseRehearsalValue, and display goes through FormatRehearsalValue. Both use the
 * same sequence style, so what is shown can be read back.
 */
#include "Scv/Expressions/Dialogs/RehearsalMarkSetDialog.h"

#include "Mensor/Graf/Dyna/RehearsalMarks.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

namespace {

constexpr int kTextBuffer = 32;
// The spin control's thumb-position notification.
constexpr int kSpinThumbPosition = 4;

void ShowRehearsalValue(HWND dialog, const RehearsalMarkSetDialog& state, int32_t value) {
    char16_t text[kTextBuffer] = {};
    FormatRehearsalValue(state.sequenceStyle, value, text, kTextBuffer);
    SetDlgItemTextW(dialog, RehearsalMarkDialogId::kValue, text);
}

int16_t ReadRehearsalValue(HWND dialog, const RehearsalMarkSetDialog& state) {
    char16_t text[kTextBuffer] = {};
    GetDlgItemTextW(dialog, RehearsalMarkDialogId::kValue, text, kTextBuffer);
    return ParseRehearsalValue(state.sequenceStyle, text);
}

// Reads the radio buttons, so it has to run after they are set and again after each click on
// either one.
void EnableRehearsalValue(HWND dialog) {
    const BOOL on = IsDlgButtonChecked(dialog, RehearsalMarkDialogId::kSetValue) == BST_CHECKED;
    EnableWindow(GetDlgItem(dialog, RehearsalMarkDialogId::kValue), on);
    EnableWindow(GetDlgItem(dialog, RehearsalMarkDialogId::kSpin), on);
}

int RehearsalMarkDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<RehearsalMarkSetDialog*>(userData);
    if (!state)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        CheckRadioButton(dialog, RehearsalMarkDialogId::kAutomatic, RehearsalMarkDialogId::kSetValue,
                         state->chosenValue != 0 ? RehearsalMarkDialogId::kSetValue
                                                 : RehearsalMarkDialogId::kAutomatic);
        // With automatic chosen, the disabled field still shows the automatic value, so switching
        // to a set value starts from there. Chosen 0 and automatic 3 shows the text of 3; chosen 7
        // shows the text of 7.
        ShowRehearsalValue(dialog, *state, state->chosenValue != 0 ? state->chosenValue : state->automaticValue);
        // The limit binds typing only; text set by the program may be longer, and the 32-character
        // buffers leave room for it.
        SendDlgItemMessageW(dialog, RehearsalMarkDialogId::kValue, EM_LIMITTEXT, RehearsalMarkDialogId::kValueLimit, 0);
        // The low word is the upper limit and the high word the lower, so the control moves
        // between -1 and 1 around a resting position of 0.
        SendDlgItemMessageW(dialog, RehearsalMarkDialogId::kSpin, UDM_SETRANGE, 0, MAKELPARAM(1, -1));
        SendDlgItemMessageW(dialog, RehearsalMarkDialogId::kSpin, UDM_SETPOS, 0, 0);
        EnableRehearsalValue(dialog);
        return 1;
    case WM_VSCROLL:
        if (LOWORD(wParam) == kSpinThumbPosition) {
            const int16_t value = ReadRehearsalValue(dialog, *state);
            // The position arrives as an unsigned word; the signed cast turns 65535 back into -1
            // for a downward step.
            const auto step = static_cast<int16_t>(HIWORD(wParam));
            // Returning to 0 makes the next click report a single step again instead of stopping
            // at the end of the range.
            SendDlgItemMessageW(dialog, RehearsalMarkDialogId::kSpin, UDM_SETPOS, 0, 0);
            const int32_t next = value + step;
            // 0 stands for automatic and is never shown as a step's result: 5 stepped up gives 6,
            // while 1 stepped down gives 0 and so stays at 1.
            ShowRehearsalValue(dialog, *state, next == 0 ? 1 : next);
        }
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case RehearsalMarkDialogId::kAutomatic:
        case RehearsalMarkDialogId::kSetValue:
            EnableRehearsalValue(dialog);
            return 1;
        case RehearsalMarkDialogId::kValue:
            // Leaving the field writes back the value it reads as.
            if (HIWORD(wParam) == EN_KILLFOCUS)
                ShowRehearsalValue(dialog, *state, ReadRehearsalValue(dialog, *state));
            return 1;
        default:
            return EndDialogOnOkOrCancel(dialog, wParam, [&] {
                state->chosenValue = IsDlgButtonChecked(dialog, RehearsalMarkDialogId::kSetValue) == BST_CHECKED
                                         ? ReadRehearsalValue(dialog, *state)
                                         : int16_t{0};
            });
        }
    default:
        return 0;
    }
}

} // namespace

void FormatRehearsalValue(int32_t style, int32_t value, char16_t* out, int size) {
    // Without room for a terminator nothing is written; otherwise the text is cut to size - 1
    // characters and ended with 0, and a null source gives an empty text.
    if (size <= 0)
        return;
    const ScvUString text = RehearsalMarkText(static_cast<int16_t>(style), value);
    const WCHAR* chars = text.GetText();
    int i = 0;
    for (; chars && chars[i] != 0 && i < size - 1; ++i)
        out[i] = chars[i];
    out[i] = 0;
}

// A null text is parsed as an empty one.
int16_t ParseRehearsalValue(int32_t style, const char16_t* text) {
    return RehearsalMarkSequenceFromText(static_cast<int16_t>(style), ScvUString(text ? text : u""));
}

bool RehearsalMarkSetDialog::DoModal() {
    // The template is the program's resource library's, as every dialog's.
    return RunModalDialogBool(RehearsalMarkDialogId::kDialog, RehearsalMarkDialogProc, parent, this,
                              ResourceLibraryHandle);
}
