#pragma once
// Values the Score Manager's files share: the redraw of the score views after an edit of staves, the staff range
// that stands for all staves, and the longest name a row or a name field shows.

#include <cstddef>
#include <cstdint>

namespace ScoreManagerValue {
inline constexpr uint32_t kRedrawHint = 4096;
inline constexpr int16_t kAllStavesFirst = 1;
inline constexpr int16_t kAllStavesLast = 0x7FFF;
inline constexpr size_t kNameLength = 96;
} // namespace ScoreManagerValue
