// Staves in the staff tool: added below the last staff or at a clicked height, deleted with their music, dragged and
// nudged up and down (the staves below follow unless Alt is held), and their attributes opened.

#include "Scv/StaffTool/StaffToolUtil.h"

#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffOperations.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/ScoreDialogs/Staves/StaffAttributesDialog.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ShownMeasures.h"
#include "Scv/Tools/StaffSystemOptimisation.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

#pragma pack(push, 1)
// A staff's separation from the staff above it in the edited list (MVPU, negative below).
struct StaffSeparPair {
    int16_t staff = 0;
    int32_t separ = 0;
};
#pragma pack(pop)
static_assert(sizeof(StaffSeparPair) == 6);

constexpr double kWholePercent = 100.0;
// The special staff is numbered from the highest free staff number down and stands below the list's placeholder.
constexpr int kSpecialStaffNumbering = 1;
constexpr int kSpecialStaffSlot = 2;

bool InStavesPageView() {
    ToolHost* host = GetToolHost();
    return host && host->CurrentViewMode() == ViewMode::Page;
}

// The system's scaling percentage: its staff height against the standard one, times its own percentage.
double SystemScalePercent(const StaffSystemSpec& system) {
    const double scale = system.GetStaffScale();
    return scale > 0 ? scale : kWholePercent;
}

