#pragma once
// The metronome click dialog: the MIDI messages the playback engine sends as clicks, one for the first beat of a
// measure and one for the other beats, each as a note (click set 0) and as a raw message (click set 1), with the
// count-off length and switch beside them. OK writes the engine's click settings and keeps them with the document
// options in one undoable step.

#include "Scv/Dialogs/ScorvoDialog.h"

#include <cstdint>

namespace ClickDialog {
inline constexpr UINT kTemplate = 385;
inline constexpr int kCountOff = 8;
inline constexpr int kCountOffSwitch = 10;

// The items of one click: its number (1-based), its bytes, its duration (tens of milliseconds) and its capture
// button. The note form has two byte items (note name, velocity), the message form three.
struct CellItems {
    int number;
    int bytes[3];
    int duration;
    int capture;
};
// [set][beat]: set 0 the note form, set 1 the message form; beat 0 the first beat, 1 the other beats.
inline constexpr CellItems kCells[2][2] = {{{19, {20, 21, 0}, 22, 24}, {25, {26, 27, 0}, 28, 30}},
                                           {{38, {39, 40, 41}, 42, 44}, {45, {46, 47, 48}, 49, 51}}};
inline constexpr int kNoteForm = 0;
inline constexpr int kMessageForm = 1;
// Durations are shown in tens of the stored milliseconds.
inline constexpr int kDurationScale = 10;
} // namespace ClickDialog

class SVClickDialog : public SVScorvoDialog {
public:
    explicit SVClickDialog(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCmdMsg(UINT id, int code, void* extra) override;

private:
    void ShowCell(int set, int beat);
    void StoreCell(int set, int beat);
    void Capture(int set, int beat);
};

// Runs the dialog; true when it closed with OK and the settings were stored.
bool RunPlaybackDetailDialog(CWnd* parent);

// The click of the other beats as MIDI messages (click set 1): its channel (1-based), note-on and note-off bytes, its
// duration (tens of milliseconds), heard from two messages played (Listen), and whether the clicks are these messages
// or the notes of set 0.
namespace ClickMessagesDialog {
inline constexpr WORD kTemplate = 317;
inline constexpr int kNotes = 10, kMessages = 20, kChannel = 30, kListen = 100, kDuration = 110;
inline constexpr int kNoteOn[3] = {40, 50, 60};
inline constexpr int kNoteOff[3] = {70, 80, 90};
} // namespace ClickMessagesDialog
// OK stores the click and the choice, as the click dialog does; true on OK.
bool RunMidiMessagesDialog(HWND parent);

// The count-off switch's pair of flags for a click kind: kind 1 the first flag, kind 3 the second, else neither.
void ClickKindToFlags(int kind, bool& first, bool& second);
