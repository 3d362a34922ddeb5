/*
 * Runs the modal dialog that edits which MIDI events start a take, tap a beat and change the
 * tempo. Opening it copies the caller's options into rows of controls, and each row is described
 * by an EventRow of item numbers, so the same helpers show, read and listen for every event.
 * Listen runs a nested dialog that polls the MIDI input and puts the event it hears into the row's
 * controls, not into the options. OK reads all rows into locals first and writes the options only
 * when every number is valid; Cancel leaves them as they were.
 */
#include "Scv/RealTimeEntry/KeyflowEventDialog.h"

#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Util/Durations.h"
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
// Each event's row: its kind, its number, pressed or released, and Listen; a tempo-change trigger's row also the
// beat and the subdivision it gives.
struct EventRow {
    // Pressed and released must be neighbouring item numbers, because CheckRadioButton clears the
    // whole range from one to the other. The start and tap rows leave beat and subdivision at 0,
    // so those two must not be used as items there.
    int kind, number, pressed, released, listen, beat = 0, subdivision = 0;
};
constexpr EventRow kStartRow{12, 13, 14, 15, 16};
constexpr EventRow kTapRow{22, 23, 24, 25, 26};
constexpr int kTriggersOnItem = 30;
// One row for each entry of the options' triggers, paired by index. The Listen cases in
// EventDialogProc name rows 0 to 2 one by one, so a further trigger needs a row here and a case
// there.
constexpr std::array<EventRow, kTempoTriggers> kTriggerRows{
    {{40, 41, 42, 43, 44, 45, 46}, {50, 51, 52, 53, 54, 55, 56}, {60, 61, 62, 63, 64, 65, 66}}};
constexpr UINT kNoteValueList = 62401;
// The note values of the list in its order (entries from 1); a trigger not set shows a quarter in sixteenths.
constexpr std::array<int16_t, 11> kNoteValues{WHOLE,          HALF,         QUARTER,      EIGHTH,
                                              SIXTEENTH,      THIRTYSECOND, HALF * 3 / 2, QUARTER * 3 / 2,
                                              EIGHTH * 3 / 2, QUARTER / 3,  EIGHTH / 3};
constexpr int kQuarterEntry = 3, kSixteenthEntry = 5;
// The kinds of the list in its order (entries from 1).
constexpr std::array<uint8_t, 3> kKinds{DriverStatus::kNoteOn, DriverStatus::kController, 0xC0};
constexpr uint8_t kPressedValue = 127;
constexpr int kHighestNumber = 127;

// A status not in kKinds selects the first entry. Any onFlag but 0 shows as pressed, so a key
// heard with velocity 64 shows as pressed and is stored by ReadPattern as 127.
void ShowPattern(HWND dialog, const EventRow& row, const TapEventPattern& pattern) {
    int entry = 1;
    for (size_t i = 0; i < kKinds.size(); ++i)
        if (kKinds[i] == pattern.status)
            entry = static_cast<int>(i) + 1;
    SetDlgComboSelection(dialog, row.kind, entry);
    SetDlgItemInt(dialog, row.number, pattern.data1, FALSE);
    CheckRadioButton(dialog, row.pressed, row.released, pattern.onFlag != 0 ? row.pressed : row.released);
}

// False, with the number's text selected, when the number is not one of 0-127.
void ShowNoteValue(HWND dialog, int item, int16_t value, int fallback) {
    int entry = fallback;
    for (size_t i = 0; i < kNoteValues.size(); ++i)
        if (kNoteValues[i] == value)
            entry = static_cast<int>(i) + 1;
    SetDlgComboSelection(dialog, item, entry);
}

// The guard keeps the index in range when the list has no selection. Entry 3 reads index 2, a
// quarter; an entry of 0 takes the fallback entry instead.
int16_t ReadNoteValue(HWND dialog, int item, int fallback) {
    int entry = GetDlgComboSelection(dialog, item);
    if (entry < 1 || entry > static_cast<int>(kNoteValues.size()))
        entry = fallback;
    return kNoteValues[static_cast<size_t>(entry - 1)];
}

// The pattern is written only after the number has passed, so a false return leaves it as it was.
// The caller then keeps the dialog open, with the focus on the field to correct.
bool ReadPattern(HWND dialog, const EventRow& row, TapEventPattern& pattern) {
    BOOL read = FALSE;
    const UINT number = GetDlgItemInt(dialog, row.number, &read, FALSE);
    // An empty field or text that is no number leaves read false; 128 is read but lies out of
    // range. Both end here, while 0 and 127 pass.
    if (!read || number > kHighestNumber) {
        SetFocus(GetDlgItem(dialog, row.number));
        SendDlgItemMessageW(dialog, row.number, EM_SETSEL, 0, -1);
        MessageBeep(MB_ICONEXCLAMATION);
        return false;
    }
    const int entry = GetDlgComboSelection(dialog, row.kind);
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
    // Cancel and a heard event both return 1, so Listen tells them apart by the found flag, not by
    // the result.
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL;
    if (message != WM_TIMER)
        return 0;
    MIDIPACKET packet{};
    // Packets of other kinds are taken from the queue and dropped until one matches or the queue
    // is empty; the next timer message then tries again.
    while (ScvRcv(&packet, false)) {
        // The mask drops the channel, so an event matches whichever channel it was played on: 0xC5
        // becomes 0xC0.
        const uint8_t kind = packet.status & 0xF0;
        // A note-off is the key released.
        const bool off = kind == DriverStatus::kNoteOff;
        const uint8_t as = off ? DriverStatus::kNoteOn : kind;
        for (uint8_t k : kKinds)
            if (k == as) {
                // A note-off is kept as a note-on with value 0, so that it selects the note entry
                // of the kind list with the released button.
                heard.pattern = {as, packet.data[0], static_cast<uint8_t>(off ? 0 : packet.data[1])};
                heard.found = true;
                return 1;
            }
    }
    return 0;
}

