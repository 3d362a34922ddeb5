/*
 * Declares one interface for reading, editing, walking and copying incidents, and a template that
 * implements it over a map from packed pair to unit. The Sharing argument picks the unit type
 * through DetailUnitOf, and with it whether parts share one list, have their own, or override a
 * score list. The non-virtual operations of the base are built on the virtual ones, so they work
 * the same for each storage kind. Three final classes name the kinds, and the partially shared one
 * adds access to masks.
 */
#pragma once
// Record managers of the Details tags: one per tag and document, holding every record of the tag by
// cmper pair in the storage class fixed for the tag.

#include "Mensor/File/CmperMap.h"
#include "Mensor/File/IncidentLists.h"
#include "Mensor/File/OtherRecMgr.h"

class DetailRec;

// One incident as raw bytes. The assert below rules out padding, so CopyToBlockList and
// SaveFromBlockList can treat an array of blocks as one run of incident bytes.
struct DETAILBLOCK {
    unsigned char bytes[kDetailInciSize];
};
static_assert(sizeof(DETAILBLOCK) == kDetailInciSize);

// An incident is addressed by pair, part and inci. The tag comes along in the key of an edit for
// the refusal test and the undo record, but it does not select the storage: a key with another tag
// would reach the same incidents.
class DetailRecMgr : public eDatabaseObject {
public:
    explicit DetailRecMgr(UndoTransactionList* undo) : undoTarget(undo) {}

    UndoTransactionList* GetUndoTarget() const { return undoTarget; }
    int32_t GetDataVersion() const { return dataVersion; }
    void SetDataVersion(int32_t v) { dataVersion = v; }

