/*
 * Keeps fixed-size rows, called incis here, grouped by a 16-bit cmper in a map with one unit per
 * cmper, and lets callers read, walk, edit and replay them. The template parameter S decides what
 * a unit holds: one list for all parts, one list per part, or score values with per-part values
 * and masks beside them. Bulk operations are loops over the single-row ones, and a move is a copy
 * followed by a delete. Editing methods call Touch and then Refuses before they alter the map, and
 * hand the undo list down to the lists. The Apply methods take the same route into the lists with
 * neither the refusal check nor an undo list.
 */
#include "Mensor/File/OtherRecMgr.h"

#include "Mensor/File/CurrentDocument.h"
#include "Mensor/File/DocumentDatabase.h"
#include "Mensor/File/DocumentRecords.h"
#include "Mensor/File/UndoTransactions.h"

#include <cstring>

namespace {

// The key comes in by value, so the caller's key keeps its inci and part; tag and cmper pass
// through unchanged.
eOtherKey KeyAt(eOtherKey key, int inci, int part) {
    key.inci = static_cast<int16_t>(inci);
    key.part = static_cast<int16_t>(part);
    return key;
}

// Keys store the cmper signed while the maps order it unsigned. A stored -1 is cmper 65535 and
// must sort after 1, so comparisons and lookups go through this cast.
uint16_t U(int16_t v) {
    return static_cast<uint16_t>(v);
}

} // namespace

// Orders steps by tag, unsigned cmper and part, then by override flag, with deletes after other
// kinds and inci as the last criterion. A zero result means the order does not distinguish the two
// steps.
int CompareOtherUndoReplay(const OtherUndoRecord& a, const OtherUndoRecord& b) {
    if (a.key.tag != b.key.tag)
        return a.key.tag < b.key.tag ? -1 : 1;
    if (U(a.key.cmper) != U(b.key.cmper))
        return U(a.key.cmper) < U(b.key.cmper) ? -1 : 1;
    if (a.key.part != b.key.part)
        return a.key.part < b.key.part ? -1 : 1;
    // Measure specs with the same cmper and part compare equal whatever their kind or inci, so
    // only a stable sort keeps them in the order they were recorded.
    if (a.key.tag == OtherTag::MeasureSpec)
        return 0;
    if (a.OverrideLayerFlag != b.OverrideLayerFlag)
        return a.OverrideLayerFlag < b.OverrideLayerFlag ? -1 : 1;
    // Removals come last and in descending order: a step only ever removes the tail of a list.
    bool da = a.kind == kUndoDelete, db = b.kind == kUndoDelete;
    if (da != db)
        return da ? 1 : -1;
    // At this point da equals db, so da alone flips the direction. For two saves at inci 2 and 5,
    // 2 comes first; for two deletes, (2 < 5) != true is false, the result is 1, and 5 comes
    // first. Removing the higher row first keeps the lower index valid.
    if (a.key.inci != b.key.inci)
        return (a.key.inci < b.key.inci) != da ? -1 : 1;
    return 0;
}

int OtherRecMgr::CompareUndoSteps(const OtherUndoRecord& a, const OtherUndoRecord& b) const {
    return CompareOtherUndoReplay(a, b);
}

// Classic manager operations shared by the three classes.

void OtherRecClassicMgr::LoadOtherIncisToList(uint16_t cmper, int16_t part, SCVLIST<OTHERINCI>& out) const {
    // The list is emptied first, so a missing cmper or a failed resize leaves it without rows. The
    // byte count is divided by the row size, and the copy relies on OTHERINCI being exactly
    // kOtherInciSize bytes long.
    out.SetSize(0, false);
    SCVLIST<unsigned char> bytes;
    SnapshotOtherCmper(cmper, part, bytes);
    int n = bytes.GetSize() / kOtherInciSize;
    if (n > 0 && out.SetSize(n, true))
        std::memcpy(out.GetPointer(0), bytes.GetPointer(0), static_cast<size_t>(n) * kOtherInciSize);
}

// Inserts n rows one at a time and returns where the first one landed, or -1 when n is not
// positive or the undo state refuses changes. Results of later rows do not alter the return value.
int OtherRecClassicMgr::InsertOtherIncis(const eOtherKey& key, int n, const void* data, UndoTransactionList* undo) {
    if (n <= 0 || UndoRefusesChanges(undo, IsUnrecordedOtherTag(key.tag)))
        return -1;
    const unsigned char* src = static_cast<const unsigned char*>(data);
    int first = -1;
    for (int k = 0; k < n; ++k) {
        eOtherKey at = key;
        // A row with an explicit position follows the previous one: key.inci 4 with n 3 inserts at
        // 4, 5 and 6. A negative inci is not a position, so it is passed on unchanged for each
        // row.
        if (key.inci >= 0)
            at.inci = static_cast<int16_t>(key.inci + k);
        // Null data stays null for each row instead of becoming a null pointer plus an offset.
        int pos = InsertOtherInci(at, src ? src + kOtherInciSize * k : nullptr, undo);
        if (k == 0)
            first = pos;
    }
    return first;
}

