/*
 * Turns presses, drags and keys in the score view into a selected region, and passes the resulting
 * edits to RegionCommandServices. A press looks for a reported staff-measure frame: without one, a
 * rubber band or whole staff rows make the region; with one, the click extends, replaces, drags or
 * widens it. The region functions change a region passed by reference, and their callers store it,
 * a start measure of 0 standing for no selection. Around a change the highlight is taken off first
 * and shown afterwards, with one UpdateRectList carrying the old rectangles into the new drawing.
 */
#include "Scv/Selection/MeasureSelection.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Records/SelectionRoutines.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/Selection/EditSelectTool.h"
#include "Scv/Selection/PositionSnapping.h"
#include "Scv/Selection/RegionCommandServices.h"
#include "Scv/Tools/MeasureInView.h"
#include "Scv/Tools/MeasureToolModes.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/RubberBands.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Tools/ViewInput.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <cstdlib>

namespace {

HWND SelectionView() {
    ToolHost* host = GetToolHost();
    return host ? host->ActiveScoreView() : nullptr;
}

// Win32 rectangles exclude their right and bottom edges, so the point (10, 20) needs {10, 20, 11,
// 21} to cover one pixel.
RECT PixelAt(POINT p) {
    return RECT{p.x, p.y, p.x + 1, p.y + 1};
}

// The highlight taken off, its rectangles kept for the next drawing to repaint with it.
void TakeHighlightOff(const SCVREGION& region, UpdateRectList& erased) {
    if (region.start.meas != 0)
        DrawRegionFrames(region, RegionFrameType::EraseHighlight, RegionFrameTarget(), {.extra = &erased});
}

// An empty region still needs the finishing call: it hands over the rectangles collected by
// TakeHighlightOff, so the old highlight is repainted although nothing new is shown.
void ShowHighlight(const SCVREGION& region, UpdateRectList& erased) {
    if (region.start.meas != 0)
        DrawRegionFrames(region, RegionFrameType::Highlight, RegionFrameTarget(), {.finish = true, .extra = &erased});
    else
        DrawRegionFrames(region, RegionFrameType::EraseHighlight, RegionFrameTarget(),
                         {.finish = true, .extra = &erased});
}

// With the anchors unset, the next arrow key decides which edge it moves (see ExtendRegionByKey).
void SetAnchorsUndecided(SCVREGION& region) {
    region.horizontalAnchor = region.verticalAnchor = kAnchorUnset;
}

// The staff's slot in the list, or in the score's list (0) for a report of another list.
int16_t SlotInList(int16_t list, const IMTRACKER& frame) {
    // A slot number has meaning only within its own list, so a frame from another list is
    // converted through its staff number.
    if (frame.iuList == static_cast<uint16_t>(list))
        return frame.slot;
    return static_cast<int16_t>(InstToSlot(static_cast<uint16_t>(list), static_cast<int16_t>(frame.staff), -1));
}

// The last staff-measure report under the point.
bool FrameAtPoint(POINT point, IMTRACKER& out) {
    // The search starts at the index of the last hit and has to return that same index, so where
    // frames overlap the one reported last wins.
    const int32_t last = LastHitIndex(point, false, false);
    return last >= 0 && FindReportAtPoint(point, &out, last) == last;
}

// This looks at measures and positions, not at staves: a single staff selected from start to end
// counts too.
bool SpansWholeDocument(const SCVREGION& r) {
    return r.start.meas == 1 && r.start.duraPos <= GetMeasureStartPos(1) && r.end.meas == MSPEC::CountMeasures() &&
           r.end.duraPos == kEndOfMeasure;
}

} // namespace

// The result is the bounding box of the frames that the rectangle touches, in whole measures.
// Touching slot 2 in measure 5 and slot 4 in measure 3 gives slots 2 to 4 and measures 3 to 5. On
// false the region is left reset, not as it came in.
bool RegionFromRect(SCVREGION& region, const RECT& rect, bool includeBeatStaff) {
    region = SCVREGION{};
    bool met = false;
    int16_t list = 0;
    RECT common;
    for (int32_t i = 0; const IMTREPORT* frame = GetIMTReportAt(i); ++i) {
        if (frame->specialStaff == 1 || (!includeBeatStaff && frame->staff == static_cast<uint16_t>(kBeatStaff)))
            continue;
        if (!IntersectInclusiveRects(common, GetStaffMeasureFrameRect(*frame), rect))
            continue;
        if (!met) {
            list = static_cast<int16_t>(frame->iuList);
            region.start = SCVMUSICPOINT{list, frame->slot, frame->measure, 0};
            region.end = region.start;
            met = true;
        } else if (frame->iuList != static_cast<uint16_t>(list) && list != 0) {
            // Reports of two lists: the region moves to the score's list.
            ScvRegion moved(region);
            // Once the list is 0 it stays 0, and SlotInList converts the frames that follow, so
            // this conversion happens at most once in a call.
            moved.MapToIUList(0);
            region = moved.region;
            list = 0;
        }
        const int16_t slot = SlotInList(list, *frame);
        region.start.iuSlot = std::min(region.start.iuSlot, slot);
        region.end.iuSlot = std::max(region.end.iuSlot, slot);
        region.start.meas = std::min(region.start.meas, frame->measure);
        region.end.meas = std::max(region.end.meas, frame->measure);
    }
    if (!met)
        return false;
    region.start.iuList = region.end.iuList = list;
    region.start.duraPos = GetMeasureStartPos(region.start.meas);
    region.end.duraPos = kEndOfMeasure;
    SetAnchorsUndecided(region);
    return true;
}

