/*
 * Moves smart shapes by rewriting the anchors, offsets and break adjustments of the ends a piece
 * has on a drawn system. A segment drag works on the edit context: PrepareSegmentDrag records
 * where both ends are, MoveBy recomputes them from those records for the total movement, and
 * EndDrag saves the result or restores the initial state. Nudges and whole-shape drags do without
 * the context: they load each stored shape, pass it through MoveShapeOnSystem and save it at every
 * step. Entry-attached ends change their offsets, measure-attached ends are anchored anew, and
 * open ends shift a break adjustment.
 */
#include "Scv/SmartShapes/SmartShapeDraggers.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/DrawnSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeSegment.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"
#include "Scv/SmartShapes/SmartShapeDragAdjustments.h"
#include "Scv/SmartShapes/SmartShapeHandles.h"
#include "Scv/SmartShapes/SmartShapeHighlights.h"
#include "Scv/SmartShapes/SmartShapeTrackers.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/TrackMouse.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Device movements come in 1/64 pixels.
inline constexpr int32_t kDeviceSubUnits = 64;

// Picks how a term moves, for MoveShapeOnSystem and MoveBy alike. True keeps the term on its entry
// and changes its offsets; false lets MoveMeasureEnd give it another measure and position.
bool KeepsEntryAnchors(const SmartShape& shape) {
    return (shape.flags & SmartShapeFlag::EntryBased) != 0 || shape.WordExtensionLacksEndLyric();
}

// The centre is found through the shape's mark on the first measure of the system. A mark with
// centre number 0 has no record. After a failed load centerNum is still set, so it may be used
// only when the result is true.
bool CenterOfMiddlePiece(int16_t shapeId, const DrawnSystemInfo& info, CenterShape& center, int16_t& centerNum) {
    SmartShapeMeasMark mark;
    centerNum = 0;
    if (SmartShapeMeasMark::Find(shapeId, info.firstMeasure, mark) < 0 || mark.centerNum == 0)
        return false;
    centerNum = mark.centerNum;
    return center.Load(shapeId, centerNum);
}

// Moves one stored shape's piece on a system and saves it; the bounds of its
// new drawing (1/64 MVPU).
bool MoveStoredShape(int16_t shapeId, int16_t system, POINT pageMove) {
    DrawnSystemInfo info;
    SmartShape shape;
    if (!GetDrawnSystemInfo(system, info) || !shape.Load(shapeId))
        return false;
    CenterShape center;
    int16_t centerNum = 0;
    const bool middle = GetSegmentKind(shape, system) == SSSegmentKind::Middle;
    const bool withCenter = middle && CenterOfMiddlePiece(shapeId, info, center, centerNum);
    if (!MoveShapeOnSystem(shape, center, info, pageMove))
        return false;
    shape.SaveSelf();
    // Without a loaded centre there is no record to write back, and centerNum may be 0.
    if (withCenter)
        center.Save(shapeId, centerNum);
    return true;
}

// For a slur or glissando the reversal of the constraint key is switched off while the tracker
// runs. The setting is global to the tool, so the old value is put back once Track returns.
bool TrackWithAxisLock(ScvTrackMouse& tracker, const SmartShape& shape, POINT point) {
    const bool reversed = IsConstraintKeyReversed();
    if (shape.IsSlur() || (shape.HasType() && shape.shapeType == SmartShapeType::Glissando))
        SetConstraintKeyReversed(false);
    const bool moved = tracker.Track(point, TrackAxis::WithShift);
    SetConstraintKeyReversed(reversed);
    return moved;
}

std::vector<int32_t> SelectedShapeKeys() {
    std::vector<uint32_t> ids;
    if (SelectionHandleList* list = GetHandleList())
        list->CollectSelectedHandleIds(ids);
    return std::vector<int32_t>(ids.begin(), ids.end());
}

} // namespace

// The movement is rounded to whole pixels and converted as the difference of two converted points,
// so the origin of the page cancels out.
POINT DeviceMoveToPageMove(int32_t deviceDx64, int32_t deviceDy64) {
    const auto rounded = [](int32_t v) { return static_cast<int32_t>(std::lround(double(v) / kDeviceSubUnits)); };
    const int32_t dx = rounded(deviceDx64), dy = rounded(deviceDy64);
    const EPOINT a = WindowPointToReportUnits(POINT{0, 0}), b = WindowPointToReportUnits(POINT{dx, dy});
    POINT move{b.x - a.x, b.y - a.y};
    // A movement too small for a whole pixel still has to move the shape. With deviceDx64 = 10,
    // 10/64 rounds to 0 pixels and the page move would be 0, so it becomes 1.
    if (move.x == 0 && deviceDx64 != 0)
        move.x = deviceDx64 > 0 ? 1 : -1;
    // The sign is turned because page heights grow upwards: deviceDy64 = 10, a little down the
    // screen, gives -1.
    if (move.y == 0 && deviceDy64 != 0)
        move.y = deviceDy64 > 0 ? -1 : 1;
    return move;
}

