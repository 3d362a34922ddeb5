#pragma once
// Entry at the Simple Entry caret: a note, rest or chord of the palette's duration where the caret stands, the gap
// before it filled, a duration past the barline split into tied parts; and the caret commands of the keys.

#include <cstdint>

class TGRAF;

// Enters at the caret (with fromMidi, the pitches of the chord the MIDI input collected); whether anything was
// entered.
bool EnterAtCaret(bool fromMidi, bool forceRest, bool bringIntoView, bool tupletWithoutDialog);
// How that entry runs; by default typed, not forced to a rest, the view left alone, a tuplet through its dialog.
struct CaretEntryOptions {
    bool fromMidi = false;
    bool forceRest = false;
    bool bringIntoView = false;
    bool tupletWithoutDialog = false;
};
inline bool EnterAtCaret(const CaretEntryOptions& options = {}) {
    return EnterAtCaret(options.fromMidi, options.forceRest, options.bringIntoView, options.tupletWithoutDialog);
}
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

// The steps of an entry at the caret, on a frame of the staff-measure in the current layer (saved by the caller).
// The entries first to last (indexes; -1 -1: none, the part goes at the end) replaced by a part of the notated
// duration: the one entry changed, shortened with a rest after it, or covering the others; whether an entry was
// written.
bool ReplaceEntries(TGRAF& frame, int16_t staff, int16_t measure, int32_t duration, int first, int last, bool tieStart,
                    bool tieEnd, bool fromMidi, bool rest, bool tupletAllowed, bool tupletWithoutDialog);
// A new entry at index (past voice-2 entries): a rest, or a note at the caret's pitch (the MIDI chord with fromMidi);
// false when the frame cannot grow.
bool InsertSimpleEntry(int16_t staff, int16_t measure, TGRAF& frame, int index, int32_t duration, bool rest,
                       bool select, bool tieStart, bool tieEnd, bool fromMidi, bool tupletAllowed,
                       bool tupletWithoutDialog);
// The entry at index made a rest or given the caret's pitch (or the MIDI chord), the ties its notes shared kept when
// asked; the staff kind at the entry (1 standard, 2 percussion, 3 tablature).
int32_t ChangeSimpleEntry(int index, TGRAF& frame, int16_t staff, int16_t measure, bool fromMidi, bool rest,
                          bool keepTies);
// A caret beyond the end of the music: with the gap option a rest (hidden) fills the gap in its own step, else the
// position comes back to the end of the music.
void FillGapBeforeCaret(int16_t measure, int32_t& position, int16_t staff, TGRAF& frame, int16_t frameNumber);
// The actual duration of a notated duration at the entry index (inverse: the notated duration of an actual one),
// scaled by the tuplet the entry lies in; a tuplet's first entry only with includeFirst.
int32_t TupletScaledDuration(const TGRAF& frame, int index, int32_t duration, bool inverse, bool includeFirst);
