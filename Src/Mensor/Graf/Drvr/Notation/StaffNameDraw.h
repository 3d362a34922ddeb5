#pragma once
// A staff's name laid out at its name position beside a staff system and drawn there, reported.

#include "Mensor/Graf/Drvr/Layout/Staves/NamePos.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <cstdint>

class ALIGNED_TEXT_BLOCK;

// Picks the text (full or abbreviated) and, when none is given, the staff record's name position, then lays out.
bool LayOutStaffNameFor(ALIGNED_TEXT_BLOCK& block, int16_t staff, int32_t x, int32_t y, bool abbreviated,
                        const StaffSpec& spec, bool& hidden, bool& expanded, bool showDefault, const NamePos* position,
                        bool autoNumber);
// Fills the block with the name at (x, y) moved by the position's adjustments; false when nothing is shown.
bool LayOutStaffName(ALIGNED_TEXT_BLOCK& block, int16_t staff, int32_t x, int32_t y, bool abbreviated, int16_t textId,
                     bool& hidden, bool& expanded, bool showDefault, const NamePos& position, bool autoNumber);
