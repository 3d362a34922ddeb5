#include "Scv/PageLayout/PageLayoutUtilities.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/OptimizedStaffServices.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/StaffSystemOptimisation.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kLayers = 4;
// The exempt-from-hiding bit of the staff record's second word.
constexpr int16_t kExemptFromHidingBit = 0x0001;
// A system flag: its span reaches further, to the measure its split record names.
constexpr int16_t kSystemSplitSpan = 0x0004;
// Every staff-style range that a check looks at; the pickup of measure 1 is not part of the music.
constexpr int32_t kMeasureStart = 0;

bool IsExempt(const StaffSpec& spec) {
    return (spec.capoLowFret & kExemptFromHidingBit) != 0;
}

bool CountsAsHidden(const StaffSpec& spec) {
    const int mode = spec.GetHideMode();
    return mode == kHideInPageView || (mode == kHideInScorePageView && GetCurrentPartId() == 0);
}

// The staff-style ranges of a staff, in order.
std::vector<MeasPointRange> StyleRanges(int16_t staff) {
    std::vector<MeasPointRange> ranges;
    const int count = CountStaffStyleAssigns(staff);
    for (int i = 0; i < count; ++i) {
        StaffStyleAssign assign;
        if (LoadStaffStyleAssign(staff, i, assign))
            ranges.push_back(assign.range);
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const MeasPointRange& a, const MeasPointRange& b) { return a.start < b.start; });
    return ranges;
}

int CompareDeleteSlots(const void* a, const void* b) {
    return static_cast<const DeleteSlot*>(a)->slot - static_cast<const DeleteSlot*>(b)->slot;
}

// The slot of a staff in the list (1-based), 0 when it is not there.
int SlotOf(const IULIST& list, int16_t staff) {
    return list.FindStaff(staff, -1);
}

// The staff leaves the slot and the staves below move up into its room.
void RemoveSlotClosingGap(IULIST& list, int slot) {
    const int32_t below = list.GetSeparationBelow(slot);
    list.RemoveAt(slot - 1);
    list.ShiftDistances(-below, slot, list.GetSize());
}

// The first group of the score's list bound to go only whole that holds the staff and overlaps the measures; its
// slots in the score's list. False when none does.
bool FindOptimisedGroupOfStaff(int16_t staff, int16_t firstMeasure, int16_t lastMeasure, int& firstSlot,
                               int& lastSlot) {
    const int slot = InstToSlot(kScoreIUList, staff, -1);
    for (int16_t id = 0; GetNextGroupId(id, kScoreIUList);) {
        GroupSpec group;
        if (!group.Load(id, kScoreIUList) || group.GetGroupOptMode() != OptimisationKind::AllTogether ||
            group.startMeas > lastMeasure || (group.endMeas != 0 && group.endMeas < firstMeasure))
            continue;
        firstSlot = InstToSlot(kScoreIUList, group.startInst, -1);
        lastSlot = InstToSlot(kScoreIUList, group.endInst, -1);
        if (firstSlot > lastSlot)
            std::swap(firstSlot, lastSlot);
        if (slot >= firstSlot && slot <= lastSlot)
            return true;
    }
    return false;
}

// The staves of the score's list in the slot range that the system's list leaves out and must show over the
// measures (with force, every one not hidden throughout them) put back below the staves they follow in the score,
// their room made again; with wholeGroups a group bound to go only whole comes back with all its staves. The
// number of staves put back.
int PutStavesBack(IULIST& system, int16_t firstMeasure, int16_t lastMeasure, bool force, int16_t firstSlot,
                  int16_t lastSlot, bool wholeGroups) {
    const IULIST score(kScoreIUList);
    if (system.GetSize() == score.GetSize())
        return 0;
    int inserted = 0;
    for (int j = 1; j <= score.GetSize(); ++j) {
        const int16_t staff = score.GetEntry(j, -1);
        if (staff == 0 || SlotOf(system, staff) != 0 || j < firstSlot || j > lastSlot ||
            StaffHiddenThroughout(firstMeasure, staff, lastMeasure))
            continue;
        if (!StaffExemptFromHiding(staff, firstMeasure, lastMeasure) && !force &&
            IsStaffEmpty(staff, firstMeasure, lastMeasure))
            continue;
        int groupFirst = 0, groupLast = 0;
        if (wholeGroups && FindOptimisedGroupOfStaff(staff, firstMeasure, lastMeasure, groupFirst, groupLast)) {
            for (int k = groupFirst; k <= groupLast; ++k)
                if (const int16_t member = score.GetEntry(k, -1); member != 0 && system.AddStaffAsInScore(member, 0))
                    ++inserted;
            j = std::max(j, groupLast);
        } else if (system.AddStaffAsInScore(staff, 0)) {
            ++inserted;
        }
    }
    return inserted;
}