// Positions inside the measures are taken only when the rectangle exceeds the drag threshold; a
// click therefore selects the whole measure even with usePositions set. On failure the region is
// reset, which callers detect by its start measure of 0.
bool RegionFromRectPositions(SCVREGION& region, const RECT& rect, bool usePositions, bool includeBeatStaff) {
    if (!RegionFromRect(region, rect, includeBeatStaff))
        return false;
    if (usePositions && IsDragBeyondThreshold(rect)) {
        IMTRACKER frame;
        // The start is measured in the top staff's frame and the end in the bottom staff's. If a
        // frame is not found, that edge keeps the whole-measure value from RegionFromRect.
        if (FindIMTReport(SlotToInst(static_cast<uint16_t>(region.start.iuList), region.start.iuSlot, -1),
                          region.start.meas, &frame) >= 0)
            region.start.duraPos = rect.left <= GetStaffMeasureFrameRect(frame).left
                                       ? GetMeasureStartPos(region.start.meas)
                                       : StaffMeasureXToPosition(frame, rect.left);
        if (FindIMTReport(SlotToInst(static_cast<uint16_t>(region.start.iuList), region.end.iuSlot, -1),
                          region.end.meas, &frame) >= 0)
            region.end.duraPos = StaffMeasureXToPosition(frame, rect.right);
        // The end-of-measure value is a marker for the end edge. A start needs a real position, so
        // the measure's duration takes its place.
        if (region.start.duraPos == kEndOfMeasure)
            region.start.duraPos = MSPEC(region.start.meas).GetMeasureDuration(false);
    }
    // A multimeasure rest is drawn as its first measure: the region takes it from its start to its last measure.
    SnapRegionStartToMultimeasureRest(region);
    // If the end lies in a rest that runs on, the position read from x belongs to the wrong
    // measure, so the end moves to the rest's last measure and takes all of it.
    if (const int16_t last = LastMeasureOfMultimeasureRest(region.end.meas); last != region.end.meas) {
        region.end.meas = last;
        region.end.duraPos = kEndOfMeasure;
    }
    region.start.duraPos = std::max(int32_t{region.start.duraPos}, GetMeasureStartPos(region.start.meas));
    // A region without content or with invalid edges is dropped here, so that callers do not store
    // it.
    if (ScvRegion(region).IsEmpty() || !ScvRegion(region).IsValid()) {
        region = SCVREGION{};
        return false;
    }
    return true;
}

