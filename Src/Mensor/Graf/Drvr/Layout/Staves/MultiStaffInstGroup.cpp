/*
 * Keeps the staves of a multi-staff instrument in one record and the bracket that belongs to them
 * in a second record, which can differ from part to part. A group is loaded by number, its staves
 * are turned into positions in list 0, and UpdateGroupID compares these with the staff groups
 * there to choose the bracket. The choice stays in memory until Save writes it. The free functions
 * step through the group numbers to find or refresh groups, and the last functions convert a group
 * to and from a fixed 12-byte buffer.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Records/DefinitionReferences.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Transport/EDataBuffer.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"

#include <algorithm>

namespace {

constexpr int16_t kInstGroupTag = OtherTag::MultiStaffInstGroup;
constexpr int16_t kInstGroupIdTag = OtherTag::MultiStaffGroupId;
constexpr uint16_t kLastInstGroup = 0x7FFF;
// Starting value for a search of the smallest position, so the first real position replaces it.
constexpr int kNoInstSlot = 0x7FFF;

// Runs the action in the score and then in every linked part, and restores the current part.
template <typename Action> void InScoreAndEveryPart(Action action) {
    // The action runs with another part current, so the caller's part is kept here and set again
    // at the end. Part 0, the score, comes first because the loop body runs before GetNextPartID
    // is asked.
    uint16_t saved = GetCurrentPartId();
    int32_t part = 0;
    do {
        SetCurrentPart(static_cast<uint16_t>(part), false);
        action();
    } while (GetNextPartID(part));
    SetCurrentPart(saved, false);
}

// The tier of a bracket inside the instrument: 1 named and shown, 2 named and hidden, 3 unnamed.
int TierOf(const GroupSpec& group) {
    // The missing name is tested before the hidden flag, so an unnamed group is tier 3 even when
    // the flag is set.
    if (group.fullNameID == 0)
        return 3;
    return (group.flag & GroupFlag::NameHidden) ? 2 : 1;
}

// The positions of a staff group's first and last staves in the list, ordered.
bool GroupSlots(const IULIST& list, const GroupSpec& group, int& low, int& high) {
    int a = list.FindStaff(group.startInst, 0);
    int b = list.FindStaff(group.endInst, 0);
    low = std::min(a, b);
    high = std::max(a, b);
    // FindStaff gives 0 for a staff outside the list, so the smaller value shows whether an end is
    // missing: positions 0 and 5 give low 0 and false.
    return low > 0;
}

} // namespace

// The staff takes the first zero slot; when the three slots are filled nothing changes. Duplicates
// are not looked for: adding 4 to {4,0,0} gives {4,4,0}.
void MultiStaffInstGroup::AddStaff(int16_t staff) {
    int16_t* slot = std::find(staffNum, staffNum + kMultiStaffSlots, int16_t{0});
    if (slot != staffNum + kMultiStaffSlots)
        *slot = staff;
}

// Clears the first match and leaves the other staves where they are: {3,5,7} without 5 becomes
// {3,0,7}. Code that reads staffNum directly must therefore expect gaps.
void MultiStaffInstGroup::RemoveStaff(int16_t staff) {
    int16_t* slot = std::find(staffNum, staffNum + kMultiStaffSlots, staff);
    if (slot != staffNum + kMultiStaffSlots)
        *slot = 0;
}

bool MultiStaffInstGroup::ContainsStaff(int16_t staff) const {
    // Zero marks an unused slot, so without the test for a positive number staff 0 would be found
    // in a group with a free slot.
    return staff > 0 && std::find(staffNum, staffNum + kMultiStaffSlots, staff) != staffNum + kMultiStaffSlots;
}

int MultiStaffInstGroup::CountStaves() const {
    return static_cast<int>(std::count_if(staffNum, staffNum + kMultiStaffSlots, [](int16_t s) { return s != 0; }));
}

int16_t MultiStaffInstGroup::GetStaff(int i) const {
    // The counter i goes down only at filled slots, because the left side of the && is tested
    // first. With {3,0,7} and i = 1, staff 3 lowers i to 0, the gap is skipped and 7 is returned.
    for (int16_t staff : staffNum)
        if (staff != 0 && i-- == 0)
            return staff;
    return 0;
}

bool MultiStaffInstGroup::GetSlotRange(uint16_t list, int& low, int& high) const {
    IULIST staves(list);
    low = kNoInstSlot;
    high = 0;
    // Staves missing from the list are passed over, so the range covers only those present. If
    // none is, high keeps 0, which no found position can have, and low keeps kNoInstSlot.
    for (int16_t staff : staffNum) {
        int slot = staff != 0 ? staves.FindStaff(staff, 0) : 0;
        if (slot == 0)
            continue;
        low = std::min(low, slot);
        high = std::max(high, slot);
    }
    return high != 0;
}

// The result of GetSlotRange is not needed: low is still kNoInstSlot when no staff of the group
// stands in the score's list.
int MultiStaffInstGroup::GetFirstSlot() const {
    int low = kNoInstSlot, high = 0;
    GetSlotRange(kScoreIUList, low, high);
    return low;
}

// The return value speaks for the staff record alone; whether a group id record was there is not
// reported. The id read is the current part's, so the same number can load with another
// staffGroupID in another part.
bool MultiStaffInstGroup::Load(uint16_t number) {
    int16_t id[kOtherInciWords] = {};
    LoadMultiStaffInstGroupID(id, number);
    staffGroupID = id[0];
    int16_t record[kOtherInciWords] = {};
    bool found = LoadOtherInci(kInstGroupTag, number, 0, record);
    std::copy(record, record + kMultiStaffSlots, staffNum);
    return found;
}

void MultiStaffInstGroup::Save(uint16_t number) const {
    // With no staves left both records go, and staffGroupID is dropped without being written.
    if (IsEmpty()) {
        DeleteMultiStaffInstGroup(number);
        return;
    }
    int16_t record[kOtherInciWords] = {};
    std::copy(staffNum, staffNum + kMultiStaffSlots, record);
    SaveOtherInci(kInstGroupTag, number, 0, record);
    // Only the current part's id is written. To store it for other parts the caller must make each
    // of them current, as UpdateMultiStaffInstGroupOfStaff does.
    int16_t id[kOtherInciWords] = {staffGroupID};
    SaveMultiStaffInstGroupID(id, number);
}

// Searches anew each time instead of testing the old id, so a bracket that was deleted or moved
// out of the instrument drops out by itself. The caller must Save when the result is true.
bool MultiStaffInstGroup::UpdateGroupID(bool bracesOnly) {
    int16_t before = staffGroupID;
    int low = 0, high = 0;
    staffGroupID = 0;
    if (!GetSlotRange(kScoreIUList, low, high))
        return before != 0;
    IULIST staves(kScoreIUList);
    // Tier 4 is worse than the tiers TierOf returns, so the first bracket that fits is taken.
    int bestTier = 4, bestSpan = 0;
    int16_t id = 0;
    while (GetNextGroupId(id, kScoreIUList)) {
        GroupSpec group;
        group.Load(id, kScoreIUList);
        if (bracesOnly && group.bracket.id != BracketKind::Piano)
            continue;
        int first = 0, last = 0;
        // Both ends must lie within the instrument's range: with staves at positions 3 to 5, a
        // bracket over 4 and 5 fits and one over 2 to 5 does not.
        if (!GroupSlots(staves, group, first, last) || first < low || last > high)
            continue;
        int tier = TierOf(group), span = last - first + 1;
        // The tier decides before the span: a named, shown bracket over two staves beats a hidden
        // one over three. At equal tier and span the one met first stays.
        if (tier < bestTier || (tier == bestTier && span > bestSpan)) {
            bestTier = tier;
            bestSpan = span;
            staffGroupID = id;
        }
    }
    return staffGroupID != before;
}

void MultiStaffInstGroup::FindGroupsForMeasures(int16_t firstMeasure, int16_t lastMeasure, SCVLIST<short>& out,
                                                bool crossing, bool adjacent) const {
    // Emptied before the first return, so the caller never sees results of an earlier search.
    out.SetSize(0, false);
    int low = 0, high = 0;
    if (!GetSlotRange(kScoreIUList, low, high))
        return;
    IULIST staves(kScoreIUList);
    int measures = MSPEC::CountMeasures();
    int16_t id = 0;
    while (GetNextGroupId(id, kScoreIUList)) {
        GroupSpec group;
        group.Load(id, kScoreIUList);
        int first = 0, last = 0;
        if (!GroupSlots(staves, group, first, last) || first < low || last > high)
            continue;
        // A group can end beyond the document's last measure; it then counts as ending there. An
        // end of 500 in a document of 40 measures becomes 40.
        int start = group.startMeas, end = std::min<int>(group.endMeas, measures);
        // For measures 5 to 8, the plain search takes a group over 6 to 7, crossing takes 3 to 5,
        // 8 to 12 and also 1 to 20, and adjacent takes one that ends at 4. When adjacent is set,
        // crossing has no effect.
        bool take;
        if (adjacent)
            take = end == firstMeasure - 1;
        else if (!crossing)
            take = start >= firstMeasure && end <= lastMeasure;
        else
            take = (start < firstMeasure && firstMeasure <= end) || (start <= lastMeasure && lastMeasure < end);
        if (take)
            out.Append(id);
    }
}

uint16_t GetFreeMultiStaffInstGroupNumber() {
    return GetFreeOtherCmper(kInstGroupTag, 1, kLastInstGroup, true);
}

void DeleteMultiStaffInstGroupIDs(uint16_t number) {
    // The ids are stored per part, so one deletion in the current part would leave the others
    // behind.
    InScoreAndEveryPart([&] { DeleteOtherRecords(kInstGroupIdTag, number); });
}

void DeleteMultiStaffInstGroup(uint16_t number) {
    // The staff record is shared by the parts and needs one deletion only, outside the loop over
    // them.
    DeleteMultiStaffInstGroupIDs(number);
    DeleteOtherRecords(kInstGroupTag, number);
}

// Steps from the number passed in and replaces it; starting from 0 reaches the first group.
bool NextMultiStaffInstGroupNumber(uint16_t& number) {
    return StepDefinitionNumber(kInstGroupTag, number, true);
}

bool PreviousMultiStaffInstGroupNumber(uint16_t& number) {
    return StepDefinitionNumber(kInstGroupTag, number, false);
}

bool LoadMultiStaffInstGroupID(int16_t* words, uint16_t number) {
    return LoadOtherInci(kInstGroupIdTag, number, 0, words);
}

bool SaveMultiStaffInstGroupID(const int16_t* words, uint16_t number) {
    return SaveOtherInci(kInstGroupIdTag, number, 0, words);
}

// Loads the groups one after another and answers with the first that holds the staff, or 0.
uint16_t FindMultiStaffInstGroupOfStaff(int16_t staff) {
    if (staff <= 0)
        return 0;
    uint16_t number = 0;
    while (NextMultiStaffInstGroupNumber(number)) {
        MultiStaffInstGroup group;
        if (group.Load(number) && group.ContainsStaff(staff))
            return number;
    }
    return 0;
}

// Compares with the ids of the current part. Passing 0 finds the first group that has no bracket.
uint16_t FindMultiStaffInstGroupByGroupID(int16_t staffGroup) {
    uint16_t number = 0;
    while (NextMultiStaffInstGroupNumber(number)) {
        MultiStaffInstGroup group;
        if (group.Load(number) && group.staffGroupID == staffGroup)
            return number;
    }
    return 0;
}

void UpdateMultiStaffInstGroupOfStaff(int16_t staff) {
    uint16_t number = FindMultiStaffInstGroupOfStaff(staff);
    if (number == 0)
        return;
    // The group number holds for all parts but the bracket may not, so each part loads, chooses
    // and saves its own id.
    InScoreAndEveryPart([&] {
        MultiStaffInstGroup group;
        group.Load(number);
        if (group.UpdateGroupID(false))
            group.Save(number);
    });
}

// Refreshes the ids of the current part only.
void UpdateAllMultiStaffInstGroups() {
    uint16_t number = 0;
    while (NextMultiStaffInstGroupNumber(number)) {
        MultiStaffInstGroup group;
        group.Load(number);
        if (group.UpdateGroupID(false))
            group.Save(number);
    }
}

namespace {
// The three 16-bit staves take offsets 0, 2 and 4, so the id follows at 6.
constexpr size_t kEDataGroupIdOffset = 6;
} // namespace

bool LoadMultiStaffInstGroupEData(uint16_t key, void* buffer, uint32_t& size) {
    const uint32_t given = size;
    // Set before the checks, so a caller that is refused still learns the size needed; the size it
    // passed is kept in given.
    size = kMultiStaffInstGroupEDataSize;
    if (buffer != nullptr && given != kMultiStaffInstGroupEDataSize)
        return false;
    MultiStaffInstGroup group;
    const bool found = group.Load(key);
    if (buffer == nullptr || !found)
        return found;
    EDataBuffer out(buffer, given);
    // The writes below reach bytes 0 to 7; clearing first makes the last four zero.
    out.Clear();
    for (int i = 0; i < kMultiStaffSlots; ++i)
        out.Put16(2 * static_cast<size_t>(i), group.staffNum[i]);
    out.Put16(kEDataGroupIdOffset, group.staffGroupID);
    return true;
}

bool SaveMultiStaffInstGroupEData(uint16_t key, const void* buffer, uint32_t size) {
    if (buffer == nullptr || size != kMultiStaffInstGroupEDataSize)
        return false;
    EDataReader in(buffer, size);
    MultiStaffInstGroup group;
    for (int i = 0; i < kMultiStaffSlots; ++i)
        group.staffNum[i] = in.Get16(2 * static_cast<size_t>(i));
    group.staffGroupID = in.Get16(kEDataGroupIdOffset);
    // A buffer with three zero staves makes an empty group, so this Save deletes the record, and
    // the function still answers true.
    group.Save(key);
    return true;
}

bool CreateMultiStaffInstGroupEData(uint16_t& key, const void* buffer, uint32_t size) {
    // Tested before a number is chosen, so a refused buffer leaves key as it was.
    if (buffer == nullptr || size != kMultiStaffInstGroupEDataSize)
        return false;
    key = GetFreeMultiStaffInstGroupNumber();
    return SaveMultiStaffInstGroupEData(key, buffer, size);
}

void DeleteMultiStaffInstGroupEData(uint16_t key) {
    DeleteMultiStaffInstGroup(key);
}

bool NextMultiStaffInstGroupEData(uint16_t& key, void* buffer, uint32_t& size) {
    // The key moves before the buffer is filled, so it has already advanced when a wrong size
    // makes the load fail. A null buffer only steps and leaves size alone.
    return NextMultiStaffInstGroupNumber(key) && (buffer == nullptr || LoadMultiStaffInstGroupEData(key, buffer, size));
}

bool PreviousMultiStaffInstGroupEData(uint16_t& key, void* buffer, uint32_t& size) {
    return PreviousMultiStaffInstGroupNumber(key) &&
           (buffer == nullptr || LoadMultiStaffInstGroupEData(key, buffer, size));
}
