/*
 * Runs the dialogs that ask for a resize percentage, alone or with a range of staff systems or
 * pages. The three range dialogs share one procedure and one ResizeDialogState, whose kind and
 * range items tell the procedure which controls it has. The state is filled from the caller's
 * values, shown at WM_INITDIALOG, read back on OK, and copied to the caller only when the dialog
 * was confirmed. CheckResizeRange and ResizeResultPercent hold the arithmetic and touch no window.
 * Nothing is resized here.
 */
#include "Scv/Resize/ResizeDialogs.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdio>

namespace {

// The largest number taken from a range field; larger input is cut to it before the conversion to
// a signed number.
constexpr uint32_t kLargestTypedItem = 65535;
// The scale of the height ratio in ResizeResultPercent: the standard height itself is 10000, which
// is hundredths of a percent.
constexpr int32_t kResultScale = 10000;

constexpr ResizeRangeItems kStaffRange{ResizeDialogId::kStaffFromTo, ResizeDialogId::kStaffToEnd,
                                       ResizeDialogId::kStaffFrom, ResizeDialogId::kStaffTo,
                                       ResizeDialogId::kStaffEndFrom};
constexpr ResizeRangeItems kPageRange{ResizeDialogId::kPageFromTo, ResizeDialogId::kPageToEnd,
                                      ResizeDialogId::kPageFrom, ResizeDialogId::kPageTo, ResizeDialogId::kPageEndFrom};
constexpr ResizeRangeItems kSystemRange{ResizeDialogId::kSystemFromTo, ResizeDialogId::kSystemToEnd,
                                        ResizeDialogId::kSystemFrom, ResizeDialogId::kSystemTo,
                                        ResizeDialogId::kSystemEndFrom};

// Chooses the last valid number of the range and which extra controls are filled and read.
enum class ResizeItems { Staves, Pages, Systems };

// The last staff system (the one before the first free number) or the last page.
int32_t LastResizeItem(ResizeItems kind) {
    using namespace ResizeDialogId;
    if (kind == ResizeItems::Pages)
        return PageSpec::CountPages();
    // With 6 as the first free number the last system is 5. With 1 it is 0, and then no range
    // passes the check.
    return StaffSystemSpec::GetFreeNumber(1) - 1;
}

// Lives on the stack of the Run function for as long as the modal dialog is open; the procedure
// gets its address as user data.
struct ResizeDialogState {
    ResizeItems kind = ResizeItems::Staves;
    const ResizeRangeItems* range = &kStaffRange;
    int16_t percent = 100;
    int16_t from = 1, to = 1;
    // Set by a click on the from–to choice, cleared by one on the to-the-end choice.
    int rangeRadio = 0;
    bool throughEnd = true;
    // The meaning depends on the kind: flag2 is the keeps-size box for pages and the second option
    // for systems, flag1 is used for systems alone, and staves use none of the three.
    bool flag1 = false, flag2 = false, defaults = false;
    int32_t height = kStandardStaffHeight64;
    int unit = MeasurementUnit::Mvpu;
    // Cleared until the fields are filled: their own change notifications do not count as typing.
    bool filled = false;
};

uint32_t ReadTypedItem(HWND dialog, int id) {
    using namespace ResizeDialogId;
    return std::min<uint32_t>(GetDlgItemULong(dialog, id), kLargestTypedItem);
}

// Keeps the buttons and the fields in step: only the fields of the chosen range stay enabled.
void ShowRangeChoice(HWND dialog, const ResizeRangeItems& r, bool fromTo) {
    using namespace ResizeDialogId;
    // The two choices by themselves: the fields between their ids are no buttons.
    CheckDlgButton(dialog, r.fromToRadio, fromTo ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, r.toEndRadio, fromTo ? BST_UNCHECKED : BST_CHECKED);
    SetDlgItemEnabled(dialog, r.from, fromTo);
    SetDlgItemEnabled(dialog, r.to, fromTo);
    SetDlgItemEnabled(dialog, r.endFrom, !fromTo);
}

void ShowSystemResult(HWND dialog, const ResizeDialogState& state) {
    using namespace ResizeDialogId;
    // The percentage is taken as typed, so the result follows each keystroke; the limits are
    // applied only on OK. Text that is no number reads as 0.
    const int32_t percent = static_cast<int32_t>(GetDlgItemInt(dialog, kPercent, nullptr, TRUE));
    const int32_t height = GetDlgItemHiResUnits(dialog, kSystemHeight, state.unit);
    char text[32] = {};
    std::snprintf(text, sizeof text, "%d %%", ResizeResultPercent(height, percent));
    SetDlgItemTextFromBytes(dialog, kSystemResult, text);
}

void InitResizeDialog(HWND dialog, ResizeDialogState& state) {
    using namespace ResizeDialogId;
    const ResizeRangeItems& r = *state.range;
    SetDlgItemInt(dialog, kPercent, static_cast<UINT>(state.percent), TRUE);
    SetDlgItemInt(dialog, r.from, static_cast<UINT>(state.from), FALSE);
    // Both ways of giving a range start from the same first item, so switching between them shows
    // a sensible number.
    SetDlgItemInt(dialog, r.endFrom, static_cast<UINT>(state.from), FALSE);
    SetDlgItemInt(dialog, r.to, static_cast<UINT>(state.to), FALSE);
    // The dialog opens on the to-the-end choice, which agrees with the defaults of rangeRadio and
    // throughEnd.
    ShowRangeChoice(dialog, r, false);
    if (state.kind == ResizeItems::Pages) {
        CheckDlgButton(dialog, kPageKeepsSize, state.flag2 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kPageUpdatesDefaults, state.defaults ? BST_CHECKED : BST_UNCHECKED);
    } else if (state.kind == ResizeItems::Systems) {
        CheckDlgButton(dialog, kSystemUpdatesDefaults, state.defaults ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kSystemOption1, state.flag1 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kSystemOption2, state.flag2 ? BST_CHECKED : BST_UNCHECKED);
        FillComboFromResource(dialog, kSystemUnit, kUnitList);
        // The unit doubles as the index in the combo box, so a value below Mvpu is raised to it.
        // It must be settled before the height is written, which is shown in this unit.
        state.unit = std::max(CurrentMeasurementUnit, MeasurementUnit::Mvpu);
        SetDlgComboSelection(dialog, kSystemUnit, state.unit);
        SetDlgItemHiResUnits(dialog, kSystemHeight, state.height, state.unit);
        ShowSystemResult(dialog, state);
    }
    state.filled = true;
}

// False, after the warning beep with the focus on the field at fault, when the range does not fit.
bool ReadResizeDialog(HWND dialog, ResizeDialogState& state) {
    using namespace ResizeDialogId;
    const ResizeRangeItems& r = *state.range;
    const bool fromTo = IsDlgButtonChecked(dialog, r.fromToRadio) == BST_CHECKED;
    // All three fields are read, but the check uses only those of the chosen range; a bad number
    // in the other one does not matter.
    const ResizeRangeCheck check =
        CheckResizeRange(r, fromTo, ReadTypedItem(dialog, r.from), ReadTypedItem(dialog, r.to),
                         ReadTypedItem(dialog, r.endFrom), LastResizeItem(state.kind));
    if (!check.valid) {
        MessageBeep(MB_ICONEXCLAMATION);
        FocusDlgItem(dialog, check.focusItem);
        return false;
    }
    // The state is written only from here on, after the range has passed, so a refused OK leaves
    // it as it was.
    state.percent = ClampResizePercent(static_cast<int32_t>(GetDlgItemInt(dialog, kPercent, nullptr, TRUE)));
    // The check works with numbers up to 65535, but callers take 16-bit ones: 40000 becomes 32767
    // and does not turn negative.
    state.from = static_cast<int16_t>(std::min<int32_t>(check.from, INT16_MAX));
    state.to = static_cast<int16_t>(std::min<int32_t>(check.to, INT16_MAX));
    state.throughEnd = !fromTo;
    if (state.kind == ResizeItems::Pages) {
        state.flag2 = IsDlgButtonChecked(dialog, kPageKeepsSize) == BST_CHECKED;
        state.defaults = IsDlgButtonChecked(dialog, kPageUpdatesDefaults) == BST_CHECKED;
    } else if (state.kind == ResizeItems::Systems) {
        state.defaults = IsDlgButtonChecked(dialog, kSystemUpdatesDefaults) == BST_CHECKED;
        state.flag1 = IsDlgButtonChecked(dialog, kSystemOption1) == BST_CHECKED;
        state.flag2 = IsDlgButtonChecked(dialog, kSystemOption2) == BST_CHECKED;
        state.height = GetDlgItemHiResUnits(dialog, kSystemHeight, state.unit);
    }
    return true;
}

// Typing into a range field of the system dialog chooses the range it belongs to.
void FollowTypedRange(HWND dialog, ResizeDialogState& state, int item) {
    using namespace ResizeDialogId;
    const ResizeRangeItems& r = *state.range;
    if (item == r.endFrom)
        ShowRangeChoice(dialog, r, false);
    else if (item == r.from || item == r.to)
        ShowRangeChoice(dialog, r, true);
}

// Shared by the staff, page and system dialogs. Returns 1 for a message it has dealt with and 0 to
// leave it to the default handling.
int ResizeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    using namespace ResizeDialogId;
    auto* state = static_cast<ResizeDialogState*>(userData);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        InitResizeDialog(dialog, *state);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const ResizeRangeItems& r = *state->range;
    if (item == IDOK) {
        // When the range is refused the dialog stays open, with the focus already on the field to
        // correct.
        if (ReadResizeDialog(dialog, *state))
            EndDialogBool(dialog, TRUE);
        return 1;
    }
    if (item == IDCANCEL) {
        // The state needs no restoring, since the Run functions copy it back only after OK.
        EndDialogBool(dialog, FALSE);
        return 1;
    }
    // The buttons are set by hand here because ShowRangeChoice must also switch the fields that
    // belong to them.
    if ((item == r.fromToRadio || item == r.toEndRadio) && code == BN_CLICKED) {
        const bool fromTo = item == r.fromToRadio;
        state->rangeRadio = fromTo ? 1 : 0;
        ShowRangeChoice(dialog, r, fromTo);
        return 1;
    }
    // What follows concerns the system dialog alone, and only changes made after its fields were
    // filled.
    if (state->kind != ResizeItems::Systems || !state->filled)
        return 0;
    if (code == EN_CHANGE && (item == r.from || item == r.to || item == r.endFrom)) {
        FollowTypedRange(dialog, *state, item);
        return 1;
    }
    if (code == EN_CHANGE && (item == kPercent || item == kSystemHeight)) {
        ShowSystemResult(dialog, *state);
        return 1;
    }
    if (item == kSystemUnit && code == CBN_SELCHANGE) {
        // The height shown again in the new unit.
        const int32_t height = GetDlgItemHiResUnits(dialog, kSystemHeight, state->unit);
        // The height above had to be read while the old unit was still set; read after this line,
        // the same digits would mean another height.
        state->unit = std::max(GetDlgComboSelection(dialog, kSystemUnit), MeasurementUnit::Mvpu);
        // Writing the height sends a change notification, which must not count as typing; the
        // result is refreshed once below.
        state->filled = false;
        SetDlgItemHiResUnits(dialog, kSystemHeight, height, state->unit);
        state->filled = true;
        ShowSystemResult(dialog, *state);
        return 1;
    }
    return 0;
}

