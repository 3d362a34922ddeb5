/*
 * Shows a tempo held in hundredths as localized text in a modal dialog and reads it back on OK.
 * DoModal passes the object itself to the static Proc, which works on its value_; Cancel leaves
 * that value unchanged.
 */
#include "Scv/RealTimeEntry/TapLastTempoDialog.h"

#include "Mensor/Util/LocaleValues.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <cstdio>

namespace {
constexpr WORD kTemplate = 50198;
constexpr int kTempoItem = 5;

// Always two decimals (120.00, not 120).
void ShowHundredths(HWND dialog, int32_t hundredths) {
    char text[24];
    // Widened before negating, so even the lowest 32-bit value has a magnitude.
    const int64_t magnitude = hundredths < 0 ? -int64_t{hundredths} : hundredths;
    // The sign is printed apart because -50 / 100 is 0 and would lose it: -50 gives "-0.50", 12005
    // gives "120.05".
    std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "",
                  static_cast<long long>(magnitude / 100), static_cast<long long>(magnitude % 100));
    SetDlgItemText8(dialog, kTempoItem, PointToLocaleDecimal(text));
}
} // namespace

int SVTapLastTempoDlg::Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& self = *static_cast<SVTapLastTempoDlg*>(data);
    switch (message) {
    case WM_INITDIALOG:
        if (!self.valueSet_)
            return 0;
        ShowHundredths(dialog, self.value_);
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // The field must be read before the dialog ends.
            self.value_ = GetDlgItemHundredths(dialog, kTempoItem);
            EndDialog(dialog, IDOK);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

bool SVTapLastTempoDlg::DoModal(HWND parent) {
    return RunModalDialog(kTemplate, Proc, parent, this, ResourceLibraryHandle) == IDOK;
}
