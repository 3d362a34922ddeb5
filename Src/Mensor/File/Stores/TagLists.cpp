/*
 * Picks the record manager for each tag from the tag table and runs the tag lists of Others and
 * Details, where element k serves tag base + k and the walks start at element 1. Grow creates
 * managers as the list lengthens. The walks over file records and blocks resume from a position
 * that the caller holds in the record, cursor or block, and move to the next tag when a manager
 * has no more. One set of template bodies serves both families; F supplies what differs in their
 * keys.
 */
#include "Mensor/File/Stores/TagLists.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailTransfer.h"
#include "Mensor/File/Stores/OtherBlocks.h"

#include <algorithm>
#include <new>

// A tag outside the table counts as shared, which leads to the default manager below.
int OtherTagSharing(int tag) {
    const RecordTagRow* row = FindOtherTagRow(tag);
    return row ? row->sharing : kSharingShared;
}

int DetailTagSharing(int tag) {
    const RecordTagRow* row = FindDetailTagRow(tag);
    return row ? row->sharing : kSharingShared;
}

std::unique_ptr<OtherRecMgr> MakeOtherRecMgr(int16_t tag, UndoTransactionList* undo) {
    // The non-throwing new gives a null pointer when memory runs out, so the result has to be
    // tested before use.
    switch (OtherTagSharing(tag)) {
    case kSharingUnshared:
        return std::unique_ptr<OtherRecMgr>(new (std::nothrow) OtherCmperMapUnsharedMgr(undo));
    case kSharingPartial:
        return std::unique_ptr<OtherRecMgr>(new (std::nothrow) OtherCmperMapPartialSharedMgr(undo));
    case kSharingMeasureSpec:
        return std::unique_ptr<OtherRecMgr>(new (std::nothrow) MeasSpecListMgr(undo));
    default:
        return std::unique_ptr<OtherRecMgr>(new (std::nothrow) OtherCmperMapSharedMgr(undo));
    }
}

std::unique_ptr<DetailRecMgr> MakeDetailRecMgr(int16_t tag, UndoTransactionList* undo) {
    // Details have no measure-record manager; a value other than unshared or partial gets the
    // shared one.
    switch (DetailTagSharing(tag)) {
    case kSharingUnshared:
        return std::unique_ptr<DetailRecMgr>(new (std::nothrow) DetailCmperMapUnsharedMgr(undo));
    case kSharingPartial:
        return std::unique_ptr<DetailRecMgr>(new (std::nothrow) DetailCmperMapPartialSharedMgr(undo));
    default:
        return std::unique_ptr<DetailRecMgr>(new (std::nothrow) DetailCmperMapSharedMgr(undo));
    }
}

const unsigned char* OtherTagRecord::GetInciPointer(uint16_t cmper, int16_t inci) const {
    // Looks the incident up for the current part; null when the tag has no manager.
    OtherRecMgr* manager = Manager();
    return manager ? manager->GetInciPointer(cmper, static_cast<int16_t>(GetCurrentPartId()), inci) : nullptr;
}

const unsigned char* DetailTagRecord::GetInciPointer(uint16_t c1, uint16_t c2, int16_t inci) const {
    DetailRecMgr* manager = Manager();
    return manager ? manager->GetInciPointer(c1, c2, static_cast<int16_t>(GetCurrentPartId()), inci) : nullptr;
}

// The lists.

template <typename F, typename R> R* TagList<F, R>::Grow(int k, UndoTransactionList* undo) {
    if (k < F::kFirstTagIndex)
        return nullptr;
    int old = this->GetSize();
    if (k >= old) {
        if (!this->SetSize(k + 1, false))
            return nullptr;
        // Every element from the old size up to k gets its manager, not just k: growing from 5
        // elements for k = 8 creates 5, 6, 7 and 8.
        for (int i = old; i <= k; ++i)
            this->GetPointer(i)->CreateManager(TagAt(i), undo);
    }
    return this->GetPointer(k);
}

template <typename F, typename R> int16_t TagList<F, R>::NextUsedTag(int16_t tag) const {
    // Starts just after the given tag: with base 1000, tag 1003 starts at element 4. Tag 0 gives a
    // negative index, which is raised to 1, so it begins the walk.
    for (int k = std::max(tag - F::kTagBase + 1, 1); k < this->GetSize(); ++k) {
        Mgr* m = this->GetPointer(k)->Manager();
        if (m && m->HasRecords())
            return TagAt(k);
    }
    return kNoTag;
}

template <typename F, typename R> int16_t TagList<F, R>::PreviousUsedTag(int16_t tag) const {
    // Starts just before the given tag, or at the last element when the tag lies past the end of
    // the list.
    for (int k = std::min(tag - F::kTagBase, this->GetSize()) - 1; k >= 1; --k) {
        Mgr* m = this->GetPointer(k)->Manager();
        if (m && m->HasRecords())
            return TagAt(k);
    }
    return kNoTag;
}

