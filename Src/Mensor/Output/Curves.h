#pragma once
// The curves handed to the drawing interface: one cubic Bezier, a slur (a band between an outer curve and an inner
// return curve), and a path of move, line and curve operations. MVPU, y up.

#include "Mensor/Output/Angle.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

namespace BezierMode {
inline constexpr int32_t Absolute = 0;
inline constexpr int32_t Relative = 1;
} // namespace BezierMode

class FBezier {
public:
    FBezier() = default;
    FBezier(const DPOINT points[4], int32_t mode);
    FBezier(DPOINT p0, DPOINT p1, DPOINT p2, DPOINT p3, int32_t mode = BezierMode::Absolute);
    virtual ~FBezier() = default;
    FBezier(const FBezier&) = default;
    FBezier& operator=(const FBezier&) = default;

    virtual void Recompute() {}
    virtual int32_t Flatten(DPointList& points) const;

    void SetPoints(const DPOINT points[4]);
    void SetPoints(const DPOINT points[4], int32_t mode);
    void RoundToInts(int32_t out[8]) const;
    DRECT GetBounds() const;
    void SetMode(int32_t m);
    bool RotateAbout(const DPOINT& centre, const Angle& angle, int direction);
    bool RotateAboutStart(const Angle& angle, int direction);
    bool RotateAboutEnd(const Angle& angle, int direction);
    void Scale(double sx, double sy);
    void Translate(double dx, double dy);
    void Reverse();
    void Draw() const;
    bool TiltAboutStart(const Angle& angle, int sign);
    bool TiltAboutEnd(const Angle& angle, int sign);
    void MoveStartVertically(double d);
    void MoveEndVertically(double d);

    DPOINT p[4];
    int32_t mode = BezierMode::Absolute;
};

// Operations on the four points of a curve as a plain value.
void SplitHalf(const DPOINT in[4], DPOINT first[4], DPOINT second[4]);
// The first part goes to first; the second part replaces points.
void SplitAt(DPOINT points[4], double t, DPOINT first[4]);
double ArcLength(const DPOINT points[4], double tolerance);
// The parameter t at which the curve's arc length from its start reaches length (whole units); the length the
// curve does not cover is left in length (0 when reached).
double ParameterAtLength(const DPOINT points[4], int32_t& length, double tolerance = 0.5);

class FSlur : public FBezier {
public:
    FSlur() = default;
    FSlur(const DPOINT points[4], int32_t mode, int16_t startX, int16_t startY, int16_t endX, int16_t endY,
          double tipWidth);
    FSlur(const FBezier& curve, int16_t startX, int16_t startY, int16_t endX, int16_t endY, double tipWidth);
    void Recompute() override;
    int32_t Flatten(DPointList& points) const override;
    void SetTipWidth(double w);
    void GetOuterPoints(DPOINT out[4]) const;
    void GetInnerPoints(DPOINT out[4]) const;
    void AppendOutline(class ePolyCurve& path) const;
    void DrawSlur() const;

    DPOINT q[4];
    int16_t startThickness[2] = {};
    int16_t endThickness[2] = {};
    double tipWidth = 0;
    int32_t startTipAngle = 0, endTipAngle = 0, chordAngle = 0;
    bool bendsLeft = false;
};

namespace DrawOp {
inline constexpr int32_t Move = 0;
inline constexpr int32_t Line = 1;
inline constexpr int32_t Curve = 2;
} // namespace DrawOp

struct DRAW_OP {
    int32_t op;
    DPOINT pt[3];
};

class ePolyCurve {
public:
    ePolyCurve() = default;
    virtual ~ePolyCurve() = default;
    ePolyCurve(const ePolyCurve&) = default;
    ePolyCurve& operator=(const ePolyCurve&) = default;

    virtual bool StartAt(const DPOINT& p);
    virtual DPOINT GetLastPoint() const;
    virtual bool MoveTo(const DPOINT& p);
    virtual bool LineTo(const DPOINT& p);
    virtual bool AppendBezier(const FBezier& f);
    virtual bool CurveTo(const DPOINT& c1, const DPOINT& c2, const DPOINT& e);
    virtual void GetBounds(DRECT& r) const;
    virtual void Offset(double dx, double dy);
    virtual void Clear() { ops.SetSize(0); }
    virtual int32_t GetCount() const { return ops.GetSize(); }
    int32_t TrimTrailingMoves();
    const DRAW_OP& Op(int32_t i) const { return ops[i]; }

private:
    bool Append(const DRAW_OP& op);
    SCVLIST<DRAW_OP> ops;
};
