/*
 * Reads and writes the stored adjustments of a smart shape, one drawn piece at a time, and works
 * out new values while a handle is dragged. The piece kind decides where a value lives: in the
 * shape, in one of its two terms or in the record of a middle piece. An end that belongs to the
 * shape itself takes a term offset, while an end at a system break takes a break adjustment.
 * FreezeSlur joins these parts: it prepares the piece's geometry, then stores end positions and
 * control points as explicit values. Writers set the flags through MarkAdjustmentSet, so that a
 * later reading knows the value is active and which direction it was made for.
 */
#include "Scv/SmartShapes/SmartShapeDragAdjustments.h"

#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeDrawContext.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeSegment.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/Rounding.h"
#include "Scv/SmartShapes/SmartShapeHandles.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// Slur x values are fractions of the chord in these units.
inline constexpr int32_t kChordFractionUnits = 2048;

} // namespace

// The result refers into the shape or the center, so writing to it changes them directly. The
// center is used for a middle piece only; a kind that is not First, Last or Middle gets the
// shape's single adjustment.
SmartShapeCtlAdj& SegmentControlAdjustment(SmartShape& shape, CenterShape& center, int kind) {
    switch (kind) {
    case SSSegmentKind::First:
        return shape.startTerm.segCtlAdj;
    case SSSegmentKind::Last:
        return shape.endTerm.segCtlAdj;
    case SSSegmentKind::Middle:
        return center.ctlAdj;
    default:
        return shape.singleCtlAdj;
    }
}

// The middle piece under edit is the first entry of centers; it is passed for every kind but used
// only for Middle.
SmartShapeCtlAdj& SegmentControlAdjustment(SmartShapeEditState& state) {
    return SegmentControlAdjustment(state.shape, state.centers[0], state.pieceKind);
}

// Null means that this end lies at a system break. For ends 0 and 1 of the four kinds, exactly one
// of this function and SegmentBreakAdjustment gives a result, which lets FreezeSlur try one and
// then the other.
SmartShapeTerm* SegmentTermEnd(SmartShape& shape, int kind, int end) {
    if (kind == SSSegmentKind::Whole)
        return end == 0 ? &shape.startTerm : &shape.endTerm;
    if (kind == SSSegmentKind::First && end == 0)
        return &shape.startTerm;
    if (kind == SSSegmentKind::Last && end == 1)
        return &shape.endTerm;
    return nullptr;
}

// A first piece breaks off at its right end and a last piece at its left, yet their adjustments
// sit in the start and end term respectively. For example, First with end 1 gives
// startTerm.breakAdj, and First with end 0 gives null.
SmartShapeBreakAdj* SegmentBreakAdjustment(SmartShape& shape, CenterShape& center, int kind, int end) {
    switch (kind) {
    case SSSegmentKind::First:
        return end == 1 ? &shape.startTerm.breakAdj : nullptr;
    case SSSegmentKind::Last:
        return end == 0 ? &shape.endTerm.breakAdj : nullptr;
    case SSSegmentKind::Middle:
        return end == 0 ? &center.leftAdj : &center.rightAdj;
    default:
        return nullptr;
    }
}

SmartShapeBreakAdj* SegmentBreakAdjustment(SmartShapeEditState& state, int end) {
    return SegmentBreakAdjustment(state.shape, state.centers[0], state.pieceKind, end);
}

// An end of -1 means the value is not tied to a connection: the direction tag is still taken from
// the context, but the connection type is cleared. Without a context the tag becomes zero too.
void MarkAdjustmentSet(uint16_t& flags, const SSDRAWCONTEXT* context, int16_t end) {
    int32_t key[2] = {0, 0};
    if (context)
        context->GetConnectionKey(key, end);
    // Both fields are cleared before the new bits go in, as a plain OR would mix old and new
    // codes. Other bits of the flags survive.
    flags = static_cast<uint16_t>((flags & ~(SmartShapeAdjFlag::DirectionTag | SmartShapeAdjFlag::ConnectionType)) |
                                  SmartShapeAdjFlag::Active | (key[0] & SmartShapeAdjFlag::DirectionTag) |
                                  (end >= 0 ? key[1] & SmartShapeAdjFlag::ConnectionType : 0));
}

// Each pair is listed both ways, so crossing twice gives the first type again: 6 becomes 32, and
// 32 becomes 6. A type not in the table stays as it is.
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

