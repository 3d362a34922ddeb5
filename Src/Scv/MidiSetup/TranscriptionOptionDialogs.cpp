/*
 * Runs the small modal dialogs for transcription options: hand splitting, split point, input
 * filter, message bytes, key ranges, a four-way choice and a number. Most procedures fill their
 * items from shared program settings at opening and write those settings on OK, so edits and
 * Listen results stay in the dialog until then. The choice and number procedures work instead on a
 * state object that their run function passes in and reads afterwards. Splitting by hands or at a
 * point also switches the staff mode, and cancelling the hands dialog does so too.
 */
#include "Scv/MidiSetup/TranscriptionOptionDialogs.h"

#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Midi/KeyflowTake.h"
#include "Scv/Midi/MidiInputFilter.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kHighestController = 127;
constexpr int16_t kMiddleC = 60;

void ShowHands(HWND dialog, const SplitOptions& hands) {
    SetDlgItemMidiNote(dialog, SplitHandsDialog::kUpperHand, hands.upperHandPosition);
    SetDlgItemMidiNote(dialog, SplitHandsDialog::kLowerHand, hands.lowerHandPosition);
    SetDlgItemInt(dialog, SplitHandsDialog::kSpan, static_cast<UINT>(hands.maxHandSpan), TRUE);
}

// Works directly on the program's hand options through a reference. Those options change only in
// the OK branch, so the other branches may rewrite the items freely.
int SplitHandsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    SplitOptions& hands = GetKeyflowOptions().hands;
    if (message == WM_INITDIALOG) {
        ShowHands(dialog, hands);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case IDOK: {
        // The stored position is passed along as the value to use when the typed name gives no
        // key.
        hands.upperHandPosition = GetDlgItemMidiNote(dialog, SplitHandsDialog::kUpperHand, hands.upperHandPosition);
        hands.lowerHandPosition = GetDlgItemMidiNote(dialog, SplitHandsDialog::kLowerHand, hands.lowerHandPosition);
        BOOL read = FALSE;
        const auto typed = static_cast<int32_t>(GetDlgItemInt(dialog, SplitHandsDialog::kSpan, &read, TRUE));
        // An unreadable span is passed on as 0, and ValidHandSpan decides which span is stored for
        // it.
        hands.maxHandSpan = ValidHandSpan(read ? typed : 0);
        SetKeyflowStaffMode(KeyflowStaffMode::kSplitByHands);
        EndDialog(dialog, IDOK);
        return 1;
    }
    case IDCANCEL:
        // Cancel does more than close: it sets the staff mode to one staff, whatever mode was set
        // before, and leaves the hand positions alone.
        SetKeyflowStaffMode(KeyflowStaffMode::kOneStaff);
        EndDialog(dialog, IDCANCEL);
        return 1;
    case SplitHandsDialog::kListen:
        ListenForInterval(dialog, SplitHandsDialog::kSpan);
        return 1;
    case SplitHandsDialog::kDefaults:
        // Shows the values of a fresh SplitOptions without storing them, so Cancel still discards
        // them.
        ShowHands(dialog, SplitOptions{});
        return 1;
    default:
        return 0;
    }
}

// The split point of a take split into two staves: the key name, Listen takes it from a key played.
int SplitPointProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    KeyflowOptions& options = GetKeyflowOptions();
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemMidiNote(dialog, SplitPointDialog::kName, options.SplitPoint);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // An unreadable name or a key outside the keyboard splits at middle C.
            options.SplitPoint = GetDlgItemMidiNote(dialog, SplitPointDialog::kName, kMiddleC);
            SetKeyflowStaffMode(KeyflowStaffMode::kSplit);
            EndDialog(dialog, IDOK);
            return 1;
        // Unlike the hands dialog, cancelling here leaves both the staff mode and the split point
        // untouched.
        case IDCANCEL:
            EndDialog(dialog, 0);
            return 1;
        case SplitPointDialog::kListen:
            ListenForNote(dialog, 0, SplitPointDialog::kName, nullptr, nullptr, 0, nullptr);
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

namespace ifd = InputFilterDialog;

// Only enables or greys the items; their numbers stay in place. Switching controllers off and on
// again therefore brings back the same list.
void EnableControllerItems(HWND dialog, bool on) {
    for (int item : {ifd::kAllControllers, ifd::kListedControllers})
        EnableWindow(GetDlgItem(dialog, item), on ? TRUE : FALSE);
    for (int i = 0; i < MidiInputFilter::kSlots; ++i) {
        EnableWindow(GetDlgItem(dialog, ifd::kFirstNumber + i), on ? TRUE : FALSE);
        EnableWindow(GetDlgItem(dialog, ifd::kFirstSpin + i), on ? TRUE : FALSE);
    }
}

