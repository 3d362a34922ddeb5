/*
 * Stores fixed-size incidents under a pair of 16-bit numbers and a part. The base class composes
 * moves, block saves and searches by value from virtual primitives, and DetailCmperMapMgr supplies
 * those primitives over a map keyed by the packed pair, choosing with if constexpr how parts share
 * a list. An editing call first asks Refuses, then finds or creates the pair's unit, and lets the
 * unit make the change with the undo list at hand. The Apply methods go the same way without the
 * refusal test and with a null undo list.
 */
#include "Mensor/File/DetailRecMgr.h"

#include "Mensor/File/DocumentRecords.h"
#include "Mensor/File/UndoTransactions.h"

#include <cstring>

namespace {

// Works on a copy of the key, so the caller's key keeps its inci and part while a loop passes
// adjusted ones down. The int arguments are narrowed to 16 bits, so a sum such as key.inci + k has
// to stay within 32767.
eDetailKey At(eDetailKey key, int inci, int part) {
    key.inci = static_cast<int16_t>(inci);
    key.part = static_cast<int16_t>(part);
    return key;
}

// c1 fills the high half, so packed values sort by c1 first and the pairs of one c1 stand next to
// each other, which GetFreeCmper2 depends on. Packed(1, 2) is 0x00010002.
uint32_t Packed(uint16_t c1, uint16_t c2) {
    return (static_cast<uint32_t>(c1) << 16) | c2;
}
// Keys hold the pair as signed numbers while the map orders it unsigned: -1 turns into 0xFFFF here
// and so sorts last, not first.
uint16_t U(int16_t v) {
    return static_cast<uint16_t>(v);
}

} // namespace

// Tag, pair, part and layer are compared before the kind, so the records of one incident list
// stand together. Within such a group the records that are not deletes come first by rising inci,
// and the deletes follow by falling inci. Records that agree in key, layer and delete status
// compare equal, whatever their other kinds.
int CompareDetailUndoReplay(const DetailUndoRecord& a, const DetailUndoRecord& b) {
    if (a.key.tag != b.key.tag)
        return a.key.tag < b.key.tag ? -1 : 1;
    uint32_t pa = Packed(U(a.key.cmper1), U(a.key.cmper2)), pb = Packed(U(b.key.cmper1), U(b.key.cmper2));
    if (pa != pb)
        return pa < pb ? -1 : 1;
    if (a.key.part != b.key.part)
        return a.key.part < b.key.part ? -1 : 1;
    if (a.OverrideLayerFlag != b.OverrideLayerFlag)
        return a.OverrideLayerFlag < b.OverrideLayerFlag ? -1 : 1;
    bool da = a.kind == kUndoDelete, db = b.kind == kUndoDelete;
    if (da != db)
        return da ? 1 : -1;
    // For deletes da is true and turns the comparison round. With inci 3 and 5, other records run
    // 3 then 5, deletes 5 then 3, so removing 5 cannot renumber 3.
    if (a.key.inci != b.key.inci)
        return (a.key.inci < b.key.inci) != da ? -1 : 1;
    return 0;
}

// Operations built from the primitive slots.

void DetailRecMgr::CopyToBlockList(uint16_t c1, uint16_t c2, int16_t part, SCVLIST<DETAILBLOCK>& out) const {
    // Cleared first, so a missing pair leaves out empty and not with the blocks of an earlier
    // call.
    out.SetSize(0, false);
    SCVLIST<unsigned char> bytes;
    CopyToByteList(c1, c2, part, bytes);
    // Rounds up so that a trailing piece of an incident still gets a block: kDetailInciSize + 1
    // bytes make 2 blocks, the second with one real byte and zeros from the memset.
    int n = (bytes.GetSize() + kDetailInciSize - 1) / kDetailInciSize;
    if (n > 0 && out.SetSize(n, true)) {
        std::memset(out.GetPointer(0), 0, static_cast<size_t>(n) * kDetailInciSize);
        std::memcpy(out.GetPointer(0), bytes.GetPointer(0), static_cast<size_t>(bytes.GetSize()));
    }
}

// Answers the position of the first new incident, or -1. A failure partway also gives -1, and the
// incidents inserted before it stay in.
int DetailRecMgr::InsertIncis(const eDetailKey& key, int n, const void* data, UndoTransactionList* undo) {
    if (n <= 0)
        return -1;
    const unsigned char* src = static_cast<const unsigned char*>(data);
    eDetailKey at = key;
    // A negative inci asks for an append and must become a real position before the loop: left at
    // -1, the second round would pass -1 + 1 = 0 and insert at the front. With 4 incidents present
    // and n = 3 the inserts go to 4, 5 and 6.
    if (at.inci < 0)
        at.inci = static_cast<int16_t>(CountIncis(U(key.cmper1), U(key.cmper2), key.part));
    int first = -1;
    for (int k = 0; k < n; ++k) {
        int pos = InsertInci(At(at, at.inci + k, at.part), src ? src + kDetailInciSize * k : nullptr, undo);
        if (pos < 0)
            return -1;
        if (k == 0)
            first = pos;
    }
    return first;
}

