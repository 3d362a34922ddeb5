/*
 * Finds a key's storage unit in the map, picks the list that the sharing class and the part call
 * for, and hands the incident work to that unit or list. Ordinary writes test Refuses before they
 * touch the map and pass the undo list on, whereas the Apply methods skip that test and pass a
 * null undo list. The copies write straight into the target's lists, and the moves follow a copy
 * with Delete. The walks keep no state of their own: a call resumes from the key, part or incident
 * the caller hands back in.
 */
#pragma once
// The member definitions of CmperMapStore, included only by the one file of each family that instantiates its
// stores together with its managers, so that the managers' calls into the store are made in line (the calls made
// once per incident are marked inline).

#include "Mensor/File/Stores/CmperMapStore.h"
#include "Mensor/File/Stores/DetailTransfer.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/FileRecordRuns.h"
#include "Mensor/File/Stores/OtherBlocks.h"
#include "Mensor/File/Stores/RecordStoreEdits.h"

#include <algorithm>
#include <cstring>

namespace CmperMapParts {

// n inserts from key.inci, each through one(key, bytes). A family that stops at a refused incident answers -1
// then and inserts each further incident after the one before; the other goes on and answers the first
// position, appending each incident when key.inci < 0.
template <typename Fam, typename One> int InsertRun(const typename Fam::Key& key, int n, const void* data, One one) {
    constexpr int kSize = Fam::Inci::kSize;
    typename Fam::Key at = key;
    int first = -1;
    for (int k = 0; k < n; ++k) {
        int pos = one(at, data ? static_cast<const unsigned char*>(data) + k * kSize : nullptr);
        if (k == 0)
            first = pos;
        // With key.inci 5 and n 3, both forms ask for 5, 6 and 7 as long as each insert lands
        // where asked. With key.inci -1 and a first insert that answers 4, the stopping form goes
        // on with 5 and 6, while the other keeps passing -1.
        if constexpr (Fam::kInsertsStopAtRefusal) {
            if (pos < 0)
                return -1;
            at.inci = static_cast<int16_t>(pos + 1);
        } else if (key.inci >= 0) {
            at.inci = static_cast<int16_t>(key.inci + k + 1);
        }
    }
    // With n of 0 or less the loop does not run and the answer is -1. In the family that goes on,
    // only a refusal of the first incident shows in the answer.
    return first;
}

} // namespace CmperMapParts

// The part plays no role for shared and partially shared units. The answer can be null, so the
// readers below test it before use.
template <typename F, int S> auto CmperMapStore<F, S>::ReadList(const Unit& unit, int16_t part) -> const List* {
    if constexpr (S == kSharingShared)
        return &unit;
    else if constexpr (S == kSharingUnshared)
        return unit.Part(part);
    else
        return unit.Score();
}

// Null also stands for a key without a unit, so from the answer alone a caller cannot tell a
// missing record from a partially shared one.
template <typename F, int S> auto CmperMapStore<F, S>::PlainList(uint32_t k, int16_t part) const -> const List* {
    if constexpr (S == kSharingPartial) {
        return nullptr;
    } else {
        const Unit* unit = map.Find(k);
        return unit ? ReadList(*unit, part) : nullptr;
    }
}

// A walk of a partially shared record steps over the score's incidents even when the part's own
// value list is longer or shorter.
template <typename F, int S> int CmperMapStore<F, S>::WalkCount(const Unit& unit, int16_t part) {
    if constexpr (S == kSharingPartial)
        return unit.ScoreCount();
    const List* list = ReadList(unit, part);
    return list ? list->CountIncis() : 0;
}

// Reads.

template <typename F, int S>
inline bool CmperMapStore<F, S>::Load(uint32_t k, int16_t part, int16_t inci, void* out, int16_t* count) const {
    const Unit* unit = map.Find(k);
    // One flag gathers every way to miss: no unit, no list for the part, or no such incident. When
    // there is no unit or list, nothing is written to count, which then keeps the caller's value.
    bool found = false;
    if (unit) {
        if constexpr (S == kSharingPartial)
            found = unit->LoadInci(part, inci, out, count);
        else if (const List* list = ReadList(*unit, part))
            found = list->LoadInci(inci, out, count);
    }
    if (!found)
        std::memset(out, 0, kSize);
    return found;
}

template <typename F, int S>
int CmperMapStore<F, S>::LoadN(uint32_t k, int16_t part, int16_t inci, int n, void* out, int16_t* total) const {
    const Unit* unit = map.Find(k);
    int read = 0;
    if (unit) {
        if constexpr (S == kSharingPartial)
            read = unit->LoadIncis(part, inci, n, out, total);
        else if (const List* list = ReadList(*unit, part))
            read = list->LoadIncis(inci, n, out, total);
    }
    // Zeros are written here only when nothing at all was read. After a short read, say 2 of 5,
    // the answer 2 tells the caller how many incidents of out were read.
    if (read == 0 && n > 0)
        std::memset(out, 0, static_cast<size_t>(n) * kSize);
    return read;
}

template <typename F, int S>
void CmperMapStore<F, S>::CopyToBytes(uint32_t k, int16_t part, SCVLIST<unsigned char>& out) const {
    // The buffer is emptied first, so a missing key or an empty list gives an empty result and not
    // the bytes of the record read before.
    out.SetSize(0, false);
    const Unit* unit = map.Find(k);
    if (!unit)
        return;
    if constexpr (S == kSharingPartial) {
        unit->CopyToBytes(part, out);
    } else if (const List* list = ReadList(*unit, part)) {
        // A list's GetSize counts bytes, while CountIncis counts incidents. On the unshared and
        // partially shared units GetSize counts parts instead, so the two must not be mixed up.
        if (list->GetSize() > 0 && out.ResizeStorage(list->GetSize(), false))
            std::memcpy(out.GetPointer(0), list->Bytes(), static_cast<size_t>(list->GetSize()));
    }
}

// For a partially shared record this asks the score's list whatever the part, so an incident held
// only in a part's own list does not count as existing.
template <typename F, int S> inline bool CmperMapStore<F, S>::Exists(uint32_t k, int16_t part, int16_t inci) const {
    const Unit* unit = map.Find(k);
    const List* list = unit ? ReadList(*unit, part) : nullptr;
    return list && list->InciExists(inci);
}

