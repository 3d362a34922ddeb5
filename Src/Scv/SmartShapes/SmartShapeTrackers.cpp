/*
 * Runs the modal drags of a shape's handles and draws their feedback. DragHandle copies the
 * current state to previous and initial, opens an edit transaction and picks a drag by handle
 * number and piece kind; that drag sets up a tracker, whose moves change context.current and
 * redraw it. The state at the start stays in context.initial, against which system changes and
 * level adjustments are measured. End drags save on each move, while break and control drags are
 * saved by DragHandle once they have ended. A drag that reports no move puts context.previous
 * back, and its transaction ends with keep false.
 */
#include "Scv/SmartShapes/SmartShapeTrackers.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/DrawnSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeSegment.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Scv/SmartShapes/SmartShapeAutoAttach.h"
#include "Scv/SmartShapes/SmartShapeDraggers.h"
#include "Scv/SmartShapes/SmartShapeHandles.h"
#include "Scv/SmartShapes/SmartShapeHighlights.h"
#include "Scv/SmartShapes/SmartShapeTool.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/TrackMouse.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The bounds kind of the feedback of a dragged shape.
inline constexpr int32_t kSmartShapeDragBoundsKind = 33;
// A new shape's end moves only once the pointer has travelled this far (device
// pixels).
inline constexpr int32_t kNewEndTravel = 3;
// Device pixels added around feedback bounds, for the pen's width.
inline constexpr int32_t kFeedbackMargin = 2;

bool IsTypedSlurOrGlissando(const SmartShape& shape) {
    return shape.IsSlur() || (shape.HasType() && shape.shapeType == SmartShapeType::Glissando);
}

bool IsLyricShape(const SmartShape& shape) {
    return shape.HasType() &&
           (shape.shapeType == SmartShapeType::LyricHyphen || shape.shapeType == SmartShapeType::WordExtension);
}

bool IsEntryBased(const SmartShape& shape) {
    return (shape.flags & SmartShapeFlag::EntryBased) != 0;
}

// The display keys of the edited shape's drawings, left out of the draggers'
// clean copy.
std::vector<int32_t> DrawnKeysOf(int16_t shapeId) {
    std::vector<int32_t> keys;
    CollectShapeDisplayKeys(shapeId, keys);
    return keys;
}

// Ties the edit transaction to a scope: it opens on construction and ends on every way out.
// Because keep starts false, a path that never sets it leaves no undo step, and a transaction that
// failed to open is not ended.
class SmartShapeTransaction {
public:
    explicit SmartShapeTransaction(const SmartShape& shape) {
        const bool wordExtension = shape.HasType() && shape.shapeType == SmartShapeType::WordExtension;
        open = StartEditTransaction(wordExtension ? LibraryString::EditWordExtensionCaption
                                                  : LibraryString::EditSmartShapeCaption) != 0;
    }
    ~SmartShapeTransaction() {
        if (open)
            EndEditTransaction(keep, true);
    }
    SmartShapeTransaction(const SmartShapeTransaction&) = delete;
    SmartShapeTransaction& operator=(const SmartShapeTransaction&) = delete;

    // A drag that moved nothing leaves no undo step.
    bool keep = false;

private:
    bool open = false;
};

// Runs a tracker with the axis lock of Shift; the reversed lock option is off
// while a slur or glissando is dragged.
bool RunTrack(ScvTrackMouse& tracker, const SmartShapeEditState& s, POINT point, int axisMode) {
    // The reversed lock is a setting outside this drag, so its value is read first and put back
    // once the modal Track returns, moved or not.
    const bool reversed = IsConstraintKeyReversed();
    if (IsTypedSlurOrGlissando(s.shape))
        SetConstraintKeyReversed(false);
    const bool moved = tracker.Track(point, axisMode);
    SetConstraintKeyReversed(reversed);
    return moved;
}

void SelectCurrentHandle(const SmartShapeEditState& s) {
    SelectActiveHandle(s.shapeId, s.drawnSystem.system, static_cast<int16_t>(s.activeHandle));
}

} // namespace

