// The fill pass: the lines and curves of one object as one closed outline filled with the object's gray; figures
// and characters met on the way are filled or drawn at once.
#include "Mensor/Graf/Drvr/Notation/Shapes/ShapeRenderer.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Mensor/Graf/Drvr/Notation/Shapes/ShapeHitTest.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int16_t kFillBlack = 0;
constexpr int16_t kFillWhite = 100;
constexpr int32_t kFillLineFeed = 10;
constexpr int32_t kFillReturn = 13;
constexpr int kTieThicknessOperand = 6;
// A placed graphic's number: the third operand's low half; the shape graphics' records are found at incident 0.
constexpr int kGraphicNumberOperand = 2;
constexpr int32_t kGraphicNumberBits = 0xFFFF;
constexpr int16_t kShapeGraphicIncident = 0;

// The product is formed in double, so it cannot overflow an int, and halves round away from zero:
// at half of kShapeFullScale, 5 becomes 3 and -5 becomes -3.
int32_t FillScaled(double v, int32_t scale) {
    return static_cast<int32_t>(std::lround(v * scale / kShapeFullScale));
}

// Tests a curve as the chain of chords it flattens to. Without a context there are no points and
// nothing is tested. HITPOINTSTUFF returns false for filled segments, so all the chords reach its
// crossing count.
void TestFlattened(SCVHITTEST& hit, int16_t index, EGraphicsContext* gc, const FBezier& curve) {
    DPointList points;
    if (gc)
        gc->FlattenBezier(curve, points);
    for (int k = 1; k < points.GetSize(); ++k)
        if (hit.TestSegment(index, std::lround(points[k - 1].x), std::lround(points[k - 1].y), std::lround(points[k].x),
                            std::lround(points[k].y), true))
            break;
}

} // namespace

