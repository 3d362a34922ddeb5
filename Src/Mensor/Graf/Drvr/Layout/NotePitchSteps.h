#pragma once
// Small pitch operations of transposition: diatonic steps as semitones, and a note moved by a chromatic interval
// (diatonic steps plus semitones beyond the major or perfect interval) in a key.

#include "Mensor/Graf/Drvr/Layout/ToneCode.h"

// The semitones of a major or perfect interval of the steps (steps >= 0): 7 steps are 12, 9 are 16.
int StepsToSemitones(int steps);
// The note moves by the steps, its alteration chosen so that its pitch in the key moves by the semitones of the
// interval (negative steps go down); both 0 change nothing.
void TransposeNote(NoteRec& note, int steps, int chromatic, const KeySigInfo& key, const NotePitchContext& context);
