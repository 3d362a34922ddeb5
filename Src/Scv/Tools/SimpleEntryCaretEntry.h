#pragma once
// Entry at the Simple Entry caret: a note, rest or chord of the palette's duration where the caret stands, the gap
// before it filled, a duration past the barline split into tied parts; and the caret commands of the keys.

#include <cstdint>

// Enters at the caret (with fromMidi, the pitches of the chord the MIDI input collected); whether anything was
// entered.
bool EnterAtCaret(bool fromMidi, bool forceRest, bool bringIntoView, bool tupletWithoutDialog);
// Whether the command moves or uses the caret; the command runner hands these to RunCaretCommand while the caret is
// active.
bool IsCaretCommand(int32_t command);
// Whether the command was handled.
bool RunCaretCommand(int32_t command);
// Adds the caret's pitch to every selected entry.
void AddCaretPitchToSelection();
// The next (previous) note entry of the staff from the measure and position on, across measures; whether one was
// found (measure and position then name it).
bool FindNextNoteEntry(int16_t staff, int16_t& measure, int32_t& position);
bool FindPreviousNoteEntry(int16_t staff, int16_t& measure, int32_t& position);
