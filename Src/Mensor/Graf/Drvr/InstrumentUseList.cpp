/*
 * Keeps the ordered staff lists of the document, one entry per staff, each stored as a fixed run
 * of incidents. INSTUSED reads and writes single entries, while IULIST holds a whole list in
 * memory, where distance changes stay until they are saved. The score list and the first special
 * list mirror each other: saving, deleting and copying in one can carry over to the other. A
 * special list opens with a placeholder, so a staff normally sits one index later there than in
 * the score list. Slots count from 1 and indices from 0, and slot 0 means not found.
 */
#include "Mensor/Graf/Drvr/InstrumentUseList.h"

#include "Mensor/File/DocumentOptions.h"
#include "Mensor/File/IncidentLists.h"
#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kIUTag = OtherTag::InstrumentUseList;
constexpr int kMaxSlots = 32767;
constexpr int32_t kSpecialTop = 104;
constexpr int32_t kSpecialStep = 420;

// Filter -1 accepts both kinds, 0 only plain staves and 1 only special staves.
bool PassesFilter(const INSTUSED& e, int kindFilter) {
    return kindFilter == -1 || (e.IsSpecialStaff() ? 1 : 0) == kindFilter;
}

INSTUSED Placeholder() {
    INSTUSED e;
    e.inst = kPlaceholderStaff;
    return e;
}

// A special list keeps only the staff and its kind. The distance follows from the index, and the
// other fields fall back to their defaults.
INSTUSED Normalised(const INSTUSED& entry, int index) {
    INSTUSED e;
    e.inst = entry.inst;
    e.kind = entry.IsSpecialStaff() ? kIUSpecialStaff : kIUPlainStaff;
    e.separ = SpecialListDistance(index);
    return e;
}

int16_t IncidentOf(int index) {
    return static_cast<int16_t>(index * kIUEntryIncis);
}

bool WriteEntry(uint16_t list, int index, const INSTUSED& entry, bool append) {
    if (append)
        return AppendOtherIncis(kIUTag, list, kIUEntryIncis, &entry) >= 0;
    SaveOtherIncis(kIUTag, list, IncidentOf(index), kIUEntryIncis, &entry);
    return true;
}

} // namespace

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
    // The extra lists pair in order with the special lists after the first: the third extra list
    // belongs to the fourth special one. A list outside these ranges is its own partner.
    if (list >= kFirstExtraIUList && list <= kLastExtraIUList)
        return static_cast<uint16_t>(kFirstSpecialIUList + 1 + (list - kFirstExtraIUList));
    if (list > kFirstSpecialIUList && list <= kLastSpecialIUList)
        return static_cast<uint16_t>(kFirstExtraIUList + (list - kFirstSpecialIUList - 1));
    return list;
}

int32_t SpecialListDistance(int index) {
    // Distances run downwards as negative numbers: index 0 gives 0, index 1 gives -316 and index 2
    // gives -736.
    return index == 0 ? 0 : kSpecialTop - kSpecialStep * index;
}

bool INSTUSED::Load(uint16_t list, int index, int* count) {
    int16_t total = 0;
    INSTUSED read;
    // On a failed read the entry is reset to its defaults, yet count still receives the number of
    // whole entries.
    bool ok = index >= 0 && index < kMaxSlots &&
              LoadOtherIncis(kIUTag, list, IncidentOf(index), kIUEntryIncis, &read, &total) == kIUEntryIncis;
    *this = ok ? read : INSTUSED();
    if (count)
        *count = total / kIUEntryIncis;
    return ok;
}