bool IsPressed(int32_t virtualKey) {
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

// The region's staves moved in one list: the top staff moves its whole system instead (in scroll view the view's
// top), the others their distances from the top.
bool MoveStavesInList(const ScvRegion& region, int32_t delta, uint16_t id, int16_t system) {
    IULIST list(id);
    const int first = region.GetStartSlotIn(static_cast<int16_t>(id), true);
    const int last = region.GetEndSlotIn(static_cast<int16_t>(id), true);
    if (first == 0 || last < first)
        return false;
    if (first != 1) {
        list.ShiftDistances(delta, first, last);
        return list.SaveAll(id, id == kScoreIUList);
    }
    if (const int32_t top = list.GetDistance(1); top != 0) {
        delta += top;
        list.ShiftDistances(-top, 1, list.GetSize());
        list.SaveAll(id, id == kScoreIUList);
    }
    if (system == 0) {
        SetScrollViewTop(GetScrollViewTop() - delta);
        return true;
    }
    StaffSystemSpec moved(system);
    const int16_t page = PageSpec::FindPageOfSystem(system);
    const int16_t pagePercent = page > 0 ? PageSpec(page).percent : 0;
    if (pagePercent == 0)
        return false;
    const auto move = static_cast<int16_t>(std::lround(delta * SystemScalePercent(moved) / pagePercent));
    (system == 1 ? moved.top : moved.betweenSystems) += move;
    return move != 0 && moved.Save(system);
}

// The staves the drag or nudge moves: the region, with the staves below unless Alt keeps an inner staff alone.
bool ExtendsToLastStaff(const ScvRegion& region, const SELECTIONS* pressed) {
    const auto view = static_cast<int16_t>(StaffToolViewList());
    const bool top = region.GetStartSlotIn(view, true) == 1 ||
                     (pressed && InstToSlot(StaffToolViewList(), HandleStaff(*pressed), -1) == 1);
    return !IsPressed(VK_MENU) || top;
}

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

// For one drag or nudge the region reaches the last staff (unless Alt keeps an inner staff alone); it is put back
// afterwards.
class MovingRegion {
public:
    explicit MovingRegion(const SELECTIONS* pressed) : before(GetCurrentRegion(false)) {
        ScvRegion moving(before);
        extended = ExtendsToLastStaff(moving, pressed);
        if (extended) {
            ExtendRegionToLastStaff(moving);
            SetCurrentRegion(moving.region, -1);
        }
    }
    ~MovingRegion() {
        if (extended)
            SetCurrentRegion(before, -1);
    }
    MovingRegion(const MovingRegion&) = delete;
    MovingRegion& operator=(const MovingRegion&) = delete;

    bool extended = false;

private:
    SCVREGION before;
};

// The move a drag or nudge wants, kept inside the region's limits.
int32_t ClampStaffMove(int32_t wanted, int32_t up, int32_t down) {
    return std::min(std::max(wanted, std::min(down, 0)), std::max(up, 0));
}

// The page is drawn again at each move of a staff drag unless the user turned that off; a drag gives it up after
// two redraws slower than this.
bool liveRedrawOption = true;
bool staffDragRunning = false;
constexpr DWORD kSlowRedrawMilliseconds = 400;
const GlobalReset liveRedrawReset([] {
    liveRedrawOption = true;
    staffDragRunning = false;
});

// After a drag that moved the staves by MVPU, the pressed staff's system's other staves the drag moved (every one at
// or below the pressed one when the staves below went along, else the selected ones) land on the grid or a guide of
// its page one by one, each kept between the staves beside it; the region's other systems take the new spacing. The
// top staff stays where its system is. Whether a staff moved.
bool SnapOtherDraggedStaves(const SELECTIONS& pressed, int32_t moved, bool extended) {
    SelectionHandleList* handles = GetHandleList();
    StaffSystemSpec system;
    if (!handles || !InStavesPageView() || !system.Load(HandleSystem(pressed)))
        return false;
    const uint16_t id = system.GetIUListId();
    IULIST list(id);
    const int pressedSlot = list.FindStaff(HandleStaff(pressed), -1);
    const int32_t deviceMove = ReportPointToWindow(0, moved).y - ReportPointToWindow(0, 0).y;
    bool snapped = false;
    for (int i = 0; i < handles->GetCount() && (*handles)[i].kind != 0; ++i) {
        const SELECTIONS& h = (*handles)[i];
        const int slot =
            IsStaffHandle(h) && HandleSystem(h) == HandleSystem(pressed) ? list.FindStaff(HandleStaff(h), -1) : 0;
        if (slot <= 1 || slot == pressedSlot || !(h.selected || (extended && slot > pressedSlot)))
            continue;
        // The handles still stand where the press found them.
        const int32_t off = SnappedHandleMove(h, 0, deviceMove).y - deviceMove;
        if (off == 0)
            continue;
        list.SetDistanceClamped(slot, list.GetDistance(slot) + DeviceMoveToReportUnits(0, off).second);
        snapped = true;
    }
    if (!snapped || !list.SaveAll(id, id == kScoreIUList))
        return false;
    CopySpacingToOtherSystems(ScvRegion(GetCurrentRegion(false)), id, extended);
    return true;
}

class StaffDragHelper : public OutlineDragHelper {
public:
    StaffDragHelper(const RECT& start, const SELECTIONS& pressed, uint16_t pressedList, bool extended)
        : OutlineDragHelper(start), pressed(pressed), pressedList(pressedList), extended(extended) {}
    // Staves move only up and down.
    bool Move(GdiDC& work, int32_t, int32_t dy) override { return OutlineDragHelper::Move(work, 0, dy); }
    bool EndDrag(POINT start, POINT current, bool moved) override {
        OutlineDragHelper::EndDrag(start, current, moved);
        if (!moved)
            return true;
        // The release counts as the last move (without a work copy it is the only one), the pressed staff landing
        // on the grid or a guide; what the page did not show yet is applied now, then the other staves land.
        Follow(SnappedHandleMove(pressed, 0, current.y - start.y).y);
        ApplyPending();
        changed = SnapOtherDraggedStaves(pressed, applied, extended) || changed;
        return true;
    }
    // The mouse dy device pixels below the press; with live redraw the staves move at once. Whether they moved.
    bool Follow(int32_t dy) {
        if (!started) {
            // Every system of the region starts from the spacing of the pressed one.
            started = true;
            if (InStavesPageView())
                changed = CopySpacingToOtherSystems(ScvRegion(GetCurrentRegion(false)), pressedList, extended);
            GetStaffDragLimits(up, down);
            live = liveRedrawOption;
        }
        // At a limit further moves that way are refused; a move back starts from the limit.
        const int32_t wanted = DeviceMoveToReportUnits(0, dy).second;
        total = ClampStaffMove(total + wanted - lastWanted, up, down);
        lastWanted = wanted;
        return live && ApplyPending();
    }
    // A page redraw of the drag took this long: after two slow ones the rest of the move waits for the release.
    void TimedRedraw(DWORD milliseconds) {
        if (milliseconds > kSlowRedrawMilliseconds && slowest > kSlowRedrawMilliseconds)
            live = false;
        slowest = std::max(slowest, milliseconds);
    }
    bool changed = false;

private:
    bool ApplyPending() {
        if (total == applied)
            return false;
        const bool moved = MoveSelectedStaves(total - applied);
        changed = moved || changed;
        applied = total;
        return moved;
    }

    SELECTIONS pressed;
    uint16_t pressedList = kScoreIUList;
    bool extended = true;
    bool started = false, live = true;
    int32_t up = 0, down = 0, total = 0, lastWanted = 0, applied = 0;
    DWORD slowest = 0;
};

class StaffDragger : public ScvHelperDragger {
public:
    StaffDragger(const RECT& start, const SELECTIONS& pressed, uint16_t pressedList, bool extended)
        : ScvHelperDragger(std::vector<int32_t>{}), helper(start, pressed, pressedList, extended) {}
    // A move the staves took at once draws the page again, and the feedback goes over the new drawing.
    bool OnMove() override {
        if (WorkCopy() && helper.Follow(currentPoint.y - startPoint.y)) {
            const DWORD before = GetTickCount();
            if (ToolHost* host = GetToolHost())
                host->UpdateScoreViews(ViewUpdateHint::Layout);
            helper.TimedRedraw(GetTickCount() - before);
            PrepareDrawing();
        }
        return ScvHelperDragger::OnMove();
    }
    StaffDragHelper helper;

protected:
    ScvDragHelper& Helper() override { return helper; }
};

// While a staff drag runs the tool's view updates leave its handles and overlay alone, and the page drawn again
// shows no handles (they stand where the staves were).
class StaffDragRunning {
public:
    StaffDragRunning() : list(GetHandleList()) {
        staffDragRunning = true;
        if (list) {
            shown = list->handlesShown;
            list->handlesShown = false;
        }
    }
    ~StaffDragRunning() {
        staffDragRunning = false;
        if (list)
            list->handlesShown = shown;
    }
    StaffDragRunning(const StaffDragRunning&) = delete;
    StaffDragRunning& operator=(const StaffDragRunning&) = delete;

private:
    SelectionHandleList* list = nullptr;
    bool shown = true;
};

std::vector<int16_t> ScoreStaves() {
    std::vector<int16_t> staves;
    const IULIST list(kScoreIUList);
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i].inst != 0)
            staves.push_back(list[i].inst);
    return staves;
}

