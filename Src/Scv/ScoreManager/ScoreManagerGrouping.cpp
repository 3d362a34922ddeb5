// Grouping the staves into part nodes: every node is one instrument as the user thinks of it (a single staff, a
// section of identical instruments, a family section, a keyboard instrument of several staves), and most nodes bring
// an automatic staff group (bracket, name, barlines). After every edit of the staves the groups of each part are
// made to fit the instruments again, keeping the groups the user named or kept where they still fit.

#include "Scv/ScoreManager/ScoreManagerConstants.h"
#include "Scv/ScoreManager/ScoreManagerInstruments.h"

#include "Mensor/File/Stores/InstrumentRecord.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/ScoreManager/ScoreManagerController.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <vector>

namespace {

using namespace ScoreManagerValue;

// Written through the reference that AutomaticGroupingOption returns. Regroup reads it unless its
// force argument overrides it.
bool automaticGrouping = true;
const GlobalReset automaticGroupingReset([] { automaticGrouping = true; });

bool HasFamily(const SVInstrumentData* instrument) {
    return instrument && !GetInstrumentDatabase()->GetInstrumentFamilies(*instrument).empty();
}

// A third clef is the mark of a three-staff instrument. PlaceMultiStaffStaff then keeps the node
// open after the second staff.
bool IsOrganType(const SVInstrumentData& instrument) {
    return !instrument.clef3.IsEmpty();
}

// The walk over the staves: runs of staves of one instrument and of one family, and the staves of a multi-staff
// instrument while its node is not complete.
class PartNodeWalk {
public:
    explicit PartNodeWalk(SVPartSpec& part) : part_(part) {}

    // Takes the staves one by one in score order, because runs are found by comparing each staff
    // with the one before. Finish must follow the last staff, or the runs still open never become
    // nodes.
    void Place(int16_t staff) {
        current_ = StaffSpec(staff).instUuid;
        if (!PlaceMultiStaffStaff(staff))
            PlaceOrdinaryStaff(staff);
        // Updated only after the staff is placed: until then previous_ names the instrument of the
        // pending staves that a flush has to close.
        previous_ = current_;
        havePrevious_ = true;
    }

    // A pending multi-staff instrument and ordinary runs are never open together, since Start
    // empties the instrument run. So either the flush makes the last node or the remaining runs
    // are emitted here.
    void Finish() {
        if (!FlushMultiStaffRun(current_))
            part_.AddPartNodes(instrumentRun_, familyRun_, true);
    }

private:
    // Returns false, with nothing changed, for an unknown instrument or one without a second clef;
    // Place then treats the staff as an ordinary one.
    bool PlaceMultiStaffStaff(int16_t staff) {
        SVInstrumentData* instrument = GetInstrumentDatabase()->FindInstrumentByUuid(current_);
        if (!instrument || instrument->clef2.IsEmpty())
            return false;
        const uint16_t group = FindMultiStaffInstGroupOfStaff(staff);
        if (!pending_) {
            // The ordinary runs above this staff must become nodes before Start empties both
            // lists, or their staves would be lost from the part.
            part_.AddPartNodes(instrumentRun_, familyRun_, true);
            Start(staff, group);
            return true;
        }
        // A staff of another group ends the pending instrument even if the instrument is the same,
        // so two pianos in succession stay two nodes. The flush gets previous_ because current_
        // already belongs to the new staff.
        if (group != pendingGroup_) {
            FlushMultiStaffRun(previous_);
            Start(staff, group);
            return true;
        }
        // Two-staff example: staff 1 starts the run, staff 2 makes it {1,2}, sub is false, and the
        // node is added and the run closed. With a third clef, staves 4, 5, 6 give a sub-node for
        // {4,5} while the run stays pending, then a full node for {4,5,6}, as the run already
        // holds two staves when 6 arrives.
        const bool sub = IsOrganType(*instrument) && familyRun_.GetSize() == 1;
        familyRun_.Append(staff);
        InstrumentRecord record;
        if (Subsystem<InstrumentServices>().GetInstrumentById(instrument->instrumentId, record))
            part_.AddMultiStaffNode(record, familyRun_, sub);
        if (!sub) {
            familyRun_.SetSize(0);
            pending_ = false;
            pendingGroup_ = 0;
        }
        return true;
    }