void ShowFilter(HWND dialog, const MidiInputFilter& filter) {
    const bool controllers = filter.controllerMode != MidiInputFilter::kNoControllers;
    CheckDlgButton(dialog, ifd::kNotes, filter.FiltersNotes() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, ifd::kControllers, controllers ? BST_CHECKED : BST_UNCHECKED);
    // With controllers off, the listed choice is marked, so one of the two radios is set even
    // while both are greyed.
    CheckRadioButton(dialog, ifd::kAllControllers, ifd::kListedControllers,
                     filter.controllerMode == MidiInputFilter::kAllControllers ? ifd::kAllControllers
                                                                               : ifd::kListedControllers);
    for (int i = 0; i < MidiInputFilter::kSlots; ++i) {
        const uint8_t n = filter.controllers[i];
        // An empty slot shows as a blank field with its spin at 0, which keeps it apart from
        // controller 0, shown as a number.
        if (n == MidiInputFilter::kEmpty)
            SetDlgItemTextW(dialog, ifd::kFirstNumber + i, u"");
        else
            SetDlgItemInt(dialog, ifd::kFirstNumber + i, n, FALSE);
        SendDlgItemMessageW(dialog, ifd::kFirstSpin + i, UDM_SETPOS32, 0, n == MidiInputFilter::kEmpty ? 0 : n);
    }
    CheckDlgButton(dialog, ifd::kPrograms, filter.programChanges ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, ifd::kPitchBends, filter.pitchBends ? BST_CHECKED : BST_UNCHECKED);
    EnableControllerItems(dialog, controllers);
}

// Builds a new filter from the items alone. With the controllers box unchecked, the mode stays as
// a new filter has it, yet the slot numbers are still read, so the list is not lost when filtering
// of controllers is off.
MidiInputFilter ReadFilter(HWND dialog) {
    MidiInputFilter filter;
    filter.SetNotes(IsDlgButtonChecked(dialog, ifd::kNotes) == BST_CHECKED);
    if (IsDlgButtonChecked(dialog, ifd::kControllers) == BST_CHECKED)
        filter.controllerMode = IsDlgButtonChecked(dialog, ifd::kAllControllers) == BST_CHECKED
                                    ? MidiInputFilter::kAllControllers
                                    : MidiInputFilter::kListedControllers;
    for (int i = 0; i < MidiInputFilter::kSlots; ++i) {
        BOOL read = FALSE;
        const UINT n = GetDlgItemInt(dialog, ifd::kFirstNumber + i, &read, FALSE);
        // A blank or unreadable field passes -1 in place of a controller number, since
        // GetDlgItemInt returns 0 on failure and would look like controller 0.
        filter.SetController(i, read ? static_cast<int>(n) : -1);
    }
    filter.programChanges = IsDlgButtonChecked(dialog, ifd::kPrograms) == BST_CHECKED ? 1 : 0;
    filter.pitchBends = IsDlgButtonChecked(dialog, ifd::kPitchBends) == BST_CHECKED ? 1 : 0;
    return filter;
}

int InputFilterProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*) {
    switch (message) {
    case WM_INITDIALOG:
        // The ranges must be set before the filter is shown, because an up-down control cuts a
        // position to its current range; 120 could otherwise be lowered.
        for (int i = 0; i < MidiInputFilter::kSlots; ++i)
            SendDlgItemMessageW(dialog, ifd::kFirstSpin + i, UDM_SETRANGE32, 0, kHighestController);
        ShowFilter(dialog, GetMidiInputFilter());
        return 1;
    case WM_VSCROLL:
        // An up-down control reports its new position to the parent with this code, the position
        // in the high word and its own handle in lParam. Other scroll codes carry no position to
        // copy.
        if (LOWORD(wParam) != SB_THUMBPOSITION)
            return 0;
        // The handle tells which slot's spin moved, and the number goes into the field with the
        // same index.
        for (int i = 0; i < MidiInputFilter::kSlots; ++i)
            if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, ifd::kFirstSpin + i)) {
                SetDlgItemInt(dialog, ifd::kFirstNumber + i, HIWORD(wParam), FALSE);
                return 1;
            }
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // The shared filter is replaced as a whole, so no setting from before the dialog
            // remains mixed with the new ones.
            GetMidiInputFilter() = ReadFilter(dialog);
            EndDialog(dialog, IDOK);
            return 1;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return 1;
        case ifd::kControllers:
            EnableControllerItems(dialog, IsDlgButtonChecked(dialog, ifd::kControllers) == BST_CHECKED);
            return 1;
        case ifd::kListen: {
            // What is heard goes into a separate filter and then into the items. The shared filter
            // is unchanged until OK, and a false result leaves the items as they were.
            MidiInputFilter heard;
            if (HearFilterFromInput(ifd::kListenTemplate, dialog, heard))
                ShowFilter(dialog, heard);
            return 1;
        }
        default:
            return 0;
        }
    default:
        return 0;
    }
}

} // namespace

