#pragma once
// Record routines of the expressions: equality tests of their sub-records and the byte-order swap of a
// text-expression library record.

#include <cstdint>

// Two enclosure records of six values: true when any value differs.
bool EnclosuresDiffer(const int16_t a[6], const int16_t b[6]);
// Two counted lists (element 0 the count n, then n values): true when the counts or any of the n values differ.
bool ShortListsDiffer(const int16_t* a, const int16_t* b);
// The size of a text-expression library record, and the byte order of its six 16-bit fields from offset 4 reversed
// (library packets of the other byte order).
inline constexpr int32_t kTextExprLibRecordSize = 16;
void SwapTextExprLibRecord(uint8_t record[kTextExprLibRecordSize]);