// The measures a laid-out system spans, its split record reaching further as in the stored form; false before it
// has measures.
bool DrawnSystemSpan(const StaffSystemInfo& info, int16_t& firstMeasure, int16_t& lastMeasure) {
    firstMeasure = info.spec.mestart;
    lastMeasure = static_cast<int16_t>(info.spec.mend - 1);
    if ((info.spec.staveflag & kSystemSplitSpan) && info.split.preSplitMeas - 1 > lastMeasure)
        lastMeasure = static_cast<int16_t>(info.split.preSplitMeas - 1);
    return firstMeasure > 0 && lastMeasure >= firstMeasure;
}

} // namespace

bool GetSystemMeasureSpan(int16_t system, int16_t& firstMeasure, int16_t& lastMeasure) {
    StaffSystemSpec spec;
    if (!spec.Load(system))
        return false;
    firstMeasure = spec.mestart;
    lastMeasure = static_cast<int16_t>(spec.mend - 1);
    int16_t words[kOtherInciWords] = {};
    if ((spec.staveflag & kSystemSplitSpan) &&
        LoadOtherInci(OtherTag::FrozenSplit, static_cast<uint16_t>(system), 0, words) && words[0] - 1 > lastMeasure)
        lastMeasure = static_cast<int16_t>(words[0] - 1);
    return firstMeasure > 0;
}

bool IsStaffEmpty(int16_t staff, int16_t firstMeasure, int16_t lastMeasure) {
    for (int16_t m = firstMeasure; m <= lastMeasure && m > 0; ++m) {
        if (DetailInciExists(DetailTag::ChordAssign, static_cast<uint16_t>(staff), static_cast<uint16_t>(m), 0))
            return false;
        for (int layer = 0; layer < kLayers; ++layer) {
            TGRAF graph;
            if (!graph.LoadLayerRaw(staff, m, layer))
                continue;
            for (int i = 0; i < graph.GetEntryCount(); ++i)
                if (const TENTRY* entry = graph.GetEntry(i); entry && (entry->ef & EntryFlag::Note))
                    return false;
        }
    }
    return true;
}

bool StaffExemptFromHiding(int16_t staff, int16_t firstMeasure, int16_t lastMeasure) {
    // The staff as it stands at the start of the range (with its staff styles there), or a style over the range.
    if (IsExempt(StaffSpec(staff, MeasPoint{firstMeasure, kMeasureStart})))
        return true;
    for (const MeasPointRange& r : StyleRanges(staff))
        if (r.end.meas >= firstMeasure && r.start.meas <= lastMeasure && IsExempt(StaffSpec(staff, r.start)))
            return true;
    return false;
}

bool StaffHiddenThroughout(int16_t firstMeasure, int16_t staff, int16_t lastMeasure) {
    // Hidden at the start of the range (the music's start in measure 1, after its pickup) and wherever a staff
    // style begins inside the range or ends before its end: the stretches between them take the staff's own
    // record, which hides it too.
    const MeasPoint start{firstMeasure, firstMeasure == 1 ? GetMeasureStartPos(1) : kMeasureStart};
    const MeasPoint end{lastMeasure, kEndOfMeasure};
    if (!CountsAsHidden(StaffSpec(staff, start)))
        return false;
    for (const MeasPointRange& r : StyleRanges(staff)) {
        if (start < r.start && r.start <= end && !CountsAsHidden(StaffSpec(staff, r.start)))
            return false;
        MeasPoint after = r.end;
        if (after.Next() && start < after && after <= end && !CountsAsHidden(StaffSpec(staff, after)))
            return false;
    }
    return true;
}