// The staves the score gained since before play their instruments' default sounds, in the same edit.
void GiveNewStavesTheirSounds(const std::vector<int16_t>& before) {
    for (const int16_t staff : ScoreStaves())
        if (std::find(before.begin(), before.end(), staff) == before.end())
            AssignDefaultSoundThroughScoreManager(staff, false);
}

} // namespace

int16_t AddSpecialStaff(int slot) {
    const int16_t staff = StaffSpec::GetFreeSpecialStaff(kSpecialStaffNumbering, 0);
    if (staff <= 0 || !StaffSpec::OfKind(kIUSpecialStaff).Save(staff))
        return 0;
    INSTUSED entry;
    entry.inst = staff;
    entry.kind = kIUSpecialStaff;
    IULIST list(kFirstSpecialIUList);
    return list.InsertEntry(slot, entry) ? staff : 0;
}

int16_t AddStavesCommand(int count, int32_t separation, int slot, bool special) {
    if (StartEditTransaction(special ? StaffToolCaption::AddSpecialStaff : StaffToolCaption::AddStaves) == 0)
        return 0;
    const std::vector<int16_t> before = ScoreStaves();
    const int16_t staff = special ? AddSpecialStaff(slot) : AddNewStavesAt(count, separation, slot);
    if (staff != 0 && !special)
        GiveNewStavesTheirSounds(before);
    EndStaffStep(staff != 0);
    if (staff != 0) {
        RequestViewSwitch(ViewRequest::ScrollViewsToo);
        RefreshAfterStaffChange();
    }
    return staff;
}