template <typename F, int S> inline int CmperMapStore<F, S>::Count(uint32_t k, int16_t part) const {
    const Unit* unit = map.Find(k);
    const List* list = unit ? ReadList(*unit, part) : nullptr;
    return list ? list->CountIncis() : 0;
}

template <typename F, int S>
inline const unsigned char* CmperMapStore<F, S>::GetInciPointer(uint32_t k, int16_t part, int16_t inci) const {
    // Null covers a key without a unit and a part without a list or pair, as well as a null from
    // the list itself.
    const Unit* unit = map.Find(k);
    if (!unit)
        return nullptr;
    if constexpr (S == kSharingPartial) {
        const auto* pair = unit->PairOf(part);
        return pair ? pair->values.GetInciPointer(inci) : nullptr;
    } else {
        const List* list = ReadList(*unit, part);
        return list ? list->GetInciPointer(inci) : nullptr;
    }
}

// Writes.

template <typename F, int S> inline auto CmperMapStore<F, S>::WriteList(Unit& unit, Key& key) -> List* {
    // The key is rewritten because the list receives it together with the undo list: a write
    // through part 3 of a shared record goes on as a write of part 0. Callers therefore pass a
    // copy of their key.
    if constexpr (S == kSharingShared) {
        key.part = 0;
        return &unit;
    } else if constexpr (S == kSharingUnshared) {
        return unit.GrowToPart(key.part);
    } else {
        // Insert, Save and the Apply methods branch off to the unit before they get here for
        // partially shared records, as those writes need more than one list pointer.
        return nullptr;
    }
}

template <typename F, int S>
inline int CmperMapStore<F, S>::Insert(const Key& key, const void* data, UndoTransactionList* undo) {
    NoteRecordStoreEdit();
    // The refusal is tested before FindOrCreate, so a refused insert does not leave a new, empty
    // unit in the map.
    if (Refuses(key.tag, undo))
        return -1;
    Unit* unit = map.FindOrCreate(F::MapKey(key));
    if (!unit)
        return -1;
    if constexpr (S == kSharingPartial) {
        if (F::kPartialInsertNeedsPart && key.part < 0)
            return -1;
        return unit->InsertInci(key, data, undo);
    } else {
        Key at = key;
        List* list = WriteList(*unit, at);
        return list ? list->InsertInci(at, 0, data, undo) : -1;
    }
}

template <typename F, int S>
int CmperMapStore<F, S>::InsertN(const Key& key, int n, const void* data, UndoTransactionList* undo) {
    // Testing here turns a refused run away as a whole. Each Insert still looks up its own unit,
    // so no unit pointer is held from one incident to the next.
    if (n <= 0 || Refuses(key.tag, undo))
        return -1;
    return CmperMapParts::InsertRun<F>(key, n, data,
                                       [&](const Key& at, const void* bytes) { return Insert(at, bytes, undo); });
}

template <typename F, int S>
inline bool CmperMapStore<F, S>::Save(const Key& key, const void* data, UndoTransactionList* undo) {
    NoteRecordStoreEdit();
    if (Refuses(key.tag, undo))
        return false;
    Unit* unit = map.FindOrCreate(F::MapKey(key));
    if (!unit)
        return false;
    if constexpr (S == kSharingPartial) {
        return unit->SaveInci(key, data, undo);
    } else {
        // An unshared write of a negative part writes nothing.
        Key at = key;
        List* list = WriteList(*unit, at);
        // The list is null only for unshared records. Part -1 then answers true although nothing
        // is written, while a list that could not be made for part 2 answers false.
        return list ? list->SaveInci(at, 0, data, undo) : key.part < 0;
    }
}

template <typename F, int S>
bool CmperMapStore<F, S>::SaveN(const Key& key, int n, const void* data, UndoTransactionList* undo) {
    // The families differ for n below 1: where kSavesNeedIncidents holds the answer is false,
    // otherwise the loop does not run and the answer is true.
    if ((F::kSavesNeedIncidents && n < 1) || Refuses(key.tag, undo))
        return false;
    bool ok = true;
    // Save stands left of &&, so the remaining incidents are still saved after one has failed;
    // with the operands swapped the first failure would skip them. The answer is true only when
    // every save succeeded.
    for (int k = 0; k < n; ++k)
        ok = Save(At(key, key.inci + k, key.part), Nth(data, k), undo) && ok;
    return ok;
}

// Shared by Delete and CopyReplace. The unshared branch asks for the part's list with Part and not
// GrowToPart, so deleting from a part that has no list does not create one.
template <typename F, int S>
inline bool CmperMapStore<F, S>::DeleteIn(Unit& unit, const Key& key, int n, UndoTransactionList* undo) {
    if constexpr (S == kSharingShared) {
        return unit.DeleteIncis(At(key, key.inci, 0), 0, n, undo);
    } else if constexpr (S == kSharingUnshared) {
        List* list = unit.Part(key.part);
        return list && list->DeleteIncis(key, 0, n, undo);
    } else {
        return unit.DeleteIncis(key, n, undo);
    }
}

// A shared record left empty leaves the map; the units of the other classes stay.
template <typename F, int S> inline bool CmperMapStore<F, S>::Delete(const Key& key, int n, UndoTransactionList* undo) {
    NoteRecordStoreEdit();
    if (Refuses(key.tag, undo))
        return false;
    uint32_t k = F::MapKey(key);
    Unit* unit = map.Find(k);
    if (!unit)
        return false;
    // The result is kept in a variable because the unit may leave the map just below and must not
    // be touched after Erase. Erasing also keeps HasRecords and CountKeys from counting an emptied
    // shared record.
    bool removed = DeleteIn(*unit, key, n, undo);
    if constexpr (S == kSharingShared) {
        if (unit->GetSize() == 0)
            map.Erase(k);
    }
    return removed;
}

// Part lists of partially shared records.

template <typename F, int S>
bool CmperMapStore<F, S>::SaveRawN(const Key& key, uint8_t selector, int n, const void* data,
                                   UndoTransactionList* undo) {
    NoteRecordStoreEdit();
    if constexpr (S != kSharingPartial) {
        return false;
    } else {
        // The step object is a local of this branch, so it lives until all n saves are done and
        // the function returns.
        AutomaticUndoStep oneStep;
        if (Refuses(key.tag, undo))
            return false;
        Unit* unit = map.FindOrCreate(F::MapKey(key));
        if (!unit || (F::kRawSaveNeedsPartAndIncidents && (key.part < 0 || n < 1)))
            return false;
        // Unlike SaveN, this loop stops at the first failure. If the third of four saves fails,
        // the first two stay written and the fourth is not tried.
        bool ok = true;
        for (int k = 0; ok && k < n; ++k)
            ok = unit->SaveRaw(At(key, key.inci + k, key.part), selector, Nth(data, k), undo);
        return ok;
    }
}

