/*
 * Runs a shape's instruction list to draw it, measure it or test it for hits, with the same walk
 * serving all three. CalcBoundingBox records the zoom, origin and box in the shape, and the hit
 * queries later run again from that stored origin, so a measuring run has to come first.
 * RunInstructions calls itself for groups and gives an object to the stroke or fill pass when it
 * reaches the object's paint instruction. The pen, zoom and instruction flags changed on the way
 * are put back before control returns. The two designer hooks and the registered renderer are
 * shared by the whole process.
 */
#include "Mensor/Graf/Drvr/Notation/Shapes/ShapeRenderer.h"

#include "Mensor/File/Records/ShapeRenderServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Notation/Shapes/ShapeHitTest.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kShapeBoundsOperand = 2;
// Positions within the operands of a StartObject or StartGroup. RunInstructions reads them after
// checking numData against kStartOperands; the offset sits at 0 and 1.
constexpr int kShapeScaleXOperand = 6;
constexpr int kShapeScaleYOperand = 7;
constexpr int kShapeRotationOperand = 8;
// Bit 0 of the running flags: the object is not painted, measured or hit.
constexpr uint16_t kShapeHiddenFlag = 0x1;

// A function-local static is built on the first call, so the hook exists however early another
// static object asks for it.
ShapePointHook& PointHook() {
    static ShapePointHook hook;
    return hook;
}
ShapeCharacterHook& CharacterHook() {
    static ShapeCharacterHook hook;
    return hook;
}
void ClearShapeHooks() {
    PointHook() = nullptr;
    CharacterHook() = nullptr;
}
const GlobalReset shapeHooksReset(ClearShapeHooks);

// The product is formed in double, so it can't overflow as an int32_t product could. At
// kShapeFullScale the value is just rounded, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t ScaledPerMille(double v, int32_t scale) {
    return static_cast<int32_t>(std::lround(v * scale / kShapeFullScale));
}

// A recorder's box at 100 %: each side over the zoom it was drawn at, the empty sentinels kept.
HiResRect BoundsAt100(const RECT& r, float xZoom, float yZoom) {
    // Tests each side alone, so a sentinel isn't scaled into an ordinary coordinate. A zoom of 0
    // returns the side undivided; otherwise 12800 recorded at zoom 200 gives 6400.
    auto side = [](LONG v, LONG sentinel, float zoom) {
        return v == sentinel || zoom == 0 ? int32_t(v) : static_cast<int32_t>(std::lround(double(v) * 100 / zoom));
    };
    HiResRect out;
    out.left = side(r.left, EmptyIntRect.left, xZoom);
    out.top = side(r.top, EmptyIntRect.top, yZoom);
    out.right = side(r.right, EmptyIntRect.right, xZoom);
    out.bottom = side(r.bottom, EmptyIntRect.bottom, yZoom);
    return out;
}

} // namespace

void SetShapePointHook(ShapePointHook hook) {
    PointHook() = std::move(hook);
}

void SetShapeCharacterHook(ShapeCharacterHook hook) {
    CharacterHook() = std::move(hook);
}

// Checking the last operand's index covers the whole run of them. A non-null result promises
// numData operands, not that these are enough for the instruction, so callers test numData as
// well. Null also stands for an instruction without operands.
const PATHDATA* ShapeRenderer::Ops(int i) const {
    const PATHINST& inst = shape.Instructions()[i];
    if (inst.numData == 0 || !shape.Operands().Holds(inst.dataOff + inst.numData - 1))
        return nullptr;
    return &shape.Operands()[inst.dataOff];
}

FBezier ShapeRenderer::BuildCurve(const PATHDATA* ops, int32_t xScale, int32_t yScale, const DPOINT& start) const {
    DPOINT p[4];
    for (int k = 0; k < 3; ++k)
        p[k + 1] = {Read(ops[2 * k]), Read(ops[2 * k + 1])};
    // Scaling has to happen while the points are still offsets from the start. After Translate it
    // would scale the page position too.
    FBezier b(p, BezierMode::Relative);
    b.Scale(xScale, yScale);
    b.SetMode(BezierMode::Absolute);
    b.Translate(start.x, start.y);
    return b;
}

