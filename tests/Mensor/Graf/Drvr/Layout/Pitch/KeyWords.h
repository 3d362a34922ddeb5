#pragma once
// The key word of a key signature: its format in the high byte, its count of sharps (or flats, negative) in the
// low one.

#include <cstdint>

inline uint16_t KeyWord(int format, int count) {
    return static_cast<uint16_t>((format << 8) | (count & 0xFF));
}
