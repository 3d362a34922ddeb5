#include "Mensor/File/Stores/DetailRecMgr.h"

#include "Mensor/File/Stores/DocumentRecords.h"

#include <cstring>

void DetailCmperMapPartialSharedMgr::CopyMasksToBlockList(uint16_t c1, uint16_t c2, int16_t part,
                                                          SCVLIST<DETAILBLOCK>& out) const {
    SCVLIST<unsigned char> bytes;
    CopyMasksToByteList(c1, c2, part, bytes);
    CopyBytesToElements(bytes, out);
}

// The part's own mask list, nothing for a part outside the record.
void DetailCmperMapPartialSharedMgr::CopyMasksToByteList(uint16_t c1, uint16_t c2, int16_t part,
                                                         SCVLIST<unsigned char>& out) const {
    out.SetSize(0, false);
    const Unit* unit = store.GetMap().Find(Pair(c1, c2));
    const DetailPartialSharedPair* pair = unit ? unit->PairOf(part) : nullptr;
    int n = pair ? pair->masks.GetSize() : 0;
    if (n > 0 && out.ResizeStorage(n, false))
        std::memcpy(out.GetPointer(0), pair->masks.Bytes(), static_cast<size_t>(n));
}

bool DetailCmperMapPartialSharedMgr::SetLinkMask(const eDetailKey& key, const void* mask, const void* selector,
                                                 UndoTransactionList* undo) {
    return store.SetLinkMaskN(key, 1, mask, selector, undo);
}