bool ToggleSpecialStaff(bool remove) {
    // The third view's list holds at most one special staff; a stored file may have it in another slot than 2.
    const IULIST list(kFirstSpecialIUList);
    int slot = 0;
    for (int s = 1; s <= list.GetSize() && slot == 0; ++s)
        if (list[s - 1].IsSpecialStaff())
            slot = s;
    if (slot == 0) {
        if (AddStavesCommand(1, 0, kSpecialStaffSlot, true) == 0)
            return false;
        if (ToolHost* host = GetToolHost())
            host->SetViewMode(ViewMode::Third);
        return true;
    }
    if (!remove || StartEditTransaction(StaffToolCaption::DeleteSpecialStaff) == 0)
        return false;
    const bool deleted = DeleteStaff(kFirstSpecialIUList, slot, list[slot - 1].inst, true, true);
    EndStaffStep(deleted);
    if (deleted) {
        RequestViewSwitch(ViewRequest::ScrollViewsToo);
        RefreshAfterStaffChange();
    }
    return deleted;
}

bool AddStaffAtPoint(const TM_MOUSECLICK_DATA& click) {
    ToolHost* host = GetToolHost();
    if (!host || host->CurrentViewMode() == ViewMode::Page)
        return false;
    IULIST list(kScoreIUList);
    // The new staff goes in front of the first staff below the click, each where its system's scale draws it.
    int slot = 0;
    for (int s = 1; s <= list.GetSize(); ++s) {
        IMTRACKER frame;
        if (FindFirstReportOfStaff(list[s - 1].inst, &frame) >= 0 &&
            FramePointToWindow(frame, frame.left, frame.topLine).y > click.y) {
            slot = s;
            break;
        }
    }
    if (StartEditTransaction(StaffToolCaption::NewStaffAtPoint) == 0)
        return false;
    const std::vector<int16_t> before = ScoreStaves();
    const int16_t staff = AddNewStavesAt(1, GetDefaultStaffSeparation(), slot);
    if (staff != 0)
        GiveNewStavesTheirSounds(before);
    EndStaffStep(staff != 0);
    if (staff != 0)
        RefreshAfterStaffChange();
    return staff != 0;
}

bool DeleteSelectedStaves(bool closeGaps) {
    std::vector<int16_t> staves;
    for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::Staff))
        if (std::find(staves.begin(), staves.end(), HandleStaff(*h)) == staves.end())
            staves.push_back(HandleStaff(*h));
    // The third view shows list 65400, where the special staff stands; every other view deletes from the score.
    const uint16_t from = StaffToolViewList() == kFirstSpecialIUList ? kFirstSpecialIUList : kScoreIUList;
    bool deleted = false;
    for (int16_t staff : staves) {
        INSTUSED entry;
        const int slot = InstToSlot(from, staff, -1, &entry);
        if (slot != 0 && entry.inst == staff)
            deleted = DeleteStaff(from, slot, staff, entry.IsSpecialStaff(), closeGaps) || deleted;
    }
    if (deleted)
        if (SelectionHandleList* list = GetHandleList())
            list->ClearHandles();
    return deleted;
}

int32_t DeleteStavesCaption() {
    return OnlySpecialStaffSelected() ? StaffToolCaption::DeleteSpecialStaff : StaffToolCaption::DeleteStaves;
}

bool DeleteStaffToolItems(bool deleteStaves, bool regionTest) {
    if (StartEditTransaction(DeleteStavesCaption()) == 0)
        return false;
    bool changed = deleteStaves && DeleteSelectedStaves(true);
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

bool SystemRangeOfRegion(const ScvRegion& region, int16_t& first, int16_t& last) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        first = StaffSystemSpec::FindSystemOfMeasure(region.GetStartMeas());
        last = StaffSystemSpec::FindSystemOfMeasure(region.GetEndMeas());
        if (first != 0 && last != 0)
            return first <= last;
        if (attempt == 0)
            UpdateLayoutFromShownPage();
    }
    return false;
}