bool DetailRecMgr::SaveIncis(const eDetailKey& key, int n, const void* data, UndoTransactionList* undo) {
    if (n < 1)
        return false;
    // Tested once ahead of the loop, so a refused run ends before the first SaveInci.
    if (UndoRefusesChanges(undo, IsUnrecordedDetailTag(key.tag)))
        return false;
    const unsigned char* src = static_cast<const unsigned char*>(data);
    bool ok = true;
    // SaveInci stands left of && so that it still runs after an earlier failure; swapped, the
    // first false would skip the remaining incidents. One failed save makes the whole answer
    // false.
    for (int k = 0; k < n; ++k)
        ok = SaveInci(At(key, key.inci + k, key.part), src ? src + kDetailInciSize * k : nullptr, undo) && ok;
    return ok;
}

bool DetailRecMgr::SaveFromByteList(const eDetailKey& key, const SCVLIST<unsigned char>& list,
                                    UndoTransactionList* undo) {
    // The division drops a trailing piece of an incident, whereas CopyToBlockList pads one. A list
    // shorter than one incident gives n = 0, and SaveIncis answers false.
    int n = list.GetSize() / kDetailInciSize;
    return SaveIncis(key, n, n ? list.GetPointer(0) : nullptr, undo);
}

bool DetailRecMgr::SaveFromBlockList(const eDetailKey& key, const SCVLIST<DETAILBLOCK>& list,
                                     UndoTransactionList* undo) {
    int n = list.GetSize();
    // Element 0 is asked for only if there is one; an empty list goes on as null with n = 0 and
    // comes back false.
    return SaveIncis(key, n, n ? list.GetPointer(0) : nullptr, undo);
}

// Copies first and deletes the source only after the copy reported success, so a failed copy
// leaves the source in place. The final answer is that of the delete.
bool DetailRecMgr::MoveAppend(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                              UndoTransactionList* undo) {
    if (fc1 == tc1 && fc2 == tc2)
        return false;
    if (!CopyAppend(tag, fc1, fc2, tc1, tc2, part, undo))
        return false;
    return DeleteIncis(eDetailKey(tag, fc1, fc2, part, 0), kInciToEnd, undo);
}

// Same order as MoveAppend, but the destination's old incidents are replaced, not extended. A pair
// moved onto itself answers false and stays as it is.
bool DetailRecMgr::MoveReplace(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                               UndoTransactionList* undo) {
    if (fc1 == tc1 && fc2 == tc2)
        return false;
    if (!CopyReplace(tag, fc1, fc2, tc1, tc2, part, undo))
        return false;
    return DeleteIncis(eDetailKey(tag, fc1, fc2, part, 0), kInciToEnd, undo);
}

// Answers the position the incident got in the destination, where CopyInci puts it at the end. A
// negative answer means that no copy was made and the source still has the incident.
int DetailRecMgr::MoveInci(int16_t tag, uint16_t fc1, uint16_t fc2, int16_t inci, uint16_t tc1, uint16_t tc2,
                           int16_t part, UndoTransactionList* undo) {
    if (fc1 == tc1 && fc2 == tc2)
        return inci;
    int pos = CopyInci(tag, fc1, fc2, inci, tc1, tc2, part, undo);
    if (pos < 0)
        return pos;
    // The result of the delete is not passed on; from here on the answer describes the copy.
    DeleteInci(eDetailKey(tag, fc1, fc2, part, inci), undo);
    return pos;
}

// Linear search for the first incident whose leading 2 bytes, in the machine's byte order, equal
// value. out is the loading buffer of each round, so it must have room for kDetailInciSize bytes
// and cannot be null.
int DetailRecMgr::FindInciByValue(uint16_t c1, uint16_t c2, int16_t part, int16_t value, void* out,
                                  int16_t* count) const {
    // Begins as an open limit. LoadInci fills in the real number of incidents through its last
    // argument, and that then ends the loop.
    int16_t n = kInciToEnd;
    int found = -1;
    for (int16_t i = 0; i < n; ++i) {
        if (!LoadInci(c1, c2, part, i, out, &n))
            break;
        int16_t first;
        // memcpy, because out is raw memory with no promised alignment for an int16_t.
        std::memcpy(&first, out, 2);
        if (first == value) {
            found = i;
            break;
        }
    }
    if (count)
        *count = n;
    // After a miss out may still hold the last incident tried; clearing it keeps that from passing
    // for a match.
    if (found < 0)
        std::memset(out, 0, kDetailInciSize);
    return found;
}

// Updates the first incident that carries value and appends one if there is none, so repeated
// calls with the same value do not pile up duplicates. Answers the incident's position, or -1.
int DetailRecMgr::SaveInciByValue(const eDetailKey& key, int16_t value, const void* data, UndoTransactionList* undo) {
    unsigned char scratch[kDetailInciSize];
    int inci = FindInciByValue(U(key.cmper1), U(key.cmper2), key.part, value, scratch, nullptr);
    unsigned char copy[kDetailInciSize] = {};
    if (data)
        std::memcpy(copy, data, kDetailInciSize);
    // Written after data is copied, so the stored incident can be found under value again even if
    // data began with another number. Null data stores value followed by zeros.
    std::memcpy(copy, &value, 2);
    if (inci >= 0)
        return SaveInci(At(key, inci, key.part), copy, undo) ? inci : -1;
    // Inci -1 makes InsertInci append.
    return InsertInci(At(key, -1, key.part), copy, undo);
}

