#pragma once
// Where the lines of the lyrics stand below a staff: the default lines and the baseline records that move them.

#include <cstdint>

// Page units of the lyric lines below the staff's top line: the first line, and the step to each further lyric
// number, where no baseline record places them.
inline constexpr int32_t kDefaultLyricBaseline = -168;
inline constexpr int32_t kLyricLineStep = -72;

// The line of lyric number `number` of the lyric kind (its assignment tag) on the staff, below the top line: the
// score's baseline record of that kind and number (the default line without one), moved by the staff's and the
// staff's in the system (0: none). Any other tag stands on the default line of its number.
int32_t LyricLineOffset(int16_t assignTag, int16_t system, int16_t staff, int16_t number);
