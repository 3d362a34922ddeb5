#pragma once
// What a part keeps by measure number besides the music, kept in step when measures are inserted or deleted: its
// multimeasure rests, its system locks (with the new-system bits of their first measures) and the staff-style
// assignments of its staves. Each works on the current part.

#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

// count measures inserted before measure `before`: a rest that the insertion point splits keeps the pieces that are
// still long enough; later rests move on. Whether any rest changed.
bool ShiftMultimeasureRestsForInsertion(int16_t count, int16_t before);
// Measures first .. first + count - 1 deleted: rests shrink, move back, or go when they become too short.
void ShiftMultimeasureRestsForDeletion(int16_t first, int16_t count);

// A lock that starts at the insertion point takes the new measures in; later ones move on with the measures; one
// that spans the insertion point grows. Whether any lock changed.
bool ShiftFreezeMeasuresForInsertion(int16_t before, int16_t count);
// Locks after the deleted measures move back; one that reaches into them ends where they were; one that starts
// among them keeps what follows them, or goes. Whether any lock changed.
bool ShiftFreezeMeasuresForDeletion(int16_t first, int16_t count);

// Every start and end point at or after (before, 0) moves count measures on, for every staff with assignments.
void ShiftStaffStylesForInsertion(int16_t before, int16_t count);
// In every part, assignments that reach the last count measures (the new ones at the end) take them in.
void ExtendStaffStylesForAppend(int16_t count);
// count whole measures from `first` deleted; with partial, the assignments inside the region (its end measure taken
// back by count) go as well.
void ShiftStaffStylesForDeletion(const SCVREGION& region, int16_t first, int16_t count, bool partial);
