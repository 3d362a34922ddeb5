/*
 * Turns one piece of a smart shape into a shape path, runs that path at the piece's start and
 * offers its hit points to the edit tool. The public drawers are thin: each passes its arguments
 * to DrawPathPiece with a hook kind and a flag that says when the piece's scale is set.
 * DrawPathPiece has BuildPiecePath choose the geometry, gives the path to DrawShapePath and then
 * fills the handle list. The hook comes last because it receives that list, and a path that cannot
 * be built ends the piece before anything is drawn.
 */
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapePathDraw.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeBendText.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeHandleHooks.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapePaths.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapePieceScope.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"

namespace {

// The linked-part state of a shape that shows the score's values throughout.
constexpr int kPathSharedPartState = 2;

// A shape broken across systems has its real start only in its first piece; middle and last pieces
// begin at a continuation.
bool PathPieceHasStart(int kind) {
    return kind == SSSegmentKind::Whole || kind == SSSegmentKind::First;
}

bool PathPieceHasEnd(int kind) {
    return kind == SSSegmentKind::Whole || kind == SSSegmentKind::Last;
}

EPOINT PieceStart(const SmartShapeSegmentPoints& points) {
    return EPOINT{points.start.x, points.start.y};
}

EPOINT PieceEnd(const SmartShapeSegmentPoints& points) {
    return EPOINT{points.end.x, points.end.y};
}

// The state lookup must know how the shape is attached, and measure-attached is what remains when
// it is neither entry-based nor lyric. Any state but the shared one counts as own values, which
// later goes into the choice of display colour.
bool ShapeOwnsPartValues(const SmartShape& shape) {
    const bool measureAttached = !shape.IsEntryBased() && !shape.IsLyricType();
    return SmartShape::GetPartOverrideState(shape.id, measureAttached) != kPathSharedPartState;
}

// Midpoint, end and start, with the bend hat's apex before the start.
void FillPathHitPoints(SCVLIST<EPOINT>& handles, const SmartShapeSegmentPoints& points, const EPOINT* apex) {
    // The caller's list is refilled for each piece, so points of an earlier piece must go first.
    // The midpoint is a whole-number division: x ends of 10 and 25 give 17.
    handles.ClearKeepingBlock();
    handles.Append(EPOINT{(points.start.x + points.end.x) / 2, (points.start.y + points.end.y) / 2});
    handles.Append(PieceEnd(points));
    if (apex)
        handles.Append(*apex);
    handles.Append(PieceStart(points));
}

// Line serves glissandi, tablature slides and custom lines; the two bend hooks also receive the
// piece's direction.
enum class PathHook { Line, BendHat, BendCurve };

// Steps shared by the five drawers: the colour, the path, its drawing, the hit points and the hook. The custom
// line sets its own scales while the path runs and takes the piece's only around the hook.
void DrawPathPiece(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points,
                   int segmentKind, const float scale[2], int32_t direction, bool draw, SCVLIST<EPOINT>& handles,
                   int32_t e, PathHook hook, bool scaleForPath) {
    const bool ownValues = ShapeOwnsPartValues(shape);
    const bool hidden = SmartShapePieceScope::IsHidden(shape);
    SmartShapePieceScope scope(scale[0], scale[1], scaleForPath);
    if (!hidden)
        SmartShapePieceScope::SetShapeColor(shape);
    Shape path;
    EPOINT apex;
    // The type code means BendHat only for a typed shape. In an untyped one the same number
    // selects a stored custom shape, so HasType is tested first.
    const bool bendHat = shape.HasType() && shape.shapeType == SmartShapeType::BendHat;
    // Leaving here skips the drawing, the hit points and the hook together, and the handle list
    // keeps what the caller passed in.
    if (!BuildPiecePath(shape, path, segmentKind, points, scale, bendHat ? &apex : nullptr))
        return;
    DrawShapePath(path, points, scale, draw, hidden, ownValues);
    // This needs the apex that BuildPiecePath filled in; for every other type the list gets three
    // points instead of four.
    FillPathHitPoints(handles, points, bendHat ? &apex : nullptr);
    // The scope inside DrawShapePath has ended by now, so a custom line takes the piece's scale
    // here, just before its hook is called.
    if (!scaleForPath)
        scope.ApplyScale();
    const int16_t system = static_cast<int16_t>(a), centerNum = static_cast<int16_t>(b);
    switch (hook) {
    case PathHook::Line:
        CallLineHandleHook(shape.id, shape.startTerm.staff, system, centerNum, handles, e);
        break;
    case PathHook::BendHat:
        CallBendHatHandleHook(shape.id, shape.startTerm.staff, system, centerNum, static_cast<int16_t>(direction),
                              handles, e);
        break;
    case PathHook::BendCurve:
        CallBendCurveHandleHook(shape.id, shape.startTerm.staff, system, centerNum, static_cast<int16_t>(direction),
                                handles, e);
        break;
    }
}

} // namespace