// The procedure of the dialog with nothing but a percentage; its user data is the number itself,
// which is written only on OK.
int ResizePercentProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    using namespace ResizeDialogId;
    auto* percent = static_cast<int16_t*>(userData);
    if (!percent)
        return 0;
    if (message == WM_INITDIALOG) {
        SetDlgItemInt(dialog, kPercent, static_cast<UINT>(*percent), TRUE);
        return 1;
    }
    if (message != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL))
        return 0;
    if (LOWORD(wParam) == IDOK)
        *percent = ClampResizePercent(static_cast<int32_t>(GetDlgItemInt(dialog, kPercent, nullptr, TRUE)));
    // Both buttons close the dialog, and the result is true for OK alone.
    EndDialogBool(dialog, LOWORD(wParam) == IDOK);
    return 1;
}

// Blocks until the dialog closes; true when it was closed with OK. The template decides the layout
// and must match the kind and range set in the state.
bool RunResizeDialog(HWND parent, WORD templateId, ResizeDialogState& state) {
    using namespace ResizeDialogId;
    return RunModalDialogBool(templateId, ResizeDialogProc, parent, &state, ResourceLibraryHandle);
}

} // namespace

// Brings a typed percentage into the permitted range; the clamp comes before the cast, so a large
// number cannot wrap in 16 bits.
int16_t ClampResizePercent(int32_t typed) {
    using namespace ResizeDialogId;
    return static_cast<int16_t>(std::clamp<int32_t>(typed, kSmallestResizePercent, kLargestResizePercent));
}

