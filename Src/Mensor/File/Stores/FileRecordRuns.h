#pragma once
// Runs of incidents read from file records appended to one incident list at once.

#include "Mensor/File/Stores/IncidentLists.h"

#include <algorithm>
#include <cstring>

// The unit after key k, k set to its key: the neighbour k + 1 (keys are mostly dense) without a search.
template <typename Map> auto NextUnit(const Map& map, uint32_t& k, uint32_t last) -> decltype(map.Find(0)) {
    if (k >= last)
        return nullptr;
    if (auto* unit = map.Find(k + 1)) {
        ++k;
        return unit;
    }
    return map.LowerBound(k + 1, k);
}

// Asks the cache for the first bytes of a list that a walk will copy next.
template <typename Tr> void PrefetchIncidents(const InciList<Tr>& list) {
    if (const unsigned char* bytes = list.Bytes()) {
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + 64);
    }
}

// Appends n incidents, taken from `offset` bytes into each `stride`-byte record, to the end of the list as n
// single appends would: an added step for each (when recording), the 32766-incident limit, the change mark. The
// number appended.
template <typename Tr>
int AppendFileIncidents(InciList<Tr>& list, const typename Tr::Key& key, const unsigned char* records, int stride,
                        int offset, int n, UndoTransactionList* undo) {
    constexpr int kSize = Tr::kSize;
    int have = list.CountIncis();
    int k = std::min(n, kMaxInsertIncidents - have);
    // A record read into an empty list gets exactly its room: most records arrive whole.
    if (k <= 0 || !list.ResizeStorage((have + k) * kSize, have == 0))
        return 0;
    unsigned char* base = list.GetPointer(have * kSize);
    for (int r = 0; r < k; ++r)
        std::memcpy(base + r * kSize, records + r * stride + offset, kSize);
    if (undo && UndoRecordingState == kUndoRecordingOn && !Tr::IsUnrecorded(key.tag)) {
        typename Tr::Key at = key;
        for (int r = 0; r < k; ++r) {
            at.inci = static_cast<int16_t>(have + r);
            Tr::RecordChange(undo, kUndoCreate, at, 0, base + r * kSize, nullptr);
        }
    }
    if (!Tr::IsScratch(key.tag))
        SetDocumentDirty(kDocumentChanged);
    return k;
}

// Stores n file records in order, each run of records of one tag through the manager of the tag (managerOf: null
// when there is none, and the record is passed over); the number stored.
template <typename Record, typename ManagerOf>
int StoreFileRecordRuns(const Record* records, int n, int32_t version, ManagerOf managerOf) {
    int stored = 0;
    int16_t tag = 0;
    decltype(managerOf(tag)) manager = nullptr;
    for (int i = 0; i < n;) {
        if (records[i].tag != tag || !manager) {
            tag = records[i].tag;
            manager = managerOf(tag);
        }
        int consumed = 1;
        if (manager)
            stored += manager->StoreFileRecords(records + i, n - i, version, consumed);
        i += consumed > 0 ? consumed : 1;
    }
    return stored;
}