// A negative inci inserts at the score's incident count.
template <typename F, int S>
int CmperMapStore<F, S>::InsertMask(const Key& key, const void* data, UndoTransactionList* undo) {
    NoteRecordStoreEdit();
    if constexpr (S != kSharingPartial) {
        return -1;
    } else {
        AutomaticUndoStep oneStep;
        if (Refuses(key.tag, undo))
            return -1;
        Unit* unit = map.FindOrCreate(F::MapKey(key));
        if (!unit)
            return -1;
        // Masks belong to the score's incidents by position, so the append position comes from the
        // score and not from the length of the part's mask list. With 4 score incidents and 2
        // masks in the part, inci -1 becomes 4.
        Key at = key;
        if (at.inci < 0)
            at.inci = static_cast<int16_t>(unit->ScoreCount());
        return unit->InsertRaw(at, 1, data, undo);
    }
}

template <typename F, int S>
int CmperMapStore<F, S>::InsertMaskN(const Key& key, int n, const void* data, UndoTransactionList* undo) {
    AutomaticUndoStep oneStep;
    if (n <= 0 || Refuses(key.tag, undo))
        return -1;
    return CmperMapParts::InsertRun<F>(key, n, data,
                                       [&](const Key& at, const void* bytes) { return InsertMask(at, bytes, undo); });
}

template <typename F, int S>
bool CmperMapStore<F, S>::LoadMask(uint32_t k, int16_t part, int16_t inci, void* out, int16_t* count) const {
    // Shared and unshared records have no masks, so for them found stays false and the caller gets
    // zeros, the same result as for a missing key.
    bool found = false;
    if constexpr (S == kSharingPartial) {
        const Unit* unit = map.Find(k);
        found = unit && unit->LoadMaskInci(part, inci, out, count);
    }
    if (!found)
        std::memset(out, 0, kSize);
    return found;
}

template <typename F, int S>
int CmperMapStore<F, S>::LoadMaskN(uint32_t k, int16_t part, int16_t inci, int n, void* out, int16_t* total) const {
    // As in LoadN, the zero fill covers only a read of nothing, which includes every call on a
    // shared or unshared record.
    int read = 0;
    if constexpr (S == kSharingPartial) {
        const Unit* unit = map.Find(k);
        read = unit ? unit->LoadMaskIncis(part, inci, n, out, total) : 0;
    }
    if (read == 0 && n > 0)
        std::memset(out, 0, static_cast<size_t>(n) * kSize);
    return read;
}

template <typename F, int S>
bool CmperMapStore<F, S>::SetLinkMaskN(const Key& key, int n, const void* masks, const void* selectors,
                                       UndoTransactionList* undo) {
    NoteRecordStoreEdit();
    if constexpr (S != kSharingPartial) {
        return false;
    } else {
        AutomaticUndoStep oneStep;
        if (Refuses(key.tag, undo) || n < 1)
            return false;
        // Find and not FindOrCreate: a key without a record has no values whose links could
        // change, so it is answered with false and the map stays as it is.
        Unit* unit = map.Find(F::MapKey(key));
        if (!unit)
            return false;
        bool ok = true;
        // All n incidents are tried even after a failure. The highest part id goes along because a
        // call for part 0 concerns every part, and the unit is not asked here how many parts the
        // document has.
        for (int k = 0; k < n; ++k)
            ok = unit->SetLinkMask(At(key, key.inci + k, key.part), Nth(masks, k), Nth(selectors, k),
                                   GetHighestPartId(), undo) &&
                 ok;
        return ok;
    }
}

template <typename F, int S>
int CmperMapStore<F, S>::GetLinkState(uint32_t k, int16_t part, int16_t inci, const void* pattern,
                                      const void* selector) const {
    // A missing record and a record that is not partially shared both answer 3, so the two cases
    // look alike to the caller.
    if constexpr (S == kSharingPartial) {
        const Unit* unit = map.Find(k);
        return unit ? unit->GetLinkState(part, inci, pattern, selector, GetHighestPartId()) : 3;
    }
    return 3;
}

template <typename F, int S>
int CmperMapStore<F, S>::GetLinkStates(uint32_t k, int16_t part, int16_t inci, int n, const void* pattern,
                                       const void* selector) const {
    if constexpr (S == kSharingPartial) {
        const Unit* unit = map.Find(k);
        return unit ? unit->GetLinkStates(part, inci, n, pattern, selector, GetHighestPartId()) : 3;
    }
    return 3;
}

// Replays.

template <typename F, int S>
inline int CmperMapStore<F, S>::ApplyInsert(const Key& key, uint8_t selector, const void* data) {
    // There is no Refuses test, so a replay is not turned away by an open step, and the null undo
    // list keeps it from recording itself. For a partially shared record one call touches just the
    // list the selector names, whereas Insert hands the unit the whole job.
    NoteRecordStoreEdit();
    Unit* unit = map.FindOrCreate(F::MapKey(key));
    if (!unit)
        return -1;
    if constexpr (S == kSharingPartial) {
        return unit->InsertRaw(key, selector, data, nullptr);
    } else {
        Key at = key;
        List* list = WriteList(*unit, at);
        return list ? list->InsertInci(at, 0, data, nullptr) : -1;
    }
}

template <typename F, int S>
inline void CmperMapStore<F, S>::ApplySave(const Key& key, uint8_t selector, const void* data) {
    NoteRecordStoreEdit();
    // The unit may have to be made again: Delete and ApplyDelete take an emptied shared record out
    // of the map, and a replay that brings its incidents back finds no key.
    Unit* unit = map.FindOrCreate(F::MapKey(key));
    if (!unit)
        return;
    if constexpr (S == kSharingPartial) {
        unit->SaveRaw(key, selector, data, nullptr);
    } else {
        Key at = key;
        if (List* list = WriteList(*unit, at))
            list->SaveInci(at, 0, data, nullptr);
    }
}

