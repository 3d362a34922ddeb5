/*
 * Adds staves to, and removes them from, the score's list and the stored lists of the staff
 * systems. AddNewStavesAt saves a record for each free number and hands it to InsertNewStaffEntry,
 * which enters the staff in the lists and has ShiftStavesBelow make room. DeleteStaff goes through
 * RemoveStaffFromLists, which mends the groups, drops the slots and clears the music, and then
 * deletes the record. Slots count from 1, with 0 for not found, while the lists are indexed from
 * 0. Music and records are deleted only while the score is the current part.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/StaffOperations.h"

#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"

#include <vector>

namespace {

constexpr int16_t kFirstStaffNumber = 1;

// The staff systems' lists of the current part: every stored list but the score's and the special families.
std::vector<uint16_t> SystemLists() {
    std::vector<uint16_t> lists;
    // The walk starts at -1 so that list 0 is visited as well.
    for (int32_t id = -1; GetNextListId(id);) {
        const auto list = static_cast<uint16_t>(id);
        if (list == kScoreIUList || IsSpecialIUList(list) || (list >= kFirstExtraIUList && list <= kLastExtraIUList))
            continue;
        lists.push_back(list);
    }
    return lists;
}

INSTUSED WholePieceEntry(int16_t staff, int32_t distance) {
    INSTUSED entry;
    entry.inst = staff;
    entry.separ = distance;
    return entry;
}

// The slot of the first staff from the score's slot on that the other list holds; 0 when none.
int FirstPresentSlot(const IULIST& score, int from, const IULIST& other) {
    // A system may lack some of the score's staves. With 1, 2, 3, 4 in the score and 1, 4 in the
    // system, a search from slot 2 passes 2 and 3 and returns 2, the slot of staff 4 in the
    // system.
    for (int s = from; s <= score.GetSize(); ++s)
        if (const int at = other.FindStaff(score[s - 1].inst, -1); at != 0)
            return at;
    return 0;
}

int32_t LastDistance(const IULIST& list) {
    return list.GetSize() > 0 ? list[list.GetSize() - 1].separ : 0;
}

} // namespace

bool InsertNewStaffEntry(int slot, int32_t separation, int16_t staff, bool insert) {
    IULIST score(kScoreIUList);
    const bool atSlot = insert && slot >= 1 && slot <= score.GetSize();
    if (atSlot) {
        // The new staff takes over the distance of the staff now in the slot; that one and those
        // after it are moved down at the end.
        const INSTUSED entry = WholePieceEntry(staff, score[slot - 1].separ);
        for (uint16_t id : SystemLists()) {
            IULIST list(id);
            const int at = FirstPresentSlot(score, slot, list);
            // Where the system holds none of the staves from the slot on, the new one goes to its
            // end: a last distance of 600 and a separation of 200 give 800.
            const INSTUSED mine =
                WholePieceEntry(staff, at != 0 ? list[at - 1].separ : LastDistance(list) + separation);
            if (at != 0)
                list.InsertAt(at - 1, 1, &mine);
            else
                list.Append(mine);
            list.SaveAll(id, false);
        }
        if (!score.InsertAt(slot - 1, 1, &entry) || !score.SaveAll(kScoreIUList, true))
            return false;
        // Comes after the lists are saved, because they are loaded again and searched for the new
        // staff. Distances 0, 200, 400 with an insert at slot 2 and a separation of 200 become 0,
        // 200, 200, 400 and then 0, 200, 400, 600.
        ShiftStavesBelow(staff, separation);
        return true;
    }
    // The first staff of an empty list stands at 0, with no separation above it. The system lists
    // below follow the same rule.
    const int32_t distance = score.GetSize() > 0 ? LastDistance(score) + separation : 0;
    for (uint16_t id : SystemLists()) {
        IULIST list(id);
        list.Append(WholePieceEntry(staff, list.GetSize() > 0 ? LastDistance(list) + separation : 0));
        list.SaveAll(id, false);
    }
    score.Append(WholePieceEntry(staff, distance));
    return score.SaveAll(kScoreIUList, true);
}

void ShiftStavesBelow(int16_t staff, int32_t delta) {
    std::vector<uint16_t> lists = SystemLists();
    // SystemLists leaves the score's list out, so it is put back in for the shift.
    lists.insert(lists.begin(), kScoreIUList);
    for (uint16_t id : lists) {
        IULIST list(id);
        const int at = list.FindStaff(staff, -1);
        // A list without the staff has no place to shift from and is not saved.
        if (at == 0)
            continue;
        for (int s = at + 1; s <= list.GetSize(); ++s)
            list[s - 1].separ += delta;
        list.SaveAll(id, id == kScoreIUList);
    }
}

// A slot above 0 inserts there, anything else appends. Returns the number of the last staff made,
// or 0 when a step fails or count is not positive; staves finished before a failure stay.
int16_t AddNewStavesAt(int count, int32_t separation, int slot) {
    const IULIST score(kScoreIUList);
    int at = slot > 0 ? slot : score.GetSize();
    const bool insert = slot > 0;
    int16_t last = 0, from = kFirstStaffNumber;
    for (int i = 0; i < count; ++i) {
        const int16_t staff = StaffSpec::GetFreeSpecialStaff(0, from);
        if (staff <= 0 || staff >= kHighestSpecialStaff)
            return 0;
        // The record is saved before the staff enters a list, so no list names a staff that has no
        // record yet.
        if (!StaffSpec().Save(staff) || !InsertNewStaffEntry(at, separation, staff, insert))
            return 0;
        at = insert ? at + 1 : at + 1;
        from = staff;
        last = staff;
    }
    return last;
}

// Moves a group's end to the neighbouring staff when its outer staff goes: a group over slots 2 to
// 4 that loses slot 4 then ends with the staff of slot 3. A group of just this staff is deleted,
// and one that only contains it is left as it is.
void AdjustGroupsForRemovedStaff(int slot, uint16_t list, int16_t staff) {
    for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);) {
        GroupSpec spec;
        if (!spec.Load(group, kScoreIUList))
            continue;
        bool changed = false;
        if (spec.startInst == staff) {
            if (spec.endInst == staff) {
                DeleteStaffGroup(group);
                continue;
            }
            if (const int16_t next = SlotToInst(list, slot + 1, -1); next != 0) {
                spec.startInst = next;
                changed = true;
            }
        } else if (spec.endInst == staff && slot >= 2) {
            if (const int16_t previous = SlotToInst(list, slot - 1, -1); previous != 0) {
                spec.endInst = previous;
                changed = true;
            }
        }
        if (changed)
            spec.Save(group, kScoreIUList);
    }
}

bool RemoveStaffFromLists(int16_t staff, uint16_t list, int slot, bool special, bool closeGaps) {
    // Has to run before the slot is removed, since the neighbours are looked up around the staff's
    // own slot.
    AdjustGroupsForRemovedStaff(slot, list, staff);
    if (!RemoveIUSlot(list, slot, closeGaps))
        return false;
    // Removal from another list, such as one system's, ends here; the staff's styles, other
    // entries and music remain.
    if (list != kScoreIUList && list != kFirstSpecialIUList)
        return true;
    if (!special) {
        RemoveAllStaffStyleAssignments(staff);
        // The system lists are searched one by one, as the staff may stand in a different slot in
        // each.
        for (uint16_t id : SystemLists()) {
            const int at = IULIST(id).FindStaff(staff, -1);
            if (at != 0)
                RemoveIUSlot(id, at, closeGaps);
        }
    }
    // With another part current, the lists have changed but the music is kept.
    if (GetCurrentPartId() != SCORE_PART_ID)
        return true;
    const int measures = MSPEC::CountMeasures();
    for (int16_t measure = 1; measure <= measures; ++measure) {
        GFHOLD holder;
        if (!holder.Load(staff, measure))
            continue;
        for (int layer = 0; layer < kLayerCount; ++layer)
            DeleteLayerFrame(staff, measure, layer);
        // The holder is loaded again after its layers are gone, so the delete works on what is
        // stored now and is skipped when nothing is left.
        if (holder.Load(staff, measure))
            DeleteFrameHolder(staff, measure, holder);
    }
    return true;
}

bool DeleteStaff(uint16_t list, int slot, int16_t staff, bool special, bool closeGaps) {
    if (!RemoveStaffFromLists(staff, list, slot, special, closeGaps))
        return false;
    if (GetCurrentPartId() != SCORE_PART_ID)
        return true;
    // A special staff's playback records and its own record go too, so that its number is free for the next one.
    if (special)
        DeleteSpecialStaffRecords(staff);
    StaffSpec::DeleteWithAttachments(staff);
    return true;
}

void DeleteSpecialStaffRecords(int16_t staff) {
    std::vector<uint16_t> measures;
    eDetailKey key;
    // The measures are gathered first and deleted afterwards, so the walk does not run over
    // records that are disappearing. Repeats that follow each other are dropped: 3, 3, 5 is kept
    // as 3, 5.
    while (NextDetailInciOfCmper1(key, DetailTag::Transcription, static_cast<uint16_t>(staff)))
        if (measures.empty() || measures.back() != key.cmper2)
            measures.push_back(key.cmper2);
    for (uint16_t c2 : measures)
        DeleteDetailIncis(DetailTag::Transcription, static_cast<uint16_t>(staff), c2, 0, kInciToEnd);
}

// Deletes nothing itself. It answers true when the group has no full name or does not show it.
bool DeleteGroupWithEmptyBracket(int16_t group) {
    GroupSpec spec;
    spec.Load(group, kScoreIUList);
    return spec.fullNameID <= 0 || !spec.IsNameShowing();
}