RECT DrawEditedShapePieces(const SmartShapeEditState& s, bool visible) {
    SmartShape shape = s.shape;
    // Feedback leaves no report behind: a shape without a number records none.
    shape.id = 0;
    StaffSpec startSpec, endSpec;
    LoadSmartShapeEndStaffSpecs(shape, startSpec, endSpec);
    BoundsRecorder recorder;
    recorder.Start(kSmartShapeDragBoundsKind);
    // System numbers are asked for by index until 0 ends the list. Systems on which the shape has
    // no piece, or whose drawing data can't be had, are passed over without ending the loop.
    for (int i = 0;; ++i) {
        const int16_t system = GetDrawnSystemNumber(i);
        if (system == 0)
            break;
        const int kind = GetSegmentKind(shape, system);
        DrawnSystemInfo info;
        if (kind == SSSegmentKind::None || !GetDrawnSystemInfo(system, info))
            continue;
        int16_t centerNum = 0;
        const CenterShape center = CenterForEditedPiece(s, kind, info, centerNum);
        // The marker is looked up with the state's own shape, because the copy that is drawn has
        // lost its id.
        const int32_t marker = FindShapeReportMarker(s.shape, info, IsSmartShapeLyricRequest());
        DrawSmartShapeSegment(shape, center, centerNum, startSpec, endSpec, kind, info, false, visible, true,
                              static_cast<uint32_t>(marker));
    }
    recorder.Stop(false);
    return recorder.GetBounds();
}

bool ResolveEditedGeometry(const SmartShapeEditState& s, std::unique_ptr<SSDRAWCONTEXT>& context,
                           SmartShapeSegmentPoints& points) {
    PreparedSmartShapeSegment prepared;
    // A middle piece has neither of the shape's own ends, so its adjustments come from the centre
    // record in centers[0]; other pieces are prepared without one.
    const CenterShape* center = s.pieceKind == SSSegmentKind::Middle ? &s.centers[0] : nullptr;
    if (!PrepareSmartShapeSegment(s.shape, center, s.pieceKind, s.drawnSystem, prepared, context))
        return false;
    points = prepared.points;
    return true;
}

RECT DrawFeedbackOn(GdiDC* work, float zoom, const SmartShapeEditState& state) {
    const IMTReportTable& table = GetCurrentReportTable();
    GState& g = GetGState();
    // Without a work copy, or when drawing into it can't begin, the pieces are still measured, so
    // the caller gets bounds either way.
    if (!work || !g.BeginDrawingOn(work, zoom, OutputType::Screen, 0))
        return DrawEditedShapePieces(state, false);
    // The origin and page height of the current report table are set before drawing, so that the
    // feedback uses the same page placement as the drawn view.
    g.SetOrigin(table.drawOriginX, table.drawOriginY);
    g.SetPageHeight(table.drawPageHeight);
    const RECT bounds = DrawEditedShapePieces(state, true);
    g.EndDrawing();
    return bounds;
}

RECT FeedbackDeviceRect(const RECT& hiResBounds) {
    // Empty bounds must return before the margin is added, or they would grow into a small square
    // that asks for a repaint. Other bounds gain 2 pixels on each side: 10 to 20 becomes 8 to 22.
    if (IsEmptyIntRect(hiResBounds))
        return RECT{};
    RECT device = ReportRectToWindow(hiResBounds);
    InflateRect(&device, kFeedbackMargin, kFeedbackMargin);
    return device;
}

// ---- trackers

SSTRACKMOUSE::SSTRACKMOUSE(HWND window, SmartShapeEditContext& context)
    : ScvObjectDragger(DrawnKeysOf(context.current.shapeId), window, 0), context(context) {}

bool SSTRACKMOUSE::OnBeginTrack() {
    if (!ScvObjectDragger::OnBeginTrack())
        return false;
    // The pointer position is summed from here by the moves' deltas. Feedback is drawn once at the
    // start, so the shape and its highlights show before the pointer moves.
    accumulated = startPoint;
    ClearUpdateRects();
    DrawCurrentFeedback();
    return true;
}