// The piece is prepared once, before either end changes, so both ends move from the positions they
// were drawn at. On false the shape may be partly changed, and the caller must not save it.
bool MoveShapeOnSystem(SmartShape& shape, CenterShape& center, const DrawnSystemInfo& info, POINT move) {
    const int kind = GetSegmentKind(shape, info.system);
    // A shape with no piece on this system counts as handled and stays as it is.
    if (kind == SSSegmentKind::None)
        return true;
    std::unique_ptr<SSDRAWCONTEXT> context;
    PreparedSmartShapeSegment prepared;
    if (!PrepareSmartShapeSegment(shape, kind == SSSegmentKind::Middle ? &center : nullptr, kind, info, prepared,
                                  context))
        return false;
    const SmartShapeSegmentPoints& points = prepared.points;
    SmartShapeEditContext anchors;
    for (int end = 0; end < 2; ++end) {
        const SmartShapeEndPoint& at = end == 0 ? points.start : points.end;
        if (SmartShapeTerm* term = SegmentTermEnd(shape, kind, end)) {
            // The index passed on depends on which term this is, 0 for the start and 1 for the
            // end, because the context keeps its anchors by term.
            if (KeepsEntryAnchors(shape)) {
                // The end keeps its entry and is drawn where it moved to.
                SetTermEndOffsetAt(*term, term == &shape.endTerm ? 1 : 0, *context,
                                   EPOINT{at.x + move.x, at.y + move.y});
            } else {
                const POINT from = ReportPointToWindow(at.x, at.y);
                const POINT to = ReportPointToWindow(at.x + move.x, at.y + move.y);
                anchors.MoveMeasureEnd(*term, from, to);
            }
            continue;
        }
        SmartShapeBreakAdj& adj = *SegmentBreakAdjustment(shape, center, kind, end);
        // An unset adjustment first takes the position the end is drawn at; otherwise the movement
        // would be added to a value that does not describe the drawing.
        if (!SetBreakFromGeometry(shape, adj, kind, end, info, points, context.get()))
            return false;
        adj.dx = static_cast<int16_t>(adj.dx + move.x);
        // Only a middle piece stores its break heights from the staff. In a first or last piece
        // the height is relative to the term at the other end, which has its own vertical move, so
        // adding it here would count it twice.
        if (kind == SSSegmentKind::Middle)
            adj.dy = static_cast<int16_t>(adj.dy + move.y);
    }
    return true;
}

// Each main handle moves the piece on its own system. Every call adds the movement to the stored
// records, so repeated calls accumulate. A shape that cannot be moved is passed over and the rest
// still move.
void MoveSelectedShapes(int32_t deviceDx64, int32_t deviceDy64) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    const POINT move = DeviceMoveToPageMove(deviceDx64, deviceDy64);
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        if (h->kind != kSmartShapeHandleKind)
            continue;
        const SmartShapeHandleFields f = GetSmartShapeHandleFields(*h);
        if (f.number == SmartShapeHandleNumber::Main)
            MoveStoredShape(f.shapeId, f.system, move);
    }
}

bool NudgeShape(int16_t shapeId, int16_t system, int32_t deviceDx64, int32_t deviceDy64) {
    return MoveStoredShape(shapeId, system, DeviceMoveToPageMove(deviceDx64, deviceDy64));
}

// ---- segment drag

SegmentDragHelper::SegmentDragHelper(SmartShapeEditContext& context, bool highlightRange)
    : highlightRange(highlightRange), zoom(GetCurrentReportTable().drawZoom), context(context) {}

