#pragma once
// Music spacing over the staves of the score's instrument-use list.

#include <cstdint>

int16_t RespaceMeasures(int16_t first, int16_t last);
int16_t RespaceDocument();