EPOINT SSTRACKMOUSE::PointerPage() const {
    return WindowPointToReportUnits(accumulated);
}

// Paints the state into the work copy, gathers the rectangles touched, has them redrawn and then
// clears them, so the next move starts with an empty list. Empty feedback bounds add no rectangle,
// but the highlights are still added.
void SSTRACKMOUSE::DrawCurrentFeedback() {
    const RECT device = FeedbackDeviceRect(DrawFeedbackOn(WorkCopy(), zoom, context.current));
    if (device.right > device.left)
        AddUpdateRect(device);
    if (GdiDC* work = WorkCopy())
        TintHighlightRects(*work, highlights);
    AddUpdateRects(highlights);
    RedrawFeedback();
    ClearUpdateRects();
}

bool SSTRACKMOUSE::OnMove() {
    // The position is updated before ApplyMove, which may correct it again, as BREAKTRACK does for
    // horizontal shapes. Previous is set only after the drawing, so during ApplyMove it still
    // holds the state before this move.
    accumulated.x += deviceDelta.x;
    accumulated.y += deviceDelta.y;
    ApplyMove();
    DrawCurrentFeedback();
    context.previous = context.current;
    return true;
}

TERMTRACK::TERMTRACK(HWND window, bool highlightRange, SmartShapeEditContext& context, bool creating)
    : SSTRACKMOUSE(window, context), highlightRange(highlightRange), creating(creating) {}

bool TERMTRACK::OnBeginTrack() {
    // The highlights are collected before the base class starts, because its start already draws
    // the first feedback with them.
    highlights.Clear();
    CollectShapeHighlights(context.current, highlightRange, highlights);
    return SSTRACKMOUSE::OnBeginTrack();
}

bool TERMTRACK::OnMove() {
    accumulated.x += deviceDelta.x;
    accumulated.y += deviceDelta.y;
    // While phase is 1 the end stays put. A total travel of (2, 1) is about 2.24 pixels, rounds to
    // 2 and keeps waiting; (2, 2) is about 2.83, rounds to 3 and sets phase 2. The move that
    // crosses the limit changes nothing itself, but its travel stays in accumulated, so the next
    // move applies the whole distance.
    if (phase == 1) {
        const double travel = std::hypot(double(accumulated.x) - startPoint.x, double(accumulated.y) - startPoint.y);
        if (RoundHalfAway(travel) >= kNewEndTravel)
            phase = 2;
        return true;
    }
    ApplyMove();
    // The highlight follows the music the end is attached to now.
    highlights.Clear();
    CollectShapeHighlights(context.current, highlightRange, highlights);
    DrawCurrentFeedback();
    context.previous = context.current;
    return true;
}

bool TERMTRACK::OnEndTrack() {
    ClearUpdateRects();
    DrawCurrentFeedback();
    return SSTRACKMOUSE::OnEndTrack();
}

void MoveEditedEnd(SmartShapeEditContext& context, POINT device, POINT previous, bool snap) {
    SmartShapeEditState& s = context.current;
    const bool startEnd = s.activeHandle == SmartShapeHandleNumber::StartEnd;
    SmartShapeTerm& term = startEnd ? s.shape.startTerm : s.shape.endTerm;
    // Lyric shapes take the entry path whatever the piece. Entry-based shapes and word extensions
    // lacking an end lyric take it only when the piece is not a middle one; everything else is
    // placed by measure.
    const bool entryEnd =
        ((IsEntryBased(s.shape) || s.shape.WordExtensionLacksEndLyric()) && s.pieceKind != SSSegmentKind::Middle) ||
        IsLyricShape(s.shape);
    if (entryEnd) {
        int16_t system = s.drawnSystem.system;
        const bool changed = context.MoveEntryEnd(s, device, system);
        // An adjustment at the system break fits the system the drag began on, so it is cleared
        // once the end lands on another one.
        if (changed && system != context.initial.drawnSystem.system)
            term.breakAdj = SmartShapeBreakAdj{};
        CheckEndsCrossed(context, device);
        if (changed) {
            DrawnSystemInfo info;
            if (GetDrawnSystemInfo(system, info))
                s.drawnSystem = info;
            // The drawn system may just have changed, so the centre templates are prepared again
            // for the state as it is now, before the end's offset is set.
            context.PrepareCentreTemplates(s);
        }
        // The end is drawn at the pointer, on the entry it is attached to.
        context.SetEntryEndOffset(s, WindowPointToReportUnits(device),
                                  s.activeHandle == SmartShapeHandleNumber::StartEnd);
    } else {
        // A measure-attached end lands on the grid or a guide.
        POINT target = device;
        if (snap)
            SnapToGridAndGuides(SnapItem::SmartShapes, target);
        const int16_t system = context.MoveMeasureEnd(term, previous, target);
        if (system != 0 && system != context.initial.drawnSystem.system)
            term.breakAdj = SmartShapeBreakAdj{};
        CheckEndsCrossed(context, device);
    }
    // This comes last on both paths, after the end has moved and any swap is done, since both can
    // change which system the state belongs to.
    context.FindOwnSystem(s);
}