    // out needs room for kDetailInciSize bytes and is overwritten in either case: with the
    // incident on true, with zeros on false.
    virtual bool LoadInci(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, void* out, int16_t* count) const = 0;
    // Answers how many incidents were read, and out needs room for all n of them.
    virtual int LoadIncis(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, int n, void* out,
                          int16_t* total) const = 0;
    virtual void CopyToByteList(uint16_t c1, uint16_t c2, int16_t part, SCVLIST<unsigned char>& out) const = 0;
    void CopyToBlockList(uint16_t c1, uint16_t c2, int16_t part, SCVLIST<DETAILBLOCK>& out) const;
    // Writes answer false (-1) when refused: a step of another document is open, so nothing is written.
    virtual int InsertInci(const eDetailKey& key, const void* data, UndoTransactionList* undo) = 0;
    int InsertIncis(const eDetailKey& key, int n, const void* data, UndoTransactionList* undo);
    // Writes to the position in the key and creates the pair if it is missing. A negative inci has
    // no append meaning here, unlike in InsertInci.
    virtual bool SaveInci(const eDetailKey& key, const void* data, UndoTransactionList* undo) = 0;
    bool SaveIncis(const eDetailKey& key, int n, const void* data, UndoTransactionList* undo);
    bool SaveFromByteList(const eDetailKey& key, const SCVLIST<unsigned char>& list, UndoTransactionList* undo);
    bool SaveFromBlockList(const eDetailKey& key, const SCVLIST<DETAILBLOCK>& list, UndoTransactionList* undo);
    bool DeleteInci(const eDetailKey& key, UndoTransactionList* undo) { return DeleteIncis(key, 1, undo); }
    virtual bool DeleteIncis(const eDetailKey& key, int n, UndoTransactionList* undo) = 0;
    virtual bool InciExists(uint16_t c1, uint16_t c2, int16_t part, int16_t inci) const = 0;
    virtual bool HasRecords() const = 0;
    // Start with the pair (0, 0) and inci -1, hand the same key back for each further incident,
    // and stop at false. A filter number of 0 lets every value through. The walk changes the pair
    // and inci of the key and leaves its tag and part alone.
    virtual bool NextInci(uint16_t f1, uint16_t f2, int16_t part, eDetailKey& key) const = 0;
    // Start with both pair numbers at 0xFFFF and inci at kInciToEnd; the key is handed back as in
    // NextInci.
    virtual bool PreviousInci(uint16_t f1, uint16_t f2, int16_t part, eDetailKey& key) const = 0;
    virtual bool NextEntryInci(int32_t entry, int16_t part, eDetailKey& key) const = 0;
    virtual bool PreviousEntryInci(int32_t entry, int16_t part, eDetailKey& key) const = 0;
    virtual int CountIncis(uint16_t c1, uint16_t c2, int16_t part) const = 0;
    // A free number is not reserved: until a write creates the pair, a second call gives the same
    // number again.
    virtual uint16_t GetFreeCmper1(uint16_t start, uint16_t c2) const = 0;
    virtual uint16_t GetFreeCmper2(uint16_t c1, uint16_t start) const = 0;
    // fc1 and fc2 name the pair the incidents leave, tc1 and tc2 the pair they go to.
    bool MoveAppend(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                    UndoTransactionList* undo);
    bool MoveReplace(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                     UndoTransactionList* undo);
    virtual bool CopyAppend(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                            UndoTransactionList* undo) = 0;
    virtual bool CopyReplace(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                             UndoTransactionList* undo) = 0;
    int MoveInci(int16_t tag, uint16_t fc1, uint16_t fc2, int16_t inci, uint16_t tc1, uint16_t tc2, int16_t part,
                 UndoTransactionList* undo);
    virtual int CopyInci(int16_t tag, uint16_t fc1, uint16_t fc2, int16_t inci, uint16_t tc1, uint16_t tc2,
                         int16_t part, UndoTransactionList* undo) = 0;
    // Compares with the first 2 bytes of an incident. count may be null.
    int FindInciByValue(uint16_t c1, uint16_t c2, int16_t part, int16_t value, void* out, int16_t* count) const;
    int SaveInciByValue(const eDetailKey& key, int16_t value, const void* data, UndoTransactionList* undo);
    bool DeleteInciByValue(const eDetailKey& key, int16_t value, UndoTransactionList* undo);
    // The Apply methods record no undo and do not test for refusal, so a change made through them
    // leaves nothing behind to undo it with.
    virtual int ApplyInsertInci(const eDetailKey& key, uint8_t selector, const void* data) = 0;
    virtual void ApplySaveInci(const eDetailKey& key, uint8_t selector, const void* data) = 0;
    virtual bool ApplyDeleteInci(const eDetailKey& key, uint8_t selector) = 0;
    virtual const unsigned char* GetInciPointer(uint16_t c1, uint16_t c2, int16_t part, int16_t inci) const = 0;
    virtual const char* GetName() const = 0;
    // Tells the storage kind to code that holds just the base type, for example before it casts to
    // the partially shared manager.
    virtual int GetSharing() const = 0;
    virtual int32_t GetPairCount() const = 0;

    // Transfer to and from file form (DetailTransfer.cpp): the next score incident for a 16-byte file record,
    // whole-record walks in pair and part order, the load of one record, the copy into another document.
    virtual int NextFileRecord(OLDDETAILREC& record, int index) const = 0;
    virtual bool NextRecord(DetailRec& record) const = 0;
    virtual bool NextRecordAfter(DetailRec& record) const = 0;
    virtual bool PreviousRecord(DetailRec& record) const = 0;
    virtual bool LoadRecord(DetailRec& record) const = 0;
    void CopyToDocument(int16_t from, int16_t to, int16_t tag, int16_t part);
    // Runs of file records at once, as one call per record would do: the walk fills up to max records from the
    // cursor's pair and index on (answers how many), the store takes the leading records of one key, sets how
    // many it took and answers how many it stored.
    virtual int NextFileRecords(OLDDETAILREC* out, int max, OLDDETAILREC& cursor, int& index) const;
    virtual int StoreFileRecords(const OLDDETAILREC* records, int n, int32_t version, int& consumed);

protected:
    // Handed out by GetUndoTarget. Edits use the undo list in their argument and do not fall back
    // to this one when that is null.
    UndoTransactionList* undoTarget;
    int32_t dataVersion = kCurrentDataVersion;
};