// Called when a dragged end passes the other one. The active handle changes along with the ends,
// so that the drag goes on with the same end under the pointer.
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
        // Start is copied to start and end to end, since the order is the initial one again. Only
        // the adjustments return; other fields of the terms, such as the staff, stay as the swap
        // left them.
        for (auto [to, from] : {std::pair{&s.startTerm, &first.startTerm}, std::pair{&s.endTerm, &first.endTerm}}) {
            to->xOffset = from->xOffset;
            to->yOffset = from->yOffset;
            to->termFlags = from->termFlags;
            to->segCtlAdj = from->segCtlAdj;
            to->breakAdj = from->breakAdj;
        }
    }
    if (s.HasType()) {
        const int16_t crossed = CrossedShapeType(s.shapeType);
        // A hairpin whose type turns takes its initial control adjustment in either order, not
        // just when the first order is back.
        if (crossed != s.shapeType &&
            (s.shapeType == SmartShapeType::Crescendo || s.shapeType == SmartShapeType::Decrescendo))
            s.singleCtlAdj = first.singleCtlAdj;
        s.shapeType = crossed;
        s.flags |= SmartShapeFlag::TypeValid;
    }
}

// Without SpanByDistance the span is the signed horizontal distance, negative when the end lies
// left of the start. From (0,0) to (300,400) it is 300, or 500 with the flag.
int32_t SlurControlSpan(const SmartShape& shape, const SmartShapeSegmentPoints& points) {
    const double dx = double(points.end.x) - points.start.x, dy = double(points.end.y) - points.start.y;
    return RoundHalfAway((shape.flags & SmartShapeFlag::SpanByDistance) ? std::hypot(dx, dy) : dx);
}

// With a span of 1000, a control x of 250 is stored as 250 * 2048 / 1000 = 512. The flags are not
// filled in here; FreezeSlur supplies them.
FrozenSlurControls FreezeSlurControls(const SmartShape& shape, const SmartShapeSegmentPoints& points) {
    // The inverse of the drawing's reading of a stored adjustment: the x values are fractions of the span, the y
    // values stand as drawn.
    FrozenSlurControls frozen;
    frozen.chordLength = SlurControlSpan(shape, points);
    // A zero span cannot be divided by, so x then stays in drawing units.
    auto fraction = [&](int32_t x) {
        return frozen.chordLength != 0 ? RoundHalfAway(double(x) * kChordFractionUnits / frozen.chordLength) : x;
    };
    frozen.adj.x1 = static_cast<int16_t>(fraction(points.ctl[0]));
    frozen.adj.y1 = static_cast<int16_t>(points.ctl[1]);
    frozen.adj.x2 = static_cast<int16_t>(fraction(points.ctl[2]));
    frozen.adj.y2 = static_cast<int16_t>(points.ctl[3]);
    return frozen;
}

// An adjustment already active is kept and counts as success. False means that no report was found
// for the staff and measure, and the adjustment is then unchanged.
bool SetBreakFromGeometry(const SmartShape& shape, SmartShapeBreakAdj& adj, int kind, int end,
                          const DrawnSystemInfo& system, const SmartShapeSegmentPoints& points,
                          const SSDRAWCONTEXT* context) {
    if (adj.breakFlags & SmartShapeAdjFlag::Active)
        return true;
    IMTRACKER report;
    const int16_t staff = end == 0 ? shape.startTerm.staff : shape.endTerm.staff;
    const int16_t measure = end == 0 ? system.firstMeasure : system.lastMeasure;
    if (FindIMTReportByKeys(system.system, staff, measure, &report) < 0)
        return false;
    const SmartShapeEndPoint& at = end == 0 ? points.start : points.end;
    const SmartShapeEndPoint& other = end == 0 ? points.end : points.start;
    // The left end is measured from the left edge of the system's first measure, the right end
    // from the right edge of its last. With left 100, width 400 and the right end at 480, dx is
    // -20.
    adj.dx = static_cast<int16_t>(at.x - (end == 0 ? report.left : report.left + report.width));
    // A middle piece has no end of its own to refer to, so its height counts from the staff's top
    // line. In other pieces it counts from the opposite end.
    adj.dy = static_cast<int16_t>(at.y - (kind == SSSegmentKind::Middle ? report.topLine : other.y));
    MarkAdjustmentSet(adj.breakFlags, context, -1);
    return true;
}

// Index 0 is the start and 1 the end. The offset is the distance from the raw anchor: a point at x
// 212 with its anchor at 200 stores 12. Without a valid anchor the term is left alone.
bool SetTermEndOffsetAt(SmartShapeTerm& term, int index, const SSDRAWCONTEXT& context, EPOINT point) {
    if (index < 0 || index > 1 || !context.rawAnchorValid[index])
        return false;
    const EPOINT& anchor = context.rawAnchor[index];
    term.xOffset = static_cast<int16_t>(point.x - anchor.x);
    term.yOffset = static_cast<int16_t>(point.y - anchor.y);
    MarkAdjustmentSet(term.termFlags, &context, static_cast<int16_t>(index));
    return true;
}