void ShapeRenderer::CallPointHook(int16_t objectStart, int16_t instruction, int16_t point, const DPOINT& at,
                                  int32_t xScale, int32_t yScale, const Angle& rotation) const {
    // Calling an empty std::function throws, so the unset hook is tested first.
    if (!PointHook())
        return;
    ShapePointHookArgs args;
    args.shape = &shape;
    args.objectStart = objectStart;
    args.instruction = instruction;
    args.point = point;
    args.x = static_cast<int32_t>(std::lround(at.x));
    args.y = static_cast<int32_t>(std::lround(at.y));
    args.xScale = xScale;
    args.yScale = yScale;
    args.rotation = rotation.Raw();
    PointHook()(args);
}

void ShapeRenderer::CallCharacterHook(int16_t instruction, const RECT& box) const {
    if (CharacterHook())
        CharacterHook()(instruction, box);
}

// Measures the whole shape at (x, y), painting it as well when draw is set, and returns the index
// where the walk stopped. The zoom is stored before the walk because RunInstructions divides
// object and group boxes by it.
int16_t ShapeRenderer::CalcBoundingBox(int32_t x, int32_t y, bool draw) {
    StDrawContext context;
    GState& state = GetGState();
    shape.zoomHorizontal = state.xZoom;
    shape.zoomVertical = state.yZoom;
    EGraphicsContext* gc = CurrentContext();
    const PenStyle saved = gc ? gc->pen : PenStyle();
    if (gc)
        gc->ResetPen();
    shape.shapeOrigin = {double(x), double(y)};
    shape.pagePoint = shape.shapeOrigin;
    BoundsRecorder recorder;
    recorder.Start(BoundsKind::Polyline);
    const int16_t stop = RunInstructions(0, shape.GetInstructionCount(), kShapeFullScale, kShapeFullScale, Angle(), 0,
                                         {x, y}, draw, true, ShapeHitMode::None, nullptr);
    recorder.Stop(draw);
    if (gc)
        RestorePen(saved);
    const RECT r = recorder.GetBounds();
    // A shape that draws nothing gets a box without size at its origin, in 1/64 MVPU: x = 10 gives
    // left and right 640.
    if (IsEmptyIntRect(r)) {
        shape.boundingBox = {x * HiResPerMvpu, y * HiResPerMvpu, x * HiResPerMvpu, y * HiResPerMvpu};
    } else {
        // With y up, top must be the larger value. Sides recorded the other way round are
        // exchanged before the box is stored.
        RECT ordered = r;
        if (ordered.top < ordered.bottom)
            std::swap(ordered.top, ordered.bottom);
        if (ordered.right < ordered.left)
            std::swap(ordered.left, ordered.right);
        shape.boundingBox = BoundsAt100(ordered, shape.zoomHorizontal, shape.zoomVertical);
    }
    return stop;
}

