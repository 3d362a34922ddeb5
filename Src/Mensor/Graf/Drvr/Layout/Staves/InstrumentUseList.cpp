/*
 * Keeps lists of staves, with their distances, as fixed-size entries in the document's Others
 * records and edits them both there and in memory. The free functions and INSTUSED::Load and Save
 * go to the stored records, while an IULIST holds a copy that its Load fills and SaveAll writes
 * back, so an unsaved change in memory is not seen by lookups such as InstToSlot. Slots count from
 * 1 and entry indexes from 0. Distances normally fall from top to bottom, so a staff lower down
 * has the smaller, usually negative, value. List 0 and 65400 are kept in step by the mirrored
 * saves and deletes, which call themselves once with mirror off.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int16_t kIUTag = OtherTag::InstrumentUseList;
constexpr int kMaxSlots = 32767;
constexpr int32_t kSpecialTop = 104;
constexpr int32_t kSpecialStep = 420;

// The kind is reduced to special or not before comparing, so a kind other than kIUSpecialStaff
// passes filter 0. The placeholder has the default plain kind and passes it as well.
bool PassesFilter(const INSTUSED& e, int kindFilter) {
    return kindFilter == -1 || (e.IsSpecialStaff() ? 1 : 0) == kindFilter;
}

// Entry 0 of a special list. It keeps the other defaults, so its distance is 0, which is also what
// SpecialListDistance gives for index 0.
INSTUSED Placeholder() {
    INSTUSED e;
    e.inst = kPlaceholderStaff;
    return e;
}

// Only the staff and its special-ness survive; the distance comes from the index, and the measure
// range falls back to the defaults of a new entry.
INSTUSED Normalised(const INSTUSED& entry, int index) {
    INSTUSED e;
    e.inst = entry.inst;
    e.kind = entry.IsSpecialStaff() ? kIUSpecialStaff : kIUPlainStaff;
    e.separ = SpecialListDistance(index);
    return e;
}

// An entry covers two consecutive incidents, so entry 3 starts at incident 6.
int16_t IncidentOf(int index) {
    return static_cast<int16_t>(index * kIUEntryIncis);
}

// Only the append path can return false; overwriting an index reports true.
bool WriteEntry(uint16_t list, int index, const INSTUSED& entry, bool append) {
    if (append)
        return AppendOtherIncis(kIUTag, list, kIUEntryIncis, &entry) >= 0;
    SaveOtherIncis(kIUTag, list, IncidentOf(index), kIUEntryIncis, &entry);
    return true;
}

} // namespace

// word4 and word6 take no part, so entries that differ only there compare equal.
bool operator==(const INSTUSED& a, const INSTUSED& b) {
    return a.inst == b.inst && a.separ == b.separ && a.kind == b.kind && a.startMeas == b.startMeas &&
           a.startMdur == b.startMdur && a.endMeas == b.endMeas && a.endMdur == b.endMdur;
}

bool IsSpecialIUList(uint16_t list) {
    return list >= kFirstSpecialIUList && list <= kLastSpecialIUList;
}

uint16_t GetIUListPartner(uint16_t list) {
    if (list == kScoreIUList)
        return kFirstSpecialIUList;
    if (list == kFirstSpecialIUList)
        return kScoreIUList;
    // The extra lists pair with the special ones after the first: 65500 gives 65401 and 65507
    // gives 65408.
    if (list >= kFirstExtraIUList && list <= kLastExtraIUList)
        return static_cast<uint16_t>(kFirstSpecialIUList + 1 + (list - kFirstExtraIUList));
    if (list > kFirstSpecialIUList && list <= kLastSpecialIUList)
        return static_cast<uint16_t>(kFirstExtraIUList + (list - kFirstSpecialIUList - 1));
    return list;
}

// Index 0 is the placeholder's and lies at 0; from there on the lines are evenly spaced: index 1
// gives 104 - 420 = -316, index 2 gives -736.
int32_t SpecialListDistance(int index) {
    return index == 0 ? 0 : kSpecialTop - kSpecialStep * index;
}

bool INSTUSED::Load(uint16_t list, int index, int* count) {
    int16_t total = 0;
    INSTUSED read;
    // The index is tested before the read, so a slot of 0 passed on as index -1 fails here.
    // Callers such as RemoveIUSlot rely on that.
    bool ok = index >= 0 && index < kMaxSlots &&
              LoadOtherIncis(kIUTag, list, IncidentOf(index), kIUEntryIncis, &read, &total) == kIUEntryIncis;
    *this = ok ? read : INSTUSED();
    // The count is set on failure too; an index out of range leaves it 0.
    if (count)
        *count = total / kIUEntryIncis;
    return ok;
}

// Writes the entry itself first and then, with mirror, looks for the same staff in the partner
// list to decide which index to write there.
bool INSTUSED::Save(uint16_t list, int index, bool mirror) const {
    bool append = (index & kIUAppend) != 0;
    index &= ~kIUAppend;
    INSTUSED entry = *this;
    if (IsSpecialIUList(list)) {
        // A special list must begin with its placeholder, so the first save into a list not yet
        // stored creates that entry before the staff is written.
        if (!IUListExists(list))
            WriteEntry(list, 0, Placeholder(), true);
        // Counted after the placeholder may have been added, so the first staff appended to a new
        // special list gets index 1 and distance -316.
        int at = append ? CountOtherIncis(kIUTag, list) / kIUEntryIncis : index;
        entry = Normalised(*this, at);
    }
    bool ok = WriteEntry(list, index, entry, append);
    if (mirror && (list == kScoreIUList || list == kFirstSpecialIUList)) {
        uint16_t partner = GetIUListPartner(list);
        int partnerIndex = 0;
        if (list == kScoreIUList) {
            int slot = InstToSlot(partner, inst, IsSpecialStaff() ? 1 : 0);
            // A staff the partner does not hold yet goes one index further down, because the
            // placeholder takes index 0 there: index 2 of list 0 becomes index 3 of 65400.
            partnerIndex = slot > 0 ? slot - 1 : index + 1;
        } else if (!IsSpecialStaff()) {
            // The opposite direction takes the placeholder off again, so index 3 of 65400 becomes
            // index 2 of list 0.
            int slot = InstToSlot(partner, inst, -1);
            partnerIndex = slot > 0 ? slot - 1 : index - 1;
        } else {
            // Special staves of 65400 have no counterpart in list 0, so nothing is mirrored.
            return ok;
        }
        // The partner gets this entry, not the normalised copy: list 0 thus keeps the caller's
        // distance, while 65400 computes its own. Mirror is off so that the partner does not write
        // back.
        if (append)
            Save(partner, kIUAppend, false);
        else if (partnerIndex > 0)
            Save(partner, partnerIndex, false);
    }
    return ok;
}

bool DeleteIUEntry(uint16_t list, int index, bool mirror) {
    // Read before the delete, since afterwards the index no longer leads to this staff and the
    // partner could not be searched for it.
    INSTUSED entry(list, index);
    int partnerSlot = 0;
    uint16_t partner = GetIUListPartner(list);
    if (mirror && (list == kScoreIUList || list == kFirstSpecialIUList))
        partnerSlot = InstToSlot(partner, entry.inst, -1);
    bool ok = DeleteOtherIncis(kIUTag, list, IncidentOf(index), kIUEntryIncis);
    // Incident 2 is the start of entry 1. When it is gone, at most the placeholder is left, and
    // the special list is removed altogether.
    if (IsSpecialIUList(list) && !OtherInciExists(kIUTag, list, kIUEntryIncis))
        DeleteOtherIncis(kIUTag, list, 0, kInciToEnd);
    if (partnerSlot > 0)
        DeleteIUEntry(partner, partnerSlot - 1, false);
    return ok;
}

bool IUListExists(uint16_t list) {
    return OtherInciExists(kIUTag, list, 0);
}

// The result speaks for the list asked for; the partner is deleted even when that list was not
// stored. The pairs of 65500 and 65401 upwards are not linked here.
bool DeleteIUList(uint16_t list) {
    bool ok = IUListExists(list) && DeleteOtherIncis(kIUTag, list, 0, kInciToEnd);
    if (list == kScoreIUList || list == kFirstSpecialIUList) {
        uint16_t partner = GetIUListPartner(list);
        if (IUListExists(partner))
            DeleteOtherIncis(kIUTag, partner, 0, kInciToEnd);
    }
    return ok;
}

void CopyIUList(uint16_t to, uint16_t from, bool deleteSource) {
    // The source has to be in memory before the target is deleted: with 65400 as source and 0 as
    // target, DeleteIUList removes both.
    IULIST source(from);
    DeleteIUList(to);
    for (int i = 0; i < source.GetSize(); ++i)
        source[i].Save(to, i, true);
    if (deleteSource)
        DeleteIUList(from);
}

void CopyIUListKeep(uint16_t to, uint16_t from) {
    CopyIUList(to, from, false);
}

void MoveIUList(uint16_t to, uint16_t from) {
    CopyIUList(to, from, true);
}

// Deletes the entry with its mirror and then shifts the entries below by the distance that became
// free.
bool RemoveIUSlot(uint16_t list, int slot, bool closeGap) {
    INSTUSED entry;
    if (!entry.Load(list, slot - 1))
        return false;
    bool specialStaff = false;
    if (list == kFirstSpecialIUList) {
        specialStaff = entry.IsSpecialStaff();
        if (!specialStaff) {
            list = kScoreIUList;
            // Plain staves are placed by list 0, so the removal moves over there and the entry is
            // read again to measure the gap in that list's distances. A staff missing from list 0
            // gives slot 0, and the load fails.
            slot = InstToSlot(kScoreIUList, entry.inst, -1);
            if (!entry.Load(list, slot - 1))
                return false;
        }
    }
    int32_t gap = 0;
    INSTUSED next;
    // The gap must be taken before the delete. With distances 0, -300 and -700, removing slot 2
    // gives -700 - (-300) = -400.
    if ((closeGap || IsSpecialIUList(list)) && next.Load(list, slot))
        gap = next.separ - entry.separ;
    DeleteIUEntry(list, slot - 1, true);
    if (gap != 0 && !specialStaff) {
        IULIST rest(list);
        // After the delete, index slot - 1 holds the staff that was below. Subtracting the gap
        // puts it where the removed one was: -700 + 400 = -300.
        for (int i = slot - 1; i < rest.GetSize(); ++i) {
            INSTUSED moved = rest[i];
            moved.separ -= gap;
            moved.Save(list, i, false);
        }
    }
    // The entries of 65400 have changed index, so their distances no longer match
    // SpecialListDistance until they are rewritten.
    if (list == kScoreIUList || specialStaff)
        ResetSpecialDistances(kFirstSpecialIUList);
    return true;
}

// The entry is handed out even when the filter rejects it and the result is 0; for a slot that
// cannot be read it holds the defaults.
int16_t SlotToInst(uint16_t list, int slot, int kindFilter, INSTUSED* entry) {
    INSTUSED e;
    if (slot > 0)
        e.Load(list, slot - 1);
    if (entry)
        *entry = e;
    return slot > 0 && PassesFilter(e, kindFilter) ? e.inst : 0;
}

// Reads the stored list entry by entry and ends at the first one that is missing or has staff 0.
// The filter does not renumber: the slot returned counts entries of both kinds.
int InstToSlot(uint16_t list, int16_t staff, int kindFilter, INSTUSED* entry) {
    for (int slot = 1; slot < kMaxSlots; ++slot) {
        INSTUSED e;
        if (!e.Load(list, slot - 1) || e.inst == 0)
            break;
        if (e.inst == staff && PassesFilter(e, kindFilter)) {
            if (entry)
                *entry = e;
            return slot;
        }
    }
    if (entry)
        *entry = INSTUSED();
    return 0;
}

int CountInstruments(uint16_t list, int kindFilter) {
    return IULIST(list).Count(kindFilter);
}

int MapSlotToList(int slot, uint16_t fromList, uint16_t toList) {
    if (fromList == toList)
        return slot;
    INSTUSED e;
    int16_t staff = SlotToInst(fromList, slot, -1, &e);
    // The special-ness goes along with the staff number, so a plain staff is not matched with a
    // special staff of the same number.
    return staff ? InstToSlot(toList, staff, e.IsSpecialStaff() ? 1 : 0) : 0;
}

// An ordinary list gives 1 without being read, even if it is empty. In a special list the
// placeholder and the special staves are passed over, and 0 means there is no plain staff.
int GetFirstStaffSlot(uint16_t list) {
    if (!IsSpecialIUList(list))
        return 1;
    IULIST entries(list);
    for (int slot = 1; slot <= entries.GetSize(); ++slot) {
        const INSTUSED& e = entries[slot - 1];
        if (e.inst != kPlaceholderStaff && !e.IsSpecialStaff())
            return slot;
    }
    return 0;
}

int32_t GetDefaultStaffSeparation() {
    return GetDocOptions().defaultStaffSeparation;
}

void SetDefaultStaffSeparation(int32_t separation) {
    GetDocOptions().defaultStaffSeparation = separation;
}

int32_t GetSecondStaffSpacing() {
    return GetDocOptions().groupStaffSeparation;
}

void SetSecondStaffSpacing(int32_t spacing) {
    GetDocOptions().groupStaffSeparation = spacing;
}

bool GetStaffSpacingSwitch() {
    return GetDocOptions().autoAdjustStaffSeparation;
}

void SetStaffSpacingSwitch(bool on) {
    GetDocOptions().autoAdjustStaffSeparation = on;
}

// The search key is put at the end of the current id's incidents, so the step leads to another
// list and not to the next incident of the same one. When nothing follows, the id is left
// unchanged.
bool GetNextListId(int32_t& id) {
    eOtherKey key(kIUTag, static_cast<uint16_t>(id < 0 ? 0 : id), static_cast<int16_t>(GetCurrentPartId()),
                  id < 0 ? int16_t(-1) : kInciToEnd);
    if (!NextOtherInci(key, kIUTag) || key.tag != kIUTag)
        return false;
    id = static_cast<uint16_t>(key.cmper);
    return true;
}

bool GetPreviousListId(int32_t& id) {
    if (id == 0)
        return false;
    // Mirrors GetNextListId: from incident 0 a step back leaves the current list, and a negative
    // id starts behind the highest possible one.
    eOtherKey key(kIUTag, static_cast<uint16_t>(id < 0 ? 0xFFFF : id), static_cast<int16_t>(GetCurrentPartId()),
                  id < 0 ? kInciToEnd : int16_t(0));
    if (!PreviousOtherInci(key, kIUTag) || key.tag != kIUTag)
        return false;
    id = static_cast<uint16_t>(key.cmper);
    return true;
}

void DeleteIUListRange(uint16_t first, uint16_t last, bool withPartners) {
    // The ids are collected first, so that the walk over the stored records is finished before
    // deleting starts.
    std::vector<uint16_t> ids;
    for (int32_t id = -1; GetNextListId(id) && id <= last;)
        if (id >= first)
            ids.push_back(static_cast<uint16_t>(id));
    for (uint16_t id : ids) {
        // With partners, a range that holds just one of 0 and 65400 still removes both.
        if (withPartners)
            DeleteIUList(id);
        else if (IUListExists(id))
            DeleteOtherIncis(kIUTag, id, 0, kInciToEnd);
    }
}

// Works only from an ordinary list towards its special partner; called with a special list, or one
// that is its own partner, it does nothing. The partner is emptied first, so its special staves
// are lost.
void RebuildPartnerList(uint16_t list) {
    uint16_t partner = GetIUListPartner(list);
    if (partner == list || !IsSpecialIUList(partner))
        return;
    IULIST entries(list);
    if (IUListExists(partner))
        DeleteOtherIncis(kIUTag, partner, 0, kInciToEnd);
    for (int i = 0; i < entries.GetSize(); ++i)
        entries[i].Save(partner, i + 1, false);
}

// Uses WriteEntry and not Save, so only the distance changes and the measure range is kept. If an
// entry moved up from index 3 to 2, its distance goes from -1156 to -736.
void ResetSpecialDistances(uint16_t list) {
    IULIST entries(list);
    for (int i = 1; i < entries.GetSize(); ++i) {
        INSTUSED e = entries[i];
        e.separ = SpecialListDistance(i);
        WriteEntry(list, i, e, false);
    }
}

bool SortIUListsByDistance(int32_t first, int32_t last) {
    bool any = false;
    // Collected before any list is saved, because SaveAll deletes and rewrites records of the kind
    // being walked.
    std::vector<uint16_t> ids;
    for (int32_t id = -1; GetNextListId(id) && (last < 0 || id <= last);)
        if (id >= first)
            ids.push_back(static_cast<uint16_t>(id));
    for (uint16_t id : ids) {
        IULIST list(id);
        if (list.SortByDistance()) {
            list.SaveAll(id, true);
            any = true;
        }
    }
    return any;
}

namespace {

// A staff with the distance from it to the entry below it.
struct StaffAndSepar {
    int16_t staff;
    int32_t separ;
};

} // namespace

// Does an insertion sort of each list's plain staves by their slot in list 0; a staff that cannot
// simply go at the end shows that the order differs. The stored lists are sorted by distance
// first, even when repair is false.
bool ReorderIUListsLikeScore(bool repair) {
    SortIUListsByDistance(0, -1);
    IULIST score(kScoreIUList);
    bool result = false;
    std::vector<uint16_t> ids;
    for (int32_t id = -1; GetNextListId(id);)
        if (id != kScoreIUList && id != kFirstSpecialIUList)
            ids.push_back(static_cast<uint16_t>(id));
    for (uint16_t id : ids) {
        IULIST list(id);
        std::vector<StaffAndSepar> pairs;
        bool outOfOrder = false;
        for (int i = 0; i < list.GetSize(); ++i) {
            const INSTUSED& e = list[i];
            if (e.inst == 0 || e.inst == kPlaceholderStaff || e.IsSpecialStaff())
                continue;
            // The last entry has nothing below it to measure, so it takes the default separation.
            int32_t separ = i + 1 < list.GetSize() ? list[i + 1].separ - e.separ : GetDefaultStaffSeparation();
            int slot = score.FindStaff(e.inst, -1);
            size_t at = 0;
            // Searches back for the last staff that comes earlier in list 0 and inserts behind it.
            // With 1, 2, 3 in list 0 and 1, 3, 2 here, staff 2 goes to position 1 while two pairs
            // exist, so the list is out of order. A staff unknown to list 0 has slot 0 and goes to
            // the front.
            for (size_t k = pairs.size(); k > 0; --k)
                if (score.FindStaff(pairs[k - 1].staff, -1) < slot) {
                    at = k;
                    break;
                }
            outOfOrder |= at != pairs.size();
            pairs.insert(pairs.begin() + static_cast<std::ptrdiff_t>(at), {e.inst, separ});
        }
        if (!outOfOrder)
            continue;
        result = true;
        // Without repair one differing list settles the answer.
        if (!repair)
            break;
        int32_t distance = list.GetSize() > 0 ? list[0].separ : 0;
        for (size_t j = 0; j < pairs.size() && j < static_cast<size_t>(list.GetSize()); ++j) {
            // The first distance stays, and each staff takes along its space below. Staves 1, 3, 2
            // at 0, -300, -700 become 1, 2, 3 at 0, -300 and -300 plus the default separation,
            // which staff 2 brought from the bottom.
            if (j > 0)
                distance += pairs[j - 1].separ;
            list[static_cast<int>(j)].inst = pairs[j].staff;
            list[static_cast<int>(j)].separ = distance;
        }
        list.SaveAll(id, true);
    }
    return result;
}

int IULIST::Load(uint16_t list) {
    id = list;
    SetSize(0, false);
    SCVLIST<OTHERINCI> incidents;
    LoadOtherIncisToList(kIUTag, list, incidents);
    // The division drops an incident that does not complete an entry.
    int n = incidents.GetSize() / kIUEntryIncis;
    if (SetSize(n, true))
        for (int i = 0; i < n; ++i)
            std::memcpy(static_cast<void*>(GetPointer(i)), incidents.GetPointer(i * kIUEntryIncis), sizeof(INSTUSED));
    return GetSize();
}

bool IULIST::SaveAll(uint16_t list, bool mirror) {
    // Deleting first keeps old entries from remaining behind the new end when the list has become
    // shorter.
    if (IUListExists(list))
        DeleteOtherIncis(kIUTag, list, 0, kInciToEnd);
    for (int g = 0; g < GetSize(); ++g)
        if (!(*this)[g].Save(list, g, false))
            return false;
    if (mirror && list == kScoreIUList) {
        // k is how far an entry lies further down in 65400 than in list 0. It starts at 1 for the
        // placeholder and grows by one for each special staff met, so these keep their places:
        // with one at index 1, the first staff of list 0 goes to index 2 and the next to 3.
        int k = 1;
        for (int g = 0; g < GetSize(); ++g) {
            INSTUSED partner;
            while (partner.Load(kFirstSpecialIUList, g + k) && partner.IsSpecialStaff())
                ++k;
            (*this)[g].Save(kFirstSpecialIUList, g + k, false);
        }
    }
    return true;
}

int16_t IULIST::GetEntry(int slot, int kindFilter, INSTUSED* entry) const {
    INSTUSED e;
    if (slot > 0 && slot <= GetSize())
        e = (*this)[slot - 1];
    if (entry)
        *entry = e;
    return PassesFilter(e, kindFilter) ? e.inst : 0;
}

bool IULIST::SetEntry(int slot, const INSTUSED& entry) {
    if (slot <= 0 || slot > GetSize())
        return false;
    (*this)[slot - 1] = entry;
    return true;
}

// The counterpart of InstToSlot for the copy in memory. When the staff is not found, the caller's
// entry is left untouched, whereas InstToSlot resets it.
int IULIST::FindStaff(int16_t staff, int kindFilter, INSTUSED* entry) const {
    for (int i = 0; i < GetSize() && (*this)[i].inst != 0; ++i)
        if ((*this)[i].inst == staff && PassesFilter((*this)[i], kindFilter)) {
            if (entry)
                *entry = (*this)[i];
            return i + 1;
        }
    return 0;
}

int IULIST::Count(int kindFilter) const {
    int n = 0;
    for (int i = 0; i < GetSize() && i < kMaxSlots - 1 && (*this)[i].inst != 0; ++i)
        n += PassesFilter((*this)[i], kindFilter);
    return n;
}

bool IULIST::AppendStaff(const INSTUSED& entry) {
    if (!entry.Save(id, kIUAppend, true))
        return false;
    // Read back from the store because Save may have normalised the entry; memory then holds what
    // was stored.
    INSTUSED stored;
    stored.Load(id, CountOtherIncis(kIUTag, id) / kIUEntryIncis - 1);
    return Append(stored) >= 0;
}

int32_t IULIST::GetDistance(int slot) const {
    return slot > 0 && slot <= GetSize() ? (*this)[slot - 1].separ : 0;
}

// Negative for a staff below its neighbour: with distances 0 and -300, slot 2 gives -300. Slot 1
// has nothing above it and gives its own distance.
int32_t IULIST::GetSeparation(int slot) const {
    return slot == 1 ? GetDistance(1) : GetDistance(slot) - GetDistance(slot - 1);
}

// Moves this entry alone; those below keep their distances, so the separation under it changes
// too.
void IULIST::SetSeparation(int slot, int32_t separation) {
    if (slot <= 0 || slot > GetSize())
        return;
    (*this)[slot - 1].separ = slot == 1 ? separation : GetDistance(slot - 1) + separation;
}

int32_t IULIST::GetSeparationBelow(int slot) const {
    if (slot <= 0 || slot >= GetSize())
        return 0;
    return GetDistance(slot + 1) - GetDistance(slot);
}

// Keeps a staff between its neighbours. Between 0 and -700, a request for -900 gives -700 and one
// for 50 gives 0. The top staff cannot rise above 0, and the last one has no lower limit.
void IULIST::SetDistanceClamped(int slot, int32_t distance) {
    if (slot <= 0 || slot > GetSize())
        return;
    int32_t above = slot == 1 ? 0 : GetDistance(slot - 1);
    int32_t below = slot == GetSize() ? INT_MIN : GetDistance(slot + 1);
    (*this)[slot - 1].separ = std::max(std::min(distance, above), below);
}

// The range is cut to the existing slots, so the last slot may lie past the end.
void IULIST::ShiftDistances(int32_t delta, int first, int last) {
    for (int slot = std::max(first, 1); slot <= std::min(last, GetSize()); ++slot)
        (*this)[slot - 1].separ += delta;
}

// Gives INT_MIN for an empty list, and NormalizeDistances then returns that as well.
int32_t IULIST::GetTopDistance() const {
    int32_t top = INT_MIN;
    for (int i = 0; i < GetSize(); ++i)
        top = std::max(top, (*this)[i].separ);
    return top;
}

// Puts the highest staff at 0 and returns where it was: -120 and -500 become 0 and -380, with -120
// as the result.
int32_t IULIST::NormalizeDistances() {
    int32_t top = GetTopDistance();
    if (top != 0 && GetSize() > 0)
        ShiftDistances(-top, 1, GetSize());
    return top;
}

bool IULIST::SortByDistance() {
    return Sort([](const void* a, const void* b) {
        int32_t da = static_cast<const INSTUSED*>(a)->separ, db = static_cast<const INSTUSED*>(b)->separ;
        // Compared and not subtracted, since the difference of two distances could overflow. The
        // larger distance comes first, being nearer the top.
        return da > db ? -1 : da < db ? 1 : 0;
    });
}

int16_t IULIST::GetBottomStaff() const {
    int16_t staff = 0;
    int32_t lowest = INT_MAX;
    for (int i = 0; i < GetSize(); ++i)
        if ((*this)[i].separ < lowest) {
            lowest = (*this)[i].separ;
            staff = (*this)[i].inst;
        }
    return staff;
}

int32_t IULIST::GetBottomDistance(bool includeHidden) const {
    int32_t lowest = 0;
    for (int i = 0; i < GetSize() && (*this)[i].inst != 0; ++i) {
        const INSTUSED& e = (*this)[i];
        if (!includeHidden) {
            StaffSpec spec;
            if (!spec.LoadRecord(e.inst) || spec.IsHidden())
                continue;
        }
        lowest = std::min(lowest, e.separ);
    }
    return lowest;
}

int32_t IULIST::GetLowestStaffBottom(int16_t system, bool includeHidden) const {
    constexpr double kSubUnits = 64.0;
    // The minimum is taken in 64ths and rounded once at the end. The start value also marks that
    // no staff counted, which gives 0.
    int64_t lowest = INT64_MAX;
    for (int i = 0; i < GetSize() && (*this)[i].inst != 0; ++i) {
        const INSTUSED& e = (*this)[i];
        StaffSpec spec;
        if (!spec.LoadRecord(e.inst) && !includeHidden)
            continue;
        if (!includeHidden && spec.IsHidden())
            continue;
        lowest = std::min<int64_t>(lowest, spec.GetBottomLineY64(e.separ, GetSystemStaffPercent(system, e.inst)));
    }
    return lowest == INT64_MAX ? 0 : static_cast<int32_t>(std::lround(lowest / kSubUnits));
}

// Room above comes out positive and room below negative: with distances 0, -300 and -700, slot 2
// has 300 above and -400 below. INT_MAX and INT_MIN stand for unlimited.
void IULIST::GetSpaceAboveAndBelow(int slotA, int slotB, int32_t* above, int32_t* below, bool useFirstMargin) const {
    const int count = Count(-1);
    if (above && slotA == 1) {
        *above = INT_MAX;
        const auto n = static_cast<int16_t>(id);
        // The list id doubles as the staff system number here, so list 0 and ids from 65400 on
        // keep the unlimited value.
        if (id != 0 && id < kFirstSpecialIUList && StaffSystemSpec::Exists(n)) {
            StaffSystemSpec system(n);
            constexpr double kWhole = 100.0;
            const int16_t page = PageSpec::FindPageOfSystem(n);
            const int16_t pagePercent = page > 0 ? PageSpec(page).percent : 0;
            // A percentage that is not positive counts as 100. With a margin of -200, a page at
            // 100, a staff scale of 50 and the first staff at -80, the room is 400 + 80 = 480.
            const double resize = pagePercent > 0 ? pagePercent : kWhole;
            const double scale = system.GetStaffScale() > 0 ? system.GetStaffScale() : kWhole;
            const int16_t margin = useFirstMargin ? system.top : system.betweenSystems;
            *above = static_cast<int32_t>(-std::lround(margin * resize / scale) - GetDistance(1));
        }
    } else if (above && slotA >= 2 && slotA <= count) {
        *above = -GetSeparation(slotA);
    }
    if (below && slotB != 0)
        *below = slotB >= count ? INT_MIN : GetSeparationBelow(slotB);
}

void IULIST::CollectInstrumentIds(SCVLIST<int32_t>& ids) const {
    // Stops at the first special staff instead of skipping it, so plain staves after it are not
    // collected.
    for (int i = 0; i < GetSize() && (*this)[i].inst != 0 && !(*this)[i].IsSpecialStaff(); ++i) {
        StaffSpec spec((*this)[i].inst);
        ids.Append(Subsystem<InstrumentServices>().FindInstrumentId(spec.GetInstrumentUuid()));
    }
}

// Takes the first match in list order, so the list should be sorted from top to bottom. With 0,
// -300 and -700, y = -100 finds the staff at -300. isSpecial is not written when there is none.
int16_t IULIST::FindStaffAtDistance(int32_t y, int* isSpecial) const {
    for (int i = 0; i < GetSize() && (*this)[i].inst != 0; ++i)
        if ((*this)[i].separ <= y) {
            if (isSpecial)
                *isSpecial = (*this)[i].IsSpecialStaff() ? 1 : 0;
            return (*this)[i].inst;
        }
    return 0;
}

bool IULIST::InsertEntry(int slot, const INSTUSED& entry) {
    if (slot <= 0 || slot > GetSize() || (*this)[slot - 1].inst == 0) {
        if (!entry.Save(id, kIUAppend, true))
            return false;
        return Append(entry) >= 0;
    }
    uint16_t partner = kScoreIUList;
    bool hasPartner = false;
    if (!entry.IsSpecialStaff()) {
        if (IsSpecialIUList(id) || id == kScoreIUList || (id >= kFirstExtraIUList && id <= kLastExtraIUList)) {
            partner = GetIUListPartner(id);
            hasPartner = partner != id;
        }
    }
    // Found through the staff now in the slot, before the stored entries move; the partner may
    // hold it at another index. If it is not there, the partner stays as it is.
    int partnerSlot = hasPartner ? InstToSlot(partner, (*this)[slot - 1].inst, -1) : 0;
    // Each entry moves one index down; the new one takes the slot.
    INSTUSED carry = entry;
    // The old entries come from memory, which stays unchanged until InsertAt. Inserting X in slot
    // 2 of A, B writes X at index 1, and B follows at index 2.
    for (int i = slot - 1; i < GetSize(); ++i) {
        carry.Save(id, i, false);
        carry = (*this)[i];
    }
    carry.Save(id, GetSize(), false);
    if (partnerSlot > 0) {
        carry = entry;
        for (int i = partnerSlot - 1;; ++i) {
            // The partner has no copy in memory, so its entry must be read before it is
            // overwritten. The loop ends once the last carried entry has been written past the old
            // end.
            INSTUSED next;
            bool more = next.Load(partner, i);
            carry.Save(partner, i, false);
            if (!more)
                break;
            carry = next;
        }
    }
    return InsertAt(slot - 1, 1, &entry);
}

// d is the staff's slot in list 0 and e its slot here. A staff this list already holds is refused,
// as are list 0 and 65400 themselves.
bool IULIST::AddStaffAsInScore(int16_t staff, int slot) {
    if (id == kScoreIUList || id == kFirstSpecialIUList || FindStaff(staff, -1))
        return false;
    IULIST score(kScoreIUList);
    int d = score.FindStaff(staff, -1);
    int e = slot;
    if (slot == 0) {
        e = 1;
        // Walks up list 0 to the nearest plain staff that is also here and goes below it; if there
        // is none, slot 1 remains.
        for (int k = d - 1; k >= 1; --k) {
            if (score[k - 1].IsSpecialStaff())
                continue;
            if (int here = FindStaff(score[k - 1].inst, -1)) {
                e = here + 1;
                break;
            }
        }
    }
    if (e <= 0 || e > GetSize() + 1)
        return false;
    int32_t above = 0;
    // At the top the staff takes list 0's first distance, and elsewhere its own separation in list
    // 0.
    if (e == 1)
        above = score.GetDistance(1);
    else if (d > 0)
        above = d == 1 ? score.GetDistance(1) : score.GetDistance(d) - score.GetDistance(d - 1);
    int32_t below = d > 0 && d < score.GetSize() ? score.GetDistance(d + 1) - score.GetDistance(d) : 0;
    INSTUSED added;
    added.inst = staff;
    added.separ = e == 1 ? above : above + GetDistance(e - 1);
    if (!InsertAt(e - 1, 1, &added))
        return false;
    if (e < GetSize()) {
        // After the insertion, index e is the staff below the new one. With 1, 2, 3 at 0, -300,
        // -700 in list 0 and 1, 3 at 0, -250 here, staff 2 goes to -300, and staff 3 moves by -300
        // - 400 + 250 = -450 to -700.
        int32_t moved = added.separ + below - (*this)[e].separ;
        ShiftDistances(moved, e + 1, GetSize());
    }
    return true;
}

// Takes the staff from memory but searches the other list as stored. A special staff gives 0.
int IULIST::GetSlotInList(int slot, uint16_t other) const {
    INSTUSED e;
    int16_t staff = GetEntry(slot, 0, &e);
    return staff ? InstToSlot(other, staff, 0) : 0;
}

int IULIST::FindPrecedingSlot(int16_t staff, uint16_t other) const {
    IULIST list(other);
    // A staff the other list lacks makes the start -1, and the loop does not run.
    for (int k = list.FindStaff(staff, -1) - 1; k >= 1; --k)
        if (!list[k - 1].IsSpecialStaff())
            if (int here = FindStaff(list[k - 1].inst, 0))
                return here;
    return 0;
}

int IULIST::FindFollowingSlot(int16_t staff, uint16_t other) const {
    IULIST list(other);
    int from = list.FindStaff(staff, -1);
    // Needed here, because the search would otherwise start at slot 1 for a staff the other list
    // does not hold.
    if (from == 0)
        return 0;
    for (int k = from + 1; k <= list.GetSize() && list[k - 1].inst != 0; ++k)
        if (!list[k - 1].IsSpecialStaff())
            if (int here = FindStaff(list[k - 1].inst, 0))
                return here;
    return 0;
}

// The id counts too, so equal entries loaded from two different lists are not equal.
bool operator==(const IULIST& a, const IULIST& b) {
    if (a.id != b.id || a.GetSize() != b.GetSize())
        return false;
    for (int i = 0; i < a.GetSize(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}