// Writes n rows at key.inci, key.inci + 1 and so on. With n of zero or less nothing is written and
// the result is still true, unless the undo state refuses changes.
bool OtherRecClassicMgr::SaveOtherIncis(const eOtherKey& key, int n, const void* data, UndoTransactionList* undo) {
    if (UndoRefusesChanges(undo, IsUnrecordedOtherTag(key.tag)))
        return false;
    const unsigned char* src = static_cast<const unsigned char*>(data);
    bool ok = true;
    for (int k = 0; k < n; ++k) {
        eOtherKey at = key;
        at.inci = static_cast<int16_t>(key.inci + k);
        // The save stands to the left of && so that it runs even after an earlier row failed;
        // swapping the operands would skip the remaining rows. One failure still makes the final
        // result false.
        ok = SaveOtherInci(at, src ? src + kOtherInciSize * k : nullptr, undo) && ok;
    }
    return ok;
}

bool OtherRecClassicMgr::SaveOtherIncisFromBuffer(const eOtherKey& key, const SCVLIST<unsigned char>& bytes,
                                                  UndoTransactionList* undo) {
    int n = bytes.GetSize() / kOtherInciSize;
    // The division drops a trailing partial row, and the pointer is requested only when there is
    // at least one whole row.
    return SaveOtherIncis(key, n, n ? bytes.GetPointer(0) : nullptr, undo);
}

bool OtherRecClassicMgr::SaveOtherIncisFromList(const eOtherKey& key, const SCVLIST<OTHERINCI>& list,
                                                UndoTransactionList* undo) {
    int n = static_cast<int16_t>(list.GetSize());
    return SaveOtherIncis(key, n, n > 0 ? list.GetPointer(0) : nullptr, undo);
}

bool OtherRecClassicMgr::MoveOtherCmper(int16_t tag, uint16_t from, uint16_t to, int16_t part,
                                        UndoTransactionList* undo) {
    // Only the per-part mode addresses a part of its own. In the other two modes the move is made
    // with part 0, whichever part the caller passed.
    int16_t p = GetSharing() == kSharingUnshared ? part : 0;
    // The source is deleted only after the copy reports success, so a failed copy loses nothing.
    // CopyOtherCmper returns false when from equals to, which also keeps a move onto itself from
    // deleting the rows.
    if (!CopyOtherCmper(tag, from, to, p, undo))
        return false;
    return DeleteOtherIncis(eOtherKey(tag, from, p, 0), kInciToEnd, undo);
}

// Returns the row's position in the target cmper, or -1 on failure. Moving within the same cmper
// changes nothing and returns the given inci.
int OtherRecClassicMgr::MoveOtherInci(int16_t tag, uint16_t cmper, int16_t inci, uint16_t to, int16_t part,
                                      UndoTransactionList* undo) {
    if (cmper == to)
        return inci;
    int16_t p = GetSharing() == kSharingUnshared ? part : 0;
    int pos = CopyOtherInci(tag, cmper, inci, to, p, undo);
    // The row leaves its source only once it has a place in the target.
    if (pos >= 0)
        DeleteOtherInci(eOtherKey(tag, cmper, p, inci), undo);
    return pos;
}

// The three map managers.

template <int S> OtherCmperMapMgr<S>& OtherCmperMapMgr<S>::operator=(const OtherCmperMapMgr& other) {
    if (this != &other) {
        Touch();
        map = other.map;
        // Assigned after Touch, so this manager ends up with the other's version whatever Touch
        // did to its own.
        dataVersion = other.dataVersion;
    }
    return *this;
}

// Picks the list that answers a read. With one shared list the unit itself is that list and part
// is ignored. In partial mode the score list is returned for any part, so existence and counts are
// judged by the score.
template <int S> const OtherInciList* OtherCmperMapMgr<S>::ReadList(const Unit& unit, int16_t part) const {
    if constexpr (S == kSharingShared)
        return &unit;
    else if constexpr (S == kSharingUnshared)
        return unit.Part(part);
    else
        return unit.Score();
}

template <int S> const OtherInciList* OtherCmperMapMgr<S>::PlainList(uint16_t cmper, int16_t part) const {
    if constexpr (S == kSharingPartial) {
        // A partial unit resolves values through its own LoadInci, which needs the part, so no
        // single list could stand for what a reader would get.
        return nullptr;
    } else {
        const Unit* unit = map.Find(cmper);
        return unit ? ReadList(*unit, part) : nullptr;
    }
}

// Fills out with up to n lists whose cmper lies strictly above after, and returns how many were
// found. Lists shorter than one row are passed over. Since the search starts at after + 1, cmper 0
// is never reported.
template <int S>
int OtherCmperMapMgr<S>::NextPlainLists(uint16_t after, int16_t part, OtherPlainList* out, int n) const {
    if constexpr (S == kSharingPartial) {
        return 0;
    } else {
        int found = 0;
        // Nothing can follow the highest cmper, and the n check keeps the callback from writing
        // into an array with no room.
        if (after == 0xFFFF || n <= 0)
            return 0;
        map.ForEachFrom(after + 1u, [&](uint32_t k, const Unit& unit) {
            const OtherInciList* list = ReadList(unit, part);
            if (list && list->GetSize() >= OtherInciList::kSize)
                out[found++] = {list, static_cast<uint16_t>(k)};
            return found < n;
        });
        return found;
    }
}

template <int S> int OtherCmperMapMgr<S>::WalkCount(const Unit& unit, int16_t part) const {
    // The walk runs over score rows for every part, so a part visits the same positions as the
    // score.
    if constexpr (S == kSharingPartial)
        return unit.ScoreCount();
    const OtherInciList* list = ReadList(unit, part);
    return list ? list->CountIncis() : 0;
}

