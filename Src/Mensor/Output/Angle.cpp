/*
 * Stores an angle in one 32-bit value and rotates points by it. The value has two forms: with the
 * RadianForm flag it holds hundred-thousandths of a radian, without it a scaled sine size plus
 * sign flags for sine and cosine. Zero is the zero angle in both. SinCos reads either form, and
 * the rotations are built on it through RotatePoint, which works in doubles; the integer,
 * 1/64-unit and float versions convert on the way in and out.
 */
#include "Angle.h"

#include "Mensor/Util/Rounding.h"

#include <cmath>

namespace {
// Moves the value by whole periods until it lies in the range that starts at low. In signed
// degrees 190 becomes -170, and 180 becomes -180 because the upper end is excluded.
double Normalize(double value, double low, double period) {
    while (value >= low + period)
        value -= period;
    while (value < low)
        value += period;
    return value;
}
} // namespace

double VectorAngle(double x, double y) {
    if (x == 0 && y == 0)
        return 0;
    // atan2 answers from -Pi to Pi, so the lower half needs a turn added: (0, -1) gives -Pi/2,
    // then 3Pi/2.
    return NormalizeRadians(std::atan2(y, x));
}

double NormalizeRadians(double r) {
    return Normalize(r, 0, TwoPi);
}
double NormalizeDegrees(double d) {
    return Normalize(d, 0, 360);
}
double NormalizeRadiansSigned(double r) {
    return Normalize(r, -Pi, TwoPi);
}
double NormalizeDegreesSigned(double d) {
    return Normalize(d, -180, 360);
}

void Angle::SinCos(int direction, double* sine, double* cosine) const {
    // Any direction but -1 counts as forward. Only the sine takes the sign, because the cosine of
    // an angle and its negative are the same.
    double t = direction == -1 ? -1 : 1;
    if (v == 0 || v == RadianForm) {
        *sine = 0;
        *cosine = 1;
    } else if (v & RadianForm) {
        double r = (v & ~RadianForm) / 100000.0;
        *sine = std::sin(t * r);
        *cosine = std::cos(t * r);
    } else {
        int32_t n = v & 0x3FFFFFFF;
        // Keeps the square root below from getting a negative number.
        if (n > SineRadius)
            n = SineRadius;
        double s = (v & SineNegative) ? -n : n;
        // The cosine's size follows from the sine's: n at 0.6 of the radius gives k at 0.8 of it.
        // The squares are taken in double, as they could overflow 32 bits.
        double k = std::sqrt(static_cast<double>(SineRadius) * SineRadius - static_cast<double>(n) * n);
        if (static_cast<uint32_t>(v) & CosineNegative)
            k = -k;
        *sine = t * s / SineRadius;
        *cosine = k / SineRadius;
    }
}

double Angle::Sin(int direction) const {
    double s, k;
    SinCos(direction, &s, &k);
    return s;
}

double Angle::Cos(int direction) const {
    double s, k;
    SinCos(direction, &s, &k);
    return k;
}

double Angle::GetRadians() const {
    if (v == 0)
        return 0;
    if (v & RadianForm)
        return (v & ~RadianForm) / 100000.0;
    double s, k;
    SinCos(1, &s, &k);
    // asin covers only the right half of the circle, so the cosine's sign picks the half. A sine
    // of 0.5 gives Pi/6 or, with a negative cosine, 5Pi/6; a sine of -0.5 gives 11Pi/6 or 7Pi/6.
    double a = std::asin(s);
    if (k >= 0)
        return s >= 0 ? a : a + TwoPi;
    return Pi - a;
}

double Angle::GetDegrees() const {
    return v == 0 ? 0 : GetRadians() * 360 / TwoPi;
}

void Angle::SetRadians(double r) {
    r = NormalizeRadians(r);
    // The fraction is cut, not rounded: Pi/2 is stored as 157079.
    int32_t value = static_cast<int32_t>(std::trunc(r * 100000)) | RadianForm;
    // An angle below 0.00001 leaves the bare flag, which is stored as plain zero.
    v = value == RadianForm ? 0 : value;
}

void Angle::SetDegrees(double d) {
    if (d == 0)
        v = 0;
    else
        SetRadians(d * TwoPi / 360);
}

// Takes the opposite side, adjacent side and hypotenuse; the signs of the first two choose the
// quadrant. Sides 3, -4, 5 give asin(0.6) = 0.6435, then Pi - 0.6435 = 2.4981. A zero hypotenuse
// gives the zero angle and avoids the division.
void Angle::SetFromSides(double o, double a, double h) {
    if (h == 0 || (o == 0 && a > 0)) {
        v = 0;
        return;
    }
    double f = std::asin(o / h);
    if (o >= 0) {
        if (a < 0)
            f = Pi - f;
    } else {
        f = a >= 0 ? f + TwoPi : Pi - f;
    }
    SetRadians(f);
}

void Angle::SetFromVector(double o, double a) {
    if (o == 0 && a > 0)
        v = 0;
    else
        SetFromSides(o, a, std::sqrt(o * o + a * a));
}

