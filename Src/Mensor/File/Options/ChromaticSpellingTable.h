#pragma once
// The chromatic spelling table, program-wide: for the major keys, the minor keys and every other key, whether a
// chromatic pitch that arrives without a spelling (a key played on a MIDI keyboard) is written from the scale step
// above it (choice 1) or below it (choice 0), by its distance above the tonic; and the spelling method the settings
// keep. The settings read and write both; the queries by key are ChromaticSpelling.h's.

#include <cstdint>

// Three rows of twelve choices: major keys, minor keys, every other key.
inline constexpr int kChromaticSpellingRows = 3;
inline constexpr int kChromaticSpellingColumns = 12;
inline constexpr int kChromaticSpellingTableSize = kChromaticSpellingRows * kChromaticSpellingColumns;
// The spelling method of the program's whole life.
inline constexpr int kChromaticSpellingMethod = 3;

namespace ChromaticSpellingChoice {
inline constexpr uint8_t kFromStepBelow = 0;
inline constexpr uint8_t kFromStepAbove = 1;
} // namespace ChromaticSpellingChoice

int GetChromaticSpellingMethod();
// Kept for the settings that read a method back; the method never changes.
void SetChromaticSpellingMethod(int method);

// The table row by row; the number of bytes (kChromaticSpellingTableSize).
int CopyChromaticSpellingTable(uint8_t* out);
// The first length bytes (at most the table's size) replace the table's first values; the rest stay.
void SetChromaticSpellingTable(const uint8_t* in, int length);
// The choice of row and column (choice 0 outside the table).
uint8_t GetChromaticSpellingChoice(int row, int column);

// The per-pitch overrides, by distance above the tonic (0 outside the twelve columns): they answer and keep values
// only while they are active; switching them on or off clears every value.
bool GetSpellingOverridesActive();
void SetSpellingOverridesActive(bool on);
int GetSpellingOverrideAt(int column);
void SetSpellingOverrideAt(int value, int column);
