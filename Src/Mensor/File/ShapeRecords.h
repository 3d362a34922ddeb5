#pragma once
// The records of a shape of the shape designer as the definitions that name shapes need them: a header (Others
// Shape, incident 0: word 0 the number of its instruction list, word 1 that of its data list) and the two lists.

#include <cstdint>

#pragma pack(push, 1)
// A path instruction of a shape and one datum of its operands, as shape paths hold them in lists.
struct PATHINST {
    int16_t tag = 0;
    uint8_t revNum = 2;
    uint8_t numData = 0;
    int16_t dataOff = 0;
    int16_t flag = 0;
};
struct PATHDATA {
    float f = 0.0f;
    int32_t l = 0;
    uint8_t b = 0;
};
#pragma pack(pop)
static_assert(sizeof(PATHINST) == 8, "a path instruction is 8 bytes");
static_assert(sizeof(PATHDATA) == 9, "a path datum is 9 bytes");

// A bounding box that holds nothing yet: any point widens it.
struct HiResRect {
    int32_t left = INT32_MAX;
    int32_t top = INT32_MIN;
    int32_t right = INT32_MIN;
    int32_t bottom = INT32_MAX;
};
static_assert(sizeof(HiResRect) == 16);

bool ShapeExists(uint16_t number);
// Copies the header and both lists to new numbers (the header to `to`, the first free number when 0); the new
// shape number, 0 when the shape is missing.
uint16_t DuplicateShape(uint16_t number, uint16_t to);
// Whether two shapes differ in their headers (list numbers aside) or in the incidents of their lists.
bool ShapesDiffer(uint16_t a, uint16_t b);
