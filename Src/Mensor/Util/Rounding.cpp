#include "Mensor/Util/Rounding.h"

#include <climits>
#include <cmath>

// In range, the 64-bit cast truncates toward zero, and a half added to a value below 2^62 in extended precision is
// exact: the same results as trunc and round, without their library calls on the drawing's hot path.
int TruncateToInt(long double value) {
    if (!(value > -2147483649.0L && value < 2147483648.0L))
        return INT_MIN;
    return static_cast<int>(static_cast<long long>(value));
}

int RoundToInt(long double value) {
    if (!(value > -2147483648.5L && value < 2147483647.5L))
        return INT_MIN;
    return static_cast<int>(static_cast<long long>(value >= 0 ? value + 0.5L : value - 0.5L));
}

bool FloatsEqual(float a, float b) {
    if (a == b)
        return true;
    const long double epsilon = std::ldexp(1.0L, -23);
    long double la = a, lb = b;
    return la > lb - epsilon && la < lb + epsilon;
}

int MulDivRound(double x, double a, double b) {
    return RoundToInt(static_cast<long double>(x) * a / b);
}

// In whole numbers: the product of two ints is exact in 64 bits, and so is the rounding of its quotient.
int MulDivRoundInt(int a, int b, int c) {
    if (c == 0)
        return a;
    const int64_t product = static_cast<int64_t>(a) * b;
    int64_t quotient = product / c;
    const int64_t remainder = product % c;
    const int64_t divisor = c < 0 ? -static_cast<int64_t>(c) : c;
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
        quotient += (product < 0) == (c < 0) ? 1 : -1;
    if (quotient < INT_MIN || quotient > INT_MAX)
        return INT_MIN;
    return static_cast<int>(quotient);
}

int PercentOf(int x, int16_t percent) {
    return MulDivRoundInt(x, percent, 100);
}

int32_t Round64(int32_t v) {
    return v >= 0 ? (v + 32) / 64 : -((-v + 32) / 64);
}