    // Discards whatever the runs hold, so callers emit or flush them first.
    void Start(int16_t staff, uint16_t group) {
        instrumentRun_.SetSize(0);
        familyRun_.SetSize(0);
        familyRun_.Append(staff);
        pending_ = true;
        pendingGroup_ = group;
    }

    void PlaceOrdinaryStaff(int16_t staff) {
        // Comes first because a pending instrument keeps its staves in familyRun_, which the code
        // below uses for the family section.
        FlushMultiStaffRun(previous_);
        // A staff whose instrument is not one of the families' (a new staff, an unknown instrument) makes a node of
        // its own: staves that only share not being known are no section.
        if (!HasFamily(GetInstrumentDatabase()->FindInstrumentByUuid(current_))) {
            // The open runs are emitted before the lone staff so that the nodes keep the score's
            // order. Emptying both makes the next known staff begin new runs instead of joining
            // across this one.
            part_.AddPartNodes(instrumentRun_, familyRun_, true);
            instrumentRun_.SetSize(0);
            familyRun_.SetSize(0);
            SCVLIST<int16_t> alone;
            alone.Append(staff);
            part_.AddPartNodes(alone, alone, true);
            return;
        }
        if (instrumentRun_.GetSize() == 0 || (havePrevious_ && current_ == previous_)) {
            instrumentRun_.Append(staff);
            familyRun_.Append(staff);
            return;
        }
        // From here the instrument differs from the previous staff's. Say staves 1 and 2 share an
        // instrument, 3 is another of their family and 4 is of a different family. Staff 3 closes
        // the instrument run and emits {1,2} with family {1,2,3}, passing false; staff 4 closes
        // both and emits {3} with {1,2,3}, passing true as 3 > 1; Finish emits {4} with {4}.
        bool closeInstrument = instrumentRun_.GetSize() > 1;
        bool closeFamily = false;
        if (GetInstrumentDatabase()->InSameFamily(current_, previous_)) {
            familyRun_.Append(staff);
            // A single staff of the family needs no section of its own, so the instrument run just
            // moves on to this staff while the family run keeps growing.
            if (!closeInstrument) {
                instrumentRun_.SetSize(0);
                instrumentRun_.Append(staff);
            }
        } else {
            closeFamily = true;
            closeInstrument = closeInstrument || instrumentRun_.GetSize() == 1;
        }
        EmitPendingRuns(staff, closeInstrument, closeFamily);
    }

    // The runs that the staff closes become nodes, and the staff starts the runs anew.
    void EmitPendingRuns(int16_t staff, bool closeInstrument, bool closeFamily) {
        // Nothing is closed when a lone staff is followed by a relative; the caller has already
        // put the staff into both runs.
        if (!closeInstrument && !closeFamily)
            return;
        // The last argument is true only when the family ends here and holds more staves than its
        // last instrument run. While the family goes on, it is false.
        part_.AddPartNodes(instrumentRun_, familyRun_,
                           closeInstrument && closeFamily && familyRun_.GetSize() > instrumentRun_.GetSize());
        if (closeInstrument)
            instrumentRun_.SetSize(0);
        instrumentRun_.Append(staff);
        if (closeFamily) {
            familyRun_.SetSize(0);
            familyRun_.Append(staff);
        }
    }

