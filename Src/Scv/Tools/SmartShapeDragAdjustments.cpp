/*
 * Finds and computes the adjustments a drag changes on a smart shape. The first functions pick the
 * control or break adjustment of the piece being edited and tag it as set. SwapCrossedEnds keeps
 * shape and active handle consistent when one end is dragged past the other. For slurs,
 * FreezeSlurControls expresses the control points relative to the chord, in the same units in
 * which ApplyControlDrag then moves them.
 */
#include "Scv/Tools/SmartShapeDragAdjustments.h"

#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeDrawContext.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Util/Rounding.h"
#include "Scv/Tools/SmartShapeHandles.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// Slur x values are fractions of the chord in these units.
inline constexpr int32_t kChordFractionUnits = 2048;

} // namespace

// Returns a reference into the edit state, so writing through it changes the edited shape. A shape
// split over systems has one adjustment for each piece; an undivided one uses singleCtlAdj. A
// middle piece relies on centers[0] being loaded.
SmartShapeCtlAdj& SegmentControlAdjustment(SmartShapeEditState& state) {
    switch (state.pieceKind) {
    case SSSegmentKind::First:
        return state.shape.startTerm.segCtlAdj;
    case SSSegmentKind::Last:
        return state.shape.endTerm.segCtlAdj;
    case SSSegmentKind::Middle:
        return state.centers[0].ctlAdj;
    default:
        return state.shape.singleCtlAdj;
    }
}

// end is 0 for the left and 1 for the right end. Only ends at a system break have an adjustment:
// the right end of the first piece, the left end of the last and both ends of a middle one. Others
// give null, which callers must check.
SmartShapeBreakAdj* SegmentBreakAdjustment(SmartShapeEditState& state, int end) {
    switch (state.pieceKind) {
    case SSSegmentKind::First:
        return end == 1 ? &state.shape.startTerm.breakAdj : nullptr;
    case SSSegmentKind::Last:
        return end == 0 ? &state.shape.endTerm.breakAdj : nullptr;
    case SSSegmentKind::Middle:
        return end == 0 ? &state.centers[0].leftAdj : &state.centers[0].rightAdj;
    default:
        return nullptr;
    }
}

// Marks the adjustment active and replaces its old tags with those of the present connection. A
// negative end leaves the connection type cleared, and without a context both tags are cleared.
void MarkAdjustmentSet(uint16_t& flags, const SSDRAWCONTEXT* context, int16_t end) {
    int32_t key[2] = {0, 0};
    if (context)
        context->GetConnectionKey(key, end);
    flags = static_cast<uint16_t>((flags & ~(SmartShapeAdjFlag::DirectionTag | SmartShapeAdjFlag::ConnectionType)) |
                                  SmartShapeAdjFlag::Active | (key[0] & SmartShapeAdjFlag::DirectionTag) |
                                  (end >= 0 ? key[1] & SmartShapeAdjFlag::ConnectionType : 0));
}

// Each pair is listed in both directions, so crossing twice leads back: 6 gives 32, and 32 gives
// 6. A type not listed is returned unchanged.
int16_t CrossedShapeType(int16_t type) {
    struct Pair {
        int16_t from, to;
    };
    static constexpr Pair kCrossed[] = {{2, 3},   {3, 2},  {6, 32}, {7, 33},  {12, 31}, {13, 30}, {30, 13},
                                        {31, 12}, {32, 6}, {33, 7}, {34, 35}, {35, 34}, {36, 37}, {37, 36}};
    for (const Pair& p : kCrossed)
        if (p.from == type)
            return p.to;
    return type;
}

// Called at each crossing of the ends; initial is the state from before the drag. The active
// handle changes its name with the ends so that it still means the end under the mouse. If
// StartEnd was grabbed, the first crossing makes it EndEnd and the second StartEnd again, which
// equals grabbedHandle and restores the adjustments.
void SwapCrossedEnds(SmartShapeEditState& current, const SmartShapeEditState& initial) {
    current.shape.SwapEnds();
    if (current.activeHandle == SmartShapeHandleNumber::StartEnd)
        current.activeHandle = SmartShapeHandleNumber::EndEnd;
    else if (current.activeHandle == SmartShapeHandleNumber::EndEnd)
        current.activeHandle = SmartShapeHandleNumber::StartEnd;
    SmartShape& s = current.shape;
    const SmartShape& first = initial.shape;
    if (current.activeHandle == current.grabbedHandle) {
        // Back in the first order: the adjustments made before the crossing come back.
        s.singleCtlAdj = first.singleCtlAdj;
        for (auto [to, from] : {std::pair{&s.startTerm, &first.startTerm}, std::pair{&s.endTerm, &first.endTerm}}) {
            to->xOffset = from->xOffset;
            to->yOffset = from->yOffset;
            to->termFlags = from->termFlags;
            to->segCtlAdj = from->segCtlAdj;
            to->breakAdj = from->breakAdj;
        }
    }
    if (s.HasType()) {
        // Compared before the type is overwritten, since the test needs the old type. A hairpin
        // that changes its type gets back the opening it had at the start of the drag.
        const int16_t crossed = CrossedShapeType(s.shapeType);
        if (crossed != s.shapeType &&
            (s.shapeType == SmartShapeType::Crescendo || s.shapeType == SmartShapeType::Decrescendo))
            s.singleCtlAdj = first.singleCtlAdj;
        s.shapeType = crossed;
        s.flags |= SmartShapeFlag::TypeValid;
    }
}