// Takes out the first match alone; a second incident with the same value stays. Without a match
// the answer is false and no delete is tried.
bool DetailRecMgr::DeleteInciByValue(const eDetailKey& key, int16_t value, UndoTransactionList* undo) {
    unsigned char scratch[kDetailInciSize];
    int inci = FindInciByValue(U(key.cmper1), U(key.cmper2), key.part, value, scratch, nullptr);
    return inci >= 0 && DeleteInci(At(key, inci, key.part), undo);
}

// The three map managers.

template <int S> const DetailInciList* DetailCmperMapMgr<S>::ReadList(const Unit& unit, int16_t part) const {
    // The shared unit is itself the list, and part is ignored. The unshared unit has a list per
    // part, null where a part has none. The partially shared unit gives its score list whatever
    // part is asked for, so CountIncis and InciExists answer for the score there.
    if constexpr (S == kSharingShared)
        return &unit;
    else if constexpr (S == kSharingUnshared)
        return unit.Part(part);
    else
        return unit.Score();
}

// Sets how far Step goes within a pair. In the partially shared manager that is the score's
// length, so a walk for one part also visits incidents which the part does not override.
template <int S> int DetailCmperMapMgr<S>::WalkCount(const Unit& unit, int16_t part) const {
    if constexpr (S == kSharingPartial)
        return unit.ScoreCount();
    const DetailInciList* list = ReadList(unit, part);
    return list ? list->CountIncis() : 0;
}

// Writers ask this before FindOrCreate, so a refused write does not leave an empty pair in the
// map.
template <int S> bool DetailCmperMapMgr<S>::Refuses(int16_t tag, UndoTransactionList* undo) const {
    return UndoRefusesChanges(undo, IsUnrecordedDetailTag(tag));
}

// For a missing pair or a negative inci no list is consulted, and count keeps the value the caller
// gave it.
template <int S>
bool DetailCmperMapMgr<S>::LoadInci(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, void* out,
                                    int16_t* count) const {
    const Unit* unit = map.Find(Packed(c1, c2));
    bool found = false;
    if (unit && inci >= 0) {
        // The unit is asked directly, because ReadList would give the score list and lose the
        // part.
        if constexpr (S == kSharingPartial)
            found = unit->LoadInci(part, inci, out, count);
        else if (const DetailInciList* list = ReadList(*unit, part))
            found = list->LoadInci(inci, out, count);
    }
    if (!found)
        std::memset(out, 0, kDetailInciSize);
    return found;
}

template <int S>
int DetailCmperMapMgr<S>::LoadIncis(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, int n, void* out,
                                    int16_t* total) const {
    const Unit* unit = map.Find(Packed(c1, c2));
    int read = 0;
    if (unit && inci >= 0) {
        if constexpr (S == kSharingPartial)
            read = unit->LoadIncis(part, inci, n, out, total);
        else if (const DetailInciList* list = ReadList(*unit, part))
            read = list->LoadIncis(inci, n, out, total);
    }
    // The buffer is cleared here only when nothing was read. After a short read the returned
    // number says how many incidents to use.
    if (read == 0 && n > 0)
        std::memset(out, 0, static_cast<size_t>(n) * kDetailInciSize);
    return read;
}

template <int S>
void DetailCmperMapMgr<S>::CopyToByteList(uint16_t c1, uint16_t c2, int16_t part, SCVLIST<unsigned char>& out) const {
    out.SetSize(0, false);
    const Unit* unit = map.Find(Packed(c1, c2));
    if (!unit)
        return;
    if constexpr (S == kSharingPartial) {
        unit->CopyToBytes(part, out);
    } else if (const DetailInciList* list = ReadList(*unit, part)) {
        // The size test keeps GetPointer(0) and memcpy away from an empty buffer, and bytes are
        // copied only if the resize worked.
        if (list->GetSize() > 0 && out.ResizeStorage(list->GetSize(), false))
            std::memcpy(out.GetPointer(0), list->Bytes(), static_cast<size_t>(list->GetSize()));
    }
}

// Each branch turns a negative inci into the end position before it calls down: the shared list's
// length, the part's own length, or the score's length.
template <int S>
int DetailCmperMapMgr<S>::InsertInci(const eDetailKey& key, const void* data, UndoTransactionList* undo) {
    if (Refuses(key.tag, undo))
        return -1;
    Unit* unit = map.FindOrCreate(Packed(U(key.cmper1), U(key.cmper2)));
    if (!unit)
        return -1;
    eDetailKey at = key;
    if constexpr (S == kSharingShared) {
        // One list serves every part, so calls for part 1 and part 2 must reach it under the same
        // key.
        at.part = 0;
        if (at.inci < 0)
            at.inci = static_cast<int16_t>(unit->CountIncis());
        return unit->InsertInci(at, 0, data, undo);
    } else if constexpr (S == kSharingUnshared) {
        if (at.inci < 0) {
            // Measured before GrowToPart; a part that has no list yet gets its first incident at
            // 0.
            const DetailInciList* own = unit->Part(key.part);
            at.inci = static_cast<int16_t>(own ? own->CountIncis() : 0);
        }
        DetailInciList* list = unit->GrowToPart(key.part);
        return list ? list->InsertInci(at, 0, data, undo) : -1;
    } else {
        if (key.part < 0)
            return -1;
        // The score's length counts even for a part above 0, since incidents are numbered by the
        // score.
        if (at.inci < 0)
            at.inci = static_cast<int16_t>(unit->ScoreCount());
        return unit->InsertInci(at, data, undo);
    }
}