// The region is moved towards the point in time and in staves separately, on a copy that is
// written back at the end. Afterwards the anchors are undecided, so a following Shift and arrow
// key picks its edge afresh.
void ExtendRegionToPoint(SCVREGION& region, const SCVMUSICPOINT& point, bool alt) {
    ScvRegion copy(region);
    SCVMUSICPOINT m = point;
    if (m.iuList != region.start.iuList) {
        // Slots of two lists cannot be compared, so both the region and the point are brought to
        // the score's list 0 before the tests below.
        copy.MapToIUList(0);
        m.iuSlot =
            static_cast<int16_t>(InstToSlot(0, SlotToInst(static_cast<uint16_t>(point.iuList), point.iuSlot, -1), -1));
        m.iuList = 0;
    }
    if (alt)
        copy.SelectAllStaves();
    // This has to be read before the edges move; the end of the function uses it to make the
    // region whole again.
    const bool wasWhole = copy.IsWholeMeasures();
    SCVREGION& r = copy.region;
    const bool outsideMeasures = m.meas < r.start.meas || m.meas > r.end.meas;
    const bool beforeStart = m.meas < r.start.meas || (m.meas == r.start.meas && m.duraPos < r.start.duraPos);
    const bool afterEnd = m.meas > r.end.meas || (m.meas == r.end.meas && m.duraPos > r.end.duraPos);
    const bool slotInside = m.iuSlot >= r.start.iuSlot && m.iuSlot <= r.end.iuSlot;
    // A point within the time span but above or below the staves skips this block, so that such a
    // click changes the staves alone.
    if (beforeStart || afterEnd || slotInside) {
        // The nearer edge moves to the point.
        ScvRegion toPoint(r), fromPoint(r);
        toPoint.region.end = m;
        fromPoint.region.start = m;
        // Inside the span the two distances are compared. With measures 1 to 8 selected, a point
        // in measure 2 is nearer to the start, so the start moves there and the selection shrinks
        // from the left.
        if (beforeStart || (!afterEnd && toPoint.CalcSpanDuration() < fromPoint.CalcSpanDuration())) {
            SCVMUSICPOINT start = m;
            SnapPosition(SnapMode::Start, start, 0, true);
            r.start.meas = start.meas;
            r.start.duraPos = start.duraPos;
            if (r.start.meas > r.end.meas ||
                (r.start.meas == r.end.meas && r.end.duraPos != kEndOfMeasure && r.start.duraPos > r.end.duraPos)) {
                // A start that passes the end pushes the end to the start of the following measure.
                r.end.meas = std::min<int16_t>(static_cast<int16_t>(r.start.meas + 1),
                                               static_cast<int16_t>(MSPEC::CountMeasures()));
                r.end.duraPos = 0;
            }
        } else {
            SCVMUSICPOINT end = m;
            // At least 1, because one unit is taken off below and a position of 0 would turn
            // negative.
            end.duraPos = std::max(int32_t{end.duraPos}, 1);
            SnapPosition(SnapMode::End, end, 0, true);
            r.end.meas = end.meas;
            // The end position is inclusive, so it stops one unit before the snapped one: 1024
            // becomes 1023. The end-of-measure marker has to pass unchanged, or it would no longer
            // be recognised.
            r.end.duraPos = end.duraPos == kEndOfMeasure ? kEndOfMeasure : end.duraPos - 1;
        }
    }
    // A point beyond the region in time but level with its staves leaves the staves alone.
    // Otherwise, with slots 2 to 6 selected, slot 1 gives 1 to 6, slot 8 gives 2 to 8, and slot 4,
    // inside the region, cuts it to 2 to 4.
    if (!slotInside || (!beforeStart && !afterEnd)) {
        if (m.iuSlot < r.start.iuSlot)
            r.start.iuSlot = m.iuSlot;
        else
            r.end.iuSlot = m.iuSlot;
    }
    // Whole measures stay whole when the region was extended to another measure; a point inside
    // the old measures may cut it to part of a measure.
    if (wasWhole && outsideMeasures)
        copy.ExtendToWholeMeasures();
    region = copy.region;
    SetAnchorsUndecided(region);
}

// The rectangle decides the staves only, as the measures are overwritten with the full length of
// the document. If it touches no frame, the clicked slot alone is taken.
void SelectStaffRows(SCVREGION& region, const RECT& rect, int16_t clickedList, int16_t clickedSlot) {
    SCVREGION met;
    if (RegionFromRect(met, rect, false)) {
        region = met;
    } else {
        region = SCVREGION{};
        region.start = region.end = SCVMUSICPOINT{clickedList, clickedSlot, 1, 0};
    }
    region.start.meas = 1;
    region.start.duraPos = GetMeasureStartPos(1);
    // The lower bound of 1 keeps the end from falling before the start when the measure count is
    // 0.
    region.end.meas = static_cast<int16_t>(std::max(MSPEC::CountMeasures(), 1));
    region.end.duraPos = kEndOfMeasure;
    SetAnchorsUndecided(region);
}

