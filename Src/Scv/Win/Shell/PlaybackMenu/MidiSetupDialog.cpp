/*
 * Shows the modal MIDI set-up dialog, in which each row pairs an input and an output port with a
 * device and a base. RunMidiSetupDialog reads the current set-up and the device lists into a
 * SetupState on its stack, and the callback fills the items from it. OK collects the items back
 * into the state and applies them, closing the dialog only when ApplyMidiSetup finds no conflict;
 * Cancel closes without applying. Only the choice of collapsed or expanded layout outlives the
 * dialog.
 */
#include "Scv/Win/Shell/PlaybackMenu/MidiSetupDialog.h"

#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/MidiDriver/MidiPorts.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Mensor/Util/FileVersionText.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Shell/PlaybackMenu/PercussionInputMapsDialog.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

namespace Item {
// Items repeated for each port are named by the id of row 0, and the other rows follow on: row 1
// of the input devices is 11. This limits the number of rows: with more than 8, kOutMatch would
// run into kAutoInputNames at 1008.
constexpr int kInputDevice = 10;
constexpr int kInputBase = 20;
constexpr int kSyncMaster = 30;
constexpr int kOutputDevice = 50;
constexpr int kOutputBase = 60;
constexpr int kOutMatch = 1000;
constexpr int kTxMidiSync = 1100;
constexpr int kTxMtc = 1200;
constexpr int kAutoInputNames = 1008;
constexpr int kOutputReset = 150;
constexpr int kInLatency = 151;
constexpr int kVersion = 200;
constexpr int kMoreLess = 201;
constexpr int kSynthSettings = 205;
constexpr int kPercussionInputMaps = 208;
constexpr int kCollapsedMarker = 32001;
constexpr int kExpandedMarker = 32002;
} // namespace Item

// The single items and the first items of the rows shown only in the expanded layout.
constexpr std::array<int, 7> kExpandedItems{202, 203, 204, 207, 211, 213, 214};
constexpr std::array<int, 5> kExpandedRows{Item::kOutputBase, Item::kInputBase, Item::kSyncMaster, Item::kTxMidiSync,
                                           Item::kTxMtc};
constexpr int kRows = kMidiOutPortCount;
// The loops handle an input and an output port in the same row, which needs equally many of both.
static_assert(kMidiInPortCount == kMidiOutPortCount);
constexpr int kDriverVersionPlatform = 2;
constexpr int kDriverVersionProduct = 14;
constexpr int kVersionLength = 48;

// The layout is kept from one opening to the next; a new start opens it collapsed.
bool expandedLayout = false;
const GlobalReset expandedLayoutReset([] { expandedLayout = false; });

// Lives for the whole dialog. TakeChoices writes the user's choices into setup, while the two
// device lists stay as they were read.
struct SetupState {
    MidiSetup setup;
    std::vector<MidiSetupDevice> inputs;
    std::vector<MidiSetupDevice> outputs;
};

void FillDeviceList(HWND dialog, int id, const std::vector<MidiSetupDevice>& devices, const std::u16string& name) {
    SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
    const auto chosen =
        std::find_if(devices.begin(), devices.end(), [&](const MidiSetupDevice& d) { return d.name == name; });
    // The selection made below is a position in devices, so the list box has to keep the items in
    // the order they are added here. The device number travels as item data, from where
    // SelectedDevice reads it back.
    for (const MidiSetupDevice& device : devices) {
        const auto index =
            SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(device.name.c_str()));
        SendDlgItemMessageW(dialog, id, CB_SETITEMDATA, WPARAM(index), LPARAM(device.device));
    }
    // Without a device of that name the row shows the no-device item, the last.
    const size_t selected = chosen != devices.end() ? size_t(chosen - devices.begin()) : devices.size() - 1;
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, selected, 0);
}

// The selected device of a row and its text.
MidiSetupDevice SelectedDevice(HWND dialog, int id) {
    // The answer is negative when nothing is selected, and the row then gets a default device.
    const auto index = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return {};
    // The buffer holds 255 units and the terminator. A longer text is not fetched and leaves the
    // name empty, since CB_GETLBTEXT does not know the buffer's size.
    WCHAR text[256] = {};
    if (SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, WPARAM(index), 0) < 256)
        SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
    return {text, static_cast<int32_t>(SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, WPARAM(index), 0))};
}