bool PrepareSegmentDrag(SmartShapeEditContext& context, SegmentDragHelper& helper, POINT start) {
    SmartShapeEditState& s = context.current;
    // A slur keeps the form it is drawn with while its piece moves.
    FreezeSlur(s.shape, s.drawnSystem, s.centers[0], s.pieceKind, false);
    helper.startPoint = start;
    helper.accumulated = POINT{};
    std::unique_ptr<SSDRAWCONTEXT> drawContext;
    SmartShapeSegmentPoints points;
    // The geometry is resolved after the freeze, so the recorded positions belong to the form that
    // will be dragged.
    if (!ResolveEditedGeometry(s, drawContext, points))
        return false;
    for (int end = 0; end < 2; ++end) {
        SegmentEndRecord& record = helper.ends[end];
        const SmartShapeEndPoint& at = end == 0 ? points.start : points.end;
        record.device = ReportPointToWindow(at.x, at.y);
        record.term = end == 0 ? s.shape.startTerm : s.shape.endTerm;
        if (const SmartShapeTerm* term = SegmentTermEnd(s.shape, s.pieceKind, end)) {
            const int index = term == &s.shape.endTerm ? 1 : 0;
            record.anchorValid = drawContext->rawAnchorValid[index];
            record.anchor = drawContext->rawAnchor[index];
            // The flags are worked out once, on a copy. The term itself stays unmarked until
            // MoveBy really gives it new offsets.
            record.anchoredFlags = term->termFlags;
            MarkAdjustmentSet(record.anchoredFlags, drawContext.get(), static_cast<int16_t>(index));
        } else {
            SmartShapeBreakAdj& adj = *SegmentBreakAdjustment(s, end);
            // This writes into the current state, not only into the record, so a drag that ends
            // without movement has to restore the state in EndDrag.
            if (!SetBreakFromGeometry(s.shape, adj, s.pieceKind, end, s.drawnSystem, points, drawContext.get()))
                return false;
            record.breakAdj = adj;
        }
    }
    return true;
}

bool SegmentDragHelper::BeginDrag(GdiDC& work, POINT start) {
    if (!PrepareSegmentDrag(context, *this, start))
        return false;
    highlights.Clear();
    // The range is shown when it was asked for or when the collection itself reports true; from
    // then on DrawFeedback reads the member.
    highlightRange = CollectShapeHighlights(context.current, highlightRange, highlights) || highlightRange;
    DrawFeedback(&work);
    return true;
}

// The movement is the total from the press, not a step. Both ends are computed from their records,
// so rounding does not build up over a long drag.
bool SegmentDragHelper::MoveBy(int32_t dx, int32_t dy) {
    // The start end lands on the grid or a guide; the other end keeps its distance.
    POINT snapped{ends[0].device.x + dx, ends[0].device.y + dy};
    const POINT unsnapped = snapped;
    // The snap correction goes into the shared movement. If the start end is at x 100, dx is 7 and
    // the grid pulls 107 to 110, dx becomes 10 for both ends.
    if (SnapToGridAndGuides(SnapItem::SmartShapes, snapped)) {
        dx += snapped.x - unsnapped.x;
        dy += snapped.y - unsnapped.y;
    }
    if (dx == accumulated.x && dy == accumulated.y)
        return true;
    accumulated = POINT{dx, dy};
    SmartShapeEditState& s = context.current;
    // Kept because the start end is handled first and may already have moved when the end term
    // turns out to be off the page.
    const SmartShapeTerm keptStart = s.shape.startTerm;
    for (int end = 0; end < 2; ++end) {
        const SegmentEndRecord& record = ends[end];
        const POINT to{record.device.x + dx, record.device.y + dy};
        const EPOINT a = WindowPointToReportUnits(record.device), b = WindowPointToReportUnits(to);
        if (SmartShapeTerm* term = SegmentTermEnd(s.shape, s.pieceKind, end)) {
            if (KeepsEntryAnchors(s.shape)) {
                // The end keeps its entry and is drawn where it moved to.
                if (record.anchorValid) {
                    term->xOffset = static_cast<int16_t>(b.x - record.anchor.x);
                    term->yOffset = static_cast<int16_t>(b.y - record.anchor.y);
                    term->termFlags = record.anchoredFlags;
                }
            } else {
                // Moving a copy of the recorded term leaves the shape's term untouched when no
                // staff-measure is hit.
                SmartShapeTerm moved = record.term;
                if (context.MoveMeasureEnd(moved, record.device, to) == 0) {
                    // Over no page of the system: a whole piece keeps both ends where they were.
                    if (end == 1 && s.pieceKind == SSSegmentKind::Whole)
                        s.shape.startTerm = keptStart;
                    break;
                }
                *term = moved;
            }
            continue;
        }
        SmartShapeBreakAdj& adj = *SegmentBreakAdjustment(s, end);
        adj.dx = static_cast<int16_t>(record.breakAdj.dx + (b.x - a.x));
        if (s.pieceKind == SSSegmentKind::Middle)
            adj.dy = static_cast<int16_t>(record.breakAdj.dy + (b.y - a.y));
    }
    // Reached also when an end was over no page; the early return above for an unchanged movement
    // leaves the previous state alone.
    context.previous = s;
    return true;
}