// Returns false before touching the highlight when Shift is up or nothing is selected. For an
// unknown key the highlight is taken off and put back, and the result is false as well.
bool ExtendRegionByKey(SCVREGION& region, const TM_KEYDOWN_DATA& key, bool includeSpecial) {
    if (!key.shift || region.start.meas == 0)
        return false;
    UpdateRectList erased;
    TakeHighlightOff(region, erased);
    ScvRegion r(region);
    // This refers to the region inside r, so the direct assignments and the calls on r below act
    // on the same data.
    SCVREGION& g = r.region;
    const int32_t code = key.key;
    const bool whole = key.ctrl;
    bool handled = true;
    if (code == (kVirtualKeyMark | VK_PRIOR)) {
        // An anchor names the edge that the keys move, not the one that stays. After this key Up
        // and Down therefore work on the top edge.
        g.start.iuSlot = includeSpecial ? 1 : r.GetFirstOrdinarySlot();
        g.verticalAnchor = kAnchorStart;
    } else if (code == (kVirtualKeyMark | VK_NEXT)) {
        g.end.iuSlot = static_cast<int16_t>(CountInstruments(static_cast<uint16_t>(g.start.iuList), -1));
        g.verticalAnchor = kAnchorEnd;
    } else if (code == (kVirtualKeyMark | VK_END)) {
        g.end.meas = static_cast<int16_t>(MSPEC::CountMeasures());
        g.end.duraPos = kEndOfMeasure;
        g.horizontalAnchor = kAnchorEnd;
    } else if (code == (kVirtualKeyMark | VK_HOME)) {
        g.start.meas = 1;
        g.start.duraPos = GetMeasureStartPos(1);
        g.horizontalAnchor = kAnchorStart;
    } else if (code == (kVirtualKeyMark | VK_LEFT) || code == (kVirtualKeyMark | VK_RIGHT)) {
        const bool left = code == (kVirtualKeyMark | VK_LEFT);
        bool moveEnd = false;
        // With the full length selected neither edge can move outwards, so the earlier anchor is
        // ignored: Left pulls the end back and Right pushes the start forward.
        if (SpansWholeDocument(g)) {
            moveEnd = left;
            g.horizontalAnchor = left ? kAnchorEnd : kAnchorStart;
        } else if (g.horizontalAnchor == kAnchorUnset) {
            // The first arrow chooses the edge that lets the region grow: Left takes the start,
            // Right the end. The choice then holds, so Left followed by Right moves the start back
            // and then forward again.
            g.horizontalAnchor = left ? kAnchorStart : kAnchorEnd;
            moveEnd = !left;
        } else {
            moveEnd = g.horizontalAnchor == kAnchorEnd;
        }
        // From here the four combinations of direction and edge each have their own call; Ctrl
        // moves by a measure, otherwise the edge goes one step.
        if (left && moveEnd) {
            if (whole)
                r.MoveEndMeasureBack(1);
            else
                r.StepEndBack();
        } else if (left) {
            if (whole)
                r.MoveStartMeasureBack(1);
            else
                r.StepStartBack();
        } else if (moveEnd) {
            if (whole)
                r.MoveEndMeasureForward(1);
            else
                r.StepEndForward();
        } else if (whole) {
            r.MoveStartMeasureForward(1);
        } else {
            r.StepStartForward();
        }
    } else if (code == (kVirtualKeyMark | VK_UP)) {
        // Up works on the top edge unless the bottom is anchored. When the top cannot go higher,
        // the anchor changes to the bottom edge and the region shrinks from below instead.
        if (g.verticalAnchor != kAnchorEnd) {
            g.verticalAnchor = kAnchorStart;
            if (!r.MoveTopUp(1)) {
                g.verticalAnchor = kAnchorEnd;
                r.MoveBottomUp();
            }
        } else {
            r.MoveBottomUp();
        }
    } else if (code == (kVirtualKeyMark | VK_DOWN)) {
        // The mirror of Up: the bottom edge moves down unless the top is anchored, and when it can
        // go no further the top follows down.
        if (g.verticalAnchor == kAnchorStart) {
            r.MoveTopDown();
        } else {
            g.verticalAnchor = kAnchorEnd;
            if (!r.MoveBottomDown(1)) {
                g.verticalAnchor = kAnchorStart;
                r.MoveTopDown();
            }
        }
    } else {
        handled = false;
    }
    region = r.region;
    ShowHighlight(region, erased);
    return handled;
}

bool ExtendCurrentRegionByKey(const TM_KEYDOWN_DATA& key) {
    SCVREGION region = GetCurrentRegion(false);
    const bool handled = ExtendRegionByKey(region, key, false);
    if (!handled)
        return false;
    SetCurrentRegion(region, -1);
    // The edge that moved is brought into view.
    const SCVMUSICPOINT& edge = region.horizontalAnchor == kAnchorStart ? region.start : region.end;
    // An undecided anchor counts as the end. After a purely horizontal move on a fresh selection,
    // the bottom staff is therefore the one looked for.
    const int16_t slot = region.verticalAnchor == kAnchorStart ? region.start.iuSlot : region.end.iuSlot;
    // A staff number of 0 or less means there is no staff to bring into view; the selection is
    // stored all the same.
    const int16_t staff = SlotToInst(static_cast<uint16_t>(region.start.iuList), slot, -1);
    if (staff > 0)
        LocateMeasureReport(staff, edge.meas, LocateMode::Measure, {.redraw = false});
    return true;
}