template <typename F, int S> inline bool CmperMapStore<F, S>::ApplyDelete(const Key& key, uint8_t selector) {
    NoteRecordStoreEdit();
    uint32_t k = F::MapKey(key);
    Unit* unit = map.Find(k);
    if (!unit)
        return false;
    // A replay removes one incident at a time and erases an emptied shared record just as Delete
    // does. The partially shared branch deletes from the one list named by the selector, not from
    // every pair.
    if constexpr (S == kSharingShared) {
        bool removed = unit->DeleteIncis(At(key, key.inci, 0), 0, 1, nullptr);
        if (unit->GetSize() == 0)
            map.Erase(k);
        return removed;
    } else if constexpr (S == kSharingUnshared) {
        List* list = unit->Part(key.part);
        return list && list->DeleteIncis(key, 0, 1, nullptr);
    } else {
        return unit->DeleteRaw(key, selector, 1, nullptr);
    }
}

// Key steps. Entering another key sets the key's map key and starts before (forward) or after (backward) its
// incidents; a step from inci 0x7fff passes over the rest of the key.

template <typename F, int S> bool CmperMapStore<F, S>::Next(const KeyFilter& filter, int16_t part, Key& key) const {
    // Looks first in the key's own record, then walks the map upwards. With 3 incidents, a key at
    // inci 1 moves to 2 without a search of later keys; at inci 2 the next would be 3, so the
    // record counts as passed and the walk starts at own + 1.
    uint32_t own = F::MapKey(key);
    // Within the key's own record the next incident needs no search.
    bool passed = key.inci == kInciToEnd;
    if (!passed && filter.Matches(own)) {
        if (const Unit* unit = map.Find(own)) {
            int next = key.inci + 1;
            if (next >= 0 && next < WalkCount(*unit, part)) {
                key.inci = static_cast<int16_t>(next);
                return true;
            }
            passed = next >= 0;
        }
    }
    // A key whose incidents are passed gives the walk below nothing: unless the filter ends there, the search
    // starts after it.
    passed = passed && !filter.PassedForward(own) && own < F::kLastKey;
    // If the record is passed but the filter ends at it or it is the last key, the search starts
    // at own again. The loop then finds no further incident there and stops, and own + 1 is not
    // formed beyond the last key.
    uint32_t k = 0;
    const Unit* unit = map.LowerBound(passed ? own + 1 : own, k);
    while (unit) {
        // Landing on another key than the one held means none of its incidents has been visited,
        // so the step starts before its first one.
        if (k != F::MapKey(key)) {
            F::SetMapKey(key, k);
            key.inci = -1;
        }
        if (filter.Matches(k)) {
            // The end mark must not be incremented: 0x7fff + 1 does not fit in 16 bits and would
            // turn negative, which would pass the test against the count as a hit. Resetting it to
            // -1 without a return moves the walk on to the next key.
            if (key.inci == kInciToEnd) {
                key.inci = -1;
            } else {
                ++key.inci;
                // A unit without incidents fails this test at inci 0, so emptied records that stay
                // in the map are stepped over.
                if (key.inci < WalkCount(*unit, part))
                    return true;
                key.inci = -1;
            }
        }
        if (filter.PassedForward(k))
            break;
        unit = k < F::kLastKey ? map.LowerBound(k + 1, k) : nullptr;
    }
    // The end leaves the key before the first incident of map key 0, so using it again starts a
    // new forward walk.
    F::SetMapKey(key, 0);
    key.inci = -1;
    return false;
}

template <typename F, int S> bool CmperMapStore<F, S>::Previous(const KeyFilter& filter, int16_t part, Key& key) const {
    // The walk starts at the last stored key not above own. With keys 3, 7 and 9, own 7 gives 7;
    // own 8 finds 9 and steps back to 7; own 12 finds nothing and takes the last key, 9.
    uint32_t own = F::MapKey(key);
    uint32_t k = 0;
    const Unit* unit = map.LowerBound(own, k);
    if (!unit)
        unit = map.Last(k);
    else if (own < k)
        unit = map.Before(k, k);
    while (unit) {
        if (k != F::MapKey(key)) {
            F::SetMapKey(key, k);
            key.inci = kInciToEnd;
        }
        if (filter.Matches(k)) {
            int count = WalkCount(*unit, part);
            // An inci at or beyond the count is pulled down to the last incident. With 4
            // incidents, 0x7fff gives 3 and 3 gives 2, while 0 gives -1, which is no hit and leads
            // to the key before. An empty record gives -1 as well.
            key.inci = static_cast<int16_t>(key.inci < count ? key.inci - 1 : count - 1);
            if (key.inci >= 0)
                return true;
            key.inci = kInciToEnd;
        }
        if (filter.PassedBackward(k))
            break;
        unit = map.Before(k, k);
    }
    // The mirror of the end of Next: the key stands after everything, ready for a new backward
    // walk.
    F::SetMapKey(key, F::kLastKey);
    key.inci = kInciToEnd;
    return false;
}

// Copies.

template <typename F, int S>
bool CmperMapStore<F, S>::CopyReplace(int16_t tag, uint32_t from, uint32_t to, int16_t part,
                                      UndoTransactionList* undo) {
    NoteRecordStoreEdit();
    if (from == to || Refuses(tag, undo))
        return false;
    const Unit* source = map.Find(from);
    Unit* target = map.Find(to);
    // A missing target is made only when there is a source to copy. With a target but no source
    // the call goes on, empties the target and answers whether anything was deleted.
    if (!target && (!source || !(target = map.FindOrCreate(to))))
        return false;
    Key at = F::MakeKey(tag, to, part, 0);
    // The emptied target stays in the map, also a shared one.
    bool deleted = DeleteIn(*target, at, kInciToEnd, undo);
    if (!source)
        return deleted;
    bool copied = false;
    // In all three branches SaveInci stands left of ||, so once copied is true the remaining
    // incidents are still saved.
    if constexpr (S == kSharingShared) {
        for (int i = 0; i < source->CountIncis(); ++i)
            copied = target->SaveInci(At(at, i, 0), 0, source->GetInciPointer(i), undo) || copied;
    } else if constexpr (S == kSharingUnshared) {
        const List* src = source->Part(part);
        // In the family that answers whether something was copied, an empty source list does not
        // make a list in the target. In the other family the target's part is grown even then.
        bool wanted = src && (!F::kReplaceAnswersCopied || src->CountIncis() > 0);
        List* dst = wanted ? target->GrowToPart(part) : nullptr;
        for (int i = 0; dst && i < src->CountIncis(); ++i)
            copied = dst->SaveInci(At(at, i, part), 0, src->GetInciPointer(i), undo) || copied;
    } else {
        // A partially shared copy takes every pair whatever the part argument, matching the delete
        // above, which emptied every pair. The target needs the same parts first: 3 pairs in the
        // source ask for growth to part 2.
        if (source->GetSize() > 0 && !target->GrowToPart(source->GetSize() - 1))
            return F::kReplaceAnswersCopied && deleted;
        for (int q = 0; q < source->GetSize(); ++q) {
            const auto* sp = source->PairOf(q);
            auto* tp = target->PairOf(q);
            for (int i = 0; i < sp->values.CountIncis(); ++i)
                copied = tp->values.SaveInci(At(at, i, q), 0, sp->values.GetInciPointer(i), undo) || copied;
            // Pair 0 is the score and has no masks to copy, so masks start at q 1. They are
            // written with selector 1 and do not count towards the answer.
            for (int i = 0; q > 0 && i < sp->masks.CountIncis(); ++i)
                tp->masks.SaveInci(At(at, i, q), 1, sp->masks.GetInciPointer(i), undo);
        }
    }
    return F::kReplaceAnswersCopied ? copied : true;
}

