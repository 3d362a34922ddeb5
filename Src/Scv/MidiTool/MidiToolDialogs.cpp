/*
 * Runs the modal dialogs that supply the values of MIDI edit operations, the number of copies, the
 * kind of continuous data and the values of a single note. For an edit, the view and operation
 * pick a template, and one dialog procedure serves all of those templates. ShowMidiEditValues
 * turns the stored spec into the numbers and check marks on screen, and ReadMidiEditValues turns
 * them back, so a change to one conversion usually needs its mirror in the other. The edit, kind
 * and note dialogs work on a copy, and the caller's values are replaced only once the dialog is
 * confirmed.
 */
#include "Scv/MidiTool/MidiToolDialogs.h"

#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace MidiEditOperation;

namespace Item {
// Item ids have meaning only within one template, so the same number recurs: 10 is the first value
// of an edit, the number of copies, or the Listen button of the kind dialog, and 40 is a radio
// button in one edit and a check box in another.
constexpr int kValue1 = 10, kValue2 = 20, kValue3 = 30;
constexpr int kFirstRadio = 40, kSecondRadio = 50;
// The start and stop boxes of Set to (30, 40) and of Add (20, 30).
constexpr int kSetStart = 30, kSetStop = 40, kAddStart = 20, kAddStop = 30;
constexpr int kCount = 10;
// The four kind radios must keep consecutive ids, 4 to 7: CheckRadioButton clears that whole range
// and StatusOfRadio walks it.
constexpr int kControllerRadio = 4, kPitchWheelRadio = 7, kControllerNumber = 8;
constexpr int kControllerPopup = 9, kListen = 10;
// Set Tempo's tap button.
constexpr int kTapTempo = 11;
} // namespace Item

constexpr int kHundredths = 100;
// In stored units, so the default tempo step shows as 1.00.
constexpr int32_t kDefaultTempoStep = 100;
constexpr int16_t kDefaultStep = 1;
constexpr int kTempoDecimals = 2;
// Scale percentages are stored in hundredths of a percent: 50 on screen is 5000 in the spec.
constexpr int kPercentUnit = 100;
constexpr int16_t kMaxVelocity = 127;
constexpr int16_t kMaxController = 127;
// The controllers offered by name, the names of all controllers by number, and the value of the popup's Other.
constexpr UINT kControllerNumberList = 1083;
constexpr UINT kControllerNameList = 16700;
// Negative, so it can't coincide with a controller number, which runs from 0 to 127.
constexpr long kOtherController = -1;
constexpr int kPopupTextLength = 96;

// One operation's dialog templates, indexed by ViewColumn; the order of the columns and the
// numbers ViewColumn returns must change together.
struct TemplateRow {
    int16_t operation;
    int32_t templates[4]; // tempo, note durations, continuous data, key velocities
};
// A 0 means that the operation has no dialog in that view: By beat position and Randomize exist
// just for note durations and key velocities.
constexpr TemplateRow kTemplates[] = {
    {kSetTo, {57075, 57366, 57364, 57365}}, {kChangeSmoothly, {57074, 57363, 57361, 57362}},
    {kAdd, {57071, 57349, 57347, 57348}},   {kScale, {57073, 57358, 57356, 57357}},
    {kLimit, {57072, 57355, 57353, 57354}}, {kByBeatPosition, {0, 57351, 0, 57350}},
    {kRandomize, {0, 57360, 0, 57359}},
};

// Gives the column of TemplateRow::templates for a view, or -1 for a command that isn't one of the
// four views; callers must test for that before indexing.
int ViewColumn(int32_t view) {
    switch (view) {
    case kCmdMIDIToolTempo:
        return 0;
    case kCmdMIDIToolNoteDurations:
        return 1;
    case kCmdMIDIToolContinuousData:
        return 2;
    case kCmdMIDIToolKeyVelocities:
        return 3;
    default:
        return -1;
    }
}

