#include "Mensor/Util/CaretBinaryCodes.h"

namespace {

// Digit units after each binary code, 0x81 first.
constexpr uint8_t kDigits[kLastBinaryCaretCode - kFirstBinaryCaretCode + 1] = {
    8, 12, 0, 4, 4, 4, 8, 8,                         // 0x81-0x88
    0, 0,  0, 4, 4, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, // 0x89-0x98 (0x98: one digit, below)
    0, 0,  4, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 0, 4, // 0x99-0xA8
};

} // namespace

int BinaryCaretDigits(uint16_t code) {
    if (!IsBinaryCaretCode(code))
        return 0;
    if (code == kBinaryTimeCode)
        return 1;
    return kDigits[code - kFirstBinaryCaretCode];
}
