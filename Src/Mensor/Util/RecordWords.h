#pragma once
// The 16-bit words of records: a signed word read as the unsigned number it holds (a cmper), and a value held to
// the range of a signed word.

#include <algorithm>
#include <cstdint>

inline uint16_t UnsignedWord(int16_t v) {
    return static_cast<uint16_t>(v);
}

inline int16_t Clip16(int32_t v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}
