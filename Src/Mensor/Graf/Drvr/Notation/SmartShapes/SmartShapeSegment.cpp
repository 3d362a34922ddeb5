/*
 * Prepares, draws and reports one piece of a smart shape on one drawn system.
 * DrawSmartShapeSegment runs the chain: PrepareSmartShapeSegment makes a drawing context and fills
 * a PreparedSmartShapeSegment with end points, control offsets and zoom, DrawSmartShapeByType
 * picks the drawer, and RecordSmartShapeReport stores the bounds and hit points gathered
 * meanwhile. The display-list marker id ties the steps together: it goes to the drawers and into
 * the report, from which FindShapeReportMarker reads it back. Zoom and report table come from the
 * current global state, so both must be in place for the system before a piece is drawn.
 */
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeSegment.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SlurGeometry.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SlurPlacement.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeHyphens.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeLineDraw.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapePathDraw.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeTypeKey.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeVisibility.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"

#include <algorithm>
#include <cstdlib>

namespace {

// How far a piece may reach beyond the box of its end and control points (MVPU): a staff's height.
constexpr int32_t kSmartShapeVisibleReach = kStaffHeight;

// Slur ends whose connection rows are of these pairs keep their resolved points.
constexpr int16_t kSlurKeptEndPairs[2][2] = {{25, 26}, {27, 28}};

// An entry-attached slur that avoids collisions and carries no stored adjustment is reshaped clear of what lies
// under it; its control values follow the reshaped curve.
void AvoidSlurCollisions(const SmartShape& shape, SSDRAWCONTEXT_SLUR& slur, SmartShapeSegmentPoints& p) {
    // Control values that came from a stored adjustment end the work here, so a curve shaped by
    // hand is not reshaped.
    if (!shape.IsSlur() || !shape.IsEntryBased() || shape.GetSlurShapeMode() != SmartShapeFlag::SlurShapeOn ||
        p.ctlFromAdjustment)
        return;
    const EPOINT start{p.start.x, p.start.y}, end{p.end.x, p.end.y};
    // The control values are offsets from their own end, while the curve needs page points: a
    // start x of 100 with ctl[0] = 30 gives a control point at 130.
    FBezier curve(DPOINT{double(start.x), double(start.y)},
                  DPOINT{double(start.x + p.ctl[0]), double(start.y + p.ctl[1])},
                  DPOINT{double(end.x + p.ctl[2]), double(end.y + p.ctl[3])}, DPOINT{double(end.x), double(end.y)});
    slur.AddContourEnds(start, end);
    // When this returns false the resolved points stay untouched.
    if (!slur.AvoidCollisions(curve))
        return;
    // Four x, y pairs in curve order: start, first control point, second control point, end.
    int32_t c[8] = {};
    curve.RoundToInts(c);
    const int16_t startType = CopySlurConnectionRow(slur.startConnection).connectionType;
    const int16_t endType = CopySlurConnectionRow(slur.endConnection).connectionType;
    bool keepEnds = false;
    for (const auto& pair : kSlurKeptEndPairs)
        keepEnds = keepEnds || (startType == pair[0] && endType == pair[1]);
    if (!keepEnds) {
        p.start.x = c[0], p.start.y = c[1];
        p.end.x = c[6], p.end.y = c[7];
    }
    // The offsets are taken from the ends as they now stand, so the control points land on the
    // reshaped curve even when the ends were kept. With c[2] = 130, a kept start x of 90 gives 40,
    // and a start moved to 100 gives 30. This must therefore follow the update of the ends.
    p.ctl[0] = c[2] - p.start.x, p.ctl[1] = c[3] - p.start.y;
    p.ctl[2] = c[4] - p.end.x, p.ctl[3] = c[5] - p.end.y;
}

// Whether the piece can touch the area being drawn: the curve between the end points stays within the reach of its
// control values around them.
bool SmartShapeSegmentMayShow(const SmartShapeSegmentPoints& p) {
    // A Bezier curve never leaves the hull of its end and control points, so the largest absolute
    // offset bounds how far it can stray from the box of its ends.
    int32_t reach = 0;
    for (int32_t value : p.ctl)
        reach = std::max(reach, std::abs(value));
    // The margin is passed as a pen width, which the callee halves; doubling the reach makes it
    // arrive whole.
    return IsSmartShapePieceVisible(p.start, p.end, static_cast<float>(2 * reach + kSmartShapeVisibleReach));
}

// Dispatches on the type code. Clearing visible does not skip the drawer: it is still called, so
// bounds and hit points do not depend on this function returning early.
void DrawSmartShapeByType(const SmartShape& shape, const DrawnSystemInfo& system, int16_t centerNum,
                          const PreparedSmartShapeSegment& prepared, int segmentKind, bool slurEditFlag, bool visible,
                          SCVLIST<EPOINT>& hitPoints, uint32_t markerId) {
    // A shape kept for the display is not printed or exported.
    if ((shape.flags2 & SmartShapeFlag2::Display) && !IsScreenOutput())
        visible = false;
    // The type code is only meaningful when the shape has a type. Leaving here draws nothing, yet
    // the caller still closes the marker and records a report for a numbered shape.
    if (!shape.HasType() || shape.shapeType < 0 || shape.shapeType >= SmartShapeType::Count)
        return;
    const SmartShapeSegmentPoints& p = prepared.points;
    const float* scales = prepared.scales;
    const int32_t a = system.system, b = centerNum, e = static_cast<int32_t>(markerId);
    using namespace SmartShapeType;
    switch (shape.shapeType) {
    case SlurDown:
    case SlurUp:
    case DashedSlurDown:
    case DashedSlurUp:
    case SlurAuto:
    case DashedSlurAuto: {
        const FBezier curve(DPOINT{double(p.start.x), double(p.start.y)},
                            DPOINT{double(p.start.x + p.ctl[0]), double(p.start.y + p.ctl[1])},
                            DPOINT{double(p.end.x + p.ctl[2]), double(p.end.y + p.ctl[3])},
                            DPOINT{double(p.end.x), double(p.end.y)});
        DrawSlur(shape, a, b, curve, scales, prepared.direction, slurEditFlag, visible, hitPoints, e);
        // The slur outline leaves no bounds of its own; the piece is found under the pointer by its curve's.
        AddBezierBounds(curve.p);
        break;
    }
    case Decrescendo:
    case Crescendo:
        DrawHairpin(shape, a, b, p, segmentKind, scales, visible, hitPoints, e);
        break;
    case OctaveDown:
    case OctaveUp:
    case TwoOctavesDown:
    case TwoOctavesUp:
        DrawOctaveLine(shape, a, b, p, segmentKind, scales, visible, hitPoints, e);
        break;
    case Trill:
    case TrillExtension:
        DrawTrill(shape, a, b, p, segmentKind, scales, visible, hitPoints, e);
        break;
    // Nothing is drawn, but the caller still records a report, with an empty hit point list.
    case InvisibleShape:
        break;
    case Glissando:
        DrawGlissando(shape, a, b, p, segmentKind, scales, visible, hitPoints, e);
        break;
    case TabSlide:
        DrawTabSlide(shape, a, b, p, segmentKind, scales, visible, hitPoints, e);
        break;
    case BendHat:
        DrawBendHat(shape, a, b, p, segmentKind, scales, prepared.direction, visible, hitPoints, e);
        break;
    case BendCurve:
        DrawBendCurve(shape, a, b, p, segmentKind, scales, prepared.direction, prepared.bendInterval, visible,
                      hitPoints, e);
        break;
    case CustomLine:
        DrawCustomLine(shape, a, b, p, segmentKind, scales, visible, hitPoints, e);
        break;
    case LyricHyphen:
        // Hyphens take no hit point list, so their report is recorded with an empty one.
        DrawHyphens(shape, segmentKind, p, scales, visible);
        break;
    default: // the lines and brackets, and word extensions
        DrawLine(shape, a, b, p, segmentKind, scales, visible, hitPoints, e);
        break;
    }
}

} // namespace

