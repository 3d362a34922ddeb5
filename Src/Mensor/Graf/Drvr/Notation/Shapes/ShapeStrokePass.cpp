// The stroke pass: the lines, curves, figures and characters of one object drawn with the object's pen.
#include "Mensor/Graf/Drvr/Notation/Shapes/ShapeRenderer.h"

#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Notation/Shapes/ShapeHitTest.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapePaths.h"
#include "Mensor/Nutx/AlignedTextBlock.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/ScvUString.h"

#include <algorithm>
#include <cmath>

namespace {

// Every object starts with a pen 4 MVPU wide: 256 in 1/64 MVPU.
constexpr int32_t kStrokeStartLineWidth = 256;
constexpr int32_t kStrokePenStyle = 3;
constexpr int32_t kLineFeedChar = 10;
constexpr int32_t kReturnChar = 13;
// A character line's box reaches this far above and below the line (MVPU).
constexpr int32_t kCharLineHalfHeight = 12;
// A character line's offset operand counts in 1/250 of the font size. An operand of 25 at size 24
// gives 25 * 64 * 24 / 250 = 153.6, rounded to 154 in 1/64 MVPU, about 2.4 MVPU.
constexpr int32_t kCharOffsetDivisor = 250;
// The pen's arrowhead values: start kind, end kind, start number, spare, end number, spare.
// Text blocks of shapes are set in the default font of this kind.
constexpr int32_t kShapeTextFontKind = 8;
// Operands 0 and 1 find the text, 2 and 3 align the block and 4 justifies it, so a shorter
// instruction can't be laid out.
constexpr int kTextLayoutOperands = 5;
constexpr int kArrowStartKind = 0, kArrowEndKind = 1, kArrowStartNumber = 2, kArrowEndNumber = 4;

// Looks at the pen's values alone. Whether a head of that number can be built is found out later,
// in BuildArrowheadShape.
bool ArrowheadOn(int16_t kind, int16_t number) {
    return (kind == 1 || kind == 2) && number != 0;
}

int32_t StrokeScaled(double v, int32_t scale) {
    return static_cast<int32_t>(std::lround(v * scale / kShapeFullScale));
}

// From (0, 0) toward (100, 0) the result is (12, 0). Two equal points have no direction, and the
// test avoids dividing by their zero length.
DPOINT PullBack(const DPOINT& point, const DPOINT& toward) {
    const double dx = toward.x - point.x, dy = toward.y - point.y, length = std::hypot(dx, dy);
    if (length == 0)
        return point;
    return {point.x + dx * kArrowheadPullBack / length, point.y + dy * kArrowheadPullBack / length};
}

// AddBounds takes top, left, bottom, right. With y up the top is the larger y, so the two ends may
// come in either order.
void AddLineBox(const DPOINT& a, const DPOINT& b) {
    AddBounds(static_cast<float>(std::max(a.y, b.y)), static_cast<float>(std::min(a.x, b.x)),
              static_cast<float>(std::min(a.y, b.y)), static_cast<float>(std::max(a.x, b.x)));
}

// The outline collected so far and what the pass must remember between instructions. Lines and
// curves gather in path and are painted together by Flush, so the pen in force at the flush draws
// them all.
struct PathPaintState {
    int16_t charactersOnLine = 0;
    bool somethingDrawn = false;
    bool startSaved = false;
    bool closed = false;
    ePolyCurve path;

    // Moves at the end of the path draw nothing and are dropped first. After painting, the path
    // starts again at its last point so that the next segment joins on, and closed is cleared
    // because it belonged to the painted path.
    void Flush(EGraphicsContext* gc) {
        path.TrimTrailingMoves();
        if (path.GetCount() > 0) {
            const DPOINT last = path.GetLastPoint();
            if (gc)
                gc->PolyCurveWithBounds(path, closed ? 1 : 0, 0, 0);
            closed = false;
            path.Clear();
            path.StartAt(last);
        }
    }
    void StartIfEmpty(const DPOINT& at) {
        if (path.GetCount() == 0)
            path.StartAt(at);
    }
};

} // namespace

