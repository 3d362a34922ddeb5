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

int MulDivRoundInt(int a, int b, int c) {
    if (c == 0)
        return a;
    return RoundToInt(static_cast<long double>(a) * b / c);
}

int PercentOf(int x, int16_t percent) {
    return RoundToInt(static_cast<long double>(x) * percent / 100);
}

int32_t Round64(int32_t v) {
    return v >= 0 ? (v + 32) / 64 : -((-v + 32) / 64);
}