// Advances key to the next row and returns true, or false at the end. An inci of -1 means before
// the first row, and kInciToEnd means skip what is left of this cmper. Filter 0 accepts all
// cmpers; another value restricts the walk to that one.
template <int S> bool OtherCmperMapMgr<S>::NextOtherInci(uint16_t filter, int16_t part, eOtherKey& key) const {
    // Within the key's own cmper the next incident needs no search.
    if (key.inci != kInciToEnd && (filter == 0 || filter == U(key.cmper))) {
        if (const Unit* own = map.Find(U(key.cmper))) {
            int next = key.inci + 1;
            if (next >= 0 && next < WalkCount(*own, part)) {
                key.inci = static_cast<int16_t>(next);
                return true;
            }
        }
    }
    // The key's cmper need not exist: LowerBound takes the first unit at or above it. With units 3
    // and 8 and key cmper 5, the walk continues at 8 with inci -1, which the increment below turns
    // into 0.
    uint32_t k = 0;
    const Unit* unit = map.LowerBound(U(key.cmper), k);
    while (unit) {
        if (k != U(key.cmper)) {
            key.cmper = static_cast<int16_t>(k);
            key.inci = -1;
        }
        if (filter == 0 || filter == k) {
            // Skipping resets inci without returning, so the loop goes on to the next unit. From
            // (5, kInciToEnd) with units 5 and 9, unit 5 only resets the key and the result is (9,
            // 0).
            if (key.inci == kInciToEnd) {
                key.inci = -1;
            } else {
                ++key.inci;
                if (key.inci < WalkCount(*unit, part))
                    return true;
                key.inci = -1;
            }
        }
        // Units come in ascending order, so once k has passed the filter no match can follow.
        if (filter != 0 && filter < k)
            break;
        // The bound keeps the search key within 16 bits after the last possible cmper.
        unit = k < 0xFFFF ? map.LowerBound(k + 1, k) : nullptr;
    }
    // The exhausted key is also the starting key, so calling again with it begins the walk anew.
    key.cmper = 0;
    key.inci = -1;
    return false;
}

// Mirror of NextOtherInci: steps key back by one row, where kInciToEnd means start after the last
// row of the cmper.
template <int S> bool OtherCmperMapMgr<S>::PreviousOtherInci(uint16_t filter, int16_t part, eOtherKey& key) const {
    uint32_t k = 0;
    const Unit* unit = map.LowerBound(U(key.cmper), k);
    // Finds the greatest cmper not above the key's. With units 3 and 8, key cmper 5 makes
    // LowerBound return 8 and Before steps back to 3; key cmper 9 finds nothing and falls back to
    // the last unit.
    if (!unit)
        unit = map.Last(k);
    else if (U(key.cmper) < k)
        unit = map.Before(k, k);
    while (unit) {
        if (k != U(key.cmper)) {
            key.cmper = static_cast<int16_t>(k);
            key.inci = kInciToEnd;
        }
        if (filter == 0 || filter == k) {
            int count = WalkCount(*unit, part);
            // An inci at or past the end is pulled back to the last row. With 4 rows, kInciToEnd
            // gives 3 and 2 gives 1, while 0 gives -1, which sends the loop to the preceding unit.
            key.inci = static_cast<int16_t>(key.inci < count ? key.inci - 1 : count - 1);
            if (key.inci >= 0)
                return true;
            key.inci = kInciToEnd;
        }
        if (filter != 0 && k < filter)
            break;
        unit = map.Before(k, k);
    }
    // Leaves the key past the highest cmper, so a further call starts again from the last row.
    key.cmper = static_cast<int16_t>(0xFFFF);
    key.inci = kInciToEnd;
    return false;
}

template <int S>
bool OtherCmperMapMgr<S>::LoadOtherInci(uint16_t cmper, int16_t part, int16_t inci, void* out, int16_t* count) const {
    const Unit* unit = map.Find(cmper);
    bool found = false;
    if (unit) {
        if constexpr (S == kSharingPartial)
            found = unit->LoadInci(part, inci, out, count);
        else if (const OtherInciList* list = ReadList(*unit, part))
            found = list->LoadInci(inci, out, count);
    }
    // The caller's buffer is defined in both outcomes: the row when found, zeros otherwise. For a
    // missing cmper, count is not written, so a caller must set it beforehand if it reads it
    // regardless of the result.
    if (!found)
        std::memset(out, 0, kOtherInciSize);
    return found;
}

template <int S>
int OtherCmperMapMgr<S>::LoadOtherIncis(uint16_t cmper, int16_t part, int16_t inci, int n, void* out,
                                        int16_t* total) const {
    const Unit* unit = map.Find(cmper);
    int read = 0;
    if (unit) {
        if constexpr (S == kSharingPartial)
            read = unit->LoadIncis(part, inci, n, out, total);
        else if (const OtherInciList* list = ReadList(*unit, part))
            read = list->LoadIncis(inci, n, out, total);
    }
    // Clearing happens only when no row at all was read. After a shorter read, such as 2 of 5
    // rows, nothing here clears the rest, so callers must rely on the returned count.
    if (read == 0 && n > 0)
        std::memset(out, 0, static_cast<size_t>(n) * kOtherInciSize);
    return read;
}