bool INSTUSED::Save(uint16_t list, int index, bool mirror) const {
    // The append flag travels inside the index and must be taken out before the index is used for
    // a position.
    bool append = (index & kIUAppend) != 0;
    index &= ~kIUAppend;
    INSTUSED entry = *this;
    if (IsSpecialIUList(list)) {
        // A new special list gets its placeholder first, so the first real staff appended to it
        // lands at index 1, with distance -316.
        if (!IUListExists(list))
            WriteEntry(list, 0, Placeholder(), true);
        int at = append ? CountOtherIncis(kIUTag, list) / kIUEntryIncis : index;
        entry = Normalised(*this, at);
    }
    bool ok = WriteEntry(list, index, entry, append);
    if (mirror && (list == kScoreIUList || list == kFirstSpecialIUList)) {
        uint16_t partner = GetIUListPartner(list);
        int partnerIndex = 0;
        // The partner's entry for the same staff is overwritten if there is one; otherwise the
        // index is moved by one for the placeholder.
        if (list == kScoreIUList) {
            int slot = InstToSlot(partner, inst, IsSpecialStaff() ? 1 : 0);
            partnerIndex = slot > 0 ? slot - 1 : index + 1;
        } else if (!IsSpecialStaff()) {
            int slot = InstToSlot(partner, inst, -1);
            partnerIndex = slot > 0 ? slot - 1 : index - 1;
        } else {
            // A special staff of the special list has no counterpart in the score list.
            return ok;
        }
        // The partner is saved with mirroring off, or the two lists would call each other without
        // end. Index 0 is never overwritten this way; in the special list it holds the
        // placeholder.
        if (append)
            Save(partner, kIUAppend, false);
        else if (partnerIndex > 0)
            Save(partner, partnerIndex, false);
    }
    return ok;
}

bool DeleteIUEntry(uint16_t list, int index, bool mirror) {
    // The entry is read before it is deleted, because its staff number is needed to find the
    // partner's entry.
    INSTUSED entry(list, index);
    int partnerSlot = 0;
    uint16_t partner = GetIUListPartner(list);
    if (mirror && (list == kScoreIUList || list == kFirstSpecialIUList))
        partnerSlot = InstToSlot(partner, entry.inst, -1);
    bool ok = DeleteOtherIncis(kIUTag, list, IncidentOf(index), kIUEntryIncis);
    // When no second entry is left, the special list holds at most its placeholder and is removed
    // altogether.
    if (IsSpecialIUList(list) && !OtherInciExists(kIUTag, list, kIUEntryIncis))
        DeleteOtherIncis(kIUTag, list, 0, kInciToEnd);
    if (partnerSlot > 0)
        DeleteIUEntry(partner, partnerSlot - 1, false);
    return ok;
}

bool IUListExists(uint16_t list) {
    return OtherInciExists(kIUTag, list, 0);
}

bool DeleteIUList(uint16_t list) {
    // The result speaks for the named list only; the partner is removed even if that list did not
    // exist.
    bool ok = IUListExists(list) && DeleteOtherIncis(kIUTag, list, 0, kInciToEnd);
    if (list == kScoreIUList || list == kFirstSpecialIUList) {
        uint16_t partner = GetIUListPartner(list);
        if (IUListExists(partner))
            DeleteOtherIncis(kIUTag, partner, 0, kInciToEnd);
    }
    return ok;
}

void CopyIUList(uint16_t to, uint16_t from, bool deleteSource) {
    // The source must be in memory before the target is deleted: deleting the score list also
    // deletes the first special list, which may be the source.
    IULIST source(from);
    DeleteIUList(to);
    for (int i = 0; i < source.GetSize(); ++i)
        source[i].Save(to, i, true);
    if (deleteSource)
        DeleteIUList(from);
}

// The entry is handed out even when the filter refuses it; only the returned staff number becomes
// 0.
int16_t SlotToInst(uint16_t list, int slot, int kindFilter, INSTUSED* entry) {
    INSTUSED e;
    if (slot > 0)
        e.Load(list, slot - 1);
    if (entry)
        *entry = e;
    return slot > 0 && PassesFilter(e, kindFilter) ? e.inst : 0;
}

