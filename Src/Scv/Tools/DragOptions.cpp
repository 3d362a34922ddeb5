/*
 * Holds the nudge distance and the choice whether a dragged expression keeps its measure, and runs
 * the dialog for the drag options. Both values are bound to program options at start-up and go
 * back to their defaults on a global reset. The dialog procedure fills the items when the dialog
 * opens and passes the storing step to the handling of OK and Cancel. The constraint-key setting
 * is shown there too but is kept elsewhere, and the measure choice is not part of the dialog.
 */
#include "Scv/Tools/DragOptions.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

namespace {

int32_t nudgeDistance = kDefaultNudgeStep;
const GlobalReset nudgeReset([] { nudgeDistance = kDefaultNudgeStep; });
const GlobalReset nudgeBound([] { BindProgramOption(OptionSlot::NudgeStep, OptionEncoding::Int32, &nudgeDistance); },
                             ResetRound::StartUp);
bool dragKeepsMeasure = false;
const GlobalReset dragKeepsMeasureReset([] { dragKeepsMeasure = false; });
const GlobalReset dragKeepsMeasureBound(
    [] { BindProgramOption(OptionSlot::ExpressionDragKeepsMeasure, OptionEncoding::Flag, &dragKeepsMeasure); },
    ResetRound::StartUp);

int DragOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    switch (message) {
    case WM_INITDIALOG:
        LoadDragOptionsDialog(dialog);
        return 1;
    case WM_COMMAND:
        return EndDialogOnOkOrCancel(dialog, wParam, [&] { StoreDragOptionsDialog(dialog); });
    default:
        return 0;
    }
}

} // namespace

// In a part this is false whatever the option says, so it can be false right after
// SetExpressionReattachOption(true).
bool ScoreOnlyDragOption() {
    return !dragKeepsMeasure && GetCurrentPartId() == SCORE_PART_ID;
}

bool IsExpressionReattachEnabled() {
    return ScoreOnlyDragOption();
}

void SetExpressionReattachOption(bool on) {
    // The stored flag has the opposite sense: turning reattachment on stores false.
    dragKeepsMeasure = !on;
}

int32_t GetNudgeDistance() {
    return nudgeDistance;
}

void SetNudgeDistance(int32_t hiRes) {
    nudgeDistance = hiRes;
}

void LoadDragOptionsDialog(HWND dialog) {
    SetDlgItemCheckState(dialog, DragOptionsItem::ConstrainWithoutShift,
                         IsConstraintKeyReversed() ? CheckState::Checked : CheckState::Unchecked);
    SetDlgItemHiResUnits(dialog, DragOptionsItem::NudgeDistance, nudgeDistance, MeasurementUnit::Mvpu);
}

void StoreDragOptionsDialog(HWND dialog) {
    // The unit has to be the one used in LoadDragOptionsDialog, or opening and confirming the
    // dialog would change the distance.
    nudgeDistance = GetDlgItemHiResUnits(dialog, DragOptionsItem::NudgeDistance, MeasurementUnit::Mvpu);
    SetConstraintKeyReversed(IsDlgItemChecked(dialog, DragOptionsItem::ConstrainWithoutShift) != 0);
}

bool RunDragOptionsDialog(HWND parent) {
    return RunModalDialogBool(DragOptionsItem::kTemplate, DragOptionsDialogProc, parent, nullptr,
                              ResourceLibraryHandle);
}