void FollowLevel(SmartShapeEditContext& context, int32_t levelMode, int32_t d) {
    SmartShapeEditState& s = context.current;
    if (levelMode == 0 || s.drawnSystem.system != context.initial.drawnSystem.system)
        return;
    const std::unique_ptr<SSDRAWCONTEXT> drawContext = MakeDrawContext(s.shape, s.drawnSystem.system);
    if (!drawContext)
        return;
    const bool startEnd = s.activeHandle == SmartShapeHandleNumber::StartEnd;
    SmartShapeTerm& own = startEnd ? s.shape.startTerm : s.shape.endTerm;
    const SmartShapeTerm& first = startEnd ? context.initial.shape.startTerm : context.initial.shape.endTerm;
    // An adjustment counts only when it is active and its direction and connection bits match the
    // way the shape is connected now; one made for another connection is treated as not set.
    auto setAndMatching = [&](const SmartShapeBreakAdj& b) {
        const std::array<int32_t, 2> key{b.breakFlags & SmartShapeAdjFlag::DirectionTag,
                                         b.breakFlags & SmartShapeAdjFlag::ConnectionType};
        return (b.breakFlags & SmartShapeAdjFlag::Active) && drawContext->MatchesConnectionKey(key.data(), -1);
    };
    // In level mode 2, and for slurs in any mode, only an adjustment already set is changed. Other
    // shapes may get a new one here.
    const bool onlyWhenSet = levelMode == 2 || s.shape.IsSlur();
    if ((onlyWhenSet && !setAndMatching(own.breakAdj)) || d == 0)
        return;
    // The new value is worked out from the adjustment at the start of the drag and the total
    // movement d, so repeated moves don't add up. With a matching dy of 12 and d of 5 it becomes
    // 7; with none set at the start it becomes -5.
    const int32_t base = setAndMatching(first.breakAdj) ? first.breakAdj.dy : 0;
    MarkAdjustmentSet(own.breakAdj.breakFlags, drawContext.get(), -1);
    own.breakAdj.dy = static_cast<int16_t>(base - d);
}

void TERMTRACK::ApplyMove() {
    movedEnd = true;
    // Taking this move's delta off the accumulated position gives the pointer before the move. The
    // level step must follow MoveEditedEnd, since it does nothing once the end has changed system.
    // For a new shape levelMode stays 0, so that step is skipped.
    const POINT last{accumulated.x - deviceDelta.x, accumulated.y - deviceDelta.y};
    MoveEditedEnd(context, accumulated, last, true);
    FollowLevel(context, levelMode, PointerPage().y - startPosition.y);
    context.SaveCurrent(creating);
}