bool IsTempo(const MIDIEDITSPEC& spec) {
    return spec.view == kCmdMIDIToolTempo;
}
bool IsDurations(const MIDIEDITSPEC& spec) {
    return spec.view == kCmdMIDIToolNoteDurations;
}
bool IsVelocities(const MIDIEDITSPEC& spec) {
    return spec.view == kCmdMIDIToolKeyVelocities;
}
// The view has to be tested first, because target holds a kind of data only in the continuous data
// view; for note durations the same field holds MidiNoteTarget bits.
bool IsPitchWheel(const MIDIEDITSPEC& spec) {
    return spec.view == kCmdMIDIToolContinuousData && spec.target == MidiContinuousKind::kPitchWheel;
}

// Rounds and then saturates, so an entry beyond 16 bits can't wrap round to the other sign: 40000
// becomes 32767.
int16_t Word(double value) {
    return static_cast<int16_t>(std::clamp<int32_t>(RoundHalfAway(value), INT16_MIN, INT16_MAX));
}

// A value as shown: the pitch wheel about its centre.
double Shown(const MIDIEDITSPEC& spec, int16_t value) {
    return IsPitchWheel(spec) ? value - MidiContinuousKind::kPitchWheelCentre : value;
}
// Reverses Shown. For the pitch wheel the entry is limited before the centre is added back, so
// that the result stays within 0 and twice the centre less one: a shown 0 stores the centre
// itself, and anything below -centre stores 0.
int16_t Stored(const MIDIEDITSPEC& spec, double shown) {
    if (!IsPitchWheel(spec))
        return Word(shown);
    const int32_t centre = MidiContinuousKind::kPitchWheelCentre;
    return static_cast<int16_t>(std::clamp(RoundHalfAway(shown), -centre, centre - 1) + centre);
}

double TempoShown(int32_t hundredths) {
    return static_cast<double>(hundredths) / kHundredths;
}
// Rounding matters because decimal fractions are seldom exact in binary: 0.29 * 100 comes out just
// under 29, and plain truncation would store 28.
int32_t TempoStored(double shown) {
    return RoundHalfAway(shown * kHundredths);
}

// What the dialog procedure works on. The spec is a copy, which lets a cancelled dialog leave the
// caller's spec as it was.
struct DialogState {
    MIDIEDITSPEC spec;
    int32_t templateId = 0;
};

// The edit templates don't all have the same items, so SetValue and GetValue ask this before they
// touch one.
bool HasItem(HWND dialog, int id) {
    return GetDlgItem(dialog, id) != nullptr;
}

// Skips an item the template lacks. Without decimals the fraction is dropped, and the value goes
// through int32_t first because converting a negative double straight to an unsigned type is
// undefined.
void SetValue(HWND dialog, int id, double value, bool decimals) {
    if (!HasItem(dialog, id))
        return;
    if (decimals)
        SetDlgItemDouble(dialog, id, value, kTempoDecimals);
    else
        SetDlgItemInt(dialog, id, static_cast<UINT>(static_cast<int32_t>(value)), TRUE);
}

// A missing item reads as 0, and so does text that isn't a whole number when decimals is false.
double GetValue(HWND dialog, int id, bool decimals) {
    if (!HasItem(dialog, id))
        return 0;
    if (decimals)
        return GetDlgItemDouble(dialog, id);
    BOOL ok = FALSE;
    // GetDlgItemInt returns even signed results as UINT. The cast restores the sign before the
    // widening to double; otherwise -5 would become 4294967291.
    return static_cast<int32_t>(GetDlgItemInt(dialog, id, &ok, TRUE));
}

// The step of Change smoothly can be edited only while the first radio is chosen. It reads the
// radio's state, so the radios must be set before it is called.
void EnableStep(HWND dialog) {
    if (HWND step = GetDlgItem(dialog, Item::kValue3))
        EnableWindow(step, IsDlgButtonChecked(dialog, Item::kFirstRadio) == BST_CHECKED);
}

// Start and stop check boxes sit at different ids in the two templates: 30 and 40 for Set to, 20
// and 30 for Add.
int CheckBoxOf(int16_t operation, bool second) {
    if (operation == kSetTo)
        return second ? Item::kSetStop : Item::kSetStart;
    return second ? Item::kAddStop : Item::kAddStart;
}

