#pragma once
// Per-document lists of tag records, each owning the record manager of its tag, created on first use with
// the storage class fixed for the tag. One list serves both families: index = tag - the family's tag base;
// element 0 is used by no record.

#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"

#include <memory>

// Storage classes fixed by tag.
int OtherTagSharing(int tag);
int DetailTagSharing(int tag);

// The manager of a tag's storage class with the undo target; null when memory runs out.
std::unique_ptr<OtherRecMgr> MakeOtherRecMgr(int16_t tag, UndoTransactionList* undo);
std::unique_ptr<DetailRecMgr> MakeDetailRecMgr(int16_t tag, UndoTransactionList* undo);

// A tag and its manager, owned. The tag lists move their elements as raw bytes, which the owner allows: it is
// one plain pointer.
template <typename Mgr, std::unique_ptr<Mgr> (*Make)(int16_t, UndoTransactionList*)>
class TagRecord : public eDatabaseObject {
    static_assert(sizeof(std::unique_ptr<Mgr>) == sizeof(Mgr*));

public:
    using ManagerType = Mgr;

    TagRecord() = default;
    // A new empty manager of the same class with the source's undo target; no records are copied.
    TagRecord(const TagRecord& other) : eDatabaseObject() { CopyFrom(other); }
    TagRecord& operator=(const TagRecord& other) {
        if (this != &other) {
            manager.reset();
            CopyFrom(other);
        }
        return *this;
    }

    // A record that has a manager keeps it; kNoTag gets none.
    void CreateManager(int16_t t, UndoTransactionList* undo) {
        if (manager || t == kNoTag)
            return;
        tag = t;
        manager = Make(t, undo);
    }
    Mgr* Manager() const { return manager.get(); }
    const char* GetName() const { return manager ? manager->GetName() : ""; }
    int GetStorageClass() const { return manager ? manager->GetSharing() : -1; }

    // A record without manager counts nothing, not even itself.
    int32_t GetBytesInUse() const override {
        return manager ? manager->GetBytesInUse() + static_cast<int32_t>(sizeof(*this)) : 0;
    }
    int32_t GetObjectCount() const override { return manager ? manager->GetObjectCount() + 1 : 0; }
    int32_t GetRecordCount() const override { return manager ? manager->GetRecordCount() : 0; }
    int32_t GetSlackBytes() const override { return manager ? manager->GetSlackBytes() : 0; }

    int16_t tag = 0;

private:
    void CopyFrom(const TagRecord& other) {
        if (other.manager)
            CreateManager(other.tag, other.manager->GetUndoTarget());
        tag = other.tag;
    }

    std::unique_ptr<Mgr> manager;
};

class OtherTagRecord : public TagRecord<OtherRecMgr, MakeOtherRecMgr> {
public:
    // The manager as map manager (none for the measure-record list) and as measure-record list.
    OtherRecClassicMgr* Classic() const {
        return tag != OtherTag::MeasureSpec ? static_cast<OtherRecClassicMgr*>(Manager()) : nullptr;
    }
    MeasSpecListMgr* MeasureSpecs() const {
        return tag == OtherTag::MeasureSpec ? static_cast<MeasSpecListMgr*>(Manager()) : nullptr;
    }
    const unsigned char* GetInciPointer(uint16_t cmper, int16_t inci) const;
};

class DetailTagRecord : public TagRecord<DetailRecMgr, MakeDetailRecMgr> {
public:
    const unsigned char* GetInciPointer(uint16_t c1, uint16_t c2, int16_t inci) const;
};

template <typename Fam, typename Record> class TagList : public eDatabaseObject, public SCVLIST<Record> {
public:
    using Mgr = typename Record::ManagerType;
    using Block = typename Fam::Block;
    using FileRecord = typename Fam::FileRecord;
    using BlockStep = bool (Mgr::*)(Block&) const;

    // Grows the list to the tag, creating the managers of every new element; null below the first tag.
    Record* GetOrCreate(int16_t tag, UndoTransactionList* undo) {
        int k = Index(tag);
        return k >= Fam::kFirstTagIndex && k < this->GetSize() ? this->GetPointer(k) : Grow(k, undo);
    }
    Mgr* GetOrCreateManager(int16_t tag, UndoTransactionList* undo) {
        Record* r = GetOrCreate(tag, undo);
        return r ? r->Manager() : nullptr;
    }
    // Without creating: null for element 0 and for a tag the list does not reach.
    const Record* Find(int16_t tag) const {
        int k = Index(tag);
        return k >= 1 && k < this->GetSize() ? this->GetPointer(k) : nullptr;
    }
    Mgr* GetManager(int16_t tag) const {
        const Record* r = Find(tag);
        return r ? r->Manager() : nullptr;
    }
    const char* GetManagerName(int16_t tag) const {
        const Record* r = Find(tag);
        return r ? r->GetName() : "";
    }
    int GetStorageClass(int16_t tag) const {
        const Record* r = Find(tag);
        return r ? r->GetStorageClass() : -1;
    }
    // The next tag above (previous tag below) `tag` whose manager holds records; 0 when there is none.
    int16_t NextUsedTag(int16_t tag) const;
    int16_t PreviousUsedTag(int16_t tag) const;
    bool Clear() { return this->SetSize(0, false); }

    // Walks over every tag for the score-file writers: 16-byte file records, and blocks by the managers' step
    // (after: the step that follows a block, whose inci starts at -1 too). A record or block with a tag below the
    // first starts at the first; the end leaves the tag past the last.
    int NextFileRecord(FileRecord& record, int inci) const;
    int NextFileRecords(FileRecord* out, int max, FileRecord& cursor, int& inci) const;
    bool NextBlock(Block& block, BlockStep step, bool after) const;
    bool PreviousBlock(Block& block, BlockStep step) const;

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override;
    int32_t GetRecordCount() const override;
    int32_t GetSlackBytes() const override;

private:
    static int Index(int16_t tag) { return static_cast<int16_t>(tag - Fam::kTagBase); }
    static int16_t TagAt(int k) { return static_cast<int16_t>(Fam::kTagBase + k); }
    Record* Grow(int k, UndoTransactionList* undo);
};

using OtherTagList = TagList<OtherRecordFamily, OtherTagRecord>;
using DetailTagList = TagList<DetailRecordFamily, DetailTagRecord>;

extern template class TagList<OtherRecordFamily, OtherTagRecord>;
extern template class TagList<DetailRecordFamily, DetailTagRecord>;
