/*
 * Gathers window rectangles that mark what an edited shape hangs on. CollectShapeHighlights tries
 * the anchors of the edited piece first and falls back to the music range only if they do not
 * apply; GetAnchorHighlights serves the active end alone. The functions append to the caller's
 * list and never clear it, and a true result means that the kind of highlight applies, not that a
 * rectangle was added.
 */
#include "Scv/SmartShapes/SmartShapeHighlights.h"

#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Scv/SmartShapes/SmartShapeEditContext.h"
#include "Scv/SmartShapes/SmartShapeHandles.h"
#include "Scv/SmartShapes/SmartShapeTool.h"
#include "Scv/Tools/RegionFrames.h"

namespace {

// The drawn entry of an anchor, or its note when the anchor names one.
void AddAnchorRect(const SmartShapeTerm& term, int16_t noteId, UpdateRectList& list) {
    const ENTREPORT* entry = FindEntryReport(term.staff, term.measure, term.entryOrPos, nullptr);
    if (!entry)
        return;
    const NOTEREPORT* note = nullptr;
    // Stops at the first match or at the first null note. With noteId 0, or an id the entry does
    // not hold, note stays null and the whole entry is marked.
    for (int i = 0; noteId != 0 && !note && entry->Note(i); ++i)
        if (entry->Note(i)->noteId == noteId)
            note = entry->Note(i);
    const RECT r = ReportRectToWindow(note ? note->GetHiResRect() : entry->GetHiResRect());
    if (r.right > r.left && r.bottom > r.top)
        list.AddRect(r);
}

bool AnchoredToEntries(const SmartShape& shape) {
    return shape.IsEntryBased() || shape.WordExtensionLacksEndLyric();
}

} // namespace

bool GetAnchorHighlights(const SmartShapeEditState& state, UpdateRectList& list) {
    const SmartShape& shape = state.shape;
    if (state.pieceKind == SSSegmentKind::Middle || !AnchoredToEntries(shape) || IsSmartShapeToolDelegated())
        return false;
    // Any active handle other than the start handle counts as the end.
    const bool start = state.activeHandle == SmartShapeHandleNumber::StartEnd;
    AddAnchorRect(start ? shape.startTerm : shape.endTerm, start ? shape.startNoteId : shape.endNoteId, list);
    return true;
}

bool GetBothAnchorHighlights(const SmartShapeEditState& state, UpdateRectList& list) {
    const SmartShape& shape = state.shape;
    if (!AnchoredToEntries(shape) || IsSmartShapeToolDelegated())
        return false;
    const int kind = state.pieceKind;
    // A Whole piece marks both anchors, First only the start and Last only the end, since the
    // other anchor lies on another system.
    if (kind == SSSegmentKind::Whole || kind == SSSegmentKind::First)
        AddAnchorRect(shape.startTerm, shape.startNoteId, list);
    if (kind == SSSegmentKind::Whole || kind == SSSegmentKind::Last)
        AddAnchorRect(shape.endTerm, shape.endNoteId, list);
    return kind >= SSSegmentKind::Whole && kind <= SSSegmentKind::Last;
}

bool GetRangeHighlight(const SmartShapeEditState& state, SCVREGION& region) {
    const SmartShape& shape = state.shape;
    if (shape.IsEntryBased() || shape.IsLyricType())
        return false;
    IMTRACKER report;
    if (FindIMTReport(shape.startTerm.staff, shape.startTerm.measure, &report) < 0)
        return false;
    const auto list = static_cast<int16_t>(report.iuList);
    region.start = SCVMUSICPOINT{list, report.slot, shape.startTerm.measure, shape.startTerm.entryOrPos};
    // The end point takes the list and slot of the start staff, so the region stays on one staff
    // even if the end term names another.
    region.end = SCVMUSICPOINT{list, report.slot, shape.endTerm.measure, shape.endTerm.entryOrPos};
    return true;
}

void DrawRangeHighlight(const SCVREGION& region, UpdateRectList& list) {
    DrawRegionFrames(region, RegionFrameType::Highlight, RegionFrameTarget{}, {.extra = &list});
}

bool CollectShapeHighlights(const SmartShapeEditState& state, bool range, UpdateRectList& list) {
    // An entry-based shape does not reach the range below with success: GetRangeHighlight turns it
    // down too, so its middle pieces give false.
    if (state.pieceKind != SSSegmentKind::Middle && GetBothAnchorHighlights(state, list))
        return true;
    SCVREGION region;
    if (!range || !GetRangeHighlight(state, region))
        return false;
    DrawRangeHighlight(region, list);
    return true;
}