template <int S>
bool DetailCmperMapMgr<S>::SaveInci(const eDetailKey& key, const void* data, UndoTransactionList* undo) {
    if (Refuses(key.tag, undo))
        return false;
    Unit* unit = map.FindOrCreate(Packed(U(key.cmper1), U(key.cmper2)));
    if (!unit)
        return false;
    if constexpr (S == kSharingShared) {
        // The 0 after the key names the value layer; the mask lists of the partially shared unit
        // are written with 1.
        return unit->SaveInci(At(key, key.inci, 0), 0, data, undo);
    } else if constexpr (S == kSharingUnshared) {
        // A negative part stores no incident and still counts as success.
        if (key.part < 0)
            return true;
        DetailInciList* list = unit->GrowToPart(key.part);
        return list && list->SaveInci(key, 0, data, undo);
    } else {
        return unit->SaveInci(key, data, undo);
    }
}

// Looks the pair up without creating it, so a delete from a missing pair answers false and adds
// nothing to the map. n may be kInciToEnd to clear everything from key.inci on.
template <int S> bool DetailCmperMapMgr<S>::DeleteIncis(const eDetailKey& key, int n, UndoTransactionList* undo) {
    if (Refuses(key.tag, undo))
        return false;
    uint32_t packed = Packed(U(key.cmper1), U(key.cmper2));
    Unit* unit = map.Find(packed);
    if (!unit)
        return false;
    if constexpr (S == kSharingShared) {
        bool removed = unit->DeleteIncis(At(key, key.inci, 0), 0, n, undo);
        // A shared pair leaves the map with its last incident, and unit must not be used after
        // Erase; the answer was saved beforehand. The branches below keep an emptied unit, so
        // there the presence of a pair does not prove that it has incidents.
        if (unit->GetSize() == 0)
            map.Erase(packed);
        return removed;
    } else if constexpr (S == kSharingUnshared) {
        DetailInciList* list = unit->Part(key.part);
        return list && list->DeleteIncis(key, 0, n, undo);
    } else {
        return unit->DeleteIncis(key, n, undo);
    }
}

template <int S> bool DetailCmperMapMgr<S>::InciExists(uint16_t c1, uint16_t c2, int16_t part, int16_t inci) const {
    const Unit* unit = map.Find(Packed(c1, c2));
    const DetailInciList* list = unit ? ReadList(*unit, part) : nullptr;
    return list && list->InciExists(inci);
}

template <int S> int DetailCmperMapMgr<S>::CountIncis(uint16_t c1, uint16_t c2, int16_t part) const {
    const Unit* unit = map.Find(Packed(c1, c2));
    const DetailInciList* list = unit ? ReadList(*unit, part) : nullptr;
    return list ? list->CountIncis() : 0;
}

// Moves the cursor key by one incident and answers whether there was one. Inci -1 stands before a
// pair's first incident, kInciToEnd behind its last. With two incidents under (1,2) and one under
// (1,5), a forward walk from (0,0) and -1 gives (1,2) inci 0, (1,2) inci 1, (1,5) inci 0, then
// false.
template <int S>
bool DetailCmperMapMgr<S>::Step(bool forward, bool entryFilter, uint16_t f1, uint16_t f2, int16_t part,
                                eDetailKey& key) const {
    // An entry filter is one number split in two, so 0 is a wildcard only when both halves are 0,
    // and an entry with a zero high half still matches exactly. In a pair filter each half is a
    // wildcard by itself: f1 = 3 with f2 = 0 takes every pair whose c1 is 3.
    auto matches = [&](uint32_t k) {
        if (entryFilter)
            return (f1 == 0 && f2 == 0) || k == Packed(f1, f2);
        return (f1 == 0 || f1 == (k >> 16)) && (f2 == 0 || f2 == (k & 0xFFFF));
    };
    uint32_t mine = Packed(U(key.cmper1), U(key.cmper2));
    uint32_t k = 0;
    // Finds the first pair at or above the cursor, so the walk goes on even if the cursor's own
    // pair has been erased since the last call.
    const Unit* unit = map.LowerBound(mine, k);
    if (forward) {
        while (unit) {
            // A pair just reached starts at -1, so the increment below lands on 0. The cursor's
            // own pair keeps its inci and continues from there.
            if (k != mine) {
                key.cmper1 = static_cast<int16_t>(k >> 16);
                key.cmper2 = static_cast<int16_t>(k);
                key.inci = -1;
                mine = k;
            }
            if (matches(k)) {
                // The pair counts as finished, so the walk goes on to the next one without
                // incrementing the end mark.
                if (key.inci == kInciToEnd) {
                    key.inci = -1;
                } else {
                    ++key.inci;
                    if (key.inci < WalkCount(*unit, part))
                        return true;
                    key.inci = -1;
                }
            }
            // Stops at the highest key, since k + 1 would wrap to 0 and start the walk over.
            unit = k < 0xFFFFFFFFu ? map.LowerBound(k + 1, k) : nullptr;
        }
        // Puts the cursor back at the start, so another forward call begins a new walk.
        key.cmper1 = key.cmper2 = 0;
        key.inci = -1;
        return false;
    }
    // No pair at or above the cursor means that it lies past the end, so the last pair is next. A
    // higher pair means that the cursor's own is absent, so the walk takes the one below. An exact
    // hit continues from key.inci.
    if (!unit)
        unit = map.Last(k);
    else if (mine < k)
        unit = map.Before(k, k);
    while (unit) {
        if (k != mine) {
            key.cmper1 = static_cast<int16_t>(k >> 16);
            key.cmper2 = static_cast<int16_t>(k);
            key.inci = kInciToEnd;
            mine = k;
        }
        if (matches(k)) {
            int count = WalkCount(*unit, part);
            // An inci at or past the end is pulled back to the last incident: with 3 incidents
            // kInciToEnd gives 2, then 1 and 0 follow, and the next step gives -1 and moves on to
            // the pair before. An empty list gives -1 at once.
            key.inci = static_cast<int16_t>(key.inci < count ? key.inci - 1 : count - 1);
            if (key.inci >= 0)
                return true;
            key.inci = kInciToEnd;
        }
        unit = map.Before(k, k);
    }
    // The highest pair and the end mark, so another backward call starts from the end again.
    key.cmper1 = key.cmper2 = static_cast<int16_t>(0xFFFF);
    key.inci = kInciToEnd;
    return false;
}