// Gives each control point as an offset from its own end, with the chord turned onto the x axis.
// For start (0,0), end (0,100) and controls (-20,25) and (-20,75), the turned controls are (25,20)
// and (75,20), so x1 = 25 * 2048 / 100 = 512, x2 = -512 and both y values are 20. If the length
// rounds to 0, the x offsets stay unscaled.
FrozenSlurControls FreezeSlurControls(EPOINT start, EPOINT control1, EPOINT control2, EPOINT end) {
    FrozenSlurControls frozen;
    const double dx = double(end.x) - start.x, dy = double(end.y) - start.y;
    const double length = std::hypot(dx, dy);
    frozen.chordLength = RoundHalfAway(length);
    // Rotate about the start so that the chord lies along the x axis.
    const double c = length != 0 ? dx / length : 1, sn = length != 0 ? dy / length : 0;
    auto rotate = [&](EPOINT p) {
        const double px = double(p.x) - start.x, py = double(p.y) - start.y;
        return std::pair{px * c + py * sn, -px * sn + py * c};
    };
    const auto [c1x, c1y] = rotate(control1);
    const auto [c2x, c2y] = rotate(control2);
    const auto [ex, ey] = rotate(end);
    double x1 = c1x, x2 = c2x - ex;
    if (frozen.chordLength != 0) {
        x1 = x1 * kChordFractionUnits / frozen.chordLength;
        x2 = x2 * kChordFractionUnits / frozen.chordLength;
    }
    frozen.adj.x1 = static_cast<int16_t>(RoundHalfAway(x1));
    frozen.adj.y1 = static_cast<int16_t>(RoundHalfAway(c1y));
    frozen.adj.x2 = static_cast<int16_t>(RoundHalfAway(x2));
    frozen.adj.y2 = static_cast<int16_t>(RoundHalfAway(c2y - ey));
    return frozen;
}

// dx and dy are measured from the start of the drag and added to drag.start, so repeated calls do
// not pile up rounding errors.
SmartShapeCtlAdj ApplyControlDrag(const ControlDrag& drag, int32_t dx, int32_t dy) {
    SmartShapeCtlAdj adj = drag.start;
    const SmartShapeCtlAdj& s = drag.start;
    if (drag.xEnabled) {
        int32_t l = dx;
        // On a chord of 400, a movement of 50 becomes 50 * 2048 / 400 = 256 units. Mirrored, x1
        // gains 256 and x2 loses 256, while a vertical movement has the same sign on both
        // controls.
        if (drag.slur && drag.chordLength != 0)
            l = RoundHalfAway(double(l) * kChordFractionUnits / drag.chordLength);
        if (drag.handle == SmartShapeHandleNumber::Control1) {
            adj.x1 = static_cast<int16_t>(s.x1 + l);
            if (drag.mirror)
                adj.x2 = static_cast<int16_t>(s.x2 - l);
        } else if (drag.handle == SmartShapeHandleNumber::Control2) {
            adj.x2 = static_cast<int16_t>(s.x2 + l);
            if (drag.mirror)
                adj.x1 = static_cast<int16_t>(s.x1 - l);
        } else {
            adj.x1 = static_cast<int16_t>(s.x1 + l);
            adj.x2 = static_cast<int16_t>(s.x2 + l);
        }
    }
    if (drag.yEnabled) {
        const int32_t m = dy;
        if (drag.handle == SmartShapeHandleNumber::Control1) {
            adj.y1 = static_cast<int16_t>(s.y1 + m);
            if (drag.mirror)
                adj.y2 = static_cast<int16_t>(s.y2 + m);
        } else if (drag.handle == SmartShapeHandleNumber::Control2) {
            adj.y2 = static_cast<int16_t>(s.y2 + m);
            if (drag.mirror)
                adj.y1 = static_cast<int16_t>(s.y1 + m);
        } else if (drag.handle == SmartShapeHandleNumber::OpeningLeft ||
                   drag.handle == SmartShapeHandleNumber::OpeningRight) {
            // The opening grows on both sides of the hairpin's line.
            adj.y1 = static_cast<int16_t>(s.y1 + 2 * m);
        } else {
            adj.y1 = static_cast<int16_t>(s.y1 + m);
            adj.y2 = static_cast<int16_t>(s.y2 + m);
        }
    }
    return adj;
}

// Answers 0 for undivided and middle pieces and for horizontal shapes, 2 for an end piece of a
// non-slur with an end-height mode set, and 1 for the remaining end pieces.
int32_t EndDragLevelMode(const SmartShapeEditState& state) {
    if ((state.pieceKind != SSSegmentKind::First && state.pieceKind != SSSegmentKind::Last) ||
        (state.shape.flags & SmartShapeFlag::Horizontal))
        return 0;
    if (!state.shape.IsSlur() && (state.shape.flags & SmartShapeFlag::EndHeightMode) != 0)
        return 2;
    return 1;
}