template <typename F, int S>
bool CmperMapStore<F, S>::CopyAppend(int16_t tag, uint32_t from, uint32_t to, int16_t part, UndoTransactionList* undo) {
    NoteRecordStoreEdit();
    if (from == to || Refuses(tag, undo))
        return false;
    // The source is tested first, so a missing one does not create an empty target. Both units are
    // then looked up after FindOrCreate, so neither pointer predates a change of the map.
    if (!map.Find(from) || !map.FindOrCreate(to))
        return false;
    const Unit* source = map.Find(from);
    Unit* target = map.Find(to);
    Key at = F::MakeKey(tag, to, part, 0);
    if constexpr (S == kSharingShared) {
        // The count is taken once, before the saves, because it grows with each of them. A target
        // of 3 incidents takes a source of 2 at positions 3 and 4.
        int base = target->CountIncis();
        for (int i = 0; i < source->CountIncis(); ++i)
            target->SaveInci(At(at, base + i, 0), 0, source->GetInciPointer(i), undo);
        return true;
    } else if constexpr (S == kSharingUnshared) {
        const List* src = source->Part(part);
        List* dst = src ? target->GrowToPart(part) : nullptr;
        if (!dst)
            return false;
        int base = dst->CountIncis();
        for (int i = 0; i < src->CountIncis(); ++i)
            dst->SaveInci(At(at, base + i, part), 0, src->GetInciPointer(i), undo);
        return true;
    } else {
        bool any = false;
        if (source->GetSize() > 0 && !target->GrowToPart(source->GetSize() - 1))
            return false;
        // Every list takes the copies from the destination's old score count on: a part's own values stand at
        // the incidents they override, whatever the length of the part's list.
        int base = target->ScoreCount();
        for (int q = 0; q < source->GetSize(); ++q) {
            const auto* sp = source->PairOf(q);
            auto* tp = target->PairOf(q);
            // Brings the part's mask list to exactly base incidents, so that the copied masks
            // start level with the copied values. With base 4, a list of 6 loses masks 4 and 5,
            // and a list of 2 gets zeros at 2 and 3.
            if (q > 0) {
                if (tp->masks.CountIncis() > base)
                    tp->masks.DeleteIncis(At(at, base, q), 1, kInciToEnd, undo);
                for (int i = tp->masks.CountIncis(); i < base; ++i)
                    tp->masks.SaveInci(At(at, i, q), 1, nullptr, undo);
            }
            for (int i = 0; i < sp->values.CountIncis(); ++i) {
                tp->values.SaveInci(At(at, base + i, q), 0, sp->values.GetInciPointer(i), undo);
                any = true;
            }
            for (int i = 0; q > 0 && i < sp->masks.CountIncis(); ++i)
                tp->masks.SaveInci(At(at, base + i, q), 1, sp->masks.GetInciPointer(i), undo);
        }
        // True only when a value was copied, so MoveAppend of a partially shared record without
        // incidents deletes nothing. The shared branch answers true even for an empty source.
        return any;
    }
}

// Appends the incident to the target (partially shared: the score's incident, then each part's own value and
// mask at the new position).
template <typename F, int S>
int CmperMapStore<F, S>::CopyInci(int16_t tag, uint32_t from, int16_t inci, uint32_t to, int16_t part,
                                  UndoTransactionList* undo) {
    NoteRecordStoreEdit();
    if (from == to)
        return inci;
    if (Refuses(tag, undo) || !map.Find(from))
        return -1;
    Unit* target = map.FindOrCreate(to);
    const Unit* source = map.Find(from);
    if (!target)
        return -1;
    // The incident is read into a local buffer before the target is written, so a source without
    // it returns -1 and no incident is inserted.
    unsigned char bytes[kSize];
    Key at = F::MakeKey(tag, to, part, -1);
    if constexpr (S == kSharingShared) {
        if (!source->LoadInci(inci, bytes, nullptr))
            return -1;
        return target->InsertInci(At(at, -1, 0), 0, bytes, undo);
    } else if constexpr (S == kSharingUnshared) {
        const List* src = source->Part(part);
        if (!src || !src->LoadInci(inci, bytes, nullptr))
            return -1;
        List* dst = target->GrowToPart(part);
        return dst ? dst->InsertInci(at, 0, bytes, undo) : -1;
    } else {
        const List* score = source->Score();
        if (!score || !score->LoadInci(inci, bytes, nullptr) || !target->GrowToPart(0))
            return -1;
        // The position given by the score's insert is used for all parts. If it answers 5, a part
        // whose own list holds one incident still gets its value at 5, since a part's values are
        // matched to the score by position.
        int f = target->PairOf(0)->values.InsertInci(At(at, -1, 0), 0, bytes, undo);
        if (f < 0)
            return f;
        for (int q = 1; q < source->GetSize(); ++q) {
            const auto* sp = source->PairOf(q);
            // A part without a value of its own at this incident gets none in the target either.
            // Writing the score's value there would turn it into an override.
            if (!sp->values.InciExists(inci))
                continue;
            auto* tp = target->GrowToPart(q);
            if (!tp)
                break;
            tp->values.SaveInci(At(at, f, q), 0, sp->values.GetInciPointer(inci), undo);
            if (const unsigned char* m = sp->masks.GetInciPointer(inci))
                tp->masks.SaveInci(At(at, f, q), 1, m, undo);
        }
        return f;
    }
}