int16_t ShapeRenderer::RunInstructions(int first, int end, int32_t xScale, int32_t yScale, const Angle& outerRotationIn,
                                       uint16_t flags, IPOINT origin, bool paint, bool measure, int hitMode,
                                       SCVHITTEST* hitTest) {
    // Flags gather here from the opening instruction on top of those inherited from the enclosing
    // group, and fall back to the inherited ones after each paint instruction or group. A hidden
    // group therefore hides everything nested in it.
    uint16_t running = flags;
    float lineWidth = 0;
    int32_t objectXScale = kShapeFullScale, objectYScale = kShapeFullScale;
    int16_t objectStartIndex = 0;
    Angle outerRotation, objectRotation;
    IPOINT groupOrigin = origin, objectStartPoint = origin;
    int i = first;
    for (; i < end && i < shape.Instructions().GetSize(); ++i) {
        PATHINST& inst = shape.Instructions()[i];
        if (inst.revNum == kShapeRevision) {
            const int16_t tag = inst.tag;
            // The index of the group's end goes back to the caller, which carries on behind it. At
            // the outermost level it ends the run.
            if (tag == ShapeOp::EndGroup)
                return static_cast<int16_t>(i);
            // Kept just to decide whether a filled object is outlined too; the stroke pass reads
            // the instruction again for its pen. It returns to 0 at each start, so a fill without
            // a positive line width gets no outline.
            if (tag == ShapeOp::LineWidth) {
                if (const PATHDATA* ops = Ops(i))
                    lineWidth = static_cast<float>(Read(ops[0]));
            } else if ((tag == ShapeOp::StartObject || tag == ShapeOp::StartGroup) && inst.numData >= kStartOperands &&
                       Ops(i)) {
                const PATHDATA* ops = Ops(i);
                running |= inst.flag;
                lineWidth = 0;
                objectStartIndex = static_cast<int16_t>(i);
                auto truncated = [&](const PATHDATA& d) {
                    return shape.IsFloatData() ? static_cast<int32_t>(std::trunc(d.f)) : d.l;
                };
                // The offset is scaled by the enclosing scale, not by the object's own: an offset
                // of 10 inside a group at double scale becomes 20.
                const IPOINT offset{ScaledPerMille(truncated(ops[0]), xScale),
                                    ScaledPerMille(truncated(ops[1]), yScale)};
                // The rotation is read as an integer even when the shape holds float data, unlike
                // the offsets and scales around it.
                const Angle own(ops[kShapeRotationOperand].l);
                // Scales multiply down the nesting: half scale inside a half-scale group gives a
                // quarter.
                objectXScale = ScaledPerMille(truncated(ops[kShapeScaleXOperand]), xScale);
                objectYScale = ScaledPerMille(truncated(ops[kShapeScaleYOperand]), yScale);
                if (tag == ShapeOp::StartGroup) {
                    groupOrigin = {origin.x + offset.x, origin.y + offset.y};
                    objectStartPoint = origin;
                    outerRotation = own.IsZero() ? outerRotationIn : outerRotationIn + own;
                    // The stroke pass turns points by the outer rotation about this pivot, so it
                    // must be set before the nested run.
                    shape.pivot = {double(groupOrigin.x), double(groupOrigin.y)};
                    BoundsRecorder recorder;
                    if (measure)
                        recorder.Start(BoundsKind::Polyline);
                    const uint16_t savedFlag = inst.flag;
                    inst.flag = running;
                    const int16_t r = RunInstructions(i + 1, end, objectXScale, objectYScale, outerRotation, running,
                                                      groupOrigin, paint, measure, hitMode, hitTest);
                    // The inherited flags were lent to the opening instruction for the nested run.
                    // The stored value goes back before the early return below, so a finished hit
                    // test doesn't leave them in the shape.
                    shape.Instructions()[i].flag = savedFlag;
                    running = flags;
                    if (measure) {
                        recorder.Stop(true);
                        shape.StoreObjectBounds(
                            objectStartIndex,
                            BoundsAt100(recorder.GetBounds(), shape.zoomHorizontal, shape.zoomVertical));
                    }
                    if (r < 0)
                        return -1;
                    // r is the index of the group's end, and the loop's increment steps past it.
                    i = r;
                } else {
                    // A sibling group may have left its own origin and rotation in these
                    // variables, so an object sets them again from the values passed in.
                    objectStartPoint = {origin.x + offset.x, origin.y + offset.y};
                    groupOrigin = origin;
                    outerRotation = outerRotationIn;
                    objectRotation = own;
                }
            } else if (tag == ShapeOp::Stroke || tag == ShapeOp::Fill || tag == ShapeOp::FillStroke) {
                if (!(running & kShapeHiddenFlag)) {
                    BoundsRecorder recorder;
                    if (measure)
                        recorder.Start(BoundsKind::Polyline);
                    PATHINST& start = shape.Instructions()[objectStartIndex];
                    const uint16_t savedFlag = start.flag;
                    start.flag = running;
                    if (tag == ShapeOp::Stroke) {
                        StrokePath(objectStartIndex, i, objectXScale, objectYScale, outerRotation, objectRotation,
                                   groupOrigin, objectStartPoint, true, paint, measure, hitMode, hitTest);
                    } else {
                        // A filled object is shown to the hit test by the fill pass. Its outline
                        // run gets stroke = false, which keeps StrokePath from reporting the same
                        // edges again.
                        FillPath(objectStartIndex, i, tag == ShapeOp::FillStroke, objectXScale, objectYScale,
                                 outerRotation, objectRotation, objectStartPoint, paint, measure, hitMode, hitTest);
                        if (lineWidth > 0)
                            StrokePath(objectStartIndex, i, objectXScale, objectYScale, outerRotation, objectRotation,
                                       groupOrigin, objectStartPoint, false, paint, measure, hitMode, hitTest);
                    }
                    shape.Instructions()[objectStartIndex].flag = savedFlag;
                    if (measure) {
                        recorder.Stop(true);
                        shape.StoreObjectBounds(
                            objectStartIndex,
                            BoundsAt100(recorder.GetBounds(), shape.zoomHorizontal, shape.zoomVertical));
                    }
                }
                running = flags;
            }
        }
        // -1 travels up through all nesting levels and ends the whole walk, as no group end has a
        // negative index.
        if (hitTest && hitTest->IsDone())
            return -1;
    }
    return static_cast<int16_t>(i);
}

