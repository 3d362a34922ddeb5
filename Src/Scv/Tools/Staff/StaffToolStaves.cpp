// Staves in the staff tool: added below the last staff or at a clicked height, deleted with their music, dragged and
// nudged up and down (the staves below follow unless Alt is held), and their attributes opened.

#include "Scv/Tools/Staff/StaffToolUtil.h"

#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffOperations.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Edits/ScvRegion.h"
#include "Scv/ScoreDialogs/StaffAttributesDialog.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/EditSelectCommands.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/StaffSystemOptimisation.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <limits>
#include <set>

namespace {

// The lists a move of the selected staves changes: the staff systems shown in page view, else the score's.
std::set<uint16_t> ListsOfSelectedStaves() {
    // For a staff handle keyHigh is the id of the staff list. The set names each list once, so
    // several staves selected in one list do not apply the move several times.
    std::set<uint16_t> lists;
    for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::Staff))
        lists.insert(static_cast<uint16_t>(h->keyHigh));
    return lists;
}

// Moves the staves of the list from the first selected one down (only the selected with stavesBelow false); the
// top staff of a list stays at the top.
bool MoveStavesInList(uint16_t id, int32_t delta, bool stavesBelow) {
    // Works on one list and saves it only when a separation really changed. The caller holds the
    // edit transaction.
    IULIST list(id);
    std::set<int16_t> selected;
    for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::Staff))
        if (static_cast<uint16_t>(h->keyHigh) == id)
            selected.insert(HandleStaff(*h));
    // Slots count from 1 while the list is indexed from 0, so slot s is list[s - 1]. A first of 0
    // means that no selected staff is in this list.
    int first = 0;
    for (int s = 1; s <= list.GetSize(); ++s)
        if (selected.count(list[s - 1].inst) != 0) {
            first = s;
            break;
        }
    if (first == 0)
        return false;
    bool moved = false;
    // Starting at 2 keeps the top staff in place. If the top staff is the selected one and the
    // staves below follow, slots 2 and onwards still move.
    for (int s = std::max(first, 2); s <= list.GetSize(); ++s) {
        if (!stavesBelow && selected.count(list[s - 1].inst) == 0)
            continue;
        // A staff never climbs above the staff over it.
        const int32_t above = list[s - 2].separ;
        // Separations get smaller down the page, and above is already the new value of the staff
        // over it. With staves at 0, -100 and -200 and the second dragged by +150, the second
        // stops at min(50, 0) = 0 and the third goes to min(-50, 0) = -50.
        const int32_t next = std::min(list[s - 1].separ + delta, above);
        if (next != list[s - 1].separ) {
            list[s - 1].separ = next;
            moved = true;
        }
    }
    return moved && list.SaveAll(id, id == kScoreIUList);
}

// Called after the edit step is closed. Marks the music as changed for playback before the tool
// refreshes itself.
void RefreshAfterStaffChange() {
    Notify<PlaybackServices>().MarkMusicChanged(true);
    AfterStaffToolChange();
}

// The step ended, with the layout brought up to date inside it so that undo takes the layout back with the change.
bool EndStaffStep(bool changed) {
    if (changed)
        UpdateLayoutFromShownPage();
    EndEditTransaction(changed, true);
    return changed;
}

class StaffDragHelper : public OutlineDragHelper {
public:
    StaffDragHelper(const RECT& start, bool stavesBelow) : OutlineDragHelper(start), stavesBelow(stavesBelow) {}
    // Only the vertical distance counts: a drag that ends at its starting height opens no
    // transaction, even if the mouse moved sideways.
    bool EndDrag(POINT start, POINT current, bool moved) override {
        OutlineDragHelper::EndDrag(start, current, moved);
        if (!moved || current.y == start.y)
            return true;
        const int32_t delta = DeviceMoveToReportUnits(0, current.y - start.y).second;
        if (StartEditTransaction(StaffToolCaption::DragStaves, false, 0, nullptr, nullptr) == 0)
            return true;
        // The move is evaluated first, then EndStaffStep updates the layout and closes the step.
        // StaffHandleClick reads the result after tracking.
        changed = EndStaffStep(MoveSelectedStaves(delta, stavesBelow));
        return true;
    }
    // Fixed when the drag begins, so pressing or releasing Alt during the drag has no effect.
    bool stavesBelow = true;
    bool changed = false;
};

