/*
 * Runs the modal dialogs that ask for a transposition, an interval typed by hand, a number or all,
 * a notation style and a set of flags, plus one yes/no question. A Run function hands local
 * working values to a dialog procedure through userData, and the procedure edits them until OK or
 * Cancel. The transposition and number dialogs start from values remembered between runs, which a
 * global reset clears. A transposition is stored as one packed int16_t, unpacked when its dialog
 * opens and packed again on OK; that dialog can open the interval dialog on top of itself.
 */
#include "Scv/EditDialogs/RegionCommandDialogs.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <optional>

namespace {

// Steps within the octave and the alteration from the major or perfect interval, entries 1-26 in order.
struct ChromaticInterval {
    int8_t steps;
    int8_t alteration;
};
// The order has to match the entries of the combo list, because entry n is element n - 1: the
// eighth element {2, -1}, a minor third, is entry 8. A pair without a row is shown as the Other
// entry.
constexpr ChromaticInterval kChromaticIntervals[] = {
    {0, 0},  {0, 1}, {1, -2}, {1, -1}, {1, 0},  {1, 1}, {2, -2}, {2, -1}, {2, 0},  {2, 1}, {3, -1}, {3, 0},  {3, 1},
    {4, -1}, {4, 0}, {4, 1},  {5, -2}, {5, -1}, {5, 0}, {5, 1},  {6, -2}, {6, -1}, {6, 0}, {6, 1},  {7, -1}, {7, 0},
};
constexpr int kStepsPerOctave = 7;
// The diatonic entry for more than 7 steps; entries 1 to 8 stand for 0 to 7 steps.
constexpr int kDiatonicOverflowEntry = 9;
constexpr int kLowByte = 0xFF;
// A low byte from 128 up holds a downward step count in two's complement: 254 means 2 steps down.
constexpr int kDownwardLowByte = 128;
constexpr int kAlterationShift = 8;

RememberedTransposition rememberedTransposition;
int16_t rememberedNumberOrAll = 0;

const GlobalReset regionDialogSettingsReset([] {
    rememberedTransposition = RememberedTransposition();
    rememberedNumberOrAll = 0;
});

// Steps and octaves from a magnitude: exactly one octave shows as steps 7.
void SplitOctaves(int magnitude, TranspositionRecord& record) {
    // A magnitude of 7 stays 7 steps and 0 octaves, so it selects the octave in the lists and not
    // the unison. 9 becomes 2 steps and 1 octave, 14 becomes 0 steps and 2 octaves. The magnitude
    // must not be negative; the direction is held apart.
    if (magnitude == kStepsPerOctave) {
        record.steps = kStepsPerOctave;
        record.octaves = 0;
        return;
    }
    record.steps = static_cast<int16_t>(magnitude % kStepsPerOctave);
    record.octaves = static_cast<int16_t>(magnitude / kStepsPerOctave);
}

// Shows the combo of the current mode, hides the other and selects the entry for the record's
// steps. It only reads the record, so the steps and the alteration survive a switch between the
// modes.
void ShowIntervalMode(HWND dialog, const TranspositionRecord& record) {
    using namespace TransposeDialog;
    const bool diatonic = record.diatonic != 0;
    CheckRadioButton(dialog, kDiatonic, kChromatic, diatonic ? kDiatonic : kChromatic);
    SetDlgItemVisible(dialog, kDiatonicCombo, diatonic);
    SetDlgItemVisible(dialog, kChromaticCombo, !diatonic);
    // SplitOctaves never gives more than 7 steps, so the overflow entry is selected only after the
    // steps were changed inside the dialog, by that entry itself or through the other-interval
    // dialog.
    if (diatonic)
        SetDlgComboSelection(dialog, kDiatonicCombo,
                             record.steps > kStepsPerOctave ? kDiatonicOverflowEntry : record.steps + 1);
    else
        SetDlgComboSelection(dialog, kChromaticCombo, ChromaticIntervalEntry(record.steps, record.alteration));
}

void OpenTransposeDialog(HWND dialog, TranspositionRecord& record) {
    using namespace TransposeDialog;
    // The lists are filled before an entry is selected in them, and the interval is unpacked
    // before ShowIntervalMode and the direction buttons read its parts.
    FillComboFromResource(dialog, kChromaticCombo, kChromaticList);
    FillComboFromResource(dialog, kDiatonicCombo, kDiatonicList);
    UnpackTranspositionInterval(record);
    ShowIntervalMode(dialog, record);
    SetDlgItemVisible(dialog, kOption, record.optionShown != 0);
    SetDlgItemCheckState(dialog, kOption, record.option ? 1 : 0);
    CheckRadioButton(dialog, kUp, kDown, record.direction < 0 ? kDown : kUp);
}

void AcceptTransposeDialog(HWND dialog, TranspositionRecord& record) {
    using namespace TransposeDialog;
    // The mode is set first because PackTranspositionInterval picks its format by it. A hidden
    // option keeps the value it came with.
    record.diatonic = IsDlgItemChecked(dialog, kDiatonic) ? 1 : 0;
    record.interval = PackTranspositionInterval(record);
    if (record.optionShown)
        record.option = IsDlgItemChecked(dialog, kOption) ? 1 : 0;
}

// Keeps steps, alteration, direction and mode in the record in step with the controls, so that OK
// only has to confirm the mode, read the option and pack the interval.
int TransposeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    using namespace TransposeDialog;
    auto* record = static_cast<TranspositionRecord*>(userData);
    if (!record)
        return 0;
    if (message == WM_INITDIALOG) {
        OpenTransposeDialog(dialog, *record);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    switch (id) {
    case kUp:
    case kDown:
        record->direction = id == kUp ? 1 : -1;
        return 1;
    case kDiatonic:
    case kChromatic:
        record->diatonic = id == kDiatonic ? 1 : 0;
        ShowIntervalMode(dialog, *record);
        return 1;
    case kDiatonicCombo:
        // Entries count from 1 and steps from 0, so entry 3 gives 2 steps. Notifications other
        // than a new selection are ignored.
        if (code == CBN_SELCHANGE)
            record->steps = static_cast<int16_t>(GetDlgComboSelection(dialog, kDiatonicCombo) - 1);
        return 1;
    case kChromaticCombo: {
        if (code != CBN_SELCHANGE)
            return 1;
        const int entry = GetDlgComboSelection(dialog, kChromaticCombo);
        if (entry == kOtherEntry) {
            // The nested dialog works on copies, so cancelling it leaves the record's interval
            // alone.
            int16_t steps = record->steps, alteration = record->alteration;
            if (RunOtherIntervalDialog(dialog, &steps, &alteration)) {
                record->steps = steps;
                record->alteration = alteration;
            }
            // Selects the entry afresh, since the combo still stands on Other: after Cancel it
            // goes back to the old interval, and typed values that match a row show that row.
            SetDlgComboSelection(dialog, kChromaticCombo, ChromaticIntervalEntry(record->steps, record->alteration));
        } else {
            ChromaticIntervalOfEntry(entry, record->steps, record->alteration);
        }
        return 1;
    }
    case IDOK:
        AcceptTransposeDialog(dialog, *record);
        EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        return 1;
    default:
        return 0;
    }
}

// Working values of the other-interval dialog. withAlteration is false when the caller passed no
// alteration; the field is then disabled and not read back.
struct OtherIntervalState {
    int16_t steps = 0;
    int16_t alteration = 0;
    bool withAlteration = false;
};

int OtherIntervalDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    using namespace OtherIntervalDialog;
    auto* state = static_cast<OtherIntervalState*>(userData);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        // Steps are shown as interval numbers, which count both end notes: 0 steps show as 1, 2 as
        // 3 and -2 as -3.
        SetDlgItemShort(dialog, kSteps, static_cast<int16_t>(state->steps >= 0 ? state->steps + 1 : state->steps - 1));
        SetDlgItemShort(dialog, kAlteration, state->alteration);
        SetDlgItemEnabled(dialog, kAlteration, state->withAlteration);
        SetDlgItemEnabled(dialog, kAlterationLabel, state->withAlteration);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    return EndDialogOnOkOrCancel(dialog, wParam, [&] {
        const int16_t shown = GetDlgItemShort(dialog, kSteps);
        // Takes back the shift made at opening: 3 gives 2 steps and -3 gives -2.
        state->steps = static_cast<int16_t>(shown < 0 ? shown + 1 : shown - 1);
        if (state->withAlteration)
            state->alteration = GetDlgItemShort(dialog, kAlteration);
    });
}