template <int S>
void OtherCmperMapMgr<S>::SnapshotOtherCmper(uint16_t cmper, int16_t part, SCVLIST<unsigned char>& out) const {
    // Emptied before the lookup, so a missing cmper yields an empty buffer and not the contents of
    // an earlier call.
    out.SetSize(0, false);
    const Unit* unit = map.Find(cmper);
    if (!unit)
        return;
    if constexpr (S == kSharingPartial) {
        unit->CopyToBytes(part, out);
    } else if (const OtherInciList* list = ReadList(*unit, part)) {
        if (list->GetSize() > 0 && out.ResizeStorage(list->GetSize(), false))
            std::memcpy(out.GetPointer(0), list->Bytes(), static_cast<size_t>(list->GetSize()));
    }
}

// Adds one row and returns its position, or -1 when refused or when there is no storage. The
// cmper's unit is created on demand, as is the part's list in per-part mode.
template <int S>
int OtherCmperMapMgr<S>::InsertOtherInci(const eOtherKey& key, const void* data, UndoTransactionList* undo) {
    Touch();
    if (Refuses(key.tag, undo))
        return -1;
    Unit* unit = map.FindOrCreate(U(key.cmper));
    if (!unit)
        return -1;
    if constexpr (S == kSharingShared) {
        // The part is forced to 0 because all parts use the same list, so the key handed on with
        // the undo list does not depend on which part made the edit. The 0 after the key selects
        // values; masks use 1.
        return unit->InsertInci(KeyAt(key, key.inci, 0), 0, data, undo);
    } else if constexpr (S == kSharingUnshared) {
        OtherInciList* list = unit->GrowToPart(key.part);
        return list ? list->InsertInci(key, 0, data, undo) : -1;
    } else {
        return unit->InsertInci(key, data, undo);
    }
}

// Writes one row at key.inci, creating the cmper when needed.
template <int S>
bool OtherCmperMapMgr<S>::SaveOtherInci(const eOtherKey& key, const void* data, UndoTransactionList* undo) {
    Touch();
    if (Refuses(key.tag, undo))
        return false;
    Unit* unit = map.Find(U(key.cmper));
    if (!unit && !(unit = map.FindOrCreate(U(key.cmper))))
        return false;
    if constexpr (S == kSharingShared) {
        return unit->SaveInci(KeyAt(key, key.inci, 0), 0, data, undo);
    } else if constexpr (S == kSharingUnshared) {
        // A negative part has no list to grow to; the save counts as successful and stores no row.
        if (key.part < 0)
            return true;
        OtherInciList* list = unit->GrowToPart(key.part);
        return list && list->SaveInci(key, 0, data, undo);
    } else {
        return unit->SaveInci(key, data, undo);
    }
}

// Removes up to n rows from key.inci on; kInciToEnd as n removes the rest. A missing cmper gives
// false and is not created.
template <int S> bool OtherCmperMapMgr<S>::DeleteOtherIncis(const eOtherKey& key, int n, UndoTransactionList* undo) {
    Touch();
    if (Refuses(key.tag, undo))
        return false;
    Unit* unit = map.Find(U(key.cmper));
    if (!unit)
        return false;
    if constexpr (S == kSharingShared) {
        bool removed = unit->DeleteIncis(KeyAt(key, key.inci, 0), 0, n, undo);
        // In shared mode a cmper without rows is taken out of the map, so the unit pointer must
        // not be used after Erase and the result is saved beforehand. The other two modes keep
        // their emptied unit in the map.
        if (unit->GetSize() == 0)
            map.Erase(U(key.cmper));
        return removed;
    } else if constexpr (S == kSharingUnshared) {
        OtherInciList* list = unit->Part(key.part);
        return list && list->DeleteIncis(key, 0, n, undo);
    } else {
        return unit->DeleteIncis(key, n, undo);
    }
}

// In partial mode this asks about the score row, whichever part is given.
template <int S> bool OtherCmperMapMgr<S>::OtherInciExists(uint16_t cmper, int16_t part, int16_t inci) const {
    const Unit* unit = map.Find(cmper);
    const OtherInciList* list = unit ? ReadList(*unit, part) : nullptr;
    return list && list->InciExists(inci);
}

template <int S> int OtherCmperMapMgr<S>::CountOtherIncis(uint16_t cmper, int16_t part) const {
    const Unit* unit = map.Find(cmper);
    const OtherInciList* list = unit ? ReadList(*unit, part) : nullptr;
    return list ? list->CountIncis() : 0;
}

// Counts cmpers from the given one upward. With units 4, 5 and 7 and a start of 4, the result is
// 3, or 2 when consecutive is set because 7 is not the expected 6. A consecutive count whose start
// is missing is 0.
template <int S> int OtherCmperMapMgr<S>::CountOtherCmpers(uint16_t cmper, bool consecutive) const {
    int n = 0;
    uint32_t k = 0;
    const Unit* unit = map.LowerBound(cmper, k);
    uint32_t expected = cmper;
    while (unit) {
        if (consecutive && k != expected)
            break;
        ++n;
        ++expected;
        unit = k < 0xFFFF ? map.LowerBound(k + 1, k) : nullptr;
    }
    return n;
}

template <int S> bool OtherCmperMapMgr<S>::GetLastOtherCmper(int16_t& out) const {
    uint32_t k = 0;
    if (!map.Last(k))
        return false;
    // Written only on success. The value is signed, so cmper 40000 arrives as -25536 and must be
    // cast back to unsigned before comparing.
    out = static_cast<int16_t>(k);
    return true;
}

