#pragma once
// Record managers of the Others tags: one per tag and document, holding every record of the tag by cmper in
// the storage class fixed for the tag (shared, unshared, partially shared; the measure-record list of
// OtherTag::MeasureSpec has a manager of its own).

#include "Mensor/File/Stores/CmperMapStore.h"
#include "Mensor/File/Stores/RecordStoreEdits.h"

class UndoTransactionList;
class OtherUndoRecord;
class UndoBuffer;
class OtherRec;
struct OtherRecPre2007;
class MeasSpecListMgr;

// Data version of records in the current layout.
constexpr int32_t kCurrentDataVersion = 0x11000292;

struct OTHERINCI {
    unsigned char bytes[kOtherInciSize];
};
static_assert(sizeof(OTHERINCI) == kOtherInciSize);

// A cmper and the list a read of one part takes its incidents from.
struct OtherPlainList {
    const OtherInciList* list;
    uint16_t cmper;
};

class OtherRecMgr : public eDatabaseObject {
public:
    explicit OtherRecMgr(UndoTransactionList* undo) : undoTarget(undo) {}
    // A copy is a manager of its own (see Identity); an assignment is a change.
    OtherRecMgr(const OtherRecMgr& other)
        : eDatabaseObject(other), undoTarget(other.undoTarget), dataVersion(other.dataVersion), changes(other.changes) {
    }
    OtherRecMgr& operator=(const OtherRecMgr& other) {
        if (this != &other) {
            undoTarget = other.undoTarget;
            dataVersion = other.dataVersion;
            Touch();
        }
        return *this;
    }

    UndoTransactionList* GetUndoTarget() const { return undoTarget; }
    int32_t GetDataVersion() const { return dataVersion; }
    void SetDataVersion(int32_t v) { dataVersion = v; }

    virtual bool HasRecords() const = 0;
    virtual bool NextOtherInci(uint16_t filter, int16_t part, eOtherKey& key) const = 0;
    virtual bool PreviousOtherInci(uint16_t filter, int16_t part, eOtherKey& key) const = 0;
    // Replays of undo and redo: no undo steps; the selector names a partially shared record's list.
    virtual int ApplyInsertInci(const eOtherKey& key, uint8_t selector, const void* data) = 0;
    virtual void ApplySaveInci(const eOtherKey& key, uint8_t selector, const void* data) = 0;
    virtual bool ApplyDeleteInci(const eOtherKey& key, uint8_t selector) = 0;
    virtual const unsigned char* GetInciPointer(uint16_t cmper, int16_t part, int16_t inci) const = 0;
    virtual int CompareUndoSteps(const OtherUndoRecord& a, const OtherUndoRecord& b) const;
    virtual const char* GetName() const = 0;
    virtual int GetSharing() const = 0;
    virtual void CopyPartToDocument(int16_t source, int16_t target, int16_t tag, int16_t part) = 0;
    virtual int32_t CountCmpers() const = 0;
    // The list a read of part p takes its incidents from unchanged (none for merged reads).
    virtual const OtherInciList* PlainList(uint16_t cmper, int16_t part) const = 0;
    // The plain lists of up to n cmpers above `after` that hold incidents for the part, in ascending order;
    // how many were found (none for merged reads).
    virtual int NextPlainLists(uint16_t after, int16_t part, OtherPlainList* out, int n) const = 0;
    // Counts the writes, so that a walk may keep its place while nothing changed.
    uint32_t Changes() const { return changes; }
    // Unique among every manager the process makes, copies included: with Changes() it names one state of the
    // records, so that a cache made from them knows when it is stale, even across documents.
    uint64_t Identity() const { return identity; }

    // Transfer to and from file form (OtherBlocks.cpp): the next score incident for a 16-byte file record,
    // whole-record block walks, the load of one block and the byte-order swap of a block of this tag.
    virtual int NextFileRecord(OtherRecPre2007& record, int inci) const = 0;
    virtual bool NextBlock(OtherRec& block) const = 0;
    virtual bool NextBlockAfter(OtherRec& block) const = 0;
    virtual bool PreviousBlock(OtherRec& block) const = 0;
    virtual bool LoadBlock(OtherRec& block) const = 0;
    virtual void ByteSwapOtherBlock(OtherRec& block, int32_t version1, int32_t version2, uint32_t flags) const;
    // Runs of file records at once, as one call per record would do: the walk fills up to max records from the
    // cursor's cmper and incident on (answers how many), the store takes the leading records of one key (of one
    // tag for the measure-record list), sets how many it took and answers how many it stored.
    virtual int NextFileRecords(OtherRecPre2007* out, int max, OtherRecPre2007& cursor, int& inci) const;
    virtual int StoreFileRecords(const OtherRecPre2007* records, int n, int32_t version, int& consumed) = 0;

protected:
    void Touch() {
        ++changes;
        NoteRecordStoreEdit();
    }