// The number field is enabled only while Number is chosen, and then takes the focus so the user
// can type at once.
void ShowNumberChoice(HWND dialog, bool all) {
    using namespace NumberOrAllDialog;
    CheckRadioButton(dialog, kAll, kNumber, all ? kAll : kNumber);
    SetDlgItemEnabled(dialog, kValue, !all);
    if (!all)
        FocusDlgItem(dialog, kValue);
}

int NumberOrAllDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    using namespace NumberOrAllDialog;
    auto* value = static_cast<int16_t*>(userData);
    if (!value)
        return 0;
    if (message == WM_INITDIALOG) {
        // kAllValue is a marker kept in the same int16_t and not a number to show, so the field
        // starts at 0 for it.
        SetDlgItemShort(dialog, kValue, *value == kAllValue ? int16_t{0} : *value);
        ShowNumberChoice(dialog, *value == kAllValue);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case kAll:
    case kNumber:
        ShowNumberChoice(dialog, LOWORD(wParam) == kAll);
        return 1;
    case kValue:
        // On leaving the field, writes back the number as it was parsed, so the user sees what OK
        // would store.
        if (HIWORD(wParam) == EN_KILLFOCUS)
            SetDlgItemShort(dialog, kValue, GetDlgItemShort(dialog, kValue));
        return 1;
    // The All button wins over a number still standing in the disabled field.
    case IDOK:
        *value = IsDlgItemChecked(dialog, kAll) ? kAllValue : GetDlgItemShort(dialog, kValue);
        EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        return 1;
    default:
        return 0;
    }
}