// Runs one object from its opening instruction up to its paint instruction. P is the current point
// without the outer rotation and Q the same point on the page with it; relative steps build on P,
// while drawing, boxes and hit tests use Q. With stroke false the object is a filled one being
// outlined, and nothing is reported to the hit test.
void ShapeRenderer::StrokePath(int first, int end, int32_t xScale, int32_t yScale, const Angle& outerRotation,
                               const Angle& objectRotation, IPOINT /*groupOrigin*/, IPOINT objectStart, bool stroke,
                               bool paint, bool measure, int hitMode, SCVHITTEST* hitTest) {
    EGraphicsContext* gc = CurrentContext();
    // Each object starts from the same pen, so widths and dashes set in an earlier object don't
    // carry over.
    if (gc)
        gc->SetPen(kStrokePenStyle, kStrokeStartLineWidth / float(HiResPerMvpu), 0, 0, 0);
    int32_t lineWidth = kStrokeStartLineWidth;
    const bool hitting = stroke && hitTest && hitMode != ShapeHitMode::None;
    const DPOINT pivot{shape.pivot.x, shape.pivot.y};
    // Stands in until a StartObject is met, which replaces it with the object's scaled start
    // point.
    DPOINT objStart{shape.shapeOrigin.x, shape.shapeOrigin.y};
    DPOINT P = objStart, Q = TurnedAbout(P, outerRotation, pivot);
    DPOINT prevP = P, prevQ = Q, startP = P, startQ = Q, lineStart = Q;
    PathPaintState state;

    // The object's rotation turns about objStart and the outer one about the pivot. newP takes
    // just the first and newQ both, which keeps the outer rotation out of the point that later
    // steps start from.
    auto objectTurn = [&](DPOINT moved, DPOINT& newP, DPOINT& newQ) {
        newP = TurnedAbout(moved, objectRotation, objStart);
        newQ = TurnedAbout(newP, outerRotation, pivot);
    };
    // The lambdas below capture this pointer by reference, so they see the new values once an
    // Arrowheads instruction has replaced it. Without a context it is null and no heads are drawn.
    const int16_t* arrows = gc ? gc->pen.GetAttributes() : nullptr;
    auto startArrow = [&] { return arrows && ArrowheadOn(arrows[kArrowStartKind], arrows[kArrowStartNumber]); };
    auto endArrow = [&] { return arrows && ArrowheadOn(arrows[kArrowEndKind], arrows[kArrowEndNumber]); };
    const int16_t objectIndex = static_cast<int16_t>(first);
    const Angle composed = objectRotation + outerRotation;

    for (int i = first; i < end && i < shape.GetInstructionCount(); ++i) {
        const PATHINST inst = shape.Instructions()[i];
        const PATHDATA* ops = Ops(i);
        const auto index = static_cast<int16_t>(i);
        if (inst.revNum == kShapeRevision) {
            const int16_t tag = inst.tag;
            // Tested ahead of the switch so that the break leaves the loop.
            if (tag == ShapeOp::Stroke || tag == ShapeOp::Fill || tag == ShapeOp::FillStroke)
                break;
            switch (tag) {
            case ShapeOp::StartObject:
                state.charactersOnLine = 0;
                objStart = {double(objectStart.x), double(objectStart.y)};
                // The start is the centre of the object's own rotation and so doesn't move under
                // it; just the outer rotation applies.
                P = objStart;
                Q = TurnedAbout(P, outerRotation, pivot);
                if (paint)
                    state.path.MoveTo(Q);
                break;
            case ShapeOp::GoToOrigin:
                // Goes to the origin of the whole shape, not to the start of this object.
                P = {shape.shapeOrigin.x, shape.shapeOrigin.y};
                Q = TurnedAbout(P, outerRotation, pivot);
                if (paint)
                    state.path.MoveTo(Q);
                break;
            case ShapeOp::GoToStart:
                // The start of the outline is known once something has been drawn. Before that the
                // instruction has no effect.
                if (state.somethingDrawn) {
                    if (paint)
                        state.path.MoveTo(startQ);
                    P = startP;
                    Q = startQ;
                }
                break;
            case ShapeOp::ClosePath:
                // A painting run adds the closing line to the path and marks it closed for Flush.
                // The box is added here just for a measuring run that doesn't paint.
                if (paint) {
                    state.StartIfEmpty(Q);
                    state.path.LineTo(startQ);
                    state.closed = true;
                } else if (measure) {
                    AddLineBox(Q, startQ);
                }
                if (hitting)
                    hitTest->TestSegment(index, std::lround(Q.x), std::lround(Q.y), std::lround(startQ.x),
                                         std::lround(startQ.y), false);
                P = startP;
                Q = startQ;
                break;
            case ShapeOp::RelMove:
            case ShapeOp::RelLine: {
                // An instruction with too few operands is passed over and leaves the current point
                // where it was.
                if (!ops || inst.numData < 2)
                    break;
                // Each offset is rounded before scaling and again after it. At double scale 2.4
                // becomes 2 and then 4, not the 5 that 4.8 would round to. Curves read their
                // operands unrounded.
                const double dx = StrokeScaled(ReadRounded(ops[0]), xScale),
                             dy = StrokeScaled(ReadRounded(ops[1]), yScale);
                DPOINT newP, newQ;
                objectTurn({P.x + dx, P.y + dy}, newP, newQ);
                if (tag == ShapeOp::RelMove) {
                    if (paint)
                        state.path.MoveTo(newQ);
                } else {
                    if (paint) {
                        // Without arrowheads the line simply extends the current path, so
                        // consecutive segments stay in one path.
                        if (!startArrow() && !endArrow()) {
                            state.StartIfEmpty(Q);
                            state.path.LineTo(newQ);
                            if (measure)
                                AddLineBox(Q, newQ);
                        } else {
                            // S and E are the true ends, S2 and E2 those of the shortened line. A
                            // line of 100 with heads at both ends is drawn from 12 to 88, while
                            // its box still runs from S to E so that the part under the heads
                            // counts.
                            const DPOINT S = Q, E = newQ;
                            DPOINT S2 = S, E2 = E;
                            if (startArrow()) {
                                S2 = PullBack(S, E);
                                state.path.MoveTo(S2);
                            }
                            if (endArrow())
                                E2 = PullBack(E, S);
                            state.StartIfEmpty(S2);
                            state.path.LineTo(E2);
                            if (measure)
                                AddLineBox(S, E);
                            // The path goes on from the true end; otherwise the next segment would
                            // start 12 short of it.
                            if (endArrow())
                                state.path.MoveTo(E);
                            // Each head points away from the opposite end: the first from E to S,
                            // the second from S to E.
                            DrawArrowheads(E, S, S, E);
                        }
                    } else if (measure) {
                        AddLineBox(Q, newQ);
                    }
                    // Lines set this and moves don't, so leading moves shift the start of the
                    // outline instead of becoming it.
                    state.somethingDrawn = true;
                    if (hitting)
                        hitTest->TestSegment(index, std::lround(Q.x), std::lround(Q.y), std::lround(newQ.x),
                                             std::lround(newQ.y), false);
                }
                P = newP;
                Q = newQ;
                CallPointHook(objectIndex, index, 0, Q, xScale, yScale, objectRotation);
                break;
            }
            case ShapeOp::RelCurve:
            case ShapeOp::Slur:
            case ShapeOp::Tie: {
                if (!ops || inst.numData < 6)
                    break;
                FBezier b = BuildCurve(ops, xScale, yScale, P);
                // The curve's own turn is about its start point, so p[0] stays on the current
                // point while the rest swings round it.
                if (!objectRotation.IsZero())
                    b.RotateAboutStart(objectRotation, 1);
                // P must be taken between the two rotations. Taken later, it would hold the outer
                // rotation, and the next step would have that applied a second time.
                P = b.p[3];
                if (!outerRotation.IsZero())
                    b.RotateAbout(pivot, outerRotation, 1);
                if (paint) {
                    if (!startArrow() && !endArrow()) {
                        state.StartIfEmpty(b.p[0]);
                        state.path.AppendBezier(b);
                    } else {
                        FBezier cut = b;
                        if (startArrow()) {
                            // Finds the parameter 12 MVPU along the curve, splits it there and
                            // carries on with pts, the part behind the cut; firstPart is
                            // discarded.
                            DPOINT pts[4] = {cut.p[0], cut.p[1], cut.p[2], cut.p[3]};
                            int32_t length = static_cast<int32_t>(kArrowheadPullBack);
                            const double t = ParameterAtLength(pts, length);
                            DPOINT firstPart[4];
                            SplitAt(pts, t, firstPart);
                            cut.SetPoints(pts, BezierMode::Absolute);
                            state.path.MoveTo(cut.p[0]);
                        }
                        if (endArrow()) {
                            // The cut works from the start of a curve, so the curve is reversed,
                            // cut and reversed back. It then runs from start to end again for the
                            // path.
                            cut.Reverse();
                            DPOINT pts[4] = {cut.p[0], cut.p[1], cut.p[2], cut.p[3]};
                            int32_t length = static_cast<int32_t>(kArrowheadPullBack);
                            const double t = ParameterAtLength(pts, length);
                            DPOINT firstPart[4];
                            SplitAt(pts, t, firstPart);
                            cut.SetPoints(pts, BezierMode::Absolute);
                            cut.Reverse();
                        }
                        state.StartIfEmpty(cut.p[0]);
                        state.path.AppendBezier(cut);
                        state.somethingDrawn = true;
                        // The shortened curve is painted at once, ahead of its heads. The move
                        // that follows puts the path on the true end, since Flush restarted it at
                        // the cut one.
                        state.Flush(gc);
                        if (endArrow())
                            state.path.MoveTo(b.p[3]);
                        // A head points from the cut point to the tip. When that end wasn't cut
                        // the two coincide and give no direction, so the neighbouring control
                        // point takes its place.
                        const DPOINT startFrom = cut.p[0] == b.p[0] ? b.p[1] : cut.p[0];
                        const DPOINT endFrom = cut.p[3] == b.p[3] ? b.p[2] : cut.p[3];
                        DrawArrowheads(startFrom, b.p[0], endFrom, b.p[3]);
                    }
                    // The uncut curve is measured, so the box reaches the tips.
                    if (measure)
                        AddBezierBounds(b.p);
                    state.somethingDrawn = true;
                } else {
                    // A curve is tested as a chain of straight pieces. TestSegment returning true
                    // ends this curve's loop, not the run.
                    if (hitting) {
                        DPointList points;
                        if (gc)
                            gc->FlattenBezier(b, points);
                        for (int k = 1; k < points.GetSize(); ++k)
                            if (hitTest->TestSegment(index, std::lround(points[k - 1].x), std::lround(points[k - 1].y),
                                                     std::lround(points[k].x), std::lround(points[k].y), false))
                                break;
                    }
                    if (measure)
                        AddBezierBounds(b.p);
                    state.somethingDrawn = true;
                }
                Q = b.p[3];
                // The hook numbers the points 0 to 2: the two control points and then the end, all
                // after both rotations.
                for (int16_t k = 1; k <= 3; ++k)
                    CallPointHook(objectIndex, index, static_cast<int16_t>(k - 1), b.p[k], xScale, yScale,
                                  objectRotation);
                break;
            }
            case ShapeOp::Ellipse:
            case ShapeOp::Rectangle: {
                if (!ops || inst.numData < 2)
                    break;
                state.somethingDrawn = true;
                const int32_t w = StrokeScaled(ReadRounded(ops[0]), xScale),
                              h = StrokeScaled(ReadRounded(ops[1]), yScale);
                // Q is the lower left corner, cut to whole MVPU toward zero. Rotation moves this
                // corner but doesn't turn the figure. P and Q stay as they are, so a following
                // instruction starts from the same corner.
                const int32_t x0 = static_cast<int32_t>(std::trunc(Q.x)), y0 = static_cast<int32_t>(std::trunc(Q.y));
                const RECT box{x0 * HiResPerMvpu, (y0 + h) * HiResPerMvpu, (x0 + w) * HiResPerMvpu, y0 * HiResPerMvpu};
                if (paint && gc) {
                    const float width = lineWidth / float(HiResPerMvpu);
                    if (tag == ShapeOp::Ellipse) {
                        // Float shapes take the centre from the exact corner and then cut it;
                        // integer shapes halve the size in whole numbers. With width 5, Q.x = 10.6
                        // gives 13 in the first case and 12 in the second.
                        const float cx = shape.IsFloatData() ? std::trunc(Q.x + w * 0.5) : float(x0 + w / 2);
                        const float cy = shape.IsFloatData() ? std::trunc(Q.y + h * 0.5) : float(y0 + h / 2);
                        gc->EllipseWithBounds(cx, cy, float(w), float(h), width, 0, 0);
                    } else {
                        gc->RectangleWithBounds(NormalizedBox(float(Q.x), float(Q.y + h), float(Q.x + w), float(Q.y)),
                                                width, 0, 0);
                    }
                } else if (measure) {
                    // A negative height or width puts the box's sides the wrong way round, so they
                    // are ordered before being added.
                    AddHiResBounds(std::max(box.top, box.bottom), std::min(box.left, box.right),
                                   std::min(box.top, box.bottom), std::max(box.left, box.right));
                }
                if (hitting) {
                    if (tag == ShapeOp::Ellipse)
                        hitTest->TestEllipse(index, Q.x, Q.y, w, h, false);
                    else
                        hitTest->TestRect(index, box, false);
                }
                CallPointHook(objectIndex, index, 0, Q, xScale, yScale, objectRotation);
                break;
            }
            case ShapeOp::CharLine: {
                if (!ops || inst.numData < 5 || !gc)
                    break;
                state.somethingDrawn = true;
                CallPointHook(objectIndex, index, 0, Q, xScale, yScale, objectRotation);
                const MENSORFONT font = GetCurrentFont();
                const double offset = std::lround(double(ops[3].l) * HiResPerMvpu * font.size / kCharOffsetDivisor);
                const int32_t character = ops[4].l;
                auto truncated = [&](const PATHDATA& d) {
                    return shape.IsFloatData() ? std::trunc(double(d.f)) : double(d.l);
                };
                const double dx = StrokeScaled(truncated(ops[0]), xScale), dy = StrokeScaled(truncated(ops[1]), yScale);
                DPOINT endP, E;
                objectTurn({P.x + dx, P.y + dy}, endP, E);
                const DPOINT S = Q;
                // A level line without rotation can be stepped along x alone. Any slope or
                // rotation takes the branch that places each character at an angle.
                const bool sloped = dy != 0 || !objectRotation.IsZero() || !outerRotation.IsZero();
                DPOINT S2 = S, E2 = E;
                if (startArrow()) {
                    S2 = PullBack(S, E);
                    if (paint)
                        state.path.MoveTo(S2);
                }
                if (endArrow())
                    E2 = PullBack(E, S);
                double w = GetCharWidth(*gc, character, 0);
                // Keeps the division below away from zero and limits the count for very narrow
                // characters.
                if (w <= 1)
                    w = 1;
                const double length = sloped ? std::hypot(E2.x - S2.x, E2.y - S2.y) : E2.x - S2.x;
                // The count is the nearest whole number, and the gap spreads the remainder between
                // the characters. A length of 100 with width 30 gives 3 characters and a gap of 5,
                // starting at 0, 35 and 70. A length of 110 gives 4 and a gap of about -3.3, so
                // they overlap slightly.
                const long count = std::lround(length / w);
                const double gap = count < 2 ? 0 : (length - w * count) / (count - 1);
                if (count > 0 && !sloped) {
                    // Positions in this branch are kept in 1/64 MVPU and divided back for drawing.
                    double x = std::lround(S2.x * HiResPerMvpu);
                    const double y = std::lround(S2.y * HiResPerMvpu + offset);
                    RECT lineBox{
                        static_cast<LONG>(std::lround(S.x)), static_cast<LONG>(std::lround(S.y)) + kCharLineHalfHeight,
                        static_cast<LONG>(std::lround(S.x)), static_cast<LONG>(std::lround(S.y)) - kCharLineHalfHeight};
                    for (long k = 0; k < count; ++k) {
                        if (paint)
                            DrawCharacterAt(*gc, character, float(x / HiResPerMvpu), float(y / HiResPerMvpu), true, 0);
                        double next = x + w * HiResPerMvpu + gap * HiResPerMvpu;
                        // Makes x move on by at least 1/64 MVPU for each character.
                        if (next <= x)
                            next = x + 1;
                        // The left side stays at S, so the box grows with each character and the
                        // hit below tests the line as far as it has got.
                        lineBox.right = static_cast<LONG>(std::lround(next / HiResPerMvpu));
                        if (measure)
                            AddIntBounds(lineBox.top, lineBox.left, lineBox.bottom, lineBox.right);
                        // Without rotation P and Q coincide, so both take the new x. The current
                        // point follows the characters, not E.
                        P.x = Q.x = next / HiResPerMvpu;
                        if (hitMode == ShapeHitMode::Point && stroke && hitTest) {
                            // The cast depends on Point mode being paired with a HITPOINTSTUFF, as
                            // HitTestPoint does. Another hit test passed with that mode would be
                            // read as the wrong type.
                            auto* point = static_cast<HITPOINTSTUFF*>(hitTest);
                            if (point->Contains(lineBox))
                                point->result = index;
                        }
                        if (paint)
                            state.path.MoveTo(Q);
                        x = next;
                    }
                    if (measure)
                        AddIntBounds(lineBox.top, lineBox.left, lineBox.bottom, static_cast<int32_t>(std::trunc(E.x)));
                } else if (count > 0) {
                    Angle lineAngle;
                    // The angle comes from the full line S to E, with y given first. The step is
                    // the width plus gap along that direction.
                    lineAngle.SetFromVector(E.y - S.y, E.x - S.x);
                    const double stepX = (w + gap) * std::cos(lineAngle.GetRadians()),
                                 stepY = (w + gap) * std::sin(lineAngle.GetRadians());
                    // Turns the vertical offset to stand at right angles to the line. On a line
                    // running straight up, a positive offset moves the characters to the left.
                    const double offX = -offset / HiResPerMvpu * std::sin(lineAngle.GetRadians()),
                                 offY = offset / HiResPerMvpu * std::cos(lineAngle.GetRadians());
                    DPOINT at = S2;
                    for (long k = 0; k < count; ++k) {
                        const FPOINT start{float(at.x + offX), float(at.y + offY)};
                        DrawCharacterAtAngle(*gc, character, start, &lineAngle, paint, 0);
                        at = {at.x + stepX, at.y + stepY};
                        P = Q = at;
                        if (paint)
                            state.path.MoveTo(Q);
                    }
                    if (measure)
                        AddBounds(float(std::max(S.y, E.y) + kCharLineHalfHeight), float(std::min(S.x, E.x)),
                                  float(std::min(S.y, E.y) - kCharLineHalfHeight), float(std::max(S.x, E.x)));
                }
                if (paint) {
                    // The path built so far is painted before the heads, then continues from the
                    // line's true end.
                    state.Flush(gc);
                    if (endArrow())
                        state.path.MoveTo(E);
                    DrawArrowheads(E, S, S, E);
                }
                break;
            }
            case ShapeOp::DrawChar: {
                if (!ops || !gc)
                    break;
                const int32_t character = ops[0].l;
                // The first character of each line fixes the x to which a line break returns.
                if (state.charactersOnLine == 0)
                    lineStart = P;
                state.somethingDrawn = true;
                const int16_t* metrics = gc->GetFontMetrics();
                const double lineFeed = metrics ? metrics[FontMetric::LineHeight] : 0;
                const double ascent = metrics ? metrics[FontMetric::Ascent] : 0;
                const double descent = metrics ? std::abs(metrics[FontMetric::Descent]) : 0;
                // A break draws nothing: it goes back to the line's start and down by the font's
                // line height. Return and line feed each count, so the pair moves down twice.
                // Clearing the count makes the next character record a new line start.
                if (character == kLineFeedChar || character == kReturnChar) {
                    objectTurn({lineStart.x, P.y - lineFeed}, P, Q);
                    state.charactersOnLine = 0;
                    break;
                }
                CallPointHook(objectIndex, index, 0, Q, xScale, yScale, objectRotation);
                RECT box{};
                if (!composed.IsZero()) {
                    const FPOINT after =
                        DrawCharacterAtAngle(*gc, character, {float(Q.x), float(Q.y)}, &composed, paint, 0);
                    // The box spans the start and the returned end of the turned character, with
                    // ascent and descent added straight up and down, not along the text direction.
                    box = {static_cast<LONG>(std::min<double>(Q.x, after.x)),
                           static_cast<LONG>(std::max<double>(Q.y, after.y) + ascent),
                           static_cast<LONG>(std::max<double>(Q.x, after.x)),
                           static_cast<LONG>(std::min<double>(Q.y, after.y) - descent)};
                    Q = {after.x, after.y};
                } else {
                    const float after = DrawCharacterAt(*gc, character, float(Q.x), float(Q.y), paint, 0);
                    box = {static_cast<LONG>(std::trunc(Q.x)), static_cast<LONG>(std::trunc(Q.y + ascent)),
                           static_cast<LONG>(std::trunc(after)), static_cast<LONG>(std::trunc(Q.y - descent))};
                    if (hitMode == ShapeHitMode::Point && stroke && hitTest) {
                        auto* point = static_cast<HITPOINTSTUFF*>(hitTest);
                        if (point->Contains(box))
                            point->result = index;
                    }
                    // The returned x is where the next character goes.
                    P.x = Q.x = after;
                }
                if (measure && !paint)
                    AddIntBounds(box.top, box.left, box.bottom, box.right);
                CallCharacterHook(index, box);
                ++state.charactersOnLine;
                if (paint)
                    state.path.MoveTo(Q);
                break;
            }
            case ShapeOp::TextBlock: {
                ScvUString text;
                // A block whose text can't be loaded is skipped. One that is drawn neither moves
                // the current point nor counts as something drawn, so GoToStart takes no notice of
                // it.
                if (!ops || inst.numData < kTextLayoutOperands ||
                    !LoadTextUString(static_cast<uint16_t>(ops[0].l), static_cast<uint16_t>(ops[1].l), text))
                    break;
                // Laid out at the current point by the three layout values: horizontal and vertical alignment,
                // justification.
                ALIGNED_TEXT_BLOCK block;
                block.SetFromCaretText(text.GetText(), DefaultFontOfKind(kShapeTextFontKind), TextColor{}, ops[4].l,
                                       true);
                block.Layout();
                // The anchor is the current page point cut to whole MVPU. Place follows the
                // anchor, and drawing and the bounds on the page follow Place.
                block.SetAnchor(static_cast<int32_t>(std::trunc(Q.x)), static_cast<int32_t>(std::trunc(Q.y)), ops[2].l,
                                ops[3].l);
                block.Place();
                if (paint)
                    block.DrawUnclipped();
                if (measure) {
                    const RECT b = block.GetBoundsOnPage();
                    AddIntBounds(std::max(b.top, b.bottom), std::min(b.left, b.right), std::min(b.top, b.bottom),
                                 std::max(b.left, b.right));
                }
                break;
            }
            case ShapeOp::LineWidth:
                if (!ops)
                    break;
                // Lines already collected must be painted with the old pen, which Flush uses,
                // before the width changes.
                if (paint)
                    state.Flush(gc);
                // The operand is in 1/64 MVPU, so 128 gives a pen 2 MVPU wide. The value is also
                // kept for ellipses and rectangles, which take their width as an argument.
                lineWidth = ReadRounded(ops[0]);
                if (gc)
                    gc->SetPen(gc->pen.style, lineWidth / float(HiResPerMvpu), gc->pen.dash1, gc->pen.dash2,
                               gc->pen.gray);
                break;
            case ShapeOp::Dash:
                if (!ops || inst.numData < 2)
                    break;
                // As with the width, pending lines are painted first or they would take on the new
                // dashes.
                if (paint)
                    state.Flush(gc);
                if (gc)
                    gc->SetPen(gc->pen.style, gc->pen.width, float(Read(ops[0])), float(Read(ops[1])), gc->pen.gray);
                break;
            case ShapeOp::Font:
                if (ops && inst.numData >= 3)
                    SetCurrentFont(FontOfOperands(ops));
                break;
            case ShapeOp::Arrowheads:
                if (ops && inst.numData >= 3 && gc) {
                    int16_t values[6];
                    for (int k = 0; k < 3; ++k) {
                        // Each operand packs two values, the low half first. Hexadecimal 00020001
                        // in the first operand gives start kind 1 and end kind 2; the head numbers
                        // come from the low halves of the other two.
                        values[2 * k] = static_cast<int16_t>(ops[k].l & 0xFFFF);
                        values[2 * k + 1] = static_cast<int16_t>((static_cast<uint32_t>(ops[k].l) >> 16) & 0xFFFF);
                    }
                    gc->pen.SetAttributes(values);
                    // Fetched again so that the following lines see the new heads.
                    arrows = gc->pen.GetAttributes();
                }
                break;
            default:
                break;
            }
        }
        // The outline starts where the current point stood before the first drawing instruction.
        // After a move to (10, 0) and a line to (50, 0) the start is (10, 0), the point ClosePath
        // and GoToStart return to.
        if (state.somethingDrawn && !state.startSaved) {
            startP = prevP;
            startQ = prevQ;
            state.startSaved = true;
        }
        prevP = P;
        prevQ = Q;
    }
    // Leaves the final positions in the shape, whether or not anything was painted.
    shape.currentPoint = {P.x, P.y};
    shape.pagePoint = {Q.x, Q.y};
    shape.objectStart = {objStart.x, objStart.y};
    // Paints whatever has gathered since the last flush; without it those lines would be lost with
    // the local state.
    if (paint)
        state.Flush(gc);
}

