// The map stores in file form: 16-byte file records of the score's incidents, in key and incident order, and
// whole-record blocks of every part list, in key and part order (Others blocks, Details records).

#include "Mensor/File/CmperMapStore.h"
#include "Mensor/File/DetailTransfer.h"
#include "Mensor/File/FileRecordRuns.h"
#include "Mensor/File/OtherBlocks.h"

#include <algorithm>
#include <cstring>

namespace {

// The part lists of a storage unit: element q's values and masks (the shared unit has one element, part 0;
// only the parts of a partially shared record have masks).
template <int S, typename Unit> int Elements(const Unit& unit) {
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
template <int S, typename Unit> auto MasksOf(const Unit& unit, int q) -> decltype(ValuesOf<S>(unit, q)) {
    if constexpr (S == kSharingPartial)
        return q > 0 && unit.PairOf(q) ? &unit.PairOf(q)->masks : nullptr;
    else
        return nullptr;
}
template <int S, typename Unit> bool HasIncidents(const Unit& unit, int q) {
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
    return LoadLists(block, *ValuesOf<S>(unit, q), MasksOf<S>(unit, q));
}
// A walk's hit: the block takes key k and part q of the unit.
template <typename F, int S, typename Unit> bool Take(typename F::Block& block, uint32_t k, const Unit& unit, int q) {
    F::SetMapKey(block.key, k);
    block.key.part = static_cast<int16_t>(q);
    return LoadPart<S>(block, unit, q);
}

// The bytes before the incident in a 16-byte file record: the key and the tag.
template <typename F> constexpr int kHeadBytes = 16 - F::Inci::kSize;

} // namespace

// File records.

template <typename F, int S> int CmperMapStore<F, S>::NextFileRecord(FileRecord& record, int inci) const {
    int i = std::max(inci, -1);
    uint32_t k = F::FileKey(record);
    const Unit* unit = map.Find(k);
    if (!unit)
        unit = map.LowerBound(k, k);
    while (unit) {
        F::SetFileKey(record, k);
        auto score = ValuesOf<S>(*unit, 0);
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
    constexpr int kHead = kHeadBytes<F>;
    int filled = 0;
    int i = std::max(inci, -1);
    uint32_t k = F::FileKey(cursor);
    const Unit* unit = map.Find(k);
    if (!unit)
        unit = map.LowerBound(k, k);
    while (unit && filled < max) {
        auto score = ValuesOf<S>(*unit, 0);
        // The next record's bytes are fetched while this one is copied.
        uint32_t nextKey = k;
        const Unit* next = NextUnit(map, nextKey, F::kLastKey);
        if (auto ahead = next ? ValuesOf<S>(*next, 0) : nullptr)
            PrefetchIncidents(*ahead);
        int count = score ? score->CountIncis() : 0;
        F::SetFileKey(cursor, k);
        int take = std::min(count - (i + 1), max - filled);
        if (take > 0) {
            const unsigned char* source = score->Bytes() + kSize * (i + 1);
            unsigned char* target = reinterpret_cast<unsigned char*>(out + filled);
            unsigned char head[kHead];
            std::memcpy(head, &cursor, kHead);
            for (int r = 0; r < take; ++r) {
                std::memcpy(target + 16 * r, head, kHead);
                std::memcpy(target + 16 * r + kHead, source + kSize * r, kSize);
            }
            filled += take;
            i += take;
        }
        if (filled == max)
            break;
        i = -1;
        unit = next;
        k = nextKey;
    }
    inci = i;
    return filled;
}

// Stores the leading records of one key (and tag) as appends to the score's list.
template <typename F, int S>
int CmperMapStore<F, S>::StoreFileRecords(const FileRecord* records, int n, UndoTransactionList* undo, int& consumed) {
    constexpr int kHead = kHeadBytes<F>;
    consumed = 0;
    if (n <= 0)
        return 0;
    // The key and tag side by side: one comparison per record.
    constexpr uint64_t kHeadMask = (uint64_t(1) << (8 * kHead)) - 1;
    uint64_t head, next;
    std::memcpy(&head, records, 8);
    head &= kHeadMask;
    int run = 1;
    while (run < n && (std::memcpy(&next, records + run, 8), (next & kHeadMask) == head))
        ++run;
    consumed = run;
    const FileRecord& first = records[0];
    if (Refuses(first.tag, undo))
        return 0;
    uint32_t k = F::FileKey(first);
    Unit* unit = map.FindOrCreate(k);
    auto score = unit ? GrowScore<S>(*unit) : nullptr;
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
    if (unit && k == own)
        from = S == kSharingShared ? (block.key.part >= 0 ? 1 : 0) : std::max(block.key.part + 1, 0);
    for (; unit; unit = k < F::kLastKey ? map.LowerBound(k + 1, k) : nullptr, from = 0) {
        for (int q = from; q < Elements<S>(*unit); ++q) {
            if (HasIncidents<S>(*unit, q))
                return Take<F, S>(block, k, *unit, q);
        }
    }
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
        if constexpr (!F::kAfterWalkRestoresKey)
            F::SetMapKey(block.key, k);
        for (int q = from; q < Elements<S>(*unit); ++q) {
            if (!HasIncidents<S>(*unit, q))
                continue;
            block.key.inci = 0;
            return Take<F, S>(block, k, *unit, q);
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
    if (S == kSharingShared) {
        if (!unit || block.key.inci != kInciToEnd)
            unit = map.Before(k, k);
        below = kInciToEnd;
    } else if (!unit) {
        unit = map.Before(k, k);
        below = kInciToEnd;
    }
    for (; unit; unit = map.Before(k, k), below = kInciToEnd) {
        int count = Elements<S>(*unit);
        int q = below < 0 && F::kPreviousWalkNegativePartTakesAll ? count - 1 : std::min(below - 1, count - 1);
        for (; q >= 0; --q) {
            if (!HasIncidents<S>(*unit, q))
                continue;
            block.key.inci = 0;
            return Take<F, S>(block, k, *unit, q);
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
        if (p >= 0 && p < unit->GetSize())
            LoadPart<S>(block, *unit, p);
        else if (!F::kLoadFallsBackToScore)
            return false;
        else if (const List* score = unit->Score())
            LoadLists(block, *score, static_cast<const List*>(nullptr));
        else
            block.SetData(nullptr, nullptr, 0);
        return true;
    } else {
        int p = S == kSharingShared ? 0 : block.key.part;
        return HasIncidents<S>(*unit, p) && LoadPart<S>(block, *unit, p);
    }
}

#define SCV_STORE_TRANSFER_MEMBERS(F, S)                                                                               \
    template int CmperMapStore<F, S>::NextFileRecord(F::FileRecord&, int) const;                                       \
    template int CmperMapStore<F, S>::NextFileRecords(F::FileRecord*, int, F::FileRecord&, int&) const;                \
    template int CmperMapStore<F, S>::StoreFileRecords(const F::FileRecord*, int, UndoTransactionList*, int&);         \
    template bool CmperMapStore<F, S>::NextBlock(F::Block&) const;                                                     \
    template bool CmperMapStore<F, S>::NextBlockAfter(F::Block&) const;                                                \
    template bool CmperMapStore<F, S>::PreviousBlock(F::Block&) const;                                                 \
    template bool CmperMapStore<F, S>::LoadBlock(F::Block&) const;
SCV_STORE_TRANSFER_MEMBERS(OtherRecordFamily, kSharingShared)
SCV_STORE_TRANSFER_MEMBERS(OtherRecordFamily, kSharingUnshared)
SCV_STORE_TRANSFER_MEMBERS(OtherRecordFamily, kSharingPartial)
SCV_STORE_TRANSFER_MEMBERS(DetailRecordFamily, kSharingShared)
SCV_STORE_TRANSFER_MEMBERS(DetailRecordFamily, kSharingUnshared)
SCV_STORE_TRANSFER_MEMBERS(DetailRecordFamily, kSharingPartial)
#undef SCV_STORE_TRANSFER_MEMBERS