// Appends the cmpers in from..to without emptying out first. The result says whether the list
// holds anything, including entries it had before the call.
template <int S> bool OtherCmperMapMgr<S>::ListOtherCmpers(uint16_t from, uint16_t to, SCVLIST<short>& out) const {
    uint32_t k = 0;
    for (const Unit* unit = map.LowerBound(from, k); unit && k <= to;
         unit = k < 0xFFFF ? map.LowerBound(k + 1, k) : nullptr) {
        short v = static_cast<short>(k);
        out.Append(v, false);
    }
    return out.GetSize() > 0;
}

// Returns an unused cmper, or 0 when none is found. With units 1, 2 and 5 and the range 1 to 10,
// the result is 6 without gap and 3 with it.
template <int S> uint16_t OtherCmperMapMgr<S>::GetFreeOtherCmper(uint16_t from, uint16_t to, bool gap) const {
    if (!gap) {
        uint32_t last = 0;
        if (!map.Last(last))
            return from;
        // The number after the last unit is preferred, raised to from if it lies below. If the
        // last unit is already at or past to, control falls through to the gap search.
        if (last < to)
            return static_cast<uint16_t>(last + 1 > from ? last + 1 : from);
    }
    if (!map.Find(from))
        return from;
    // Walks to the end of the occupied run that starts at from, so b + 1 is the first free number.
    // Requiring b < to also keeps 65535 + 1 from wrapping to 0.
    uint32_t b = from;
    while (b < 0xFFFF && map.Find(b + 1))
        ++b;
    return b < to ? static_cast<uint16_t>(b + 1) : 0;
}

// Replaces the rows of to with those of from and returns whether at least one row was saved. In
// partial mode the values and masks of all parts are copied, not only those of the given part.
template <int S>
bool OtherCmperMapMgr<S>::CopyOtherCmper(int16_t tag, uint16_t from, uint16_t to, int16_t part,
                                         UndoTransactionList* undo) {
    Touch();
    if (from == to || Refuses(tag, undo))
        return false;
    // The source is checked before the target is created, so a copy from a missing cmper to
    // another missing one leaves no empty unit behind.
    if (!map.Find(to)) {
        if (!map.Find(from))
            return false;
        if (!map.FindOrCreate(to))
            return false;
    }
    Unit* target = map.Find(to);
    eOtherKey at(tag, to, part, 0);
    bool deleted = false;
    if constexpr (S == kSharingShared) {
        // The old rows go first: if the target had 5 rows and the source has 3, rows 3 and 4 would
        // otherwise survive. The list is called directly because DeleteOtherIncis would erase the
        // emptied shared unit while target still points to it.
        deleted = target->DeleteIncis(KeyAt(at, 0, 0), 0, kInciToEnd, undo);
    } else if constexpr (S == kSharingUnshared) {
        if (OtherInciList* list = target->Part(part))
            deleted = list->DeleteIncis(at, 0, kInciToEnd, undo);
    } else {
        deleted = target->DeleteIncis(at, kInciToEnd, undo);
    }
    const Unit* source = map.Find(from);
    // An existing target has been emptied by now even though there is nothing to copy, so the
    // result tells whether that removed something.
    if (!source)
        return deleted;
    bool copied = false;
    if constexpr (S == kSharingShared) {
        // The save comes before || so that each row is written; with the operands swapped, the
        // loop would stop saving after the first success.
        for (int i = 0; i < source->CountIncis(); ++i)
            copied = target->SaveInci(KeyAt(at, i, 0), 0, source->GetInciPointer(i), undo) || copied;
    } else if constexpr (S == kSharingUnshared) {
        const OtherInciList* src = source->Part(part);
        OtherInciList* dst = src && src->CountIncis() > 0 ? target->GrowToPart(part) : nullptr;
        for (int i = 0; dst && i < src->CountIncis(); ++i)
            copied = dst->SaveInci(KeyAt(at, i, part), 0, src->GetInciPointer(i), undo) || copied;
    } else {
        // Growing the target to the highest source part up front gives each PairOf(q) below a pair
        // to write to.
        if (source->GetSize() > 0 && !target->GrowToPart(source->GetSize() - 1))
            return deleted;
        for (int q = 0; q < source->GetSize(); ++q) {
            const OtherPartialSharedPair* sp = source->PairOf(q);
            OtherPartialSharedPair* tp = target->PairOf(q);
            for (int i = 0; i < sp->values.CountIncis(); ++i)
                copied = tp->values.SaveInci(KeyAt(at, i, q), 0, sp->values.GetInciPointer(i), undo) || copied;
            // Masks are copied for parts above 0 only, since part 0 carries the score values
            // themselves. Selector 1 marks these saves as masks.
            for (int i = 0; q > 0 && i < sp->masks.CountIncis(); ++i)
                tp->masks.SaveInci(KeyAt(at, i, q), 1, sp->masks.GetInciPointer(i), undo);
        }
    }
    return copied;
}