void BREAKTRACK::ApplyMove() {
    SmartShapeEditState& s = context.current;
    const bool horizontal = (s.shape.flags & SmartShapeFlag::Horizontal) != 0;
    // Taking the vertical delta back out before the page position is read keeps a horizontal shape
    // at its height, and keeps the movement from building up over later moves.
    if (horizontal)
        accumulated.y -= deviceDelta.y;
    const EPOINT p = PointerPage();
    std::unique_ptr<SSDRAWCONTEXT> drawContext = MakeDrawContext(s.shape, s.drawnSystem.system);
    SmartShapeBreakAdj* adj = nullptr;
    if (s.pieceKind == SSSegmentKind::Middle) {
        adj = s.activeHandle == SmartShapeHandleNumber::StartEnd ? &s.centers[0].leftAdj : &s.centers[0].rightAdj;
        adj->dy = static_cast<int16_t>(p.y - yReference);
    } else {
        // The cut end of a piece is stored with the term at the other end of the shape. The start
        // handle of a last piece sits at the break, so its adjustment is in endTerm; the end
        // handle of a first piece uses startTerm.
        SmartShapeTerm& term = s.activeHandle == SmartShapeHandleNumber::StartEnd ? s.shape.endTerm : s.shape.startTerm;
        adj = &term.breakAdj;
        if (horizontal) {
            // A horizontal shape keeps its height in the term's own offset from the top line of
            // the staff, and the break adds none of its own.
            term.yOffset = static_cast<int16_t>(p.y - staffYReference);
            adj->dy = 0;
        } else {
            adj->dy = static_cast<int16_t>(p.y - yReference);
        }
    }
    // The offset is the distance from the system's edge, not from the last position: with the edge
    // at 1000 and the pointer at 1040, dx is 40. It is then marked as set for the connection in
    // use.
    adj->dx = static_cast<int16_t>(p.x - xReference);
    MarkAdjustmentSet(adj->breakFlags, drawContext.get(), -1);
}

void CTLPTTRACK::ApplyMove() {
    const EPOINT p = PointerPage();
    SmartShapeCtlAdj& adj = SegmentControlAdjustment(context.current);
    const uint16_t flags = adj.ctlFlags;
    // Each move starts again from the values in drag.start and the whole travel since the press,
    // so rounding doesn't build up. The flags belong to the stored adjustment and are carried over
    // the assignment.
    adj = ApplyControlDrag(drag, p.x - startPosition.x, p.y - startPosition.y);
    adj.ctlFlags = flags;
}

// ---- the drags

void CheckEndsCrossed(SmartShapeEditContext& context, POINT point) {
    // Only a result of 1 or more swaps the ends. The initial state is passed along too, because
    // later steps compare the current ends with it.
    if (context.CompareEnds(context.current, point) < 1)
        return;
    SwapCrossedEnds(context.current, context.initial);
}

bool DragEnd(SmartShapeEditContext& context, POINT point, bool alt) {
    SmartShapeEditState& s = context.current;
    // A slur keeps the form it is drawn with while one end moves.
    FreezeSlur(s.shape, s.drawnSystem, s.centers[0], s.pieceKind, true);
    std::unique_ptr<SSDRAWCONTEXT> drawContext;
    SmartShapeSegmentPoints geometry;
    // Geometry is resolved after the slur is frozen, so the start position below comes from the
    // form that will be dragged. On failure DragHandle puts back the previous state, which undoes
    // the freezing.
    if (!ResolveEditedGeometry(s, drawContext, geometry))
        return false;
    TERMTRACK tracker(nullptr, alt, context, false);
    // An existing shape skips the travel threshold, so its end follows from the first move.
    tracker.phase = 2;
    tracker.movedEnd = true;
    tracker.levelMode = EndDragLevelMode(s);
    const SmartShapeEndPoint& at = s.activeHandle == SmartShapeHandleNumber::StartEnd ? geometry.start : geometry.end;
    // A lyric shape measures vertical travel from the height of its start, whichever end is
    // dragged.
    tracker.startPosition = EPOINT{at.x, IsLyricShape(s.shape) ? geometry.start.y : at.y};
    const bool moved = RunTrack(tracker, s, point, TrackAxis::WithShift);
    SmartShapeEditContext::LevelIfHorizontal(s);
    SmartShapeEditContext::ResetAdjustmentsIfEntriesChanged(s, context.initial);
    SelectCurrentHandle(s);
    return moved;
}