// Moves copy, then delete at the source; a failed copy deletes nothing.

template <typename F, int S>
bool CmperMapStore<F, S>::MoveReplace(int16_t tag, uint32_t from, uint32_t to, int16_t part,
                                      UndoTransactionList* undo) {
    // The operands must stay in this order. For equal keys CopyReplace answers false, which keeps
    // Delete from wiping the record that was to be moved. For partially shared records Delete
    // takes the incidents out of every pair, as the copy took all pairs.
    return CopyReplace(tag, from, to, part, undo) && Delete(F::MakeKey(tag, from, part, 0), kInciToEnd, undo);
}

template <typename F, int S>
bool CmperMapStore<F, S>::MoveAppend(int16_t tag, uint32_t from, uint32_t to, int16_t part, UndoTransactionList* undo) {
    return CopyAppend(tag, from, to, part, undo) && Delete(F::MakeKey(tag, from, part, 0), kInciToEnd, undo);
}

template <typename F, int S>
int CmperMapStore<F, S>::MoveInci(int16_t tag, uint32_t from, int16_t inci, uint32_t to, int16_t part,
                                  UndoTransactionList* undo) {
    // This test is needed although CopyInci has the same one: CopyInci would answer inci, say 2,
    // and the delete below would then remove incident 2 without a copy having been made.
    if (from == to)
        return inci;
    int pos = CopyInci(tag, from, inci, to, part, undo);
    // The deletion names the source's key and old inci, not pos. Its result is not reported; the
    // caller gets the position in the target.
    if (pos >= 0)
        Delete(F::MakeKey(tag, from, part, inci), 1, undo);
    return pos;
}

// Incidents of the target beyond the copied ones stay.
template <typename F, int S>
void CmperMapStore<F, S>::CopyToDocument(const typename F::Manager* self, int16_t from, int16_t to, int16_t tag,
                                         int16_t part) const {
    // Document and part are global state that the manager lookup and the saving depend on, so both
    // are kept here and put back at the end, also when nothing is copied.
    int16_t savedDocument = GetCurrentDocumentNumber();
    uint16_t savedPart = GetCurrentPartId();
    auto enter = [](int16_t document, int16_t p) {
        SetCurrentDocument(document);
        SetCurrentPart(static_cast<uint16_t>(p), false);
    };
    enter(to, 0);
    typename F::Manager* target = F::FindManager(tag);
    // When the lookup gives no manager, or the very one that holds this store, there is nothing to
    // copy into and the loop is left out.
    if (target && target != self) {
        enter(from, part);
        Key key = F::MakeKey(tag, 0, part, -1);
        SCVLIST<unsigned char> bytes;
        while (Next(KeyFilter{}, part, key)) {
            uint32_t k = F::MapKey(key);
            // The bytes are taken while the source document and part are current, and only then
            // does the target become current for SaveWhole. The switch back must come before the
            // next step of the walk.
            CopyToBytes(k, part, bytes);
            enter(to, 0);
            F::SaveWhole(*target, F::MakeKey(tag, k, 0, 0), bytes);
            enter(from, part);
            // Marks the rest of the record as passed. Without it a record of 3 incidents would be
            // found and saved whole three times.
            key.inci = kInciToEnd;
        }
    }
    SetCurrentDocument(savedDocument);
    SetCurrentPart(savedPart, false);
}

// Statistics.

template <typename F, int S> int32_t CmperMapStore<F, S>::GetBytesInUse() const {
    // Only this statistic adds the map's own nodes; the three below sum over the units alone.
    return map.NodeBytes() + Sum(&Unit::GetBytesInUse);
}

template <typename F, int S> int32_t CmperMapStore<F, S>::GetObjectCount() const {
    return Sum(&Unit::GetObjectCount);
}

template <typename F, int S> int32_t CmperMapStore<F, S>::GetRecordCount() const {
    return Sum(&Unit::GetRecordCount);
}

template <typename F, int S> int32_t CmperMapStore<F, S>::GetSlackBytes() const {
    return Sum(&Unit::GetSlackBytes);
}

// File form: 16-byte file records of the score's incidents, in key and incident order, and whole-record blocks
// of every part list, in key and part order (Others blocks, Details records).