// The height as a share of the standard staff height, times the percentage. Half the standard
// height at 50 percent gives 5000, then 2500, then 25. The last division drops the fraction: 5000
// at 33 percent is 1650, shown as 16.
int32_t ResizeResultPercent(int32_t height64, int32_t percent) {
    using namespace ResizeDialogId;
    const int32_t base = MulDivRound(height64, kResultScale, kStandardStaffHeight64);
    return MulDivRound(base, percent, 100) / 100;
}

// Checks a typed range against the last item and completes it; when it does not fit, focusItem
// names the field to correct.
ResizeRangeCheck CheckResizeRange(const ResizeRangeItems& items, bool fromTo, uint32_t from, uint32_t to,
                                  uint32_t endFrom, int32_t last) {
    ResizeRangeCheck check;
    if (!fromTo) {
        check.from = static_cast<int32_t>(std::min(endFrom, kLargestTypedItem));
        check.to = last;
        // Numbering starts at 1, so 0, which an empty field also gives, is refused, as is a start
        // beyond the last item.
        check.valid = check.from != 0 && check.from <= last;
        check.focusItem = check.valid ? 0 : items.endFrom;
        return check;
    }
    check.from = static_cast<int32_t>(std::min(from, kLargestTypedItem));
    check.to = static_cast<int32_t>(std::min(to, kLargestTypedItem));
    // An end of 0 or past the last item means the last one: with 10 items, 3 to 0 and 3 to 99 both
    // become 3 to 10.
    const bool toReplaced = check.to == 0 || check.to > last;
    if (toReplaced)
        check.to = last;
    // The field at fault depends on who set the end. With 10 items, 12 to 20 becomes 12 to 10 and
    // blames the start, while 5 to 3 keeps the typed end and blames that.
    if (check.from == 0)
        check.focusItem = items.from;
    else if (check.to < check.from)
        check.focusItem = toReplaced ? items.from : items.to;
    // Relies on a new ResizeRangeCheck having focusItem 0, and on no field using 0 as its id.
    check.valid = check.focusItem == 0;
    return check;
}

