#include "Scv/MidiSetup/ClickDialog.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/ClickSettings.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kClickNoteNameSize = 16;
constexpr int kClickHexDigits = 2;
constexpr uint8_t kClickDataMask = 0x7F;
constexpr uint8_t kClickByteMask = 0xFF;

// The first message played, whatever it is: its source and its three bytes.
struct CapturedClickMessage {
    int16_t source = 0;
    uint8_t bytes[3] = {};
    bool found = false;
};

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
    const long shown = static_cast<long>(GetDlgItemShortOf(dialog, item));
    return static_cast<int16_t>(std::clamp<long>(shown * ClickDialog::kDurationScale, 0, INT16_MAX));
}

// The click table as the document options keep it, so that it is saved with the document.
void CopyClickTableToDocumentOptions() {
    DOCOPTIONBLOCK& options = GetDocOptions();
    for (int set = 0; set < kClickSetCount; ++set)
        for (int beat = 0; beat < 2; ++beat) {
            const ClickEntry entry = GetClickEntry(set, beat);
            PlaybackTableEntry& kept = options.playbackTables[set][beat];
            kept.a = entry.clickChannel;
            kept.b = entry.clickDuration;
            std::copy_n(entry.noteOn, 3, kept.bytes);
            std::copy_n(entry.noteOff, 3, kept.bytes + 3);
        }
}

} // namespace

SVClickDialog::SVClickDialog(CWnd* parent) : SVScorvoDialog(ClickDialog::kTemplate, parent, false) {}

BOOL SVClickDialog::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    SetItemInt16(ClickDialog::kCountOff, GetCountOffLength());
    bool playing = false, recording = false;
    GetCountOffModes(playing, recording);
    CheckDlgButton(m_hWnd, ClickDialog::kCountOffSwitch, playing || recording ? BST_CHECKED : BST_UNCHECKED);
    for (int set = 0; set < kClickSetCount; ++set)
        for (int beat = 0; beat < 2; ++beat)
            ShowCell(set, beat);
    return TRUE;
}

void SVClickDialog::ShowCell(int set, int beat) {
    const ClickDialog::CellItems& items = ClickDialog::kCells[set][beat];
    const ClickEntry entry = GetClickEntry(set, beat);
    SetDlgItemPlusOne(m_hWnd, items.number, entry.clickChannel);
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
        const auto note = static_cast<uint8_t>(TextToMidiNote(name) & kClickDataMask);
        const auto velocity = static_cast<uint8_t>(GetItemUInt(items.bytes[1]) & kClickDataMask);
        entry.noteOn[0] = DriverStatus::kNoteOn;
        entry.noteOn[1] = note;
        entry.noteOn[2] = velocity;
        entry.noteOff[0] = DriverStatus::kNoteOff;
        entry.noteOff[1] = note;
        entry.noteOff[2] = velocity;
    } else {
        for (int i = 0; i < 3; ++i)
            entry.noteOn[i] = static_cast<uint8_t>(GetDlgItemHexOrDecimal(m_hWnd, items.bytes[i]) & kClickByteMask);
        // The message form's note-off always ends a note, whatever the message that starts the click.
        entry.noteOff[0] = DriverStatus::kNoteOff;
        entry.noteOff[1] = entry.noteOn[1];
        entry.noteOff[2] = entry.noteOn[2];
    }
    SetClickEntry(set, beat, entry);
}

void SVClickDialog::Capture(int set, int beat) {
    const ClickDialog::CellItems& items = ClickDialog::kCells[set][beat];
    if (set == ClickDialog::kNoteForm) {
        ListenForNote(m_hWnd, items.number, items.bytes[0], nullptr, nullptr, items.bytes[1], nullptr);
        return;
    }
    CapturedClickMessage record;
    RunMidiListenDialog(MidiListenDialog::kAnyMessage, CaptureClickMessageHandler, m_hWnd, &record);
    if (!record.found)
        return;
    SetDlgItemPlusOne(m_hWnd, items.number, record.source);
    for (int i = 0; i < 3; ++i)
        SetDlgItemHex(m_hWnd, items.bytes[i], record.bytes[i], kClickHexDigits);
}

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
    // Without a document the clicks are the program's alone.
    const bool document = GetCurrentDocumentNumber() != 0;
    if (document) {
        SaveDocumentOptions();
        StartEditTransaction(LibraryString::ChangeCaption, false, 0, nullptr, nullptr);
    }
    SetCountOffLength(std::max<int16_t>(GetItemInt16(ClickDialog::kCountOff), 0));
    SetCountOffModes(IsItemChecked(ClickDialog::kCountOffSwitch), false);
    for (int set = 0; set < kClickSetCount; ++set)
        for (int beat = 0; beat < 2; ++beat)
            StoreCell(set, beat);
    if (document) {
        CopyClickTableToDocumentOptions();
        SaveDocumentOptions();
        EndEditTransaction(true, true);
    }
    SVScorvoDialog::OnOK();
}

bool RunClickDialog(CWnd* parent) {
    SVClickDialog dialog(parent);
    return dialog.DoModal() == IDOK;
}

void ClickKindToFlags(int kind, bool& first, bool& second) {
    first = kind == 1;
    second = kind == 3;
}
