#pragma once
// The records of a shape of the shape designer as the definitions that name shapes need them: a header (Others
// Shape, incident 0: word 0 the number of its instruction list, word 1 that of its data list) and the two lists.

#include <cstdint>

bool ShapeExists(uint16_t number);
// Copies the header and both lists to new numbers (the header to `to`, the first free number when 0); the new
// shape number, 0 when the shape is missing.
uint16_t DuplicateShape(uint16_t number, uint16_t to);
// Whether two shapes differ in their headers (list numbers aside) or in the incidents of their lists.
bool ShapesDiffer(uint16_t a, uint16_t b);
