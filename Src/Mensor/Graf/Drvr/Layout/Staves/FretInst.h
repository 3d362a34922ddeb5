#pragma once
// Fretted instruments of tablature staves (Others FretInstrument, cmper = id from 1): a 60-byte header in five
// incidents with the string count at byte 6, then the open key of each string (two bytes each, string 1 first,
// six strings per incident). What tablature staves read of them: the strings and their open keys.

#include <cstdint>

constexpr int kMaxFretStrings = 24;

class FretInst {
public:
    // The default instrument: six strings tuned 64, 59, 55, 50, 45, 40 (string 1 first).
    FretInst();
    explicit FretInst(int16_t instrument) : FretInst() { Load(instrument); }

    // The stored instrument; false with the defaults when it is missing or its string count lies outside 1-24.
    bool Load(int16_t instrument);
    int GetStringCount() const { return strings; }
    // The MIDI key of the open string (1 to the string count); -1 for another string.
    int GetOpenKey(int string) const;

    int16_t id = 0;

private:
    int16_t strings = 0;
    uint8_t openKeys[kMaxFretStrings] = {};
};

// The fretted instrument that staves without one of their own use: 0, the default instrument.
int16_t GetDefaultFretInst();
// The fretted instrument of a tablature staff of the oldest layout, which numbered a few built-in instruments.
// Until the fretboard subsystem converts those numbers, every one becomes the default instrument.
int16_t ConvertOldFretInstNumber(int16_t number);
