#pragma once
// MIDI variable-length numbers, read and written in one place: seven bits a byte, the most significant group
// first, bit 7 set on every byte but the last. A number takes at most four bytes (values up to 0x0FFFFFFF, as
// Standard MIDI Files allow): the reader refuses a fifth byte and reading past the end of its bytes, the writer a
// larger value.

#include <cstdint>

inline constexpr int kMidiVarLenMaxBytes = 4;
inline constexpr uint32_t kMidiVarLenMaxValue = 0x0FFFFFFF;
// Set on every byte of a variable-length number but its last; the other seven bits carry the number.
inline constexpr uint8_t kMidiVarLenContinue = 0x80;
inline constexpr uint8_t kMidiVarLenBits = 0x7F;

// What reading an item of a Standard MIDI File came to.
enum class MidiParse : uint8_t {
    Ok,
    EndOfBytes,    // the bytes end inside the item
    NumberTooLong, // a variable-length number runs on past four bytes
    NoStatus,      // a data byte where a status byte belongs, and no running status in force
    PastEnd,       // a length that claims more bytes than are left
};

// Reads the bytes of a number from a source of bytes, at most four: next(uint8_t&) gives the following byte, false
// when there is none. bits gathers the seven bits of every byte read, so that a reader that takes a number's first
// four bytes whatever the fourth says has it with NumberTooLong.
template <class NextByte> MidiParse GatherMidiVarLen(NextByte&& next, uint32_t& bits) {
    bits = 0;
    for (int i = 0; i < kMidiVarLenMaxBytes; ++i) {
        uint8_t byte = 0;
        if (!next(byte))
            return MidiParse::EndOfBytes;
        bits = bits << 7 | (byte & kMidiVarLenBits);
        if (!(byte & kMidiVarLenContinue))
            return MidiParse::Ok;
    }
    return MidiParse::NumberTooLong;
}

// Reads a number from a source of bytes as GatherMidiVarLen does. False when the bytes end inside the number or it
// runs on past four bytes; value is then unchanged.
template <class NextByte> bool ReadMidiVarLen(NextByte&& next, uint32_t& value) {
    uint32_t bits = 0;
    if (GatherMidiVarLen(next, bits) != MidiParse::Ok)
        return false;
    value = bits;
    return true;
}

// The same from the bytes [p, end), p stepping past what was read.
inline bool ReadMidiVarLen(const uint8_t*& p, const uint8_t* end, uint32_t& value) {
    return ReadMidiVarLen(
        [&](uint8_t& byte) {
            if (p == end)
                return false;
            byte = *p++;
            return true;
        },
        value);
}

// Writes the number into out (room for kMidiVarLenMaxBytes); the count of bytes written, 0 for a value above
// kMidiVarLenMaxValue.
inline int WriteMidiVarLen(uint32_t value, uint8_t* out) {
    if (value > kMidiVarLenMaxValue)
        return 0;
    int n = 1;
    while (n < kMidiVarLenMaxBytes && value >> (7 * n))
        ++n;
    for (int i = 0; i < n; ++i) {
        const int shift = 7 * (n - 1 - i);
        out[i] = static_cast<uint8_t>((value >> shift & kMidiVarLenBits) | (i < n - 1 ? kMidiVarLenContinue : 0));
    }
    return n;
}
