/*
 * Keeps a rotation in one 32-bit word and offers arithmetic, comparison and point rotation on it.
 * Angle hides which of the two forms the word is in: the inline operators read the other operand
 * through GetRadians, so angles in different forms can be added, subtracted and compared. The
 * rotation methods share one direction argument and work on the point types declared here.
 */
#pragma once
// The rotation of text, shapes and curves as records and files keep it: one 32-bit value in radian form
// (bit 0x20000000 set, radians x 100000) or sine form (sine x 1024, sign bits for sine and cosine).

#include <cstdint>

inline constexpr double TwoPi = 6.28318530717958;
inline constexpr double Pi = 3.14159265358979;

double NormalizeRadians(double r);
double NormalizeDegrees(double d);
double NormalizeRadiansSigned(double r);
double NormalizeDegreesSigned(double d);
// The direction of a vector in [0, 2pi); 0 for the zero vector.
double VectorAngle(double x, double y);

struct DPOINT {
    double x = 0;
    double y = 0;
    // Exact comparison without a tolerance; a NaN coordinate makes a point unequal even to itself.
    bool operator==(const DPOINT&) const = default;
};
struct FPOINT {
    float x = 0;
    float y = 0;
};
struct IPOINT {
    int32_t x = 0;
    int32_t y = 0;
};

class Angle {
public:
    // The flag lies far above the value: a full turn is about 628319 steps, while the bit itself
    // is worth 536870912.
    static constexpr int32_t RadianForm = 0x20000000;
    // The size of a sine alone fits several angles, so the signs pick the quadrant: a sine of 0.5,
    // stored as 512, means 30 degrees with a positive cosine and 150 with a negative one.
    static constexpr int32_t SineNegative = 0x40000000;
    static constexpr uint32_t CosineNegative = 0x80000000u;
    static constexpr int32_t SineRadius = 1024;

    Angle() = default;
    explicit Angle(int32_t raw) { SetRaw(raw); }

    int32_t Raw() const { return v; }
    // Zero in radian form is the flag with no value bits. It is stored as plain 0 here, while
    // IsZero accepts both patterns.
    void SetRaw(int32_t raw) { v = raw == RadianForm ? 0 : raw; }
    bool IsZero() const { return v == 0 || v == RadianForm; }

    double GetRadians() const;
    double GetRadiansSigned() const { return NormalizeRadiansSigned(GetRadians()); }
    double GetDegrees() const;
    double GetDegreesSigned() const { return NormalizeDegreesSigned(GetDegrees()); }
    void SetRadians(double r);
    void SetRadiansSigned(double r) { SetRadians(NormalizeRadiansSigned(r)); }
    void SetDegrees(double d);
    void SetDegreesSigned(double d) { SetDegrees(NormalizeDegreesSigned(d)); }
    void SetFromSides(double opposite, double adjacent, double hypotenuse);
    void SetFromVector(double opposite, double adjacent);
    void SetSineForm(double radians);
    void SetDegreesSineForm(double degrees);
    void ToRadianForm();
    void ToSineForm();

    // direction -1 turns the other way.
    void SinCos(int direction, double* sine, double* cosine) const;
    double Sin(int direction = 1) const;
    double Cos(int direction = 1) const;

    // Adding an angle to itself works, because its radians are read before the change.
    Angle& operator+=(const Angle& other) { return AddRadians(other.GetRadians()); }
    Angle& operator-=(const Angle& other) { return SubtractRadians(other.GetRadians()); }
    Angle& AddRadians(double r);
    Angle& SubtractRadians(double r);
    Angle operator+(const Angle& other) const { return Angle(*this) += other; }
    Angle operator-(const Angle& other) const { return Angle(*this) -= other; }
    Angle operator+(double r) const { return Angle(*this).AddRadians(r); }
    Angle operator-(double r) const { return Angle(*this).SubtractRadians(r); }
    // Raw words would sort by their flag and sign bits, so the ordering compares radians.
    bool operator<(const Angle& o) const { return GetRadians() < o.GetRadians(); }
    bool operator<=(const Angle& o) const { return GetRadians() <= o.GetRadians(); }
    bool operator>(const Angle& o) const { return GetRadians() > o.GetRadians(); }
    bool operator>=(const Angle& o) const { return GetRadians() >= o.GetRadians(); }
    // r may lie outside one turn, as it is normalized first; the comparison itself is exact.
    bool operator==(double r) const { return GetRadians() == NormalizeRadians(r); }

    bool RotatePoint(DPOINT& p, const DPOINT& centre, int direction = 1) const;
    bool RotateIntPoint(IPOINT& p, const IPOINT& centre, int direction = 1) const;
    bool RotateHiResPoint(IPOINT& p, const IPOINT& centre, int direction = 1) const;
    bool RotateFloatPoint(FPOINT& p, const FPOINT& centre, int direction = 1) const;
    void RotateAboutOrigin(DPOINT& p, int direction = 1) const;
    // The corners (left, bottom), (right, bottom), (right, top), (left, top) turned about the centre.
    bool RotateRect(const double rect[4], const DPOINT& centre, DPOINT corners[4], int direction = 1) const;
    DPOINT VectorFromLength(double length) const;
    IPOINT HiResVectorFromLength(int32_t length) const;

private:
    int32_t v = 0;
};

struct AngleRecord {
    int16_t value;
    int32_t angle;
};
void SwapAngleRecord(AngleRecord& record);
int32_t AddToInt16(int16_t& field, int32_t value);