void GetStaffDragLimits(int32_t& up, int32_t& down) {
    up = INT_MAX;
    down = INT_MIN;
    const ScvRegion region(GetCurrentRegion(false));
    if (region.IsEmpty())
        return;
    auto limitsOf = [&](uint16_t id, bool firstSystem) {
        const int first = region.GetStartSlotIn(static_cast<int16_t>(id), true);
        const int last = region.GetEndSlotIn(static_cast<int16_t>(id), true);
        if (first == 0 || last == 0)
            return;
        int32_t above = INT_MAX, below = INT_MIN;
        IULIST(id).GetSpaceAboveAndBelow(first, last, &above, &below, firstSystem);
        up = std::min(up, above);
        down = std::max(down, below);
    };
    int16_t first = 0, last = 0;
    if (!InStavesPageView())
        limitsOf(StaffToolViewList(), false);
    else if (SystemRangeOfRegion(region, first, last))
        for (int16_t n = first; n <= last; ++n)
            if (StaffSystemSpec system; system.Load(n))
                limitsOf(system.GetIUListId(), n == 1);
}

bool MoveSelectedStaves(int32_t delta) {
    const ScvRegion region(GetCurrentRegion(false));
    if (region.IsEmpty() || delta == 0)
        return false;
    if (!InStavesPageView())
        return MoveStavesInList(region, delta, StaffToolViewList(), 0);
    std::set<int16_t> shown;
    for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::Staff))
        shown.insert(HandleSystem(*h));
    bool moved = false;
    StaffSystemSpec system;
    for (int16_t n = 1; system.Load(n) && system.mestart <= region.GetEndMeas(); ++n) {
        if (system.mend <= region.GetStartMeas() || shown.count(n) == 0)
            continue;
        system.EnsureStaffList();
        moved = MoveStavesInList(region, delta, static_cast<uint16_t>(n), n) || moved;
    }
    return moved;
}

bool CopySpacingToOtherSystems(const ScvRegion& region, uint16_t editedList, bool shiftBelow) {
    const auto regionList = static_cast<uint16_t>(region.GetIUList());
    int16_t firstSlot = 0, lastSlot = 0, firstSystem = 0, lastSystem = 0;
    if (!region.GetSlotRange(firstSlot, lastSlot) || !SystemRangeOfRegion(region, firstSystem, lastSystem))
        return false;
    const IULIST edited(editedList);
    SCVLIST<StaffSeparPair> pairs;
    for (int slot = std::max<int>(2, firstSlot); slot <= lastSlot; ++slot) {
        const int16_t staff = SlotToInst(regionList, slot, -1);
        if (const int at = staff != 0 ? edited.FindStaff(staff, -1) : 0; at > 1)
            pairs.Append(StaffSeparPair{staff, edited.GetSeparation(at)});
    }
    bool changed = false;
    for (int16_t n = firstSystem; n <= lastSystem; ++n) {
        if (static_cast<uint16_t>(n) == editedList || !IUListExists(static_cast<uint16_t>(n)))
            continue;
        IULIST list(static_cast<uint16_t>(n));
        int lastChanged = 0;
        int32_t change = 0;
        for (int slot = 2; slot <= list.GetSize(); ++slot)
            for (int i = 0; i < pairs.GetSize(); ++i)
                if (pairs[i].staff == list[slot - 1].inst && pairs[i].separ != list.GetSeparation(slot)) {
                    change = pairs[i].separ - list.GetSeparation(slot);
                    list.SetSeparation(slot, pairs[i].separ);
                    lastChanged = slot;
                }
        if (lastChanged == 0)
            continue;
        if (shiftBelow)
            list.ShiftDistances(change, lastChanged + 1, list.GetSize());
        changed = list.SaveAll(static_cast<uint16_t>(n), false) || changed;
    }
    return changed;
}

bool StaffHandleClick(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle) {
    DeselectGroupHandles();
    ToolHost* host = GetToolHost();
    const int mode = host ? host->CurrentViewMode() : ViewMode::Scroll;
    if (click.shift && click.ctrl && mode != ViewMode::Third) {
        handle.selected = true;
        AddGroupFromSelection();
        return true;
    }
    SelectionHandleList* list = GetHandleList();
    if (mode != ViewMode::Page) {
        if (list)
            list->SelectHandle(handle, click.shift);
        ClearCurrentRegion();
    } else {
        RegionFromStaffHandle(handle, click.shift, click.doubleClick);
        SelectHandlesFromRegion();
    }
    RepaintActiveScoreView();
    if (mode == ViewMode::Third)
        return true;
    if (mode != ViewMode::Page)
        RegionFromSelectedStaves();
    bool changed = false;
    {
        const MovingRegion region(&handle);
        if (StartEditTransaction(StaffToolCaption::DragStaves) == 0)
            return true;
        const POINT origin = GetCurrentReportTable().DrawOrigin();
        const uint16_t pressedList =
            mode == ViewMode::Page ? StaffSystemSpec(HandleSystem(handle)).GetIUListId() : StaffToolViewList();
        StaffDragger dragger(handle.GetHitRect(origin.x, origin.y), handle, pressedList, region.extended);
        {
            const StaffDragRunning running;
            dragger.Track(POINT{click.x, click.y}, TrackAxis::Free);
        }
        changed = EndStaffStep(dragger.helper.changed);
    }
    if (changed)
        RefreshAfterStaffChange();
    return true;
}