// Walks the instructions from first until end or the first Stroke, Fill or FillStroke. P is the
// position without the outer rotation, on which relative moves build; Q is the same place with it,
// used for drawing, measuring and hit tests. Lines and curves gather in outline, painted once
// after the loop, while figures and characters are drawn as they are met.
void ShapeRenderer::FillPath(int first, int end, bool /*nonzeroRule*/, int32_t xScale, int32_t yScale,
                             const Angle& outerRotation, const Angle& objectRotation, IPOINT objectStart, bool paint,
                             bool measure, int hitMode, SCVHITTEST* hitTest) {
    EGraphicsContext* gc = CurrentContext();
    const PenStyle savedPen = gc ? gc->pen : PenStyle();
    int16_t gray = kFillBlack;
    ePolyCurve outline;
    // Lines, curves, figures and characters set begun, which turns later moves into edges. Only
    // lines and curves set filled, without which no outline is painted. Once set, plainFallback
    // holds for the whole outline.
    bool begun = false, filled = false, plainFallback = false;
    int16_t charactersOnLine = 0;
    const DPOINT pivot{shape.pivot.x, shape.pivot.y};
    // Stands in until a StartObject instruction replaces it with the objectStart argument.
    DPOINT objStart{shape.shapeOrigin.x, shape.shapeOrigin.y};
    DPOINT P = objStart, Q = TurnedAbout(P, outerRotation, pivot);
    DPOINT subStartP = P, subStartQ = Q, textPos = Q, lineStart = Q;
    // Set once per call and not cleared, so each GoToStart and ClosePath after the first edge
    // returns to the same point.
    bool subStartSaved = false;
    // The cast is unchecked: in Point mode the caller must pass a HITPOINTSTUFF or null.
    HITPOINTSTUFF* pointHit = hitMode == ShapeHitMode::Point ? static_cast<HITPOINTSTUFF*>(hitTest) : nullptr;
    // The parity test after the loop needs a count that covers this object alone.
    if (pointHit)
        pointHit->crossings = 0;
    const bool hitting = hitTest && hitMode != ShapeHitMode::None;
    const int16_t objectIndex = static_cast<int16_t>(first);

    // The order matters: the object rotation turns about the object's start, then the outer one
    // about the shape's pivot. newP leaves out the outer rotation, because the next relative step
    // starts from it.
    auto objectTurn = [&](DPOINT moved, DPOINT& newP, DPOINT& newQ) {
        newP = TurnedAbout(moved, objectRotation, objStart);
        newQ = TurnedAbout(newP, outerRotation, pivot);
    };
    // Takes the position before the edge, so this must run before P and Q are advanced.
    auto beginOutline = [&](const DPOINT& prevP, const DPOINT& prevQ) {
        if (!subStartSaved) {
            subStartP = prevP;
            subStartQ = prevQ;
            subStartSaved = true;
        }
    };

    for (int i = first; i < end && i < shape.GetInstructionCount(); ++i) {
        const PATHINST inst = shape.Instructions()[i];
        if (inst.revNum != kShapeRevision)
            continue;
        const PATHDATA* ops = Ops(i);
        const auto index = static_cast<int16_t>(i);
        const int16_t tag = inst.tag;
        // Ends the walk even when end lies further on; the outline gathered so far is still
        // painted below.
        if (tag == ShapeOp::Stroke || tag == ShapeOp::Fill || tag == ShapeOp::FillStroke)
            break;
        switch (tag) {
        case ShapeOp::StartObject:
            // A gray set before the object's start does not carry into it.
            gray = kFillBlack;
            charactersOnLine = 0;
            objStart = {double(objectStart.x), double(objectStart.y)};
            P = objStart;
            Q = TurnedAbout(P, outerRotation, pivot);
            textPos = Q;
            break;
        case ShapeOp::GoToOrigin:
            P = {shape.shapeOrigin.x, shape.shapeOrigin.y};
            Q = TurnedAbout(P, outerRotation, pivot);
            if (paint)
                outline.MoveTo(Q);
            break;
        case ShapeOp::GoToStart:
        case ShapeOp::ClosePath:
            // Before anything has begun GoToStart is ignored, while ClosePath still moves the
            // position.
            if (tag == ShapeOp::GoToStart && !begun)
                break;
            // The crossing count needs a closed boundary, so the closing edge is tested here,
            // although no line is added to the outline.
            if (hitting)
                hitTest->TestSegment(index, std::lround(Q.x), std::lround(Q.y), std::lround(subStartQ.x),
                                     std::lround(subStartQ.y), true);
            P = subStartP;
            Q = subStartQ;
            textPos = Q;
            break;
        case ShapeOp::RelMove:
        case ShapeOp::RelLine: {
            if (!ops || inst.numData < 2)
                break;
            DPOINT newP, newQ;
            // Each scaled step is rounded to a whole unit before it is added to P.
            objectTurn({P.x + FillScaled(ReadRounded(ops[0]), xScale), P.y + FillScaled(ReadRounded(ops[1]), yScale)},
                       newP, newQ);
            if (hitting)
                hitTest->TestSegment(index, std::lround(Q.x), std::lround(Q.y), std::lround(newQ.x),
                                     std::lround(newQ.y), true);
            // After something has begun, a RelMove is an edge just like a RelLine, which keeps the
            // outline in one piece. Before that it only moves the position.
            if (tag == ShapeOp::RelLine || begun) {
                beginOutline(P, Q);
                if (paint) {
                    // The first edge has to give the outline its starting point; later ones
                    // continue from the last point.
                    if (outline.GetCount() == 0)
                        outline.StartAt(Q);
                    outline.LineTo(newQ);
                } else if (measure) {
                    // The order is top, left, bottom, right, and y grows upward, so top takes the
                    // larger y: a line from (10, 5) to (4, 20) gives 20, 4, 5, 10.
                    AddBounds(float(std::max(Q.y, newQ.y)), float(std::min(Q.x, newQ.x)), float(std::min(Q.y, newQ.y)),
                              float(std::max(Q.x, newQ.x)));
                }
                begun = filled = true;
            }
            P = newP;
            Q = newQ;
            textPos = Q;
            CallPointHook(objectIndex, index, 0, Q, xScale, yScale, objectRotation);
            break;
        }
        case ShapeOp::RelCurve:
        case ShapeOp::Slur:
        case ShapeOp::Tie: {
            // Six operands are the least a curve needs; a shorter one is skipped and the position
            // stays.
            if (!ops || inst.numData < 6)
                break;
            FBezier b = BuildCurve(ops, xScale, yScale, P);
            int16_t startT[2] = {}, endT[2] = {};
            bool thick = false;
            const DOCOPTIONBLOCK& o = GetDocOptions();
            if (tag == ShapeOp::Slur) {
                // A slur's thickness comes from the document options, not from its operands.
                startT[0] = o.slurThicknessStartHorizontal, startT[1] = o.slurThicknessStartVertical;
                endT[0] = o.slurThicknessEndHorizontal, endT[1] = o.slurThicknessEndVertical;
                thick = true;
            } else if (tag == ShapeOp::Tie && inst.numData >= kTieThicknessOperand + 2) {
                // A tie carries its own thickness in operands 6 and 7, vertical only. With fewer
                // than eight operands it stays a single curve.
                startT[1] = static_cast<int16_t>(ops[kTieThicknessOperand].l);
                endT[1] = static_cast<int16_t>(ops[kTieThicknessOperand + 1].l);
                thick = true;
            }
            // With no thickness at either end there is no band to fill, so the curve goes in as a
            // single line and the outline is painted the plain way.
            if (thick && startT[0] == 0 && startT[1] == 0 && endT[0] == 0 && endT[1] == 0) {
                thick = false;
                plainFallback = true;
            }
            if (!objectRotation.IsZero())
                b.RotateAboutStart(objectRotation, 1);
            // Taken between the two rotations: P must not contain the outer one, while Q below
            // takes the end of the fully turned curve.
            const DPOINT endP = b.p[3];
            if (!outerRotation.IsZero())
                b.RotateAbout(pivot, outerRotation, 1);
            // Built after both rotations, so the thickness is applied to the curve as it lies on
            // the page.
            const FSlur slur(b, startT[0], startT[1], endT[0], endT[1], o.slurTipWidth);
            beginOutline(P, Q);
            if (paint) {
                if (thick) {
                    slur.AppendOutline(outline);
                } else if (!plainFallback) {
                    if (outline.GetCount() == 0)
                        outline.StartAt(b.p[0]);
                    outline.AppendBezier(b);
                } else if (gc) {
                    if (outline.GetCount() == 0)
                        outline.StartAt(b.p[0]);
                    outline.AppendBezier(b);
                }
            } else if (measure) {
                AddBezierBounds(b.p);
            }
            if (hitting) {
                if (thick) {
                    // The band is tested as one closed contour: the outer curve, the edge to
                    // inner[0], the inner curve and the edge back to outer[0]. Leaving out a piece
                    // would upset the parity of the crossings.
                    DPOINT outer[4], inner[4];
                    slur.GetOuterPoints(outer);
                    slur.GetInnerPoints(inner);
                    const FBezier a(outer, BezierMode::Absolute), c(inner, BezierMode::Absolute);
                    TestFlattened(*hitTest, index, gc, a);
                    hitTest->TestSegment(index, std::lround(outer[3].x), std::lround(outer[3].y),
                                         std::lround(inner[0].x), std::lround(inner[0].y), true);
                    TestFlattened(*hitTest, index, gc, c);
                    hitTest->TestSegment(index, std::lround(inner[3].x), std::lround(inner[3].y),
                                         std::lround(outer[0].x), std::lround(outer[0].y), true);
                } else {
                    TestFlattened(*hitTest, index, gc, b);
                }
            }
            // The hook gets the curve's points 1 to 3 under the numbers 0 to 2; the start point is
            // not reported.
            for (int16_t k = 1; k <= 3; ++k)
                CallPointHook(objectIndex, index, static_cast<int16_t>(k - 1), b.p[k], xScale, yScale, objectRotation);
            begun = filled = true;
            P = endP;
            Q = b.p[3];
            textPos = Q;
            break;
        }
        case ShapeOp::Ellipse:
        case ShapeOp::Rectangle:
        case ShapeOp::Graphic: {
            if (!ops || inst.numData < 2)
                break;
            const int32_t w = FillScaled(ReadRounded(ops[0]), xScale), h = FillScaled(ReadRounded(ops[1]), yScale);
            const auto qx = static_cast<int32_t>(std::lround(Q.x)), qy = static_cast<int32_t>(std::lround(Q.y));
            // Only the corner Q is rotated; the box stays upright. A negative size swaps the
            // sides: Q.x 10 with w -4 gives left 10 and right 6, before scaling to hi-res units,
            // so the box is normalized before it is measured or tested.
            RECT box{qx * HiResPerMvpu, (qy + h) * HiResPerMvpu, (qx + w) * HiResPerMvpu, qy * HiResPerMvpu};
            NormalizeIntRect(box);
            begun = true;
            if (paint && gc) {
                if (tag == ShapeOp::Ellipse) {
                    // Integer data truncates the position and the half size separately; float data
                    // truncates their sum. With Q.x 10.5 and w 5 the centre is 10 + 2 = 12 for
                    // integers and 13 for floats.
                    const float cx = shape.IsFloatData() ? std::trunc(Q.x + w * 0.5) : float(std::trunc(Q.x) + w / 2);
                    const float cy = shape.IsFloatData() ? std::trunc(Q.y + h * 0.5) : float(std::trunc(Q.y) + h / 2);
                    gc->EllipseWithBounds(cx, cy, float(w), float(h), 0, 1, gray);
                } else if (tag == ShapeOp::Rectangle) {
                    gc->RectangleWithBounds(NormalizedBox(float(Q.x), float(Q.y + h), float(Q.x + w), float(Q.y)), 0, 1,
                                            gray);
                } else if ((w != 0 || h != 0) && inst.numData >= kGraphicNumberOperand + 1) {
                    // The shape's placed graphic, drawn into the box from Q.
                    const PATHDATA& number = ops[kGraphicNumberOperand];
                    const auto graphic = static_cast<int16_t>(shape.IsFloatData() ? static_cast<int32_t>(number.f)
                                                                                  : (number.l & kGraphicNumberBits));
                    GetDocumentGraphicGroup().DrawOne(
                        GraphicID(OtherTag::ShapeGraphic, graphic, kNoSecondKey, kShapeGraphicIncident), 0, 0,
                        static_cast<int32_t>(std::trunc(Q.x)), static_cast<int32_t>(std::trunc(Q.y)), w, h);
                }
            } else if (measure) {
                // Reached when not painting, and also when painting was asked for without a
                // context.
                AddHiResBounds(box.top, box.left, box.bottom, box.right);
            }
            // Figures leave P and Q where they are, so the next instruction starts from the same
            // corner.
            CallPointHook(objectIndex, index, 0, Q, xScale, yScale, objectRotation);
            if (hitting) {
                if (tag == ShapeOp::Ellipse)
                    hitTest->TestEllipse(index, Q.x, Q.y, w, h, true);
                else
                    hitTest->TestRect(index, box, true);
            }
            break;
        }
        case ShapeOp::DrawChar: {
            // A context is needed even when only measuring, since the metrics and the character's
            // advance come from it.
            if (!ops || !gc)
                break;
            const int32_t character = ops[0].l;
            begun = true;
            // The first character after the object's start fixes the left margin to which line
            // breaks return.
            if (charactersOnLine == 0)
                lineStart = textPos;
            const int16_t* metrics = gc->GetFontMetrics();
            const double lineFeed = metrics ? metrics[FontMetric::LineHeight] : 0;
            const double ascent = metrics ? metrics[FontMetric::Ascent] : 0;
            const double descent = metrics ? std::abs(metrics[FontMetric::Descent]) : 0;
            if (character == kFillLineFeed || character == kFillReturn) {
                // Y grows upward, so the next line lies lower: with a line height of 12, y 100
                // becomes 88.
                textPos = {lineStart.x, textPos.y - lineFeed};
                break;
            }
            CallPointHook(objectIndex, index, 0, textPos, xScale, yScale, objectRotation);
            // The returned x is the place of the next character, so the call is made even when
            // nothing is painted.
            const float after = DrawCharacterAt(*gc, character, float(textPos.x), float(textPos.y), paint, 0);
            const RECT cbox{static_cast<LONG>(std::lround(textPos.x)), static_cast<LONG>(std::lround(Q.y + ascent)),
                            static_cast<LONG>(std::lround(after)), static_cast<LONG>(std::lround(Q.y - descent))};
            if (measure && !paint)
                AddIntBounds(cbox.top, cbox.left, cbox.bottom, cbox.right);
            textPos.x = after;
            // Where character boxes overlap, the last one drawn wins.
            if (pointHit && pointHit->Contains(cbox))
                pointHit->result = index;
            CallCharacterHook(index, cbox);
            ++charactersOnLine;
            break;
        }
        case ShapeOp::Font:
            // The font becomes the current one and so governs the metrics and drawing of the
            // characters that follow.
            if (ops && inst.numData >= 3)
                SetCurrentFont(FontOfOperands(ops));
            break;
        case ShapeOp::Gray:
            // Figures use the gray in force when they are met, but the outline uses the last one
            // set before the walk ends.
            if (ops)
                gray = static_cast<int16_t>(shape.IsFloatData() ? std::trunc(ops[0].f) : ops[0].l);
            break;
        case ShapeOp::Black:
            gray = kFillBlack;
            break;
        case ShapeOp::White:
            gray = kFillWhite;
            break;
        default:
            break;
        }
    }
    // An odd count means the point is inside: 3 crossings hit, 2 do not. A hit on the outline
    // replaces the result of a figure or character; an even count leaves that result alone.
    if (pointHit && (pointHit->crossings & 1))
        pointHit->result = static_cast<int16_t>(first);
    if (paint && filled && gc && outline.GetCount() > 0) {
        // The plain way passes 0 where the gray would go, so a Gray or White instruction has no
        // effect on it.
        if (plainFallback)
            gc->PolyCurveWithBounds(outline, 0, 0, 0);
        else
            gc->PolyCurveWithBounds(outline, 1, 1, gray);
    }
    if (gc)
        RestorePen(savedPen);
    // The shape keeps the end positions beyond this call, P without the outer rotation and Q with
    // it.
    shape.currentPoint = {P.x, P.y};
    shape.pagePoint = {Q.x, Q.y};
    shape.objectStart = {objStart.x, objStart.y};
}