    UndoTransactionList* undoTarget;
    int32_t dataVersion = kCurrentDataVersion;
    uint32_t changes = 0;

private:
    static uint64_t NewIdentity();
    uint64_t identity = NewIdentity();
};

// The map-based managers (storage classes 1-3).
class OtherRecClassicMgr : public OtherRecMgr {
public:
    using OtherRecMgr::OtherRecMgr;

    virtual bool LoadOtherInci(uint16_t cmper, int16_t part, int16_t inci, void* out, int16_t* count) const = 0;
    virtual int LoadOtherIncis(uint16_t cmper, int16_t part, int16_t inci, int n, void* out, int16_t* total) const = 0;
    virtual void SnapshotOtherCmper(uint16_t cmper, int16_t part, SCVLIST<unsigned char>& out) const = 0;
    void LoadOtherIncisToList(uint16_t cmper, int16_t part, SCVLIST<OTHERINCI>& out) const;
    // Writes answer false when refused: a step of another document is open, so nothing is written.
    virtual int InsertOtherInci(const eOtherKey& key, const void* data, UndoTransactionList* undo) = 0;
    virtual int InsertOtherIncis(const eOtherKey& key, int n, const void* data, UndoTransactionList* undo) = 0;
    virtual bool SaveOtherInci(const eOtherKey& key, const void* data, UndoTransactionList* undo) = 0;
    virtual bool SaveOtherIncis(const eOtherKey& key, int n, const void* data, UndoTransactionList* undo) = 0;
    bool SaveOtherIncisFromBuffer(const eOtherKey& key, const SCVLIST<unsigned char>& bytes, UndoTransactionList* undo);
    bool SaveOtherIncisFromList(const eOtherKey& key, const SCVLIST<OTHERINCI>& list, UndoTransactionList* undo);
    bool DeleteOtherInci(const eOtherKey& key, UndoTransactionList* undo) { return DeleteOtherIncis(key, 1, undo); }
    virtual bool DeleteOtherIncis(const eOtherKey& key, int n, UndoTransactionList* undo) = 0;
    virtual bool OtherInciExists(uint16_t cmper, int16_t part, int16_t inci) const = 0;
    virtual int CountOtherIncis(uint16_t cmper, int16_t part) const = 0;
    // Asks the processor for where the records of n cmpers are kept, reading nothing (cmpers below 1 passed over):
    // a step ahead of asking for their incidents, which are found from there.
    virtual void PrefetchRecordPlaces(const int16_t* cmpers, int n) const = 0;
    virtual int CountOtherCmpers(uint16_t cmper, bool consecutive) const = 0;
    virtual bool GetLastOtherCmper(int16_t& out) const = 0;
    virtual bool ListOtherCmpers(uint16_t from, uint16_t to, SCVLIST<short>& out) const = 0;
    virtual uint16_t GetFreeOtherCmper(uint16_t from, uint16_t to, bool gap) const = 0;
    virtual bool CopyOtherCmper(int16_t tag, uint16_t from, uint16_t to, int16_t part, UndoTransactionList* undo) = 0;
    virtual bool MoveOtherCmper(int16_t tag, uint16_t from, uint16_t to, int16_t part, UndoTransactionList* undo) = 0;
    virtual int CopyOtherInci(int16_t tag, uint16_t cmper, int16_t inci, uint16_t to, int16_t part,
                              UndoTransactionList* undo) = 0;
    virtual int MoveOtherInci(int16_t tag, uint16_t cmper, int16_t inci, uint16_t to, int16_t part,
                              UndoTransactionList* undo) = 0;
};

