#pragma once
// Eight bytes of two 32-bit values, as arrays of value pairs hold them, and the element constructor of such arrays.

#include <cstdint>

struct ValuePair {
    int32_t first;
    int32_t second;
};
static_assert(sizeof(ValuePair) == 8, "a value pair is eight bytes");

// Both halves 0.
inline void ZeroPair(ValuePair& pair) {
    pair.first = 0;
    pair.second = 0;
}