class StaffDragger : public ScvHelperDragger {
public:
    StaffDragger(const RECT& start, bool stavesBelow) : ScvHelperDragger({}), helper(start, stavesBelow) {}
    StaffDragHelper helper;

protected:
    ScvDragHelper& Helper() override { return helper; }
};

} // namespace

// Returns the staff number from AddNewStavesAt, or 0 when the transaction did not start or no
// staff was added.
int16_t AddStavesCommand(int count, int32_t separation, int slot) {
    if (StartEditTransaction(StaffToolCaption::AddStaves, false, 0, nullptr, nullptr) == 0)
        return 0;
    const int16_t staff = AddNewStavesAt(count, separation, slot);
    // Also called when no staff was added, because the open transaction has to be closed either
    // way.
    EndStaffStep(staff != 0);
    if (staff != 0) {
        RequestViewSwitch(ViewRequest::ScrollViewsToo);
        RefreshAfterStaffChange();
    }
    return staff;
}

// Works on the slots of the score's own list and refuses the page view. Returns true only when a
// staff was added.
bool AddStaffAtPoint(const TM_MOUSECLICK_DATA& click) {
    ToolHost* host = GetToolHost();
    if (!host || host->CurrentViewMode() == ViewMode::Page)
        return false;
    const EPOINT at = WindowPointToReportUnits(POINT{click.x, click.y});
    IULIST list(kScoreIUList);
    // The new staff goes in front of the first staff below the click.
    int slot = 0;
    for (int s = 1; s <= list.GetSize(); ++s) {
        IMTRACKER frame;
        // Report heights grow upwards, so a smaller topLine lies lower. With top lines at 0, -300
        // and -600 and a click at -400, the third staff is the first one below and slot becomes 3.
        // Staves without a report are passed over, and slot stays 0 when no staff lies below the
        // click.
        if (FindFirstReportOfStaff(list[s - 1].inst, &frame) >= 0 && frame.topLine < at.y) {
            slot = s;
            break;
        }
    }
    if (StartEditTransaction(StaffToolCaption::NewStaffAtPoint, false, 0, nullptr, nullptr) == 0)
        return false;
    const int16_t staff = AddNewStavesAt(1, GetDefaultStaffSeparation(), slot);
    EndStaffStep(staff != 0);
    if (staff != 0)
        RefreshAfterStaffChange();
    return staff != 0;
}

// Expects an open transaction. The staff numbers are gathered before anything is deleted, each
// once, since a staff can have a handle in several systems.
bool DeleteSelectedStaves(bool closeGaps) {
    std::vector<int16_t> staves;
    for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::Staff))
        if (std::find(staves.begin(), staves.end(), HandleStaff(*h)) == staves.end())
            staves.push_back(HandleStaff(*h));
    bool deleted = false;
    for (int16_t staff : staves) {
        // Looked up anew for each staff, because a deletion shifts the slots after it: with staves
        // 1, 2 and 3, deleting staff 1 moves staff 3 from slot 3 to slot 2.
        const int slot = InstToSlot(kScoreIUList, staff, -1);
        INSTUSED entry;
        // The slot must lead back to the same staff. The lookup also fills entry, from which
        // DeleteStaff learns whether the staff is a special one.
        if (slot != 0 && SlotToInst(kScoreIUList, slot, -1, &entry) == staff)
            deleted = DeleteStaff(kScoreIUList, slot, staff, entry.IsSpecialStaff(), closeGaps) || deleted;
    }
    // The handles stand for staves that are gone, so the list is emptied as soon as one deletion
    // succeeded.
    if (deleted)
        if (SelectionHandleList* list = GetHandleList())
            list->ClearHandles();
    return deleted;
}