// The three map managers: the record store of the tag behind the Others interface. Every write counts as a
// change for the cursors (Touch).
template <int Sharing> class OtherCmperMapMgr : public OtherRecClassicMgr {
public:
    using Store = CmperMapStore<OtherRecordFamily, Sharing>;
    using Unit = typename Store::Unit;
    using OtherRecClassicMgr::OtherRecClassicMgr;
    OtherCmperMapMgr(const OtherCmperMapMgr& other) = default;
    OtherCmperMapMgr& operator=(const OtherCmperMapMgr& other) {
        if (this != &other) {
            Touch();
            store = other.store;
            dataVersion = other.dataVersion;
        }
        return *this;
    }

    bool HasRecords() const override { return store.HasRecords(); }
    bool NextOtherInci(uint16_t filter, int16_t part, eOtherKey& key) const override {
        return store.Next(Filter(filter), part, key);
    }
    bool PreviousOtherInci(uint16_t filter, int16_t part, eOtherKey& key) const override {
        return store.Previous(Filter(filter), part, key);
    }
    int ApplyInsertInci(const eOtherKey& key, uint8_t selector, const void* data) override {
        Touch();
        return store.ApplyInsert(key, selector, data);
    }
    void ApplySaveInci(const eOtherKey& key, uint8_t selector, const void* data) override {
        Touch();
        store.ApplySave(key, selector, data);
    }
    bool ApplyDeleteInci(const eOtherKey& key, uint8_t selector) override {
        Touch();
        return store.ApplyDelete(key, selector);
    }
    const unsigned char* GetInciPointer(uint16_t cmper, int16_t part, int16_t inci) const override {
        return store.GetInciPointer(cmper, part, inci);
    }
    const char* GetName() const override { return Store::Name(); }
    int GetSharing() const override { return Sharing; }
    void CopyPartToDocument(int16_t source, int16_t target, int16_t tag, int16_t part) override {
        store.CopyToDocument(this, source, target, tag, part);
    }
    int32_t CountCmpers() const override { return store.CountKeys(); }
    const OtherInciList* PlainList(uint16_t cmper, int16_t part) const override { return store.PlainList(cmper, part); }
    int NextPlainLists(uint16_t after, int16_t part, OtherPlainList* out, int n) const override;
    int NextFileRecord(OtherRecPre2007& record, int inci) const override { return store.NextFileRecord(record, inci); }
    bool NextBlock(OtherRec& block) const override { return store.NextBlock(block); }
    bool NextBlockAfter(OtherRec& block) const override { return store.NextBlockAfter(block); }
    bool PreviousBlock(OtherRec& block) const override { return store.PreviousBlock(block); }
    bool LoadBlock(OtherRec& block) const override { return store.LoadBlock(block); }
    int NextFileRecords(OtherRecPre2007* out, int max, OtherRecPre2007& cursor, int& inci) const override {
        return store.NextFileRecords(out, max, cursor, inci);
    }
    int StoreFileRecords(const OtherRecPre2007* records, int n, int32_t version, int& consumed) override {
        if (n > 0) {
            Touch();
            dataVersion = version;
        }
        return store.StoreFileRecords(records, n, undoTarget, consumed);
    }

    bool LoadOtherInci(uint16_t cmper, int16_t part, int16_t inci, void* out, int16_t* count) const override {
        return store.Load(cmper, part, inci, out, count);
    }
    int LoadOtherIncis(uint16_t cmper, int16_t part, int16_t inci, int n, void* out, int16_t* total) const override {
        return store.LoadN(cmper, part, inci, n, out, total);
    }
    void SnapshotOtherCmper(uint16_t cmper, int16_t part, SCVLIST<unsigned char>& out) const override {
        store.CopyToBytes(cmper, part, out);
    }
    int InsertOtherInci(const eOtherKey& key, const void* data, UndoTransactionList* undo) override {
        Touch();
        return store.Insert(key, data, undo);
    }
    int InsertOtherIncis(const eOtherKey& key, int n, const void* data, UndoTransactionList* undo) override {
        Touch();
        return store.InsertN(key, n, data, undo);
    }
    bool SaveOtherInci(const eOtherKey& key, const void* data, UndoTransactionList* undo) override {
        Touch();
        return store.Save(key, data, undo);
    }
    bool SaveOtherIncis(const eOtherKey& key, int n, const void* data, UndoTransactionList* undo) override {
        Touch();
        return store.SaveN(key, n, data, undo);
    }
    bool DeleteOtherIncis(const eOtherKey& key, int n, UndoTransactionList* undo) override {
        Touch();
        return store.Delete(key, n, undo);
    }
    bool OtherInciExists(uint16_t cmper, int16_t part, int16_t inci) const override {
        return store.Exists(cmper, part, inci);
    }
    int CountOtherIncis(uint16_t cmper, int16_t part) const override { return store.Count(cmper, part); }
    void PrefetchRecordPlaces(const int16_t* cmpers, int n) const override {
        typename Store::Map::Cursor cursor;
        for (int i = 0; i < n; ++i)
            if (cmpers[i] > 0)
                store.GetMap().Prefetch(static_cast<uint16_t>(cmpers[i]), static_cast<uint16_t>(cmpers[i]), cursor);
    }
    int CountOtherCmpers(uint16_t cmper, bool consecutive) const override;
    bool GetLastOtherCmper(int16_t& out) const override;
    bool ListOtherCmpers(uint16_t from, uint16_t to, SCVLIST<short>& out) const override;
    uint16_t GetFreeOtherCmper(uint16_t from, uint16_t to, bool gap) const override;
    bool CopyOtherCmper(int16_t tag, uint16_t from, uint16_t to, int16_t part, UndoTransactionList* undo) override {
        Touch();
        return store.CopyReplace(tag, from, to, part, undo);
    }
    bool MoveOtherCmper(int16_t tag, uint16_t from, uint16_t to, int16_t part, UndoTransactionList* undo) override {
        Touch();
        return store.MoveReplace(tag, from, to, part, undo);
    }
    int CopyOtherInci(int16_t tag, uint16_t cmper, int16_t inci, uint16_t to, int16_t part,
                      UndoTransactionList* undo) override {
        Touch();
        return store.CopyInci(tag, cmper, inci, to, part, undo);
    }
    int MoveOtherInci(int16_t tag, uint16_t cmper, int16_t inci, uint16_t to, int16_t part,
                      UndoTransactionList* undo) override {
        Touch();
        return store.MoveInci(tag, cmper, inci, to, part, undo);
    }

    int32_t GetBytesInUse() const override { return static_cast<int32_t>(sizeof(*this)) + store.GetBytesInUse(); }
    int32_t GetObjectCount() const override { return 1 + store.GetObjectCount(); }
    int32_t GetRecordCount() const override { return store.GetRecordCount(); }
    int32_t GetSlackBytes() const override { return store.GetSlackBytes(); }

    // The storage unit of a cmper, null when missing, and the map of every one.
    const Unit* FindUnit(uint16_t cmper) const { return store.GetMap().Find(cmper); }
    const typename Store::Map& Map() const { return store.GetMap(); }

protected:
    // Filter 0 takes every cmper; another filter one cmper, and the walk ends once past it.
    static KeyFilter Filter(uint16_t cmper) { return {cmper, cmper ? 0xFFFFu : 0u, true}; }

    Store store;
};

