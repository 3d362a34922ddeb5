#pragma once
// The generator's error dialog `Dlg_Error` (unit u05Errors): up to four lines joined into one word-wrapped message
// with an OK button, shown modally over the caller's main window. Without a display the message goes to the
// user-interface service (one line on the standard error).

#include "Platform/Win32/WinTypes.h"

#include <string>
#include <string_view>

namespace rhythm {

class TDlg_Error {
public:
    // The form's items.
    enum Item : int {
        OK = 1,
        Msg_label = 101,
        Image1 = 102,
    };
    // The form's template number and its designed place on the screen (pixels).
    static constexpr int kTemplateId = 35107;
    static constexpr int kDesignedLeft = 357, kDesignedTop = 107;

    explicit TDlg_Error(HWND form) : Dlg_Error(form) {}
    // OnShow: over the main window, then the message.
    void FormShow();
    void CenterOnMainForm();

    HWND Dlg_Error;
};

void ShowErrorMessage(std::string_view line1, std::string_view line2, std::string_view line3, std::string_view line4);
// The message the dialog shows next, as ShowErrorMessage builds it.
std::string JoinErrorMessage(std::string_view line1, std::string_view line2, std::string_view line3,
                             std::string_view line4);
// The message held by the unit between ShowErrorMessage and the dialog.
const std::string& ErrorMessage();
// Shows the message held; true when it closed with OK.
bool RunErrorDialog();
// The top left corner that centres a w × h window over `main` (rounded toward zero).
POINT CenteredOver(const RECT& main, int w, int h);
// A message box of the generator's own ("Error", OK) with the text.
void ShowErrorBox(std::string_view text);
void SystemBeep();

} // namespace rhythm
