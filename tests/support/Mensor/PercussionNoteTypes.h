#pragma once
// Percussion note types of the program's note type table that the tests place on drum staves.

#include <cstdint>

namespace PercussionNoteType {
inline constexpr uint16_t kBassDrum = 2, kSnare = 4, kSideStick = 5, kClosedHiHat = 8;
} // namespace PercussionNoteType
