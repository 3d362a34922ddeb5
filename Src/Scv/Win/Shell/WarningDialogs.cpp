#include "Scv/Win/Shell/WarningDialogs.h"

#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Tools/PageLayout/PageFormatDialogs.h"
#include "Scv/Win/Mfc/DialogLayer.h"

namespace {

constexpr int kDontShowAgainBox = 4;
constexpr WORD kConcertPitchDialog = 1662;
constexpr SettingID kConcertPitchWarning =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyDisplayConcertPitchWarning);

int SilenceableWarningCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    if (message == WM_INITDIALOG)
        return 1;
    if (message != WM_COMMAND || !userData)
        return 0;
    if (LOWORD(wParam) == IDOK) {
        const bool silenced = IsDlgButtonChecked(dialog, kDontShowAgainBox) == BST_CHECKED;
        WriteSettingBool(*static_cast<const SettingID*>(userData), silenced ? 0 : 1);
        EndDialogBool(dialog, TRUE);
        return 1;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogBool(dialog, FALSE);
        return 1;
    }
    return 0;
}

} // namespace

bool RunSilenceableWarning(WORD templateId, SettingID shown, HWND owner) {
    return RunModalDialogBool(templateId, SilenceableWarningCallback, owner, &shown, AfxGetResourceHandle());
}

bool ConfirmConcertPitchPrinting() {
    if (!IsDisplayTransposed() && ReadSettingBool(kConcertPitchWarning, 1)) {
        CWnd* main = AfxGetMainWnd();
        if (!RunSilenceableWarning(kConcertPitchDialog, kConcertPitchWarning, main ? main->m_hWnd : nullptr))
            return false;
    }
    return CheckPagesMatchPaper();
}
