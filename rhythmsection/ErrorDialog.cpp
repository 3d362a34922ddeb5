#include "rhythmsection/ErrorDialog.h"

#include "rhythmsection/RhythmConstants.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowUiService.h"
#include "Platform/Win32/DialogTemplate.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"

#include <vector>

namespace rhythm {

namespace {

constexpr char16_t kErrorCaption[] = u"Error";

// The form as designed: 332 × 134 pixels of client area, the picture left of a label of 256 × 80 pixels that wraps
// the message and clips what does not fit, and the default OK button below (in dialog units).
constexpr char kFormTemplate[] = R"(dialog 35107 0 0 221 84 WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME "Error"
    102 Static 11 10 21 20 SS_CENTER|WS_BORDER "!"
    101 Static 43 10 171 50 SS_LEFT "Message goes here"
    1 Button 91 65 60 15 BS_DEFPUSHBUTTON|WS_TABSTOP "OK"
end
)";

std::string message;

intptr_t FormProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        TDlg_Error(dialog).FormShow();
        return 1;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == TDlg_Error::OK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return 1;
    }
    return 0;
}

} // namespace

void TDlg_Error::CenterOnMainForm() {
    HWND main = GetUiService().MainWindow();
    RECT bounds{};
    if (!main || !GetWindowRect(main, &bounds)) {
        SetWindowPos(Dlg_Error, nullptr, kDesignedLeft, kDesignedTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return;
    }
    RECT own{};
    GetWindowRect(Dlg_Error, &own);
    const POINT corner = CenteredOver(bounds, own.right - own.left, own.bottom - own.top);
    SetWindowPos(Dlg_Error, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void TDlg_Error::FormShow() {
    CenterOnMainForm();
    SetDlgItemTextW(Dlg_Error, Msg_label, Utf8ToUtf16(message).c_str());
}

POINT CenteredOver(const RECT& main, int w, int h) {
    return POINT{main.left + (main.right - main.left - w) / 2, main.top + (main.bottom - main.top - h) / 2};
}

std::string JoinErrorMessage(std::string_view line1, std::string_view line2, std::string_view line3,
                             std::string_view line4) {
    std::string joined;
    joined.append(line1).append(" ").append(line2).append(" ").append(line3).append(" ").append(line4);
    if (joined.size() > kMaxMessageChars)
        joined.resize(kMaxMessageChars);
    return joined;
}

const std::string& ErrorMessage() {
    return message;
}

void ShowErrorMessage(std::string_view line1, std::string_view line2, std::string_view line3, std::string_view line4) {
    message = JoinErrorMessage(line1, line2, line3, line4);
    RunErrorDialog();
}

bool RunErrorDialog() {
    // The form needs a screen to be answered on (or a test's robot); without one the service says it in one line.
    if (!WindowCore::HasDialogRobot() && !WindowUiService::HasDisplay())
        return GetUiService().MessageBox(nullptr, Utf8ToUtf16(message), kErrorCaption, MB_OK | MB_ICONERROR) == IDOK;
    std::vector<DialogTemplate> forms;
    std::string fault;
    if (!ParseDialogTemplates(kFormTemplate, forms, fault) || forms.size() != 1)
        return false;
    // The caller's windows wait while the form is up, as for any modal window of the program's.
    UiService& ui = GetUiService();
    const unsigned waiting = ui.DisableMainWindows(nullptr);
    HWND owner = ui.MainWindow();
    const intptr_t result =
        DialogBoxIndirectParamW(nullptr, forms.front(), owner && IsWindow(owner) ? owner : nullptr, FormProc, 0);
    ui.EnableMainWindows(waiting);
    return result == IDOK;
}

void ShowErrorBox(std::string_view text) {
    GetUiService().MessageBox(nullptr, Utf8ToUtf16(text), kErrorCaption, MB_OK);
}

void SystemBeep() {
    GetUiService().Beep(MB_OK);
}

} // namespace rhythm