// Copies one row into another cmper as a new row and returns its position there, or -1. When both
// cmpers are the same, nothing is copied and inci comes back unchanged.
template <int S>
int OtherCmperMapMgr<S>::CopyOtherInci(int16_t tag, uint16_t cmper, int16_t inci, uint16_t to, int16_t part,
                                       UndoTransactionList* undo) {
    Touch();
    if (cmper == to)
        return inci;
    if (Refuses(tag, undo))
        return -1;
    if (!map.Find(cmper) || !map.FindOrCreate(to))
        return -1;
    // Both units are looked up after FindOrCreate, so no pointer obtained before the map changed
    // is used.
    const Unit* source = map.Find(cmper);
    Unit* target = map.Find(to);
    eOtherKey at(tag, to, part, -1);
    if constexpr (S == kSharingShared) {
        unsigned char inc[kOtherInciSize];
        if (!source->LoadInci(inci, inc, nullptr))
            return -1;
        return target->InsertInci(KeyAt(at, -1, 0), 0, inc, undo);
    } else if constexpr (S == kSharingUnshared) {
        const OtherInciList* src = source->Part(part);
        unsigned char inc[kOtherInciSize];
        if (!src || !src->LoadInci(inci, inc, nullptr))
            return -1;
        OtherInciList* dst = target->GrowToPart(part);
        return dst ? dst->InsertInci(at, 0, inc, undo) : -1;
    } else {
        const OtherInciList* score = source->Score();
        unsigned char inc[kOtherInciSize];
        if (!score || !score->LoadInci(inci, inc, nullptr))
            return -1;
        if (!target->GrowToPart(0))
            return -1;
        // The score row is inserted first because its position f decides where the part data
        // belongs. If source row 2 lands at 6, each part's value and mask for row 2 are saved at 6
        // too.
        int f = target->PairOf(0)->values.InsertInci(KeyAt(at, -1, 0), 0, inc, undo);
        if (f < 0)
            return f;
        for (int q = 1; q < source->GetSize(); ++q) {
            const OtherPartialSharedPair* sp = source->PairOf(q);
            // A part without its own value for this row is skipped, so it gains no entry in the
            // target either.
            if (!sp->values.InciExists(inci))
                continue;
            OtherPartialSharedPair* tp = target->GrowToPart(q);
            if (!tp)
                break;
            tp->values.SaveInci(KeyAt(at, f, q), 0, sp->values.GetInciPointer(inci), undo);
            if (const unsigned char* m = sp->masks.GetInciPointer(inci))
                tp->masks.SaveInci(KeyAt(at, f, q), 1, m, undo);
        }
        return f;
    }
}

// Replay counterpart of InsertOtherInci. The null undo list keeps the change from being recorded
// again, and Refuses is not consulted. In partial mode the selector picks values (0) or masks (1);
// the other modes ignore it.
template <int S> int OtherCmperMapMgr<S>::ApplyInsertInci(const eOtherKey& key, uint8_t selector, const void* data) {
    Touch();
    Unit* unit = map.FindOrCreate(U(key.cmper));
    if (!unit)
        return -1;
    if constexpr (S == kSharingShared) {
        return unit->InsertInci(KeyAt(key, key.inci, 0), 0, data, nullptr);
    } else if constexpr (S == kSharingUnshared) {
        OtherInciList* list = unit->GrowToPart(key.part);
        return list ? list->InsertInci(key, 0, data, nullptr) : -1;
    } else {
        return unit->InsertRaw(key, selector, data, nullptr);
    }
}

// Replays a save, creating the cmper again if it has gone from the map in the meantime.
template <int S> void OtherCmperMapMgr<S>::ApplySaveInci(const eOtherKey& key, uint8_t selector, const void* data) {
    Touch();
    Unit* unit = map.FindOrCreate(U(key.cmper));
    if (!unit)
        return;
    if constexpr (S == kSharingShared) {
        unit->SaveInci(KeyAt(key, key.inci, 0), 0, data, nullptr);
    } else if constexpr (S == kSharingUnshared) {
        if (OtherInciList* list = unit->GrowToPart(key.part))
            list->SaveInci(key, 0, data, nullptr);
    } else {
        unit->SaveRaw(key, selector, data, nullptr);
    }
}

// Removes exactly one row per call, so replaying several removals needs the descending inci order
// of CompareOtherUndoReplay.
template <int S> bool OtherCmperMapMgr<S>::ApplyDeleteInci(const eOtherKey& key, uint8_t selector) {
    Touch();
    Unit* unit = map.Find(U(key.cmper));
    if (!unit)
        return false;
    if constexpr (S == kSharingShared) {
        // Emptied shared units are erased here as in DeleteOtherIncis, so replay keeps the same
        // rule as direct edits.
        bool removed = unit->DeleteIncis(KeyAt(key, key.inci, 0), 0, 1, nullptr);
        if (unit->GetSize() == 0)
            map.Erase(U(key.cmper));
        return removed;
    } else if constexpr (S == kSharingUnshared) {
        OtherInciList* list = unit->Part(key.part);
        return list && list->DeleteIncis(key, 0, 1, nullptr);
    } else {
        return unit->DeleteRaw(key, selector, 1, nullptr);
    }
}

// Gives direct access to a stored row. In partial mode it is the part's own stored value, whereas
// LoadOtherInci asks the unit to produce the value for that part. The pointer goes into the list's
// storage, so it should not be held across edits.
template <int S>
const unsigned char* OtherCmperMapMgr<S>::GetInciPointer(uint16_t cmper, int16_t part, int16_t inci) const {
    const Unit* unit = map.Find(cmper);
    if (!unit)
        return nullptr;
    if constexpr (S == kSharingPartial) {
        const OtherPartialSharedPair* pair = unit->PairOf(part);
        return pair ? pair->values.GetInciPointer(inci) : nullptr;
    } else {
        const OtherInciList* list = ReadList(*unit, part);
        return list ? list->GetInciPointer(inci) : nullptr;
    }
}

