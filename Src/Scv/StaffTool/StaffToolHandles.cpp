// The staff tool's handles, built from what the drawing of the view reported: a staff handle left of each staff at
// the first measure of its system, a handle on every drawn staff name and on every drawn group name and bracket end.

#include "Scv/StaffTool/StaffToolUtil.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/DrawnItemReports.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/Durations.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace {

// Read only while a handle is being placed, so a change shows up on the handles made by the next
// build.
bool staffToolDelegated = false;
const GlobalReset staffToolDelegatedReset([] { staffToolDelegated = false; });

// Staff handles stand this far (device pixels) left of the staff's first measure.
constexpr int32_t kStaffHandleColumn = 12;

// Without a tool host the answer is false, so callers take the same path as for a view that is not
// in pages.
bool InStaffPageView() {
    ToolHost* host = GetToolHost();
    return host && host->CurrentViewMode() == ViewMode::Page;
}

// The position is stored relative to the draw origin: with the origin at (100, 50), a window point
// (130, 90) is kept as (30, 40). Whoever needs the window point again must add the origin back, as
// SnappedHandleMove does. x2 and y2 hold the same point in report units. A delegated tool's
// handles stay visible as far as the flag goes and differ only in style, so tests on the flag
// still find them.
void PlaceStaffToolHandle(SELECTIONS& h, POINT window) {
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    h.x = window.x - origin.x;
    h.y = window.y - origin.y;
    const EPOINT page = WindowPointToReportUnits(window);
    h.x2 = page.x;
    h.y2 = page.y;
    h.visible = true;
    h.style = staffToolDelegated ? HandleStyle::Invisible : HandleStyle::Square;
}

// A negative index from the list becomes null, and each caller then stops adding handles. The
// pointer refers to an entry of the list, so callers finish filling it before they add another.
SELECTIONS* AddStaffToolHandle(SelectionHandleList& list, int16_t kind, int16_t keyHigh, int16_t keyLow, int16_t subKey,
                               int16_t system) {
    const int at = list.AddHandle(keyHigh, keyLow, kind, subKey, system);
    return at < 0 ? nullptr : &list[at];
}

RECT WindowRectOf(const RECT& hiRes) {
    return ReportRectToWindow(EHRECT{hiRes.left, hiRes.top, hiRes.right, hiRes.bottom});
}

// The third view's special staff draws no measures: its handle stands in the column of the others, at its line.
void AddSpecialStaffHandles(SelectionHandleList& list, const std::set<std::pair<int16_t, uint16_t>>& done,
                            int16_t system, int32_t column) {
    const uint16_t viewList = StaffToolViewList();
    const IULIST shown(viewList);
    for (int slot = 1; slot <= shown.GetSize(); ++slot) {
        // Slots count from 1 and the list from 0, so slot 1 reads shown[0].
        const INSTUSED& entry = shown[slot - 1];
        IMTStaffInfo info;
        if (!entry.IsSpecialStaff() || done.count({system, static_cast<uint16_t>(entry.inst)}) != 0 ||
            !GetStaffInfoOf(system, static_cast<int16_t>(slot), info))
            continue;
        // The list number goes into keyHigh with keyLow 0, the same key form that AddStaffHandles
        // uses outside page view.
        SELECTIONS* h = AddStaffToolHandle(list, StaffHandleKind::Staff, static_cast<int16_t>(viewList), 0,
                                           static_cast<int16_t>(slot), kNoStaffSystem);
        if (!h)
            return;
        h->keys[1] = entry.inst;
        // This nonzero mark is what IsSpecialStaffHandle tests; AddStaffHandles does not set it on
        // the ordinary staves.
        h->keys[2] = 1;
        // Only the y of the converted point is used, so the 0 passed for x has no effect on the
        // handle.
        PlaceStaffToolHandle(*h, POINT{column, ReportPointToWindow(0, info.staffY).y});
    }
}