namespace CmperMapParts {

// The part lists of a storage unit: element q's values and masks (the shared unit has one element, part 0;
// only the parts of a partially shared record have masks).
template <int S, typename Unit> int Elements(const Unit& unit) {
    // The shared unit is itself a list whose GetSize counts bytes, so its one element is given as
    // a constant.
    if constexpr (S == kSharingShared)
        return 1;
    else
        return unit.GetSize();
}
template <int S, typename Unit> auto ValuesOf(const Unit& unit, int q) {
    if constexpr (S == kSharingShared)
        return q == 0 ? &unit : nullptr;
    else if constexpr (S == kSharingUnshared)
        return unit.Part(q);
    else
        return unit.PairOf(q) ? &unit.PairOf(q)->values : nullptr;
}
// The return type is spelled out because the other branch returns a bare nullptr. With plain auto
// that would become nullptr_t, from which LoadLists could not deduce its list type.
template <int S, typename Unit> auto MasksOf(const Unit& unit, int q) -> decltype(ValuesOf<S>(unit, q)) {
    if constexpr (S == kSharingPartial)
        return q > 0 && unit.PairOf(q) ? &unit.PairOf(q)->masks : nullptr;
    else
        return nullptr;
}
template <int S, typename Unit> bool HasIncidents(const Unit& unit, int q) {
    // Only values decide: a part with masks but no values is passed over by the block walks.
    auto values = ValuesOf<S>(unit, q);
    return values && values->CountIncis() > 0;
}
// The score's list, made when missing.
template <int S, typename Unit> auto GrowScore(Unit& unit) {
    if constexpr (S == kSharingShared)
        return &unit;
    else if constexpr (S == kSharingUnshared)
        return unit.GrowToPart(0);
    else
        return unit.GrowToPart(0) ? &unit.PairOf(0)->values : nullptr;
}

// A part's values with its masks; a mask list shorter than the values (written raw) reads as zeros beyond its
// end.
template <typename List> bool LoadLists(IncidentBuffer& block, const List& values, const List* masks) {
    // Sizes are in bytes. With 24 bytes of values and 12 of masks, the masks are copied into a
    // 24-byte buffer whose last 12 bytes stay zero. Of a longer mask list only the first n bytes
    // are handed on.
    int n = values.GetSize();
    if (!masks || masks->GetSize() >= n)
        return block.SetData(values.Bytes(), masks ? masks->Bytes() : nullptr, n);
    SCVLIST<unsigned char> padded;
    if (!padded.SetSize(n, true))
        return false;
    std::memset(padded.GetPointer(0), 0, static_cast<size_t>(n));
    if (masks->GetSize() > 0)
        std::memcpy(padded.GetPointer(0), masks->Bytes(), static_cast<size_t>(masks->GetSize()));
    return block.SetData(values.Bytes(), padded.GetPointer(0), n);
}
template <int S, typename Unit> bool LoadPart(IncidentBuffer& block, const Unit& unit, int q) {
    // The values list is used without a null test, so callers must first make sure that element q
    // exists, through HasIncidents or a range check.
    return LoadLists(block, *ValuesOf<S>(unit, q), MasksOf<S>(unit, q));
}
// A walk's hit: the block takes key k and part q of the unit.
template <typename F, int S, typename Unit> bool Take(typename F::Block& block, uint32_t k, const Unit& unit, int q) {
    // The key is set before the load, and the answer is the load's. If the load fails, the walk
    // answers false with the key already at the hit.
    F::SetMapKey(block.key, k);
    block.key.part = static_cast<int16_t>(q);
    return LoadPart<S>(block, unit, q);
}

// The bytes before the incident in a file record: the key and the tag.
template <typename F> constexpr int kHeadBytes = kFileRecordSize - F::Inci::kSize;

} // namespace CmperMapParts

// File records.

template <typename F, int S> inline int CmperMapStore<F, S>::NextFileRecord(FileRecord& record, int inci) const {
    int i = std::max(inci, -1);
    // The record is both cursor and result. If its key holds 2 incidents, calls with inci -1 and 0
    // answer 0 and 1, and a call with inci 1 goes on to incident 0 of the next key that has any.
    uint32_t k = F::FileKey(record);
    const Unit* unit = map.Find(k);
    if (!unit)
        unit = map.LowerBound(k, k);
    while (unit) {
        F::SetFileKey(record, k);
        auto score = CmperMapParts::ValuesOf<S>(*unit, 0);
        if (score && i + 1 < score->CountIncis()) {
            std::memcpy(record.inci, score->GetInciPointer(i + 1), kSize);
            return i + 1;
        }
        i = -1;
        unit = NextUnit(map, k, F::kLastKey);
    }
    return -1;
}

template <typename F, int S>
int CmperMapStore<F, S>::NextFileRecords(FileRecord* out, int max, FileRecord& cursor, int& inci) const {
    // The batch form of NextFileRecord. With max 4, 3 incidents at key 5 and 2 at key 8, a start
    // before key 5 fills three records from it and one from key 8, and leaves the cursor at key 8
    // with inci 0.
    constexpr int kHead = CmperMapParts::kHeadBytes<F>;
    int filled = 0;
    int i = std::max(inci, -1);
    uint32_t k = F::FileKey(cursor);
    const Unit* unit = map.Find(k);
    if (!unit)
        unit = map.LowerBound(k, k);
    while (unit && filled < max) {
        auto score = CmperMapParts::ValuesOf<S>(*unit, 0);
        // The next record's bytes are fetched while this one is copied.
        uint32_t nextKey = k;
        const Unit* next = NextUnit(map, nextKey, F::kLastKey);
        if (auto ahead = next ? CmperMapParts::ValuesOf<S>(*next, 0) : nullptr)
            PrefetchIncidents(*ahead);
        int count = score ? score->CountIncis() : 0;
        F::SetFileKey(cursor, k);
        // The room left in out caps the run. The result can be 0 or negative when the cursor
        // stands at or past the end of the list, hence the test below.
        int take = std::min(count - (i + 1), max - filled);
        if (take > 0) {
            const unsigned char* source = score->Bytes() + kSize * (i + 1);
            unsigned char* target = reinterpret_cast<unsigned char*>(out + filled);
            // The head is copied from the cursor after SetFileKey, so it carries the current key
            // along with the cursor's tag, and all records of the run share it.
            unsigned char head[kHead];
            std::memcpy(head, &cursor, kHead);
            for (int r = 0; r < take; ++r) {
                std::memcpy(target + kFileRecordSize * r, head, kHead);
                std::memcpy(target + kFileRecordSize * r + kHead, source + kSize * r, kSize);
            }
            filled += take;
            i += take;
        }
        // Leaving before the reset of i keeps inci at the last incident handed out, where the next
        // call resumes.
        if (filled == max)
            break;
        i = -1;
        unit = next;
        k = nextKey;
    }
    // A result below max means that the walk is over. The cursor then stands on the last key
    // visited with inci -1, so another call would hand out that key again.
    inci = i;
    return filled;
}

// Stores the leading records of one key (and tag) as appends to the score's list.
template <typename F, int S>
int CmperMapStore<F, S>::StoreFileRecords(const FileRecord* records, int n, UndoTransactionList* undo, int& consumed) {
    NoteRecordStoreEdit();
    constexpr int kHead = CmperMapParts::kHeadBytes<F>;
    consumed = 0;
    if (n <= 0)
        return 0;
    // The key and tag side by side: one comparison per record.
    constexpr uint64_t kHeadMask = (uint64_t(1) << (8 * kHead)) - 1;
    uint64_t head, next;
    std::memcpy(&head, records, 8);
    // The mask keeps the low bytes, which are the record's first bytes on a little-endian machine.
    // A head of 4 bytes gives the mask 0xFFFFFFFF; the shift requires a head shorter than 8 bytes.
    head &= kHeadMask;
    int run = 1;
    // The bound is tested before the next record is read. For keys 7, 7, 7, 9 under one tag the
    // run is 3, and the record of key 9 is left for another call.
    while (run < n && (std::memcpy(&next, records + run, 8), (next & kHeadMask) == head))
        ++run;
    // Set before the refusal test, so a caller that moves on by consumed also gets past records
    // that were refused; the return value tells how many were stored.
    consumed = run;
    const FileRecord& first = records[0];
    if (Refuses(first.tag, undo))
        return 0;
    uint32_t k = F::FileKey(first);
    Unit* unit = map.FindOrCreate(k);
    auto score = unit ? CmperMapParts::GrowScore<S>(*unit) : nullptr;
    if (!score)
        return 0;
    return AppendFileIncidents(*score, F::MakeKey(first.tag, k, 0, 0), reinterpret_cast<const unsigned char*>(records),
                               static_cast<int>(sizeof(FileRecord)), kHead, run, undo);
}