// Rectangle mode runs without measuring and so leaves the stored object and group boxes alone; the
// other modes write them again.
void ShapeRenderer::RunForHitTest(int hitMode, SCVHITTEST& hitTest, bool roundOrigin) {
    StDrawContext context;
    EGraphicsContext* gc = CurrentContext();
    const PenStyle saved = gc ? gc->pen : PenStyle();
    if (gc)
        gc->ResetPen();
    shape.pagePoint = shape.shapeOrigin;
    // Line crossings use the rounded origin and the other queries the truncated one: -2.7 becomes
    // -3 or -2.
    auto toInt = [&](double v) {
        return roundOrigin ? static_cast<int32_t>(std::lround(v)) : static_cast<int32_t>(std::trunc(v));
    };
    const IPOINT origin{toInt(shape.shapeOrigin.x), toInt(shape.shapeOrigin.y)};
    BoundsRecorder recorder;
    recorder.Start(BoundsKind::Polyline);
    RunInstructions(0, shape.GetInstructionCount(), kShapeFullScale, kShapeFullScale, Angle(), 0, origin, false,
                    hitMode != ShapeHitMode::Rectangle, hitMode, &hitTest);
    recorder.Stop(true);
    if (gc)
        RestorePen(saved);
}

int16_t ShapeRenderer::HitTestPoint(int32_t x, int32_t y, int32_t tolerance) {
    StDrawContext context;
    const float penWidth = CurrentContext() ? CurrentContext()->pen.width : 0;
    // The pen width is read before RunForHitTest resets the pen. Half of it is cut to a whole
    // number, so a width of 5 gives a tolerance of at least 2. The result stays -1 when nothing is
    // hit.
    HITPOINTSTUFF hit(x, y, std::max(tolerance, static_cast<int32_t>(std::fabs(penWidth) / 2)));
    RunForHitTest(ShapeHitMode::Point, hit, false);
    return hit.result;
}

bool ShapeRenderer::HitTestRect(const RECT& rect) {
    HITRECTSTUFF hit(rect);
    RunForHitTest(ShapeHitMode::Rectangle, hit, false);
    return hit.found;
}

int ShapeRenderer::FindLineCrossings(SCVLIST<int32_t>& crossings, int32_t y) {
    HITLINESTUFF hit(crossings, y);
    RunForHitTest(ShapeHitMode::LineCrossings, hit, true);
    // The list isn't cleared here, so entries it already holds are sorted in and counted. The size
    // test also keeps &crossings[0] from being taken on an empty list.
    if (crossings.GetSize() > 1)
        std::sort(&crossings[0], &crossings[0] + crossings.GetSize());
    return crossings.GetSize();
}

