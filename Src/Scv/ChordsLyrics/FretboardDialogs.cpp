/*
 * Runs a modal dialog with one field: it is filled from GetFretboardScale when the dialog opens,
 * and the store callback reads it back into SetFretboardScale.
 */
#include "Scv/ChordsLyrics/FretboardDialogs.h"

#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

namespace {

constexpr WORD kFretboardScaleTemplate = 23110;
constexpr int kFretboardScaleField = 3;
constexpr int kFretboardScaleDecimals = 2;

// No data pointer is needed, since the value lives behind GetFretboardScale and SetFretboardScale;
// messages other than WM_INITDIALOG and WM_COMMAND return 0.
int FretboardScaleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    if (message == WM_INITDIALOG) {
        SetDlgItemDouble(dialog, kFretboardScaleField, GetFretboardScale(), kFretboardScaleDecimals);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    return EndDialogOnOkOrCancel(dialog, wParam,
                                 [&] { SetFretboardScale(GetDlgItemDouble(dialog, kFretboardScaleField), true); });
}

} // namespace

bool RunFretboardScaleDialog(HWND parent) {
    return RunModalDialogBool(kFretboardScaleTemplate, FretboardScaleDialogProc, parent, nullptr,
                              ResourceLibraryHandle);
}