// Chooses the builder by type. The four control values have no fixed meaning: slurs read them as
// two points, a bend hat uses only the second as its height, and a bend curve takes them as
// offsets from its two ends.
bool BuildPiecePath(const SmartShape& shape, Shape& path, int segmentKind, const SmartShapeSegmentPoints& points,
                    const float scale[2], EPOINT* apex) {
    path.Reset();
    path.SetFloatData(true);
    const EPOINT start = PieceStart(points), end = PieceEnd(points);
    // This must come before the switch, since the type code of an untyped shape is a record number
    // that could equal one of the built-in types.
    if (!shape.HasType())
        return BuildCustomShapePath(path, shape.shapeType, start, end, PathPieceHasStart(segmentKind),
                                    PathPieceHasEnd(segmentKind));
    const EPOINT ctl1{points.ctl[0], points.ctl[1]}, ctl2{points.ctl[2], points.ctl[3]};
    const bool spanByDistance = (shape.flags & SmartShapeFlag::SpanByDistance) != 0;
    using namespace SmartShapeType;
    switch (shape.shapeType) {
    case SlurDown:
    case SlurUp:
    case SlurAuto:
        return BuildSlurPath(path, start, end, ctl1, ctl2, spanByDistance, false);
    case DashedSlurDown:
    case DashedSlurUp:
    case DashedSlurAuto:
        return BuildSlurPath(path, start, end, ctl1, ctl2, spanByDistance, true);
    case Glissando:
        return BuildGlissandoPath(shape, path, start, end, segmentKind, scale);
    case TabSlide:
        return BuildTabSlidePath(shape, path, start, end, segmentKind, scale);
    case BendHat:
        return apex && BuildBendHatPath(path, start, end, points.ctl[1], *apex);
    case BendCurve: {
        SmartLineStyle style;
        // A bend curve without a usable line style is still drawn, as a solid line of the
        // document's smart line width. The style is made anew so that nothing from a failed load
        // remains in it.
        if (shape.lineStyleId == 0 || !LoadLineStyle(style, static_cast<uint16_t>(shape.lineStyleId))) {
            style = SmartLineStyle();
            style.SetSolid(GetDocOptions().smartLineWidth);
        }
        return BuildBendCurvePath(path, start, end, points.ctl, style);
    }
    case CustomLine: {
        SmartLineStyle style;
        // A custom line is defined by its style alone, so there is no fallback and the piece is
        // dropped.
        if (shape.lineStyleId == 0 || !LoadLineStyle(style, static_cast<uint16_t>(shape.lineStyleId)))
            return false;
        return BuildStyledLinePath(path, start, end, segmentKind, scale, style, shape.IsHorizontal());
    }
    default:
        return false;
    }
}

bool DrawShapePath(Shape& path, const SmartShapeSegmentPoints& points, const float scale[2], bool draw, bool hidden,
                   bool notPartState2) {
    // Zoom and colour are saved before the scope and the display colour change them, so that the
    // caller finds both as they were.
    const ZoomRecord zoom = GStateSaver::SaveZoom();
    const COLORREF color = GetDrawColor();
    SmartShapePieceScope scope(scale[0], scale[1]);
    SetDisplayColor(kSmartShapeColorCategory, hidden, notPartState2, -1);
    // The path's own coordinates begin at zero; the piece's start point passed here places it on
    // the page.
    path.CalcBoundingBox(points.start.x, points.start.y, draw);
    SetDrawColor(color);
    return GStateSaver::RestoreZoom(zoom);
}

void DrawGlissando(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points,
                   int segmentKind, const float scale[2], bool draw, SCVLIST<EPOINT>& handles, int32_t e) {
    DrawPathPiece(shape, a, b, points, segmentKind, scale, 0, draw, handles, e, PathHook::Line, true);
}

void DrawTabSlide(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points, int segmentKind,
                  const float scale[2], bool draw, SCVLIST<EPOINT>& handles, int32_t e) {
    DrawPathPiece(shape, a, b, points, segmentKind, scale, 0, draw, handles, e, PathHook::Line, true);
}

void DrawCustomLine(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points,
                    int segmentKind, const float scale[2], bool draw, SCVLIST<EPOINT>& handles, int32_t e) {
    // The false flag delays the piece's scale until the hook, as DrawShapePath sets the scales it
    // needs for the path itself.
    DrawPathPiece(shape, a, b, points, segmentKind, scale, 0, draw, handles, e, PathHook::Line, false);
}

void DrawBendHat(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points, int segmentKind,
                 const float scale[2], int32_t extra, bool draw, SCVLIST<EPOINT>& handles, int32_t e) {
    DrawPathPiece(shape, a, b, points, segmentKind, scale, extra, draw, handles, e, PathHook::BendHat, true);
}

void DrawBendCurve(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points,
                   int segmentKind, const float scale[2], int32_t extra, int32_t amount, bool draw,
                   SCVLIST<EPOINT>& handles, int32_t e) {
    DrawPathPiece(shape, a, b, points, segmentKind, scale, extra, draw, handles, e, PathHook::BendCurve, true);
    // The amount text hangs at the end point of the piece and is handled after the curve and its
    // hook.
    DrawBendText(amount, PieceEnd(points), draw);
}