// A staff is reported once for each frame drawn, but gets one handle per system, made from the
// first frame met. If staff 3 has four frames in system 2, the first adds the pair (2, 3) to the
// set and the other three are skipped.
void AddStaffHandles(SelectionHandleList& list, bool pageView) {
    std::set<std::pair<int16_t, uint16_t>> done;
    std::optional<int32_t> column;
    int16_t drawn = 0;
    for (const IMTREPORT& frame : GetCurrentReportTable().reports) {
        // Staff 0 and numbers from kBeatStaff upwards get no handle. The insert stands last so
        // that a frame rejected by the earlier tests never enters the set.
        if (frame.staff == 0 || frame.staff >= static_cast<uint16_t>(kBeatStaff) ||
            !done.insert({frame.system, frame.staff}).second)
            continue;
        const int16_t system = pageView ? frame.system : kNoStaffSystem;
        // In page view the list number is the system's own number, marked by keyLow 1; otherwise
        // it is the view's list with keyLow 0.
        const auto listId = static_cast<int16_t>(pageView ? frame.system : StaffToolViewList());
        SELECTIONS* h = AddStaffToolHandle(list, StaffHandleKind::Staff, listId, pageView ? 1 : 0, frame.slot, system);
        if (!h)
            return;
        h->keys[1] = static_cast<int16_t>(frame.staff);
        const POINT at = FramePointToWindow(frame, frame.left, frame.topLine);
        PlaceStaffToolHandle(*h, POINT{at.x - kStaffHandleColumn, at.y});
        // Both values end up as those of the last frame that got a handle. The real system number
        // is kept, not kNoStaffSystem, because the special staves are looked up in the set by the
        // number the frames were entered under.
        column = at.x - kStaffHandleColumn;
        drawn = frame.system;
    }
    // With no ordinary staff drawn there is no column to line up with, so the special staves get
    // no handle either.
    if (!pageView && column)
        AddSpecialStaffHandles(list, done, drawn, *column);
}

void AddNameHandles(SelectionHandleList& list, bool pageView) {
    for (const StaffNameReport& r : GetCurrentReportTable().staffNames) {
        const StaffSystemInfo* system = FindStaffSystemInfo(r.system);
        // A system without information counts as showing full names.
        const bool full = !system || system->ShowsFullStaffNames();
        StaffSpec spec(r.staff);
        const StaffRecordRef ref = full ? spec.fullNamePos : spec.abbrvNamePos;
        // A tag of 0 means the staff has no separate position record, so the handle is keyed by
        // the name kind and the staff number: staff 4 with a full name gives FullName and 4.
        // Otherwise the handle takes the tag and cmper of the record. Handles with equal kind and
        // keyHigh therefore stand for one record, which the matching, moving and resetting of
        // names rely on.
        const int16_t tag = ref.tag != 0 ? ref.tag : full ? StaffHandleKind::FullName : StaffHandleKind::AbbrvName;
        const int16_t cmper = ref.tag != 0 ? ref.cmper : r.staff;
        const int16_t shown = pageView ? r.system : kNoStaffSystem;
        // The system is also stored as keyLow, which is where SnappedHandleMove looks for it on a
        // name handle.
        SELECTIONS* h = AddStaffToolHandle(list, tag, cmper, shown, 0, shown);
        if (!h)
            return;
        h->keys[1] = r.staff;
        // On name handles keys[2] is the slot in the score list, which a double-click passes to
        // the staff attributes; on staff handles the same key marks the special staff.
        h->keys[2] = static_cast<int16_t>(InstToSlot(kScoreIUList, r.staff, -1));
        h->values[6] = static_cast<int32_t>(r.marker);
        const RECT w = WindowRectOf(r.bounds);
        // The handle sits on the left edge at half height: bounds from 100 to 120 put it at y 110.
        PlaceStaffToolHandle(*h, POINT{w.left, (w.top + w.bottom) / 2});
    }
}

void AddGroupHandles(SelectionHandleList& list, bool pageView) {
    const IMTReportTable& table = GetCurrentReportTable();
    for (const GroupNameReport& r : table.groupNames) {
        const StaffSystemInfo* system = FindStaffSystemInfo(r.system);
        const int16_t shown = pageView ? r.system : kNoStaffSystem;
        SELECTIONS* h =
            AddStaffToolHandle(list, StaffHandleKind::Group, kScoreIUList, r.group, GroupHandlePart::Name, shown);
        if (!h)
            return;
        // Tells names in systems with abbreviated names (1) from those with full names (0).
        // SelectMatchingGroupHandles compares it, so selecting one form does not select the other.
        h->keys[1] = system && !system->ShowsFullStaffNames() ? 1 : 0;
        h->values[6] = static_cast<int32_t>(r.marker);
        const RECT w = WindowRectOf(r.bounds);
        PlaceStaffToolHandle(*h, POINT{w.left, (w.top + w.bottom) / 2});
    }
    for (const GroupBracketReport& r : table.groupBrackets) {
        const int16_t shown = pageView ? r.system : kNoStaffSystem;
        const RECT w = WindowRectOf(r.bounds);
        // The two ends share every key but the part, so each can be selected and matched
        // separately.
        for (int16_t part : {GroupHandlePart::BracketTop, GroupHandlePart::BracketBottom}) {
            SELECTIONS* h = AddStaffToolHandle(list, StaffHandleKind::Group, kScoreIUList, r.group, part, shown);
            if (!h)
                return;
            h->values[6] = static_cast<int32_t>(r.marker);
            PlaceStaffToolHandle(*h, POINT{w.left, part == GroupHandlePart::BracketTop ? w.top : w.bottom});
        }
    }
}