void Listen(HWND dialog, const EventRow& row) {
    Heard heard;
    RunMidiInputDialog(MidiListenDialog::kAnyMessage, HearEvent, dialog, &heard);
    if (heard.found)
        ShowPattern(dialog, row, heard.pattern);
}

int EventDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    KeyflowOptions& options = *static_cast<KeyflowOptions*>(data);
    switch (message) {
    case WM_INITDIALOG: {
        // The lists must be filled before ShowPattern selects an entry in them.
        for (const EventRow& row : {kStartRow, kTapRow})
            FillComboFromResource(dialog, row.kind, kEventKindList);
        ShowPattern(dialog, kStartRow, options.startPattern);
        ShowPattern(dialog, kTapRow, options.tapPattern);
        CheckDlgButton(dialog, kTriggersOnItem, options.triggersOn ? BST_CHECKED : BST_UNCHECKED);
        for (size_t i = 0; i < kTriggerRows.size(); ++i) {
            const EventRow& row = kTriggerRows[i];
            const TempoTrigger& trigger = options.triggers[i];
            FillComboFromResource(dialog, row.kind, kEventKindList);
            FillComboFromResource(dialog, row.beat, kNoteValueList);
            FillComboFromResource(dialog, row.subdivision, kNoteValueList);
            // A trigger not set shows no number, and stays unset unless one is typed.
            if (trigger.event.status != 0)
                ShowPattern(dialog, row, trigger.event);
            else
                CheckRadioButton(dialog, row.pressed, row.released, row.pressed);
            ShowNoteValue(dialog, row.beat, trigger.beatDuration, kQuarterEntry);
            ShowNoteValue(dialog, row.subdivision, trigger.subdivision, kSixteenthEntry);
        }
        // Any kind other than 3 or 2 shows as the start event, and OK then stores it as 0.
        const int starts = options.StartEventKind == kStartsAtOnce         ? kAtOnceItem
                           : options.StartEventKind == kStartsWithAnyEvent ? kAnyEventItem
                                                                           : kStartEventItem;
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
        case kTriggerRows[0].listen:
        case kTriggerRows[1].listen:
        case kTriggerRows[2].listen:
            for (const EventRow& row : kTriggerRows)
                if (row.listen == LOWORD(wParam))
                    Listen(dialog, row);
            return 1;
        case IDOK: {
            TapEventPattern start{}, tap{};
            // The first bad number stops the reading, so the focus stays on the earliest field to
            // correct. Returning without EndDialog keeps the dialog open.
            if (!ReadPattern(dialog, kStartRow, start) || !ReadPattern(dialog, kTapRow, tap))
                return 1;
            // Starts out empty rather than as a copy of the options, so clearing a row's number
            // removes the trigger it had.
            std::array<TempoTrigger, kTempoTriggers> triggers{};
            for (size_t i = 0; i < kTriggerRows.size(); ++i) {
                const EventRow& row = kTriggerRows[i];
                // Room for three digits and the terminator. The text only tells an empty row from
                // a filled one, so a typed 0 counts as a number; ReadPattern reads the value
                // itself.
                WCHAR number[4] = {};
                GetDlgItemTextW(dialog, row.number, number, 4);
                // A row without a number sets no trigger.
                if (number[0] == 0)
                    continue;
                if (!ReadPattern(dialog, row, triggers[i].event))
                    return 1;
                triggers[i].beatDuration = ReadNoteValue(dialog, row.beat, kQuarterEntry);
                triggers[i].subdivision = ReadNoteValue(dialog, row.subdivision, kSixteenthEntry);
            }
            // From here on nothing can fail, so the options change as a whole or not at all.
            options.triggers = triggers;
            options.triggersOn = IsDlgButtonChecked(dialog, kTriggersOnItem) == BST_CHECKED;
            options.startPattern = start;
            options.tapPattern = tap;
            options.StartEventKind = IsDlgButtonChecked(dialog, kAtOnceItem) == BST_CHECKED     ? kStartsAtOnce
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

// Edits the caller's options in place. The click options dialog passes a copy, so events confirmed
// here take effect only when that dialog is confirmed too.
bool RunKeyflowEventDialog(HWND owner, KeyflowOptions& options) {
    return RunModalDialog(kTemplate, EventDialogProc, owner, &options, ResourceLibraryHandle) == IDOK;
}