// Left without a definition, so a sharing value that has no specialization fails to compile
// instead of getting some default storage.
template <int Sharing> struct DetailUnitOf;
template <> struct DetailUnitOf<kSharingShared> { using Type = DetailInciList; };
template <> struct DetailUnitOf<kSharingUnshared> { using Type = DetailUnsharedList; };
template <> struct DetailUnitOf<kSharingPartial> { using Type = DetailPartialSharedList; };

// Keeps one unit per pair, and the unit holds the parts and incidents. The method bodies are
// common to the three kinds and branch at compile time because the units differ: a shared unit is
// itself a list, an unshared one gives a list per part, and a partially shared one pairs values
// with masks for each part.
template <int Sharing> class DetailCmperMapMgr : public DetailRecMgr {
public:
    using Unit = typename DetailUnitOf<Sharing>::Type;
    using DetailRecMgr::DetailRecMgr;

    bool LoadInci(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, void* out, int16_t* count) const override;
    int LoadIncis(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, int n, void* out,
                  int16_t* total) const override;
    void CopyToByteList(uint16_t c1, uint16_t c2, int16_t part, SCVLIST<unsigned char>& out) const override;
    int InsertInci(const eDetailKey& key, const void* data, UndoTransactionList* undo) override;
    bool SaveInci(const eDetailKey& key, const void* data, UndoTransactionList* undo) override;
    bool DeleteIncis(const eDetailKey& key, int n, UndoTransactionList* undo) override;
    bool InciExists(uint16_t c1, uint16_t c2, int16_t part, int16_t inci) const override;
    // Judges by pairs, not by incidents: an emptied pair that is still in the map makes this true.
    bool HasRecords() const override { return !map.Empty(); }
    bool NextInci(uint16_t f1, uint16_t f2, int16_t part, eDetailKey& key) const override;
    bool PreviousInci(uint16_t f1, uint16_t f2, int16_t part, eDetailKey& key) const override;
    bool NextEntryInci(int32_t entry, int16_t part, eDetailKey& key) const override;
    bool PreviousEntryInci(int32_t entry, int16_t part, eDetailKey& key) const override;
    int CountIncis(uint16_t c1, uint16_t c2, int16_t part) const override;
    uint16_t GetFreeCmper1(uint16_t start, uint16_t c2) const override;
    uint16_t GetFreeCmper2(uint16_t c1, uint16_t start) const override;
    bool CopyAppend(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                    UndoTransactionList* undo) override;
    bool CopyReplace(int16_t tag, uint16_t fc1, uint16_t fc2, uint16_t tc1, uint16_t tc2, int16_t part,
                     UndoTransactionList* undo) override;
    int CopyInci(int16_t tag, uint16_t fc1, uint16_t fc2, int16_t inci, uint16_t tc1, uint16_t tc2, int16_t part,
                 UndoTransactionList* undo) override;
    int ApplyInsertInci(const eDetailKey& key, uint8_t selector, const void* data) override;
    void ApplySaveInci(const eDetailKey& key, uint8_t selector, const void* data) override;
    bool ApplyDeleteInci(const eDetailKey& key, uint8_t selector) override;
    const unsigned char* GetInciPointer(uint16_t c1, uint16_t c2, int16_t part, int16_t inci) const override;
    const char* GetName() const override;
    int GetSharing() const override { return Sharing; }
    int32_t GetPairCount() const override { return map.Count(); }
    int NextFileRecord(OLDDETAILREC& record, int index) const override;
    bool NextRecord(DetailRec& record) const override;
    bool NextRecordAfter(DetailRec& record) const override;
    bool PreviousRecord(DetailRec& record) const override;
    bool LoadRecord(DetailRec& record) const override;
    int NextFileRecords(OLDDETAILREC* out, int max, OLDDETAILREC& cursor, int& index) const override;
    int StoreFileRecords(const OLDDETAILREC* records, int n, int32_t version, int& consumed) override;
    // Const access, so changes still have to go through the methods that test for refusal and pass
    // the undo list on.
    const CmperMap<Unit, 32>& Map() const { return map; }

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override;
    int32_t GetRecordCount() const override;
    int32_t GetSlackBytes() const override;

protected:
    // Null means that there is no such list, which readers treat as no incidents.
    const DetailInciList* ReadList(const Unit& unit, int16_t part) const;
    int WalkCount(const Unit& unit, int16_t part) const;
    bool Refuses(int16_t tag, UndoTransactionList* undo) const;
    // Common body of the four walks: forward sets the direction, entryFilter whether f1 and f2 are
    // matched as one number or separately.
    bool Step(bool forward, bool entryFilter, uint16_t f1, uint16_t f2, int16_t part, eDetailKey& key) const;

    // The key is cmper1 in the high half and cmper2 in the low half, unsigned, which sets the
    // order of the walks. Writes create units; when DeleteIncis or ApplyDeleteInci empties one,
    // the shared manager drops it and the other two keep it.
    CmperMap<Unit, 32> map;
};

