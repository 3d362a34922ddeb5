#include "Scv/Signatures/ClefChangeDialog.h"

#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ScoreDialogs/MeasureRangeFields.h"
#include "Scv/ScoreDialogs/Staves/ClefSelector.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

namespace {

struct ClefChangeDialogState {
    ClefSelector palette;
    uint8_t lock = 0;
    int16_t first = 1, last = 1;
    int32_t rangeMode = ClefRangeMode::Through;
    int32_t displayMode = 0;
    int16_t number = 0;
    uint8_t flag = 0;
};

void UpdateClefDialogItems(HWND dialog, const ClefChangeDialogState& state) {
    const bool free = state.lock == 0;
    EnableDlgItems(dialog,
                   {ClefChangeDialogId::kThrough, ClefChangeDialogId::kToEnd, ClefChangeDialogId::kOneMeasure,
                    ClefChangeDialogId::kThroughLabel, ClefChangeDialogId::kToEndLabel,
                    ClefChangeDialogId::kOneMeasureLabel, ClefChangeDialogId::kRangeLabel},
                   free);
    EnableDlgItems(dialog, {ClefChangeDialogId::kThroughFirst, ClefChangeDialogId::kThroughLast},
                   free && state.rangeMode == ClefRangeMode::Through);
    EnableDlgItems(dialog, {ClefChangeDialogId::kToEndFirst}, free && state.rangeMode == ClefRangeMode::ToEnd);
    EnableDlgItems(dialog, {ClefChangeDialogId::kOneMeasureFirst},
                   free && state.rangeMode == ClefRangeMode::OneMeasure);
    EnableDlgItems(dialog,
                   {ClefChangeDialogId::kPercentLabel, ClefChangeDialogId::kPercent, ClefChangeDialogId::kPercentUnit},
                   state.displayMode == 2);
}

void InitClefChangeDialog(HWND dialog, ClefChangeDialogState& state) {
    state.palette.Attach(dialog, ClefChangeDialogId::kPalette, true);
    const auto first = static_cast<UINT>(state.first);
    SetDlgItemInt(dialog, ClefChangeDialogId::kThroughFirst, first, FALSE);
    SetDlgItemInt(dialog, ClefChangeDialogId::kToEndFirst, first, FALSE);
    SetDlgItemInt(dialog, ClefChangeDialogId::kOneMeasureFirst, first, FALSE);
    SetDlgItemInt(dialog, ClefChangeDialogId::kThroughLast,
                  state.rangeMode == ClefRangeMode::Through ? static_cast<UINT>(state.last) : first, FALSE);
    CheckRadioButton(dialog, ClefChangeDialogId::kShowNormal, ClefChangeDialogId::kShowAlways,
                     state.displayMode == 1   ? ClefChangeDialogId::kShowHidden
                     : state.displayMode == 2 ? ClefChangeDialogId::kShowAlways
                                              : ClefChangeDialogId::kShowNormal);
    CheckDlgButton(dialog, ClefChangeDialogId::kClefFlag, state.flag ? BST_CHECKED : BST_UNCHECKED);
    // A change that starts inside its measure has no clef flag to offer.
    if (GetCurrentRegion(false).start.duraPos != 0)
        ShowWindow(GetDlgItem(dialog, ClefChangeDialogId::kClefFlag), SW_HIDE);
    SetDlgItemInt(dialog, ClefChangeDialogId::kPercent, static_cast<UINT>(state.number), TRUE);
    const int range = state.rangeMode == ClefRangeMode::ToEnd        ? ClefChangeDialogId::kToEnd
                      : state.rangeMode == ClefRangeMode::OneMeasure ? ClefChangeDialogId::kOneMeasure
                                                                     : ClefChangeDialogId::kThrough;
    CheckDlgButton(dialog, ClefChangeDialogId::kThrough,
                   range == ClefChangeDialogId::kThrough ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, ClefChangeDialogId::kToEnd,
                   range == ClefChangeDialogId::kToEnd ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, ClefChangeDialogId::kOneMeasure,
                   range == ClefChangeDialogId::kOneMeasure ? BST_CHECKED : BST_UNCHECKED);
    UpdateClefDialogItems(dialog, state);
}

bool ReadClefChangeDialog(HWND dialog, ClefChangeDialogState& state) {
    int16_t first = 0, last = 0;
    if (state.rangeMode == ClefRangeMode::Through) {
        if (!ReadMeasureField(dialog, ClefChangeDialogId::kThroughFirst, first) ||
            !ReadMeasureField(dialog, ClefChangeDialogId::kThroughLast, last, true))
            return false;
        if (last < first)
            return MeasureFieldInError(dialog, ClefChangeDialogId::kThroughLast);
    } else {
        if (!ReadMeasureField(dialog,
                              state.rangeMode == ClefRangeMode::ToEnd ? ClefChangeDialogId::kToEndFirst
                                                                      : ClefChangeDialogId::kOneMeasureFirst,
                              first, false))
            return false;
        last = first;
    }
    BOOL ok = FALSE;
    const auto number = static_cast<int>(GetDlgItemInt(dialog, ClefChangeDialogId::kPercent, &ok, TRUE));
    if (ok)
        state.number = static_cast<int16_t>(std::clamp(number, 0, static_cast<int>(INT16_MAX)));
    state.flag = IsDlgButtonChecked(dialog, ClefChangeDialogId::kClefFlag) == BST_CHECKED ? 1 : 0;
    state.first = first;
    state.last = last;
    return true;
}

int ClefChangeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<ClefChangeDialogState*>(userData);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        InitClefChangeDialog(dialog, *state);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (const int id = LOWORD(wParam)) {
    case ClefChangeDialogId::kShowNormal:
    case ClefChangeDialogId::kShowHidden:
    case ClefChangeDialogId::kShowAlways:
        state->displayMode = id - ClefChangeDialogId::kShowNormal;
        UpdateClefDialogItems(dialog, *state);
        return 1;
    case ClefChangeDialogId::kThrough:
    case ClefChangeDialogId::kOneMeasure:
    case ClefChangeDialogId::kToEnd:
        state->rangeMode = id == ClefChangeDialogId::kThrough ? ClefRangeMode::Through
                           : id == ClefChangeDialogId::kToEnd ? ClefRangeMode::ToEnd
                                                              : ClefRangeMode::OneMeasure;
        CheckDlgButton(dialog, ClefChangeDialogId::kThrough,
                       id == ClefChangeDialogId::kThrough ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, ClefChangeDialogId::kToEnd,
                       id == ClefChangeDialogId::kToEnd ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, ClefChangeDialogId::kOneMeasure,
                       id == ClefChangeDialogId::kOneMeasure ? BST_CHECKED : BST_UNCHECKED);
        UpdateClefDialogItems(dialog, *state);
        return 1;
    case IDOK:
        if (ReadClefChangeDialog(dialog, *state))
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

bool RunClefChangeDialog(HWND parent, int16_t& clef, uint8_t& lock, int16_t& first, int16_t& last, int32_t& rangeMode,
                         int32_t& displayMode, int16_t& number, uint8_t& flag) {
    ClefChangeDialogState state;
    state.palette.selectedClef = std::clamp<int16_t>(clef, 0, ClefSelector::kButtonCount - 1);
    state.lock = lock;
    state.first = first;
    state.last = last;
    state.rangeMode = rangeMode;
    state.displayMode = std::clamp(displayMode, 0, 2);
    state.number = number;
    state.flag = flag;
    const bool labels = SetClefKeyLabelsShown(false);
    const bool ok =
        RunModalDialogBool(ClefChangeDialogId::kDialog, ClefChangeDialogProc, parent, &state, ResourceLibraryHandle);
    SetClefKeyLabelsShown(labels);
    if (!ok)
        return false;
    clef = state.palette.selectedClef;
    first = state.first;
    last = state.last;
    rangeMode = state.rangeMode;
    displayMode = state.displayMode;
    number = state.number;
    flag = state.flag;
    return true;
}