// The measures a staff system shows, first to last.
bool SystemMeasures(int16_t system, int16_t& first, int16_t& last) {
    // The stored end is one past the last measure: mestart 5 and mend 9 give measures 5 to 8. A
    // system that fails to load or holds no measure returns false and leaves both outputs
    // untouched.
    StaffSystemSpec shown;
    if (!shown.Load(system) || shown.mend <= shown.mestart)
        return false;
    first = shown.mestart;
    last = static_cast<int16_t>(shown.mend - 1);
    return true;
}

int16_t LastMeasure() {
    // At least 1, so a region running from measure 1 to the last never ends before it starts.
    return static_cast<int16_t>(std::max(MSPEC::CountMeasures(), 1));
}

// The system is left out of the comparison, so the name of group 3 in one system matches its name
// in another, but not its bracket ends, whose subKey differs.
bool SameCompanion(const SELECTIONS& a, const SELECTIONS& b) {
    return a.kind == b.kind && a.keyHigh == b.keyHigh && a.keyLow == b.keyLow && a.subKey == b.subKey;
}

} // namespace

void SetStaffToolDelegated(bool delegated) {
    staffToolDelegated = delegated;
}

bool IsStaffToolDelegated() {
    return staffToolDelegated;
}

// Rebuilds the whole list, so pointers taken from it earlier must not be used afterwards. The old
// list is copied before clearing because the selection is carried over from it. The region comes
// last: a valid one overrides the carried selection of the staff handles, while names and groups
// keep theirs.
void BuildStaffToolHandles() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    SelectionHandleList before = *list;
    list->ClearHandles();
    const bool pageView = InStaffPageView();
    AddStaffHandles(*list, pageView);
    AddNameHandles(*list, pageView);
    AddGroupHandles(*list, pageView);
    list->ApplySelectionFromList(before);
    SelectHandlesFromRegion();
}

// Kind 0 accepts staff, name and group handles. FullName stands for every name handle, since a
// name may carry the abbreviated kind or the tag of its own record; other kinds must match
// exactly. The pointers refer to the live list and last only until it is rebuilt. Without a list
// the result is empty.
std::vector<SELECTIONS*> SelectedStaffToolHandles(int16_t kind) {
    std::vector<SELECTIONS*> out;
    SelectionHandleList* list = GetHandleList();
    for (SELECTIONS* h = list ? list->NextSelectedHandle(nullptr) : nullptr; h; h = list->NextSelectedHandle(h))
        if (kind == 0 ? IsStaffHandle(*h) || IsNameHandle(*h) || IsGroupHandle(*h)
                      : (kind == StaffHandleKind::FullName ? IsNameHandle(*h) : h->kind == kind))
            out.push_back(h);
    return out;
}

SELECTIONS* FirstSelectedStaffToolHandle() {
    const std::vector<SELECTIONS*> selected = SelectedStaffToolHandles(0);
    return selected.empty() ? nullptr : selected.front();
}

// Extends the selection to the visible handles of the same record as the first selected name. That
// first one gets 1 in values[0] and the others 0. Selected names of other records are left as they
// are.
void SelectMatchingNameHandles() {
    SelectionHandleList* list = GetHandleList();
    const std::vector<SELECTIONS*> names = SelectedStaffToolHandles(StaffHandleKind::FullName);
    if (!list || names.empty())
        return;
    const SELECTIONS* primary = names.front();
    // A kind of 0 ends the list as well as the count does.
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& h = (*list)[i];
        if (!h.visible || h.kind != primary->kind || h.keyHigh != primary->keyHigh)
            continue;
        h.selected = true;
        h.values[0] = &h == primary ? 1 : 0;
    }
}