template <int S> bool DetailCmperMapMgr<S>::NextInci(uint16_t f1, uint16_t f2, int16_t part, eDetailKey& key) const {
    return Step(true, false, f1, f2, part, key);
}

template <int S>
bool DetailCmperMapMgr<S>::PreviousInci(uint16_t f1, uint16_t f2, int16_t part, eDetailKey& key) const {
    return Step(false, false, f1, f2, part, key);
}

// The halves of the entry number become the pair, which holds the walk to that one pair. Entry 0
// walks all pairs.
template <int S> bool DetailCmperMapMgr<S>::NextEntryInci(int32_t entry, int16_t part, eDetailKey& key) const {
    return Step(true, true, EntryHigh(entry), EntryLow(entry), part, key);
}

template <int S> bool DetailCmperMapMgr<S>::PreviousEntryInci(int32_t entry, int16_t part, eDetailKey& key) const {
    return Step(false, true, EntryHigh(entry), EntryLow(entry), part, key);
}

// Follows the run of taken numbers up from start to its first gap. With c2 values 5, 6 and 8 taken
// and start 5, the candidate goes to 6, then 7, and 8 > 7 ends the search with 7. A pair kept in
// the map without incidents counts as taken.
template <int S> uint16_t DetailCmperMapMgr<S>::GetFreeCmper2(uint16_t c1, uint16_t start) const {
    uint32_t candidate = start;
    uint32_t k = 0;
    for (const Unit* unit = map.LowerBound(Packed(c1, start), k); unit && (k >> 16) == c1;
         unit = k < 0xFFFFFFFFu ? map.LowerBound(k + 1, k) : nullptr) {
        uint32_t c2 = k & 0xFFFF;
        if (c2 > candidate)
            break;
        // After 0xFFFF the candidate wraps to 0 and the search ends, so 0 comes back when the
        // numbers from start up are all taken.
        candidate = (c2 + 1) & 0xFFFF;
        if (candidate == 0)
            break;
    }
    return static_cast<uint16_t>(candidate);
}

// Pairs with the same c2 lie scattered over the map, so this visits every pair and relies on
// ascending order. With c1 values 3, 4 and 6 taken for c2 and start 3 it answers 5.
template <int S> uint16_t DetailCmperMapMgr<S>::GetFreeCmper1(uint16_t start, uint16_t c2) const {
    uint32_t candidate = start;
    // The callback cannot end ForEach, so this flag turns the remaining visits into no-ops.
    bool stop = false;
    map.ForEach([&](uint32_t k, const Unit&) {
        if (stop || (k & 0xFFFF) != c2)
            return;
        uint32_t c1 = k >> 16;
        if (c1 > candidate)
            stop = true;
        else if (c1 == candidate)
            candidate = (c1 + 1) & 0xFFFF;
    });
    return static_cast<uint16_t>(candidate);
}

