#pragma once
// Binary caret commands as stored texts hold them: the caret, one code unit, then the digit units of the argument,
// each a nibble + 1 (1 to 16, so that no digit is NUL); the text engine draws them, and the score files' text
// import copies them whole.

#include <cstdint>

constexpr uint16_t kFirstBinaryCaretCode = 0x81;
constexpr uint16_t kLastBinaryCaretCode = 0xA8;
constexpr uint16_t kUnusedBinaryCaretCode = 0x83;
constexpr uint16_t kBinaryTimeCode = 0x98;
constexpr uint32_t kMaxCaretDigitUnit = 16;

constexpr bool IsBinaryCaretCode(uint32_t unit) {
    return unit >= kFirstBinaryCaretCode && unit <= kLastBinaryCaretCode && unit != kUnusedBinaryCaretCode;
}
// The digit units that follow a binary code: 0, 1, 4, 8 or 12.
int BinaryCaretDigits(uint16_t code);
