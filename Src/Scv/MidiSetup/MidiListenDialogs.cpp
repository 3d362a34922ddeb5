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
#include "Scv/Win/Mfc/DialogLayer.h"

#include <cstdlib>

namespace {

constexpr int16_t kListenQueueSize = 32;
constexpr UINT_PTR kListenTimer = 1;
constexpr UINT kListenPeriod = 33;
// System messages (status 0xF0 and above) are not queued, nor the timing clock among them.
constexpr uint16_t kSystemStatusFilter = 0x0080;
constexpr uint16_t kClockFilter = 0x0100;
constexpr int kNoteNameSize = 16;
constexpr int16_t kKeyboardKeys = 128;

// The paused tool of the running listening dialog.
bool toolPaused = false;

struct Listening {
    MidiListenHandler handler;
    void* data;
    bool timerSeen;
};

void EndListening(HWND dialog) {
    KillTimer(dialog, kListenTimer);
    EndDialogWithResult(dialog, FALSE);
}

int ListenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* listening = static_cast<Listening*>(userData);
    if (!listening)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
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
        listening->timerSeen = true;
        [[fallthrough]];
    case WM_COMMAND:
        if (listening->handler(dialog, message, wParam, lParam, listening->data))
            EndListening(dialog);
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return listening->handler(dialog, message, wParam, lParam, listening->data);
    default:
        return 0;
    }
}

// The next struck note of the input (a note-on of non-zero velocity); every other event read is passed over. At
// most one event is read.
bool ReadStruckNote(MIDIPACKET& packet) {
    if (!ScvRcv(&packet, false))
        return false;
    return (packet.status & 0xF0) == DriverStatus::kNoteOn && packet.data[1] != 0;
}

struct NoteRecord {
    int16_t source = 0;
    int16_t note = 0;
    int16_t velocity = 0;
    bool found = false;
};

struct TwoNoteRecord {
    int16_t source = 0;
    int16_t first = -1;
    int16_t second = 0;
    bool found = false;
};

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
    if (message != WM_TIMER || !ScvRcv(&record.packet, false))
        return 0;
    record.found = record.packet.status < DriverStatus::kClock;
    return record.found ? 1 : 0;
}

} // namespace

void SetDlgItemMidiNote(HWND dialog, int id, int16_t key) {
    WCHAR text[kNoteNameSize] = {};
    MidiNoteToText(key, text, kNoteNameSize, 1);
    SetDlgItemTextW(dialog, id, text);
}

int16_t GetDlgItemMidiNote(HWND dialog, int id, int16_t unread) {
    WCHAR text[kNoteNameSize] = {};
    GetDlgItemTextW(dialog, id, text, kNoteNameSize);
    const auto key = static_cast<int16_t>(TextToMidiNote(text));
    return key >= 0 && key < kKeyboardKeys ? key : unread;
}

bool StartMidiListening(int16_t queueSize, bool pauseTool) {
    const DialogLayerServices& services = GetDialogLayerServices();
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

void StopMidiListening(bool resumeTool) {
    ScvStopMIDI();
    ScvZeroQueue(kInputQueue);
    ScvFilterMIDI(0, 0);
    const DialogLayerServices& services = GetDialogLayerServices();
    if (resumeTool && toolPaused && services.pauseCurrentTool)
        services.pauseCurrentTool(false);
    toolPaused = false;
}

bool RunMidiListenDialog(int dialogId, MidiListenHandler handler, HWND parent, void* data) {
    if (!StartMidiListening(kListenQueueSize, true))
        return false;
    Listening listening{handler, data, false};
    RunModalDialog(static_cast<WORD>(dialogId != 0 ? dialogId : MidiListenDialog::kAnyMessage), ListenProc, parent,
                   &listening, ResourceLibraryHandle);
    StopMidiListening(true);
    return listening.timerSeen;
}

bool ListenForNote(HWND parent, int sourceItem, int noteItem, int16_t* source, int16_t* note, int velocityItem,
                   int16_t* velocity, int dialogId) {
    NoteRecord record;
    RunMidiListenDialog(dialogId, NoteHandler, parent, &record);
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

bool ListenForTwoNotes(HWND parent, int sourceItem, int firstItem, int secondItem) {
    TwoNoteRecord record;
    RunMidiListenDialog(MidiListenDialog::kTwoNotes, TwoNoteHandler, parent, &record);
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
    RunMidiListenDialog(MidiListenDialog::kInterval, TwoNoteHandler, parent, &record);
    if (!record.found)
        return false;
    if (item != 0)
        SetDlgItemInt(parent, item, static_cast<UINT>(std::abs(record.second - record.first)), FALSE);
    return true;
}

bool ListenForMidiEvent(HWND parent, MIDIPACKET& packet) {
    EventRecord record;
    RunMidiListenDialog(MidiListenDialog::kAnyMessage, EventHandler, parent, &record);
    if (record.found)
        packet = record.packet;
    return record.found;
}
