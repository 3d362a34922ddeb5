#pragma once
// A fixed table of 32 codes, looked up by index and by code.

#include <cstdint>

// The low 16 bits of entry index; 0 for an index outside 0-31.
int16_t CodeOfIndex(int16_t index);
// The first index whose entry is the code; 0 when none is.
int16_t IndexOfCode(int16_t code);
