#pragma once
// Record managers of the Details tags: one per tag and document, holding every record of the tag by
// cmper pair in the storage class fixed for the tag.

#include "Mensor/File/Stores/OtherRecMgr.h"

#include <cstring>

class DetailRec;

struct DETAILBLOCK {
    unsigned char bytes[kDetailInciSize];
};
static_assert(sizeof(DETAILBLOCK) == kDetailInciSize);

class DetailRecMgr : public eDatabaseObject {
public:
    explicit DetailRecMgr(UndoTransactionList* undo) : undoTarget(undo) {}

    UndoTransactionList* GetUndoTarget() const { return undoTarget; }
    int32_t GetDataVersion() const { return dataVersion; }
    void SetDataVersion(int32_t v) { dataVersion = v; }

    virtual bool LoadInci(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, void* out, int16_t* count) const = 0;
    virtual int LoadIncis(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, int n, void* out,
                          int16_t* total) const = 0;
    virtual void CopyToByteList(uint16_t c1, uint16_t c2, int16_t part, SCVLIST<unsigned char>& out) const = 0;
    void CopyToBlockList(uint16_t c1, uint16_t c2, int16_t part, SCVLIST<DETAILBLOCK>& out) const;
    // Writes answer false (-1) when refused: a step of another document is open, so nothing is written.
    virtual int InsertInci(const eDetailKey& key, const void* data, UndoTransactionList* undo) = 0;
    virtual int InsertIncis(const eDetailKey& key, int n, const void* data, UndoTransactionList* undo) = 0;
    virtual bool SaveInci(const eDetailKey& key, const void* data, UndoTransactionList* undo) = 0;
    virtual bool SaveIncis(const eDetailKey& key, int n, const void* data, UndoTransactionList* undo) = 0;
    bool SaveFromByteList(const eDetailKey& key, const SCVLIST<unsigned char>& list, UndoTransactionList* undo);
    bool SaveFromBlockList(const eDetailKey& key, const SCVLIST<DETAILBLOCK>& list, UndoTransactionList* undo);
    bool DeleteInci(const eDetailKey& key, UndoTransactionList* undo) { return DeleteIncis(key, 1, undo); }
    virtual bool DeleteIncis(const eDetailKey& key, int n, UndoTransactionList* undo) = 0;
    virtual bool InciExists(uint16_t c1, uint16_t c2, int16_t part, int16_t inci) const = 0;
    virtual bool HasRecords() const = 0;
    virtual bool NextInci(uint16_t f1, uint16_t f2, int16_t part, eDetailKey& key) const = 0;
    virtual bool PreviousInci(uint16_t f1, uint16_t f2, int16_t part, eDetailKey& key) const = 0;
    virtual bool NextEntryInci(int32_t entry, int16_t part, eDetailKey& key) const = 0;
    virtual bool PreviousEntryInci(int32_t entry, int16_t part, eDetailKey& key) const = 0;
    virtual int CountIncis(uint16_t c1, uint16_t c2, int16_t part) const = 0;
    virtual uint16_t GetFreeCmper1(uint16_t start, uint16_t c2) const = 0;
    virtual uint16_t GetFreeCmper2(uint16_t c1, uint16_t start) const = 0;
    virtual bool MoveAppend(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                            UndoTransactionList* undo) = 0;
    virtual bool MoveReplace(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                             UndoTransactionList* undo) = 0;
    virtual bool CopyAppend(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                            UndoTransactionList* undo) = 0;
    virtual bool CopyReplace(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                             UndoTransactionList* undo) = 0;
    virtual int MoveInci(int16_t tag, uint16_t fc1, uint16_t fc2, int16_t inci, uint16_t tc1, uint16_t tc2,
                         int16_t part, UndoTransactionList* undo) = 0;
    virtual int CopyInci(int16_t tag, uint16_t fc1, uint16_t fc2, int16_t inci, uint16_t tc1, uint16_t tc2,
                         int16_t part, UndoTransactionList* undo) = 0;
    int FindInciByValue(uint16_t c1, uint16_t c2, int16_t part, int16_t value, void* out, int16_t* count) const;
    int SaveInciByValue(const eDetailKey& key, int16_t value, const void* data, UndoTransactionList* undo);
    bool DeleteInciByValue(const eDetailKey& key, int16_t value, UndoTransactionList* undo);
    virtual int ApplyInsertInci(const eDetailKey& key, uint8_t selector, const void* data) = 0;
    virtual void ApplySaveInci(const eDetailKey& key, uint8_t selector, const void* data) = 0;
    virtual bool ApplyDeleteInci(const eDetailKey& key, uint8_t selector) = 0;
    virtual const unsigned char* GetInciPointer(uint16_t c1, uint16_t c2, int16_t part, int16_t inci) const = 0;
    // Asks the processor for where the record of a cmper pair is kept, reading nothing: a step ahead of asking
    // for its incidents, which are found from there.
    virtual void PrefetchRecordPlace(uint16_t c1, uint16_t c2) const = 0;
    virtual const char* GetName() const = 0;
    virtual int GetSharing() const = 0;
    virtual int32_t GetPairCount() const = 0;