void BuildOptGroupList(uint16_t systemList, int16_t firstMeasure, int16_t lastMeasure, SCVLIST<GroupTrack>& groups) {
    const IULIST list(systemList);
    for (int16_t id = 0; GetNextGroupId(id, kScoreIUList);) {
        GroupSpec group;
        if (!group.Load(id, kScoreIUList))
            continue;
        const auto kind = static_cast<int16_t>(group.GetGroupOptMode());
        if (kind == OptimisationKind::OneByOne || group.startMeas > firstMeasure || group.endMeas < lastMeasure)
            continue;
        GroupTrack track;
        track.group = id;
        track.kind = kind;
        track.firstSlot = static_cast<int16_t>(SlotOf(list, group.startInst));
        track.lastSlot = static_cast<int16_t>(SlotOf(list, group.endInst));
        if (track.firstSlot > track.lastSlot)
            std::swap(track.firstSlot, track.lastSlot);
        groups.Append(track);
    }
}

void BuildHiddenStaffList(int count, SCVLIST<DeleteSlot>& slots, uint16_t list, int16_t firstMeasure,
                          int16_t lastMeasure, int16_t firstSlot, int16_t lastSlot) {
    const IULIST system(list);
    for (int s = count; s >= 1; --s) {
        const int16_t staff = system.GetEntry(s, -1);
        if (staff == 0)
            break;
        const int scoreSlot = InstToSlot(kScoreIUList, staff, -1);
        if (StaffExemptFromHiding(staff, firstMeasure, lastMeasure) || scoreSlot < firstSlot || scoreSlot > lastSlot ||
            !IsStaffEmpty(staff, firstMeasure, lastMeasure))
            continue;
        slots.Append(DeleteSlot{static_cast<int16_t>(s), 0});
    }
    slots.Sort(CompareDeleteSlots);
}

void ProcessOptGroupList(SCVLIST<DeleteSlot>& slots, const SCVLIST<GroupTrack>& groups) {
    for (int g = 0; g < groups.GetSize(); ++g) {
        const GroupTrack& track = groups[g];
        auto inGroup = [&track](const DeleteSlot& d) { return d.slot >= track.firstSlot && d.slot <= track.lastSlot; };
        if (track.kind == OptimisationKind::AllTogether) {
            int found = 0;
            for (int i = 0; i < slots.GetSize(); ++i)
                if (inGroup(slots[i])) {
                    slots[i].groupID = track.group;
                    ++found;
                }
            if (found == track.lastSlot - track.firstSlot + 1)
                continue;
        } else if (track.kind != OptimisationKind::Never) {
            continue;
        }
        for (int i = slots.GetSize() - 1; i >= 0; --i)
            if (inGroup(slots[i]))
                slots.RemoveAt(i);
    }
}

void ProcessOptStaffList(int count, SCVLIST<DeleteSlot>& slots) {
    while (slots.GetSize() > 0 && slots.GetSize() >= count) {
        const int16_t group = slots[0].groupID;
        slots.RemoveAt(0);
        if (group == 0)
            continue;
        for (int i = slots.GetSize() - 1; i >= 0; --i)
            if (slots[i].groupID == group)
                slots.RemoveAt(i);
    }
}

bool OptimizeSystem(uint16_t list, int16_t firstMeasure, int16_t lastMeasure, int16_t firstSlot, int16_t lastSlot) {
    IULIST system(list);
    const int count = system.GetSize();
    SCVLIST<GroupTrack> groups;
    BuildOptGroupList(list, firstMeasure, lastMeasure, groups);
    SCVLIST<DeleteSlot> slots;
    BuildHiddenStaffList(count, slots, list, firstMeasure, lastMeasure, firstSlot, lastSlot);
    ProcessOptGroupList(slots, groups);
    ProcessOptStaffList(count, slots);
    if (slots.GetSize() == 0)
        return false;
    for (int i = slots.GetSize() - 1; i >= 0; --i)
        RemoveSlotClosingGap(system, slots[i].slot);
    system.SaveAll(list, false);
    return true;
}

