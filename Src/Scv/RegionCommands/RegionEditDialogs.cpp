/*
 * Runs two modal dialogs of the region commands, each on a working copy that reaches the caller or
 * the remembered record only on OK. The layer mapping reads its choices into LayerMappingState,
 * tests them against the current region and stays open until they are accepted or the user
 * cancels. The multiple paste edits a copy of the process-wide record, stores it and then pastes
 * into whatever region is current. A caller with another target must therefore select it before
 * the call.
 */
#include "Scv/RegionCommands/RegionEditDialogs.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Clipboard/MusicClipboard.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Edits/EditFilter.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <optional>

namespace {

// Empty until GetMultiplePasteRecord is first called, and again after each global reset.
std::optional<MultiplePasteRecord> multiplePaste;

const GlobalReset multiplePasteReset([] { multiplePaste.reset(); });

struct LayerMappingState {
    int16_t targets[4] = {};
    uint8_t selections[4] = {};
    uint8_t mode = 0;
};

// Layer 2 has its check box at 6 + 2 * 2 = 10 and its combo at 11. Layer 3 ends at 13, just below
// kMapMode.
int LayerCheck(int layer) {
    return LayerMappingDialog::kFirstCheck + 2 * layer;
}

// True when the dialog may close: a layer chosen, and no conflict or one the user accepts.
bool AcceptLayerMappingDialog(HWND dialog, LayerMappingState& state) {
    using namespace LayerMappingDialog;
    state.mode = IsDlgItemChecked(dialog, kMapMode) ? 1 : 0;
    bool any = false;
    for (int j = 0; j < 4; ++j) {
        const bool chosen = IsDlgItemChecked(dialog, LayerCheck(j)) != 0;
        state.selections[j] = chosen ? 1 : 0;
        // The combo rows count from 1 and the targets from 0, so row 3 gives target 2. A layer
        // that is not chosen maps to itself.
        state.targets[j] = chosen ? static_cast<int16_t>(GetDlgComboSelection(dialog, LayerCheck(j) + 1) - 1)
                                  : static_cast<int16_t>(j);
        any = any || chosen;
    }
    if (!any) {
        AlertBox(dialog, MB_OK | MB_ICONEXCLAMATION, LibraryString::NoLayerChosenAlert);
        return false;
    }
    const SCVREGION region = GetCurrentRegion(false);
    // The call with true as its fourth argument is made for its answer alone: true means a
    // conflict, and then only OK in the question lets the dialog close.
    if (MoveCopyLayers(region, state.targets, state.selections, true, state.mode != 0))
        return AlertBox(dialog, MB_OKCANCEL | MB_ICONQUESTION, LibraryString::LayerMappingConflictAlert) == IDOK;
    return true;
}

int LayerMappingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    using namespace LayerMappingDialog;
    auto* state = static_cast<LayerMappingState*>(userData);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        // Combo rows, counted from 1: the layers start out swapped in pairs, 1 with 2 and 3 with
        // 4. The caller's target array is not consulted for this, only its mode.
        static constexpr int kStartTargets[4] = {2, 1, 4, 3};
        for (int j = 0; j < 4; ++j) {
            FillComboFromResource(dialog, LayerCheck(j) + 1, kLayerList);
            SetDlgComboSelection(dialog, LayerCheck(j) + 1, kStartTargets[j]);
        }
        CheckRadioButton(dialog, kMapMode, kOtherMode, state->mode ? kMapMode : kOtherMode);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case IDOK:
        // When the choices are not accepted the dialog stays open with the user's entries in
        // place.
        if (AcceptLayerMappingDialog(dialog, *state))
            EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        return 1;
    default:
        return 0;
    }
}

// A count of 2 or more as typed, else 1.
int16_t ReadPasteCount(HWND dialog, int id) {
    const uint16_t typed = GetDlgItemUnsigned(dialog, id);
    // The upper bound keeps the cast from turning negative: 40000 would become -25536, so it gives
    // 1 instead. An entry of 0 gives 1 as well.
    return typed >= 2 && typed <= INT16_MAX ? static_cast<int16_t>(typed) : int16_t{1};
}

int MultiplePasteDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    using namespace MultiplePasteDialog;
    auto* record = static_cast<MultiplePasteRecord*>(userData);
    if (!record)
        return 0;
    if (message == WM_INITDIALOG) {
        CheckRadioButton(dialog, kOnceA, kChoiceA, record->choiceA ? kChoiceA : kOnceA);
        CheckRadioButton(dialog, kOnceB, kChoiceB, record->choiceB ? kChoiceB : kOnceB);
        SetDlgItemShort(dialog, kCountA, record->countA);
        SetDlgItemShort(dialog, kCountB, record->countB);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case kCountA:
        CheckRadioButton(dialog, kOnceA, kChoiceA, kOnceA);
        return 1;
    case kCountB:
        CheckRadioButton(dialog, kOnceB, kChoiceB, kOnceB);
        return 1;
    case IDOK:
        record->choiceA = IsDlgItemChecked(dialog, kChoiceA) ? 1 : 0;
        record->choiceB = IsDlgItemChecked(dialog, kChoiceB) ? 1 : 0;
        // Both counts are read whichever radio is on, so the record keeps a count even while the
        // other choice is in force.
        record->countA = ReadPasteCount(dialog, kCountA);
        record->countB = ReadPasteCount(dialog, kCountB);
        EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        return 1;
    default:
        return 0;
    }
}

} // namespace

// The arrays are written only on OK and keep their contents on Cancel. A null mode starts the
// dialog at mode 0, and the final mode is then not handed back.
bool RunLayerMappingDialog(int16_t targets[4], uint8_t selections[4], uint8_t* mode) {
    LayerMappingState state;
    state.mode = mode ? *mode : 0;
    if (!RunModalDialogBool(LayerMappingDialog::kTemplate, LayerMappingDialogProc, nullptr, &state,
                            ResourceLibraryHandle))
        return false;
    for (int j = 0; j < 4; ++j) {
        targets[j] = state.targets[j];
        selections[j] = state.selections[j];
    }
    if (mode)
        *mode = state.mode;
    return true;
}

// The reference points into the optional, so it must not be kept across a reset, which destroys
// the record.
MultiplePasteRecord& GetMultiplePasteRecord() {
    if (!multiplePaste)
        multiplePaste.emplace();
    return *multiplePaste;
}

bool RunMultiplePasteDialog(HWND parent, bool drag) {
    MultiplePasteRecord& record = GetMultiplePasteRecord();
    MultiplePasteRecord edited = record;
    if (!RunModalDialogBool(MultiplePasteDialog::kTemplate, MultiplePasteDialogProc, parent, &edited,
                            ResourceLibraryHandle))
        return false;
    // Stored before the paste, so the choices are remembered whatever the paste does. True from
    // this function means only that the user pressed OK.
    record = edited;
    const SCVREGION region = GetCurrentRegion(false);
    PasteMultiple(record, region, 0, GetCurrentEditFilter(), drag);
    return true;
}