bool StaffDragLiveRedraw() {
    return liveRedrawOption;
}

void SetStaffDragLiveRedraw(bool on) {
    liveRedrawOption = on;
}

bool IsStaffDragRunning() {
    return staffDragRunning;
}

bool NudgeStaffToolItems(int32_t key) {
    int32_t dx = 0, dy = 0;
    if (!ArrowKeyStep(key, dx, dy))
        return false;
    const NudgeOffset offset = ComputeNudgeOffset(key);
    const auto [mx, my] = DeviceMoveToReportUnits(offset.deviceDX, offset.deviceDY);
    SelectMatchingGroupHandles();
    if (StartEditTransaction(StaffToolCaption::NudgeStaves) == 0)
        return false;
    bool moved = false;
    if (!SelectedStaffToolHandles(StaffHandleKind::Staff).empty()) {
        if (!InStavesPageView())
            RegionFromSelectedStaves();
        const MovingRegion region(nullptr);
        // A nudge past a limit stops at it; at the limit nothing moves.
        int32_t up = 0, down = 0;
        GetStaffDragLimits(up, down);
        moved = MoveSelectedStaves(ClampStaffMove(my, up, down));
    } else {
        moved = MoveNameHandles(mx, my);
        moved = MoveGroupHandles(mx, my) || moved;
    }
    if (EndStaffStep(moved))
        RefreshAfterStaffChange();
    return moved;
}

bool OpenStaffAttributes(int slot) {
    if (IULIST(kScoreIUList).GetSize() == 0)
        return false;
    // The dialog's steps and the layout that follows them make one step.
    if (StartEditTransaction(LibraryString::StaffAttributesCaption) == 0)
        return false;
    bool second = false;
    const bool changed = EndStaffStep(OpenStaffAttributesDialog(StaffToolOwner(), slot > 0 ? slot : 1, &second));
    if (changed)
        RefreshAfterStaffChange();
    return changed;
}

bool OpenStaffAttributesOfSelection() {
    const std::vector<SELECTIONS*> staves = SelectedStaffToolHandles(StaffHandleKind::Staff);
    return OpenStaffAttributes(staves.empty() ? 1 : ScoreSlotOfHandle(*staves.front()));
}

bool ShowOrHideEmptyStavesOfRegion(bool hide) {
    const SCVREGION region = GetCurrentRegion(false);
    if (region.IsEmpty() || region.start.meas <= 0)
        return false;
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
            const auto scoreSlot = static_cast<int16_t>(InstToSlot(kScoreIUList, staff, -1));
            firstSlot = std::min(firstSlot, scoreSlot);
            lastSlot = std::max(lastSlot, scoreSlot);
        }
    if (lastSlot == 0)
        return false;
    if (StartEditTransaction(hide ? LibraryString::HideEmptyStavesCaption : LibraryString::ShowStavesCaption) == 0)
        return false;
    StaffSystemOptimisation& systems = Subsystem<StaffSystemOptimisation>();
    const bool changed = hide ? systems.OptimizeSystems(firstSystem, lastSystem, firstSlot, lastSlot)
                              : systems.RestoreStaves(firstSystem, lastSystem, true, firstSlot, lastSlot);
    // The systems' new heights move systems between pages from the first one's page on.
    if (changed)
        UpdateLayout(false, std::max<int16_t>(PageSpec::FindPageOfSystem(firstSystem), 1), kToLastPage, false, true);
    EndEditTransaction(changed, true);
    if (changed)
        AfterStaffToolChange();
    return changed;
}