// Adds the source's incidents behind the destination's and leaves the source alone. part picks the
// list in the unshared manager; the shared one ignores it, and the partially shared one copies
// each part the source has.
template <int S>
bool DetailCmperMapMgr<S>::CopyAppend(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                                      UndoTransactionList* undo) {
    if ((fc1 == tc1 && fc2 == tc2) || Refuses(tag, undo))
        return false;
    // The source is tested first, so a missing one answers false before a destination pair is
    // created.
    if (!map.Find(Packed(fc1, fc2)) || !map.FindOrCreate(Packed(tc1, tc2)))
        return false;
    // Both are looked up after FindOrCreate, so neither pointer dates from before a possible
    // insertion into the map.
    const Unit* source = map.Find(Packed(fc1, fc2));
    Unit* target = map.Find(Packed(tc1, tc2));
    eDetailKey at(tag, tc1, tc2, part, 0);
    if constexpr (S == kSharingShared) {
        // Fixed before the loop, since the saves lengthen the target. A target of 2 and a source
        // of 3 write to 2, 3 and 4.
        int base = target->CountIncis();
        for (int i = 0; i < source->CountIncis(); ++i)
            target->SaveInci(At(at, base + i, 0), 0, source->GetInciPointer(i), undo);
        return true;
    } else if constexpr (S == kSharingUnshared) {
        const DetailInciList* src = source->Part(part);
        DetailInciList* dst = src ? target->GrowToPart(part) : nullptr;
        if (!dst)
            return false;
        int base = dst->CountIncis();
        for (int i = 0; i < src->CountIncis(); ++i)
            dst->SaveInci(At(at, base + i, part), 0, src->GetInciPointer(i), undo);
        return true;
    } else {
        bool any = false;
        // Growing to the source's highest part up front gives PairOf(q) a pair to return for each
        // q below.
        if (source->GetSize() > 0 && !target->GrowToPart(source->GetSize() - 1))
            return false;
        // Every list takes the copies from the destination's old score count on: a part's own values stand at
        // the incidents they override, whatever the length of the part's list.
        int base = target->ScoreCount();
        for (int q = 0; q < source->GetSize(); ++q) {
            const DetailPartialSharedPair* sp = source->PairOf(q);
            DetailPartialSharedPair* tp = target->PairOf(q);
            if (q > 0) {
                // Copied masks must land at base + i beside their values, so the list is first
                // brought to base entries: a longer one is cut, a shorter one filled up with null
                // data. With base 3 and one mask, entries 1 and 2 are added and the first copied
                // mask goes to 3.
                if (tp->masks.CountIncis() > base)
                    tp->masks.DeleteIncis(At(at, base, q), 1, kInciToEnd, undo);
                for (int i = tp->masks.CountIncis(); i < base; ++i)
                    tp->masks.SaveInci(At(at, i, q), 1, nullptr, undo);
            }
            for (int i = 0; i < sp->values.CountIncis(); ++i) {
                tp->values.SaveInci(At(at, base + i, q), 0, sp->values.GetInciPointer(i), undo);
                any = true;
            }
            // q > 0 skips part 0, the score, whose masks this copy leaves alone.
            for (int i = 0; q > 0 && i < sp->masks.CountIncis(); ++i)
                tp->masks.SaveInci(At(at, base + i, q), 1, sp->masks.GetInciPointer(i), undo);
        }
        // A source without values answers false, and MoveAppend then skips its delete. The shared
        // branch answers true even for an empty source.
        return any;
    }
}

// Clears the destination, then copies to the same incident numbers from 0 on. With no source pair
// it amounts to a delete on the destination, and the answer says whether that removed something.
template <int S>
bool DetailCmperMapMgr<S>::CopyReplace(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2,
                                       int16_t part, UndoTransactionList* undo) {
    if ((fc1 == tc1 && fc2 == tc2) || Refuses(tag, undo))
        return false;
    bool haveSource = map.Find(Packed(fc1, fc2)) != nullptr;
    bool haveTarget = map.Find(Packed(tc1, tc2)) != nullptr;
    if (!haveSource && !haveTarget)
        return false;
    eDetailKey at(tag, tc1, tc2, part, 0);
    // The emptied destination stays in the map, also a shared one.
    bool deleted = false;
    if (Unit* old = haveTarget ? map.Find(Packed(tc1, tc2)) : nullptr) {
        if constexpr (S == kSharingShared) {
            deleted = old->DeleteIncis(At(at, 0, 0), 0, kInciToEnd, undo);
        } else if constexpr (S == kSharingUnshared) {
            DetailInciList* list = old->Part(part);
            deleted = list && list->DeleteIncis(at, 0, kInciToEnd, undo);
        } else {
            deleted = old->DeleteIncis(at, kInciToEnd, undo);
        }
    }
    if (!haveSource)
        return deleted;
    Unit* target = map.FindOrCreate(Packed(tc1, tc2));
    const Unit* source = map.Find(Packed(fc1, fc2));
    if (!target)
        return false;
    if constexpr (S == kSharingShared) {
        for (int i = 0; i < source->CountIncis(); ++i)
            target->SaveInci(At(at, i, 0), 0, source->GetInciPointer(i), undo);
    } else if constexpr (S == kSharingUnshared) {
        const DetailInciList* src = source->Part(part);
        // A part that the source lacks leaves dst null and the loop idle; the call still answers
        // true.
        DetailInciList* dst = src ? target->GrowToPart(part) : nullptr;
        for (int i = 0; dst && i < src->CountIncis(); ++i)
            dst->SaveInci(At(at, i, part), 0, src->GetInciPointer(i), undo);
    } else {
        if (source->GetSize() > 0 && !target->GrowToPart(source->GetSize() - 1))
            return false;
        for (int q = 0; q < source->GetSize(); ++q) {
            const DetailPartialSharedPair* sp = source->PairOf(q);
            DetailPartialSharedPair* tp = target->PairOf(q);
            // i is the same on both sides, so a part's value stays on the score incident it
            // overrides, and its mask stays with it.
            for (int i = 0; i < sp->values.CountIncis(); ++i)
                tp->values.SaveInci(At(at, i, q), 0, sp->values.GetInciPointer(i), undo);
            for (int i = 0; q > 0 && i < sp->masks.CountIncis(); ++i)
                tp->masks.SaveInci(At(at, i, q), 1, sp->masks.GetInciPointer(i), undo);
        }
    }
    return true;
}

