/*
 * Runs a modal dialog on a working copy of one mid-measure clef entry and hands the copy back only
 * when the dialog ends with success. RunMidMeasureClefDialog fills a state struct and passes it as
 * user data to the dialog procedure, which loads the controls from it at the start and reads them
 * back on OK or on the Change Clef button. The position field holds either beats or a raw
 * position; the unit in the state says which, so the text and that unit must change together. The
 * beat conversions both rest on BeatLength.
 */
#include "Scv/Signatures/MidMeasureClefDialog.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/ScoreDialogs/Staves/ClefSelector.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBeatUnit = 1;
constexpr int kPositionDecimals = 6;
constexpr uint16_t kVerticalOffsetFlag = 0x0004;

struct MidMeasureClefState {
    CLEFENUM entry;
    int16_t staff = 0;
    int16_t measure = 0;
    bool request = false;
    int unit = kBeatUnit;
    ClefSelector palette;
};

// The length that counts as one beat in the position field. A meter without beats, or one with
// composite records, has no single beat length, so the whole measure's duration stands in and beat
// 2 is then the end of the measure. Gives 0 when the measure cannot be loaded, which both
// conversions have to cope with.
int32_t BeatLength(int16_t measure) {
    MSPEC spec;
    if (!spec.Load(measure))
        return 0;
    const TimeSig ts = spec.GetTimeSig();
    const int32_t duration = ts.GetMeasureDuration();
    return ts.beats > 0 && !ts.UsesCompositeRecords() ? ts.beatDuration : duration;
}

// Writes the position in the unit the state names at the moment, so state.unit has to be set
// before the call.
void ShowMidClefPosition(HWND dialog, const MidMeasureClefState& state, int32_t position) {
    if (state.unit == kBeatUnit)
        SetDlgItemDouble(dialog, MidMeasureClefDialogId::kPosition,
                         ClefPositionToBeat(state.staff, state.measure, position), kPositionDecimals);
    else
        SetDlgItemInt(dialog, MidMeasureClefDialogId::kPosition, static_cast<UINT>(position), TRUE);
}

int32_t ReadMidClefPosition(HWND dialog, const MidMeasureClefState& state) {
    if (state.unit == kBeatUnit)
        return ClefBeatToPosition(state.staff, state.measure,
                                  GetDlgItemDouble(dialog, MidMeasureClefDialogId::kPosition));
    BOOL ok = FALSE;
    return static_cast<int32_t>(GetDlgItemInt(dialog, MidMeasureClefDialogId::kPosition, &ok, TRUE));
}

