#pragma once
// Music inserted into measures pushes the entries after it later; the items kept by measure and position rather
// than by entry (expressions, chord symbols, measure texts, placed graphics, ossias, MIDI data, measure-attached smart
// shapes) of the inserted staves move with them by the inserted duration, across barlines.

#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

struct MidiExprs;

// The items of the region's staves at or after its start point move later by the duration; those before it stay.
// An item landing past the last measure brings the measures it needs.
// The MIDI datum goes in among the data of the staff's measure by its position.
void InsertMidiExpression(int16_t staff, int16_t measure, const MidiExprs& datum);
void ShiftItemsAfterInsert(const SCVREGION& region, int32_t duration);