bool RunResizePercentDialog(HWND parent, int16_t& percent, WORD templateId) {
    // The dialog works on a copy, so the caller's percentage stays as it was on Cancel.
    int16_t value = percent;
    if (!RunModalDialogBool(templateId, ResizePercentProc, parent, &value, ResourceLibraryHandle))
        return false;
    percent = value;
    return true;
}

// Gives back no sign of which choice was made: for the to-the-end choice, to simply holds the
// number of the last staff system.
bool RunResizeStaffDialog(HWND parent, int16_t& percent, int16_t& from, int16_t& to) {
    using namespace ResizeDialogId;
    ResizeDialogState state;
    state.kind = ResizeItems::Staves;
    state.range = &kStaffRange;
    state.percent = percent, state.from = from, state.to = to;
    if (!RunResizeDialog(parent, kStaffDialog, state))
        return false;
    percent = state.percent, from = state.from, to = state.to;
    return true;
}

// The values of rangeRadio and throughEnd are results only; what the caller passes in them does
// not preset the dialog.
bool RunResizePageDialog(HWND parent, int16_t& percent, int16_t& from, int16_t& to, int& rangeRadio, bool& throughEnd,
                         bool& keepsSize, bool& updatesDefaults) {
    ResizeDialogState state;
    state.kind = ResizeItems::Pages;
    state.range = &kPageRange;
    state.percent = percent, state.from = from, state.to = to;
    state.flag2 = keepsSize, state.defaults = updatesDefaults;
    if (!RunResizeDialog(parent, ResizeDialogId::kPageDialog, state))
        return false;
    // Reached only after OK, so on Cancel none of the caller's variables has changed.
    percent = state.percent, from = state.from, to = state.to;
    rangeRadio = state.rangeRadio, throughEnd = state.throughEnd;
    keepsSize = state.flag2, updatesDefaults = state.defaults;
    return true;
}

// The only range dialog with a height, which goes in and comes out in the same units whatever unit
// the user picks for display. The value of throughEnd is a result only.
bool RunResizeSystemDialog(HWND parent, int16_t& percent, int32_t& height, int16_t& from, int16_t& to, bool& option1,
                           bool& option2, bool& applyToNew, bool& throughEnd) {
    ResizeDialogState state;
    state.kind = ResizeItems::Systems;
    state.range = &kSystemRange;
    state.percent = percent, state.height = height, state.from = from, state.to = to;
    state.flag1 = option1, state.flag2 = option2, state.defaults = applyToNew;
    if (!RunResizeDialog(parent, ResizeDialogId::kSystemDialog, state))
        return false;
    percent = state.percent, height = state.height, from = state.from, to = state.to;
    option1 = state.flag1, option2 = state.flag2, applyToNew = state.defaults, throughEnd = state.throughEnd;
    return true;
}
