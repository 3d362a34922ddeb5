#pragma once
// The key signature tool's application of a key to a range of measures, which other tools and commands use too.

#include <cstdint>

// The key over the measures, of the score (staff 0) or of a staff with keys of its own: with an option (1-5) the
// notes follow it; with transposeLater the later key changes of the range move by the same count (brought into the
// format's range with simplify). The key is remembered as the key signature metatool of the last item.
void ApplyKeySignature(uint16_t key, int16_t first, int16_t last, bool transposeLater, bool simplify, int option,
                       int16_t staff, bool busyCursor);
// The key signature dialog on the measure (or the selected measures), or a metatool's key, applied as one step.
bool EditKeySigAt(int16_t staff, int16_t measure, int16_t metatoolKey);
bool EditKeySigOfSelection();
// The dialog on the run of measures from the measure on that keep its key, applied as one step.
bool EditKeySigOfRun(int16_t staff, int16_t measure);
// A command of the tool's context menu: the dialog, or one of the quick keys over the selection (or from the
// measure to the next key change).
bool DoKeySigContextCommand(int32_t command, int16_t staff, int16_t measure);
// The tool's handles over the drawn page: a hit-only one for each measure's key, one for each key of a staff that
// keeps keys of its own (hit-only too when hidden).
bool BuildKeySigHandles(bool hideStaffHandles);
// The signed accidental count of a key word.
int8_t GetKeyAccidentalCount(uint16_t key);