bool DragNewEnd(SmartShapeEditContext& context, POINT point, bool alt) {
    SmartShapeEditState& s = context.current;
    // The templates are prepared before the state is copied, so previous and initial hold them as
    // well.
    context.PrepareCentreTemplates(s);
    context.previous = s;
    context.initial = s;
    TERMTRACK tracker(nullptr, alt, context, true);
    tracker.startPosition = WindowPointToReportUnits(point);
    RunTrack(tracker, s, point, TrackAxis::WithShift);
    SmartShapeEditContext::LevelIfHorizontal(s);
    // The tracker's phase, not the result of RunTrack, tells whether the pointer left the press
    // circle. False tells the caller not to keep the new shape.
    if (tracker.phase == 1) {
        // Never left the press circle: a bend curve made with Alt stays; other
        // shapes only when they may.
        const bool bendCurve = s.shape.HasType() && s.shape.shapeType == SmartShapeType::BendCurve;
        if (!(bendCurve && alt) && !CanStayWithoutDrag(s))
            return false;
    }
    SmartShapeEditContext::ResetAdjustmentsIfEntriesChanged(s, context.initial);
    SelectCurrentHandle(s);
    return true;
}

bool DragBreak(SmartShapeEditContext& context, POINT point) {
    SmartShapeEditState& s = context.current;
    const bool left = s.activeHandle == SmartShapeHandleNumber::StartEnd;
    // A last piece is measured on the staff of the shape's end, the others on that of its start.
    // The measure is the one at the side being dragged: the system's first for the left handle,
    // its last for the right.
    const int16_t staff = s.pieceKind == SSSegmentKind::Last ? s.shape.endTerm.staff : s.shape.startTerm.staff;
    const int16_t measure = left ? s.drawnSystem.firstMeasure : s.drawnSystem.lastMeasure;
    IMTRACKER report;
    std::unique_ptr<SSDRAWCONTEXT> drawContext;
    SmartShapeSegmentPoints geometry;
    if (FindIMTReportByKeys(s.drawnSystem.system, staff, measure, &report) < 0 ||
        !ResolveEditedGeometry(s, drawContext, geometry))
        return false;
    BREAKTRACK tracker(nullptr, context);
    tracker.highlights = context.altHighlights;
    const SmartShapeEndPoint& at = left ? geometry.start : geometry.end;
    // The horizontal reference is the outer edge of that measure: with left 500 and width 300, it
    // is 500 for the left handle and 800 for the right.
    tracker.xReference = left ? report.left : report.left + report.width;
    tracker.staffYReference = report.topLine;
    tracker.yReference = s.pieceKind == SSSegmentKind::Middle ? tracker.staffYReference : at.y;
    // The drag starts at the drawn point of the break instead of the pressed one, so a press a
    // little beside it doesn't make the break jump.
    const bool moved = RunTrack(tracker, s, ReportPointToWindow(at.x, at.y), TrackAxis::WithShift);
    (void)point;
    SelectCurrentHandle(s);
    return moved;
}