template <typename F, typename R> int TagList<F, R>::NextFileRecord(FileRecord& record, int inci) const {
    int k = record.tag - F::kTagBase;
    if (k < 1) {
        k = 1;
        inci = -1;
    }
    for (; k < this->GetSize(); ++k) {
        record.tag = TagAt(k);
        if (Mgr* manager = this->GetPointer(k)->Manager()) {
            // A negative result means that this tag has no further record, and the walk goes on to
            // the next tag.
            int next = manager->NextFileRecord(record, inci);
            if (next >= 0)
                return next;
        }
        // The next tag must be entered before its first record; the old key and incident would
        // skip records there.
        F::SetFileKey(record, 0);
        inci = -1;
    }
    // Past the last tag, so that a further call also finds the end.
    record.tag = TagAt(this->GetSize());
    return -1;
}

template <typename F, typename R>
int TagList<F, R>::NextFileRecords(FileRecord* out, int max, FileRecord& cursor, int& inci) const {
    if (cursor.tag - F::kTagBase < 1) {
        cursor.tag = TagAt(1);
        F::SetFileKey(cursor, 0);
        inci = -1;
    }
    // Fills the buffer across tags. With max 100 and 60 records left in the first tag, the next
    // manager is offered the remaining 40 places.
    int filled = 0;
    while (filled < max && cursor.tag - F::kTagBase < this->GetSize()) {
        if (Mgr* manager = this->GetPointer(cursor.tag - F::kTagBase)->Manager())
            filled += manager->NextFileRecords(out + filled, max - filled, cursor, inci);
        // Space left over means the tag is exhausted. With a full buffer the cursor stays on its
        // tag, so the next call goes on there; a result below max therefore marks the end.
        if (filled < max) {
            ++cursor.tag;
            F::SetFileKey(cursor, 0);
            inci = -1;
        }
    }
    return filled;
}

template <typename F, typename R> bool TagList<F, R>::NextBlock(Block& block, BlockStep step, bool after) const {
    // Sets the key to the start of tag k. The incident is moved before the first only when the
    // caller asks for the block after the key; otherwise it is left as given.
    auto enter = [&](int k) {
        block.key.tag = TagAt(k);
        F::SetMapKey(block.key, 0);
        block.key.part = -1;
        if (after)
            block.key.inci = -1;
    };
    int k = block.key.tag - F::kTagBase;
    if (k < 1)
        enter(k = 1);
    // The first pass keeps the caller's key within its own tag; only later tags are entered from
    // their start.
    for (; k < this->GetSize(); enter(++k)) {
        block.key.tag = TagAt(k);
        Mgr* manager = this->GetPointer(k)->Manager();
        if (manager && (manager->*step)(block))
            return true;
    }
    // Left one past the last tag, so a repeated call ends at once.
    block.key.tag = TagAt(this->GetSize());
    return false;
}

template <typename F, typename R> bool TagList<F, R>::PreviousBlock(Block& block, BlockStep step) const {
    // The mirror of the entry in NextBlock: the key goes to the very end of tag k, so that
    // stepping back finds its last block first.
    auto enter = [&](int k) {
        block.key.tag = TagAt(k);
        F::SetMapKey(block.key, F::kLastKey);
        block.key.inci = kInciToEnd;
        block.key.part = kInciToEnd;
    };
    int k = block.key.tag - F::kTagBase;
    // A tag outside the list, on either side, starts the walk from the end of the last tag.
    if (k < 1 || k >= this->GetSize())
        enter(k = this->GetSize() - 1);
    for (; k >= 1; --k) {
        // True only after moving down a tag; the caller's own position within the starting tag is
        // kept.
        if (block.key.tag != TagAt(k))
            enter(k);
        Mgr* manager = this->GetPointer(k)->Manager();
        if (manager && (manager->*step)(block))
            return true;
    }
    block.key.inci = kInciToEnd;
    block.key.part = kInciToEnd;
    return false;
}

// Statistics: the list and its records 1 ... count - 1.

template <typename F, typename R> int32_t TagList<F, R>::GetBytesInUse() const {
    int32_t sum = static_cast<int32_t>(sizeof(*this));
    for (int i = 1; i < this->GetSize(); ++i)
        sum += this->GetPointer(i)->GetBytesInUse();
    return sum;
}

template <typename F, typename R> int32_t TagList<F, R>::GetObjectCount() const {
    // The list itself counts as one object.
    int32_t sum = 1;
    for (int i = 1; i < this->GetSize(); ++i)
        sum += this->GetPointer(i)->GetObjectCount();
    return sum;
}

template <typename F, typename R> int32_t TagList<F, R>::GetRecordCount() const {
    int32_t sum = 0;
    for (int i = 1; i < this->GetSize(); ++i)
        sum += this->GetPointer(i)->GetRecordCount();
    return sum;
}

template <typename F, typename R> int32_t TagList<F, R>::GetSlackBytes() const {
    // Capacity is in bytes: 400 bytes holding 20 elements of 16 bytes would leave 80 unused, to
    // which the slack of each element is added.
    int32_t sum = this->capacity - this->GetSize() * static_cast<int32_t>(sizeof(R));
    for (int i = 1; i < this->GetSize(); ++i)
        sum += this->GetPointer(i)->GetSlackBytes();
    return sum;
}

// The bodies are in this file, so the two families are instantiated here for use elsewhere; a
// further family would need its own line.
template class TagList<OtherRecordFamily, OtherTagRecord>;
template class TagList<DetailRecordFamily, DetailTagRecord>;