void SelectMatchingGroupHandles() {
    SelectionHandleList* list = GetHandleList();
    const std::vector<SELECTIONS*> groups = SelectedStaffToolHandles(StaffHandleKind::Group);
    if (!list || groups.empty())
        return;
    // Copies are compared so that the loop below does not read from the handles it is changing.
    std::vector<SELECTIONS> chosen;
    for (const SELECTIONS* g : groups)
        chosen.push_back(*g);
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& h = (*list)[i];
        if (!IsGroupHandle(h))
            continue;
        for (const SELECTIONS& c : chosen)
            if (SameCompanion(h, c) && h.keys[1] == c.keys[1]) {
                h.values[0] = (h.keys[0] == c.keys[0] && h.selected) ? 1 : 0;
                h.selected = true;
            }
    }
}

void DeselectGroupHandles() {
    // The selected handles are gathered before the first is cleared, so clearing does not disturb
    // the walk from one selected handle to the next.
    for (SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::Group))
        h->selected = false;
}

void DeselectNonGroupHandles() {
    for (SELECTIONS* h : SelectedStaffToolHandles(0))
        if (!IsGroupHandle(*h))
            h->selected = false;
}

// The kind is tested first because keys[2] holds a slot on name handles and is usually nonzero
// there.
bool IsSpecialStaffHandle(const SELECTIONS& h) {
    return IsStaffHandle(h) && h.keys[2] != 0;
}

// Only staff handles are counted, so selected names or groups do not change the answer.
bool OnlySpecialStaffSelected() {
    const std::vector<SELECTIONS*> staves = SelectedStaffToolHandles(StaffHandleKind::Staff);
    return staves.size() == 1 && IsSpecialStaffHandle(*staves.front());
}

int ScoreSlotOfHandle(const SELECTIONS& handle) {
    return InstToSlot(kScoreIUList, HandleStaff(handle), -1);
}

uint16_t StaffToolViewList() {
    return InStaffPageView() ? GetPageViewListID() : GetScrollViewListID();
}

// Region and handles are both translated to slots of the score list, so the comparison holds
// whichever list the view or the region uses. An empty or invalid region leaves the selection
// alone; otherwise every staff handle is set or cleared, and names and groups are skipped.
void SelectHandlesFromRegion() {
    const ScvRegion region(GetCurrentRegion(false));
    SelectionHandleList* list = GetHandleList();
    if (!list || region.IsEmpty() || !region.IsValid())
        return;
    const int16_t first = region.GetStartSlotIn(kScoreIUList, true), last = region.GetEndSlotIn(kScoreIUList, true);
    const bool pageView = InStaffPageView();
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& h = (*list)[i];
        if (!IsStaffHandle(h))
            continue;
        const int slot = ScoreSlotOfHandle(h);
        int16_t firstMeasure = 0, lastMeasure = 0;
        // In page view a staff has a handle in each system, so the system's measures must also
        // overlap the region: with measures 5 to 8 selected, the handle in a system showing 1 to 4
        // stays off. A system without measures is never selected.
        h.selected = slot >= first && slot <= last &&
                     (!pageView || (SystemMeasures(HandleSystem(h), firstMeasure, lastMeasure) &&
                                    region.OverlapsMeasureRange(firstMeasure, lastMeasure)));
    }
}