void Angle::SetSineForm(double r) {
    r = NormalizeRadians(r);
    if (r == 0) {
        v = 0;
        return;
    }
    double s = std::sin(r), k = std::cos(r);
    int32_t n = RoundToInt(std::fabs(s) * SineRadius) & 0x3FFFFFFF;
    uint32_t value = static_cast<uint32_t>(n);
    if (s < 0)
        value += SineNegative;
    // The cosine's sign must be kept, since the sine alone cannot tell Pi/6 from 5Pi/6. A half
    // turn has a sine size of 0, and this flag alone keeps it apart from zero.
    if (k < 0)
        value |= CosineNegative;
    v = static_cast<int32_t>(value);
}

void Angle::SetDegreesSineForm(double d) {
    d = NormalizeDegrees(d);
    if (d == 0)
        v = 0;
    else
        SetSineForm(d * TwoPi / 360);
}

// Zero needs no conversion, being the same value in both forms.
void Angle::ToRadianForm() {
    if (v != 0 && !(v & RadianForm))
        SetRadians(GetRadians());
}

void Angle::ToSineForm() {
    if (v != 0 && (v & RadianForm))
        SetSineForm(GetRadians());
}

// The sum is stored by SetRadians, so an angle in sine form comes back in radian form and each
// call cuts the fraction again.
Angle& Angle::AddRadians(double r) {
    SetRadians(GetRadians() + r);
    return *this;
}

Angle& Angle::SubtractRadians(double r) {
    SetRadians(GetRadians() - r);
    return *this;
}

// False means that p was left as it was, either because the angle is zero or because p is the
// centre.
bool Angle::RotatePoint(DPOINT& p, const DPOINT& c, int direction) const {
    if (IsZero() || p == c)
        return false;
    double s, k;
    SinCos(direction, &s, &k);
    // Both offsets are taken before p is overwritten. A forward quarter turn about the origin
    // takes (1, 0) to (0, 1).
    double dx = p.x - c.x, dy = p.y - c.y;
    p = {dx * k - dy * s + c.x, dx * s + dy * k + c.y};
    return true;
}

bool Angle::RotateIntPoint(IPOINT& p, const IPOINT& c, int direction) const {
    DPOINT d{static_cast<double>(p.x), static_cast<double>(p.y)};
    if (!RotatePoint(d, {static_cast<double>(c.x), static_cast<double>(c.y)}, direction))
        return false;
    p = {RoundToInt(d.x), RoundToInt(d.y)};
    return true;
}

// Coordinates are in 64ths of a unit: 96 is rotated as 1.5, and the result is scaled back and
// rounded to the nearest 64th.
bool Angle::RotateHiResPoint(IPOINT& p, const IPOINT& c, int direction) const {
    DPOINT d{p.x / 64.0, p.y / 64.0};
    if (!RotatePoint(d, {c.x / 64.0, c.y / 64.0}, direction))
        return false;
    p = {RoundToInt(d.x * 64), RoundToInt(d.y * 64)};
    return true;
}

bool Angle::RotateFloatPoint(FPOINT& p, const FPOINT& c, int direction) const {
    DPOINT d{p.x, p.y};
    if (!RotatePoint(d, {c.x, c.y}, direction))
        return false;
    p = {static_cast<float>(d.x), static_cast<float>(d.y)};
    return true;
}

void Angle::RotateAboutOrigin(DPOINT& p, int direction) const {
    if (p.x != 0 || p.y != 0)
        RotatePoint(p, {0, 0}, direction);
}

// For a zero angle corners is not written, so on false the caller must use the rectangle itself.
bool Angle::RotateRect(const double r[4], const DPOINT& c, DPOINT corners[4], int direction) const {
    if (IsZero())
        return false;
    // The corners go round the edge in order: {0, 0, 10, 5} gives (0, 5), (10, 5), (10, 0), (0,
    // 0).
    corners[0] = {r[0], r[3]};
    corners[1] = {r[2], r[3]};
    corners[2] = {r[2], r[1]};
    corners[3] = {r[0], r[1]};
    // The result can be ignored, since a corner lying on the centre already holds its final place.
    for (int i = 0; i < 4; ++i)
        RotatePoint(corners[i], c, direction);
    return true;
}

DPOINT Angle::VectorFromLength(double length) const {
    DPOINT p{length, 0};
    RotateAboutOrigin(p, 1);
    return p;
}

IPOINT Angle::HiResVectorFromLength(int32_t length) const {
    DPOINT p = VectorFromLength(length / 64.0);
    return {RoundToInt(p.x * 64), RoundToInt(p.y * 64)};
}

// Reverses the bytes of both fields in place, so a second call restores the record.
void SwapAngleRecord(AngleRecord& r) {
    r.value = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(r.value)));
    r.angle = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(r.angle)));
}

// Returns the amount added, not the new field: 10 plus 5 leaves 15 in the field and returns 5.
int32_t AddToInt16(int16_t& field, int32_t value) {
    field = static_cast<int16_t>(field + value);
    return value;
}