// Serves every template in kTemplates. The spec's view and operation don't change while the dialog
// is open, so the three flags computed on each message stay the same from filling the controls to
// reading them.
int MidiEditDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<DialogState*>(userData);
    if (!state)
        return 0;
    MIDIEDITSPEC& spec = state->spec;
    const bool decimals = IsTempo(spec);
    // In these two dialogs item 30 is a check box, not the third value, which is why value3 is
    // neither written nor read when this is set.
    const bool checks = IsDurations(spec) && (spec.operation == kSetTo || spec.operation == kAdd);
    const bool radios = spec.operation == kChangeSmoothly || spec.operation == kByBeatPosition;
    if (message == WM_INITDIALOG) {
        const MidiEditDialogValues shown = ShowMidiEditValues(spec);
        SetValue(dialog, Item::kValue1, shown.value1, decimals);
        SetValue(dialog, Item::kValue2, shown.value2, decimals);
        if (!checks)
            SetValue(dialog, Item::kValue3, shown.value3, decimals);
        if (checks) {
            CheckDlgButton(dialog, CheckBoxOf(spec.operation, false), shown.check1 ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(dialog, CheckBoxOf(spec.operation, true), shown.check2 ? BST_CHECKED : BST_UNCHECKED);
        }
        if (radios) {
            CheckRadioButton(dialog, Item::kFirstRadio, Item::kSecondRadio,
                             shown.second ? Item::kSecondRadio : Item::kFirstRadio);
            if (spec.operation == kChangeSmoothly)
                EnableStep(dialog);
        }
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case Item::kFirstRadio:
    case Item::kSecondRadio:
        // By beat position has the same radios, but its item 30 is a value of its own and stays
        // enabled whichever radio is chosen.
        if (spec.operation == kChangeSmoothly)
            EnableStep(dialog);
        return 0;
    case Item::kTapTempo:
        if (decimals)
            ListenForTempo(dialog, Item::kValue1);
        return 1;
    default:
        return EndDialogOnOkOrCancel(dialog, wParam, [&] {
            MidiEditDialogValues read;
            read.value1 = GetValue(dialog, Item::kValue1, decimals);
            read.value2 = GetValue(dialog, Item::kValue2, decimals);
            if (!checks)
                read.value3 = GetValue(dialog, Item::kValue3, decimals);
            if (checks) {
                read.check1 = IsDlgButtonChecked(dialog, CheckBoxOf(spec.operation, false)) == BST_CHECKED;
                read.check2 = IsDlgButtonChecked(dialog, CheckBoxOf(spec.operation, true)) == BST_CHECKED;
            }
            // Tested with radios first, because in other templates id 50 need not be a radio
            // button.
            read.second = radios && IsDlgButtonChecked(dialog, Item::kSecondRadio) == BST_CHECKED;
            ReadMidiEditValues(read, spec);
        });
    }
}

// Writes the number straight into the caller's int32_t; the second action sets it to 0 on Cancel.
int CountDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* count = static_cast<int32_t*>(userData);
    if (message == WM_INITDIALOG) {
        SetDlgItemInt(dialog, Item::kCount, 1, TRUE);
        // Selects the whole text, so that typing replaces the proposed 1.
        SendDlgItemMessageW(dialog, Item::kCount, EM_SETSEL, 0, -1);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    return EndDialogOnOkOrCancel(
        dialog, wParam,
        [&] {
            BOOL ok = FALSE;
            *count = static_cast<int32_t>(GetDlgItemInt(dialog, Item::kCount, &ok, TRUE));
        },
        [&] { *count = 0; });
}