    // A pending multi-staff instrument gets its node; false when none was pending.
    bool FlushMultiStaffRun(const UuidBytes& uuid) {
        // The uuid must be that of the pending staves' instrument, as it selects the record for a
        // run of one staff. The result tells Finish whether the ordinary runs still need emitting.
        if (!pending_ || familyRun_.GetSize() == 0)
            return false;
        // One staff means that the second never followed, so no node exists yet and it is made
        // here. With two staves the node was already added as a sub-node, and only its flag has to
        // change.
        if (familyRun_.GetSize() == 1) {
            SVInstrumentData* instrument = GetInstrumentDatabase()->FindInstrumentByUuid(uuid);
            InstrumentRecord record;
            if (instrument && Subsystem<InstrumentServices>().GetInstrumentById(instrument->instrumentId, record))
                part_.AddMultiStaffNode(record, familyRun_, false);
        } else if (part_.partNodes.GetSize() > 0) {
            // An organ whose third staff did not follow: its two staves are an instrument of their own.
            part_.partNodes[part_.partNodes.GetSize() - 1].isSubNode = false;
        }
        familyRun_.SetSize(0);
        pending_ = false;
        pendingGroup_ = 0;
        return true;
    }

    // Held by reference and filled as the walk proceeds, so the part must outlive the walk.
    SVPartSpec& part_;
    UuidBytes current_{};
    UuidBytes previous_{};
    bool havePrevious_ = false;
    SCVLIST<int16_t> instrumentRun_;
    // Serves two purposes: the staves of the current family section or, while pending_ is set,
    // those of the unfinished multi-staff instrument.
    SCVLIST<int16_t> familyRun_;
    bool pending_ = false;
    uint16_t pendingGroup_ = 0;
};

bool ListHolds(const SCVLIST<int16_t>& list, int16_t value) {
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == value)
            return true;
    return false;
}

// Compares only the end staves, in order; measures and brackets are left to the caller.
bool SameStaves(const GroupSpecData& a, const GroupSpecData& b) {
    return a.startInst == b.startInst && a.endInst == b.endInst;
}

// The group's range (by the staves at its ends in the list) holds the staff.
bool RangeHolds(const IULIST& list, const GroupSpecData& group, int16_t staff) {
    // FindStaff yields 0 for a staff that is not in the list. After the swap a is the smaller
    // slot, so testing a alone detects either end missing. Ends at slots 5 and 2 become 2 and 5,
    // and a staff at slot 3 is inside.
    int a = list.FindStaff(group.startInst, -1), b = list.FindStaff(group.endInst, -1);
    const int s = list.FindStaff(staff, -1);
    if (a > b)
        std::swap(a, b);
    return s != 0 && a != 0 && a <= s && s <= b;
}

// The pointers lead into the part's own lists and hold only while no node or group is added or
// removed.
std::vector<SVPartNodeGroup*> NewGroups(SVPartSpec& part) {
    std::vector<SVPartNodeGroup*> groups;
    for (int i = 0; i < part.partNodes.GetSize(); ++i)
        for (int k = 0; k < part.partNodes[i].groupDefs.GetSize(); ++k)
            groups.push_back(&part.partNodes[i].groupDefs[k]);
    return groups;
}

void SaveGroup(const SVPartNodeGroup& def, int16_t id) {
    GroupSpec group;
    // The cast copies just the GroupSpecData portion; the rest of the GroupSpec stays as
    // constructed.
    static_cast<GroupSpecData&>(group) = def.group;
    group.Save(id, kScoreIUList);
}

} // namespace

bool& AutomaticGroupingOption() {
    return automaticGrouping;
}

// Appends to out without clearing it, and adds nothing when there is no view or no tree.
void ScoreManagerInstrumentsController::CollectStaffOrder(std::deque<int16_t>& out) {
    if (!view || !view->Root())
        return;
    for (const ScoreManagerTreeNode* node : view->Root()->children)
        for (const int16_t staff : node->GetStaffList())
            out.push_back(staff);
}

void ScoreManagerInstrumentsController::BuildPartNodes(SVPartSpec& part, bool fromView) {
    std::deque<int16_t> order;
    if (fromView) {
        CollectStaffOrder(order);
    } else {
        const IULIST list(kScoreIUList);
        // Slots count from 1 for GetEntry but from 0 for the index operator, hence slot - 1. A
        // staff number of 0 ends the list.
        for (int slot = 1; const int16_t staff = list.GetEntry(slot, -1); ++slot)
            if (!list[slot - 1].IsSpecialStaff())
                order.push_back(staff);
    }
    PartNodeWalk walk(part);
    for (const int16_t staff : order)
        walk.Place(staff);
    walk.Finish();
}

