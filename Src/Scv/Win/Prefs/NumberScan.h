#pragma once
// The leading decimal numbers of a settings text, as the system's scanf reads "%ld %ld ...": blanks skipped, a
// sign allowed, the scan ending at the first text that is no number. Each number is kept within 32 bits.

#include <algorithm>
#include <cstdint>

template <class Unit> int ScanDecimalNumbers(const Unit* text, int32_t* numbers, int most) {
    int count = 0;
    const Unit* c = text;
    while (c && count < most) {
        while (*c == ' ' || *c == '\t')
            ++c;
        const bool negative = *c == '-';
        if (*c == '-' || *c == '+')
            ++c;
        if (*c < '0' || *c > '9')
            break;
        int64_t value = 0;
        for (; *c >= '0' && *c <= '9'; ++c)
            value = std::min<int64_t>(value * 10 + (*c - '0'), int64_t{INT32_MAX} + 1);
        numbers[count++] = static_cast<int32_t>(std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
    }
    return count;
}