bool OptimizeSystems(int16_t firstSystem, int16_t lastSystem, int16_t firstSlot, int16_t lastSlot) {
    if (lastSystem == 0)
        lastSystem = kLastSystem;
    if (GetLayoutRecalcOptions().recalcRetainFrozenMeasures)
        UpdateLayout(false, 1, kToLastPage, false, true);
    bool changed = false;
    for (int16_t n = std::max<int16_t>(firstSystem, 1); n <= lastSystem && StaffSystemSpec::Exists(n); ++n) {
        int16_t first = 0, last = 0;
        if (GetSystemMeasureSpan(n, first, last)) {
            StaffSystemSpec(n).EnsureStaffList();
            changed |= OptimizeSystem(static_cast<uint16_t>(n), first, last, firstSlot, lastSlot);
        }
    }
    return changed;
}

bool RestoreStaves(int16_t firstSystem, int16_t lastSystem, bool force, int16_t firstSlot, int16_t lastSlot) {
    bool changed = false;
    if (lastSystem == 0)
        lastSystem = kLastSystem;
    for (int16_t n = std::max<int16_t>(firstSystem, 1); n <= lastSystem && StaffSystemSpec::Exists(n); ++n) {
        int16_t first = 0, last = 0;
        if (!GetSystemMeasureSpan(n, first, last) || !IUListExists(static_cast<uint16_t>(n)))
            continue;
        IULIST system(static_cast<uint16_t>(n));
        if (PutStavesBack(system, first, last, force, firstSlot, lastSlot, false) > 0) {
            system.SaveAll(static_cast<uint16_t>(n), false);
            changed = true;
        }
    }
    return changed;
}

bool DropHiddenStaves(StaffSystemInfo& info) {
    int16_t first = 0, last = 0;
    if (!DrawnSystemSpan(info, first, last))
        return false;
    bool dropped = false;
    // A system keeps one staff, hidden or not.
    for (int slot = info.iuList.GetSize(); slot >= 1 && info.iuList.GetSize() > 1; --slot) {
        const int16_t staff = info.iuList.GetEntry(slot, kIUPlainStaff);
        if (staff != 0 && StaffHiddenThroughout(first, staff, last)) {
            RemoveSlotClosingGap(info.iuList, slot);
            dropped = true;
        }
    }
    if (dropped)
        info.iuList.SaveAll(info.iuList.id, false);
    return dropped;
}

int ShowStavesAgain(StaffSystemInfo& info, bool force, int16_t firstSlot, int16_t lastSlot) {
    int16_t first = 0, last = 0;
    if (!DrawnSystemSpan(info, first, last))
        return 0;
    const int count = PutStavesBack(info.iuList, first, last, force, firstSlot, lastSlot, true);
    if (count > 0)
        info.iuList.SaveAll(info.iuList.id, false);
    return count;
}

namespace {

// Laying out a system looks again at the staves it leaves out.
class OptimizedStaves : public OptimizedStaffServices {
public:
    bool RecheckOptimizedStaves(StaffSystemInfo& system, bool dropHidden) override {
        const bool dropped = dropHidden && DropHiddenStaves(system);
        return ShowStavesAgain(system, false, 1, kAllSlots) > 0 || dropped;
    }
};

// The staff tool's commands leave staves out of systems and take them back.
class ToolOptimisation : public StaffSystemOptimisation {
public:
    bool OptimizeSystems(int16_t firstSystem, int16_t lastSystem, int16_t firstSlot, int16_t lastSlot) override {
        return ::OptimizeSystems(firstSystem, lastSystem, firstSlot, lastSlot);
    }
    bool RestoreStaves(int16_t firstSystem, int16_t lastSystem, bool force, int16_t firstSlot,
                       int16_t lastSlot) override {
        return ::RestoreStaves(firstSystem, lastSystem, force, firstSlot, lastSlot);
    }
};

const GlobalReset optimisationRegistered(
    [] {
        static OptimizedStaves staves;
        RegisterSubsystem<OptimizedStaffServices>(&staves);
        static ToolOptimisation tools;
        RegisterSubsystem<StaffSystemOptimisation>(&tools);
    },
    ResetRound::StartUp);

} // namespace