// Edits the copy made by RunSingleNoteDialog. The note name is only displayed and isn't read back.
int SingleNoteDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* values = static_cast<SingleNoteValues*>(userData);
    constexpr int kNoteName = 40;
    constexpr int16_t kMaxVelocity = 127;
    if (message == WM_INITDIALOG) {
        SetDlgItemInt(dialog, Item::kValue1, static_cast<UINT>(values->start), TRUE);
        SetDlgItemInt(dialog, Item::kValue2, static_cast<UINT>(values->stop), TRUE);
        SetDlgItemInt(dialog, Item::kValue3, static_cast<UINT>(values->velocity), TRUE);
        SetDlgItemTextA(dialog, kNoteName, values->noteName.c_str());
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    return EndDialogOnOkOrCancel(dialog, wParam, [&] {
        BOOL ok = FALSE;
        // Reads a box as a signed number, 0 if it holds no valid one. The values stay 32 bits wide
        // until they have been clamped, so a start of 70000 is stored as 32767 rather than
        // wrapping to 4464, and a velocity of 200 as 127.
        const auto word = [&](int item) {
            return static_cast<int32_t>(static_cast<int>(GetDlgItemInt(dialog, item, &ok, TRUE)));
        };
        values->start = static_cast<int16_t>(std::clamp<int32_t>(word(Item::kValue1), INT16_MIN, INT16_MAX));
        values->stop = static_cast<int16_t>(std::clamp<int32_t>(word(Item::kValue2), INT16_MIN, INT16_MAX));
        values->velocity = static_cast<int16_t>(std::clamp<int32_t>(word(Item::kValue3), 0, kMaxVelocity));
    });
}

// Lives for the whole run of the kind dialog: the popup attached at initialisation is used again
// by later messages.
struct KindState {
    int16_t status = MidiContinuousKind::kController;
    int16_t controller = 0;
    DlgPopupControl popup;
};

// A typed number with bit 7 set stands for the last controller.
int16_t ReadControllerNumber(HWND dialog, int editItem) {
    BOOL read = FALSE;
    const auto typed = static_cast<int>(GetDlgItemInt(dialog, editItem, &read, TRUE));
    // Any bit outside the low seven counts, including those of a negative number: 200, 256 and -1
    // all give 127, while 64 stays 64 and an empty box gives 0.
    return (typed & ~kMaxController) != 0 ? kMaxController : static_cast<int16_t>(typed);
}

// Every listed controller as its number and name, then Other.
void FillControllerPopup(DlgPopupControl& popup, HWND dialog, int popupItem) {
    popup.AttachWithValues(dialog, popupItem, kControllerNumberList, true);
    std::vector<std::u16string> names;
    LoadStringListItems(kControllerNameList, names);
    char format[kPopupTextLength] = {};
    // The format comes from a string resource and must take an int and then a string, matching the
    // arguments of snprintf below.
    LoadStringResourceA(LibraryString::ControllerItemFormat, format, kPopupTextLength);
    // Popup positions count from 1. The position isn't the controller number, which is the value
    // attached to the item and also the index into names.
    for (int position = 1; position <= popup.GetCount(); ++position) {
        const long number = popup.GetValueAt(position);
        char name[kPopupTextLength] = {};
        // A number past the end of the name list keeps an empty name, so its item shows the number
        // alone.
        if (number >= 0 && static_cast<size_t>(number) < names.size())
            Utf16ToUtf8(names[static_cast<size_t>(number)], name, kPopupTextLength - 1);
        char text[2 * kPopupTextLength] = {};
        std::snprintf(text, sizeof text, format, static_cast<int>(number), name);
        popup.SetItemText(position, text);
    }
    // Added after the loop, which would otherwise relabel it as a controller numbered -1.
    popup.AddStringItem(LibraryString::ControllerOther, kOtherController);
}

// FindValue gives 0 for a number that isn't listed, and the popup then shows Other while the edit
// box keeps the actual number.
void SelectController(DlgPopupControl& popup, long number) {
    popup.SelectValue(popup.FindValue(number) != 0 ? number : kOtherController);
}

// The chosen controller's number into the edit item; false for Other.
bool ApplyControllerPopup(DlgPopupControl& popup, HWND dialog, int editItem) {
    const long number = popup.GetSelectedValue();
    // Choosing Other leaves the edit box alone, so the number already there stands until the user
    // types another.
    if (number == kOtherController)
        return false;
    SetDlgItemInt(dialog, editItem, static_cast<UINT>(number), FALSE);
    return true;
}

// Goes through ReadControllerNumber so that the popup shows what OK would store: after typing 200
// it looks for controller 127.
void SyncControllerPopup(DlgPopupControl& popup, HWND dialog, int editItem) {
    SelectController(popup, ReadControllerNumber(dialog, editItem));
}