class DetailCmperMapSharedMgr final : public DetailCmperMapMgr<kSharingShared> {
public:
    using DetailCmperMapMgr::DetailCmperMapMgr;
};

class DetailCmperMapUnsharedMgr final : public DetailCmperMapMgr<kSharingUnshared> {
public:
    using DetailCmperMapMgr::DetailCmperMapMgr;
};

// Adds the mask layer, which the other two kinds do not have. A mask is addressed by the same
// pair, part and inci as the value it belongs to, so code that shifts the one has to shift the
// other.
class DetailCmperMapPartialSharedMgr final : public DetailCmperMapMgr<kSharingPartial> {
public:
    using DetailCmperMapMgr::DetailCmperMapMgr;

    bool LoadMaskInci(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, void* out, int16_t* count) const;
    int LoadMaskIncis(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, int n, void* out, int16_t* total) const;
    bool SaveMaskInci(const eDetailKey& key, const void* data, UndoTransactionList* undo);
    bool SaveMaskIncis(const eDetailKey& key, int n, const void* data, UndoTransactionList* undo);
    // Writes the part's own values and leaves their masks to SaveMaskIncis.
    bool SavePartValueIncis(const eDetailKey& key, int n, const void* data, UndoTransactionList* undo);
    int GetLinkState(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, const void* pattern,
                     const void* selector) const;
    int GetLinkStates(uint16_t c1, uint16_t c2, int16_t part, int16_t inci, int n, const void* pattern,
                      const void* selector) const;
    // Part overrides (DetailPartOverrides.cpp).
    void CopyMasksToBlockList(uint16_t c1, uint16_t c2, int16_t part, SCVLIST<DETAILBLOCK>& out) const;
    void CopyMasksToByteList(uint16_t c1, uint16_t c2, int16_t part, SCVLIST<unsigned char>& out) const;
    int InsertMaskInci(const eDetailKey& key, const void* data, UndoTransactionList* undo);
    int InsertMaskIncis(const eDetailKey& key, int n, const void* data, UndoTransactionList* undo);
    // Sets the mask words whose selector word is not 0xFFFF to (~selector & mask) | (selector & old mask) while
    // the part keeps its value; part 0 does so for every part.
    bool SetLinkMask(const eDetailKey& key, const void* mask, const void* selector, UndoTransactionList* undo);

private:
    // Common body of the mask and part value saves, which differ in selector and count alone.
    bool SaveRawIncis(const eDetailKey& key, uint8_t selector, int n, const void* data, UndoTransactionList* undo);
};

// Order of two Details undo records in a step's replay.
struct DetailUndoRecord;
// Answers -1, 0 or 1, with the sign telling which record goes first, so a sort can use it
// directly.
int CompareDetailUndoReplay(const DetailUndoRecord& a, const DetailUndoRecord& b);

// Keeps files that include this header from instantiating the template themselves. The matching
// definitions stand at the end of the template code in DetailRecMgr.cpp, and a new sharing kind
// needs a line in both places.
extern template class DetailCmperMapMgr<kSharingShared>;
extern template class DetailCmperMapMgr<kSharingUnshared>;
extern template class DetailCmperMapMgr<kSharingPartial>;