bool DragControl(SmartShapeEditContext& context, POINT point, bool shift, bool alt) {
    SmartShapeEditState& s = context.current;
    std::unique_ptr<SSDRAWCONTEXT> drawContext;
    SmartShapeSegmentPoints geometry;
    if (!ResolveEditedGeometry(s, drawContext, geometry))
        return false;
    CTLPTTRACK tracker(nullptr, context);
    ControlDrag& drag = tracker.drag;
    drag.handle = static_cast<int16_t>(s.activeHandle);
    drag.slur = s.shape.IsSlur();
    switch (drag.handle) {
    case SmartShapeHandleNumber::Control1:
    case SmartShapeHandleNumber::Control2:
        drag.xEnabled = drag.yEnabled = true;
        drag.mirror = alt;
        break;
    // Shift frees the horizontal direction here instead of locking an axis, which is why this
    // handle is tracked without the Shift lock below.
    case SmartShapeHandleNumber::SlurShape:
        drag.yEnabled = true;
        drag.xEnabled = shift;
        break;
    default:
        drag.yEnabled = true;
        break;
    }
    SmartShapeCtlAdj& adj = SegmentControlAdjustment(s);
    // The preparation below writes the values as drawn into the adjustment. The copy lets a press
    // without movement leave it as it was.
    const SmartShapeCtlAdj kept = adj;
    if (drag.slur) {
        // The slur's ends and contour as drawn now are what the drag starts from.
        FrozenSlurControls frozen;
        if (!FreezeSlur(s.shape, s.drawnSystem, s.centers[0], s.pieceKind, true, &frozen))
            return false;
        drag.chordLength = frozen.chordLength;
    } else {
        // Other shapes may be drawn with values not stored in the adjustment. The effective ones
        // are written in first, so that the drag goes on from what is seen; the flags are kept and
        // then marked.
        const uint16_t flags = adj.ctlFlags;
        adj = EffectiveControlValues(s, *drawContext);
        adj.ctlFlags = flags;
        MarkAdjustmentSet(adj.ctlFlags, drawContext.get(), -1);
    }
    // The start values must be taken after either preparation, because every move is reckoned from
    // them.
    drag.start = adj;
    tracker.startPosition = WindowPointToReportUnits(point);
    tracker.highlights = context.altHighlights;
    const bool moved = RunTrack(
        tracker, s, point, drag.handle == SmartShapeHandleNumber::SlurShape ? TrackAxis::Free : TrackAxis::WithShift);
    if (!moved)
        adj = kept;
    SelectCurrentHandle(s);
    return moved;
}

bool DragHandle(SmartShapeEditContext& context, POINT point, bool shift, bool alt, const SELECTIONS& handle) {
    const int16_t number = GetEditHandleNumber(handle);
    if (!context.active || number == 0)
        return false;
    SmartShapeEditState& s = context.current;
    s.grabbedHandle = s.activeHandle = number;
    context.PrepareCentreTemplates(s);
    HideSecondaryHandles();
    // Both copies are taken after the templates are ready and before any drag changes the state:
    // previous serves to put it back, initial to compare with.
    context.previous = s;
    context.initial = s;

    // With Alt the music from the shape's start to its end is highlighted while it is dragged.
    context.altHighlights.Clear();
    SCVREGION range;
    if (alt && GetRangeHighlight(s, range))
        DrawRangeHighlight(range, context.altHighlights);
    bool moved = false;
    // The segment drag saves and shows its move itself.
    bool shown = false;
    {
        // The inner scope ends the transaction before the handles are shown again, so keep must be
        // set by its last statement.
        SmartShapeTransaction transaction(s.shape);
        const int kind = s.pieceKind;
        if (number < SmartShapeHandleNumber::Control1 || number > SmartShapeHandleNumber::BendPeak) {
            // For a shape over three systems, handle 1 of the first piece and handle 2 of the last
            // are real ends. Handle 2 of the first, both of the middle and handle 1 of the last
            // are breaks. A number that fits no case leaves moved false.
            const bool endDrag = (kind == SSSegmentKind::Whole && (number == 1 || number == 2)) ||
                                 (kind == SSSegmentKind::First && number == 1) ||
                                 (kind == SSSegmentKind::Last && number == 2);
            const bool breakDrag = (kind == SSSegmentKind::Middle && (number == 1 || number == 2)) ||
                                   (kind == SSSegmentKind::First && number == 2) ||
                                   (kind == SSSegmentKind::Last && number == 1);
            if (endDrag)
                moved = DragEnd(context, point, alt);
            else if (breakDrag)
                moved = DragBreak(context, point);
            else if (number == SmartShapeHandleNumber::Main)
                moved = shown = DragSegment(context, point, alt);
        } else {
            moved = DragControl(context, point, shift, alt);
        }
        if (moved && !shown) {
            context.SaveCurrent(false);
            context.RedrawChanged(context.initial, true);
        } else if (!moved) {
            // Because s refers to context.current, the handles shown below are those of the state
            // put back here.
            context.current = context.previous;
        }
        transaction.keep = moved;
    }
    context.altHighlights.Clear();
    ShowShapeHandles(s.drawnSystem.system, s.shapeId);
    SelectCurrentHandle(s);
    return moved;
}
