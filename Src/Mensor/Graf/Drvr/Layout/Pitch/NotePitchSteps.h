#pragma once
// Small pitch operations of transposition: diatonic steps as semitones, a value wrapped into a range, a note moved
// by diatonic steps or by a chromatic interval (diatonic steps plus semitones beyond the major or perfect interval)
// in a key, and the step range of an entry.

#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"

#include <cstdint>

// The semitones of a major or perfect interval of the steps (steps >= 0): 7 steps are 12, 9 are 16.
int StepsToSemitones(int steps);

struct PitchRange {
    int16_t start = 0;
    int16_t length = 0;
};
// The value moved by whole lengths until start <= value < start + length (unchanged for an empty range).
int WrapIntoRange(int value, PitchRange range);

// Whether a note's new tone code is packed through the current percussion map: the percussion-map mode is on, the
// note has an id and the map has entries.
bool PacksThroughPercussionMap(const NoteRec& note);
// The note moves by the steps, keeping its alteration as the context reads it.
void MoveNoteBySteps(NoteRec& note, int steps, const NotePitchContext& context);
// The note moves by the steps, its alteration chosen so that its pitch in the key moves by the semitones of the
// interval (negative steps go down); both 0 change nothing.
void TransposeNote(NoteRec& note, int steps, int chromatic, const KeySigInfo& key, const NotePitchContext& context);