// The stored box settles the outer cases without a run: right of it there is no answer, left of it
// the answer is 0. Inside its range the result is true even when no outline is met, with y = 0.
bool ShapeRenderer::FindYIntercept(int32_t x, int32_t& y) {
    const HiResRect& box = shape.boundingBox;
    auto toMvpu = [](int32_t v) {
        return v == INT32_MAX || v == INT32_MIN ? v : static_cast<int32_t>(std::lround(v / double(HiResPerMvpu)));
    };
    if (x > toMvpu(box.right))
        return false;
    if (x < toMvpu(box.left)) {
        y = 0;
        return true;
    }
    HITYINTERCEPTSTUFF hit(x);
    RunForHitTest(ShapeHitMode::YIntercept, hit, false);
    y = hit.found ? hit.y : 0;
    return true;
}

RECT DrawLoadedShapeAtScale(Shape& shape, int32_t x, int32_t y, bool draw, int32_t hPercent, int32_t vPercent) {
    StDrawContext context;
    GState& state = GetGState();
    const ZoomRecord saved = GStateSaver::SaveZoom();
    const float oldX = state.xZoom, oldY = state.yZoom;
    const float newX = oldX * hPercent / 100.0f, newY = oldY * vPercent / 100.0f;
    state.SetScale(newX, newY, false, false);
    // The origin is rescaled so that it lands on the same spot under the new zoom. At zoom 100 and
    // 50 percent, x = 200 becomes 400, which at zoom 50 is where 200 was. A new zoom of 0 would
    // divide by zero, so x is then kept.
    const int32_t runX = newX != 0 ? static_cast<int32_t>(std::lround(double(x) * oldX / newX)) : x;
    const int32_t runY = newY != 0 ? static_cast<int32_t>(std::lround(double(y) * oldY / newY)) : y;
    ShapeRenderer(shape).CalcBoundingBox(runX, runY, draw);
    GStateSaver::RestoreZoom(saved);
    auto toMvpu = [](int32_t v) {
        return v == INT32_MAX || v == INT32_MIN ? v : static_cast<int32_t>(std::lround(v / double(HiResPerMvpu)));
    };
    const HiResRect& b = shape.boundingBox;
    return {toMvpu(b.left), toMvpu(b.top), toMvpu(b.right), toMvpu(b.bottom)};
}

RECT DrawShapeAtScale(int32_t x, int32_t y, uint16_t number, const ShapeHeader* header, bool draw, int32_t hPercent,
                      int32_t vPercent) {
    Shape shape;
    if (!(header ? shape.LoadFromHeader(number, *header) : shape.Load(number)))
        return {0, 0, 0, 0};
    return DrawLoadedShapeAtScale(shape, x, y, draw, hPercent, vPercent);
}

void RegisterShapeRenderer() {
    struct Renderer : ShapeRenderServices {
        int16_t CalcBoundingBox(Shape& s, int32_t x, int32_t y, bool draw) override {
            return ShapeRenderer(s).CalcBoundingBox(x, y, draw);
        }
        int16_t HitTestPoint(Shape& s, int32_t x, int32_t y, int32_t tolerance) override {
            return ShapeRenderer(s).HitTestPoint(x, y, tolerance);
        }
        bool HitTestRect(Shape& s, const RECT& rect) override { return ShapeRenderer(s).HitTestRect(rect); }
        int FindLineCrossings(Shape& s, SCVLIST<int32_t>& crossings, int32_t y) override {
            return ShapeRenderer(s).FindLineCrossings(crossings, y);
        }
        bool FindYIntercept(Shape& s, int32_t x, int32_t& y) override { return ShapeRenderer(s).FindYIntercept(x, y); }
    };
    // The registry is given a pointer, so the object must outlive this call. It holds no state:
    // each service builds a ShapeRenderer around the shape passed in.
    static Renderer renderer;
    RegisterSubsystem<ShapeRenderServices>(&renderer);
}

namespace {
const GlobalReset shapeRendererRegistered(RegisterShapeRenderer, ResetRound::StartUp);
} // namespace