// Pins the piece as it is drawn now. Both ends use the geometry prepared at the top, so storing
// one does not shift the other. A false result can come after one end has already been stored.
bool FreezeSlur(SmartShape& shape, const DrawnSystemInfo& system, CenterShape& center, int kind, bool overwriteControls,
                FrozenSlurControls* controls) {
    if (!shape.IsSlur())
        return false;
    PreparedSmartShapeSegment prepared;
    std::unique_ptr<SSDRAWCONTEXT> context;
    if (!PrepareSmartShapeSegment(shape, kind == SSSegmentKind::Middle ? &center : nullptr, kind, system, prepared,
                                  context))
        return false;
    const SmartShapeSegmentPoints& p = prepared.points;
    for (int end = 0; end < 2; ++end) {
        const SmartShapeEndPoint& at = end == 0 ? p.start : p.end;
        if (SmartShapeTerm* term = SegmentTermEnd(shape, kind, end)) {
            // An active offset is already part of the drawn position, so it is not stored again.
            if (!(term->termFlags & SmartShapeAdjFlag::Active))
                SetTermEndOffsetAt(*term, term == &shape.endTerm ? 1 : 0, *context, EPOINT{at.x, at.y});
        } else if (SmartShapeBreakAdj* adj = SegmentBreakAdjustment(shape, center, kind, end)) {
            if (!SetBreakFromGeometry(shape, *adj, kind, end, system, p, context.get()))
                return false;
        }
    }
    const FrozenSlurControls frozen = FreezeSlurControls(shape, p);
    SmartShapeCtlAdj& adj = SegmentControlAdjustment(shape, center, kind);
    if (overwriteControls || !(adj.ctlFlags & SmartShapeAdjFlag::Active)) {
        // Assigning the frozen values replaces the whole struct, so the old flags are put back
        // before marking; otherwise their unrelated bits would be lost.
        const uint16_t flags = adj.ctlFlags;
        adj = frozen.adj;
        adj.ctlFlags = flags;
        MarkAdjustmentSet(adj.ctlFlags, context.get(), -1);
    }
    // The caller gets the values as drawn even when an active stored adjustment was kept, but with
    // the stored flags.
    if (controls) {
        *controls = frozen;
        controls->adj.ctlFlags = adj.ctlFlags;
    }
    return true;
}

// Gives the control values in the sense of the current direction, without changing the state.
SmartShapeCtlAdj EffectiveControlValues(SmartShapeEditState& state, const SSDRAWCONTEXT& context) {
    const SmartShapeCtlAdj& adj = SegmentControlAdjustment(state);
    if (adj.ctlFlags & SmartShapeAdjFlag::Active) {
        const int32_t tag = adj.ctlFlags & SmartShapeAdjFlag::DirectionTag;
        // Heights stored for the other direction are mirrored: a y1 of -40 reads as 40. A zero tag
        // names no direction and is never mirrored.
        const int sign = tag != 0 && tag != PlacementTagOf(context.direction) ? -1 : 1;
        return SmartShapeCtlAdj{adj.x1, static_cast<int16_t>(sign * adj.y1), adj.x2,
                                static_cast<int16_t>(sign * adj.y2), adj.ctlFlags};
    }
    int32_t defaults[4] = {};
    if (!DefaultCtlPoints(state.shape, context, defaults))
        return adj;
    // The defaults carry the stored flags, so the result still shows that no adjustment is active.
    return SmartShapeCtlAdj{static_cast<int16_t>(defaults[0]), static_cast<int16_t>(defaults[1]),
                            static_cast<int16_t>(defaults[2]), static_cast<int16_t>(defaults[3]), adj.ctlFlags};
}

// Values are computed from the start of the drag, so dx and dy are the whole movement since then.
// Repeated calls therefore do not pile up rounding errors.
SmartShapeCtlAdj ApplyControlDrag(const ControlDrag& drag, int32_t dx, int32_t dy) {
    SmartShapeCtlAdj adj = drag.start;
    const SmartShapeCtlAdj& s = drag.start;
    if (drag.xEnabled) {
        int32_t l = dx;
        // Slur x values are chord fractions: a move of 100 on a chord of 800 gives 256.
        if (drag.slur && drag.chordLength != 0)
            l = RoundHalfAway(double(l) * kChordFractionUnits / drag.chordLength);
        if (drag.handle == SmartShapeHandleNumber::Control1) {
            adj.x1 = static_cast<int16_t>(s.x1 + l);
            // Mirroring moves the other point the opposite way in x but, further down, the same
            // way in y. With l at 30, x1 gains 30 and x2 loses 30.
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
    // A control handle moves its own point, and handles not named here move both. An opening
    // handle changes y1 alone: a dy of 5 adds 10.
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

// Whole and middle pieces and horizontal shapes give 0. A slur gives 1 even with EndHeightMode
// set, since only other shapes can reach 2.
int32_t EndDragLevelMode(const SmartShapeEditState& state) {
    if ((state.pieceKind != SSSegmentKind::First && state.pieceKind != SSSegmentKind::Last) ||
        (state.shape.flags & SmartShapeFlag::Horizontal))
        return 0;
    if (!state.shape.IsSlur() && (state.shape.flags & SmartShapeFlag::EndHeightMode) != 0)
        return 2;
    return 1;
}
