#include "Mensor/Util/Rounding.h"

#include <climits>
#include <cmath>

int TruncateToInt(long double value) {
    long double t = std::trunc(value);
    if (!(t >= static_cast<long double>(INT_MIN) && t <= static_cast<long double>(INT_MAX)))
        return INT_MIN;
    return static_cast<int>(t);
}

int RoundToInt(long double value) {
    return TruncateToInt(std::round(value));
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
