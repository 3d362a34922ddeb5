#pragma once
// Dialogs that take a note, two notes or an interval from the MIDI keyboard: a small modal dialog runs while the
// MIDI input is started, its timer reads one input event at a time every 33 ms and hands it to the dialog's
// handler, which ends the dialog when it has what it needs. The current tool steps aside meanwhile.

#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/MidiDriver/MidiPacket.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>

// The listening templates.
namespace MidiListenDialog {
inline constexpr int kAnyMessage = 181;
inline constexpr int kTwoNotes = 183;
inline constexpr int kInterval = 185;
inline constexpr int kNote = 5055;
// Tapping a tempo: the tempo in item 10, button 7 sends a quiet middle C to hear the output.
inline constexpr int kTempo = 57344;
inline constexpr int kTempoItem = 10;
inline constexpr int kTempoTest = 7;
} // namespace MidiListenDialog

// Starts MIDI input into a fresh input queue of queueSize entries with a restarted clock, system messages filtered
// out; with pauseTool the current tool of a document window steps aside first. False (after the alert of a MIDI
// start failure, the tool given back) when the input cannot be started.
bool StartMidiListening(int16_t queueSize, bool pauseTool);
// Stops the input, empties its queue, clears the filter and, with resumeTool, gives the current tool back.
void StopMidiListening(bool resumeTool);

// A listening dialog's handler: the dialog's messages (WM_INITDIALOG, WM_TIMER, WM_COMMAND and the left button)
// with the caller's data; non-zero ends the dialog (at WM_INITDIALOG: at once, without listening).
using MidiListenHandler = int (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);
// Runs the template (the any-message dialog for 0) while listening; whether the timer ticked at least once. False
// without a dialog when the input cannot be started.
bool RunMidiInputDialog(int dialogId, MidiListenHandler handler, HWND parent, void* data);

// What a listening dialog heard into a filter (any type with Hear (packet)): every message played shapes it, and
// OK keeps what was heard.
template <class Filter> struct HeardByFilter {
    Filter filter;
    bool confirmed = false;
};
template <class Filter> int HearIntoFilter(HWND, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& heard = *static_cast<HeardByFilter<Filter>*>(data);
    if (message == WM_COMMAND) {
        heard.confirmed = LOWORD(wParam) == IDOK;
        return LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL;
    }
    if (message != WM_TIMER)
        return 0;
    MIDIPACKET packet{};
    while (ScvRcv(&packet, false))
        heard.filter.Hear(packet);
    return 0;
}
// Runs the listening dialog over the filter as it is handed in; whether OK kept what was heard (then in filter).
template <class Filter> bool HearFilterFromInput(int dialogId, HWND parent, Filter& filter) {
    HeardByFilter<Filter> heard{filter};
    RunMidiInputDialog(dialogId, HearIntoFilter<Filter>, parent, &heard);
    if (heard.confirmed)
        filter = heard.filter;
    return heard.confirmed;
}

// The first note played (a note-on of non-zero velocity): its source + 1, name and velocity go into the items that
// are not 0, the values through the pointers that are not null. False when the dialog was cancelled.
bool ListenForNote(HWND parent, int sourceItem, int noteItem, int16_t* source, int16_t* note, int velocityItem,
                   int16_t* velocity, int dialogId = MidiListenDialog::kNote);
// The first event played that is not a real-time message (any-message dialog); false when the dialog was cancelled.
bool ListenForMidiMessage(HWND parent, MIDIPACKET& packet);
// The program's MIDI-listen dialog (181) as a plug-in runs it: it polls MIDI input on each timer tick and ends at the
// first event that is not a real-time message, written into the packet, or on Cancel (false).
bool RunMidiListenDialog(HWND owner, MIDIPACKET& packet);
// The same, shown in the caller's items that are not 0: the source + 1, the status and the two data bytes as two-digit
// hexadecimal; the message is copied into the caller's record when one is given.
bool ListenForMidiMessageToItems(HWND parent, MIDIPACKET* message, int sourceItem, int statusItem, int data1Item,
                                 int data2Item);
// Two notes played: the source + 1 and the two note names into the items that are not 0.
bool ListenForTwoNotes(HWND parent, int sourceItem, int firstItem, int secondItem);
// A note field: a MIDI key shown as its note name, read back from a name or a number; a text that names no key
// of the keyboard (0-127) reads as unread.
void SetDlgItemMidiNote(HWND dialog, int id, int16_t key);
int16_t GetDlgItemMidiNote(HWND dialog, int id, int16_t unread);
// Two notes played: the distance between their keys into the item.
bool ListenForInterval(HWND parent, int item);
// A tempo tapped on the MIDI keyboard (beats per minute from the distance of the last two struck notes; taps closer
// than 500 a minute are not counted), starting from the parent's item; OK writes it into the item. The tempo, or the
// starting one when the dialog was cancelled.
int32_t ListenForTempo(HWND parent, int item);

// A MIDI message as a setting keeps it: its channel (shown plus one), three bytes (shown in hexadecimal) and two
// numbers, the second never below 1.
#pragma pack(push, 1)
struct MidiMessageDefinition {
    uint8_t channel = 0;
    uint8_t unused = 0;
    uint8_t data[3] = {};
    int16_t firstNumber = 0;
    int16_t secondNumber = 1;
};
#pragma pack(pop)
static_assert(sizeof(MidiMessageDefinition) == 9);
// The items of a definition; an item of 0 is not read or written.
struct MidiMessageItems {
    int firstNumber = 0, secondNumber = 0, channel = 0, data1 = 0, data2 = 0, data3 = 0;
};
// A byte field reads "$hex", "0xhex" or a decimal number.
void ReadMidiMessageFields(HWND dialog, MidiMessageDefinition& message, const MidiMessageItems& items);
void WriteMidiMessageFields(HWND dialog, const MidiMessageDefinition& message, const MidiMessageItems& items);
