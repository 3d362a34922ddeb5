/*
 * Works out the contour and end positions of a slur piece and paints it. CalcSlurContour turns the
 * distance between two ends into symmetric control values, and ApplyDefaultContour feeds it the
 * ends that ResolveSegmentEnds finds for one segment. PlaceSlurBreakEnd and
 * ApplyStoredEndAdjustment deal with single ends, the latter through MirrorConnectionKey when the
 * slur lies on the other side than its stored values. These steps read the context's direction or
 * connection key, so the placement has to be settled first. DrawSlur takes a finished curve and
 * puts zoom, pen and colour back afterwards.
 */
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SlurGeometry.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeHandleHooks.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapePieceScope.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/PenStyle.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// Pen styles of the slur drawer: a dashed curve and the hairline of the edit frame.
constexpr int32_t kSlurDashedPenStyle = 3;
constexpr int32_t kSlurFramePenStyle = 1;
// The linked-part state of a shape that the part shows with the score's values throughout.
constexpr int kSlurPartShowsScore = 2;
// A slur piece's handles: chord middle, end, second control, control middle, first control, start.
constexpr int kSlurHandleCount = 6;

// Halves round away from zero, 2.5 to 3 and -2.5 to -3, so coordinates mirrored about zero stay
// mirrored.
int32_t RoundSlurValue(double v) {
    return static_cast<int32_t>(std::lround(v));
}

bool IsDashedSlurType(const SmartShape& shape) {
    return shape.HasType() &&
           (shape.shapeType == SmartShapeType::DashedSlurDown || shape.shapeType == SmartShapeType::DashedSlurUp ||
            shape.shapeType == SmartShapeType::DashedSlurAuto);
}

} // namespace

bool CalcSlurContour(const SmartShape& shape, const SSDRAWCONTEXT& context, const EPOINT& start, const EPOINT& end,
                     SmartShapeCtlAdj& out) {
    if (!shape.IsSlur())
        return false;
    const double dx = static_cast<double>(end.x) - start.x, dy = static_cast<double>(end.y) - start.y;
    const int32_t d = RoundSlurValue(std::sqrt(dx * dx + dy * dy));
    SlurContourRow rows[kSlurContourRows];
    for (int i = 0; i < kSlurContourRows; ++i)
        rows[i] = GetSlurContourRow(i);
    // Spans up to the first row's take that row's values unchanged; only longer ones are
    // interpolated.
    int32_t inset = rows[0].inset, height = rows[0].height;
    if (d > rows[0].span) {
        int lo = 2;
        if (d <= rows[1].span)
            lo = 0;
        else if (d <= rows[2].span)
            lo = 1;
        // Linear interpolation between neighbouring rows. With spans 100 and 300 and insets 200
        // and 400, for example, a distance of 150 gives 200 + 50 * 200 / 200 = 250. Past the
        // fourth row lo stays 2, so the slope of that last pair continues.
        const SlurContourRow& a = rows[lo];
        const SlurContourRow& b = rows[lo + 1];
        // Two rows of equal span would otherwise divide by zero.
        const int32_t w = b.span - a.span != 0 ? b.span - a.span : 1;
        inset = a.inset + RoundSlurValue(static_cast<double>(d - a.span) * (b.inset - a.inset) / w);
        height = a.height + RoundSlurValue(static_cast<double>(d - a.span) * (b.height - a.height) / w);
    }
    // The continued slope can drop below zero. Clamping comes before the sign is applied, so the
    // direction alone decides which way the curve bulges.
    inset = std::max(inset, 0);
    height = std::max(height, 0);
    if (context.direction == -1)
        height = -height;
    int32_t key[2] = {0, 0};
    context.GetConnectionKey(key, -1);
    out.x1 = static_cast<int16_t>(inset);
    out.y1 = static_cast<int16_t>(height);
    // The second control's x counts back from the end, hence the negative inset, while both
    // heights share one sign.
    out.x2 = static_cast<int16_t>(-inset);
    out.y2 = static_cast<int16_t>(height);
    out.ctlFlags = static_cast<uint16_t>(SmartShapeAdjFlag::Active | (key[0] & SSPlacementTag::Mask));
    return true;
}

