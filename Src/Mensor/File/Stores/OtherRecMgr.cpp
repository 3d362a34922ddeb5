/*
 * Builds list and buffer operations of the Others managers on their basic load and save, and
 * answers questions about which cmpers are in use. The cmper queries walk the store's ordered map
 * upwards without changing it. The templates are instantiated here for the three kinds of sharing.
 */
#include "Mensor/File/Stores/OtherRecMgr.h"

#include "Mensor/File/Stores/CmperMapStoreImpl.h"
#include "Mensor/File/Undo/UndoTransactions.h"

#include <atomic>
#include <cstring>

uint64_t OtherRecMgr::NewIdentity() {
    // Numbers start at 1, so 0 is free to mean no identity. The atomic add gives concurrent
    // callers different numbers, and relaxed order is enough because no other data depends on it.
    static std::atomic<uint64_t> made{0};
    return made.fetch_add(1, std::memory_order_relaxed) + 1;
}

int OtherRecMgr::CompareUndoSteps(const OtherUndoRecord& a, const OtherUndoRecord& b) const {
    return CompareOtherUndoReplay(a, b);
}

// Operations of the map managers built from the others.

void OtherRecClassicMgr::LoadOtherIncisToList(uint16_t cmper, int16_t part, SCVLIST<OTHERINCI>& out) const {
    SCVLIST<unsigned char> bytes;
    SnapshotOtherCmper(cmper, part, bytes);
    CopyBytesToElements(bytes, out);
}

bool OtherRecClassicMgr::SaveOtherIncisFromBuffer(const eOtherKey& key, const SCVLIST<unsigned char>& bytes,
                                                  UndoTransactionList* undo) {
    // Bytes short of a whole incident are dropped. An empty list passes null, so GetPointer is not
    // asked for an element that does not exist.
    int n = bytes.GetSize() / kOtherInciSize;
    return SaveOtherIncis(key, n, n ? bytes.GetPointer(0) : nullptr, undo);
}

bool OtherRecClassicMgr::SaveOtherIncisFromList(const eOtherKey& key, const SCVLIST<OTHERINCI>& list,
                                                UndoTransactionList* undo) {
    // The count is taken as 16 bits, so a list may hold at most 32767 incidents.
    int n = static_cast<int16_t>(list.GetSize());
    return SaveOtherIncis(key, n, n > 0 ? list.GetPointer(0) : nullptr, undo);
}

// Cmper queries of the map managers.

template <int S>
int OtherCmperMapMgr<S>::NextPlainLists(uint16_t after, int16_t part, OtherPlainList* out, int n) const {
    // A partially shared manager offers no plain lists and answers 0.
    if constexpr (S == kSharingPartial) {
        return 0;
    } else {
        int found = 0;
        // No cmper lies above 0xFFFF, so the walk has nowhere to start.
        if (after == 0xFFFF || n <= 0)
            return 0;
        // Lists without one whole incident are passed over. With lists at 5, 7 and 9, after = 4
        // and n = 2 yield 5 and 7. The entries point into the map's own lists, so they must not be
        // used after a write.
        store.GetMap().ForEachFrom(after + 1u, [&](uint32_t k, const Unit& unit) {
            const OtherInciList* list = Store::ReadList(unit, part);
            if (list && list->GetSize() >= OtherInciList::kSize)
                out[found++] = {list, static_cast<uint16_t>(k)};
            return found < n;
        });
        return found;
    }
}

// With cmpers 3, 4 and 6 in use, counting from 3 gives 3, or 2 when consecutive. A consecutive
// count from 2 gives 0, because the start itself must be in use.
template <int S> int OtherCmperMapMgr<S>::CountOtherCmpers(uint16_t cmper, bool consecutive) const {
    const auto& map = store.GetMap();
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
    if (!store.GetMap().Last(k))
        return false;
    // Cmpers above 32767 come out negative: 40000 becomes -25536, and a cast back to uint16_t
    // restores it.
    out = static_cast<int16_t>(k);
    return true;
}

template <int S> bool OtherCmperMapMgr<S>::ListOtherCmpers(uint16_t from, uint16_t to, SCVLIST<short>& out) const {
    const auto& map = store.GetMap();
    uint32_t k = 0;
    for (const Unit* unit = map.LowerBound(from, k); unit && k <= to;
         unit = k < 0xFFFF ? map.LowerBound(k + 1, k) : nullptr) {
        // Entries are added in ascending order to whatever out already holds. The test against
        // 0xFFFF in the loop header ends the walk at the highest cmper.
        short v = static_cast<short>(k);
        out.Append(v, false);
    }
    return out.GetSize() > 0;
}

template <int S> uint16_t OtherCmperMapMgr<S>::GetFreeOtherCmper(uint16_t from, uint16_t to, bool gap) const {
    const auto& map = store.GetMap();
    // Without gap, the number after the last used one is preferred, but not below from: last 9 and
    // from 3 give 10, last 1 and from 3 give 3. If the last used number has reached to, the search
    // for a gap below takes over.
    if (!gap) {
        uint32_t last = 0;
        if (!map.Last(last))
            return from;
        if (last < to)
            return static_cast<uint16_t>(last + 1 > from ? last + 1 : from);
    }
    // The first number past the run of used numbers that starts at `from`, when it is within reach.
    uint32_t free = 0;
    if (!map.FirstAbsent(from, free))
        return 0;
    if (free == from)
        return from;
    // 0 means none was found. With 3, 4 and 6 used and from = 3, free is 5: to = 5 returns it, to
    // = 4 returns 0.
    return free - 1 < to ? static_cast<uint16_t>(free) : 0;
}

// The member bodies are defined in this source file, so other sources can link to them only
// through these instantiations.
template class CmperMapStore<OtherRecordFamily, kSharingShared>;
template class CmperMapStore<OtherRecordFamily, kSharingUnshared>;
template class CmperMapStore<OtherRecordFamily, kSharingPartial>;
template class OtherCmperMapMgr<kSharingShared>;
template class OtherCmperMapMgr<kSharingUnshared>;
template class OtherCmperMapMgr<kSharingPartial>;

// The part's mask list; pair 0's for a part outside the record.
void OtherCmperMapPartialSharedMgr::LoadOtherMasksToList(uint16_t cmper, int16_t part, SCVLIST<OTHERINCI>& out) const {
    // Emptied first, so a missing record or mask leaves an empty list.
    out.SetSize(0, false);
    const Unit* unit = FindUnit(cmper);
    const OtherInciList* masks = unit ? unit->MaskListOf(part) : nullptr;
    int n = masks ? masks->CountIncis() : 0;
    if (n > 0 && out.SetSize(n, true))
        std::memcpy(out.GetPointer(0), masks->Bytes(), static_cast<size_t>(n) * sizeof(OTHERINCI));
}
