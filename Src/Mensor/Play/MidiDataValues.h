#pragma once
// Rules of MIDI values that playback, the MIDI-file writer and the MIDI tool share: the range of a data byte and of
// the pitch wheel, and the key codes that stand for a minor key.

#include <algorithm>
#include <cstdint>

// The value held to a data byte's range, 0-127.
inline uint8_t ClampMidiDataByte(int32_t value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 127));
}

// The value held to the pitch wheel's 14 bits, 0-0x3FFF.
inline int32_t ClampPitchWheel(int32_t value) {
    return std::clamp(value, 0, 0x3FFF);
}

// A key code holds its mode in the high byte (0 major, 1 minor); bits 14 and 15 mark keys of other kinds.
inline bool IsMinorKeyCode(uint16_t keyCode) {
    return (keyCode & 0xC000) == 0 && (keyCode >> 8) == 1;
}
