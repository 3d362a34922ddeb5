#pragma once
// Runs a shape's instructions at a page point: the group walk over objects and nested groups with their origins,
// scales and rotations, the stroke pass and the fill pass of each object. One run paints, measures (the box of
// everything drawn, also written back into each object's and group's opening instruction) and shows what it draws
// to a hit test, as its caller asks.

#include "Mensor/File/Records/Shape.h"
#include "Mensor/Output/Angle.h"
#include "Mensor/Output/Curves.h"
#include "Mensor/Util/MensorFont.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <functional>

class SCVHITTEST;

// What the shape designer is told of the shape it draws: every drawn point and control point, and the box of
// every character. Empty outside the designer.
struct ShapePointHookArgs {
    const Shape* shape = nullptr;
    int16_t objectStart = 0;
    int16_t instruction = 0;
    int16_t point = 0;
    int32_t x = 0, y = 0;
    int32_t xScale = 0, yScale = 0;
    int32_t rotation = 0;
};
using ShapePointHook = std::function<void(const ShapePointHookArgs&)>;
using ShapeCharacterHook = std::function<void(int16_t instruction, const RECT& box)>;
void SetShapePointHook(ShapePointHook hook);
void SetShapeCharacterHook(ShapeCharacterHook hook);

// Distance an arrowhead pulls the end of its line back (MVPU).
inline constexpr double kArrowheadPullBack = 12;

// The font a font instruction's three operands name: number, size and effects.
inline MENSORFONT FontOfOperands(const PATHDATA* ops) {
    MENSORFONT font;
    font.font = static_cast<int16_t>(ops[0].l);
    font.size = static_cast<int16_t>(ops[1].l);
    font.efx = static_cast<uint16_t>(ops[2].l);
    return font;
}

// A shape's point turned about a centre: an object's own rotation about its start, the outer rotation about the
// shape's pivot.
inline DPOINT TurnedAbout(DPOINT p, const Angle& rotation, const DPOINT& centre) {
    rotation.RotatePoint(p, centre);
    return p;
}

class ShapeRenderer {
public:
    explicit ShapeRenderer(Shape& shape) : shape(shape) {}

    int16_t CalcBoundingBox(int32_t x, int32_t y, bool draw);
    // The group walk over instructions first..end-1; the index at which it stopped (an "er", end, or -1 when the
    // hit test is done).
    int16_t RunInstructions(int first, int end, int32_t xScale, int32_t yScale, const Angle& outerRotation,
                            uint16_t flags, IPOINT origin, bool paint, bool measure, int hitMode, SCVHITTEST* hitTest);
    void StrokePath(int first, int end, int32_t xScale, int32_t yScale, const Angle& outerRotation,
                    const Angle& objectRotation, IPOINT groupOrigin, IPOINT objectStart, bool stroke, bool paint,
                    bool measure, int hitMode, SCVHITTEST* hitTest);
    void FillPath(int first, int end, bool nonzeroRule, int32_t xScale, int32_t yScale, const Angle& outerRotation,
                  const Angle& objectRotation, IPOINT objectStart, bool paint, bool measure, int hitMode,
                  SCVHITTEST* hitTest);

    int16_t HitTestPoint(int32_t x, int32_t y, int32_t tolerance);
    bool HitTestRect(const RECT& rect);
    int FindLineCrossings(SCVLIST<int32_t>& crossings, int32_t y);
    bool FindYIntercept(int32_t x, int32_t& y);

private:
    // A run at the origin of the last measuring, with nothing painted.
    void RunForHitTest(int hitMode, SCVHITTEST& hitTest, bool roundOrigin);
    // The operands of instruction i, null when they are not all held.
    const PATHDATA* Ops(int i) const;
    double Read(const PATHDATA& op) const { return shape.ReadOperand(op); }
    int32_t ReadRounded(const PATHDATA& op) const { return shape.ReadOperandRounded(op); }
    // The six operands of a curve (three points relative to its start), scaled and placed at its start.
    FBezier BuildCurve(const PATHDATA* ops, int32_t xScale, int32_t yScale, const DPOINT& start) const;
    void CallPointHook(int16_t objectStart, int16_t instruction, int16_t point, const DPOINT& at, int32_t xScale,
                       int32_t yScale, const Angle& rotation) const;
    void CallCharacterHook(int16_t instruction, const RECT& box) const;
    void DrawArrowheads(const DPOINT& fromStart, const DPOINT& startTip, const DPOINT& fromEnd, const DPOINT& endTip);

    Shape& shape;
};

// Shape n (from its header when given) measured, and drawn when draw is set, at (x, y) at percentages of the
// current zoom; its box in MVPU, all 0 when the shape does not load.
RECT DrawShapeAtScale(int32_t x, int32_t y, uint16_t number, const ShapeHeader* header, bool draw, int32_t hPercent,
                      int32_t vPercent);
// The shape with its box at (x, y), measured and drawn at percentages of the current zoom; its box in MVPU.
RECT DrawLoadedShapeAtScale(Shape& shape, int32_t x, int32_t y, bool draw, int32_t hPercent, int32_t vPercent);

// Hands the renderer to the shape record; the running program does it at start-up.
void RegisterShapeRenderer();

// The arrowhead of a line end, pointing along +x with its tip at the origin: kind 1 the built-in arrowhead of that
// number, kind 2 the stored shape of that number; false when there is none.
bool BuildArrowheadShape(int16_t kind, int16_t number, Shape& shape);