// Appends a copy of one incident and answers its new position; for equal pairs nothing is copied
// and inci itself is the answer.
template <int S>
int DetailCmperMapMgr<S>::CopyInci(int16_t tag, uint16_t fc1, uint16_t fc2, int16_t inci, uint16_t tc1, uint16_t tc2,
                                   int16_t part, UndoTransactionList* undo) {
    if (fc1 == tc1 && fc2 == tc2)
        return inci;
    if (Refuses(tag, undo) || !map.Find(Packed(fc1, fc2)))
        return -1;
    Unit* target = map.FindOrCreate(Packed(tc1, tc2));
    const Unit* source = map.Find(Packed(fc1, fc2));
    if (!target)
        return -1;
    unsigned char inc[kDetailInciSize];
    eDetailKey at(tag, tc1, tc2, part, -1);
    if constexpr (S == kSharingShared) {
        // Loaded before the insert, so an inci that the source lacks answers -1 and adds no
        // incident.
        if (!source->LoadInci(inci, inc, nullptr))
            return -1;
        return target->InsertInci(At(at, target->CountIncis(), 0), 0, inc, undo);
    } else if constexpr (S == kSharingUnshared) {
        const DetailInciList* src = source->Part(part);
        if (!src || !src->LoadInci(inci, inc, nullptr))
            return -1;
        DetailInciList* dst = target->GrowToPart(part);
        return dst ? dst->InsertInci(At(at, dst->CountIncis(), part), 0, inc, undo) : -1;
    } else {
        const DetailInciList* score = source->Score();
        if (!score || !score->LoadInci(inci, inc, nullptr) || !target->GrowToPart(0))
            return -1;
        DetailInciList& tscore = target->PairOf(0)->values;
        // f replaces inci on the destination side from here on. Copying incident 2 to a pair whose
        // score has 4 gives f = 4, and the value that part 3 has for incident 2 is saved at 4.
        int f = tscore.InsertInci(At(at, tscore.CountIncis(), 0), 0, inc, undo);
        if (f < 0)
            return f;
        for (int q = 1; q < source->GetSize(); ++q) {
            const DetailPartialSharedPair* sp = source->PairOf(q);
            // Tested ahead of GrowToPart, so a part without a value of its own does not make the
            // destination longer.
            if (!sp->values.InciExists(inci))
                continue;
            DetailPartialSharedPair* tp = target->GrowToPart(q);
            if (!tp)
                break;
            tp->values.SaveInci(At(at, f, q), 0, sp->values.GetInciPointer(inci), undo);
            if (const unsigned char* m = sp->masks.GetInciPointer(inci))
                tp->masks.SaveInci(At(at, f, q), 1, m, undo);
        }
        return f;
    }
}

// selector picks the value or the mask layer and matters to the partially shared unit alone. A
// negative inci is not turned into an append position here, so the key has to name the real place.
template <int S> int DetailCmperMapMgr<S>::ApplyInsertInci(const eDetailKey& key, uint8_t selector, const void* data) {
    Unit* unit = map.FindOrCreate(Packed(U(key.cmper1), U(key.cmper2)));
    if (!unit)
        return -1;
    if constexpr (S == kSharingShared) {
        return unit->InsertInci(At(key, key.inci, 0), 0, data, nullptr);
    } else if constexpr (S == kSharingUnshared) {
        DetailInciList* list = unit->GrowToPart(key.part);
        return list ? list->InsertInci(key, 0, data, nullptr) : -1;
    } else {
        return unit->InsertRaw(key, selector, data, nullptr);
    }
}

// Creates the pair and the part where needed, so an incident can be put back after its pair was
// erased. A failure is not reported.
template <int S> void DetailCmperMapMgr<S>::ApplySaveInci(const eDetailKey& key, uint8_t selector, const void* data) {
    Unit* unit = map.FindOrCreate(Packed(U(key.cmper1), U(key.cmper2)));
    if (!unit)
        return;
    if constexpr (S == kSharingShared) {
        unit->SaveInci(At(key, key.inci, 0), 0, data, nullptr);
    } else if constexpr (S == kSharingUnshared) {
        if (DetailInciList* list = unit->GrowToPart(key.part))
            list->SaveInci(key, 0, data, nullptr);
    } else {
        unit->SaveRaw(key, selector, data, nullptr);
    }
}

// Has to drop an emptied shared pair just as DeleteIncis does; otherwise the pair would stay in
// the map and GetFreeCmper2 would count its number as taken.
template <int S> bool DetailCmperMapMgr<S>::ApplyDeleteInci(const eDetailKey& key, uint8_t selector) {
    uint32_t packed = Packed(U(key.cmper1), U(key.cmper2));
    Unit* unit = map.Find(packed);
    if (!unit)
        return false;
    if constexpr (S == kSharingShared) {
        bool removed = unit->DeleteIncis(At(key, key.inci, 0), 0, 1, nullptr);
        if (unit->GetSize() == 0)
            map.Erase(packed);
        return removed;
    } else if constexpr (S == kSharingUnshared) {
        DetailInciList* list = unit->Part(key.part);
        return list && list->DeleteIncis(key, 0, 1, nullptr);
    } else {
        return unit->DeleteRaw(key, selector, 1, nullptr);
    }
}

// In the partially shared manager this looks in the part's own values and does not turn to the
// score, so null can simply mean that the part has no override.
template <int S>
const unsigned char* DetailCmperMapMgr<S>::GetInciPointer(uint16_t c1, uint16_t c2, int16_t part, int16_t inci) const {
    const Unit* unit = map.Find(Packed(c1, c2));
    if (!unit)
        return nullptr;
    if constexpr (S == kSharingPartial) {
        const DetailPartialSharedPair* pair = unit->PairOf(part);
        return pair ? pair->values.GetInciPointer(inci) : nullptr;
    } else {
        const DetailInciList* list = ReadList(*unit, part);
        return list ? list->GetInciPointer(inci) : nullptr;
    }
}

