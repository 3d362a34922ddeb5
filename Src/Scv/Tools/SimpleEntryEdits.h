#pragma once
// Simple Entry commands on the selected entry or notes: durations, dots, pitches, accidentals, intervals, ties,
// tuplets, grace notes, deletion, note and rest, stems and beams, tablature frets and strings, articulations and
// expressions; and the commands that open the clef, time-signature and key-signature dialogs.

#include <cstdint>

// Whether the command was handled; steps counts the repeats of 10046.
bool EditSimpleSelection(int32_t command, int32_t steps);
// 10078, 10079, 10080, 10086; whether handled.
bool RunSimpleDialogCommand(int32_t command);
// The articulation added to every entry Simple Entry makes (0: none).
int16_t& CurrentSimpleArticulation();
// Attaches the articulation (the expression) to every selected entry of the current frame.
void ArticulateSimpleSelection(int16_t articulation);
void ExpressSimpleSelection(int16_t expression, bool shape);
