#include "Mensor/File/DetailRecMgr.h"

#include "Mensor/File/DocumentRecords.h"

#include <cstring>

namespace {

uint32_t Packed(uint16_t c1, uint16_t c2) {
    return (static_cast<uint32_t>(c1) << 16) | c2;
}
uint16_t U(int16_t v) {
    return static_cast<uint16_t>(v);
}
eDetailKey AtPart(eDetailKey key, int part) {
    key.part = static_cast<int16_t>(part);
    return key;
}

} // namespace

void DetailCmperMapPartialSharedMgr::CopyMasksToBlockList(uint16_t c1, uint16_t c2, int16_t part,
                                                          SCVLIST<DETAILBLOCK>& out) const {
    out.SetSize(0, false);
    const Unit* unit = map.Find(Packed(c1, c2));
    const DetailPartialSharedPair* pair = unit ? unit->PairOf(part) : nullptr;
    int n = pair ? pair->masks.CountIncis() : 0;
    if (n > 0 && out.SetSize(n, true))
        std::memcpy(out.GetPointer(0), pair->masks.Bytes(), static_cast<size_t>(n) * kDetailInciSize);
}

void DetailCmperMapPartialSharedMgr::CopyMasksToByteList(uint16_t c1, uint16_t c2, int16_t part,
                                                         SCVLIST<unsigned char>& out) const {
    out.SetSize(0, false);
    const Unit* unit = map.Find(Packed(c1, c2));
    const DetailPartialSharedPair* pair = unit ? unit->PairOf(part) : nullptr;
    int n = pair ? pair->masks.GetSize() : 0;
    if (n > 0 && out.ResizeStorage(n, false))
        std::memcpy(out.GetPointer(0), pair->masks.Bytes(), static_cast<size_t>(n));
}

int DetailCmperMapPartialSharedMgr::InsertMaskInci(const eDetailKey& key, const void* data, UndoTransactionList* undo) {
    AutomaticUndoStep oneStep;
    if (Refuses(key.tag, undo))
        return -1;
    Unit* unit = map.FindOrCreate(Packed(U(key.cmper1), U(key.cmper2)));
    if (!unit || key.part < 0)
        return -1;
    eDetailKey at = key;
    if (at.inci < 0)
        at.inci = static_cast<int16_t>(unit->ScoreCount());
    return unit->InsertRaw(at, 1, data, undo);
}

int DetailCmperMapPartialSharedMgr::InsertMaskIncis(const eDetailKey& key, int n, const void* data,
                                                    UndoTransactionList* undo) {
    AutomaticUndoStep oneStep;
    if (n <= 0)
        return -1;
    const unsigned char* src = static_cast<const unsigned char*>(data);
    eDetailKey at = key;
    int first = -1;
    for (int k = 0; k < n; ++k) {
        int pos = InsertMaskInci(at, src ? src + kDetailInciSize * k : nullptr, undo);
        if (pos < 0)
            return -1;
        if (k == 0)
            first = pos;
        at.inci = static_cast<int16_t>(pos + 1);
    }
    return first;
}

// The part keeps what it shows in the bits that become its own; the bits that become linked show the score.
// The score itself does not change: the partially shared write of the part's value passes the value's linked
// bits to the score, so the score's incident is saved back afterwards.
bool DetailCmperMapPartialSharedMgr::SetLinkMask(const eDetailKey& key, const void* mask, const void* selector,
                                                 UndoTransactionList* undo) {
    AutomaticUndoStep oneStep;
    if (Refuses(key.tag, undo))
        return false;
    Unit* unit = map.Find(Packed(U(key.cmper1), U(key.cmper2)));
    return unit && unit->SetLinkMask(key, mask, selector, GetHighestPartId(), undo);
}