// Resolves the ends into a local scratch, and leaves out unwritten when the shape is no slur or
// its ends cannot be resolved.
bool ApplyDefaultContour(const SmartShape& shape, SSDRAWCONTEXT& context, int segmentKind, int16_t system,
                         const CenterShape* center, SmartShapeCtlAdj& out) {
    if (!shape.IsSlur())
        return false;
    SmartShapeSegmentPoints scratch;
    if (!ResolveSegmentEnds(shape, segmentKind, system, context, nullptr, nullptr, scratch, center))
        return false;
    return CalcSlurContour(shape, context, EPOINT{scratch.start.x, scratch.start.y},
                           EPOINT{scratch.end.x, scratch.end.y}, out);
}

// A middle segment takes its y from the staff lines alone and keeps the incoming y when direction
// is 0. Other segments are only pushed outward: with a top line at 0 and a clearance of 100, an
// end above moves from y 40 to 100 but stays at 250. For them direction 0 is handled like below.
void PlaceSlurBreakEnd(SmartShapeEndPoint& point, bool atLeftEdge, int segmentKind, const SSDRAWCONTEXT& context,
                       const IMTRACKER& tracker) {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    point.x += atLeftEdge ? o.slurBreakLeftOffset : o.slurBreakRightOffset;
    const int32_t above = tracker.topLine + o.slurBreakClearance;
    const int32_t below = tracker.bottomLine - o.slurBreakClearance;
    if (segmentKind == SSSegmentKind::Middle) {
        if (context.direction > 0)
            point.y = above;
        else if (context.direction < 0)
            point.y = below;
        return;
    }
    point.y = context.direction > 0 ? std::max(point.y, above) : std::min(point.y, below);
}

// The tables pair types by index: 1 with 3, 4 with 7, 5 with 6. {Above, 4} becomes {Below, 7}, and
// a second call turns it back. A key with another side or an unlisted type is left as it was.
bool MirrorConnectionKey(int32_t key[2]) {
    static constexpr int32_t kAboveTypes[] = {1, 4, 5};
    static constexpr int32_t kBelowTypes[] = {3, 7, 6};
    const int32_t* from = key[0] == SSPlacementTag::Above ? kAboveTypes : kBelowTypes;
    const int32_t* to = key[0] == SSPlacementTag::Above ? kBelowTypes : kAboveTypes;
    if (key[0] != SSPlacementTag::Above && key[0] != SSPlacementTag::Below)
        return false;
    for (int i = 0; i < 3; ++i)
        if (key[1] == from[i]) {
            key[0] = key[0] == SSPlacementTag::Above ? SSPlacementTag::Below : SSPlacementTag::Above;
            key[1] = to[i];
            return true;
        }
    return false;
}

// The key is tried as stored first, because MirrorConnectionKey rewrites it in place. A dy of 12
// stored for one side comes back as -12 on the other, with dx kept. When the result is 0, out is
// not written.
int ApplyStoredEndAdjustment(const SmartShapeBreakAdj& stored, int16_t end, const SSDRAWCONTEXT& context, EPOINT& out) {
    if (!(stored.breakFlags & SmartShapeAdjFlag::Active))
        return 0;
    int32_t key[2] = {stored.breakFlags & SSPlacementTag::Mask, stored.breakFlags & kSSConnectionTypeMask};
    if (context.MatchesConnectionKey(key, end)) {
        out = EPOINT{stored.dx, stored.dy};
        return 2;
    }
    if (MirrorConnectionKey(key) && context.MatchesConnectionKey(key, end)) {
        out = EPOINT{stored.dx, -stored.dy};
        return 3;
    }
    return 0;
}

