/*
 * Runs the mouse drags of a smart shape. DragHandle chooses the drag from the piece kind and the
 * handle number, and the drag function sets up a tracker with its reference points and runs it. At
 * each accepted movement the tracker changes context.current, redraws the feedback and copies the
 * result to context.previous. context.initial stays as it was at the press and serves for
 * comparing systems and restoring adjustments. DragHandle saves the result inside an undo
 * transaction, or falls back to context.previous when nothing moved.
 */
#include "Scv/Tools/SmartShapeTrackers.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/DrawnSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeSegment.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/SmartShapeAutoAttach.h"
#include "Scv/Tools/SmartShapeDraggers.h"
#include "Scv/Tools/SmartShapeHandles.h"
#include "Scv/Tools/SmartShapeTool.h"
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

// The centre record a piece of the state is drawn with on a system.
CenterShape CenterForSystem(const SmartShapeEditState& s, int16_t system, int kind, const DrawnSystemInfo& info,
                            int16_t& centerNum) {
    // Stays 0 for a piece that is not a middle one, whichever record is returned.
    centerNum = 0;
    if (kind == SSSegmentKind::Last)
        return s.centers[1];
    if (kind != SSSegmentKind::Middle)
        return s.centers[0];
    // The whole list is walked, so with two entries for one measure the later one gives the
    // number.
    for (const CENTERINFO& c : s.centerList)
        if (c.measure == info.firstMeasure)
            centerNum = c.centerNum;
    // The edited piece must come from the state and not from the store, since the drag's latest
    // changes may not be saved yet.
    if (system == s.drawnSystem.system)
        return s.centers[0];
    CenterShape stored;
    SmartShapeMeasMark mark;
    // Other middle pieces use their stored record. Without a mark, with centre number 0 or after a
    // failed load, the state's first centre serves instead.
    if (SmartShapeMeasMark::Find(s.shapeId, info.firstMeasure, mark) >= 0 && mark.centerNum != 0 &&
        stored.Load(s.shapeId, mark.centerNum))
        return stored;
    return s.centers[0];
}

// The display keys of the edited shape's drawings, left out of the draggers'
// clean copy.
std::vector<int32_t> DrawnKeysOf(int16_t shapeId) {
    std::vector<int32_t> keys;
    CollectShapeDisplayKeys(shapeId, keys);
    return keys;
}