// Maps a status to its radio, 4 to 7; a status that isn't one of the three named cases falls to
// the controller radio.
int RadioOfStatus(int16_t status) {
    switch (status) {
    case MidiContinuousKind::kProgramChange:
        return 5;
    case MidiContinuousKind::kChannelPressure:
        return 6;
    case MidiContinuousKind::kPitchWheel:
        return 7;
    default:
        return Item::kControllerRadio;
    }
}

int16_t StatusOfRadio(HWND dialog) {
    // In the order of radios 5, 6 and 7, the inverse of RadioOfStatus: radio 6 gives index 6 - 4 -
    // 1 = 1, channel pressure. A new kind must be added in both places.
    constexpr int16_t kStatuses[] = {MidiContinuousKind::kProgramChange, MidiContinuousKind::kChannelPressure,
                                     MidiContinuousKind::kPitchWheel};
    for (int radio = Item::kControllerRadio + 1; radio <= Item::kPitchWheelRadio; ++radio)
        if (IsDlgButtonChecked(dialog, radio) == BST_CHECKED)
            return kStatuses[radio - Item::kControllerRadio - 1];
    return MidiContinuousKind::kController;
}

// Keeps the controller's edit box and popup in step in both directions. The edit box holds the
// number that counts; the popup is a way to fill it and is not read on OK.
int KindDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<KindState*>(userData);
    if (message == WM_INITDIALOG) {
        CheckRadioButton(dialog, Item::kControllerRadio, Item::kPitchWheelRadio, RadioOfStatus(state->status));
        SetDlgItemInt(dialog, Item::kControllerNumber, static_cast<UINT>(state->controller), TRUE);
        FillControllerPopup(state->popup, dialog, Item::kControllerPopup);
        SelectController(state->popup, state->controller);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case IDOK:
        state->status = StatusOfRadio(dialog);
        // For the other kinds the number box is ignored, and the caller gets back the controller
        // it passed in.
        if (state->status == MidiContinuousKind::kController)
            state->controller = ReadControllerNumber(dialog, Item::kControllerNumber);
        EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        return 1;
    case Item::kControllerPopup:
        if (HIWORD(wParam) == CBN_SELCHANGE)
            ApplyControllerPopup(state->popup, dialog, Item::kControllerNumber);
        return 1;
    case Item::kControllerNumber:
        // Only the user's typing: a number the popup wrote is already its selection.
        if (HIWORD(wParam) == EN_CHANGE && IsDlgItemFocused(dialog, Item::kControllerNumber))
            SyncControllerPopup(state->popup, dialog, Item::kControllerNumber);
        return 1;
    case Item::kListen: {
        MIDIPACKET packet{};
        if (!ListenForMidiMessage(dialog, packet))
            return 1;
        // The low four bits of a MIDI channel message's status byte are the channel, the high four
        // its kind: 0xB3 becomes 0xB0, a control change.
        const auto status = static_cast<int16_t>(packet.status & 0xF0);
        CheckRadioButton(dialog, Item::kControllerRadio, Item::kPitchWheelRadio, RadioOfStatus(status));
        if (RadioOfStatus(status) == Item::kControllerRadio) {
            // The popup is selected explicitly because the focus is not in the number box here, so
            // the EN_CHANGE from this write is ignored. The mask keeps the seven bits of a MIDI
            // data byte.
            SetDlgItemInt(dialog, Item::kControllerNumber, packet.data[0] & kMaxController, FALSE);
            SelectController(state->popup, packet.data[0] & kMaxController);
        }
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace

// Returns 0 both for an unknown view and for an operation without a dialog in that view;
// RunMidiEditDialog takes 0 as a reason to open nothing.
int32_t MidiEditDialogTemplate(int32_t view, int16_t operation) {
    const int column = ViewColumn(view);
    if (column < 0)
        return 0;
    for (const TemplateRow& row : kTemplates)
        if (row.operation == operation)
            return row.templates[column];
    return 0;
}

// Fills more than some templates show; the dialog procedure uses the check marks and the radio
// choice only where the template has them.
MidiEditDialogValues ShowMidiEditValues(const MIDIEDITSPEC& spec) {
    MidiEditDialogValues shown;
    const bool tempo = IsTempo(spec);
    shown.value1 = tempo ? TempoShown(spec.tempo1) : Shown(spec, spec.value1);
    shown.value2 = tempo ? TempoShown(spec.tempo2) : Shown(spec, spec.value2);
    switch (spec.operation) {
    case kSetTo:
        if (IsVelocities(spec))
            shown.value1 = std::clamp<int16_t>(spec.value1, 0, kMaxVelocity);
        shown.value2 = spec.value2;
        shown.check1 = (spec.target & MidiNoteTarget::kStart) != 0;
        shown.check2 = (spec.target & MidiNoteTarget::kStop) != 0;
        break;
    case kChangeSmoothly:
        // For note durations the radios choose which end of the note changes, kept in target; in
        // the other views they choose the mode.
        shown.second = IsDurations(spec) ? (spec.target & MidiNoteTarget::kStop) != 0 : spec.mode == 1;
        // The step is shown without its sign, which ReadMidiEditValues derives from the two end
        // values. A stored tempo step of -250 shows as 2.50, and a step of 0, not set yet, as the
        // default.
        shown.value3 = tempo ? TempoShown(spec.tempoStep == 0 ? kDefaultTempoStep : std::abs(spec.tempoStep))
                             : (spec.value3 == 0 ? kDefaultStep : std::abs(spec.value3));
        break;
    case kAdd:
        shown.check1 = (spec.target & MidiNoteTarget::kStart) != 0;
        shown.check2 = (spec.target & MidiNoteTarget::kStop) != 0;
        break;
    case kScale:
        // A percentage of 0 counts as not set and shows as 100, which scales by nothing.
        shown.value1 = spec.percent != 0 ? static_cast<double>(spec.percent) / kPercentUnit : kPercentUnit;
        break;
    case kByBeatPosition:
        shown.value1 = spec.value1;
        shown.value2 = spec.value2;
        shown.value3 = spec.value3;
        shown.second = spec.mode == 1;
        break;
    default:
        break;
    }
    return shown;
}

// Changes just the fields that belong to the spec's operation and view; the others keep their
// previous values.
void ReadMidiEditValues(const MidiEditDialogValues& shown, MIDIEDITSPEC& spec) {
    const bool tempo = IsTempo(spec);
    // Sets or clears one bit and leaves the rest of target alone. For continuous data target is
    // the kind of data instead, so the bits may be written only in views that edit notes.
    const auto setTarget = [&](int16_t bit, bool on) {
        spec.target = static_cast<int16_t>(on ? spec.target | bit : spec.target & ~bit);
    };
    const auto readPair = [&] {
        if (tempo) {
            spec.tempo1 = TempoStored(shown.value1);
            spec.tempo2 = TempoStored(shown.value2);
        } else {
            spec.value1 = Stored(spec, shown.value1);
            spec.value2 = Stored(spec, shown.value2);
        }
    };
    switch (spec.operation) {
    case kSetTo:
        readPair();
        if (IsVelocities(spec))
            spec.value1 = std::clamp<int16_t>(spec.value1, 0, kMaxVelocity);
        if (IsDurations(spec)) {
            spec.value2 = Word(shown.value2);
            setTarget(MidiNoteTarget::kStart, shown.check1);
            setTarget(MidiNoteTarget::kStop, shown.check2);
        }
        break;
    case kChangeSmoothly: {
        readPair();
        if (IsDurations(spec)) {
            // Exactly one of the two bits ends up set, since the radios exclude each other, unlike
            // the check boxes of Set to and Add.
            setTarget(MidiNoteTarget::kStart, !shown.second);
            setTarget(MidiNoteTarget::kStop, shown.second);
        } else {
            spec.mode = shown.second ? 1 : 0;
        }
        // Needs the end values that readPair has just stored. The user's sign on the step is
        // dropped and the direction decides: from 100 to 40 with step 5 stores -5, and a tempo
        // from 120 to 90 with step 1.5 stores -150. Equal ends give a positive step.
        const bool descending = tempo ? spec.tempo2 < spec.tempo1 : spec.value2 < spec.value1;
        if (tempo) {
            int32_t step = std::abs(TempoStored(shown.value3));
            step = step == 0 ? kDefaultTempoStep : step;
            spec.tempoStep = descending ? -step : step;
        } else {
            auto step = static_cast<int16_t>(std::abs(Word(shown.value3)));
            step = step == 0 ? kDefaultStep : step;
            spec.value3 = descending ? static_cast<int16_t>(-step) : step;
        }
        break;
    }
    case kAdd:
        if (tempo)
            spec.tempo1 = TempoStored(shown.value1);
        else
            spec.value1 = Word(shown.value1);
        if (IsDurations(spec)) {
            setTarget(MidiNoteTarget::kStart, shown.check1);
            setTarget(MidiNoteTarget::kStop, shown.check2);
        }
        break;
    case kScale:
        // Outside tempo the percentage is rounded to a whole number before it is scaled up: 33.4
        // is stored as 3300 and shows as 33 the next time.
        spec.percent =
            tempo ? PercentToHundredths(shown.value1) : static_cast<int32_t>(std::lround(shown.value1)) * kPercentUnit;
        break;
    case kLimit:
        readPair();
        break;
    case kByBeatPosition:
        spec.value1 = Word(shown.value1);
        spec.value2 = Word(shown.value2);
        spec.value3 = Word(shown.value3);
        // A 0 switches its group of notes off: entries of 10, 0 and -5 select the downbeat and the
        // subdivisions and clear the on-beat bit.
        setTarget(MidiNoteTarget::kDownbeat, spec.value1 != 0);
        setTarget(MidiNoteTarget::kOnBeat, spec.value2 != 0);
        setTarget(MidiNoteTarget::kSubdivision, spec.value3 != 0);
        spec.mode = shown.second ? 1 : 0;
        break;
    case kRandomize:
        spec.value1 = Word(shown.value1);
        if (IsDurations(spec)) {
            spec.value2 = Word(shown.value2);
            // For durations the two numbers belong to the start and the stop of the note, and a 0
            // clears the bit of that end. Key velocities use the first number alone and leave
            // target as it was.
            setTarget(MidiNoteTarget::kStart, spec.value1 != 0);
            setTarget(MidiNoteTarget::kStop, spec.value2 != 0);
        }
        break;
    default:
        break;
    }
}

// Returns false, with the spec unchanged, when the operation has no dialog in this view as well as
// when the dialog isn't confirmed, so callers can't tell the two apart.
bool RunMidiEditDialog(MIDIEDITSPEC& spec) {
    DialogState state;
    state.spec = spec;
    state.templateId = MidiEditDialogTemplate(spec.view, spec.operation);
    if (state.templateId == 0 || !RunModalDialogBool(static_cast<WORD>(state.templateId), MidiEditDialogProc, nullptr,
                                                     &state, ResourceLibraryHandle))
        return false;
    spec = state.spec;
    return true;
}

// Returns 0 when the dialog is cancelled or can't run, and also when 0 or no valid number was
// entered, so 0 means that there is nothing to copy.
int32_t RunMidiCopyCountDialog() {
    constexpr WORD kCountTemplate = 57069;
    int32_t count = 0;
    if (!RunModalDialogBool(kCountTemplate, CountDialogProc, nullptr, &count, ResourceLibraryHandle))
        return 0;
    return count;
}

// Both arguments are input and output: they preset the dialog and are written together, only after
// OK.
bool RunContinuousKindDialog(int16_t& status, int16_t& controller) {
    constexpr WORD kKindTemplate = 57367;
    KindState state;
    state.status = status;
    state.controller = controller;
    if (!RunModalDialogBool(kKindTemplate, KindDialogProc, nullptr, &state, ResourceLibraryHandle))
        return false;
    status = state.status;
    controller = state.controller;
    return true;
}

bool RunSingleNoteDialog(SingleNoteValues& values) {
    constexpr WORD kSingleNoteTemplate = 57352;
    SingleNoteValues working = values;
    if (!RunModalDialogBool(kSingleNoteTemplate, SingleNoteDialogProc, nullptr, &working, ResourceLibraryHandle))
        return false;
    values = working;
    return true;
}
