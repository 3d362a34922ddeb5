/*
 * Edits the engine's click table and count-off through two dialogs, with MIDI input as another way
 * to fill their fields. SVClickDialog goes through the table by set and beat; the message dialog
 * handles the message form's entry for the other beats and chooses the set in use. Listening
 * changes dialog fields and nothing else. On OK both go through StoreClickSettings, which has the
 * engine changed first and then copies the engine's table into the document options, as one
 * undoable step when a document is open.
 */
#include "Scv/MidiSetup/ClickDialog.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/ClickSettings.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kClickNoteNameSize = 16;
constexpr int kClickHexDigits = 2;
// MIDI data bytes run from 0 to 127; the top bit marks a status byte.
constexpr uint8_t kClickDataMask = 0x7F;
constexpr uint8_t kClickByteMask = 0xFF;
constexpr uint8_t kStatusBit = 0x80;

// The first message played, whatever it is: its source and its three bytes.
struct CapturedClickMessage {
    int16_t source = 0;
    uint8_t bytes[3] = {};
    bool found = false;
};

// Takes at most one packet per timer message and returns nonzero to end the listening. Cancel does
// so too but leaves found false, which is how Capture tells the two apart.
int CaptureClickMessageHandler(HWND, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& record = *static_cast<CapturedClickMessage*>(data);
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL;
    MIDIPACKET packet{};
    if (message != WM_TIMER || !ScvRcv(&packet, false))
        return 0;
    record.source = packet.virtChannel;
    record.bytes[0] = packet.status;
    record.bytes[1] = packet.data[0];
    record.bytes[2] = packet.data[1];
    record.found = true;
    return 1;
}

int16_t ClickDurationFromItem(HWND dialog, int item) {
    // The product is formed as a long and then held to 0 to 32767, so a large entry stops at the
    // top of int16_t instead of wrapping to a negative duration.
    const long shown = static_cast<long>(GetDlgItemShortOf(dialog, item));
    return static_cast<int16_t>(std::clamp<long>(shown * ClickDialog::kDurationScale, 0, INT16_MAX));
}

// The click table as the document options keep it, so that it is saved with the document.
void CopyClickTableToDocumentOptions() {
    DOCOPTIONBLOCK& options = GetDocOptions();
    for (int set = 0; set < kClickSetCount; ++set)
        for (int beat = 0; beat < 2; ++beat) {
            const ClickEntry entry = GetClickEntry(set, beat);
            // The six kept bytes are the note-on triple at 0 to 2 and the note-off triple at 3 to
            // 5.
            PlaybackTableEntry& kept = options.playbackTables[set][beat];
            kept.a = entry.clickChannel;
            kept.b = entry.clickDuration;
            std::copy_n(entry.noteOn, 3, kept.bytes);
            std::copy_n(entry.noteOff, 3, kept.bytes + 3);
        }
}

// The engine's click settings changed by store, kept with the document options in one undoable step when a
// document is open (without one the clicks are the program's alone).
template <class Store> void StoreClickSettings(Store store) {
    const bool document = GetCurrentDocumentNumber() != 0;
    // The first save comes before the transaction and so stays out of the undoable step; the
    // second lies inside it and follows the copy of the new clicks.
    if (document) {
        SaveDocumentOptions();
        StartEditTransaction(LibraryString::ChangeCaption);
    }
    // Has to come before the copy, which reads the table back from the engine.
    store();
    if (document) {
        CopyClickTableToDocumentOptions();
        SaveDocumentOptions();
        EndEditTransaction(true, true);
    }
}

namespace cmd = ClickMessagesDialog;

// Up to two messages played that are not real-time messages, each {channel, status, data 1, data 2}; the listening
// ends as soon as two came.
struct HeardClickMessages {
    int count = 0;
    int16_t channel = 0;
    uint8_t bytes[2][3] = {};
};

int HearClickMessages(HWND, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& heard = *static_cast<HeardClickMessages*>(data);
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL;
    MIDIPACKET packet{};
    // Takes waiting packets within one timer message until two are kept. Real-time messages are
    // passed over; otherwise a device that sends clock all the time would fill both places.
    while (message == WM_TIMER && heard.count < 2 && ScvRcv(&packet, false)) {
        if (packet.status >= DriverStatus::kClock)
            continue;
        // Both triples share one channel field, and the first message sets it.
        if (heard.count == 0)
            heard.channel = packet.virtChannel;
        uint8_t* bytes = heard.bytes[heard.count++];
        bytes[0] = packet.status;
        bytes[1] = packet.data[0];
        bytes[2] = packet.data[1];
    }
    // Cancel can end the listening with count at 1, and the dialog then uses that one message.
    return heard.count == 2 ? 1 : 0;
}

void ShowClickBytes(HWND dialog, const int* items, const uint8_t* bytes) {
    for (int i = 0; i < 3; ++i)
        SetDlgItemHex(dialog, items[i], bytes[i], kClickHexDigits);
}