// Blocks. Within the block's own key the walk goes on after the block's part (shared: a positioned block, part
// >= 0, has its key done); every other key is entered from part 0. A hit sets the key and the part.

template <typename F, int S> bool CmperMapStore<F, S>::NextBlock(Block& block) const {
    uint32_t own = F::MapKey(block.key);
    uint32_t k = 0;
    const Unit* unit = map.LowerBound(own, k);
    int from = 0;
    // A block at part 1 goes on with part 2, and part -1 starts at part 0. A shared unit has one
    // element, so starting at 1 leaves its key at once.
    if (unit && k == own)
        from = S == kSharingShared ? (block.key.part >= 0 ? 1 : 0) : std::max(block.key.part + 1, 0);
    for (; unit; unit = k < F::kLastKey ? map.LowerBound(k + 1, k) : nullptr, from = 0) {
        for (int q = from; q < CmperMapParts::Elements<S>(*unit); ++q) {
            if (CmperMapParts::HasIncidents<S>(*unit, q))
                return CmperMapParts::Take<F, S>(block, k, *unit, q);
        }
    }
    // Only the part is reset. The map key stays at the last hit, so a further call would enter
    // that key again from part 0.
    block.key.part = -1;
    return false;
}

// As NextBlock, but what marks the block's own key as done is its inci (>= 0 after a hit, which sets it to 0).
template <typename F, int S> bool CmperMapStore<F, S>::NextBlockAfter(Block& block) const {
    Key saved = block.key;
    uint32_t own = F::MapKey(block.key);
    bool positioned = block.key.inci >= 0;
    uint32_t k = 0;
    const Unit* unit = map.LowerBound(own, k);
    int from = 0;
    if (unit && k == own) {
        if constexpr (S == kSharingShared)
            from = positioned ? 1 : 0;
        else if (positioned || !F::kAfterWalkPartsNeedPosition)
            from = std::max(block.key.part + 1, 0);
    }
    for (; unit; unit = k < F::kLastKey ? map.LowerBound(k + 1, k) : nullptr, from = 0) {
        // In this family the key follows the walk, so after a miss it holds the last key looked
        // at. The other family gets its key back as it was given.
        if constexpr (!F::kAfterWalkRestoresKey)
            F::SetMapKey(block.key, k);
        for (int q = from; q < CmperMapParts::Elements<S>(*unit); ++q) {
            if (!CmperMapParts::HasIncidents<S>(*unit, q))
                continue;
            block.key.inci = 0;
            return CmperMapParts::Take<F, S>(block, k, *unit, q);
        }
    }
    if constexpr (F::kAfterWalkRestoresKey)
        block.key = saved;
    return false;
}

// The mirror walk: parts in descending order from the one below the block's part (a part beyond the unit:
// from the last); a shared block starts at its own key only with inci 0x7fff; earlier keys are entered from
// their last part. A hit sets inci 0; the end leaves inci and part 0x7fff.
template <typename F, int S> bool CmperMapStore<F, S>::PreviousBlock(Block& block) const {
    uint32_t k = F::MapKey(block.key);
    const Unit* unit = map.Find(k);
    int below = block.key.part;
    // A shared unit has no part to count down, so inci alone tells whether its own key is still to
    // come. Setting below to the end mark lets the common loop start at its single element.
    if (S == kSharingShared) {
        if (!unit || block.key.inci != kInciToEnd)
            unit = map.Before(k, k);
        below = kInciToEnd;
    } else if (!unit) {
        unit = map.Before(k, k);
        below = kInciToEnd;
    }
    for (; unit; unit = map.Before(k, k), below = kInciToEnd) {
        int count = CmperMapParts::Elements<S>(*unit);
        // With 4 parts, a block at part 2 goes on at 1, one at part 9 at 3, and one at part 0
        // gives -1, so the walk moves to the key before. A negative part starts at the last part
        // or skips the key, depending on the family.
        int q = below < 0 && F::kPreviousWalkNegativePartTakesAll ? count - 1 : std::min(below - 1, count - 1);
        for (; q >= 0; --q) {
            if (!CmperMapParts::HasIncidents<S>(*unit, q))
                continue;
            block.key.inci = 0;
            return CmperMapParts::Take<F, S>(block, k, *unit, q);
        }
    }
    block.key.inci = kInciToEnd;
    block.key.part = kInciToEnd;
    return false;
}

// Shared and unshared: the part's list, when it holds incidents. Partially shared: the part's pair (values,
// and masks for a part), even when empty; pair 0 for part 0.
template <typename F, int S> bool CmperMapStore<F, S>::LoadBlock(Block& block) const {
    const Unit* unit = map.Find(F::MapKey(block.key));
    if (!unit)
        return false;
    if constexpr (S == kSharingPartial) {
        int p = block.key.part;
        // A part without a pair either fails or, by the family's rule, gets the score's values
        // without masks. The null there is cast because the list type is deduced from both
        // arguments.
        if (p >= 0 && p < unit->GetSize())
            CmperMapParts::LoadPart<S>(block, *unit, p);
        else if (!F::kLoadFallsBackToScore)
            return false;
        else if (const List* score = unit->Score())
            CmperMapParts::LoadLists(block, *score, static_cast<const List*>(nullptr));
        else
            block.SetData(nullptr, nullptr, 0);
        return true;
    } else {
        // For a shared record the block's part is ignored and the one list is loaded. HasIncidents
        // must come first, as LoadPart uses the list without testing it.
        int p = S == kSharingShared ? 0 : block.key.part;
        return CmperMapParts::HasIncidents<S>(*unit, p) && CmperMapParts::LoadPart<S>(block, *unit, p);
    }
}