// Narrows to the 16-bit fields of the entry by saturating rather than wrapping: 40000 becomes
// 32767, where a plain cast would give a negative number.
int16_t ClampedWord(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

void InitMidMeasureClefDialog(HWND dialog, MidMeasureClefState& state) {
    const CLEFENUM& e = state.entry;
    state.palette.Attach(dialog, MidMeasureClefDialogId::kPalette, true);
    FillComboFromResource(dialog, MidMeasureClefDialogId::kPositionUnit, MidMeasureClefDialogId::kUnitList);
    SetDlgComboSelection(dialog, MidMeasureClefDialogId::kPositionUnit, kBeatUnit);
    state.unit = kBeatUnit;
    ShowMidClefPosition(dialog, state, e.clefMdur);
    SetDlgItemUnits16(dialog, MidMeasureClefDialogId::kVertical, e.verticalOffset, MeasurementUnit::Current);
    SetDlgItemInt(dialog, MidMeasureClefDialogId::kPercent, static_cast<UINT>(e.percent), TRUE);
    CheckDlgButton(dialog, MidMeasureClefDialogId::kVerticalInUse,
                   (e.flags & kVerticalOffsetFlag) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemUnits16(dialog, MidMeasureClefDialogId::kHorizontal, e.offset, MeasurementUnit::Current);
    const int mode = e.GetClefDisplayMode();
    // Relies on the three radio ids being consecutive, 26 to 28: mode 1 checks 27, kShowHidden,
    // and the clamp keeps an unexpected mode such as 5 on 28 instead of on an id outside the
    // group.
    CheckRadioButton(dialog, MidMeasureClefDialogId::kShowNormal, MidMeasureClefDialogId::kShowAlways,
                     MidMeasureClefDialogId::kShowNormal + std::clamp(mode, 0, 2));
    CheckDlgButton(dialog, MidMeasureClefDialogId::kClefFlag,
                   (e.flags & CLEFENUM::kChangeMarker) ? BST_CHECKED : BST_UNCHECKED);
}

// Overwrites the working copy from the controls. It serves both OK and the Change Clef button, so
// the edits made so far are kept either way.
void ReadMidMeasureClefDialog(HWND dialog, MidMeasureClefState& state) {
    CLEFENUM& e = state.entry;
    e.clef = state.palette.selectedClef;
    e.clefMdur = ClampedWord(ReadMidClefPosition(dialog, state));
    e.verticalOffset =
        ClampedWord(GetDlgItemUnits(dialog, MidMeasureClefDialogId::kVertical, MeasurementUnit::Current));
    BOOL ok = FALSE;
    const auto percent = static_cast<int>(GetDlgItemInt(dialog, MidMeasureClefDialogId::kPercent, &ok, TRUE));
    // A percent field that is empty or not a number reads as 0, so it gets the fallback too.
    e.percent = percent <= 0 ? kMidClefFallbackPercent : ClampedWord(percent);
    e.offset = ClampedWord(GetDlgItemUnits(dialog, MidMeasureClefDialogId::kHorizontal, MeasurementUnit::Current));
    // The flags are made again from the boxes: any other bit the entry had goes.
    e.flags = 0;
    if (IsDlgButtonChecked(dialog, MidMeasureClefDialogId::kVerticalInUse) == BST_CHECKED)
        e.flags |= kVerticalOffsetFlag;
    if (IsDlgButtonChecked(dialog, MidMeasureClefDialogId::kClefFlag) == BST_CHECKED)
        e.flags |= CLEFENUM::kChangeMarker;
    // With neither of the first two buttons checked, the mode falls to kClefForced.
    e.SetClefDisplayMode(IsDlgButtonChecked(dialog, MidMeasureClefDialogId::kShowNormal) == BST_CHECKED ? kClefNormal
                         : IsDlgButtonChecked(dialog, MidMeasureClefDialogId::kShowHidden) == BST_CHECKED
                             ? kClefHidden
                             : kClefForced);
}

int MidMeasureClefDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<MidMeasureClefState*>(userData);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        InitMidMeasureClefDialog(dialog, *state);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case MidMeasureClefDialogId::kPositionUnit:
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            const int unit = GetDlgComboSelection(dialog, MidMeasureClefDialogId::kPositionUnit);
            // A result of 0 or less is no usable choice, and picking the current unit again leaves
            // the typed text alone instead of rounding it through a conversion.
            if (unit > 0 && unit != state->unit) {
                // The text is still in the old unit, so it must be read before state->unit
                // changes; after the switch, a beat such as 2.5 would be parsed as a raw position.
                const int32_t position = ReadMidClefPosition(dialog, *state);
                state->unit = unit;
                ShowMidClefPosition(dialog, *state, position);
            }
        }
        return 1;
    case MidMeasureClefDialogId::kChangeClef:
        // Ends the dialog as a success with the request set, so the caller receives both the
        // edited entry and the wish for the other dialog.
        state->request = true;
        ReadMidMeasureClefDialog(dialog, *state);
        EndDialogBool(dialog, TRUE);
        return 1;
    default:
        return EndDialogOnOkOrCancel(dialog, wParam, [&] { ReadMidMeasureClefDialog(dialog, *state); });
    }
}

} // namespace

double ClefPositionToBeat(int16_t, int16_t measure, int32_t position) {
    const int32_t beat = BeatLength(measure);
    // Beats count from 1: with a beat length of 1024, position 1536 is 1536 / 1024 + 1 = 2.5.
    // Without a length the result is beat 1, which also avoids a division by zero.
    return beat > 0 ? static_cast<double>(position) / beat + 1 : 1;
}

int32_t ClefBeatToPosition(int16_t, int16_t measure, double beat) {
    const int32_t length = BeatLength(measure);
    // The inverse, rounded to the nearest whole position: beat 2.5 at length 1024 gives 1.5 * 1024
    // = 1536. With a length of 0 each beat comes out as position 0.
    return static_cast<int32_t>(std::lround((beat - 1) * length));
}

bool RunMidMeasureClefDialog(CLEFENUM& entry, bool& request, int16_t staff, int16_t measure) {
    MidMeasureClefState state;
    state.entry = entry;
    state.staff = staff;
    state.measure = measure;
    // The palette needs its clef before the dialog opens, since the initialisation only attaches
    // it to the control.
    state.palette.selectedClef = entry.clef;
    // The clef buttons show the metatool keys that place their clefs with the clef tool.
    const bool labels = SetClefKeyLabelsShown(true);
    const bool ok = RunModalDialogBool(MidMeasureClefDialogId::kDialog, MidMeasureClefDialogProc, nullptr, &state,
                                       ResourceLibraryHandle);
    // Hands back the value the first call returned, ahead of the early return, so that cancelling
    // does this too.
    SetClefKeyLabelsShown(labels);
    if (!ok)
        return false;
    entry = state.entry;
    request = state.request;
    return true;
}