// Takes every group of the current part that loads, including those the user made; Regroup tells
// them apart later by familyId, subNode and allSame.
void ScoreManagerInstrumentsController::CollectAutomaticGroups(SCVLIST<SVPartNodeGroup>& out) {
    out.SetSize(0);
    const IULIST list(kScoreIUList);
    SCVLIST<int32_t> ids;
    list.CollectInstrumentIds(ids);
    for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);) {
        GroupSpec spec;
        if (!spec.Load(group, kScoreIUList))
            continue;
        SVPartNodeGroup def;
        def.group = spec;
        def.groupId = group;
        def.SetInstrumentInfo(list, ids);
        out.Append(def);
    }
}

// Records the groups and staff list of each part holding at least one of the staves, for
// RestoreGroupsForParts to compare with after the edit. An empty staves list captures nothing.
void ScoreManagerInstrumentsController::CaptureGroupsForParts(std::vector<GroupsForPart>& out,
                                                              const std::deque<int16_t>& staves, bool skipFlagged) {
    ForEachPart([&](uint16_t part) {
        if (skipFlagged && IsCurrentPartStaffStylesUnlinked())
            return true;
        const IULIST list(kScoreIUList);
        if (std::none_of(staves.begin(), staves.end(), [&](int16_t s) { return list.FindStaff(s, -1) != 0; }))
            return true;
        GroupsForPart captured;
        captured.partId = part;
        captured.list = list;
        CollectAutomaticGroups(captured.groups);
        out.push_back(std::move(captured));
        return true;
    });
}