bool PrepareSmartShapeSegment(const SmartShape& shape, const CenterShape* center, int segmentKind,
                              const DrawnSystemInfo& system, PreparedSmartShapeSegment& out) {
    // The context is freed on return; what the drawers need from it has been copied into out by
    // then.
    std::unique_ptr<SSDRAWCONTEXT> context;
    return PrepareSmartShapeSegment(shape, center, segmentKind, system, out, context);
}

bool PrepareSmartShapeSegment(const SmartShape& shape, const CenterShape* center, int segmentKind,
                              const DrawnSystemInfo& system, PreparedSmartShapeSegment& out,
                              std::unique_ptr<SSDRAWCONTEXT>& context) {
    // The context is handed over before the checks, so after a false result it may be set while
    // out is incomplete. Callers must test the result before using either.
    context = CreateDrawContext(shape);
    if (!context || !SetupDrawContext(shape, *context, system.system, nullptr, nullptr))
        return false;
    // The order matters: the control values are fetched for ends already resolved, and the
    // collision step reads both the ends and the control values, so it comes last.
    if (!ResolveSegmentEnds(shape, segmentKind, system.system, *context, nullptr, nullptr, out.points, center))
        return false;
    GetCtlAdjForSegment(shape, segmentKind, center, *context, out.points);
    // Only a slur's context has the contour and collision data; for the other kinds the cast gives
    // null and the points stay as resolved.
    if (auto* slur = dynamic_cast<SSDRAWCONTEXT_SLUR*>(context.get()))
        AvoidSlurCollisions(shape, *slur, out.points);
    // The zoom the system is drawn at.
    const GState& g = GetGState();
    out.scales[0] = g.xZoom;
    out.scales[1] = g.yZoom;
    out.direction = context->direction;
    out.bendInterval = context->bendInterval;
    return true;
}

