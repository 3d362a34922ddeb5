/*
 * Compares expression sub-records value by value and swaps the fields of a library record in
 * place, so a second swap restores the first order.
 */
#include "ExpressionRecords.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int32_t kEnclosureValues = 6;
constexpr int32_t kSwappedFrom = 4;
} // namespace

bool EnclosuresDiffer(const int16_t a[6], const int16_t b[6]) {
    return !std::equal(a, a + kEnclosureValues, b);
}

bool ShortListsDiffer(const int16_t* a, const int16_t* b) {
    // A negative count is taken as 0, so no values are compared.
    return a[0] != b[0] || !std::equal(a + 1, a + 1 + std::max<int16_t>(a[0], 0), b + 1);
}

void SwapTextExprLibRecord(uint8_t record[kTextExprLibRecordSize]) {
    for (int32_t at = kSwappedFrom; at + 1 < kTextExprLibRecordSize; at += 2)
        std::swap(record[at], record[at + 1]);
}
