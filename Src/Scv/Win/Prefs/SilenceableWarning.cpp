/*
 * Runs a modal warning and, on OK, stores the inverse of its check box as the setting that decides
 * whether the warning is shown again.
 */
#include "Scv/Win/Prefs/SilenceableWarning.h"

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Mfc/DialogLayer.h"

namespace {

struct SilenceableWarningData {
    SettingID shown;
    int box;
};

int SilenceableWarningCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    if (message == WM_INITDIALOG)
        return 1;
    if (message != WM_COMMAND || !userData)
        return 0;
    const auto& warning = *static_cast<const SilenceableWarningData*>(userData);
    return EndDialogOnOkOrCancel(dialog, wParam, [&] {
        // A checked box writes 0 and a clear one writes 1.
        const bool silenced = IsDlgButtonChecked(dialog, warning.box) == BST_CHECKED;
        WriteSettingBool(warning.shown, silenced ? 0 : 1);
    });
}

} // namespace

bool RunSilenceableWarning(WORD templateId, SettingID shown, HWND owner, int box) {
    // The callback gets a pointer to this local, which outlives the modal run.
    SilenceableWarningData warning{shown, box};
    return RunModalDialogBool(templateId, SilenceableWarningCallback, owner, &warning, AfxGetResourceHandle());
}
