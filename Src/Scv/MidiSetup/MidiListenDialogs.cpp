/*
 * Listens to MIDI input from a modal dialog and hands what was heard to the caller's variables or
 * dialog items. RunMidiInputDialog starts the input, runs ListenProc, which polls on a timer and
 * passes messages to a handler, and stops the input again. A non-zero answer from the handler to a
 * tick or a command closes the dialog, and the handler leaves its result in a record owned by the
 * calling function. The functions at the end move message definitions between dialog fields and a
 * structure, without listening.
 */
#include "Scv/MidiSetup/MidiListenDialogs.h"

#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int16_t kListenQueueSize = 32;
constexpr UINT_PTR kListenTimer = 1;
// In milliseconds, so about 30 ticks a second; as the note and event handlers read one event a
// tick, this also bounds how fast waiting events are taken.
constexpr UINT kListenPeriod = 33;
// System messages (status 0xF0 and above) are not queued, nor the timing clock among them.
constexpr uint16_t kSystemStatusFilter = 0x0080;
constexpr uint16_t kClockFilter = 0x0100;
constexpr int kNoteNameSize = 16;
constexpr int16_t kKeyboardKeys = 128;

// The paused tool of the running listening dialog.
bool toolPaused = false;

// What ListenProc needs between messages. The handler's data is only passed through, and timerSeen
// records that at least one tick came.
struct Listening {
    MidiListenHandler handler;
    void* data;
    bool timerSeen;
};

// The way out once the timer runs: it is stopped first, so that no further tick is set off while
// the dialog closes.
void EndListening(HWND dialog) {
    KillTimer(dialog, kListenTimer);
    EndDialogWithResult(dialog, FALSE);
}

// Returns non-zero for a message it has dealt with. The dialog's own result is always FALSE,
// because the outcome travels in the handler's record.
int ListenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* listening = static_cast<Listening*>(userData);
    if (!listening)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        // The handler sees the opening before the timer exists and can close the dialog at once;
        // that is why both exits here skip EndListening.
        if (listening->handler(dialog, message, wParam, lParam, listening->data)) {
            EndDialogWithResult(dialog, FALSE);
        } else if (!SetTimer(dialog, kListenTimer, kListenPeriod, nullptr)) {
            ReportMensorError(MensorError::TimerFailed, static_cast<intptr_t>(GetLastError()));
            EndDialogWithResult(dialog, FALSE);
        }
        return 1;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            EndListening(dialog);
        return 1;
    case WM_TIMER:
        // Set before the handler runs, so a dialog that ends on its very first tick still counts
        // as having listened.
        listening->timerSeen = true;
        [[fallthrough]];
    case WM_COMMAND:
        if (listening->handler(dialog, message, wParam, lParam, listening->data))
            EndListening(dialog);
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A click's answer goes back to the system and does not end the dialog, unlike the answer
        // to a tick or a command.
        return listening->handler(dialog, message, wParam, lParam, listening->data);
    default:
        return 0;
    }
}

// The next struck note of the input (a note-on of non-zero velocity); every other event read is passed over. At
// most one event is read.
bool ReadStruckNote(MIDIPACKET& packet) {
    // Does not wait: with no event queued the tick simply ends, and the dialog stays responsive.
    if (!ScvRcv(&packet, false))
        return false;
    // The low four bits of the status are the channel, so 0x93 is masked to 0x90 and counts as a
    // note-on. Velocity 0 is the MIDI way of releasing a key with a note-on.
    return (packet.status & 0xF0) == DriverStatus::kNoteOn && packet.data[1] != 0;
}

// The result of NoteHandler; found stays false when the dialog is cancelled, and the other fields
// then mean nothing.
struct NoteRecord {
    int16_t source = 0;
    int16_t note = 0;
    int16_t velocity = 0;
    bool found = false;
};

// A first of -1 means that no note has been struck yet; 0 could not serve, being a valid key.
struct TwoNoteRecord {
    int16_t source = 0;
    int16_t first = -1;
    int16_t second = 0;
    bool found = false;
};

// Ends on the first struck note or on Cancel, and only the note sets found.
int NoteHandler(HWND, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& record = *static_cast<NoteRecord*>(data);
    MIDIPACKET packet{};
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL;
    if (message != WM_TIMER || !ReadStruckNote(packet))
        return 0;
    record = {packet.virtChannel, packet.data[0], packet.data[1], true};
    return 1;
}