// With regionTest, groups are deleted only when no region is selected; the staves do not depend on
// the region.
bool DeleteStaffToolItems(bool deleteStaves, bool regionTest) {
    if (StartEditTransaction(StaffToolCaption::DeleteStaves, false, 0, nullptr, nullptr) == 0)
        return false;
    bool changed = deleteStaves && DeleteSelectedStaves(true);
    // Kept apart from changed, because deleting groups alone does not ask for the view switch.
    const bool stavesDeleted = changed;
    if (!regionTest || GetStoredCurrentRegion().IsEmpty())
        changed = DeleteSelectedGroups() || changed;
    if (!EndStaffStep(changed))
        return false;
    if (stavesDeleted)
        RequestViewSwitch(ViewRequest::ScrollViewsToo);
    RefreshAfterStaffChange();
    return true;
}

// Moves the staves without opening or closing a step, so the drag and the nudge each wrap it in
// their own transaction.
bool MoveSelectedStaves(int32_t delta, bool withStavesBelow) {
    bool moved = false;
    for (uint16_t id : ListsOfSelectedStaves())
        moved = MoveStavesInList(id, delta, withStavesBelow) || moved;
    return moved;
}

// Shift with Ctrl is tested first and makes a group even on a double click. Otherwise a double
// click opens the attributes, and a single click selects the staff and tracks a drag.
bool StaffHandleClick(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle) {
    DeselectGroupHandles();
    if (click.shift && click.ctrl) {
        handle.selected = true;
        AddGroupFromSelection();
        return true;
    }
    if (click.doubleClick) {
        if (SelectionHandleList* list = GetHandleList())
            list->DeselectAllHandles();
        handle.selected = true;
        OpenStaffAttributes(ScoreSlotOfHandle(handle));
        return true;
    }
    if (SelectionHandleList* list = GetHandleList())
        list->SelectHandle(handle, click.shift);
    RepaintActiveScoreView();
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    // The high bit of GetKeyState is set while the key is down. Alt held at the click means that
    // only the selected staves move.
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    StaffDragger dragger(handle.GetHitRect(origin.x, origin.y), !alt);
    dragger.Track(POINT{click.x, click.y}, TrackAxis::Always);
    if (dragger.helper.changed)
        RefreshAfterStaffChange();
    return true;
}

// Selected staves take precedence: names and groups are nudged only when no staff is selected. A
// key that is not an arrow returns false before anything is opened.
bool NudgeStaffToolItems(int32_t key) {
    int32_t dx = 0, dy = 0;
    // Here dx and dy only serve to recognise an arrow key; the distance comes from
    // ComputeNudgeOffset.
    if (!ArrowKeyStep(key, dx, dy))
        return false;
    const NudgeOffset offset = ComputeNudgeOffset(key);
    const auto [mx, my] = DeviceMoveToReportUnits(offset.deviceDX, offset.deviceDY);
    SelectMatchingGroupHandles();
    if (StartEditTransaction(StaffToolCaption::NudgeStaves, false, 0, nullptr, nullptr) == 0)
        return false;
    bool moved = false;
    if (!SelectedStaffToolHandles(StaffHandleKind::Staff).empty()) {
        const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
        // Staves move only vertically, so the left and right arrows leave moved false, and the
        // step still ends normally below.
        moved = my != 0 && MoveSelectedStaves(my, !alt);
    } else {
        moved = MoveNameHandles(mx, my);
        // The groups are moved first in the expression, so a moved name does not keep them from
        // following.
        moved = MoveGroupHandles(mx, my) || moved;
    }
    if (EndStaffStep(moved))
        RefreshAfterStaffChange();
    return moved;
}