    // Transfer to and from file form: the next score incident for a 16-byte file record, whole-record walks in
    // pair and part order, the load of one record, the copy into another document.
    virtual int NextFileRecord(DetailRecPre2007& record, int index) const = 0;
    virtual bool NextRecord(DetailRec& record) const = 0;
    virtual bool NextRecordAfter(DetailRec& record) const = 0;
    virtual bool PreviousRecord(DetailRec& record) const = 0;
    virtual bool LoadRecord(DetailRec& record) const = 0;
    // Records as part `part` of `from` sees them become score records of `to`; no undo steps there, and
    // incidents of `to` beyond the copied ones stay.
    virtual void CopyToDocument(int16_t from, int16_t to, int16_t tag, int16_t part) = 0;
    // Runs of file records at once, as one call per record would do: the walk fills up to max records from the
    // cursor's pair and index on (answers how many), the store takes the leading records of one key, sets how
    // many it took and answers how many it stored.
    virtual int NextFileRecords(DetailRecPre2007* out, int max, DetailRecPre2007& cursor, int& index) const = 0;
    virtual int StoreFileRecords(const DetailRecPre2007* records, int n, int32_t version, int& consumed) = 0;

protected:
    UndoTransactionList* undoTarget;
    int32_t dataVersion = kCurrentDataVersion;
};

