#pragma once
// Integer scaling with rounding and the float comparison with tolerance. Products and quotients of whole numbers
// are exact; those of fractions are taken in extended precision; rounding is half away from zero.

#include <bit>
#include <cstdint>

// True when a equals b or lies strictly within 2^-23 of it.
bool FloatsEqual(float a, float b);
// The rounding of every computed whole number: half away from zero (2.5 gives 3, -2.5 gives -3, 2.4999 gives 2);
// a value beyond the 32-bit range gives the nearest end of it.
inline int32_t RoundHalfAway(double value) {
    const double shifted = value >= 0 ? value + 0.5 : value - 0.5;
    if (!(shifted > -2147483649.0))
        return INT32_MIN;
    if (!(shifted < 2147483648.0))
        return INT32_MAX;
    return static_cast<int32_t>(shifted);
}
// A percentage typed with decimals as whole hundredths of a percent: the value narrowed to a float, times 100,
// half away from zero.
inline int32_t PercentToHundredths(double percent) {
    return RoundHalfAway(static_cast<double>(static_cast<float>(percent)) * 100.0);
}
// x * a / b rounded.
int MulDivRound(double x, double a, double b);
// a * b / c rounded; a itself when c is 0; INT_MIN when the result is beyond int.
int MulDivRoundInt(int a, int b, int c);
// x * percent / 100 rounded.
int PercentOf(int x, int16_t percent);

// Hi-res units (1/64 MVPU) in one MVPU.
inline constexpr int32_t kHiRes = 64;
// A value in 1/64 MVPU in whole MVPU, half away from zero.
int32_t Round64(int32_t v);

// Conversions to int as the processor makes them: a value that int cannot hold (or NaN) gives INT_MIN.
int RoundToInt(long double value);
int TruncateToInt(long double value);
// The same rounding of a double (and of a float, promoted exactly) without extended precision: the fraction left by
// truncation is exact, and is compared with a half.
inline int RoundToInt(double value) {
    if (!(value > -2147483648.5 && value < 2147483647.5))
        return INT32_MIN;
    int64_t whole = static_cast<int64_t>(value);
    const double fraction = value - static_cast<double>(whole);
    if (fraction >= 0.5)
        ++whole;
    else if (fraction <= -0.5)
        --whole;
    return static_cast<int>(whole);
}
inline int RoundToInt(float value) {
    return RoundToInt(static_cast<double>(value));
}
// RoundToInt of the exact product of a whole number and a float (as the extended product rounds it), in whole
// numbers: the float's mantissa times the value is exact in 64 bits, and so is its rounding. A conversion of the
// drawing's coordinates, made for every reported item a click is tested against.
inline int RoundProduct(int32_t value, float factor) {
    const uint32_t bits = std::bit_cast<uint32_t>(factor);
    const int exponent = static_cast<int>((bits >> 23) & 0xFF);
    // Zero, subnormal, infinite and not-a-number factors, and those of 2^23 and above, take the extended product.
    const int shift = 150 - exponent;
    if (exponent == 0 || exponent == 0xFF || shift <= 0)
        return RoundToInt(static_cast<long double>(value) * factor);
    const int64_t mantissa = static_cast<int64_t>((bits & 0x7FFFFF) | 0x800000);
    const int64_t product = static_cast<int64_t>(value) * ((bits >> 31) ? -mantissa : mantissa);
    // Below a 2^-8 (the product holds at most 55 bits): nothing to round up to.
    if (shift > 62)
        return 0;
    const int64_t half = int64_t{1} << (shift - 1);
    const int64_t rounded = product >= 0 ? (product + half) >> shift : -((half - product) >> shift);
    return rounded >= INT32_MIN && rounded <= INT32_MAX ? static_cast<int>(rounded) : INT32_MIN;
}