namespace {
// A head is itself a shape run through this stroke pass. The flag makes the inner DrawArrowheads
// return at once, so a head whose own lines carry arrowheads can't recurse.
bool drawingArrowhead = false;
} // namespace

// Draws the heads asked for by the current pen, each as a small shape at its tip. In this pass it
// is called just when painting.
void ShapeRenderer::DrawArrowheads(const DPOINT& fromStart, const DPOINT& startTip, const DPOINT& fromEnd,
                                   const DPOINT& endTip) {
    EGraphicsContext* gc = CurrentContext();
    if (drawingArrowhead || !gc)
        return;
    const int16_t* a = gc->pen.GetAttributes();
    // Copied out because running a head resets the pen these values belong to, and the second end
    // still needs them.
    const int16_t values[6] = {a[0], a[1], a[2], a[3], a[4], a[5]};
    const PenStyle savedPen = gc->pen;
    struct End {
        int16_t kind, number;
        DPOINT from, tip;
    };
    const End ends[2] = {{values[kArrowStartKind], values[kArrowStartNumber], fromStart, startTip},
                         {values[kArrowEndKind], values[kArrowEndNumber], fromEnd, endTip}};
    drawingArrowhead = true;
    for (const End& e : ends) {
        if (!ArrowheadOn(e.kind, e.number))
            continue;
        Shape head;
        if (!BuildArrowheadShape(e.kind, e.number, head))
            continue;
        Angle turn;
        // Heads are built pointing along +x, so the line's direction is the turn needed. From (0,
        // 0) to a tip at (0, 100) it is a quarter turn. VectorAngle is given x before y, the
        // reverse of SetFromVector above.
        turn.SetRadians(VectorAngle(e.tip.x - e.from.x, e.tip.y - e.from.y));
        Shape turned;
        const HiResRect empty;
        // The turn goes on a group around the head at offset 0 and full scale. The group's origin
        // becomes the pivot, so the head swings about its tip.
        turned.AddGroupStart(0, 0, empty.left, empty.top, empty.right, empty.bottom, kShapeFullScale, kShapeFullScale,
                             turn.Raw(), 0, 0);
        turned.AppendShape(head);
        turned.AddGroupEnd();
        turned.AddEnd();
        // The wrapped shape is local, so this run stores its origin and box there and leaves the
        // shape being drawn untouched.
        ShapeRenderer(turned).CalcBoundingBox(static_cast<int32_t>(std::lround(e.tip.x)),
                                              static_cast<int32_t>(std::lround(e.tip.y)), true);
    }
    drawingArrowhead = false;
    // Gives the caller back its pen, arrowhead values included, for the rest of the object.
    RestorePen(savedPen);
}

// Clears the output first, so an unknown kind leaves an empty shape together with false.
bool BuildArrowheadShape(int16_t kind, int16_t number, Shape& out) {
    out.Reset();
    if (kind == 1)
        return BuildBuiltInArrowhead(out, number, 0, 0, 0);
    if (kind != 2)
        return false;
    // The stored shape keeps its own objects; the caller wraps it in the turned group.
    return number > 0 && out.Load(static_cast<uint16_t>(number));
}