// Opens the split-by-hands dialog; the single split point is edited by RunTranscriptionDialog160.
// A false result has still set the staff mode to one staff.
bool RunSplitPointDialog(HWND parent) {
    return RunModalDialog(SplitHandsDialog::kTemplate, SplitHandsProc, parent, nullptr, ResourceLibraryHandle) == IDOK;
}

bool RunTranscriptionDialog160(HWND parent) {
    return RunModalDialog(SplitPointDialog::kTemplate, SplitPointProc, parent, nullptr, ResourceLibraryHandle) == IDOK;
}

bool RunInputFilterDialog(HWND parent) {
    return RunModalDialog(InputFilterDialog::kTemplate, InputFilterProc, parent, nullptr, ResourceLibraryHandle) ==
           IDOK;
}

namespace {

// Shows and edits the three bytes of one MIDI message and two switches. The bytes pass through a
// temporary definition in both directions, because the field helpers work on that type and the
// setting holds a plain array.
int MessageBytesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    using namespace MessageBytesDialog;
    TranscriptionMessageSetting& setting = GetTranscriptionMessageSetting();
    const MidiMessageItems bytes{0, 0, 0, kStatus, kData1, kData2};
    if (message == WM_INITDIALOG) {
        MidiMessageDefinition shown;
        std::copy(setting.bytes, setting.bytes + 3, shown.data);
        WriteMidiMessageFields(dialog, shown, bytes);
        CheckDlgButton(dialog, kFirstSwitch, setting.firstSwitch ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kSecondSwitch, setting.secondSwitch ? BST_CHECKED : BST_UNCHECKED);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case IDOK: {
        MidiMessageDefinition typed;
        ReadMidiMessageFields(dialog, typed, bytes);
        std::copy(typed.data, typed.data + 3, setting.bytes);
        setting.firstSwitch = IsDlgButtonChecked(dialog, kFirstSwitch) == BST_CHECKED;
        setting.secondSwitch = IsDlgButtonChecked(dialog, kSecondSwitch) == BST_CHECKED;
        EndDialog(dialog, IDOK);
        return 1;
    }
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return 1;
    case kListen:
        ListenForMidiMessageToItems(dialog, nullptr, 0, kStatus, kData1, kData2);
        return 1;
    default:
        return 0;
    }
}

// Each row has a number, two keys and a Listen button, whose item ids are computed from the row
// index. Reading and showing must use the same id functions so that a row returns to its own
// place.
int KeyRangeTableProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    using namespace KeyRangeTableDialog;
    KeyRangeRow* table = GetKeyRangeTable();
    if (message == WM_INITDIALOG) {
        for (int k = 0; k < kRows; ++k) {
            SetDlgItemULong(dialog, Number(k), table[k].number);
            SetDlgItemMidiNote(dialog, FirstKey(k), static_cast<int16_t>(table[k].firstKey));
            SetDlgItemMidiNote(dialog, SecondKey(k), static_cast<int16_t>(table[k].secondKey));
        }
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int command = LOWORD(wParam);
    if (command == IDOK) {
        for (int k = 0; k < kRows; ++k) {
            table[k].number = static_cast<uint16_t>(GetDlgItemULong(dialog, Number(k)));
            // An unreadable key keeps the row's stored one. The casts between signed and unsigned
            // 16 bits preserve the bits, so a stored 0xFFFF goes in as -1 and comes back as
            // 0xFFFF.
            table[k].firstKey =
                static_cast<uint16_t>(GetDlgItemMidiNote(dialog, FirstKey(k), static_cast<int16_t>(table[k].firstKey)));
            table[k].secondKey = static_cast<uint16_t>(
                GetDlgItemMidiNote(dialog, SecondKey(k), static_cast<int16_t>(table[k].secondKey)));
        }
        EndDialog(dialog, IDOK);
        return 1;
    }
    if (command == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return 1;
    }
    // Finds the row whose Listen button was pressed and has the two notes entered in that row's
    // key items; a command that fits no row is left unhandled.
    for (int k = 0; k < kRows; ++k)
        if (command == Listen(k)) {
            ListenForTwoNotes(dialog, 0, FirstKey(k), SecondKey(k));
            return 1;
        }
    return 0;
}

struct ChoiceState {
    int choice = 0;
};

