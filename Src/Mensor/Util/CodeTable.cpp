#include "Mensor/Util/CodeTable.h"

namespace {
constexpr int32_t kCodes[32] = {0,  38, 37, 1,  2,  3,  17, 4,  5,  6,  7,  8,  18, 9,  10, 11,
                                13, 12, 14, 41, 42, 43, 16, 44, 45, 46, 47, 48, 49, 50, 51, 52};
}

int16_t CodeOfIndex(int16_t index) {
    // A negative index would read before the table.
    if (index < 0 || index >= 32)
        return 0;
    return static_cast<int16_t>(kCodes[index] & 0xFFFF);
}

int16_t IndexOfCode(int16_t code) {
    for (int16_t i = 0; i < 32; ++i)
        if (kCodes[i] == code)
            return i;
    return 0;
}