// Needs two struck notes on separate ticks. For 60 and then 67, the first is stored with its
// source and 0 keeps the dialog open; the second is stored, sets found and closes it. Cancelling
// in between leaves found false, so callers drop the half-filled record.
int TwoNoteHandler(HWND, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& record = *static_cast<TwoNoteRecord*>(data);
    MIDIPACKET packet{};
    if (message == WM_INITDIALOG)
        record.first = -1;
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL;
    if (message != WM_TIMER || !ReadStruckNote(packet))
        return 0;
    if (record.first < 0) {
        record.source = packet.virtChannel;
        record.first = packet.data[0];
        return 0;
    }
    record.second = packet.data[0];
    record.found = true;
    return 1;
}

struct EventRecord {
    MIDIPACKET packet{};
    bool found = false;
};

// The first event of the input that is not a real-time message (status from 0xF8 on).
int EventHandler(HWND, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& record = *static_cast<EventRecord*>(data);
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL;
    // The event is read straight into the record, so a passed-over real-time message is
    // overwritten by the next one; the packet counts only when found is true.
    if (message != WM_TIMER || !ScvRcv(&record.packet, false))
        return 0;
    record.found = record.packet.status < DriverStatus::kClock;
    return record.found ? 1 : 0;
}

// The MIDI clock counts milliseconds; the fastest tapping counted is 500 beats a minute.
constexpr uint32_t kClockTicksPerMinute = 60000;
constexpr uint32_t kMostTapsPerMinute = 500;
constexpr uint8_t kTestKey = 60;
constexpr uint8_t kTestVelocity = 1;

// State of the tempo dialog across ticks. The parent and item say where OK writes the tempo,
// startTempo is what Cancel returns to, and lastTap is the clock time of the last tap counted.
struct TempoRecord {
    HWND parent = nullptr;
    int item = 0;
    int32_t tempo = 0;
    int32_t startTempo = 0;
    uint32_t lastTap = 0;
    uint32_t shortest = 1;
    bool firstTap = true;
};

void ShowTempo(HWND dialog, const TempoRecord& record) {
    SetDlgItemInt(dialog, MidiListenDialog::kTempoItem, static_cast<UINT>(record.tempo), TRUE);
}