// Holds an undo transaction for the length of a scope. The destructor ends it with the value of
// keep at that time, so keep must be set before the scope closes. If the start returned 0, nothing
// is ended.
class SmartShapeTransaction {
public:
    explicit SmartShapeTransaction(const SmartShape& shape) {
        const bool wordExtension = shape.HasType() && shape.shapeType == SmartShapeType::WordExtension;
        open = StartEditTransaction(wordExtension ? LibraryString::EditWordExtensionCaption
                                                  : LibraryString::EditSmartShapeCaption,
                                    false, 0, nullptr, nullptr) != 0;
    }
    ~SmartShapeTransaction() {
        if (open)
            EndEditTransaction(keep, true);
    }
    // A copy would end the same transaction a second time.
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
    // Saved before and restored after the tracking, because the option is shared state that must
    // outlive the drag unchanged.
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

// Draws the shape's pieces on all drawn systems and returns their common bounds from the recorder.
// DrawFeedbackOn passes visible as false when it has no surface to draw on and needs the bounds
// alone.
RECT DrawEditedShapePieces(const SmartShapeEditState& s, bool visible) {
    SmartShape shape = s.shape;
    // Feedback leaves no report behind: a shape without a number records none.
    shape.id = 0;
    StaffSpec startSpec, endSpec;
    LoadSmartShapeEndStaffSpecs(shape, startSpec, endSpec);
    BoundsRecorder recorder;
    recorder.Start(kSmartShapeDragBoundsKind);
    for (int i = 0;; ++i) {
        const int16_t system = GetDrawnSystemNumber(i);
        if (system == 0)
            break;
        const int kind = GetSegmentKind(shape, system);
        DrawnSystemInfo info;
        // A system on which the shape has no piece, or whose information cannot be had, is passed
        // over; the later systems are still drawn.
        if (kind == SSSegmentKind::None || !GetDrawnSystemInfo(system, info))
            continue;
        int16_t centerNum = 0;
        const CenterShape center = CenterForSystem(s, system, kind, info, centerNum);
        // Looked up with the state's shape, since the local copy has lost its number.
        const int32_t marker = FindShapeReportMarker(s.shape, info, IsSmartShapeLyricRequest());
        DrawSmartShapeSegment(shape, center, centerNum, startSpec, endSpec, kind, info, false, visible, true,
                              static_cast<uint32_t>(marker));
    }
    recorder.Stop(false);
    return recorder.GetBounds();
}

bool ResolveEditedGeometry(const SmartShapeEditState& s, std::unique_ptr<SSDRAWCONTEXT>& context,
                           SmartShapeSegmentPoints& points) {
    context = MakeDrawContext(s.shape, s.drawnSystem.system);
    if (!context)
        return false;
    // Only a middle piece takes its ends from a centre record, and that is the one being edited;
    // the other kinds resolve with none.
    const CenterShape* center = s.pieceKind == SSSegmentKind::Middle ? &s.centers[0] : nullptr;
    return ResolveSegmentEnds(s.shape, s.pieceKind, s.drawnSystem.system, *context, nullptr, nullptr, points, center);
}

RECT DrawFeedbackOn(GdiDC* work, float zoom, const SmartShapeEditState& state) {
    const IMTReportTable& table = GetCurrentReportTable();
    GState& g = GetGState();
    // EndDrawing is called only after a successful begin; on this path the pieces are run through
    // without drawing, so that the caller still gets bounds.
    if (!work || !g.BeginDrawingOn(work, zoom, OutputType::Screen, 0))
        return DrawEditedShapePieces(state, false);
    // Takes over the origin and page height of the current report table, so that the feedback
    // lines up with the score already on screen.
    g.SetOrigin(table.drawOriginX, table.drawOriginY);
    g.SetPageHeight(table.drawPageHeight);
    const RECT bounds = DrawEditedShapePieces(state, true);
    g.EndDrawing();
    return bounds;
}

RECT FeedbackDeviceRect(const RECT& hiResBounds) {
    // Tested before the margin is added: with a margin of 2, an empty rectangle would grow to 4 by
    // 4 pixels and count as something to update.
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
    // The pointer is kept as a sum of movements from the press and not read afresh, so a tracker
    // can hold back part of a movement, as BREAKTRACK does for horizontal shapes.
    accumulated = startPoint;
    ClearUpdateRects();
    // The edited shape is left out of the clean copy, so it has to be drawn once before the first
    // movement.
    DrawCurrentFeedback();
    return true;
}

EPOINT SSTRACKMOUSE::PointerPage() const {
    return WindowPointToReportUnits(accumulated);
}

void SSTRACKMOUSE::DrawCurrentFeedback() {
    const RECT device = FeedbackDeviceRect(DrawFeedbackOn(WorkCopy(), zoom, context.current));
    if (device.right > device.left)
        AddUpdateRect(device);
    RedrawFeedback();
    ClearUpdateRects();
}

bool SSTRACKMOUSE::OnMove() {
    accumulated.x += deviceDelta.x;
    accumulated.y += deviceDelta.y;
    // The order matters: the state changes first, the feedback shows it, and only then does it
    // become the previous state.
    ApplyMove();
    DrawCurrentFeedback();
    context.previous = context.current;
    return true;
}

TERMTRACK::TERMTRACK(HWND window, bool highlightRange, SmartShapeEditContext& context, bool creating)
    : SSTRACKMOUSE(window, context), highlightRange(highlightRange), creating(creating) {}

bool TERMTRACK::OnMove() {
    accumulated.x += deviceDelta.x;
    accumulated.y += deviceDelta.y;
    if (phase == 1) {
        // The straight distance from the press counts, rounded to whole pixels: 2 right and 2 down
        // give 2.83, so 3, and the end is released; 2 right and 1 down give 2.24, so 2, and it
        // waits.
        const double travel = std::hypot(double(accumulated.x) - startPoint.x, double(accumulated.y) - startPoint.y);
        if (RoundHalfAway(travel) >= kNewEndTravel)
            phase = 2;
        // The movement that releases the end does not move it yet. Its distance stays in
        // accumulated, so the next movement takes the end all the way to the pointer.
        return true;
    }
    ApplyMove();
    DrawCurrentFeedback();
    context.previous = context.current;
    return true;
}

bool TERMTRACK::OnEndTrack() {
    ClearUpdateRects();
    DrawCurrentFeedback();
    return SSTRACKMOUSE::OnEndTrack();
}

void TERMTRACK::ApplyMove() {
    movedEnd = true;
    SmartShapeEditState& s = context.current;
    const bool startEnd = s.activeHandle == SmartShapeHandleNumber::StartEnd;
    SmartShapeTerm& term = startEnd ? s.shape.startTerm : s.shape.endTerm;
    // Such an end moves from entry to entry, the others by measure position. Lyric shapes always
    // count here, even in a middle piece.
    const bool entryEnd =
        ((IsEntryBased(s.shape) || s.shape.WordExtensionLacksEndLyric()) && s.pieceKind != SSSegmentKind::Middle) ||
        IsLyricShape(s.shape);
    if (entryEnd) {
        int16_t system = s.drawnSystem.system;
        const bool changed = context.MoveEntryEnd(s, accumulated, system);
        // A break adjustment fits the system it was made on, so it is dropped once the end lies on
        // another system than at the press.
        if (changed && system != context.initial.drawnSystem.system)
            term.breakAdj = SmartShapeBreakAdj{};
        CheckEndsCrossed(context, accumulated);
        if (changed) {
            DrawnSystemInfo info;
            if (GetDrawnSystemInfo(system, info))
                s.drawnSystem = info;
            // Comes after the change of system, since the templates are prepared from the state.
            context.PrepareCentreTemplates(s);
        }
    } else {
        // The pointer before this movement; MoveMeasureEnd gets it together with the snapped
        // target.
        const POINT last{accumulated.x - deviceDelta.x, accumulated.y - deviceDelta.y};
        // A measure-attached end lands on the grid or a guide.
        POINT target = accumulated;
        SnapToGridAndGuides(SnapItem::SmartShapes, target);
        const int16_t system = context.MoveMeasureEnd(term, last, target);
        if (system != 0 && system != context.initial.drawnSystem.system)
            term.breakAdj = SmartShapeBreakAdj{};
        // Crossing is judged by the true pointer, not by the snapped target.
        CheckEndsCrossed(context, accumulated);
    }
    context.FindOwnSystem(s);

    // The levelling compares heights with those at the press, so it stops as soon as the piece
    // lies on another system.
    if (levelMode != 0 && s.drawnSystem.system == context.initial.drawnSystem.system) {
        std::unique_ptr<SSDRAWCONTEXT> drawContext = MakeDrawContext(s.shape, s.drawnSystem.system);
        if (drawContext) {
            // Chosen again instead of using term: CheckEndsCrossed may have swapped the ends and
            // the active handle since term was bound.
            SmartShapeTerm& own =
                s.activeHandle == SmartShapeHandleNumber::StartEnd ? s.shape.startTerm : s.shape.endTerm;
            const SmartShapeTerm& first = s.activeHandle == SmartShapeHandleNumber::StartEnd
                                              ? context.initial.shape.startTerm
                                              : context.initial.shape.endTerm;
            auto keyOf = [](const SmartShapeBreakAdj& b) {
                return std::array<int32_t, 2>{b.breakFlags & SmartShapeAdjFlag::DirectionTag,
                                              b.breakFlags & SmartShapeAdjFlag::ConnectionType};
            };
            // An adjustment counts only if it is active and was made under the placement and
            // connection type that the piece is drawn with now.
            auto setAndMatching = [&](const SmartShapeBreakAdj& b) {
                const auto key = keyOf(b);
                return (b.breakFlags & SmartShapeAdjFlag::Active) && drawContext->MatchesConnectionKey(key.data(), -1);
            };
            const bool onlyWhenSet = levelMode == 2 || s.shape.IsSlur();
            if (!onlyWhenSet || setAndMatching(own.breakAdj)) {
                // Reckoned from the adjustment at the press, so that repeated movements do not add
                // up. With a base of 10 and the pointer 30 units below the start position in
                // value, d is -30 and the new dy is 40.
                const int32_t base = setAndMatching(first.breakAdj) ? first.breakAdj.dy : 0;
                const int32_t d = PointerPage().y - startPosition.y;
                if (d != 0) {
                    MarkAdjustmentSet(own.breakAdj.breakFlags, drawContext.get(), -1);
                    own.breakAdj.dy = static_cast<int16_t>(base - d);
                }
            }
        }
    }
    // Every applied movement is saved, also while the button is still down.
    context.SaveCurrent(creating);
}

void BREAKTRACK::ApplyMove() {
    SmartShapeEditState& s = context.current;
    const bool horizontal = (s.shape.flags & SmartShapeFlag::Horizontal) != 0;
    // Takes the vertical part back out of the sum, so the pointer's height stays where the
    // tracking began.
    if (horizontal)
        accumulated.y -= deviceDelta.y;
    const EPOINT p = PointerPage();
    std::unique_ptr<SSDRAWCONTEXT> drawContext = MakeDrawContext(s.shape, s.drawnSystem.system);
    SmartShapeBreakAdj* adj = nullptr;
    if (s.pieceKind == SSSegmentKind::Middle) {
        // Both ends of a middle piece are breaks, and its own centre record holds an adjustment
        // for each.
        adj = s.activeHandle == SmartShapeHandleNumber::StartEnd ? &s.centers[0].leftAdj : &s.centers[0].rightAdj;
        adj->dy = static_cast<int16_t>(p.y - yReference);
    } else {
        // The sides look exchanged but are right: a left break is dragged on a last piece, whose
        // only term is the end term, and a right break on a first piece, which has the start term.
        SmartShapeTerm& term = s.activeHandle == SmartShapeHandleNumber::StartEnd ? s.shape.endTerm : s.shape.startTerm;
        adj = &term.breakAdj;
        if (horizontal) {
            // A horizontal shape keeps its height in the term's offset from the staff; dy is
            // cleared so that the height is held in one place.
            term.yOffset = static_cast<int16_t>(p.y - staffYReference);
            adj->dy = 0;
        } else {
            adj->dy = static_cast<int16_t>(p.y - yReference);
        }
    }
    adj->dx = static_cast<int16_t>(p.x - xReference);
    MarkAdjustmentSet(adj->breakFlags, drawContext.get(), -1);
}

void CTLPTTRACK::ApplyMove() {
    const EPOINT p = PointerPage();
    SmartShapeCtlAdj& adj = SegmentControlAdjustment(context.current);
    // The movement is applied to the adjustment at the press and replaces the whole record, so the
    // flags now in the record are carried over by hand.
    const uint16_t flags = adj.ctlFlags;
    adj = ApplyControlDrag(drag, p.x - startPosition.x, p.y - startPosition.y);
    adj.ctlFlags = flags;
}

// ---- the drags

void CheckEndsCrossed(SmartShapeEditContext& context, POINT point) {
    // A result of 1 or more means crossed. The swap also changes the active handle, so the pointer
    // goes on dragging the same end of the drawing.
    if (context.CompareEnds(context.current, point) < 1)
        return;
    SwapCrossedEnds(context.current, context.initial);
}

bool DragEnd(SmartShapeEditContext& context, POINT point, bool alt) {
    SmartShapeEditState& s = context.current;
    std::unique_ptr<SSDRAWCONTEXT> drawContext;
    SmartShapeSegmentPoints geometry;
    if (!ResolveEditedGeometry(s, drawContext, geometry))
        return false;
    TERMTRACK tracker(nullptr, alt, context, false);
    // An existing end follows the pointer at once, without the travel that a new end must make
    // first.
    tracker.phase = 2;
    tracker.movedEnd = true;
    tracker.levelMode = EndDragLevelMode(s);
    const SmartShapeEndPoint& at = s.activeHandle == SmartShapeHandleNumber::StartEnd ? geometry.start : geometry.end;
    // The start is the end as drawn, not the point pressed. Lyric shapes take the height of their
    // start for either end.
    tracker.startPosition = EPOINT{at.x, IsLyricShape(s.shape) ? geometry.start.y : at.y};
    const bool moved = RunTrack(tracker, s, point, TrackAxis::WithShift);
    // The two ends of an unbroken horizontal shape must share one height, so the end takes the
    // start's offset. Its break adjustment loses the marks that make it count; the other flag bits
    // stay.
    if ((s.shape.flags & SmartShapeFlag::Horizontal) && s.pieceKind == SSSegmentKind::Whole && !IsEntryBased(s.shape)) {
        s.shape.endTerm.yOffset = s.shape.startTerm.yOffset;
        s.shape.endTerm.breakAdj.breakFlags &= static_cast<uint16_t>(
            ~(SmartShapeAdjFlag::Active | SmartShapeAdjFlag::DirectionTag | SmartShapeAdjFlag::ConnectionType));
    }
    // The entry adjustments were made for the old end entry. If the drag comes back to that entry
    // they are kept.
    if (IsEntryBased(s.shape) && s.shape.endTerm.entryOrPos != context.initial.shape.endTerm.entryOrPos)
        s.shape.ResetEntryAdjustments();
    SelectCurrentHandle(s);
    return moved;
}

bool DragNewEnd(SmartShapeEditContext& context, POINT point, bool alt) {
    SmartShapeEditState& s = context.current;
    // A new end does not come through DragHandle, so the templates and the two comparison states
    // are set up here, the templates first so that both copies contain them.
    context.PrepareCentreTemplates(s);
    context.previous = s;
    context.initial = s;
    TERMTRACK tracker(nullptr, alt, context, true);
    tracker.startPosition = WindowPointToReportUnits(point);
    // The result is not used; the phase tells below whether the end was ever released.
    RunTrack(tracker, s, point, TrackAxis::WithShift);
    if ((s.shape.flags & SmartShapeFlag::Horizontal) && s.pieceKind == SSSegmentKind::Whole && !IsEntryBased(s.shape))
        s.shape.endTerm.yOffset = s.shape.startTerm.yOffset;
    if (tracker.phase == 1) {
        // Never left the press circle: a bend curve made with Alt stays; other
        // shapes only when they may.
        const bool bendCurve = s.shape.HasType() && s.shape.shapeType == SmartShapeType::BendCurve;
        if (!(bendCurve && alt) && !CanStayWithoutDrag(s))
            return false;
    }
    if (IsEntryBased(s.shape) && s.shape.endTerm.entryOrPos != context.initial.shape.endTerm.entryOrPos)
        s.shape.ResetEntryAdjustments();
    SelectCurrentHandle(s);
    return true;
}

bool DragBreak(SmartShapeEditContext& context, POINT point) {
    SmartShapeEditState& s = context.current;
    const bool left = s.activeHandle == SmartShapeHandleNumber::StartEnd;
    // Only a last piece is anchored by the end term; first and middle pieces take the staff of the
    // start term.
    const int16_t staff = s.pieceKind == SSSegmentKind::Last ? s.shape.endTerm.staff : s.shape.startTerm.staff;
    const int16_t measure = left ? s.drawnSystem.firstMeasure : s.drawnSystem.lastMeasure;
    IMTRACKER report;
    std::unique_ptr<SSDRAWCONTEXT> drawContext;
    SmartShapeSegmentPoints geometry;
    if (FindIMTReportByKeys(s.drawnSystem.system, staff, measure, &report) < 0 ||
        !ResolveEditedGeometry(s, drawContext, geometry))
        return false;
    BREAKTRACK tracker(nullptr, context);
    const SmartShapeEndPoint& at = left ? geometry.start : geometry.end;
    // Horizontal adjustments count from the outer edge of the system's first or last measure. With
    // a measure at 1000 and 400 wide, the right reference is 1400, and a pointer at 1370 gives a
    // dx of -30.
    tracker.xReference = left ? report.left : report.left + report.width;
    tracker.staffYReference = report.topLine;
    // A middle piece has no term to give it a height, so it is measured from the staff's top line,
    // the others from the end as drawn.
    tracker.yReference = s.pieceKind == SSSegmentKind::Middle ? tracker.staffYReference : at.y;
    // The tracking starts at the drawn end and not at the press, so the distance between the two
    // does not enter the adjustment.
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
        // Alt asks for the other control point to be moved in mirror image.
        drag.mirror = alt;
        break;
    case SmartShapeHandleNumber::SlurShape:
        drag.yEnabled = true;
        // The contour handle moves vertically; Shift adds the horizontal movement here instead of
        // locking an axis.
        drag.xEnabled = shift;
        break;
    default:
        drag.yEnabled = true;
        break;
    }
    // A reference into the current state, so the feedback shows the changes at once; kept is the
    // copy to return to.
    SmartShapeCtlAdj& adj = SegmentControlAdjustment(s);
    const SmartShapeCtlAdj kept = adj;
    // The control values as the piece is drawn now become the adjustment the drag
    // starts from.
    drag.start = adj;
    // An automatic contour may have no usable stored values, so the drawn ones are taken over;
    // without them the stored adjustment is the start.
    if (geometry.hasCtl) {
        drag.start.x1 = static_cast<int16_t>(geometry.ctl[0]);
        drag.start.y1 = static_cast<int16_t>(geometry.ctl[1]);
        drag.start.x2 = static_cast<int16_t>(geometry.ctl[2]);
        drag.start.y2 = static_cast<int16_t>(geometry.ctl[3]);
    }
    // The horizontal control values of a slur are relative to its chord, so the drag needs the
    // length: ends 300 apart across and 400 down give 500. For other shapes it stays 0.
    if (drag.slur)
        drag.chordLength = RoundHalfAway(
            std::hypot(double(geometry.end.x) - geometry.start.x, double(geometry.end.y) - geometry.start.y));
    // Written and marked before the tracking, so that the first feedback already uses the manual
    // values. The flags then go back into the start, so both records agree.
    adj = drag.start;
    MarkAdjustmentSet(adj.ctlFlags, drawContext.get(), -1);
    drag.start.ctlFlags = adj.ctlFlags;
    tracker.startPosition = WindowPointToReportUnits(point);
    // Shift has its own meaning for the contour handle, so the axis lock must be off there.
    const bool moved = RunTrack(
        tracker, s, point, drag.handle == SmartShapeHandleNumber::SlurShape ? TrackAxis::Free : TrackAxis::WithShift);
    // A mere click must not turn an automatic contour into a manual one.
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
    // Done before the copies, so that the previous and initial states hold the prepared templates
    // too.
    context.PrepareCentreTemplates(s);
    HideSecondaryHandles();
    context.previous = s;
    context.initial = s;

    bool moved = false;
    {
        // The inner block ends the transaction before the handles are shown again.
        SmartShapeTransaction transaction(s.shape);
        const int kind = s.pieceKind;
        // Numbers from Control1 to BendPeak go to the control drag; the rest depend on the piece
        // kind.
        if (number < SmartShapeHandleNumber::Control1 || number > SmartShapeHandleNumber::BendPeak) {
            // An end that is a term is moved, an open end is only adjusted. A whole piece has two
            // terms, a first piece one on the left, a last piece one on the right and a middle
            // piece none.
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
                moved = DragSegment(context, point, alt);
        } else {
            moved = DragControl(context, point, shift, alt);
        }
        // A number that fits no drag leaves moved false and so also falls back to the previous
        // state.
        if (moved)
            context.SaveCurrent(false);
        else
            context.current = context.previous;
        transaction.keep = moved;
    }
    // The handles hidden at the start come back, on the system that the piece lies on after the
    // drag.
    ShowShapeHandles(s.drawnSystem.system, s.shapeId);
    SelectCurrentHandle(s);
    return moved;
}