// Takes a slot of the score's list; zero or a negative slot opens the first staff. An empty score
// has no staff to show and gives false.
bool OpenStaffAttributes(int slot) {
    if (IULIST(kScoreIUList).GetSize() == 0)
        return false;
    // The dialog's steps and the layout that follows them make one step.
    if (StartEditTransaction(LibraryString::StaffAttributesCaption, false, 0, nullptr, nullptr) == 0)
        return false;
    bool second = false;
    // The dialog runs as the argument, so it has closed before EndStaffStep updates the layout and
    // ends the enclosing transaction.
    const bool changed = EndStaffStep(OpenStaffAttributesDialog(StaffToolOwner(), slot > 0 ? slot : 1, &second));
    if (changed)
        RefreshAfterStaffChange();
    return changed;
}

bool OpenStaffAttributesOfSelection() {
    const std::vector<SELECTIONS*> staves = SelectedStaffToolHandles(StaffHandleKind::Staff);
    return OpenStaffAttributes(staves.empty() ? 1 : ScoreSlotOfHandle(*staves.front()));
}

// Widens the region to whole staff systems and to one unbroken range of score slots, then hides or
// restores staves there.
bool ShowOrHideEmptyStavesOfRegion(bool hide) {
    const SCVREGION region = GetCurrentRegion(false);
    if (region.IsEmpty() || region.start.meas <= 0)
        return false;
    // The region may run backwards, so its ends are put in order here, and again for the slots
    // below.
    const int16_t firstSystem = StaffSystemSpec::FindSystemOfMeasure(std::min(region.start.meas, region.end.meas));
    const int16_t lastSystem = StaffSystemSpec::FindSystemOfMeasure(std::max(region.start.meas, region.end.meas));
    if (firstSystem == 0 || lastSystem == 0)
        return false;
    // The region's staves as slots of the score's list.
    int16_t firstSlot = std::numeric_limits<int16_t>::max(), lastSlot = 0;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int slot = std::min(region.start.iuSlot, region.end.iuSlot);
         slot <= std::max(region.start.iuSlot, region.end.iuSlot); ++slot)
        if (const int16_t staff = SlotToInst(list, slot, kIUPlainStaff); staff != 0) {
            // The region's list may be that of a system lacking some staves, so its slots can
            // differ from the score's. If such a list holds staves 1 and 4 of a four-staff score,
            // its slot 2 becomes score slot 4, and the range 1 to 4 also takes in the staves
            // between them.
            const auto scoreSlot = static_cast<int16_t>(InstToSlot(kScoreIUList, staff, -1));
            firstSlot = std::min(firstSlot, scoreSlot);
            lastSlot = std::max(lastSlot, scoreSlot);
        }
    // Still at its starting value, so no slot of the region held a plain staff.
    if (lastSlot == 0)
        return false;
    if (StartEditTransaction(hide ? LibraryString::HideEmptyStavesCaption : LibraryString::ShowStavesCaption, false, 0,
                             nullptr, nullptr) == 0)
        return false;
    StaffSystemOptimisation& systems = Subsystem<StaffSystemOptimisation>();
    // When restoring, the forced mode brings staves back wherever they are not hidden, not just
    // where they must show.
    const bool changed = hide ? systems.OptimizeSystems(firstSystem, lastSystem, firstSlot, lastSlot)
                              : systems.RestoreStaves(firstSystem, lastSystem, true, firstSlot, lastSlot);
    // The systems' new heights move systems between pages from the first one's page on.
    if (changed)
        UpdateLayout(false, std::max<int16_t>(PageSpec::FindPageOfSystem(firstSystem), 1), kToLastPage, false, true);
    // Comes after the layout update, so that undo takes the page layout back together with the
    // staves.
    EndEditTransaction(changed, true);
    if (changed)
        AfterStaffToolChange();
    return changed;
}
