// Staff names in the staff tool: a name is selected with the same name in the other systems, dragged or nudged to a
// position of its own (taking the document's default as its start), and put back at the default with Backspace.

#include "Scv/Tools/Staff/StaffToolUtil.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/NamePos.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/TrackMouse.h"

#include <set>
#include <utility>

namespace {

// The record a name handle stands for.
std::pair<int16_t, int16_t> NameRecordOf(const SELECTIONS& h) {
    // The pair is the tag and cmper under which NamePos loads and saves. Handles of one name in
    // several systems give the same pair, which lets the loops below handle each stored name once.
    return {h.kind, h.keyHigh};
}

class NameDragHelper : public OutlineDragHelper {
public:
    using OutlineDragHelper::OutlineDragHelper;
    // Runs when the mouse is released. The base class ends the outline first, and a click without
    // movement opens no transaction, so it leaves no undo step.
    bool EndDrag(POINT start, POINT current, bool moved) override {
        OutlineDragHelper::EndDrag(start, current, moved);
        if (!moved)
            return true;
        // The move is snapped while still in device units and converted to report units
        // afterwards, the units MoveNameHandles adds to the stored position.
        const POINT by = SnappedStaffToolMove(StaffHandleKind::FullName, current.x - start.x, current.y - start.y);
        const auto [mx, my] = DeviceMoveToReportUnits(by.x, by.y);
        if (StartEditTransaction(StaffToolCaption::NameDrag) == 0)
            return true;
        changed = MoveNameHandles(mx, my);
        EndEditTransaction(changed, true);
        return true;
    }
    // Read by NameHandleClick once Track has returned, to decide whether a refresh is due.
    bool changed = false;
};

class NameDragger : public ScvHelperDragger {
public:
    explicit NameDragger(const RECT& start) : ScvHelperDragger(std::vector<int32_t>{}), helper(start) {}
    NameDragHelper helper;

protected:
    ScvDragHelper& Helper() override { return helper; }
};

} // namespace

ScvDragHelper* NewNameDragHelper(const RECT& start) {
    return new NameDragHelper(start);
}

// Returns true when the click is used up. Ctrl and Shift together without a double click give
// false, though the group handles are deselected by then.
bool NameHandleClick(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle) {
    DeselectGroupHandles();
    SelectionHandleList* list = GetHandleList();
    if (click.doubleClick) {
        if (list)
            list->DeselectAllHandles();
        // Set after the list is cleared, otherwise the clicked handle would lose its selection
        // too.
        handle.selected = true;
        if (!click.ctrl)
            OpenStaffAttributes(handle.keys[2]);
        return true;
    }
    if (click.ctrl && click.shift)
        return false;
    if (list)
        list->SelectHandle(handle, click.shift);
    // Must follow SelectHandle, since the matching starts from the names selected so far.
    SelectMatchingNameHandles();
    RepaintActiveScoreView();
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    NameDragger dragger(handle.GetHitRect(origin.x, origin.y));
    dragger.Track(POINT{click.x, click.y}, TrackAxis::WithShift);
    if (dragger.helper.changed)
        AfterStaffToolChange();
    return true;
}

// Needs an open edit transaction, which both the drag and the nudge provide. The result tells
// whether a record was saved.
bool MoveNameHandles(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0)
        return false;
    std::set<std::pair<int16_t, int16_t>> done;
    bool moved = false;
    for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::FullName)) {
        const auto [tag, cmper] = NameRecordOf(*h);
        // Without this test a name selected in three systems would be moved three times, so a dx
        // of 10 would become 30.
        if (!done.insert({tag, cmper}).second)
            continue;
        NamePos pos;
        pos.Load(tag, static_cast<uint16_t>(cmper));
        // The first move starts from where the default put the name.
        if (!pos.UsesOwnPosition()) {
            NamePos defaults;
            defaults.SetDefaults(tag);
            // A default of -20 and a dx of 5 thus give -15, and the name does not jump on its
            // first move.
            pos.Set(defaults.horizAdjust, defaults.vertAdjust, true, defaults.GetJustification(),
                    defaults.GetAlignment(), defaults.IsExpanded());
        }
        pos.SetPosition(static_cast<int16_t>(pos.horizAdjust + dx), static_cast<int16_t>(pos.vertAdjust + dy));
        // Save stands before the || so that it still runs for the later names once one has moved.
        moved = pos.Save(tag, static_cast<uint16_t>(cmper), false, 0) || moved;
    }
    return moved;
}

// Names and groups go back in one transaction, so a single undo restores both.
bool ResetStaffToolPositions() {
    SelectMatchingGroupHandles();
    if (StartEditTransaction(StaffToolCaption::ResetPositions) == 0)
        return false;
    bool changed = false;
    std::set<std::pair<int16_t, int16_t>> done;
    for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::FullName)) {
        const auto [tag, cmper] = NameRecordOf(*h);
        NamePos pos;
        if (!done.insert({tag, cmper}).second || !pos.Load(tag, static_cast<uint16_t>(cmper)) || !pos.UsesOwnPosition())
            continue;
        // With the flag cleared, the next MoveNameHandles starts from the defaults again.
        pos.SetUsesOwnPosition(false);
        changed = pos.Save(tag, static_cast<uint16_t>(cmper), false, 0) || changed;
    }
    // The call comes first so that the groups are reset even when a name has already changed.
    changed = ResetGroupPositions() || changed;
    EndEditTransaction(changed, true);
    if (changed)
        AfterStaffToolChange();
    return changed;
}