// Struck notes serve as taps and never close the dialog, so the user can go on tapping until the
// figure settles. Only OK and Cancel end it.
int TempoHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& record = *static_cast<TempoRecord*>(data);
    MIDIPACKET packet{};
    switch (message) {
    case WM_INITDIALOG:
        record.firstTap = true;
        // 60000 / 500 gives 120 ms as the least distance between taps. The lower bound of 1 keeps
        // a zero distance from reaching the division below.
        record.shortest = std::max<uint32_t>(kClockTicksPerMinute / kMostTapsPerMinute, 1);
        ShowTempo(dialog, record);
        return 0;
    case WM_TIMER: {
        if (!ReadStruckNote(packet))
            return 0;
        const auto time = static_cast<uint32_t>(packet.time);
        // The first tap only sets the reference; a tempo needs the distance between two.
        if (record.firstTap) {
            record.firstTap = false;
            record.lastTap = time;
            return 0;
        }
        // A tap closer than the fastest tempo counted is passed over and leaves the reference where it was.
        const uint32_t distance = time - record.lastTap;
        // The distance is unsigned, so it stays right when the 32-bit time wraps around between
        // two taps.
        if (distance < record.shortest)
            return 0;
        // Each pair of taps counts alone, without averaging, and the division drops the fraction:
        // 500 ms gives 120, 700 ms gives 85.
        record.tempo = static_cast<int32_t>(kClockTicksPerMinute / distance);
        record.lastTap = time;
        ShowTempo(dialog, record);
        return 0;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            SetDlgItemInt(record.parent, record.item, static_cast<UINT>(record.tempo), TRUE);
            return 1;
        case IDCANCEL:
            // Puts back the tempo the dialog opened with, which ListenForTempo then returns; the
            // parent's item is not touched.
            record.tempo = record.startTempo;
            return 1;
        // Sends a very soft middle C to the output at once and keeps the dialog open.
        case MidiListenDialog::kTempoTest:
            packet.time = ScvTimeMIDI(false);
            packet.status = DriverStatus::kNoteOn;
            packet.dataBytes = 2;
            packet.data[0] = kTestKey;
            packet.data[1] = kTestVelocity;
            ScvXmit(kSendNow, &packet);
            return 0;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

} // namespace

void SetDlgItemMidiNote(HWND dialog, int id, int16_t key) {
    WCHAR text[kNoteNameSize] = {};
    MidiNoteToText(key, text, kNoteNameSize, 1);
    SetDlgItemTextW(dialog, id, text);
}

// Gives back unread for text whose key lies outside 0 to 127, so the caller chooses how a bad
// entry is reported.
int16_t GetDlgItemMidiNote(HWND dialog, int id, int16_t unread) {
    WCHAR text[kNoteNameSize] = {};
    GetDlgItemTextW(dialog, id, text, kNoteNameSize);
    const auto key = static_cast<int16_t>(TextToMidiNote(text));
    return key >= 0 && key < kKeyboardKeys ? key : unread;
}

// On success the caller owes a StopMidiListening. On failure everything begun here has been undone
// and the user told, so Stop must not follow.
bool StartMidiListening(int16_t queueSize, bool pauseTool) {
    const DialogLayerServices& services = GetDialogLayerServices();
    // True only when the service exists and reports that it paused the tool, which is why the
    // failure path below can call it without testing it again.
    toolPaused = pauseTool && services.pauseCurrentTool && services.pauseCurrentTool(true);
    if (ScvAllocMIDI(kInputQueue, queueSize)) {
        ScvSyncMIDI(SyncMode::kInternalAlt);
        if (ScvStartMIDI(true)) {
            ScvTimeMIDI(true);
            ScvFilterMIDI(kSystemStatusFilter, kClockFilter);
            return true;
        }
        ScvZeroQueue(kInputQueue);
    }
    AlertBox(GetUiService().MainWindow(), MB_OK | MB_ICONEXCLAMATION, LibraryString::MidiStartFailedAlert);
    if (toolPaused)
        services.pauseCurrentTool(false);
    toolPaused = false;
    return false;
}

// Ends what StartMidiListening began and clears its filters. Without resumeTool the tool stays
// paused, and since the flag is cleared regardless, a later stop will not resume it either.
void StopMidiListening(bool resumeTool) {
    ScvStopMIDI();
    ScvZeroQueue(kInputQueue);
    ScvFilterMIDI(0, 0);
    const DialogLayerServices& services = GetDialogLayerServices();
    if (resumeTool && toolPaused && services.pauseCurrentTool)
        services.pauseCurrentTool(false);
    toolPaused = false;
}

// The result says that the dialog ran long enough for a tick, not that anything was heard: a
// cancelled dialog usually returns true too. Callers therefore look at found in their own record.
// A dialogId of 0 uses the any-message template.
bool RunMidiInputDialog(int dialogId, MidiListenHandler handler, HWND parent, void* data) {
    if (!StartMidiListening(kListenQueueSize, true))
        return false;
    Listening listening{handler, data, false};
    RunModalDialog(static_cast<WORD>(dialogId != 0 ? dialogId : MidiListenDialog::kAnyMessage), ListenProc, parent,
                   &listening, ResourceLibraryHandle);
    StopMidiListening(true);
    return listening.timerSeen;
}

// Each item id of 0 and each null pointer is skipped, so a caller asks only for what it needs.
// When no note was heard, neither the items nor the variables are changed.
bool ListenForNote(HWND parent, int sourceItem, int noteItem, int16_t* source, int16_t* note, int velocityItem,
                   int16_t* velocity, int dialogId) {
    NoteRecord record;
    RunMidiInputDialog(dialogId, NoteHandler, parent, &record);
    if (!record.found)
        return false;
    if (sourceItem != 0)
        SetDlgItemPlusOne(parent, sourceItem, record.source);
    if (noteItem != 0)
        SetDlgItemMidiNote(parent, noteItem, record.note);
    if (velocityItem != 0)
        SetDlgItemInt(parent, velocityItem, static_cast<UINT>(record.velocity), FALSE);
    if (source)
        *source = record.source;
    if (note)
        *note = record.note;
    if (velocity)
        *velocity = record.velocity;
    return true;
}

// The source shown is that of the first note; the second may come from another one.
bool ListenForTwoNotes(HWND parent, int sourceItem, int firstItem, int secondItem) {
    TwoNoteRecord record;
    RunMidiInputDialog(MidiListenDialog::kTwoNotes, TwoNoteHandler, parent, &record);
    if (!record.found)
        return false;
    if (sourceItem != 0)
        SetDlgItemPlusOne(parent, sourceItem, record.source);
    if (firstItem != 0)
        SetDlgItemMidiNote(parent, firstItem, record.first);
    if (secondItem != 0)
        SetDlgItemMidiNote(parent, secondItem, record.second);
    return true;
}

bool ListenForInterval(HWND parent, int item) {
    TwoNoteRecord record;
    RunMidiInputDialog(MidiListenDialog::kInterval, TwoNoteHandler, parent, &record);
    if (!record.found)
        return false;
    // The distance in semitones whatever the order of the notes: 60 then 67 and 67 then 60 both
    // show 7.
    if (item != 0)
        SetDlgItemInt(parent, item, static_cast<UINT>(std::abs(record.second - record.first)), FALSE);
    return true;
}

int32_t ListenForTempo(HWND parent, int item) {
    TempoRecord record;
    record.parent = parent;
    record.item = item;
    // The item's value is rounded, 119.6 becoming 120, and kept twice: once to be replaced by
    // tapping and once for Cancel. If listening cannot start, this rounded value is what the
    // function returns.
    record.tempo = record.startTempo = static_cast<int32_t>(std::lround(GetDlgItemDouble(parent, item)));
    RunMidiInputDialog(MidiListenDialog::kTempo, TempoHandler, parent, &record);
    return record.tempo;
}

bool RunMidiListenDialog(HWND owner, MIDIPACKET& packet) {
    EventRecord record;
    RunMidiInputDialog(MidiListenDialog::kAnyMessage, EventHandler, owner, &record);
    // The caller's packet is replaced only by an event that was accepted.
    if (record.found)
        packet = record.packet;
    return record.found;
}

bool ListenForMidiMessage(HWND parent, MIDIPACKET& packet) {
    return RunMidiListenDialog(parent, packet);
}

bool ListenForMidiMessageToItems(HWND parent, MIDIPACKET* message, int sourceItem, int statusItem, int data1Item,
                                 int data2Item) {
    constexpr int kByteDigits = 2;
    // Works on a copy, so the caller's message changes only at the end, after something was heard;
    // a null message just means that the items alone are filled.
    MIDIPACKET heard = message ? *message : MIDIPACKET{};
    if (!ListenForMidiMessage(parent, heard))
        return false;
    if (sourceItem != 0)
        SetDlgItemPlusOne(parent, sourceItem, heard.virtChannel);
    const struct {
        int item;
        uint8_t value;
    } bytes[] = {{statusItem, heard.status}, {data1Item, heard.data[0]}, {data2Item, heard.data[1]}};
    for (const auto& b : bytes)
        if (b.item != 0)
            SetDlgItemHex(parent, b.item, b.value, kByteDigits);
    if (message)
        *message = heard;
    return true;
}

// An item id of 0 means that the dialog lacks that field, and the message keeps its present value
// there.
void ReadMidiMessageFields(HWND dialog, MidiMessageDefinition& message, const MidiMessageItems& items) {
    constexpr int16_t kLeastSecondNumber = 1;
    if (items.firstNumber != 0)
        message.firstNumber = static_cast<int16_t>(GetDlgItemULong(dialog, items.firstNumber));
    if (items.secondNumber != 0) {
        const auto second = static_cast<int16_t>(GetDlgItemULong(dialog, items.secondNumber));
        // The number is cut to 16 bits before the test, so besides 0 a typed 40000, which becomes
        // -25536, is also stored as 1.
        message.secondNumber = second <= 0 ? kLeastSecondNumber : second;
    }
    if (items.channel != 0)
        message.channel = static_cast<uint8_t>(GetDlgItemMinusOne7(dialog, items.channel, false));
    const int dataItems[] = {items.data1, items.data2, items.data3};
    for (int i = 0; i < 3; ++i)
        if (dataItems[i] != 0)
            message.data[i] = static_cast<uint8_t>(GetDlgItemHexOrDecimal(dialog, dataItems[i]));
}

// The counterpart of ReadMidiMessageFields, with the same meaning of an item id of 0.
void WriteMidiMessageFields(HWND dialog, const MidiMessageDefinition& message, const MidiMessageItems& items) {
    constexpr int kByteDigits = 2;
    if (items.firstNumber != 0)
        SetDlgItemULong(dialog, items.firstNumber, static_cast<uint16_t>(message.firstNumber));
    if (items.secondNumber != 0)
        SetDlgItemULong(dialog, items.secondNumber, static_cast<uint16_t>(message.secondNumber));
    if (items.channel != 0)
        SetDlgItemPlusOne(dialog, items.channel, message.channel);
    const int dataItems[] = {items.data1, items.data2, items.data3};
    for (int i = 0; i < 3; ++i)
        if (dataItems[i] != 0)
            SetDlgItemHex(dialog, dataItems[i], message.data[i], kByteDigits);
}