bool SegmentDragHelper::Move(GdiDC& work, int32_t dx, int32_t dy) {
    const bool handled = MoveBy(dx, dy);
    DrawFeedback(&work);
    return handled;
}

bool SegmentDragHelper::EndDrag(POINT, POINT, bool moved) {
    rects.Clear();
    if (moved) {
        context.SaveCurrent(false);
        context.RedrawChanged(context.initial, true);
    } else {
        // Takes back the frozen slur values and filled-in break adjustments that the preparation
        // put into the current state.
        context.current = context.initial;
    }
    const SmartShapeEditState& s = context.current;
    SelectActiveHandle(s.shapeId, s.drawnSystem.system, static_cast<int16_t>(s.activeHandle));
    return true;
}

// The rectangles are rebuilt on each call from the new drawing and the tinted range, so the list
// describes just the latest feedback. Without a work surface no tint is drawn but the rectangles
// are still collected.
void SegmentDragHelper::DrawFeedback(GdiDC* work) {
    rects.Clear();
    const RECT device = FeedbackDeviceRect(DrawFeedbackOn(work, zoom, context.current));
    if (device.right > device.left)
        rects.AddRect(device);
    if (highlightRange && !KeepsEntryAnchors(context.current.shape)) {
        // The music range follows the moved ends.
        highlights.Clear();
        CollectShapeHighlights(context.current, true, highlights);
    }
    if (work)
        TintHighlightRects(*work, highlights);
    highlights.ForEach([this](const RECT& r) { rects.AddRect(r); });
}

SegmentDragger::SegmentDragger(SmartShapeEditContext& context, bool highlightRange)
    : ScvHelperDragger([&context] {
          // The base class is constructed before the helper, so the display keys are gathered here
          // straight from the context.
          std::vector<int32_t> keys;
          CollectShapeDisplayKeys(context.current.shapeId, keys);
          return keys;
      }()),
      helper(context, highlightRange) {}

bool DragSegment(SmartShapeEditContext& context, POINT point, bool alt) {
    SegmentDragger dragger(context, alt);
    return TrackWithAxisLock(dragger, context.current.shape, point);
}

// ---- whole shapes

WHOLESHAPEDRAG::WHOLESHAPEDRAG() : ScvObjectDragger(SelectedShapeKeys(), nullptr, 0) {}

// The bounds serve as update rectangles for this one redraw and are cleared afterwards, so that
// they do not carry over to the next step.
void WHOLESHAPEDRAG::DrawSelectedShapes() {
    UpdateRectList bounds;
    CollectSelectedShapeBounds(WorkCopy(), zoom, bounds);
    AddUpdateRects(bounds);
    RedrawFeedback();
    ClearUpdateRects();
}

bool WHOLESHAPEDRAG::OnBeginTrack() {
    if (!ScvObjectDragger::OnBeginTrack())
        return false;
    // The selected shapes stay in sight, lifted off the page.
    DrawSelectedShapes();
    return true;
}

bool WHOLESHAPEDRAG::OnMove() {
    if (deviceDelta.x == 0 && deviceDelta.y == 0)
        return false;
    // Pixels are scaled up to the 1/64 units that MoveSelectedShapes takes. The shapes are stored
    // by this call, and the drawing after it loads them in their new places.
    MoveSelectedShapes(deviceDelta.x * kDeviceSubUnits, deviceDelta.y * kDeviceSubUnits);
    DrawSelectedShapes();
    return true;
}

void CollectSelectedShapeBounds(GdiDC* work, float zoom, UpdateRectList& list) {
    SelectionHandleList* handles = GetHandleList();
    std::vector<int16_t> drawn;
    for (SELECTIONS* h = handles ? handles->NextSelectedHandle(nullptr) : nullptr; h;
         h = handles->NextSelectedHandle(h)) {
        if (h->kind != kSmartShapeHandleKind)
            continue;
        const SmartShapeHandleFields f = GetSmartShapeHandleFields(*h);
        SmartShapeEditState state;
        // A shape selected by handles on several systems is drawn once. One that fails to load is
        // skipped and not noted as drawn.
        if (std::find(drawn.begin(), drawn.end(), f.shapeId) != drawn.end() || !state.shape.Load(f.shapeId))
            continue;
        drawn.push_back(f.shapeId);
        state.shapeId = f.shapeId;
        const RECT device = FeedbackDeviceRect(DrawFeedbackOn(work, zoom, state));
        if (device.right > device.left)
            list.AddRect(device);
    }
}

// Adds no save of its own, since OnMove has stored each step.
bool WHOLESHAPEDRAG::OnEndTrack() {
    return ScvObjectDragger::OnEndTrack();
}