// Check box of each display flag byte (record bytes 8-18).
constexpr int kDisplayFlagChecks[NotationStyleDialog::kDisplayFlagCount] = {16, 24, 25, 23, 17, 18, 27, 28, 26, 29, 30};
// These ids also stand in kDisplayFlagChecks: the first three belong to flags 0, 1 and 2, the gate
// to flag 4 and the gated check to flag 7. A changed id has to be changed in both places.
constexpr int kFirstStyleCheck = 16, kSecondStyleCheck = 24, kThirdStyleCheck = 25, kGateCheck = 17, kGatedCheck = 28;

// Puts the record's display flags into the check boxes, then works out which controls are enabled.
// The radio buttons must be set before the call, because percussion and standard are read from the
// dialog and not from the record.
void ShowNotationStyle(HWND dialog, const NotationStyleRecord& record) {
    using namespace NotationStyleDialog;
    for (int i = 0; i < kDisplayFlagCount; ++i)
        SetDlgItemCheckState(dialog, kDisplayFlagChecks[i], record.displayFlags[i] ? 1 : 0);
    // Has to follow the loop, since it reads the gate's check that the loop has just set.
    SetDlgItemEnabled(dialog, kGatedCheck, IsDlgItemChecked(dialog, kGateCheck) != 0);
    const int32_t style = record.style;
    // Styles 0 and 2 enable all three checks, 1 and 6 only the first two, and 3, 4 and 5 none of
    // them.
    const bool first = style == 0 || style == 1 || style == 2 || style == 6;
    SetDlgItemEnabled(dialog, kFirstStyleCheck, first);
    SetDlgItemEnabled(dialog, kSecondStyleCheck, first);
    SetDlgItemEnabled(dialog, kThirdStyleCheck, style == 0 || style == 2);
    const bool percussion = IsDlgItemChecked(dialog, kPercussion) != 0;
    const bool standard = IsDlgItemChecked(dialog, kStandard) != 0;
    SetDlgItemEnabled(dialog, kOption20, percussion);
    SetDlgItemEnabled(dialog, kOption21, standard);
    SetDlgItemEnabled(dialog, kCheck31, standard);
}

int NotationStyleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    using namespace NotationStyleDialog;
    auto* record = static_cast<NotationStyleRecord*>(userData);
    if (!record)
        return 0;
    if (message == WM_INITDIALOG) {
        CheckRadioButton(dialog, kStandard, kOther, NotationStyleToRadio(record->style));
        FillComboFromResource(dialog, kPopup, kPopupList);
        // popupIndex counts from 0 and the combo entries from 1; OK takes the 1 off again.
        SetDlgComboSelection(dialog, kPopup, record->popupIndex + 1);
        SetDlgItemCheckState(dialog, kOption20, record->option20 ? 1 : 0);
        SetDlgItemCheckState(dialog, kOption21, record->option21 ? 1 : 0);
        ShowNotationStyle(dialog, *record);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    switch (id) {
    case kStandard:
    case kPercussion:
    case kTablature:
    case kOther: {
        const int32_t style = id == kStandard ? 1 : id == kPercussion ? 2 : id == kTablature ? 3 : 0;
        // The defaults replace the display flags only when the style really changes; clicking the
        // button of the current style keeps the flags in the record.
        if (style != record->style) {
            record->style = style;
            LoadStyleDefaultDisplayFlags(style, record->displayFlags);
        }
        ShowNotationStyle(dialog, *record);
        return 1;
    }
    case kBlank:
    case kSlash:
    case kRhythmic:
        ShowNotationStyle(dialog, *record);
        return 1;
    case kGateCheck:
        // Clearing the gate clears the dependent check too, so no checked box is left behind
        // disabled.
        if (!IsDlgItemChecked(dialog, kGateCheck))
            SetDlgItemCheckState(dialog, kGatedCheck, 0);
        SetDlgItemEnabled(dialog, kGatedCheck, IsDlgItemChecked(dialog, kGateCheck) != 0);
        return 1;
    case IDOK: {
        const int radio = GetCheckedRadioButton(dialog, kStandard, kOther);
        record->style = radio == kStandard     ? 1
                        : radio == kPercussion ? 2
                        : radio == kTablature  ? 3
                        : radio == kRhythmic   ? 5
                                               : 0;
        record->popupIndex = static_cast<int16_t>(GetDlgComboSelection(dialog, kPopup) - 1);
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

struct FlagChoiceRow {
    int checkBox;
    int16_t bit;
};
// The bits do not rise with the box ids: box 5 stands for 0x0004 and box 6 for 0x0001. Both
// directions of the dialog and FlagChoiceBitsOf go by this table.
constexpr FlagChoiceRow kFlagChoiceRows[] = {{5, 0x0004}, {6, 0x0001}, {7, 0x0002}, {8, 0x0008}, {9, 0x0020}};

struct FlagChoiceRecord {
    int16_t flags = 0;
    uint8_t option = 0;
};

int FlagChoiceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* record = static_cast<FlagChoiceRecord*>(userData);
    if (!record)
        return 0;
    if (message == WM_INITDIALOG) {
        for (const FlagChoiceRow& row : kFlagChoiceRows)
            SetDlgItemCheckState(dialog, row.checkBox, (record->flags & row.bit) ? 1 : 0);
        SetDlgItemCheckState(dialog, FlagChoiceDialog::kOption, record->option ? 1 : 0);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    return EndDialogOnOkOrCancel(dialog, wParam, [&] {
        // Built up from 0, so bits without a row are dropped: 0x0015 opens with boxes 5 and 6
        // checked, and OK without a change gives 0x0005.
        int16_t flags = 0;
        for (const FlagChoiceRow& row : kFlagChoiceRows)
            if (IsDlgItemChecked(dialog, row.checkBox))
                flags = static_cast<int16_t>(flags | row.bit);
        record->flags = flags;
        record->option = IsDlgItemChecked(dialog, FlagChoiceDialog::kOption) ? 1 : 0;
    });
}

// Runs dialog 218 on the remembered settings and reports the remembered interval by its mode.
bool RunRememberedTransposeDialog(HWND parent, int16_t* diatonic, int16_t* chromatic, uint8_t* option) {
    RememberedTransposition& remembered = rememberedTransposition;
    TranspositionRecord record;
    record.diatonic = remembered.diatonic;
    record.interval = remembered.interval;
    record.option = remembered.option;
    // With a null option the check box is hidden, and the remembered option stays as it is.
    record.optionShown = option ? 1 : 0;
    const bool ok =
        RunModalDialogBool(TransposeDialog::kTemplate, TransposeDialogProc, parent, &record, ResourceLibraryHandle);
    // Only OK changes the remembered settings here, but the outputs are written after Cancel as
    // well, so callers have to test the result. The interval goes to the output of its mode and
    // the other output becomes 0.
    if (ok) {
        remembered.diatonic = record.diatonic;
        remembered.interval = record.interval;
        if (option)
            remembered.option = record.option;
    }
    *diatonic = remembered.diatonic ? remembered.interval : int16_t{0};
    *chromatic = remembered.diatonic ? int16_t{0} : remembered.interval;
    if (option)
        *option = remembered.option;
    return ok;
}

} // namespace

// Gives out the stored object itself, so a change made through the reference is what the next
// RunTransposeDialog starts from.
RememberedTransposition& GetRememberedTransposition() {
    return rememberedTransposition;
}

// Looks for the exact pair: 2 steps with alteration -1 give entry 8, while 2 steps with alteration
// 2 have no row and give the Other entry.
int ChromaticIntervalEntry(int steps, int alteration) {
    for (int i = 0; i < static_cast<int>(std::size(kChromaticIntervals)); ++i)
        if (kChromaticIntervals[i].steps == steps && kChromaticIntervals[i].alteration == alteration)
            return i + 1;
    return TransposeDialog::kOtherEntry;
}

// The inverse of ChromaticIntervalEntry for entries 1 to 26. Outside that range it returns false
// and leaves both outputs as they were.
bool ChromaticIntervalOfEntry(int entry, int16_t& steps, int16_t& alteration) {
    if (entry < 1 || entry > static_cast<int>(std::size(kChromaticIntervals)))
        return false;
    steps = kChromaticIntervals[entry - 1].steps;
    alteration = kChromaticIntervals[entry - 1].alteration;
    return true;
}

// Splits the packed interval into direction, steps, octaves and alteration; diatonic must be set
// before, as it tells the format. A diatonic interval is a plain signed step count: -9 gives
// direction -1, 2 steps and 1 octave. Zero counts as upward.
void UnpackTranspositionInterval(TranspositionRecord& record) {
    record.direction = 1;
    if (record.diatonic) {
        int magnitude = record.interval;
        if (magnitude < 0) {
            record.direction = -1;
            magnitude = -magnitude;
        }
        record.alteration = 0;
        SplitOctaves(magnitude, record);
        return;
    }
    // The chromatic format has the signed steps in the low byte and the signed alteration in the
    // high byte. For 0x01FE the low byte is 254, so the direction is down with 256 - 254 = 2
    // steps, and the alteration 1 turns into -1: a minor third down.
    int low = record.interval & kLowByte;
    int alteration = static_cast<int8_t>((record.interval >> kAlterationShift) & kLowByte);
    if (low >= kDownwardLowByte) {
        record.direction = -1;
        low = 256 - low;
        alteration = -alteration;
    }
    record.alteration = static_cast<int16_t>(alteration);
    SplitOctaves(low, record);
}

// The inverse of UnpackTranspositionInterval. The direction, which must be 1 or -1, multiplies
// both parts: a minor third down has steps -2 and alteration 1 and packs to 0x01FE, the same
// interval up to 0xFF02.
int16_t PackTranspositionInterval(const TranspositionRecord& record) {
    const int interval = record.direction * (record.octaves * kStepsPerOctave + record.steps);
    if (record.diatonic)
        return static_cast<int16_t>(interval);
    const int alteration = record.direction * record.alteration;
    // Without the mask the sign bits of a negative step count would overwrite the alteration. The
    // signed steps have to fit in one byte to unpack unchanged.
    return static_cast<int16_t>((alteration << kAlterationShift) | (interval & kLowByte));
}

// Opens on the remembered settings; the values the outputs hold on entry are not used. option may
// be null, but without both of the other pointers no dialog is shown.
bool RunTransposeDialog(HWND parent, int16_t* diatonic, int16_t* chromatic, uint8_t* option) {
    if (!diatonic || !chromatic)
        return false;
    return RunRememberedTransposeDialog(parent, diatonic, chromatic, option);
}

// Stores the caller's values as the remembered ones before the dialog opens, so they stay
// remembered even after Cancel. Only the interval of the given mode is taken over.
bool RunTransposeDialogWith(HWND parent, int16_t* diatonic, int16_t* chromatic, uint8_t* option, bool diatonicMode) {
    if (!diatonic || !chromatic)
        return false;
    rememberedTransposition.diatonic = diatonicMode ? 1 : 0;
    rememberedTransposition.interval = diatonicMode ? *diatonic : *chromatic;
    if (option)
        rememberedTransposition.option = *option;
    return RunRememberedTransposeDialog(parent, diatonic, chromatic, option);
}

// A null alteration restricts the dialog to the steps. Both outputs are written only after OK.
bool RunOtherIntervalDialog(HWND parent, int16_t* steps, int16_t* alteration) {
    if (!steps)
        return false;
    OtherIntervalState state{*steps, alteration ? *alteration : int16_t{0}, alteration != nullptr};
    if (!RunModalDialogBool(OtherIntervalDialog::kTemplate, OtherIntervalDialogProc, parent, &state,
                            ResourceLibraryHandle))
        return false;
    *steps = state.steps;
    if (alteration)
        *alteration = state.alteration;
    return true;
}

int16_t& GetRememberedNumberOrAll() {
    return rememberedNumberOrAll;
}

// value is an output only: the dialog opens on the remembered number, and OK remembers the new one
// even when value is null.
bool RunNumberOrAllDialog(HWND parent, int16_t* value, bool alternative) {
    using namespace NumberOrAllDialog;
    int16_t edited = rememberedNumberOrAll;
    if (!RunModalDialogBool(alternative ? kAlternativeTemplate : kTemplate, NumberOrAllDialogProc, parent, &edited,
                            ResourceLibraryHandle))
        return false;
    rememberedNumberOrAll = edited;
    if (value)
        *value = edited;
    return true;
}

// Style 0 and any number without a case select kOther, so the dialog always opens with a button
// chosen.
int NotationStyleToRadio(int32_t style) {
    using namespace NotationStyleDialog;
    switch (style) {
    case 1:
        return kStandard;
    case 2:
        return kPercussion;
    case 3:
        return kTablature;
    case 4:
        return kSlash;
    case 5:
        return kRhythmic;
    case 6:
        return kBlank;
    default:
        return kOther;
    }
}

void LoadStyleDefaultDisplayFlags(int32_t style, uint8_t flags[NotationStyleDialog::kDisplayFlagCount]) {
    // Every style shows its clef, key and time signature; tablature and percussion show no key.
    for (int i = 0; i < NotationStyleDialog::kDisplayFlagCount; ++i)
        flags[i] = 0;
    flags[0] = 1;
    flags[1] = style == 2 || style == 3 ? 0 : 1;
    flags[2] = 1;
}

bool RunNotationStyleDialog(NotationStyleRecord* record, HWND parent) {
    if (!record)
        return false;
    // The procedure changes its record while the dialog is still open, as when a style button
    // loads new flags, so it works on a copy that Cancel throws away.
    NotationStyleRecord edited = *record;
    if (!RunModalDialogBool(NotationStyleDialog::kTemplate, NotationStyleDialogProc, parent, &edited,
                            ResourceLibraryHandle))
        return false;
    *record = edited;
    return true;
}

bool AskRegionEditQuestion() {
    return AlertBox(nullptr, MB_YESNO | MB_ICONEXCLAMATION, LibraryString::RegionEditQuestion) == IDYES;
}

// Keeps just the bits that have a row in the table, 0x002F together: 0x0015 gives 0x0005.
int16_t FlagChoiceBitsOf(int16_t flags) {
    int16_t bits = 0;
    for (const FlagChoiceRow& row : kFlagChoiceRows)
        bits = static_cast<int16_t>(bits | (flags & row.bit));
    return bits;
}

// OK replaces *flags as a whole, so a caller that keeps other bits there has to merge them back
// itself. Cancel leaves both values alone.
bool RunFlagChoiceDialog(HWND parent, int16_t* flags, uint8_t* option) {
    if (!flags || !option)
        return false;
    FlagChoiceRecord record{*flags, *option};
    if (!RunModalDialogBool(FlagChoiceDialog::kTemplate, FlagChoiceDialogProc, parent, &record, ResourceLibraryHandle))
        return false;
    *flags = record.flags;
    *option = record.option;
    return true;
}