// Outside page view a click only clears the region; RegionFromSelectedStaves makes one from the
// selected handles. In page view the clicked staff and its system's measures are the start, which
// an existing region, shift or a double-click then widens.
void RegionFromStaffHandle(const SELECTIONS& handle, bool shift, bool doubleClick) {
    if (!IsStaffHandle(handle))
        return;
    if (!InStaffPageView()) {
        ClearCurrentRegion();
        return;
    }
    int16_t systemFirst = 0, systemLast = 0;
    const auto viewList = static_cast<int16_t>(GetPageViewListID());
    const auto slot = static_cast<int16_t>(InstToSlot(GetPageViewListID(), HandleStaff(handle), -1));
    // Slot 0 means the staff is not in the view's list. The current region then stays as it was.
    if (slot == 0 || !SystemMeasures(HandleSystem(handle), systemFirst, systemLast))
        return;
    ScvRegion region(GetCurrentRegion(false));
    const bool had = !region.IsEmpty() && region.IsValid();
    int16_t first = slot, last = slot;
    bool contains = false;
    if (had) {
        first = region.GetStartSlotIn(viewList, true);
        last = region.GetEndSlotIn(viewList, true);
        // True only if the region covers both the clicked staff and all measures of its system.
        contains =
            first <= slot && slot <= last && region.GetStartMeas() <= systemFirst && region.GetEndMeas() >= systemLast;
        // With slots 3 to 5 selected, a shift-click on slot 7 gives 3 to 7 and a plain click gives
        // 7 alone. A plain click inside a region that contains the system keeps 3 to 5.
        if (shift) {
            first = std::min(first, slot);
            last = std::max(last, slot);
        } else if (!contains) {
            first = last = slot;
        }
    }
    int16_t startMeas = systemFirst, endMeas = systemLast;
    int32_t startPos = GetMeasureStartPos(systemFirst), endPos = kEndOfMeasure;
    // A double-click replaces the measures with the whole document but keeps the slots chosen
    // above.
    if (doubleClick) {
        startMeas = 1;
        endMeas = LastMeasure();
        startPos = GetMeasureStartPos(1);
    } else if (had && shift) {
        // Measures 5 to 8 and a system showing 9 to 12 join to 5 to 12. The start position inside
        // measure 5 survives because the region begins before the system; a region beginning
        // inside or after it starts at the beginning of the first measure instead.
        startMeas = std::min(region.GetStartMeas(), systemFirst);
        endMeas = std::max(region.GetEndMeas(), systemLast);
        startPos = region.GetStartMeas() >= systemFirst ? GetMeasureStartPos(startMeas) : region.GetStartDuraPos();
        // The end mirrors the start: a region ending inside the system ends with the system's last measure.
        endPos = region.GetEndMeas() > systemLast ? region.GetEndDuraPos() : kEndOfMeasure;
    } else if (contains) {
        // The measures stay, but the region is widened to full measures at both ends.
        startMeas = region.GetStartMeas();
        endMeas = region.GetEndMeas();
        startPos = GetMeasureStartPos(startMeas);
    }
    SetCurrentRegionSlots(viewList, first, startMeas, startPos, last, endMeas, endPos);
}

// The region runs from the lowest to the highest selected slot, gaps included: slots 2 and 5 give
// 2 to 5. A slot of 0 is skipped because it means the staff is not in the list, which also lets 0
// stand for none found yet.
void RegionFromSelectedStaves() {
    if (InStaffPageView())
        return;
    const uint16_t viewList = GetScrollViewListID();
    int first = 0, last = 0;
    for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::Staff))
        if (const int slot = InstToSlot(viewList, HandleStaff(*h), -1); slot != 0) {
            first = first == 0 ? slot : std::min(first, slot);
            last = std::max(last, slot);
        }
    if (first == 0)
        return;
    SetCurrentRegionSlots(static_cast<int16_t>(viewList), static_cast<int16_t>(first), 1, GetMeasureStartPos(1),
                          static_cast<int16_t>(last), LastMeasure(), kEndOfMeasure);
}

void ExtendRegionToLastStaff(ScvRegion& region) {
    const uint16_t viewList = StaffToolViewList();
    // Read before the region's list is replaced, since the start slot has to be translated from
    // the old list.
    const int16_t first = region.GetStartSlotIn(static_cast<int16_t>(viewList), true);
    region.SetIUList(static_cast<int16_t>(viewList));
    region.SetStartSlot(first);
    region.SetEndSlot(static_cast<int16_t>(CountInstruments(viewList, -1)));
}

// The first selected handle decides the snapping, and the whole selection is meant to move by the
// one result.
POINT SnappedStaffToolMove(int16_t kind, int32_t dx, int32_t dy) {
    const std::vector<SELECTIONS*> selected = SelectedStaffToolHandles(kind);
    return selected.empty() ? POINT{dx, dy} : SnappedHandleMove(*selected.front(), dx, dy);
}

POINT SnappedHandleMove(const SELECTIONS& h, int32_t dx, int32_t dy) {
    if (!InStaffPageView())
        return POINT{dx, dy};
    // Only a positive system number is looked up; without a page the move is returned unsnapped.
    const int16_t system = IsNameHandle(h) ? h.keyLow : HandleSystem(h);
    const int16_t page = system > 0 ? PageSpec::FindPageOfSystem(system) : 0;
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    return page > 0 ? SnappedMoveOnPage(SnapItem::Staves, page, POINT{origin.x + h.x, origin.y + h.y}, dx, dy)
                    : POINT{dx, dy};
}
