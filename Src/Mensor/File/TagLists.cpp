/*
 * Keeps a record manager per tag in two lists: Others slots are indexed by the tag itself, Details
 * slots by the tag less kDetailTagBase. A creating lookup finds the slot or goes through Grow,
 * which lengthens the list up to the wanted tag and has the new slots build their managers. The
 * class of a manager follows from the tag's row in a fixed table. Records own their manager, and
 * copying one takes over only its kind and undo target. The totals add up the slots from 1 on.
 */
#include "Mensor/File/TagLists.h"

#include "Mensor/File/CurrentDocument.h"
#include "Mensor/File/MeasSpecListMgr.h"

#include <new>

int OtherTagSharing(int tag) {
    const RecordTagRow* row = FindOtherTagRow(tag);
    // A tag without a table row counts as shared, so CreateManager has a class to build for it
    // too.
    return row ? row->sharing : kSharingShared;
}

int DetailTagSharing(int tag) {
    const RecordTagRow* row = FindDetailTagRow(tag);
    return row ? row->sharing : kSharingShared;
}

// Others tag records.

OtherTagRecord::OtherTagRecord(const OtherTagRecord& other) : eDatabaseObject() {
    // The new record's manager is still null here, which CreateManager needs: it does nothing for
    // a record that already has one.
    if (other.manager)
        CreateManager(other.tag, other.manager->GetUndoTarget());
    tag = other.tag;
}

OtherTagRecord& OtherTagRecord::operator=(const OtherTagRecord& other) {
    // On self-assignment the delete would destroy the very manager whose undo target is read a few
    // lines later.
    if (this != &other) {
        delete manager;
        manager = nullptr;
        // The typed pointers refer to the deleted manager and must go with it. The source's tag
        // may set only the other one, which would leave this one dangling.
        classic = nullptr;
        measureSpecs = nullptr;
        if (other.manager)
            CreateManager(other.tag, other.manager->GetUndoTarget());
        // Needed when the source has no manager: CreateManager, which also sets the tag, is then
        // not called.
        tag = other.tag;
    }
    return *this;
}

OtherTagRecord::~OtherTagRecord() {
    // Only manager owns the object. classic and measureSpecs are typed views of it and must not be
    // deleted as well.
    delete manager;
}

void OtherTagRecord::CreateManager(int16_t t, UndoTransactionList* undo) {
    // A second call keeps the first manager and its tag, so repeating the call loses no records.
    if (manager || t == kNoTag)
        return;
    tag = t;
    switch (OtherTagSharing(t)) {
    case kSharingUnshared:
        // A failed allocation throws nothing: it leaves both pointers null, and the accessors
        // below then answer null or 0.
        classic = new (std::nothrow) OtherCmperMapUnsharedMgr(undo);
        manager = classic;
        break;
    case kSharingPartial:
        classic = new (std::nothrow) OtherCmperMapPartialSharedMgr(undo);
        manager = classic;
        break;
    // This class has its own typed pointer; classic stays null, so code using classic has to allow
    // for that.
    case kSharingMeasureSpec:
        measureSpecs = new (std::nothrow) MeasSpecListMgr(undo);
        manager = measureSpecs;
        break;
    default:
        classic = new (std::nothrow) OtherCmperMapSharedMgr(undo);
        manager = classic;
        break;
    }
}

const unsigned char* OtherTagRecord::GetInciPointer(uint16_t cmper, int16_t inci) const {
    // The part is not an argument: the lookup uses the part current at the time of the call, so
    // the same key can give another incident after a part switch.
    return manager ? manager->GetInciPointer(cmper, static_cast<int16_t>(GetCurrentPartId()), inci) : nullptr;
}

int32_t OtherTagRecord::GetBytesInUse() const {
    // The record's own size counts only once it has a manager; an unused slot adds 0, though it
    // does take up room in the list.
    return manager ? manager->GetBytesInUse() + static_cast<int32_t>(sizeof(*this)) : 0;
}
int32_t OtherTagRecord::GetObjectCount() const {
    return manager ? manager->GetObjectCount() + 1 : 0;
}
int32_t OtherTagRecord::GetRecordCount() const {
    return manager ? manager->GetRecordCount() : 0;
}
int32_t OtherTagRecord::GetSlackBytes() const {
    return manager ? manager->GetSlackBytes() : 0;
}