template <int S> const char* OtherCmperMapMgr<S>::GetName() const {
    if constexpr (S == kSharingShared)
        return "Other Shared";
    else if constexpr (S == kSharingUnshared)
        return "Other Not Shared";
    else
        return "Other Partial Shared";
}

// Copies what one part sees in the source document into part 0 of the target document. Current
// document and part are global state, so they are switched around each read and write and restored
// at the end.
template <int S>
void OtherCmperMapMgr<S>::CopyPartToDocument(int16_t source, int16_t target, int16_t tag, int16_t part) {
    int16_t savedDocument = GetCurrentDocumentNumber();
    uint16_t savedPart = GetCurrentPartId();
    SetCurrentDocument(target);
    SetCurrentPart(0, false);
    // The lookup takes only a tag, so the target document must be current when it is made.
    OtherRecClassicMgr* targetMgr = eDocList::GetOtherRecClassicMgr(tag);
    if (targetMgr && targetMgr != this) {
        SetCurrentDocument(source);
        SetCurrentPart(static_cast<uint16_t>(part), false);
        eOtherKey key(tag, 0, part, -1);
        UndoBuffer copy;
        while (NextOtherInci(0, part, key)) {
            // The snapshot must be taken before switching to the target, and the save must follow
            // the switch; the buffer carries the rows across.
            SnapshotOtherCmper(U(key.cmper), part, copy);
            SetCurrentDocument(target);
            SetCurrentPart(0, false);
            targetMgr->SaveOtherIncisFromBuffer(eOtherKey(tag, U(key.cmper), 0, 0), copy, nullptr);
            SetCurrentDocument(source);
            SetCurrentPart(static_cast<uint16_t>(part), false);
            // The whole cmper has just been copied, so the walk skips its remaining rows. Without
            // this the same cmper would be copied once per row.
            key.inci = kInciToEnd;
        }
    }
    SetCurrentDocument(savedDocument);
    SetCurrentPart(savedPart, false);
}

template <int S> int32_t OtherCmperMapMgr<S>::GetBytesInUse() const {
    // Adds up the manager object, the map's nodes and what each unit reports for itself.
    int32_t sum = static_cast<int32_t>(sizeof(*this)) + map.NodeBytes();
    map.ForEach([&](uint32_t, const Unit& u) { sum += u.GetBytesInUse(); });
    return sum;
}

template <int S> int32_t OtherCmperMapMgr<S>::GetObjectCount() const {
    // Starts at 1 to count the manager itself; the record and slack totals start at 0.
    int32_t sum = 1;
    map.ForEach([&](uint32_t, const Unit& u) { sum += u.GetObjectCount(); });
    return sum;
}

template <int S> int32_t OtherCmperMapMgr<S>::GetRecordCount() const {
    int32_t sum = 0;
    map.ForEach([&](uint32_t, const Unit& u) { sum += u.GetRecordCount(); });
    return sum;
}

template <int S> int32_t OtherCmperMapMgr<S>::GetSlackBytes() const {
    int32_t sum = 0;
    map.ForEach([&](uint32_t, const Unit& u) { sum += u.GetSlackBytes(); });
    return sum;
}

// The member definitions live in this source file, so the three modes must be instantiated here
// for other files to link against them.
template class OtherCmperMapMgr<kSharingShared>;
template class OtherCmperMapMgr<kSharingUnshared>;
template class OtherCmperMapMgr<kSharingPartial>;

// Operations of the partially shared manager only.

bool OtherCmperMapPartialSharedMgr::LoadOtherInciMask(uint16_t cmper, int16_t part, int16_t inci, void* out,
                                                      int16_t* count) const {
    const Unit* unit = map.Find(cmper);
    bool found = unit && unit->LoadMaskInci(part, inci, out, count);
    // A missing mask reads as all zeros, with false telling it apart from a stored zero mask.
    if (!found)
        std::memset(out, 0, kOtherInciSize);
    return found;
}

int OtherCmperMapPartialSharedMgr::LoadOtherIncisMask(uint16_t cmper, int16_t part, int16_t inci, int n, void* out,
                                                      int16_t* total) const {
    const Unit* unit = map.Find(cmper);
    int read = unit ? unit->LoadMaskIncis(part, inci, n, out, total) : 0;
    if (read == 0 && n > 0)
        std::memset(out, 0, static_cast<size_t>(n) * kOtherInciSize);
    return read;
}

// Returns the mask rows as stored, in row order. A missing cmper, or a part with no mask list,
// gives an empty list.
void OtherCmperMapPartialSharedMgr::LoadOtherMasksToList(uint16_t cmper, int16_t part, SCVLIST<OTHERINCI>& out) const {
    out.SetSize(0, false);
    const Unit* unit = map.Find(cmper);
    const OtherInciList* masks = unit ? unit->MaskListOf(part) : nullptr;
    int n = masks ? masks->CountIncis() : 0;
    if (n > 0 && out.SetSize(n, true))
        std::memcpy(out.GetPointer(0), masks->Bytes(), static_cast<size_t>(n) * kOtherInciSize);
}

bool OtherCmperMapPartialSharedMgr::SaveOtherInciMask(const eOtherKey& key, const void* mask,
                                                      UndoTransactionList* undo) {
    // This guard is declared first and so is destroyed last; it spans the whole edit, including
    // the early return on refusal.
    AutomaticUndoStep oneStep;
    Touch();
    if (Refuses(key.tag, undo))
        return false;
    Unit* unit = map.FindOrCreate(U(key.cmper));
    return unit && unit->SaveRaw(key, 1, mask, undo);
}