void LoadSmartShapeEndStaffSpecs(const SmartShape& shape, StaffSpec& startStaff, StaffSpec& endStaff) {
    // A measure-attached end holds its position in the measure; the others are read at the measure's start.
    const bool atPosition = !shape.IsEntryBased() && !shape.IsLyricType();
    // In an entry-based term entryOrPos holds an entry number, not a position, so it must not
    // reach the staff lookup: measure 5 with entry 731 is read at {5, 0}, while a measure-attached
    // term at position 731 is read at {5, 731}.
    const MeasPoint startPoint{shape.startTerm.measure, atPosition ? shape.startTerm.entryOrPos : 0};
    const MeasPoint endPoint{shape.endTerm.measure, atPosition ? shape.endTerm.entryOrPos : 0};
    startStaff = StaffSpec(shape.startTerm.staff, startPoint);
    if (shape.endTerm.staff == shape.startTerm.staff) {
        endStaff = startStaff;
        // The copy still describes the start point, so it has to be resolved again for the end's
        // measure and position.
        endStaff.ResolveAtPoint(endPoint);
    } else {
        endStaff = StaffSpec(shape.endTerm.staff, endPoint);
    }
}

void DrawSmartShapeSegment(const SmartShape& shape, const CenterShape& centerShape, int16_t centerNum,
                           const StaffSpec& /*startStaff*/, const StaffSpec& /*endStaff*/, int segmentKind,
                           const DrawnSystemInfo& system, bool slurEditFlag, bool visible, bool /*resolveFlag*/,
                           uint32_t markerId) {
    if (segmentKind == SSSegmentKind::None)
        return;
    PreparedSmartShapeSegment prepared;
    // Null tells the preparation that no centre record applies; the record passed in for a start
    // or end piece is ignored.
    const CenterShape* center = segmentKind == SSSegmentKind::Middle ? &centerShape : nullptr;
    if (!PrepareSmartShapeSegment(shape, center, segmentKind, system, prepared))
        return;
    // On screen the piece goes on even when it lies outside the visible area, so its report exists
    // there too. The test stands before the marker is opened, so a skipped piece leaves no marker
    // behind.
    if (!IsScreenOutput() && !SmartShapeSegmentMayShow(prepared.points))
        return;
    // From here on each path must reach AddDisplayListMarkerEnd, so an early return may not be
    // added below. The drawer and the report use marker.id, the id this call gives back, rather
    // than the markerId parameter.
    const MarkerKey marker = BeginObjectMarker(ObjectKind::SmartShape, markerId);
    BoundsRecorder recorder;
    recorder.Start(BoundsKind::Polyline);
    SCVLIST<EPOINT> hitPoints;
    DrawSmartShapeByType(shape, system, centerNum, prepared, segmentKind, slurEditFlag, visible, hitPoints, marker.id);
    // Recording ends before the bounds are read, so the report gets the box of this piece's
    // drawing alone.
    recorder.Stop(true);
    if (shape.id != 0)
        RecordSmartShapeReport(shape, centerNum, system, prepared.direction, hitPoints, recorder.GetBounds(),
                               marker.id);
    AddDisplayListMarkerEnd();
}