// The three map managers: the record store of the tag behind the Details interface.
template <int Sharing> class DetailCmperMapMgr : public DetailRecMgr {
public:
    using Store = CmperMapStore<DetailRecordFamily, Sharing>;
    using Unit = typename Store::Unit;
    using DetailRecMgr::DetailRecMgr;

    bool LoadInci(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, void* out, int16_t* count) const override {
        return store.Load(Pair(c1, c2), part, inci, out, count);
    }
    int LoadIncis(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, int n, void* out,
                  int16_t* total) const override {
        return store.LoadN(Pair(c1, c2), part, inci, n, out, total);
    }
    void CopyToByteList(uint16_t c1, uint16_t c2, int16_t part, SCVLIST<unsigned char>& out) const override {
        store.CopyToBytes(Pair(c1, c2), part, out);
    }
    int InsertInci(const eDetailKey& key, const void* data, UndoTransactionList* undo) override {
        return store.Insert(key, data, undo);
    }
    int InsertIncis(const eDetailKey& key, int n, const void* data, UndoTransactionList* undo) override {
        return store.InsertN(key, n, data, undo);
    }
    bool SaveInci(const eDetailKey& key, const void* data, UndoTransactionList* undo) override {
        return store.Save(key, data, undo);
    }
    bool SaveIncis(const eDetailKey& key, int n, const void* data, UndoTransactionList* undo) override {
        return store.SaveN(key, n, data, undo);
    }
    bool DeleteIncis(const eDetailKey& key, int n, UndoTransactionList* undo) override {
        return store.Delete(key, n, undo);
    }
    bool InciExists(uint16_t c1, uint16_t c2, int16_t part, int16_t inci) const override {
        return store.Exists(Pair(c1, c2), part, inci);
    }
    bool HasRecords() const override { return store.HasRecords(); }
    bool NextInci(uint16_t f1, uint16_t f2, int16_t part, eDetailKey& key) const override {
        return store.Next(PairFilter(f1, f2), part, key);
    }
    bool PreviousInci(uint16_t f1, uint16_t f2, int16_t part, eDetailKey& key) const override {
        return store.Previous(PairFilter(f1, f2), part, key);
    }
    bool NextEntryInci(int32_t entry, int16_t part, eDetailKey& key) const override {
        return store.Next(EntryFilter(entry), part, key);
    }
    bool PreviousEntryInci(int32_t entry, int16_t part, eDetailKey& key) const override {
        return store.Previous(EntryFilter(entry), part, key);
    }
    int CountIncis(uint16_t c1, uint16_t c2, int16_t part) const override { return store.Count(Pair(c1, c2), part); }
    uint16_t GetFreeCmper1(uint16_t start, uint16_t c2) const override;
    uint16_t GetFreeCmper2(uint16_t c1, uint16_t start) const override;
    bool MoveAppend(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                    UndoTransactionList* undo) override {
        return store.MoveAppend(tag, Pair(fc1, fc2), Pair(tc1, tc2), part, undo);
    }
    bool MoveReplace(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                     UndoTransactionList* undo) override {
        return store.MoveReplace(tag, Pair(fc1, fc2), Pair(tc1, tc2), part, undo);
    }
    bool CopyAppend(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                    UndoTransactionList* undo) override {
        return store.CopyAppend(tag, Pair(fc1, fc2), Pair(tc1, tc2), part, undo);
    }
    bool CopyReplace(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                     UndoTransactionList* undo) override {
        return store.CopyReplace(tag, Pair(fc1, fc2), Pair(tc1, tc2), part, undo);
    }
    int MoveInci(int16_t tag, uint16_t fc1, uint16_t fc2, int16_t inci, uint16_t tc1, uint16_t tc2, int16_t part,
                 UndoTransactionList* undo) override {
        return store.MoveInci(tag, Pair(fc1, fc2), inci, Pair(tc1, tc2), part, undo);
    }
    int CopyInci(int16_t tag, uint16_t fc1, uint16_t fc2, int16_t inci, uint16_t tc1, uint16_t tc2, int16_t part,
                 UndoTransactionList* undo) override {
        return store.CopyInci(tag, Pair(fc1, fc2), inci, Pair(tc1, tc2), part, undo);
    }
    int ApplyInsertInci(const eDetailKey& key, uint8_t selector, const void* data) override {
        return store.ApplyInsert(key, selector, data);
    }
    void ApplySaveInci(const eDetailKey& key, uint8_t selector, const void* data) override {
        store.ApplySave(key, selector, data);
    }
    bool ApplyDeleteInci(const eDetailKey& key, uint8_t selector) override { return store.ApplyDelete(key, selector); }
    const unsigned char* GetInciPointer(uint16_t c1, uint16_t c2, int16_t part, int16_t inci) const override {
        return store.GetInciPointer(Pair(c1, c2), part, inci);
    }
    void PrefetchRecordPlace(uint16_t c1, uint16_t c2) const override {
        typename Store::Map::Cursor cursor;
        store.GetMap().Prefetch(Pair(c1, c2), Pair(c1, c2), cursor);
    }
    const char* GetName() const override { return Store::Name(); }
    int GetSharing() const override { return Sharing; }
    int32_t GetPairCount() const override { return store.CountKeys(); }
    int NextFileRecord(DetailRecPre2007& record, int index) const override {
        return store.NextFileRecord(record, index);
    }
    bool NextRecord(DetailRec& record) const override { return store.NextBlock(record); }
    bool NextRecordAfter(DetailRec& record) const override { return store.NextBlockAfter(record); }
    bool PreviousRecord(DetailRec& record) const override { return store.PreviousBlock(record); }
    bool LoadRecord(DetailRec& record) const override { return store.LoadBlock(record); }
    void CopyToDocument(int16_t from, int16_t to, int16_t tag, int16_t part) override {
        store.CopyToDocument(this, from, to, tag, part);
    }
    int NextFileRecords(DetailRecPre2007* out, int max, DetailRecPre2007& cursor, int& index) const override {
        return store.NextFileRecords(out, max, cursor, index);
    }
    int StoreFileRecords(const DetailRecPre2007* records, int n, int32_t version, int& consumed) override {
        if (n > 0)
            dataVersion = version;
        return store.StoreFileRecords(records, n, undoTarget, consumed);
    }
    // The map of every cmper pair's storage unit.
    const typename Store::Map& Map() const { return store.GetMap(); }

    int32_t GetBytesInUse() const override { return static_cast<int32_t>(sizeof(*this)) + store.GetBytesInUse(); }
    int32_t GetObjectCount() const override { return 1 + store.GetObjectCount(); }
    int32_t GetRecordCount() const override { return store.GetRecordCount(); }
    int32_t GetSlackBytes() const override { return store.GetSlackBytes(); }

protected:
    static uint32_t Pair(uint16_t c1, uint16_t c2) { return DetailRecordFamily::Packed(c1, c2); }
    // A filter of 0 takes every cmper1 (cmper2); an entry filter of 0 every pair, another one pair.
    static KeyFilter PairFilter(uint16_t f1, uint16_t f2) {
        return {Pair(f1, f2), (f1 ? 0xFFFF0000u : 0u) | (f2 ? 0xFFFFu : 0u), false};
    }
    static KeyFilter EntryFilter(int32_t entry) {
        return {static_cast<uint32_t>(entry), entry ? 0xFFFFFFFFu : 0u, false};
    }

    Store store;
};