// Builds new nodes and groups from the present staves, then reconciles them with groupsBefore. An
// old automatic group is kept if an equal new one exists, moved if a related one exists, and
// otherwise deleted when the edit touched it. Here first and last are the edited staves, or the
// two kAllStaves constants for the whole score.
void ScoreManagerInstrumentsController::Regroup(const IULIST& before, const SCVLIST<SVPartNodeGroup>& groupsBefore,
                                                int16_t first, int16_t last, bool fromView, bool force) {
    const bool grouping = AutomaticGroupingOption() || force;
    SVPartSpec part;
    part.makeNodeGroups = grouping;
    BuildPartNodes(part, fromView);
    part.ApplyNodeStaffOrder(kScoreIUList, false);
    part.UpdateGroupInstrumentInfo();
    const IULIST now(kScoreIUList);
    const bool allStaves = first == kAllStavesFirst && last == kAllStavesLast;
    const std::vector<SVPartNodeGroup*> made = NewGroups(part);
    // Ids are collected here and deleted only at the end, so that groups can still be loaded and
    // compared during the passes below.
    SCVLIST<int16_t> doomed;
    // A new group over the same staves with the same bracket as one the part had already is not wanted twice.
    for (SVPartNodeGroup* fresh : made)
        for (int i = 0; i < groupsBefore.GetSize(); ++i) {
            const SVPartNodeGroup& old = groupsBefore[i];
            // An old group that fails this test is treated as the user's: it wins over an equal
            // new group, and the second pass skips it.
            const bool automatic = old.familyId != 0 && (!old.subNode || old.allSame);
            if (!automatic && SameStaves(old.group, fresh->group) && old.group.bracket.id == fresh->group.bracket.id &&
                !ListHolds(doomed, fresh->groupId))
                doomed.Append(fresh->groupId);
        }
    for (int i = 0; i < groupsBefore.GetSize(); ++i) {
        // A copy, because its end staves may be changed below while groupsBefore stays as
        // captured.
        SVPartNodeGroup old = groupsBefore[i];
        if (ListHolds(doomed, old.groupId) || old.familyId == 0 || (old.subNode && !old.allSame))
            continue;
        SVPartNodeGroup match = old;
        // The search overwrites match with the new group it found, so match.groupId is the
        // duplicate to delete, while the old group keeps its id and settings.
        if (part.FindGroupDef(match)) {
            doomed.Append(match.groupId);
            // The staves are the same but an instrument at either end was replaced, so the old
            // group takes over the new names. With old text blocks 12 and 0 and new ones 20 and
            // 21, block 12 is deleted if nothing else uses it, 0 is skipped, and 20 and 21 are
            // saved.
            if (old.group.startMeas == 1 &&
                (old.firstInstrumentId != match.firstInstrumentId || old.lastInstrumentId != match.lastInstrumentId)) {
                GroupSpec current;
                if (current.Load(old.groupId, kScoreIUList)) {
                    for (const int16_t block : {current.fullNameID, current.abrvNameID})
                        if (block != 0 && block != match.group.fullNameID && block != match.group.abrvNameID &&
                            IsNameTextUsedOnce(block, block == current.fullNameID))
                            TextBlockDef::Delete(static_cast<uint16_t>(block));
                    current.fullNameID = match.group.fullNameID;
                    current.abrvNameID = match.group.abrvNameID;
                    current.Save(old.groupId, kScoreIUList);
                }
            }
            continue;
        }
        // With grouping off, an old group without an equal stays as it is, neither moved nor
        // deleted.
        if (!grouping)
            continue;
        SVPartNodeGroup kin = old;
        // A looser match: the old group moves to the new group's end staves and is saved under its
        // own id, keeping its other settings, and the new one is dropped.
        if (part.FindMatchingGroupDef(kin)) {
            doomed.Append(kin.groupId);
            old.group.startInst = kin.group.startInst;
            old.group.endInst = kin.group.endInst;
            SaveGroup(old, old.groupId);
            // The move may have put the group exactly over another old one with the same measures.
            // One of the two goes: the moved group if it is a sub-node, otherwise the other.
            for (int k = 0; k < groupsBefore.GetSize(); ++k) {
                const SVPartNodeGroup& other = groupsBefore[k];
                if (k == i || ListHolds(doomed, other.groupId) || !SameStaves(other.group, old.group) ||
                    other.group.startMeas != old.group.startMeas || other.group.endMeas != old.group.endMeas)
                    continue;
                doomed.Append(old.subNode ? old.groupId : other.groupId);
                break;
            }
            continue;
        }
        // Both lists are checked because a staff removed or moved by the edit may lie in the
        // group's range only in the earlier one. Groups holding neither edited staff in either
        // list are left alone.
        if (allStaves || RangeHolds(now, old.group, first) || RangeHolds(now, old.group, last) ||
            RangeHolds(before, old.group, first) || RangeHolds(before, old.group, last))
            doomed.Append(old.groupId);
    }
    for (int i = 0; i < doomed.GetSize(); ++i)
        DeleteStaffGroup(doomed[i]);
    UpdateAllMultiStaffInstGroups();
}

// Each part has to be current while it is regrouped, since Regroup works on the current part's
// staff list. The part that was current on entry is set again at the end.
void ScoreManagerInstrumentsController::RestoreGroupsForParts(std::vector<GroupsForPart>& parts, int16_t first,
                                                              int16_t last) {
    if (parts.empty())
        return;
    const uint16_t entered = GetCurrentPartId();
    for (GroupsForPart& captured : parts) {
        SetCurrentPart(captured.partId, false);
        Regroup(captured.list, captured.groups, first, last, false, false);
    }
    SetCurrentPart(entered, false);
}

void ScoreManagerInstrumentsController::AutoGroupInstruments() {
    const ScoreManagerUpdateSuspender suspender;
    StartEditTransaction(LibraryString::AutoGroupCaption);
    // Every group goes first, so Regroup gets an empty list of old ones and keeps all the groups
    // it makes. Its force argument makes this work even with automatic grouping switched off.
    DeleteAllStaffGroups();
    const IULIST list(kScoreIUList);
    Regroup(list, SCVLIST<SVPartNodeGroup>(), kAllStavesFirst, kAllStavesLast, false, true);
    ReorderIUListsLikeScore(true);
    EndEditTransaction(false, true);
    UpdateScoreViews(kRedrawHint);
    if (view)
        view->Rebuild(0, true);
}
