#pragma once
// Measure-number regions (OtherTag::MeasNumbRegion): the least the record database and the page drawing need until
// the region records are read. The byte-order swap of the current layout takes every 16-bit word of the record.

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

// The regions that cover a measure (0: every measure). Until the region records are read no region covers any
// measure, so the page drawing shows no measure numbers.
class MeasNumbRegionList {
public:
    MeasNumbRegionList() = default;
    MeasNumbRegionList(int16_t measure, bool includeTimeCode) { Load(measure, includeTimeCode); }
    virtual ~MeasNumbRegionList() = default;
    virtual int16_t Load(int16_t measure, bool includeTimeCode) {
        (void)measure, (void)includeTimeCode;
        return 0;
    }
    int16_t Count() const { return 0; }
};