// Turns a number into a marked radio and back. The state pointer is required: without it every
// message is declined.
int ChoiceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    using namespace ChoiceDialog;
    auto* state = static_cast<ChoiceState*>(data);
    if (!state)
        return 0;
    // The choices' radios in their order, and what OK answers for each.
    const int radios[] = {kFirst, kSecond, kThird, kFourth};
    // The answers reuse the dialog codes as plain numbers: the first radio gives 2, the second 1,
    // the third 3 and the fourth 0. The preset below is the exact inverse, so confirming without a
    // change returns 1, 2 or 3 as given, while any other choice marks the fourth radio and returns
    // 0.
    const int answers[] = {IDCANCEL, IDOK, 3, 0};
    if (message == WM_INITDIALOG) {
        const int preset = state->choice == 1   ? kSecond
                           : state->choice == 2 ? kFirst
                           : state->choice == 3 ? kThird
                                                : kFourth;
        for (int radio : radios)
            CheckDlgButton(dialog, radio, radio == preset ? BST_CHECKED : BST_UNCHECKED);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    if (LOWORD(wParam) == IDOK) {
        int answer = 0;
        for (int i = 0; i < 4; ++i)
            if (IsDlgButtonChecked(dialog, radios[i]) == BST_CHECKED)
                answer = answers[i];
        EndDialog(dialog, answer);
        return 1;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        // Cancel returns the choice passed in, so a caller cannot tell it from confirming the same
        // choice.
        EndDialog(dialog, state->choice);
        return 1;
    }
    return 0;
}

// Carries the number in and out; the confirmed flag tells an accepted value from one left over
// after Cancel.
struct ValueState {
    int32_t value = 0;
    bool confirmed = false;
};

// Serves both number dialogs, which must therefore use the same item for the value. The state's
// number is replaced only on OK, and text that is not a number reads as 0.
int ValueProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto* state = static_cast<ValueState*>(data);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        SetDlgItemInt(dialog, PercentValueDialog::kValue, static_cast<UINT>(state->value), TRUE);
        return 1;
    }
    if (message != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL))
        return 0;
    state->confirmed = LOWORD(wParam) == IDOK;
    if (state->confirmed)
        state->value = static_cast<int32_t>(GetDlgItemInt(dialog, PercentValueDialog::kValue, nullptr, TRUE));
    EndDialog(dialog, LOWORD(wParam));
    return 1;
}

} // namespace

// One setting exists for the whole run, created at the first call. The reference stays valid, and
// writes through it are seen by later callers.
TranscriptionMessageSetting& GetTranscriptionMessageSetting() {
    static TranscriptionMessageSetting setting;
    return setting;
}

// The pointer leads to a shared table of exactly kRows rows and carries no length, so callers must
// keep to that bound.
KeyRangeRow* GetKeyRangeTable() {
    static KeyRangeRow table[KeyRangeTableDialog::kRows];
    return table;
}

bool RunMessageBytesDialog(HWND parent) {
    return RunModalDialog(MessageBytesDialog::kTemplate, MessageBytesProc, parent, nullptr, ResourceLibraryHandle) ==
           IDOK;
}

bool RunKeyRangeTableDialog(HWND parent) {
    return RunModalDialog(KeyRangeTableDialog::kTemplate, KeyRangeTableProc, parent, nullptr, ResourceLibraryHandle) ==
           IDOK;
}

// The result is the choice number itself, not a confirmation code, so a returned 1 must not be
// read as OK.
int RunChoiceDialog(HWND parent, int choice) {
    ChoiceState state{choice};
    return static_cast<int>(RunModalDialog(ChoiceDialog::kTemplate, ChoiceProc, parent, &state, ResourceLibraryHandle));
}

// The number entered counts thousandths of the total: with a total of 4096, an entry of 250 gives
// 1024, provided kLargest allows it. The cap is applied first, and the product is formed in 64
// bits so that a large total does not overflow before the division. Cancel returns 0, the same as
// a confirmed 0.
int32_t RunPercentDialog(HWND parent, int32_t total) {
    using namespace PercentValueDialog;
    ValueState state{kPreset};
    RunModalDialog(kTemplate, ValueProc, parent, &state, ResourceLibraryHandle);
    if (!state.confirmed)
        return 0;
    return static_cast<int32_t>(int64_t{total} * std::min(state.value, kLargest) / 1000);
}

int32_t RunScaledValueDialog(HWND parent, int32_t value, int32_t unit) {
    using namespace PercentValueDialog;
    // The dialog edits whole units: a value of 1024 with unit 256 shows 4, and entering 5 returns
    // 1280. The test keeps a zero unit out of the division.
    ValueState state{unit != 0 ? value / unit : value};
    RunModalDialog(kScaledTemplate, ValueProc, parent, &state, ResourceLibraryHandle);
    return state.value * unit;
}
