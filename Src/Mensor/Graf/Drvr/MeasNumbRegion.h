#pragma once
// Measure-number regions (OtherTag::MeasNumbRegion): the least the record database needs until the drawing code is
// built. The byte-order swap of the current layout takes every 16-bit word of the record.

#include <cstdint>

class MeasNumbRegion {
public:
    static void SwapBytes(unsigned char* record, int32_t length) {
        for (int32_t i = 0; i + 1 < length; i += 2) {
            unsigned char t = record[i];
            record[i] = record[i + 1];
            record[i + 1] = t;
        }
    }
};