void ReadClickBytes(HWND dialog, const int* items, uint8_t* bytes) {
    // Only the low byte is kept: a value of 0x190 becomes 0x90.
    for (int i = 0; i < 3; ++i)
        bytes[i] = static_cast<uint8_t>(GetDlgItemHexOrDecimal(dialog, items[i]) & kClickByteMask);
}

int ClickMessagesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    if (message == WM_INITDIALOG) {
        // IDOK writes back this same entry; the table's other entries are not touched by this
        // dialog.
        const ClickEntry entry = GetClickEntry(ClickDialog::kMessageForm, ClickBeat::kOtherBeats);
        SetDlgItemPlusOne(dialog, cmd::kChannel, entry.clickChannel);
        ShowClickBytes(dialog, cmd::kNoteOn, entry.noteOn);
        ShowClickBytes(dialog, cmd::kNoteOff, entry.noteOff);
        SetDlgItemInt(dialog, cmd::kDuration, static_cast<UINT>(entry.clickDuration / ClickDialog::kDurationScale),
                      FALSE);
        // CheckRadioButton clears the whole id range from kNotes to kMessages before it checks
        // one, so no other button's id may lie between them.
        CheckRadioButton(dialog, cmd::kNotes, cmd::kMessages,
                         GetClickSet() == ClickDialog::kMessageForm ? cmd::kMessages : cmd::kNotes);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case IDOK:
        StoreClickSettings([dialog] {
            // A fresh entry is filled from the fields and stored whole, so nothing of the old one
            // carries over.
            ClickEntry entry;
            entry.clickChannel = static_cast<int16_t>(GetDlgItemMinusOne7(dialog, cmd::kChannel, false));
            entry.clickDuration = ClickDurationFromItem(dialog, cmd::kDuration);
            ReadClickBytes(dialog, cmd::kNoteOn, entry.noteOn);
            ReadClickBytes(dialog, cmd::kNoteOff, entry.noteOff);
            SetClickEntry(ClickDialog::kMessageForm, ClickBeat::kOtherBeats, entry);
            // A note-off triple that starts with a status byte is sent; one that does not is none.
            SetSendClickNoteOff((entry.noteOff[0] & kStatusBit) != 0);
            SetClickSet(IsDlgButtonChecked(dialog, cmd::kMessages) == BST_CHECKED ? ClickDialog::kMessageForm
                                                                                  : ClickDialog::kNoteForm);
        });
        EndDialog(dialog, IDOK);
        return 1;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return 1;
    case cmd::kListen: {
        HeardClickMessages heard;
        RunMidiInputDialog(MidiListenDialog::kAnyMessage, HearClickMessages, dialog, &heard);
        // With nothing heard the fields stay as they are. With one message the note-off fields
        // show zeros; stored like that, the first byte lacks the status bit and the sending of
        // note-offs is switched off.
        if (heard.count == 0)
            return 1;
        SetDlgItemPlusOne(dialog, cmd::kChannel, heard.channel);
        ShowClickBytes(dialog, cmd::kNoteOn, heard.bytes[0]);
        ShowClickBytes(dialog, cmd::kNoteOff, heard.bytes[1]);
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace

bool RunMidiMessagesDialog(HWND parent) {
    // True stands for settings that were stored, since IDOK ends the dialog only after
    // StoreClickSettings.
    return RunModalDialog(ClickMessagesDialog::kTemplate, ClickMessagesProc, parent, nullptr, ResourceLibraryHandle) ==
           IDOK;
}

SVClickDialog::SVClickDialog(CWnd* parent) : SVScorvoDialog(ClickDialog::kTemplate, parent, false) {}

BOOL SVClickDialog::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    SetItemInt16(ClickDialog::kCountOff, GetCountOffLength());
    // One switch shows both modes: it is on when either is set.
    bool playing = false, recording = false;
    GetCountOffModes(playing, recording);
    CheckDlgButton(m_hWnd, ClickDialog::kCountOffSwitch, playing || recording ? BST_CHECKED : BST_UNCHECKED);
    for (int set = 0; set < kClickSetCount; ++set)
        for (int beat = 0; beat < 2; ++beat)
            ShowCell(set, beat);
    return TRUE;
}

// The two forms use the same item slots differently: in the note form bytes[0] is the note's name
// and bytes[1] its velocity, in the message form the three slots are the message's bytes in
// hexadecimal. StoreCell reads them back by the same rule, so the two have to change together.
void SVClickDialog::ShowCell(int set, int beat) {
    const ClickDialog::CellItems& items = ClickDialog::kCells[set][beat];
    const ClickEntry entry = GetClickEntry(set, beat);
    SetDlgItemPlusOne(m_hWnd, items.number, entry.clickChannel);
    // Whole multiples of kDurationScale come back unchanged from ClickDurationFromItem; a
    // remainder is lost in the division.
    SetItemInt16(items.duration, static_cast<int16_t>(entry.clickDuration / ClickDialog::kDurationScale));
    if (set == ClickDialog::kNoteForm) {
        WCHAR name[kClickNoteNameSize] = {};
        MidiNoteToText(entry.noteOn[1], name, kClickNoteNameSize, 1);
        SetDlgItemTextW(m_hWnd, items.bytes[0], name);
        SetItemInt(items.bytes[1], entry.noteOn[2]);
        return;
    }
    for (int i = 0; i < 3; ++i)
        SetDlgItemHex(m_hWnd, items.bytes[i], entry.noteOn[i], kClickHexDigits);
}

void SVClickDialog::StoreCell(int set, int beat) {
    const ClickDialog::CellItems& items = ClickDialog::kCells[set][beat];
    ClickEntry entry;
    entry.clickChannel = static_cast<int16_t>(GetDlgItemMinusOne7(m_hWnd, items.number, false));
    entry.clickDuration = ClickDurationFromItem(m_hWnd, items.duration);
    if (set == ClickDialog::kNoteForm) {
        WCHAR name[kClickNoteNameSize] = {};
        GetDlgItemTextW(m_hWnd, items.bytes[0], name, kClickNoteNameSize);
        // Note and velocity are cut to seven bits, so a velocity of 200 is stored as 72.
        const auto note = static_cast<uint8_t>(TextToMidiNote(name) & kClickDataMask);
        const auto velocity = static_cast<uint8_t>(GetItemUInt(items.bytes[1]) & kClickDataMask);
        entry.noteOn[0] = DriverStatus::kNoteOn;
        entry.noteOn[1] = note;
        entry.noteOn[2] = velocity;
        // The note-off repeats the note number, as it has to name the note that noteOn starts.
        entry.noteOff[0] = DriverStatus::kNoteOff;
        entry.noteOff[1] = note;
        entry.noteOff[2] = velocity;
    } else {
        // Masked to eight bits, not seven, because a status byte in the first place needs its top
        // bit.
        for (int i = 0; i < 3; ++i)
            entry.noteOn[i] = static_cast<uint8_t>(GetDlgItemHexOrDecimal(m_hWnd, items.bytes[i]) & kClickByteMask);
        // The message form's note-off always ends a note, whatever the message that starts the click.
        entry.noteOff[0] = DriverStatus::kNoteOff;
        entry.noteOff[1] = entry.noteOn[1];
        entry.noteOff[2] = entry.noteOn[2];
    }
    SetClickEntry(set, beat, entry);
}

// Fills the cell's fields from MIDI input and stores nothing; the engine changes only when OnOK
// runs StoreCell. The note form leaves the work to ListenForNote, which gets the ids of the items;
// the message form takes the first message as it came.
void SVClickDialog::Capture(int set, int beat) {
    const ClickDialog::CellItems& items = ClickDialog::kCells[set][beat];
    if (set == ClickDialog::kNoteForm) {
        ListenForNote(m_hWnd, items.number, items.bytes[0], nullptr, nullptr, items.bytes[1], nullptr);
        return;
    }
    CapturedClickMessage record;
    RunMidiInputDialog(MidiListenDialog::kAnyMessage, CaptureClickMessageHandler, m_hWnd, &record);
    if (!record.found)
        return;
    SetDlgItemPlusOne(m_hWnd, items.number, record.source);
    for (int i = 0; i < 3; ++i)
        SetDlgItemHex(m_hWnd, items.bytes[i], record.bytes[i], kClickHexDigits);
}

// The capture buttons are found through their ids in kCells, so they need no message map entries
// of their own. Other commands, and notifications other than a click, go on to the base class.
BOOL SVClickDialog::OnCmdMsg(UINT id, int code, void* extra) {
    if (code == BN_CLICKED)
        for (int set = 0; set < kClickSetCount; ++set)
            for (int beat = 0; beat < 2; ++beat)
                if (static_cast<int>(id) == ClickDialog::kCells[set][beat].capture) {
                    Capture(set, beat);
                    return TRUE;
                }
    return SVScorvoDialog::OnCmdMsg(id, code, extra);
}

void SVClickDialog::OnOK() {
    // Runs before the base class ends the dialog, while the fields can still be read.
    StoreClickSettings([this] {
        // A negative length is stored as 0.
        SetCountOffLength(std::max<int16_t>(GetItemInt16(ClickDialog::kCountOff), 0));
        SetCountOffModes(IsItemChecked(ClickDialog::kCountOffSwitch), false);
        // The cells are stored inside the one call, so with a document open they belong to a
        // single undoable step.
        for (int set = 0; set < kClickSetCount; ++set)
            for (int beat = 0; beat < 2; ++beat)
                StoreCell(set, beat);
    });
    SVScorvoDialog::OnOK();
}

bool RunPlaybackDetailDialog(CWnd* parent) {
    SVClickDialog dialog(parent);
    return dialog.DoModal() == IDOK;
}

// Kind 1 sets first, kind 3 sets second, and any other kind, 2 included, clears both; the two are
// never true together.
void ClickKindToFlags(int kind, bool& first, bool& second) {
    first = kind == 1;
    second = kind == 3;
}