int InstToSlot(uint16_t list, int16_t staff, int kindFilter, INSTUSED* entry) {
    for (int slot = 1; slot < kMaxSlots; ++slot) {
        INSTUSED e;
        // A missing entry or staff number 0 ends the list, so entries behind such a gap are not
        // found.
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
    // The kind is matched as well, so a special staff is not mistaken for a plain one with the
    // same number.
    return staff ? InstToSlot(toList, staff, e.IsSpecialStaff() ? 1 : 0) : 0;
}

// In a special list the placeholder and special staves are passed over: placeholder, special,
// plain gives 3. Other lists give 1 without being read.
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

int IULIST::Load(uint16_t list) {
    id = list;
    SetSize(0, false);
    SCVLIST<OTHERINCI> incidents;
    LoadOtherIncisToList(kIUTag, list, incidents);
    // Incidents left over at the end that do not make a whole entry are dropped by the division.
    int n = incidents.GetSize() / kIUEntryIncis;
    if (SetSize(n, true))
        for (int i = 0; i < n; ++i)
            std::memcpy(static_cast<void*>(GetPointer(i)), incidents.GetPointer(i * kIUEntryIncis), sizeof(INSTUSED));
    return GetSize();
}

bool IULIST::SaveAll(uint16_t list, bool mirror) {
    // The old list is removed first, or a shorter new one would leave old entries behind its end.
    if (IUListExists(list))
        DeleteOtherIncis(kIUTag, list, 0, kInciToEnd);
    for (int g = 0; g < GetSize(); ++g)
        if (!(*this)[g].Save(list, g, false))
            return false;
    if (mirror && list == kScoreIUList) {
        // The offset starts at 1 for the placeholder and grows past special staves, which stay in
        // place. If the partner holds placeholder, special, plain, entry 0 is written to index 2
        // and entry 1 goes to index 3 or later.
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
    INSTUSED stored;
    // Read back instead of appending the argument, because Save rewrites the distance of an entry
    // in a special list.
    stored.Load(id, CountOtherIncis(kIUTag, id) / kIUEntryIncis - 1);
    return Append(stored) >= 0;
}

int32_t IULIST::GetDistance(int slot) const {
    return slot > 0 && slot <= GetSize() ? (*this)[slot - 1].separ : 0;
}

// The first staff has none above it, so its own distance counts. With distances 0, -316 and -736
// the third slot gives -420.
int32_t IULIST::GetSeparation(int slot) const {
    return slot == 1 ? GetDistance(1) : GetDistance(slot) - GetDistance(slot - 1);
}

// Moves this staff alone. Those below keep their distances, so the separation of the next one
// changes too.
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

void IULIST::SetDistanceClamped(int slot, int32_t distance) {
    if (slot <= 0 || slot > GetSize())
        return;
    // Keeps the staff between its neighbours: between -316 and -736, a request for -900 gives -736
    // and one for -100 gives -316. The first staff cannot rise above 0, and the last has no lower
    // limit.
    int32_t above = slot == 1 ? 0 : GetDistance(slot - 1);
    int32_t below = slot == GetSize() ? INT_MIN : GetDistance(slot + 1);
    (*this)[slot - 1].separ = std::max(std::min(distance, above), below);
}

void IULIST::ShiftDistances(int32_t delta, int first, int last) {
    for (int slot = std::max(first, 1); slot <= std::min(last, GetSize()); ++slot)
        (*this)[slot - 1].separ += delta;
}

int32_t IULIST::GetTopDistance() const {
    int32_t top = INT_MIN;
    for (int i = 0; i < GetSize(); ++i)
        top = std::max(top, (*this)[i].separ);
    return top;
}

int32_t IULIST::NormalizeDistances() {
    int32_t top = GetTopDistance();
    // Moves the highest staff to 0 and returns where it was: 50 and -370 become 0 and -420, with
    // 50 returned. The size test keeps the INT_MIN of an empty list from being negated.
    if (top != 0 && GetSize() > 0)
        ShiftDistances(-top, 1, GetSize());
    return top;
}

bool IULIST::SortByDistance() {
    // Sorts from the top staff down, largest distance first. Comparing instead of subtracting
    // avoids overflow between distant values.
    return Sort([](const void* a, const void* b) {
        int32_t da = static_cast<const INSTUSED*>(a)->separ, db = static_cast<const INSTUSED*>(b)->separ;
        return da > db ? -1 : da < db ? 1 : 0;
    });
}

// Of several staves at the lowest distance the first one wins; an empty list gives 0.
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

bool operator==(const IULIST& a, const IULIST& b) {
    if (a.id != b.id || a.GetSize() != b.GetSize())
        return false;
    for (int i = 0; i < a.GetSize(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}