void RecordSmartShapeReport(const SmartShape& shape, int16_t centerNum, const DrawnSystemInfo& system,
                            int32_t direction, const SCVLIST<EPOINT>& hitPoints, const EHRECT& boundsHiRes,
                            uint32_t markerId) {
    const SmartShapeTypeKey kind = GetSmartShapeTypeKey(shape);
    const SmartShapeTerm& s = shape.startTerm;
    const SmartShapeTerm& e = shape.endTerm;
    IMTReportTable& table = GetCurrentReportTable();
    // A generic lambda, because the four report classes are different types. Bounds and id are set
    // before the report is added to the table.
    auto finish = [&](auto report) {
        report.SetBoundsFromIntRect(boundsHiRes);
        report.reportId = static_cast<int32_t>(markerId);
        table.AddSmartShapeReport(report);
    };
    // Both ends need a note id. With a start id of 3 and an end id of 0 the shape is reported by
    // its entries instead.
    if (shape.IsEntryBased() && shape.startNoteId != 0 && shape.endNoteId != 0) {
        const NoteSpanKeys span{s.staff, s.entryOrPos, shape.startNoteId, e.staff, e.entryOrPos, shape.endNoteId};
        finish(Note_Att_Smartshape_Object(kind, shape.id, centerNum, system.system, direction, span, &hitPoints));
    } else if (shape.IsEntryBased()) {
        finish(Entry_Att_Smartshape_Object(kind, shape.id, centerNum, system.system, direction, s.staff, s.entryOrPos,
                                           e.staff, e.entryOrPos, &hitPoints));
    } else if (shape.IsLyricType()) {
        // The lyric numbers take the places that note ids have in a note report's span.
        const NoteSpanKeys span{s.staff, s.entryOrPos, shape.startLyricNumber,
                                e.staff, e.entryOrPos, shape.endLyricNumber};
        finish(Lyric_Att_Smartshape_Object(kind, shape.id, centerNum, system.system, span, &hitPoints));
    } else {
        finish(Meas_Att_Smartshape_Object(kind, shape.id, centerNum, system.system, s.staff, s.measure, e.staff,
                                          e.measure, &hitPoints));
    }
}

// Builds a report of the class RecordSmartShapeReport would choose and searches the recorded lists
// with it. The two choices must be changed together, or a recorded piece is no longer found.
int32_t FindShapeReportMarker(const SmartShape& shape, const DrawnSystemInfo& system, bool lyricRequest) {
    if (GetSegmentKind(shape, system.system) == SSSegmentKind::None)
        return 0;
    const SmartShapeTypeKey kind = GetSmartShapeTypeKey(shape);
    const SmartShapeTerm& s = shape.startTerm;
    const SmartShapeTerm& e = shape.endTerm;
    const MultiPointReportLists& lists = GetCurrentReportTable().multiPoint;
    const Report_Object* found = nullptr;
    // A shape of the wrong sort for the request leaves found null and gives 0: a slur in a lyric
    // request, or a lyric shape outside one.
    if (lyricRequest) {
        if (shape.IsLyricType())
            found = lists.FindSmartShapeReport(Lyric_Att_Smartshape_Object(kind, shape.id, 0, system.system, {}));
    } else if (shape.IsEntryBased() && shape.startNoteId != 0 && shape.endNoteId != 0) {
        found = lists.FindSmartShapeReport(Note_Att_Smartshape_Object(kind, shape.id, 0, system.system, 0, {}));
    } else if (shape.IsEntryBased()) {
        found = lists.FindSmartShapeReport(Entry_Att_Smartshape_Object(kind, shape.id, 0, system.system, 0, s.staff,
                                                                       s.entryOrPos, e.staff, e.entryOrPos));
    } else if (!shape.IsLyricType()) {
        found = lists.FindSmartShapeReport(
            Meas_Att_Smartshape_Object(kind, shape.id, 0, system.system, s.staff, s.measure, e.staff, e.measure));
    }
    // reportId was set from the display-list marker when the report was recorded.
    return found ? found->reportId : 0;
}
