#pragma once
// Per-document lists of tag records, each holding the record manager of its tag, created on first use with
// the storage class fixed for the tag.

#include "Mensor/File/DetailRecMgr.h"
#include "Mensor/File/OtherRecMgr.h"

// Storage classes fixed by tag.
int OtherTagSharing(int tag);
int DetailTagSharing(int tag);

class OtherTagRecord : public eDatabaseObject {
public:
    OtherTagRecord() = default;
    // A new empty manager of the same class with the source's undo target; no records are copied.
    OtherTagRecord(const OtherTagRecord& other);
    OtherTagRecord& operator=(const OtherTagRecord& other);
    ~OtherTagRecord() override;

    void CreateManager(int16_t tag, UndoTransactionList* undo);
    const char* GetName() const { return manager ? manager->GetName() : ""; }
    int GetStorageClass() const { return manager ? manager->GetSharing() : -1; }
    const unsigned char* GetInciPointer(uint16_t cmper, int16_t inci) const;

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override;
    int32_t GetRecordCount() const override;
    int32_t GetSlackBytes() const override;

    OtherRecMgr* manager = nullptr;
    OtherRecClassicMgr* classic = nullptr;
    MeasSpecListMgr* measureSpecs = nullptr;
    int16_t tag = 0;
};

class OtherTagList : public eDatabaseObject, public SCVLIST<OtherTagRecord> {
public:
    // Grows the list to the tag, creating the managers of every new slot but slot 0; null for tag 0.
    OtherTagRecord* GetOrCreate(int16_t tag, UndoTransactionList* undo) {
        return tag > kNoTag && tag < GetSize() ? GetPointer(tag) : Grow(tag, undo);
    }
    OtherRecMgr* GetOrCreateManager(int16_t tag, UndoTransactionList* undo) {
        OtherTagRecord* r = GetOrCreate(tag, undo);
        return r ? r->manager : nullptr;
    }
    // Without creating: null for a tag the list does not reach.
    const OtherTagRecord* Find(int16_t tag) const;
    OtherRecMgr* GetManager(int16_t tag) const {
        const OtherTagRecord* r = Find(tag);
        return r ? r->manager : nullptr;
    }
    bool Clear() { return SetSize(0, false); }

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override;
    int32_t GetRecordCount() const override;
    int32_t GetSlackBytes() const override;

private:
    OtherTagRecord* Grow(int16_t tag, UndoTransactionList* undo);
};

class DetailTagRecord : public eDatabaseObject {
public:
    DetailTagRecord() = default;
    DetailTagRecord(const DetailTagRecord& other);
    DetailTagRecord& operator=(const DetailTagRecord& other);
    ~DetailTagRecord() override;

    void CreateManager(int16_t tag, UndoTransactionList* undo);
    const unsigned char* GetInciPointer(uint16_t c1, uint16_t c2, int16_t inci) const;

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override;
    int32_t GetRecordCount() const override;
    int32_t GetSlackBytes() const override;

    DetailRecMgr* manager = nullptr;
    int16_t tag = 0;
};

// Index = tag - kDetailTagBase; element 0 is used by no record but gets a manager like any new element.
class DetailTagList : public eDatabaseObject, public SCVLIST<DetailTagRecord> {
public:
    DetailRecMgr* GetOrCreateManager(int16_t tag, UndoTransactionList* undo) {
        int k = static_cast<int16_t>(tag - kDetailTagBase);
        return k >= 0 && k < GetSize() ? GetPointer(k)->manager : Grow(tag, undo);
    }
    DetailRecMgr* GetManager(int16_t tag) const;
    const char* GetManagerName(int16_t tag) const;
    int GetStorageClass(int16_t tag) const;
    int16_t NextUsedTag(int16_t tag) const;
    int16_t PreviousUsedTag(int16_t tag) const;
    bool Clear() { return SetSize(0, false); }
    // Walks over every tag (DetailTransfer.cpp).
    int NextFileRecord(OLDDETAILREC& record, int index) const;
    bool NextRecord(DetailRec& record) const;
    bool NextRecordAfter(DetailRec& record) const;
    bool PreviousRecord(DetailRec& record) const;

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override;
    int32_t GetRecordCount() const override;
    int32_t GetSlackBytes() const override;

private:
    DetailRecMgr* Grow(int16_t tag, UndoTransactionList* undo);
};