class DetailCmperMapSharedMgr final : public DetailCmperMapMgr<kSharingShared> {
public:
    using DetailCmperMapMgr::DetailCmperMapMgr;
};

class DetailCmperMapUnsharedMgr final : public DetailCmperMapMgr<kSharingUnshared> {
public:
    using DetailCmperMapMgr::DetailCmperMapMgr;
};

class DetailCmperMapPartialSharedMgr final : public DetailCmperMapMgr<kSharingPartial> {
public:
    using DetailCmperMapMgr::DetailCmperMapMgr;

    bool LoadMaskInci(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, void* out, int16_t* count) const {
        return store.LoadMask(Pair(c1, c2), part, inci, out, count);
    }
    int LoadMaskIncis(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, int n, void* out, int16_t* total) const {
        return store.LoadMaskN(Pair(c1, c2), part, inci, n, out, total);
    }
    bool SaveMaskInci(const eDetailKey& key, const void* data, UndoTransactionList* undo) {
        return store.SaveRawN(key, 1, 1, data, undo);
    }
    bool SaveMaskIncis(const eDetailKey& key, int n, const void* data, UndoTransactionList* undo) {
        return store.SaveRawN(key, 1, n, data, undo);
    }
    bool SavePartValueIncis(const eDetailKey& key, int n, const void* data, UndoTransactionList* undo) {
        return store.SaveRawN(key, 0, n, data, undo);
    }
    int GetLinkState(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, const void* pattern,
                     const void* selector) const {
        return store.GetLinkState(Pair(c1, c2), part, inci, pattern, selector);
    }
    int GetLinkStates(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, int n, const void* pattern,
                      const void* selector) const {
        return store.GetLinkStates(Pair(c1, c2), part, inci, n, pattern, selector);
    }
    // The part's override mask of n incidents from inci; all words 0 where the part holds none of its own. The
    // number of mask incidents read.
    int LoadPartMask(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, int n, void* out) const {
        if (n <= 0 || !out)
            return 0;
        std::memset(out, 0, static_cast<size_t>(n) * kDetailInciSize);
        return store.LoadMaskN(Pair(c1, c2), part, inci, n, out, nullptr);
    }
    // Stores the part's override mask of n incidents at the key (its part names the part).
    bool SetPartMask(const eDetailKey& key, int n, const void* mask, UndoTransactionList* undo) {
        return SaveMaskIncis(key, n, mask, undo);
    }
    // A request to give the words the mask selects of n incidents back to the score: the parts keep every value
    // and mask they hold, so nothing changes.
    void ResetPartOverride(const eDetailKey& /*key*/, int /*n*/, const void* /*value*/, const void* /*mask*/) const {}
    // Part overrides (DetailPartOverrides.cpp).
    void CopyMasksToBlockList(uint16_t c1, uint16_t c2, int16_t part, SCVLIST<DETAILBLOCK>& out) const;
    void CopyMasksToByteList(uint16_t c1, uint16_t c2, int16_t part, SCVLIST<unsigned char>& out) const;
    int InsertMaskInci(const eDetailKey& key, const void* data, UndoTransactionList* undo) {
        return store.InsertMask(key, data, undo);
    }
    int InsertMaskIncis(const eDetailKey& key, int n, const void* data, UndoTransactionList* undo) {
        return store.InsertMaskN(key, n, data, undo);
    }
    // Sets the mask words whose selector word is not 0xFFFF to (~selector & mask) | (selector & old mask) while
    // the part keeps its value; part 0 does so for every part.
    bool SetLinkMask(const eDetailKey& key, const void* mask, const void* selector, UndoTransactionList* undo);
};

extern template class DetailCmperMapMgr<kSharingShared>;
extern template class DetailCmperMapMgr<kSharingUnshared>;
extern template class DetailCmperMapMgr<kSharingPartial>;