bool DrawSlur(const SmartShape& shape, int32_t a, int32_t b, const FBezier& curve, const float scale[2], int32_t extra,
              bool drawFrame, bool draw, SCVLIST<EPOINT>& handles, int32_t e) {
    GState& g = GetGState();
    const ZoomRecord savedZoom = GStateSaver::SaveZoom();
    // A piece that only reports its handles leaves the drawing state (and what it records) alone.
    const bool paints = draw || drawFrame;
    if (paints) {
        if (scale[1] != 0 && !FloatsEqual(scale[1], g.uniformZoom))
            g.SetUniformScale(scale[1], false, false);
        g.SetFontScale(scale[1], false);
        g.SetScale(scale[0], scale[1], false, false);
    }
    const COLORREF savedColor = GetDrawColor();
    const DOCOPTIONBLOCK& o = GetDocOptions();
    EGraphicsContext* context = CurrentContext();
    // Without a graphics context nothing is painted, yet the handles are still filled and the hook
    // is still called.
    if (draw && context) {
        // Hidden shapes show lighter; shapes a linked part keeps apart in the alternate colour.
        const bool measureAttached = !shape.IsEntryBased() && !shape.IsLyricType();
        const bool ownInPart = SmartShape::GetPartOverrideState(shape.id, measureAttached) != kSlurPartShowsScore;
        SetDisplayColor(kSmartShapeColorCategory, (shape.flags2 & SmartShapeFlag2::Display) != 0, ownInPart, 0);
        if (IsDashedSlurType(shape)) {
            const PenStyle savedPen = context->pen;
            context->SetPen(kSlurDashedPenStyle, static_cast<float>(o.smartLineWidth) / kHiResPerMVPU,
                            static_cast<float>(o.smartDashLength), static_cast<float>(o.smartDashGap), 0);
            context->Bezier(curve);
            RestorePen(savedPen);
        } else {
            const FSlur slur(curve, o.slurThicknessStartHorizontal, o.slurThicknessStartVertical,
                             o.slurThicknessEndHorizontal, o.slurThicknessEndVertical, o.slurTipWidth);
            context->Slur(slur);
        }
    }
    // The list is rebuilt from empty, so old handles never mix with the new ones. The first handle
    // is the middle of the chord, not a point on the curve: ends at x 0 and 100 put it at 50.
    handles.SetSize(0);
    const DPOINT* p = curve.p;
    const DPOINT points[kSlurHandleCount] = {{(p[0].x + p[3].x) / 2, (p[0].y + p[3].y) / 2}, p[3], p[2],
                                             {(p[1].x + p[2].x) / 2, (p[1].y + p[2].y) / 2}, p[1], p[0]};
    for (const DPOINT& point : points)
        handles.Append(EPOINT{RoundSlurValue(point.x), RoundSlurValue(point.y)});
    CallSlurHandleHook(shape.id, shape.startTerm.staff, static_cast<int16_t>(a), static_cast<int16_t>(b),
                       static_cast<int16_t>(extra), handles, e);
    if (drawFrame && context) {
        const COLORREF frameColor = GetDrawColor();
        const PenStyle savedPen = context->pen;
        if (GetColorDisplay())
            SetDrawColor(LightGrayColor);
        context->SetPen(kSlurFramePenStyle, -1, 0, 0, 0);
        // The modulo closes the frame: 0-1, 1-2, 2-3, then 3-0.
        for (int i = 0; i < 4; ++i) {
            const DPOINT& from = p[i];
            const DPOINT& to = p[(i + 1) % 4];
            context->LineWithBounds(static_cast<float>(from.x), static_cast<float>(from.y), static_cast<float>(to.x),
                                    static_cast<float>(to.y));
        }
        RestorePen(savedPen);
        SetDrawColor(frameColor);
    }
    SetDrawColor(savedColor);
    // A piece that painted nothing changed no zoom, so there is no restore that could fail.
    return paints ? GStateSaver::RestoreZoom(savedZoom) : true;
}
