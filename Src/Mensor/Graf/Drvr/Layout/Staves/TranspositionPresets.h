#pragma once
// The twelve transposition presets the instrument dialogs offer, and a staff's transposition word read and built
// from them. The word comes in two forms: the key-signature form (bit 13 clear) with the interval in diatonic steps
// in bits 6-11 and the key alteration in bits 0-5, and the chromatic form (bit 13 set) with the interval in the low
// byte and its alteration in semitones in bits 8-11. Bit 15 asks for the staff's transposition clef; bit 14 marks
// the presets that alter no key.

#include <cstdint>

namespace TranspositionWord {
inline constexpr uint16_t kSetsClef = 0x8000, kNoKeyAlteration = 0x4000, kChromatic = 0x2000;
} // namespace TranspositionWord

// Preset numbers run from 1; this one stands for any transposition that is no preset.
inline constexpr int kOtherTransposition = 13;

// The 0-based index of the first preset whose interval and alteration are the word's; 12 when none is.
int FindTranspositionPreset(uint16_t word);
// The preset number of the word, 13 for any other.
int GetTranspositionPresetNumber(uint16_t word);
// The preset's word in the key-signature or the chromatic form; false for 13 (or any number outside 1-12). The clef
// becomes 0 when the preset sets the transposition clef, else it is left as it is.
bool MakeDiatonicTransposition(int preset, uint16_t& word, int16_t& clef);
bool MakeChromaticTransposition(int preset, uint16_t& word, int16_t& clef);

int GetTranspositionInterval(uint16_t word);
int GetTranspositionKeyAlteration(uint16_t word);
int GetChromaticInterval(uint16_t word);
int GetChromaticAlteration(uint16_t word);