// Writes n values straight into the part's own list through SaveRaw with selector 0.
bool OtherCmperMapPartialSharedMgr::SaveOtherIncisRaw(const eOtherKey& key, int n, const void* data,
                                                      UndoTransactionList* undo) {
    AutomaticUndoStep oneStep;
    Touch();
    if (Refuses(key.tag, undo))
        return false;
    Unit* unit = map.FindOrCreate(U(key.cmper));
    const unsigned char* src = static_cast<const unsigned char*>(data);
    bool ok = unit != nullptr;
    // Stops at the first failed row, unlike SaveOtherIncis; rows written before it stay. With n of
    // zero or less the result is true as long as the unit exists.
    for (int k = 0; ok && k < n; ++k)
        ok = unit->SaveRaw(KeyAt(key, key.inci + k, key.part), 0, src ? src + kOtherInciSize * k : nullptr, undo);
    return ok;
}

bool OtherCmperMapPartialSharedMgr::SaveOtherIncisMaskRaw(const eOtherKey& key, int n, const void* data,
                                                          UndoTransactionList* undo) {
    AutomaticUndoStep oneStep;
    Touch();
    if (Refuses(key.tag, undo))
        return false;
    Unit* unit = map.FindOrCreate(U(key.cmper));
    const unsigned char* src = static_cast<const unsigned char*>(data);
    bool ok = unit != nullptr;
    // Same loop as SaveOtherIncisRaw, with selector 1 directing the rows into the mask list.
    for (int k = 0; ok && k < n; ++k)
        ok = unit->SaveRaw(KeyAt(key, key.inci + k, key.part), 1, src ? src + kOtherInciSize * k : nullptr, undo);
    return ok;
}

int OtherCmperMapPartialSharedMgr::InsertOtherInciMask(const eOtherKey& key, const void* data,
                                                       UndoTransactionList* undo) {
    AutomaticUndoStep oneStep;
    Touch();
    if (Refuses(key.tag, undo))
        return -1;
    Unit* unit = map.FindOrCreate(U(key.cmper));
    if (!unit)
        return -1;
    eOtherKey at = key;
    // A mask belongs to the score row of the same index, so a negative inci means the score's row
    // count and not the end of the mask list. With 4 score rows the mask goes to index 4, even if
    // the part has fewer masks.
    if (at.inci < 0)
        at.inci = static_cast<int16_t>(unit->ScoreCount());
    return unit->InsertRaw(at, 1, data, undo);
}

int OtherCmperMapPartialSharedMgr::InsertOtherIncisMask(const eOtherKey& key, int n, const void* data,
                                                        UndoTransactionList* undo) {
    // This outer guard covers all rows, while each InsertOtherInciMask call opens its own inside
    // it.
    AutomaticUndoStep oneStep;
    const unsigned char* src = static_cast<const unsigned char*>(data);
    int first = -1;
    for (int k = 0; k < n; ++k) {
        eOtherKey at = key;
        if (key.inci >= 0)
            at.inci = static_cast<int16_t>(key.inci + k);
        int pos = InsertOtherInciMask(at, src ? src + kOtherInciSize * k : nullptr, undo);
        if (k == 0)
            first = pos;
    }
    return first;
}

bool OtherCmperMapPartialSharedMgr::SetOtherLinkMask(const eOtherKey& key, const void* mask, const void* selector,
                                                     UndoTransactionList* undo) {
    return SetOtherLinkMasks(key, 1, mask, selector, undo);
}

// Applies one mask and selector pair per row. Both arrays must hold n rows, as no null is
// substituted here. The cmper must exist already; it is not created for a link change.
bool OtherCmperMapPartialSharedMgr::SetOtherLinkMasks(const eOtherKey& key, int n, const void* masks,
                                                      const void* selectors, UndoTransactionList* undo) {
    AutomaticUndoStep oneStep;
    Touch();
    if (Refuses(key.tag, undo))
        return false;
    Unit* unit = map.Find(U(key.cmper));
    if (!unit)
        return false;
    const unsigned char* mask = static_cast<const unsigned char*>(masks);
    const unsigned char* selector = static_cast<const unsigned char*>(selectors);
    // With n of zero or less the result is false. In the loop the call precedes && ok, so later
    // rows are still processed after a failure.
    bool ok = n > 0;
    for (int k = 0; k < n; ++k)
        ok = unit->SetLinkMask(KeyAt(key, key.inci + k, key.part), mask + kOtherInciSize * k,
                               selector + kOtherInciSize * k, GetHighestPartId(), undo) &&
             ok;
    return ok;
}

// Asks the unit for the link state across parts up to the highest part id. A missing cmper yields
// 3 without any comparison.
int OtherCmperMapPartialSharedMgr::GetOtherLinkState(uint16_t cmper, int16_t part, int16_t inci, const void* pattern,
                                                     const void* selector) const {
    const Unit* unit = map.Find(cmper);
    return unit ? unit->GetLinkState(part, inci, pattern, selector, GetHighestPartId()) : 3;
}

int OtherCmperMapPartialSharedMgr::GetOtherLinkStates(uint16_t cmper, int16_t part, int16_t inci, int n,
                                                      const void* pattern, const void* selector) const {
    const Unit* unit = map.Find(cmper);
    return unit ? unit->GetLinkStates(part, inci, n, pattern, selector, GetHighestPartId()) : 3;
}
