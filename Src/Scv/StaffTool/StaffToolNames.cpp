// Staff names in the staff tool: a name is selected with the same name in the other systems, dragged or nudged to a
// position of its own (taking the document's default as its start), and put back at the default with Backspace.

#include "Scv/StaffTool/StaffToolUtil.h"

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
    // AddNameHandles stored the record's tag as the kind and its cmper as keyHigh.
    return {h.kind, h.keyHigh};
}

// Nothing is edited while the outline moves. The move runs once, at the end of the drag, in a
// single transaction, and its result stays in changed for TrackStaffHandleDrag to read.
class StaffHandleDragHelper : public OutlineDragHelper {
public:
    StaffHandleDragHelper(const RECT& start, const StaffHandleDrag& drag) : OutlineDragHelper(start), drag(drag) {}
    bool EndDrag(POINT start, POINT current, bool moved) override {
        OutlineDragHelper::EndDrag(start, current, moved);
        if (!moved)
            return true;
        // Snapping works on device pixels, so it comes before the conversion to report units.
        const POINT by = SnappedStaffToolMove(drag.kind, current.x - start.x, current.y - start.y);
        const auto [mx, my] = DeviceMoveToReportUnits(by.x, by.y);
        if (StartEditTransaction(drag.caption) == 0)
            return true;
        changed = drag.move(mx, my);
        EndEditTransaction(changed, true);
        return true;
    }
    StaffHandleDrag drag;
    bool changed = false;
};

class StaffHandleDragger : public ScvHelperDragger {
public:
    StaffHandleDragger(const RECT& start, const StaffHandleDrag& drag)
        : ScvHelperDragger(std::vector<int32_t>{}), helper(start, drag) {}
    StaffHandleDragHelper helper;

protected:
    ScvDragHelper& Helper() override { return helper; }
};

// FullName here selects every kind of name handle, abbreviated ones included.
const StaffHandleDrag kNameDrag{StaffHandleKind::FullName, StaffToolCaption::NameDrag, MoveNameHandles};

} // namespace

// The helper is allocated here and not kept, so it belongs to the caller.
ScvDragHelper* NewStaffHandleDragHelper(const RECT& start, const StaffHandleDrag& drag) {
    return new StaffHandleDragHelper(start, drag);
}

void TrackStaffHandleDrag(const TM_MOUSECLICK_DATA& click, const SELECTIONS& handle, const StaffHandleDrag& drag) {
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    StaffHandleDragger dragger(handle.GetHitRect(origin.x, origin.y), drag);
    dragger.Track(POINT{click.x, click.y}, TrackAxis::WithShift);
    // The follow-up waits until tracking is over and is left out if the drag changed nothing.
    if (dragger.helper.changed)
        AfterStaffToolChange();
}

ScvDragHelper* NewNameDragHelper(const RECT& start) {
    return NewStaffHandleDragHelper(start, kNameDrag);
}

// A double-click selects this handle alone and opens the attributes unless Ctrl is down. Ctrl with
// Shift returns false to leave the click to the caller, though the groups are already deselected
// by then.
bool NameHandleClick(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle) {
    DeselectGroupHandles();
    SelectionHandleList* list = GetHandleList();
    if (click.doubleClick) {
        if (list)
            list->DeselectAllHandles();
        handle.selected = true;
        if (!click.ctrl)
            OpenStaffAttributes(handle.keys[2]);
        return true;
    }
    if (click.ctrl && click.shift)
        return false;
    if (list)
        list->SelectHandle(handle, click.shift);
    // Done before tracking, so the repaint shows every handle of the name as selected.
    SelectMatchingNameHandles();
    RepaintActiveScoreView();
    TrackStaffHandleDrag(click, handle, kNameDrag);
    return true;
}

bool MoveNameHandles(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0)
        return false;
    std::set<std::pair<int16_t, int16_t>> done;
    bool moved = false;
    for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::FullName)) {
        const auto [tag, cmper] = NameRecordOf(*h);
        // A name selected in five systems gives five handles but one record; without this check it
        // would move five times as far.
        if (!done.insert({tag, cmper}).second)
            continue;
        NamePos pos;
        pos.Load(tag, static_cast<uint16_t>(cmper));
        // The first move starts from where the default put the name.
        if (!pos.UsesOwnPosition()) {
            // The default is copied in full, with justification and alignment, before the offset
            // is added. A default horizontal offset of -200 moved by 30 becomes -170.
            NamePos defaults;
            defaults.SetDefaults(tag);
            pos.Set(defaults.horizAdjust, defaults.vertAdjust, true, defaults.GetJustification(),
                    defaults.GetAlignment(), defaults.IsExpanded());
        }
        pos.SetPosition(static_cast<int16_t>(pos.horizAdjust + dx), static_cast<int16_t>(pos.vertAdjust + dy));
        // Save stands first so that it still runs once an earlier name has been moved.
        moved = pos.Save(tag, static_cast<uint16_t>(cmper), false, 0) || moved;
    }
    return moved;
}

bool ResetStaffToolPositions() {
    // The group selection is widened to the matching handles before anything is reset.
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
        // Only the flag is changed here. The next move finds it off and starts from the default
        // again.
        pos.SetUsesOwnPosition(false);
        changed = pos.Save(tag, static_cast<uint16_t>(cmper), false, 0) || changed;
    }
    // The call stands before the || so that groups are reset even when a name has changed, within
    // the same transaction.
    changed = ResetGroupPositions() || changed;
    EndEditTransaction(changed, true);
    if (changed)
        AfterStaffToolChange();
    return changed;
}
