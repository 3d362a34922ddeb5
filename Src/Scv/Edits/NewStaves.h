#pragma once
// Staves added to the document: new staff records with the defaults placed in the score's instrument-use list, and
// the staff that the region pass writes music into.

#include <cstdint>

// Count new staves after the slot (0: after the last) of the list, each the distance below the one above it; the
// first new staff, 0 when none could be added. Only the score's list takes new staves.
int16_t AddNewStaves(int count, int16_t playbackMode, int32_t distance, int slot, uint16_t list);

// A staff new in the score's list joins the own list of every staff system, below the staff that it follows in
// the score's list and as far below it, the staves under it moved down as far.
void AddStaffToSystemLists(int16_t staff);

// One new staff at the default separation less the reduction, with clef A in the clef word's low byte and clef B in
// its high byte and the names when given (the extra value has no field of the staff record yet and is not kept);
// its number, 0 when it could not be added. The current window's scroll views then update their view.
int16_t AddStaffForRegionEdit(uint8_t clefA, uint8_t clefB, const int16_t* extra, const char16_t* fullName,
                              const char16_t* abbreviatedName, int16_t slot, uint16_t list, int32_t reduction);
