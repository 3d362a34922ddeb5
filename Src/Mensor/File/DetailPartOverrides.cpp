#include "Mensor/File/DetailRecMgr.h"

#include "Mensor/File/DocumentRecords.h"

#include <cstring>

namespace {

eDetailKey AtPart(eDetailKey key, int part) {
    key.part = static_cast<int16_t>(part);
    return key;
}

} // namespace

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

// The part keeps what it shows in the bits that become its own; the bits that become linked show the score.
// The score itself does not change: the partially shared write of the part's value passes the value's linked
// bits to the score, so the score's incident is saved back afterwards.
bool DetailCmperMapPartialSharedMgr::SetLinkMask(const eDetailKey& key, const void* mask, const void* selector,
                                                 UndoTransactionList* undo) {
    AutomaticUndoStep oneStep;
    if (Store::Refuses(key.tag, undo) || key.part < 0 || key.inci < 0)
        return false;
    Unit* unit = store.GetMap().Find(DetailRecordFamily::MapKey(key));
    if (!unit || !unit->Score() || !unit->Score()->InciExists(key.inci))
        return false;
    int last = key.part > 0 ? key.part : GetHighestPartId();
    if (!unit->GrowToPart(last))
        return false;
    uint16_t wanted[kDetailInciWords], keep[kDetailInciWords];
    std::memcpy(wanted, mask, kDetailInciSize);
    std::memcpy(keep, selector, kDetailInciSize);
    bool ok = true;
    for (int p = key.part > 0 ? key.part : 1; p <= last && p < unit->GetSize(); ++p) {
        uint16_t value[kDetailInciWords], masks[kDetailInciWords], score[kDetailInciWords];
        unit->LoadInci(p, key.inci, value, nullptr);
        if (!unit->LoadMaskInci(p, key.inci, masks, nullptr))
            std::memset(masks, 0, sizeof masks);
        std::memcpy(score, unit->Score()->GetInciPointer(key.inci), kDetailInciSize);
        for (int w = 0; w < kDetailInciWords; ++w)
            if (keep[w] != 0xFFFF)
                masks[w] = static_cast<uint16_t>((~keep[w] & wanted[w]) | (keep[w] & masks[w]));
        eDetailKey at = AtPart(key, p);
        ok = unit->SaveRaw(at, 1, masks, undo) && unit->SaveInci(at, value, undo) &&
             unit->SaveInci(AtPart(key, 0), score, undo) && ok;
    }
    return ok;
}