// Outside page view, or where no rest loads, the measure comes back unchanged. For a rest loaded
// at measure 5 whose stopBefore is 9 the answer is 8.
int16_t LastMeasureOfMultimeasureRest(int16_t measure) {
    ToolHost* host = GetToolHost();
    MultimeasureRest rest;
    if (!host || host->CurrentViewMode() != ViewMode::Page || !rest.Load(measure))
        return measure;
    // A rest that stops at or before its own measure holds just that one.
    return std::max(measure, static_cast<int16_t>(rest.stopBefore - 1));
}

// The start position changes, not the start measure, and only in page view.
void SnapRegionStartToMultimeasureRest(SCVREGION& region) {
    ToolHost* host = GetToolHost();
    if (host && host->CurrentViewMode() == ViewMode::Page && MultimeasureRest::Exists(region.start.meas))
        region.start.duraPos = GetMeasureStartPos(region.start.meas);
}

bool IsInsertTool() {
    const int tool = GetCurrentToolID();
    return !(tool == kCmdMirrorTool && GetMirrorMode() == kCmdMirrorMirrorDraggedMeasures) &&
           !(tool == kCmdMIDITool && GetMIDIClickMode() == kCmdMIDIToolCopyDataByDragging);
}

bool IsInsertAllowed(int mode, bool flag) {
    return mode == kDragModeTarget && flag && IsDragTargetInsertEnabled() && IsInsertTool();
}

// ---------------------------------------------------------------------------------------------------------------
// The measure drag

MeasDragMover::MeasDragMover(const SCVREGION& source, POINT start)
    : ScvTrackMouse(SelectionView()), pressPoint(start), outlinePoint(start), sourceRegion(source),
      sourceSpan(ScvRegion(source).CalcSpanDuration()), xorDC(GetXorDC(window)) {}

// The mover holds the XOR device context for its whole lifetime, so the early returns in
// DragMeasures release it too.
MeasDragMover::~MeasDragMover() {
    ReleaseXorDC(xorDC, window);
}

// Answers where the music would land, and is used both for the target shown during the drag and
// for the final drop, so the two follow the same snapping rules. The output is meaningful only
// when true is returned.
bool MeasDragMover::DropPointUnderMouse(POINT point, SCVMUSICPOINT& out) const {
    if (!MusicPointAtPoint(point, out, false))
        return false;
    SnapPosition(SnapMode::DropTarget, out, RegionStartBeatOffset(sourceRegion), false);
    // A snapped position below the measure's start position is taken as counted from that start:
    // with a start of 512, a snapped 256 becomes 768.
    const int32_t first = GetMeasureStartPos(out.meas);
    if (out.duraPos < first)
        out.duraPos += first;
    // Music dropped on a multimeasure rest lands at the start of its first measure.
    SCVREGION drop;
    // The point is wrapped as a region of zero length so that the rest rule for region starts can
    // be applied to it.
    drop.start = drop.end = out;
    SnapRegionStartToMultimeasureRest(drop);
    out = drop.start;
    return true;
}

namespace {

// The outline of the region shifted by the offset (drawing it again takes it away).
void DrawOutline(HDC dc, const SCVREGION& region, int32_t dx, int32_t dy) {
    // A null context or an empty region draws nothing, and so does the matching second call, which
    // keeps the inverting pairs balanced.
    if (dc && region.start.meas != 0)
        DrawRegionFrames(region, RegionFrameType::Moving, RegionFrameTarget{dc, nullptr, dx, dy});
}

} // namespace

