#include "Scv/Edits/ArticulationChooser.h"

#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <cstdio>

namespace {

int ArticulationChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    using namespace ArticulationChooserDialog;
    auto* chosen = static_cast<int16_t*>(userData);
    if (!chosen)
        return 0;
    if (message == WM_INITDIALOG) {
        for (int16_t number = 0; NextArticDefNumber(number);) {
            const ArticDef definition(number);
            char text[48] = {};
            std::snprintf(text, sizeof text, "%d: U+%04X", number, static_cast<unsigned>(definition.MainChar()));
            AddComboEntry(dialog, kList, text, number);
        }
        SetDlgComboSelection(dialog, kList, 1);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case IDOK: {
        long number = 0;
        const int position = GetDlgComboSelection(dialog, kList);
        *chosen = position > 0 && GetComboEntryNumber(number, dialog, kList, position) ? static_cast<int16_t>(number)
                                                                                       : int16_t{0};
        EndDialogBool(dialog, TRUE);
        return 1;
    }
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        return 1;
    default:
        return 0;
    }
}

} // namespace

int16_t ChooseArticulation(HWND owner) {
    int16_t chosen = 0;
    if (!RunModalDialogBool(ArticulationChooserDialog::kTemplate, ArticulationChooserProc, owner, &chosen,
                            ResourceLibraryHandle))
        return 0;
    return chosen;
}