OtherTagRecord* OtherTagList::Grow(int16_t tag, UndoTransactionList* undo) {
    if (tag <= kNoTag)
        return nullptr;
    int old = GetSize();
    if (tag >= old) {
        if (!SetSize(tag + 1, false))
            return nullptr;
        // Starting at 1 leaves slot 0 without a manager. With 3 slots and tag 5 the list grows to
        // 6 and slots 3, 4 and 5 get managers; with an empty list and tag 2 it grows to 3 and
        // slots 1 and 2 do.
        for (int i = old > 1 ? old : 1; i <= tag; ++i)
            GetPointer(i)->CreateManager(static_cast<int16_t>(i), undo);
    }
    return GetPointer(tag);
}

const OtherTagRecord* OtherTagList::Find(int16_t tag) const {
    // The bounds match those under which the loops below call Find, so they may use its result
    // without a null test.
    return tag > kNoTag && tag < GetSize() ? GetPointer(tag) : nullptr;
}

int32_t OtherTagList::GetBytesInUse() const {
    int32_t sum = static_cast<int32_t>(sizeof(*this));
    for (int i = 1; i < GetSize(); ++i)
        sum += Find(static_cast<int16_t>(i))->GetBytesInUse();
    return sum;
}

int32_t OtherTagList::GetObjectCount() const {
    // Starts at 1 for the list itself; each slot with a manager then adds one for its record
    // besides the manager's own count.
    int32_t sum = 1;
    for (int i = 1; i < GetSize(); ++i)
        sum += Find(static_cast<int16_t>(i))->GetObjectCount();
    return sum;
}

int32_t OtherTagList::GetRecordCount() const {
    int32_t sum = 0;
    for (int i = 1; i < GetSize(); ++i)
        sum += Find(static_cast<int16_t>(i))->GetRecordCount();
    return sum;
}

int32_t OtherTagList::GetSlackBytes() const {
    // capacity is used as a byte count: less the bytes of the slots in use, it gives the room
    // reserved but not filled. The managers' own slack comes on top.
    int32_t sum = this->capacity - GetSize() * static_cast<int32_t>(sizeof(OtherTagRecord));
    for (int i = 1; i < GetSize(); ++i)
        sum += Find(static_cast<int16_t>(i))->GetSlackBytes();
    return sum;
}

// Details tag records.

DetailTagRecord::DetailTagRecord(const DetailTagRecord& other) : eDatabaseObject() {
    if (other.manager)
        CreateManager(other.tag, other.manager->GetUndoTarget());
    tag = other.tag;
}

DetailTagRecord& DetailTagRecord::operator=(const DetailTagRecord& other) {
    if (this != &other) {
        delete manager;
        // Must be null before CreateManager, which would otherwise return at once and leave the
        // deleted pointer in place.
        manager = nullptr;
        if (other.manager)
            CreateManager(other.tag, other.manager->GetUndoTarget());
        tag = other.tag;
    }
    return *this;
}

DetailTagRecord::~DetailTagRecord() {
    delete manager;
}

void DetailTagRecord::CreateManager(int16_t t, UndoTransactionList* undo) {
    if (manager || t == kNoTag)
        return;
    tag = t;
    // Details have no measure-spec class; any class other than unshared and partial gets the
    // shared manager.
    switch (DetailTagSharing(t)) {
    case kSharingUnshared:
        manager = new (std::nothrow) DetailCmperMapUnsharedMgr(undo);
        break;
    case kSharingPartial:
        manager = new (std::nothrow) DetailCmperMapPartialSharedMgr(undo);
        break;
    default:
        manager = new (std::nothrow) DetailCmperMapSharedMgr(undo);
        break;
    }
}

const unsigned char* DetailTagRecord::GetInciPointer(uint16_t c1, uint16_t c2, int16_t inci) const {
    return manager ? manager->GetInciPointer(c1, c2, static_cast<int16_t>(GetCurrentPartId()), inci) : nullptr;
}

