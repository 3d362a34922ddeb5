#pragma once
// Where the lines of the lyrics stand below a staff: the default lines and the baseline records that move them.

#include <cstdint>

// Page units of the lyric lines below the staff's top line: the first line, and the step to each further lyric
// number, where no baseline record places them.
inline constexpr int32_t kDefaultLyricBaseline = -168;
inline constexpr int32_t kLyricLineStep = -72;

// The line of lyric number `number` of the lyric kind (its assignment tag) on the staff, below the top line: the
// score's baseline record of that kind and number (the kind's default line without one), moved by the staff's and
// the staff's in the system (0: none). Any other tag stands on the first default lines.
int32_t LyricLineOffset(int16_t assignTag, int16_t system, int16_t staff, int16_t number);

// The line of a lyric number that the score's records do not place, on the staff, before the system's record.
// The kinds stack as hymnals print them: the verse lines from the first default line down, the chorus lines below
// the lowest verse line, the section lines below the lowest verse or chorus line, where a kind has a line for each
// of its lyric texts that holds something. So no default line of one kind falls on a line of another.
int32_t DefaultLyricLineOffset(int16_t assignTag, int16_t staff, int16_t number);

// The lyric kind (its assignment tag) under whose lines the kind's default lines stand, 0 when they stand on the
// first default lines or the score's record places the kind's first line.
int16_t LyricKindStackedAbove(int16_t assignTag);