// Up to the drag threshold nothing changes. Once passed, movedFar stays set, so coming back to the
// press point does not turn the drag into a click again.
bool MeasDragMover::OnMove() {
    if (!movedFar) {
        movedFar = IsDragBeyondThreshold(RECT{pressPoint.x, pressPoint.y, currentPoint.x, currentPoint.y});
        if (!movedFar)
            return false;
    }
    // The outline must be drawn again at exactly the offset it was last drawn with, or traces stay
    // on the page. That is why outlinePoint is updated only after the new outline is drawn.
    DrawOutline(xorDC, sourceRegion, outlinePoint.x - pressPoint.x, outlinePoint.y - pressPoint.y);
    SCVREGION next{};
    SCVMUSICPOINT at;
    if (DropPointUnderMouse(currentPoint, at)) {
        ScvRegion placed;
        // If the source can be pasted as a stack, the target covers whole measures: measures 3 to
        // 5 over measure 10 give 10 to 12. Otherwise it runs from the drop point for the duration
        // of the source.
        if (ScvRegion(sourceRegion).CanPasteAsStack(at, false)) {
            placed.region.start = placed.region.end = at;
            placed.region.end.meas = static_cast<int16_t>(at.meas + sourceRegion.end.meas - sourceRegion.start.meas);
            placed.region.end.duraPos = kEndOfMeasure;
        } else {
            placed.SetFromPointAndDuration(at, sourceSpan);
        }
        next = placed.region;
        // The target takes as many staves as the source: slots 2 to 4 dropped on slot 5 give 5 to
        // 7.
        next.end.iuSlot = static_cast<int16_t>(next.start.iuSlot + sourceRegion.end.iuSlot - sourceRegion.start.iuSlot);
    }
    // An unchanged target keeps its outline. Without a drop point next is empty, so the old
    // outline is removed and no new one appears.
    if (!(next.start == target.start && next.end == target.end)) {
        // The target is framed with an inverting outline too, so that the drag never has to repaint the page.
        DrawOutline(xorDC, target, 0, 0);
        target = next;
        DrawOutline(xorDC, target, 0, 0);
    }
    DrawOutline(xorDC, sourceRegion, currentPoint.x - pressPoint.x, currentPoint.y - pressPoint.y);
    outlinePoint = currentPoint;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// The press

namespace {

// The measure drag from the press; true with the drop point when the selection went to a new place.
bool DragMeasures(const SCVREGION& region, POINT click, bool alt, MeasureSelectResult& result, bool& mouseMoved) {
    MeasDragMover mover(region, click);
    mouseMoved = false;
    if (!mover.xorDC)
        return false;
    // This first outline at offset 0 is what the first OnMove past the threshold takes away, since
    // outlinePoint begins at the press point.
    DrawOutline(mover.xorDC, region, 0, 0);
    mover.Track(click, TrackAxis::Free);
    // Both outlines are drawn a second time to remove them before any return. For a mere click the
    // offset is still 0, which cancels the first outline.
    DrawOutline(mover.xorDC, region, mover.outlinePoint.x - click.x, mover.outlinePoint.y - click.y);
    DrawOutline(mover.xorDC, mover.target, 0, 0);
    mouseMoved = mover.movedFar;
    SCVMUSICPOINT drop;
    if (!mouseMoved)
        return false;
    if (!mover.DropPointUnderMouse(mover.outlinePoint, drop)) {
        // Dropped in another window of the document: that window becomes the current one and is searched.
        ToolHost* host = GetToolHost();
        POINT screen = mover.outlinePoint;
        // The mouse point is in the source window's client coordinates, so it goes through screen
        // coordinates to those of the other window.
        HWND other = host && ClientToScreen(mover.window, &screen) ? host->OtherScoreViewAt(screen) : nullptr;
        POINT inOther = screen;
        if (!other || !ScreenToClient(other, &inOther) || !host->MakeScoreViewCurrent(other) ||
            !mover.DropPointUnderMouse(inOther, drop))
            return false;
        // The result is filled in only when the drop succeeded; on the failing paths the caller
        // keeps its own target window.
        result.targetWindow = other;
        result.drop = drop;
        return true;
    }
    // Released on the region's own start, the drag counts as no move, unless Alt is held.
    if (drop.iuSlot == region.start.iuSlot && drop.meas == region.start.meas && drop.duraPos == region.start.duraPos &&
        !alt)
        return false;
    result.drop = drop;
    return true;
}

} // namespace

// True means that result.drop holds a place for the music; false covers the presses that only
// changed the selection or did nothing. The region is changed in place, and storing it as the
// current one is left to the caller.
bool SelectMeasuresAtPoint(SCVREGION& region, POINT click, bool shift, bool ctrl, bool wantDrop, bool noBand,
                           MeasureSelectResult& result) {
    const bool alt = QueryKeyState(KeyStateKind::Alt);
    result.alt = alt;
    result.targetWindow = SelectionView();
    result.band = PixelAt(click);
    UpdateRectList erased;
    IMTRACKER clicked;
    if (!FrameAtPoint(click, clicked)) {
        // This path tracks no mouse and draws no highlight; its caller has to update the views.
        if (noBand) {
            RegionFromRectPositions(region, result.band, true, false);
            return false;
        }
        IMTRACKER beside;
        // Ignoring x finds a staff level with the click although no measure lies under it, as in
        // the margin beside a system.
        const bool nearStaff = FindReportAtPoint(click, &beside, 0, {.ignoreX = true}) >= 0;
        MeasDragSelector band(SelectionView(), click);
        band.Track(click, TrackAxis::Free);
        RECT r = band.rect;
        if (r.right - r.left < 1 || r.bottom - r.top < 1)
            r = PixelAt(click);
        result.band = r;
        TakeHighlightOff(region, erased);
        // A real drag, or a click away from the staves, selects what the band touches, with Shift
        // in whole measures. A click level with a staff selects its full length, and with Shift
        // adds that staff to the rows already selected.
        if (!nearStaff || IsDragBeyondThreshold(r)) {
            if (RegionFromRectPositions(region, r, !shift, false))
                SnapRegionToBeats(region);
        } else if (!shift || region.start.meas == 0) {
            SelectStaffRows(region, r, static_cast<int16_t>(beside.iuList), beside.slot);
        } else {
            const int16_t slot = SlotInList(region.start.iuList, beside);
            region.start.meas = 1;
            region.start.duraPos = GetMeasureStartPos(1);
            region.end.meas = static_cast<int16_t>(MSPEC::CountMeasures());
            region.end.duraPos = kEndOfMeasure;
            region.start.iuSlot = std::min(region.start.iuSlot, slot);
            region.end.iuSlot = std::max(region.end.iuSlot, slot);
        }
        SetAnchorsUndecided(region);
        ShowHighlight(region, erased);
        return false;
    }
    const SCVMUSICPOINT m{static_cast<int16_t>(clicked.iuList), clicked.slot, clicked.measure,
                          StaffMeasureXToPosition(clicked, click.x)};
    // Shift is tested first, so with both keys down the region is extended. Without a selection
    // neither key has anything to work on and the press is treated as a plain one.
    if ((shift || ctrl) && region.start.meas != 0) {
        if (shift) {
            TakeHighlightOff(region, erased);
            ExtendRegionToPoint(region, m, alt);
            ShowHighlight(region, erased);
            return false;
        }
        // A Ctrl click on the region's own first staff-measure would drop the music onto itself,
        // so it is ignored.
        if (m.iuSlot == region.start.iuSlot && m.meas == region.start.meas)
            return false;
        result.drop = m;
        // The click picks the staff and measure, but the position comes from the region: if it
        // starts at 1024, the music goes to 1024 wherever in the measure the click was.
        result.drop.duraPos = region.start.duraPos;
        return true;
    }
    // A press inside the region leaves it as it is, so that it can be dragged; a press outside
    // selects the clicked measure first, which the same press may then drag.
    if (!ScvRegion(region).ContainsPoint(m)) {
        TakeHighlightOff(region, erased);
        const bool nothingErased = erased.Count() == 0;
        if (RegionFromRectPositions(region, PixelAt(click), true, false))
            SnapRegionToBeats(region);
        SetAnchorsUndecided(region);
        // With Alt and no old highlight to remove, the drawing waits, as the region may still be
        // widened below and is drawn at the end.
        if (!(alt && nothingErased))
            ShowHighlight(region, erased);
        if (region.start.meas == 0)
            return false;
    }
    bool mouseMoved = false;
    // A false answer also covers a click without movement; mouseMoved tells it apart from a drag
    // that led nowhere, which must not widen the region.
    if (wantDrop && DragMeasures(region, click, alt, result, mouseMoved))
        return true;
    TakeHighlightOff(region, erased);
    // An Alt click widens by one step: part of a measure becomes whole measures, and whole
    // measures become all staves.
    if (!mouseMoved && alt) {
        ScvRegion widened(region);
        if (!widened.IsWholeMeasures())
            widened.ExtendToWholeMeasures();
        else if (!widened.IsFullStaffWholeMeasures())
            widened.SelectAllStaves();
        region = widened.region;
    }
    ShowHighlight(region, erased);
    return false;
}

// The region is stored even when a drop is reported, because EditSelectMouseDown reads the source
// of the copy back from the current region.
bool SelectMeasuresAtPointCurrent(POINT click, bool shift, bool ctrl, bool wantDrop, MeasureSelectResult& result) {
    SCVREGION region = GetCurrentRegion(false);
    const bool dropped = SelectMeasuresAtPoint(region, click, shift, ctrl, wantDrop, false, result);
    if (region.start.meas == 0)
        ClearCurrentRegion();
    else
        SetCurrentRegion(region, -1);
    return dropped;
}

bool EditSelectMouseDown(const TM_MOUSECLICK_DATA& record) {
    MeasureSelectResult result;
    if (!SelectMeasuresAtPointCurrent(POINT{record.x, record.y}, record.shift, record.ctrl, true, result))
        return true;
    // Alt is read again at this point, after the drag, so its state at the drop counts and not the
    // one in result.alt.
    Subsystem<RegionCommandServices>().CopyRegionMusicToDrop(GetCurrentRegion(false), result.drop,
                                                             QueryKeyState(KeyStateKind::Alt), record.ctrl);
    return true;
}

namespace {

constexpr int kFirstPresetDigit = 6;

// The digit of a digit key of the main keyboard or the keypad; -1 for any other key.
int DigitOfKey(int32_t key) {
    // The digits are consecutive in both key ranges, so a subtraction gives the value: the key for
    // 7 gives 7 on the main keyboard and on the keypad.
    if (key >= (kVirtualKeyMark | '0') && key <= (kVirtualKeyMark | '9'))
        return key - (kVirtualKeyMark | '0');
    if (key >= (kVirtualKeyMark | VK_NUMPAD0) && key <= (kVirtualKeyMark | VK_NUMPAD9))
        return key - (kVirtualKeyMark | VK_NUMPAD0);
    return -1;
}

} // namespace

// The order of the tests matters: Esc, the deleting keys and the Ctrl digits come before the
// arrows, and Shift separates moving measures from extending the selection. False leaves the key
// to the caller's next handler.
bool EditSelectKeyDown(const TM_KEYDOWN_DATA& record) {
    const int32_t key = record.key;
    // Esc lets go of the selected measures.
    if (key == kEscapeKeyCode && !IsCurrentRegionEmpty()) {
        UpdateRectList erased;
        // The old region must still be current here, as its frames are what is erased. After the
        // reset, ShowHighlight gets an empty region and just finishes the repaint.
        TakeHighlightOff(GetCurrentRegion(false), erased);
        ResetCurrentRegion();
        ShowHighlight(GetCurrentRegion(false), erased);
        return true;
    }
    if (key == (kVirtualKeyMark | VK_BACK)) {
        Subsystem<RegionCommandServices>().ClearRegionMusic(GetCurrentRegion(false));
        return true;
    }
    if (key == (kVirtualKeyMark | VK_DELETE)) {
        // Whole measures of every staff go; any other selection only loses its music.
        const SCVREGION region = GetCurrentRegion(false);
        if (ScvRegion(region).IsFullStaffWholeMeasures()) {
            Subsystem<RegionCommandServices>().DeleteRegionMeasures(region);
            // The deleted measures are gone, so the selection that named them is cleared; after a
            // mere clearing of music it stays.
            ClearCurrentRegion();
        } else {
            Subsystem<RegionCommandServices>().ClearRegionMusic(region);
        }
        return true;
    }
    // Ctrl with 6-9: the region is transposed by a step or an octave down or up.
    if (const int digit = DigitOfKey(key); digit >= kFirstPresetDigit && record.ctrl && !record.shift) {
        // With nothing selected the key is still consumed, so it does not reach the base class
        // with another meaning.
        if (!IsCurrentRegionEmpty())
            Subsystem<RegionCommandServices>().ApplyKeyPreset(digit);
        return true;
    }
    // Up and Down without Shift move the measures at the edge of the selection to the previous or next system.
    if ((key == (kVirtualKeyMark | VK_UP) || key == (kVirtualKeyMark | VK_DOWN)) && !record.shift) {
        return Subsystem<RegionCommandServices>().MoveMeasuresAcrossSystems(key == (kVirtualKeyMark | VK_UP));
    }
    // The virtual keys from Page Up to Down are consecutive and include End, Home and the four
    // arrows, so one range test covers the keys that ExtendRegionByKey knows.
    const bool navigation = key >= (kVirtualKeyMark | VK_PRIOR) && key <= (kVirtualKeyMark | VK_DOWN);
    return navigation && record.shift && ExtendCurrentRegionByKey(record);
}

// A procedure registered for the tool hears the press first; what it leaves selects measures.
bool EditSelectTool::OnMouseDown(TM_MOUSECLICK_DATA* record) {
    if (ScorvoTool::OnMouseDown(record))
        return true;
    // A double-click is left unhandled here, so it does not start a new selection or drag.
    return record && !record->doubleClick && EditSelectMouseDown(*record);
}

// Unlike the mouse press, the region keys are tried first here, and the base class gets what they
// leave, including a null record.
bool EditSelectTool::OnKeyDown(TM_KEYDOWN_DATA* record) {
    return (record && EditSelectKeyDown(*record)) || ScorvoTool::OnKeyDown(record);
}

void SelectWholeDocument() {
    UpdateRectList erased;
    // The old highlight has to come off before the region is replaced, while its extent can still
    // be read.
    TakeHighlightOff(GetCurrentRegion(false), erased);
    SetCurrentRegionFullDocument(false);
    ShowHighlight(GetCurrentRegion(false), erased);
}

bool EditSelectTool::OnSelectAll() {
    SelectWholeDocument();
    return true;
}
