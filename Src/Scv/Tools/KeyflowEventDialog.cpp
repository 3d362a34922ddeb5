/*
 * Runs a modal dialog that edits when a take starts and which MIDI events serve as its start and
 * tap patterns. The dialog procedure fills two rows of controls from the caller's KeyflowOptions,
 * and from then on the controls hold the edits, including an event picked up through Listen. OK
 * reads both rows into temporaries and writes the options after both have passed, so Cancel or a
 * bad number leaves the options as they were.
 */
#include "Scv/Tools/KeyflowEventDialog.h"

#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Midi/KeyflowTake.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <array>

namespace {

constexpr WORD kTemplate = 7300;
constexpr UINT kEventKindList = 62400;
// When a take starts: at once, with any event, or with the start event.
constexpr int kAtOnceItem = 9, kAnyEventItem = 10, kStartEventItem = 11;
constexpr int32_t kStartsAtOnce = 3, kStartsWithAnyEvent = 2, kStartsWithPattern = 0;
// Each event's row: its kind, its number, pressed or released, and Listen.
struct EventRow {
    int kind, number, pressed, released, listen;
};
constexpr EventRow kStartRow{12, 13, 14, 15, 16};
constexpr EventRow kTapRow{22, 23, 24, 25, 26};
// The kinds of the list in its order (entries from 1).
constexpr std::array<uint8_t, 3> kKinds{DriverStatus::kNoteOn, DriverStatus::kController, 0xC0};
constexpr uint8_t kPressedValue = 127;
constexpr int kHighestNumber = 127;

void ShowPattern(HWND dialog, const EventRow& row, const TapEventPattern& pattern) {
    // A status that is not in kKinds shows as entry 1, the note-on.
    int entry = 1;
    for (size_t i = 0; i < kKinds.size(); ++i)
        if (kKinds[i] == pattern.status)
            entry = static_cast<int>(i) + 1;
    SetDlgComboSelection(dialog, row.kind, entry);
    SetDlgItemInt(dialog, row.number, pattern.data1, FALSE);
    // Any non-zero onFlag shows as pressed and its exact value is dropped: a key heard at velocity
    // 64 is stored as 127 on OK.
    CheckRadioButton(dialog, row.pressed, row.released, pattern.onFlag != 0 ? row.pressed : row.released);
}

// False, with the number's text selected, when the number is not one of 0-127.
bool ReadPattern(HWND dialog, const EventRow& row, TapEventPattern& pattern) {
    // An empty or non-numeric field makes GetDlgItemInt return 0, which would pass as a valid
    // number, so this flag has to be tested too.
    BOOL read = FALSE;
    const UINT number = GetDlgItemInt(dialog, row.number, &read, FALSE);
    if (!read || number > kHighestNumber) {
        SetFocus(GetDlgItem(dialog, row.number));
        SendDlgItemMessageW(dialog, row.number, EM_SETSEL, 0, -1);
        MessageBeep(MB_ICONEXCLAMATION);
        return false;
    }
    const int entry = GetDlgComboSelection(dialog, row.kind);
    // With no usable selection the kind falls back to the note-on, which keeps the index inside
    // kKinds; entry 2 gives index 1, the controller.
    pattern.status = kKinds[entry >= 1 && entry <= static_cast<int>(kKinds.size()) ? entry - 1 : 0];
    pattern.data1 = static_cast<uint8_t>(number);
    pattern.onFlag = IsDlgButtonChecked(dialog, row.pressed) == BST_CHECKED ? kPressedValue : 0;
    return true;
}

struct Heard {
    TapEventPattern pattern{};
    bool found = false;
};

// The first note, controller or program change played.
int HearEvent(HWND, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& heard = *static_cast<Heard*>(data);
    // On Cancel found is still false, so Listen leaves the row unchanged.
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL;
    if (message != WM_TIMER)
        return 0;
    MIDIPACKET packet{};
    // Packets of other kinds are taken from the input and dropped until one matches or none is
    // left.
    while (ScvRcv(&packet, false)) {
        // The low four bits of a channel message are its channel; without them 0x93 matches as
        // 0x90, so a note counts on whichever channel it is played.
        const uint8_t kind = packet.status & 0xF0;
        // A note-off is the key released.
        const bool off = kind == DriverStatus::kNoteOff;
        const uint8_t as = off ? DriverStatus::kNoteOn : kind;
        for (uint8_t k : kKinds)
            if (k == as) {
                // A note-on with velocity 0 also gives onFlag 0, so the row shows it as released,
                // just like a note-off.
                heard.pattern = {as, packet.data[0], static_cast<uint8_t>(off ? 0 : packet.data[1])};
                heard.found = true;
                return 1;
            }
    }
    return 0;
}

void Listen(HWND dialog, const EventRow& row) {
    Heard heard;
    RunMidiListenDialog(MidiListenDialog::kAnyMessage, HearEvent, dialog, &heard);
    if (heard.found)
        ShowPattern(dialog, row, heard.pattern);
}

int EventDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    KeyflowOptions& options = *static_cast<KeyflowOptions*>(data);
    switch (message) {
    case WM_INITDIALOG: {
        for (const EventRow& row : {kStartRow, kTapRow})
            FillComboFromResource(dialog, row.kind, kEventKindList);
        ShowPattern(dialog, kStartRow, options.startPattern);
        ShowPattern(dialog, kTapRow, options.tapPattern);
        const int starts = options.startEventKind == kStartsAtOnce         ? kAtOnceItem
                           : options.startEventKind == kStartsWithAnyEvent ? kAnyEventItem
                                                                           : kStartEventItem;
        // CheckRadioButton clears the whole id range from 9 to 11, so these three ids must stay
        // consecutive.
        CheckRadioButton(dialog, kAtOnceItem, kStartEventItem, starts);
        return 1;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDCANCEL:
            EndDialog(dialog, 0);
            return 1;
        case kStartRow.listen:
            Listen(dialog, kStartRow);
            return 1;
        case kTapRow.listen:
            Listen(dialog, kTapRow);
            return 1;
        case IDOK: {
            TapEventPattern start{}, tap{};
            // The first bad row stops the test, so one number is selected at a time; returning
            // without EndDialog keeps the dialog open for a correction.
            if (!ReadPattern(dialog, kStartRow, start) || !ReadPattern(dialog, kTapRow, tap))
                return 1;
            options.startPattern = start;
            options.tapPattern = tap;
            options.startEventKind = IsDlgButtonChecked(dialog, kAtOnceItem) == BST_CHECKED     ? kStartsAtOnce
                                     : IsDlgButtonChecked(dialog, kAnyEventItem) == BST_CHECKED ? kStartsWithAnyEvent
                                                                                                : kStartsWithPattern;
            EndDialog(dialog, IDOK);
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

bool RunKeyflowEventDialog(HWND owner, KeyflowOptions& options) {
    return RunModalDialog(kTemplate, EventDialogProc, owner, &options, ResourceLibraryHandle) == IDOK;
}