int32_t DetailTagRecord::GetBytesInUse() const {
    return manager ? manager->GetBytesInUse() + static_cast<int32_t>(sizeof(*this)) : 0;
}
int32_t DetailTagRecord::GetObjectCount() const {
    return manager ? manager->GetObjectCount() + 1 : 0;
}
int32_t DetailTagRecord::GetRecordCount() const {
    return manager ? manager->GetRecordCount() : 0;
}
int32_t DetailTagRecord::GetSlackBytes() const {
    return manager ? manager->GetSlackBytes() : 0;
}

DetailRecMgr* DetailTagList::Grow(int16_t tag, UndoTransactionList* undo) {
    int k = static_cast<int16_t>(tag - kDetailTagBase);
    if (k < 0)
        return nullptr;
    int old = GetSize();
    if (k >= old) {
        if (!SetSize(k + 1, false))
            return nullptr;
        // Unlike the Others list this starts at old even when that is 0, so slot 0 gets a manager
        // too. With 2 slots and tag kDetailTagBase + 4 the list grows to 5 and slots 2, 3 and 4
        // are filled.
        for (int i = old; i <= k; ++i)
            GetPointer(i)->CreateManager(static_cast<int16_t>(kDetailTagBase + i), undo);
    }
    return GetPointer(k)->manager;
}

DetailRecMgr* DetailTagList::GetManager(int16_t tag) const {
    int k = static_cast<int16_t>(tag - kDetailTagBase);
    // Slot 0 is answered as no tag, although Grow gives it a manager.
    if (k < 1 || k >= GetSize())
        return nullptr;
    return GetPointer(k)->manager;
}

const char* DetailTagList::GetManagerName(int16_t tag) const {
    DetailRecMgr* m = GetManager(tag);
    return m ? m->GetName() : "";
}

int DetailTagList::GetStorageClass(int16_t tag) const {
    DetailRecMgr* m = GetManager(tag);
    return m ? m->GetSharing() : -1;
}

int16_t DetailTagList::NextUsedTag(int16_t tag) const {
    // The search begins after the given tag: kDetailTagBase + 3 starts at slot 4. A tag below the
    // base starts at slot 1, so passing 0 finds the first used tag.
    int start = tag < kDetailTagBase ? 1 : tag - kDetailTagBase + 1;
    for (int k = start; k < GetSize(); ++k) {
        DetailRecMgr* m = GetPointer(k)->manager;
        // Grow also fills the slots below the wanted tag, so a manager alone does not mean that
        // the tag is used.
        if (m && m->HasRecords())
            return static_cast<int16_t>(kDetailTagBase + k);
    }
    return 0;
}

int16_t DetailTagList::PreviousUsedTag(int16_t tag) const {
    int start = tag - kDetailTagBase - 1;
    // A tag past the end starts at the last slot, so a large tag finds the last used one. For
    // kDetailTagBase + 1 or lower the loop does not run and the answer is 0.
    if (start >= GetSize())
        start = GetSize() - 1;
    for (int k = start; k >= 1; --k) {
        DetailRecMgr* m = GetPointer(k)->manager;
        if (m && m->HasRecords())
            return static_cast<int16_t>(kDetailTagBase + k);
    }
    return 0;
}

int32_t DetailTagList::GetBytesInUse() const {
    int32_t sum = static_cast<int32_t>(sizeof(*this));
    for (int i = 1; i < GetSize(); ++i)
        sum += GetPointer(i)->GetBytesInUse();
    return sum;
}

int32_t DetailTagList::GetObjectCount() const {
    int32_t sum = 1;
    for (int i = 1; i < GetSize(); ++i)
        sum += GetPointer(i)->GetObjectCount();
    return sum;
}

int32_t DetailTagList::GetRecordCount() const {
    int32_t sum = 0;
    for (int i = 1; i < GetSize(); ++i)
        sum += GetPointer(i)->GetRecordCount();
    return sum;
}

int32_t DetailTagList::GetSlackBytes() const {
    int32_t sum = this->capacity - GetSize() * static_cast<int32_t>(sizeof(DetailTagRecord));
    for (int i = 1; i < GetSize() && GetSize() > 1; ++i)
        sum += GetPointer(i)->GetSlackBytes();
    return sum;
}
