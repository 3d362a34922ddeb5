/*
 * Builds the list and by-value operations of the Details managers out of their virtual incident
 * calls, and searches a map store for unused cmpers. A by-value save or delete first finds the
 * incident whose leading 16-bit word matches, then acts on its inci through the ordinary save,
 * insert or delete with the caller's undo list. The instantiations at the end emit the sharing
 * variants that the header declares extern.
 */
#include "Mensor/File/Stores/DetailRecMgr.h"

#include "Mensor/File/Stores/CmperMapStoreImpl.h"
#include "Mensor/File/Undo/UndoTransactions.h"
#include "Mensor/Util/RecordWords.h"

#include <cstring>

namespace {

eDetailKey At(eDetailKey key, int inci) {
    key.inci = static_cast<int16_t>(inci);
    return key;
}

} // namespace

// Operations built from the primitive slots.

void DetailRecMgr::CopyToBlockList(uint16_t c1, uint16_t c2, int16_t part, SCVLIST<DETAILBLOCK>& out) const {
    SCVLIST<unsigned char> bytes;
    CopyToByteList(c1, c2, part, bytes);
    CopyBytesToElements(bytes, out);
}

bool DetailRecMgr::SaveFromByteList(const eDetailKey& key, const SCVLIST<unsigned char>& list,
                                    UndoTransactionList* undo) {
    // Integer division drops trailing bytes that do not fill a block. An empty list still reaches
    // SaveIncis, with n 0 and a null pointer.
    int n = list.GetSize() / static_cast<int>(sizeof(DETAILBLOCK));
    return SaveIncis(key, n, n ? list.GetPointer(0) : nullptr, undo);
}

bool DetailRecMgr::SaveFromBlockList(const eDetailKey& key, const SCVLIST<DETAILBLOCK>& list,
                                     UndoTransactionList* undo) {
    int n = list.GetSize();
    return SaveIncis(key, n, n ? list.GetPointer(0) : nullptr, undo);
}

int DetailRecMgr::FindInciByValue(uint16_t c1, uint16_t c2, int16_t part, int16_t value, void* out,
                                  int16_t* count) const {
    // A provisional bound: LoadInci gets the address of n for the record's count, which then
    // limits the loop and goes to the caller.
    int16_t n = kInciToEnd;
    int found = -1;
    for (int16_t i = 0; i < n; ++i) {
        if (!LoadInci(c1, c2, part, i, out, &n))
            break;
        int16_t first;
        std::memcpy(&first, out, 2);
        if (first == value) {
            found = i;
            break;
        }
    }
    if (count)
        *count = n;
    // A miss clears a whole block, so out needs room for one even if the caller wants only the
    // index.
    if (found < 0)
        std::memset(out, 0, sizeof(DETAILBLOCK));
    return found;
}

int DetailRecMgr::SaveInciByValue(const eDetailKey& key, int16_t value, const void* data, UndoTransactionList* undo) {
    DETAILBLOCK scratch;
    int inci = FindInciByValue(UnsignedWord(key.cmper1), UnsignedWord(key.cmper2), key.part, value, &scratch, nullptr);
    DETAILBLOCK copy = {};
    if (data)
        std::memcpy(&copy, data, sizeof copy);
    // Written after the data, so the stored block starts with the searched value whatever the data
    // held there; null data leaves zeros behind it.
    std::memcpy(&copy, &value, 2);
    if (inci >= 0)
        return SaveInci(At(key, inci), &copy, undo) ? inci : -1;
    return InsertInci(At(key, -1), &copy, undo);
}

bool DetailRecMgr::DeleteInciByValue(const eDetailKey& key, int16_t value, UndoTransactionList* undo) {
    DETAILBLOCK scratch;
    int inci = FindInciByValue(UnsignedWord(key.cmper1), UnsignedWord(key.cmper2), key.part, value, &scratch, nullptr);
    return inci >= 0 && DeleteInci(At(key, inci), undo);
}

// Free cmpers: a pair counts as used whether or not any of its lists holds an incident.

template <int S> uint16_t DetailCmperMapMgr<S>::GetFreeCmper2(uint16_t c1, uint16_t start) const {
    const auto& map = store.GetMap();
    uint32_t candidate = start;
    uint32_t k = 0;
    // Pairs are walked in key order. With start 3 and cmper2 3, 4 and 7 in use, the candidate goes
    // 3, 4, 5 and the 7 ends the walk: 5 is free. The test of k keeps k + 1 from wrapping to 0.
    for (const Unit* unit = map.LowerBound(Pair(c1, start), k); unit && (k >> 16) == c1;
         unit = k < 0xFFFFFFFFu ? map.LowerBound(k + 1, k) : nullptr) {
        uint32_t c2 = k & 0xFFFF;
        if (c2 > candidate)
            break;
        candidate = (c2 + 1) & 0xFFFF;
        if (candidate == 0)
            break;
    }
    return static_cast<uint16_t>(candidate);
}

template <int S> uint16_t DetailCmperMapMgr<S>::GetFreeCmper1(uint16_t start, uint16_t c2) const {
    uint32_t candidate = start;
    bool stop = false;
    // Pairs sharing a cmper2 are not neighbours, so the whole map is visited; this relies on
    // ascending keys. After stop is set, the remaining calls do nothing.
    store.GetMap().ForEach([&](uint32_t k, const Unit&) {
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

template class CmperMapStore<DetailRecordFamily, kSharingShared>;
template class CmperMapStore<DetailRecordFamily, kSharingUnshared>;
template class CmperMapStore<DetailRecordFamily, kSharingPartial>;
template class DetailCmperMapMgr<kSharingShared>;
template class DetailCmperMapMgr<kSharingUnshared>;
template class DetailCmperMapMgr<kSharingPartial>;