template <int S> const char* DetailCmperMapMgr<S>::GetName() const {
    if constexpr (S == kSharingShared)
        return "Detail Shared";
    else if constexpr (S == kSharingUnshared)
        return "Detail Unshared";
    else
        return "Detail Partial Shared";
}

template <int S> int32_t DetailCmperMapMgr<S>::GetBytesInUse() const {
    int32_t sum = static_cast<int32_t>(sizeof(*this)) + map.NodeBytes();
    map.ForEach([&](uint32_t, const Unit& u) { sum += u.GetBytesInUse(); });
    return sum;
}

// Starts at 1 for the manager itself; the record and slack totals start at 0.
template <int S> int32_t DetailCmperMapMgr<S>::GetObjectCount() const {
    int32_t sum = 1;
    map.ForEach([&](uint32_t, const Unit& u) { sum += u.GetObjectCount(); });
    return sum;
}

template <int S> int32_t DetailCmperMapMgr<S>::GetRecordCount() const {
    int32_t sum = 0;
    map.ForEach([&](uint32_t, const Unit& u) { sum += u.GetRecordCount(); });
    return sum;
}

template <int S> int32_t DetailCmperMapMgr<S>::GetSlackBytes() const {
    int32_t sum = 0;
    map.ForEach([&](uint32_t, const Unit& u) { sum += u.GetSlackBytes(); });
    return sum;
}

// The method bodies stand in this source file and not in the header, so these lines have to
// produce them for other files to link against.
template class DetailCmperMapMgr<kSharingShared>;
template class DetailCmperMapMgr<kSharingUnshared>;
template class DetailCmperMapMgr<kSharingPartial>;

// Operations of the partially shared manager only.

bool DetailCmperMapPartialSharedMgr::LoadMaskInci(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, void* out,
                                                  int16_t* count) const {
    const Unit* unit = map.Find(Packed(c1, c2));
    bool found = unit && unit->LoadMaskInci(part, inci, out, count);
    // A mask of zeros and a missing mask leave the same bytes in out; the result tells them apart.
    if (!found)
        std::memset(out, 0, kDetailInciSize);
    return found;
}

int DetailCmperMapPartialSharedMgr::LoadMaskIncis(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, int n,
                                                  void* out, int16_t* total) const {
    const Unit* unit = map.Find(Packed(c1, c2));
    int read = unit ? unit->LoadMaskIncis(part, inci, n, out, total) : 0;
    if (read == 0 && n > 0)
        std::memset(out, 0, static_cast<size_t>(n) * kDetailInciSize);
    return read;
}

// Writes n incidents to one layer, selector 1 for masks and 0 for the part's own values. It stops
// at the first failure, unlike SaveIncis, and what was written before stays. n below 1 answers
// false.
bool DetailCmperMapPartialSharedMgr::SaveRawIncis(const eDetailKey& key, uint8_t selector, int n, const void* data,
                                                  UndoTransactionList* undo) {
    // Lives until the call returns, so the saves of the loop fall within its scope. It stands
    // before Refuses, which therefore runs with the object already in place.
    AutomaticUndoStep oneStep;
    if (Refuses(key.tag, undo))
        return false;
    Unit* unit = map.FindOrCreate(Packed(U(key.cmper1), U(key.cmper2)));
    if (!unit || key.part < 0)
        return false;
    const unsigned char* src = static_cast<const unsigned char*>(data);
    bool ok = true;
    for (int k = 0; ok && k < n; ++k)
        ok = unit->SaveRaw(At(key, key.inci + k, key.part), selector, src ? src + kDetailInciSize * k : nullptr, undo);
    return ok && n >= 1;
}

bool DetailCmperMapPartialSharedMgr::SaveMaskInci(const eDetailKey& key, const void* data, UndoTransactionList* undo) {
    return SaveRawIncis(key, 1, 1, data, undo);
}

bool DetailCmperMapPartialSharedMgr::SaveMaskIncis(const eDetailKey& key, int n, const void* data,
                                                   UndoTransactionList* undo) {
    return SaveRawIncis(key, 1, n, data, undo);
}

// Goes to the value layer of key.part through SaveRaw, not through the unit's SaveInci as the
// general SaveInci does.
bool DetailCmperMapPartialSharedMgr::SavePartValueIncis(const eDetailKey& key, int n, const void* data,
                                                        UndoTransactionList* undo) {
    return SaveRawIncis(key, 0, n, data, undo);
}

// A missing pair answers 3 without a look at pattern or selector. Otherwise the unit decides, with
// the highest part id fetched at the time of the call.
int DetailCmperMapPartialSharedMgr::GetLinkState(uint16_t c1, uint16_t c2, int16_t part, int16_t inci,
                                                 const void* pattern, const void* selector) const {
    const Unit* unit = map.Find(Packed(c1, c2));
    return unit ? unit->GetLinkState(part, inci, pattern, selector, GetHighestPartId()) : 3;
}

int DetailCmperMapPartialSharedMgr::GetLinkStates(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, int n,
                                                  const void* pattern, const void* selector) const {
    const Unit* unit = map.Find(Packed(c1, c2));
    return unit ? unit->GetLinkStates(part, inci, n, pattern, selector, GetHighestPartId()) : 3;
}
