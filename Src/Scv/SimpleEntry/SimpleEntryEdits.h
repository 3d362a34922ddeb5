#pragma once
// Simple Entry commands on the selected entry or notes: durations, dots, pitches, accidentals, intervals, ties,
// tuplets, grace notes, deletion, note and rest, stems and beams, tablature frets and strings, articulations and
// expressions; and the commands that open the clef, time-signature and key-signature dialogs.

#include <cstdint>

class KeySigInfo;
class TENTRY;
class TGRAF;

// Whether the command was handled; steps counts the repeats of 10046.
bool EditSimpleSelection(int32_t command, int32_t steps);
// Forgets the last fret digit typed, so that the next digit starts a fret of its own: a fret of two digits is
// typed only by two digit commands in a row.
void ClearSimpleFretDoubleClick();
// Whether a fret digit waits for a second one.
bool IsSimpleFretDigitPending();
// 10078, 10079, 10080, 10086; whether handled.
bool RunSimpleDialogCommand(int32_t command);
// The articulation added to every entry Simple Entry makes (0: none).
int16_t& CurrentSimpleArticulation();
// Attaches the articulation (the expression) to every selected entry of the current frame.
void ArticulateSimpleSelection(int16_t articulation);
void ExpressSimpleSelection(int16_t expression, bool shape);
// Attaches the articulation to the entry of the staff-measure; with the frame given (the entry one of its own) it
// is one undoable step that saves the frame and redraws. Whether the entry took it.
bool AddSimpleArticulation(int16_t staff, int16_t measure, int16_t articulation, TENTRY& entry, TGRAF* frame);
// The notes an edit changed, played when the options ask for it: note index n, or every note for -1.
void PlaySimpleEditFeedback(const TENTRY& entry, int note, int16_t staff, int16_t measure, const KeySigInfo& key);