class OtherCmperMapSharedMgr final : public OtherCmperMapMgr<kSharingShared> {
public:
    using OtherCmperMapMgr::OtherCmperMapMgr;
};

class OtherCmperMapUnsharedMgr final : public OtherCmperMapMgr<kSharingUnshared> {
public:
    using OtherCmperMapMgr::OtherCmperMapMgr;
};

class OtherCmperMapPartialSharedMgr final : public OtherCmperMapMgr<kSharingPartial> {
public:
    using OtherCmperMapMgr::OtherCmperMapMgr;

    bool LoadOtherInciMask(uint16_t cmper, int16_t part, int16_t inci, void* out, int16_t* count) const {
        return store.LoadMask(cmper, part, inci, out, count);
    }
    int LoadOtherIncisMask(uint16_t cmper, int16_t part, int16_t inci, int n, void* out, int16_t* total) const {
        return store.LoadMaskN(cmper, part, inci, n, out, total);
    }
    void LoadOtherMasksToList(uint16_t cmper, int16_t part, SCVLIST<OTHERINCI>& out) const;
    bool SaveOtherInciMask(const eOtherKey& key, const void* mask, UndoTransactionList* undo) {
        return SaveOtherIncisMaskRaw(key, 1, mask, undo);
    }
    bool SaveOtherIncisRaw(const eOtherKey& key, int n, const void* data, UndoTransactionList* undo) {
        Touch();
        return store.SaveRawN(key, 0, n, data, undo);
    }
    bool SaveOtherIncisMaskRaw(const eOtherKey& key, int n, const void* data, UndoTransactionList* undo) {
        Touch();
        return store.SaveRawN(key, 1, n, data, undo);
    }
    int InsertOtherInciMask(const eOtherKey& key, const void* data, UndoTransactionList* undo) {
        Touch();
        return store.InsertMask(key, data, undo);
    }
    int InsertOtherIncisMask(const eOtherKey& key, int n, const void* data, UndoTransactionList* undo) {
        Touch();
        return store.InsertMaskN(key, n, data, undo);
    }
    // Unlinks or relinks fields of a part while it keeps showing the same values: the mask words whose selector
    // word is not all ones become (~selector & mask) | (selector & old mask); part 0 does so for every part. The
    // plural form takes n consecutive incidents, the k-th mask and selector at the same offset.
    bool SetOtherLinkMask(const eOtherKey& key, const void* mask, const void* selector, UndoTransactionList* undo) {
        return SetOtherLinkMasks(key, 1, mask, selector, undo);
    }
    bool SetOtherLinkMasks(const eOtherKey& key, int n, const void* masks, const void* selectors,
                           UndoTransactionList* undo) {
        Touch();
        return store.SetLinkMaskN(key, n, masks, selectors, undo);
    }
    int GetOtherLinkState(uint16_t cmper, int16_t part, int16_t inci, const void* pattern, const void* selector) const {
        return store.GetLinkState(cmper, part, inci, pattern, selector);
    }
    int GetOtherLinkStates(uint16_t cmper, int16_t part, int16_t inci, int n, const void* pattern,
                           const void* selector) const {
        return store.GetLinkStates(cmper, part, inci, n, pattern, selector);
    }
};

extern template class OtherCmperMapMgr<kSharingShared>;
extern template class OtherCmperMapMgr<kSharingUnshared>;
extern template class OtherCmperMapMgr<kSharingPartial>;