int16_t ShownBase(HWND dialog, int id) {
    // The dialog counts bases from 1 and the set-up from 0, so a shown 1 is stored as 0. An empty
    // or unreadable field reads as 0 and is raised to 1; a number that is too high is stored as
    // kMidiHighestBase.
    const int shown = static_cast<int>(GetDlgItemInt(dialog, id, nullptr, TRUE));
    return static_cast<int16_t>(std::clamp(shown, 1, kMidiHighestBase + 1) - 1);
}

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void Check(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// While the input names follow the devices, the input rows cannot be changed.
void ApplyAutoInputRule(HWND dialog) {
    const BOOL manual = !Checked(dialog, Item::kAutoInputNames);
    // Visibility counts as well, so a row hidden by the collapsed layout is not enabled here.
    for (int row = 0; row < kRows; ++row)
        for (int first : {Item::kInputDevice, Item::kInputBase, Item::kSyncMaster})
            if (HWND item = GetDlgItem(dialog, first + row))
                EnableWindow(item, manual && IsWindowVisible(item));
}

void ShowItem(HWND dialog, int id, bool show) {
    // A hidden item is disabled too, so that its access key cannot reach it. Ids that the template
    // lacks are passed over.
    if (HWND item = GetDlgItem(dialog, id)) {
        ShowWindow(item, show ? SW_SHOW : SW_HIDE);
        EnableWindow(item, show);
    }
}

// The dialog's right and bottom edges move to the marker of the layout.
void LayOut(HWND dialog) {
    for (int id : kExpandedItems)
        ShowItem(dialog, id, expandedLayout);
    for (int first : kExpandedRows)
        for (int row = 0; row < kRows; ++row)
            ShowItem(dialog, first + row, expandedLayout);
    SetDlgItemTextW(dialog, Item::kMoreLess, expandedLayout ? kMidiHideAdvancedText : kMidiShowAdvancedText);
    RECT marker{};
    // Only the marker's left and top edges matter: they give the new client size. If the marker is
    // missing, the window keeps its size.
    if (GetDlgItemRect(dialog, expandedLayout ? Item::kExpandedMarker : Item::kCollapsedMarker, marker)) {
        RECT window{};
        RECT client{};
        GetWindowRect(dialog, &window);
        GetClientRect(dialog, &client);
        // The client rectangle starts at 0, so its right edge is its width. A window 410 wide with
        // a client width of 400 has a frame of 10, and a marker at 380 then makes the window 390
        // wide.
        const int frameWidth = (window.right - window.left) - client.right;
        const int frameHeight = (window.bottom - window.top) - client.bottom;
        MoveWindow(dialog, window.left, window.top, marker.left + frameWidth, marker.top + frameHeight, TRUE);
    }
    // Has to come last, because ShowItem enables the input rows it shows, even while the input
    // names follow the devices.
    ApplyAutoInputRule(dialog);
}

void FillRows(HWND dialog, const SetupState& state) {
    for (int row = 0; row < kRows; ++row) {
        const MidiInPortInfo& input = state.setup.inputs[size_t(row)];
        FillDeviceList(dialog, Item::kInputDevice + row, state.inputs, input.name);
        SetDlgItemInt(dialog, Item::kInputBase + row, UINT(input.base + 1), TRUE);
        const MidiOutPortInfo& output = state.setup.outputs[size_t(row)];
        FillDeviceList(dialog, Item::kOutputDevice + row, state.outputs, output.name);
        SetDlgItemInt(dialog, Item::kOutputBase + row, UINT(output.base + 1), TRUE);
        Check(dialog, Item::kOutMatch + row, output.outMatch);
        Check(dialog, Item::kTxMidiSync + row, output.txMidiSync);
        Check(dialog, Item::kTxMtc + row, output.txMtc);
    }
    // The sync master is a row counted from 0, so 0 checks the first button and clears the others.
    // The buttons need consecutive ids for this.
    CheckRadioButton(dialog, Item::kSyncMaster, Item::kSyncMaster + kRows - 1,
                     Item::kSyncMaster + state.setup.syncMaster);
    Check(dialog, Item::kAutoInputNames, state.setup.autoInputNames);
    Check(dialog, Item::kOutputReset, state.setup.outputReset);
    SetDlgItemInt(dialog, Item::kInLatency, UINT(state.setup.inLatency), TRUE);
}

// The rows as the user left them; a device chosen twice keeps the dialog open, expanded, with a warning.
bool TakeChoices(HWND dialog, SetupState& state) {
    // The choices are written straight into the dialog's state, so after a refused OK it already
    // holds them, though they were not applied.
    MidiSetup& setup = state.setup;
    setup.autoInputNames = Checked(dialog, Item::kAutoInputNames);
    for (int row = 0; row < kRows; ++row) {
        const MidiSetupDevice input = SelectedDevice(dialog, Item::kInputDevice + row);
        setup.inputs[size_t(row)] = {input.name, ShownBase(dialog, Item::kInputBase + row), input.device};
        // With no button checked, the earlier sync master stays.
        if (Checked(dialog, Item::kSyncMaster + row))
            setup.syncMaster = static_cast<int16_t>(row);
        const MidiSetupDevice output = SelectedDevice(dialog, Item::kOutputDevice + row);
        MidiOutPortInfo& port = setup.outputs[size_t(row)];
        port.name = output.name;
        port.device = output.device;
        port.base = ShownBase(dialog, Item::kOutputBase + row);
        port.outMatch = Checked(dialog, Item::kOutMatch + row);
        port.txMidiSync = Checked(dialog, Item::kTxMidiSync + row);
        port.txMtc = Checked(dialog, Item::kTxMtc + row);
    }
    setup.outputReset = Checked(dialog, Item::kOutputReset);
    setup.inLatency = static_cast<int32_t>(GetDlgItemInt(dialog, Item::kInLatency, nullptr, TRUE));
    // A negative answer means success here; 0 or more reports a conflict.
    if (ApplyMidiSetup(setup) < 0)
        return true;
    MessageBoxW(dialog, kMidiSameDeviceText, kMidiMapperPortName, MB_ICONEXCLAMATION | MB_OK | MB_TASKMODAL);
    // Set before LayOut, which reads it. The layout also stays expanded for the next opening.
    expandedLayout = true;
    LayOut(dialog);
    return false;
}

void InitDialog(HWND dialog, SetupState& state) {
    FillRows(dialog, state);
    WCHAR version[kVersionLength] = {};
    FormatVersionNameLong(ScvMIDIDriverVersion(nullptr, 0), version, kDriverVersionPlatform, kDriverVersionProduct,
                          kVersionLength);
    SetDlgItemTextW(dialog, Item::kVersion, version);
    LayOut(dialog);
    // This button is not among the expanded items, so a later change of layout does not bring it
    // back.
    if (!MidiSetupHasSynthButton())
        ShowItem(dialog, Item::kSynthSettings, false);
}

int MidiSetupCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& state = *static_cast<SetupState*>(data);
    if (message == WM_INITDIALOG) {
        InitDialog(dialog, state);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case IDOK:
        // A refused set-up leaves the dialog open, so the user can correct the rows and press OK
        // again.
        if (TakeChoices(dialog, state))
            EndDialog(dialog, IDOK);
        return 1;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return 1;
    case Item::kAutoInputNames:
        ApplyAutoInputRule(dialog);
        return 1;
    case Item::kMoreLess:
        expandedLayout = !expandedLayout;
        LayOut(dialog);
        return 1;
    case Item::kSynthSettings:
        OpenSoftSynthDialog(dialog);
        return 1;
    case Item::kPercussionInputMaps:
        RunPercussionInputMapsDialog();
        return 1;
    default:
        return 0;
    }
}

} // namespace

void RunMidiSetupDialog(HWND parent) {
    // The device lists are read once, so a device connected while the dialog is open appears only
    // at the next opening. The state is a local variable, which is enough because the modal call
    // returns only after the dialog has closed.
    SetupState state{ReadMidiSetup(), MidiSetupInputDevices(), MidiSetupOutputDevices()};
    RunModalDialog(kMidiSetupDialog, MidiSetupCallback, parent, &state, AfxGetResourceHandle());
}
