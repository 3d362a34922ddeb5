#pragma once
// Upgrade of the chord suffix symbols of the layouts before 2002: characters of the chord font that moved.

#include <cstdint>

// The suffix symbols in the chord font "Marbelo": the four characters of suffix 3 that files saved on this platform
// held at the other platform's codes take this platform's, and suffix 11's character 187 becomes 186.
void ConvertChordSuffixChars(int16_t platform);
