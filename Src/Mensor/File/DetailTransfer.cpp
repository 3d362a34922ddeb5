/*
 * Moves Details records between their in-memory form, the file's record form and the managers a
 * document keeps per tag. Storing and loading look up a manager by tag and hand it the work. The
 * walks go through a document's tag list and let each tag's manager step within its own tag,
 * keeping their position in the caller's record, which is passed back in to continue. The eDocList
 * entry points run these walks on the current document.
 */
#include "Mensor/File/DetailTransfer.h"

#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/DocumentDatabase.h"
#include "Mensor/File/DocumentRecords.h"
#include "Mensor/File/FieldLayout.h"
#include "Mensor/File/FileRecordRuns.h"

#include <cstring>

namespace {

// Keeps the bit pattern, so a stored -1 becomes 65535 in the key.
uint16_t U(int16_t v) {
    return static_cast<uint16_t>(v);
}

// Checked before a manager is looked up, so a tag from a file that is out of range ends as a null
// manager.
bool IsDetailTag(int tag) {
    return tag >= kFirstDetailTag && tag <= kLastDetailTag;
}

} // namespace

// The record in transit.

bool DetailRec::Equals(const DetailRec& a, const DetailRec& b) {
    return a.key.tag == b.key.tag && a.key.cmper1 == b.key.cmper1 && a.key.cmper2 == b.key.cmper2 &&
           a.key.inci == b.key.inci && a.key.part == b.key.part && SameBytes(a, b);
}

bool DetailRec::Load() {
    DetailRecMgr* manager = IsDetailTag(key.tag) ? eDocList::FindDetailRecMgr(key.tag) : nullptr;
    return manager && manager->LoadRecord(*this);
}

// A record is whole: it is stored from incident 0.
int DetailRec::StoreInDocument(int32_t version) const {
    // With no manager, or with masks but a manager of another kind, this returns 0 before anything
    // is stored or the version is set.
    DetailRecMgr* manager = IsDetailTag(key.tag) ? eDocList::GetDetailRecMgr(key.tag) : nullptr;
    if (!manager)
        return 0;
    // The copy lets the incident be forced to 0 while this const record keeps its own key.
    eDetailKey at = key;
    at.inci = 0;
    int n = Length() / static_cast<int>(sizeof(DETAILBLOCK));
    bool stored;
    if (Masks()) {
        auto* partial = dynamic_cast<DetailCmperMapPartialSharedMgr*>(manager);
        if (!partial)
            return 0;
        // Masks go first, and only for a part above 0; if saving them fails, the values are not
        // written. For part 0 or below the values alone are saved.
        stored = (key.part <= 0 || partial->SaveMaskIncis(at, n, Masks(), partial->GetUndoTarget())) &&
                 partial->SavePartValueIncis(at, n, Values(), partial->GetUndoTarget());
    } else {
        stored = manager->SaveIncis(at, n, Values(), manager->GetUndoTarget());
    }
    manager->SetDataVersion(version);
    return stored ? 1 : 0;
}

int StoreDetailFileRecord(const OLDDETAILREC& record, int32_t version) {
    DetailRecMgr* manager = IsDetailTag(record.tag) ? eDocList::GetDetailRecMgr(record.tag) : nullptr;
    if (!manager)
        return -1;
    // The key asks for incident 0 and part -1. The manager's result is passed on to the caller,
    // and -1 also stands for a tag without a manager.
    int inci = manager->InsertInci(eDetailKey(record.tag, U(record.cmper1), U(record.cmper2), 0, -1), record.inci,
                                   manager->GetUndoTarget());
    manager->SetDataVersion(version);
    return inci;
}

void ByteSwapDetailRecBlock(DetailRec& record, int32_t version1, int32_t version2) {
    // Expects a record still in foreign byte order. The tag must be swapped before the loop,
    // because the layout lookup below reads it as a native number.
    SwapInt16(&record.key.tag);
    SwapInt16(&record.key.cmper1);
    SwapInt16(&record.key.cmper2);
    SwapInt16(&record.key.part);
    unsigned char* values = record.Values();
    if (!values)
        return;
    unsigned char* masks = record.Masks();
    constexpr int kSize = static_cast<int>(sizeof(DETAILBLOCK));
    // Masks, when present, are swapped with the layout of the same incident, so they keep matching
    // the values they cover.
    for (int i = 0; i < record.Length() / kSize; ++i)
        SwapIncidentFields(GetDetailFieldLayout(record.key.tag, static_cast<int16_t>(i), version1, version2), kSize,
                           values + kSize * i, masks ? masks + kSize * i : nullptr);
}

int NextDetailFileRecordsAllTags(OLDDETAILREC* out, int max, OLDDETAILREC& cursor, int& index) {
    eDocRec* doc = GetCurrentDocumentNumber() > 0 ? eDocList::GetCurrentDocRec(false) : nullptr;
    if (!doc)
        return 0;
    // A tag of 1000 or less starts the walk at 1001, since element 0 of the list is not used.
    if (cursor.tag - 1000 < 1) {
        cursor.tag = 1001;
        cursor.cmper1 = cursor.cmper2 = 0;
        index = -1;
    }
    int filled = 0;
    const DetailTagList& tags = doc->detailTags;
    while (filled < max && cursor.tag - 1000 < tags.GetSize()) {
        if (DetailRecMgr* manager = tags.GetPointer(cursor.tag - 1000)->manager)
            filled += manager->NextFileRecords(out + filled, max - filled, cursor, index);
        // Room left over means this tag is exhausted, so the cursor moves to the start of the
        // next. When the buffer is full the cursor stays, and the next call resumes inside the
        // same tag. With max 10 and 4 records in tag 1001, tag 1002 is asked for 6.
        if (filled < max) {
            ++cursor.tag;
            cursor.cmper1 = cursor.cmper2 = 0;
            index = -1;
        }
    }
    return filled;
}

int StoreDetailFileRecords(const OLDDETAILREC* records, int n, int32_t version) {
    int stored = 0;
    int16_t tag = 0;
    DetailRecMgr* manager = nullptr;
    for (int i = 0; i < n;) {
        // The manager is looked up again only when the tag changes or the last lookup gave none,
        // so runs of one tag share a lookup.
        if (records[i].tag != tag || !manager) {
            tag = records[i].tag;
            manager = IsDetailTag(tag) ? eDocList::GetDetailRecMgr(tag) : nullptr;
        }
        int consumed = 1;
        if (manager)
            stored += manager->StoreFileRecords(records + i, n - i, version, consumed);
        // Advances by at least one record, so the loop ends even if a manager reports nothing
        // consumed.
        i += consumed > 0 ? consumed : 1;
    }
    return stored;
}

void CopyDetailTagsToDocument(int16_t from, int16_t to, int16_t part) {
    int16_t savedDocument = GetCurrentDocumentNumber();
    SetCurrentDocument(from);
    // Neither lookup names a document, which is why the source is made current first. The walk
    // stops if the current document is no longer the source, and the caller's document is restored
    // afterwards.
    for (int16_t tag = NextUsedDetailTag(0); tag != 0 && GetCurrentDocumentNumber() == from;
         tag = NextUsedDetailTag(tag))
        if (DetailRecMgr* manager = eDocList::FindDetailRecMgr(tag))
            manager->CopyToDocument(from, to, tag, part);
    SetCurrentDocument(savedDocument);
}

// Walks over every tag of a document's list (element 0 is never visited).

int DetailTagList::NextFileRecord(OLDDETAILREC& record, int index) const {
    // Element k of the list belongs to tag 1000 + k, so tag 1003 is element 3. A zero or too small
    // tag begins at element 1.
    int k = record.tag - 1000;
    if (record.tag == 0 || k < 1) {
        k = 1;
        index = -1;
    }
    for (; k < GetSize(); ++k) {
        record.tag = static_cast<int16_t>(1000 + k);
        if (DetailRecMgr* manager = GetPointer(k)->manager) {
            int next = manager->NextFileRecord(record, index);
            if (next >= 0)
                return next;
        }
        // Index and cmpers are positions within one tag, so they are cleared before the next tag
        // is entered.
        index = -1;
        record.cmper1 = record.cmper2 = 0;
    }
    // Past the last tag, so that a further call also finds the end.
    record.tag = static_cast<int16_t>(1000 + GetSize());
    return -1;
}

namespace {

using RecordStep = bool (DetailRecMgr::*)(DetailRec&) const;

// Shared by both forward walks, which differ in the manager method called and in `after`. With
// `after` set, the incident is also reset to -1 at each new tag; otherwise the caller's incident
// is left alone.
bool ForwardRecords(const DetailTagList& tags, DetailRec& record, RecordStep step, bool after) {
    int k = record.key.tag - 1000;
    if (record.key.tag == 0 || k < 1) {
        k = 1;
        record.key.cmper1 = record.key.cmper2 = 0;
        record.key.part = -1;
        if (after)
            record.key.inci = -1;
    }
    for (; k < tags.GetSize(); ++k) {
        record.key.tag = static_cast<int16_t>(1000 + k);
        DetailRecMgr* manager = tags.GetPointer(k)->manager;
        if (manager && (manager->*step)(record))
            return true;
        record.key.cmper1 = record.key.cmper2 = 0;
        record.key.part = -1;
        if (after)
            record.key.inci = -1;
    }
    // Leaves the tag past the list, so a repeated call skips the loop and returns false again.
    record.key.tag = static_cast<int16_t>(1000 + tags.GetSize());
    return false;
}

} // namespace

bool DetailTagList::NextRecord(DetailRec& record) const {
    return ForwardRecords(*this, record, &DetailRecMgr::NextRecord, false);
}

bool DetailTagList::NextRecordAfter(DetailRec& record) const {
    return ForwardRecords(*this, record, &DetailRecMgr::NextRecordAfter, true);
}

bool DetailTagList::PreviousRecord(DetailRec& record) const {
    // Places the key at the highest position of a tag, so that stepping back from it finds the
    // tag's last record.
    auto enter = [&](int k) {
        record.key.tag = static_cast<int16_t>(1000 + k);
        record.key.cmper1 = record.key.cmper2 = static_cast<int16_t>(0xFFFF);
        record.key.inci = kInciToEnd;
        record.key.part = kInciToEnd;
    };
    int k = record.key.tag - 1000;
    // A zero tag or one outside the list, such as the one a finished forward walk leaves, starts
    // from the last tag.
    if (record.key.tag == 0 || k < 1 || k >= GetSize()) {
        k = GetSize() - 1;
        enter(k);
    }
    for (; k >= 1; --k) {
        // True only after moving down a tag. Starting at tag 1005, the caller's position is used
        // as it is, and tag 1004 is then entered from its end.
        if (record.key.tag != 1000 + k)
            enter(k);
        DetailRecMgr* manager = GetPointer(k)->manager;
        if (manager && manager->PreviousRecord(record))
            return true;
    }
    record.key.inci = kInciToEnd;
    record.key.part = kInciToEnd;
    return false;
}

// Entry points of the current document.

int eDocList::NextDetailFileRecord(OLDDETAILREC& record, int index) {
    // Without a current document the walk reports its normal end, -1 here and false in the three
    // functions below.
    eDocRec* doc = GetCurrentDocumentNumber() > 0 ? GetCurrentDocRec(false) : nullptr;
    return doc ? doc->detailTags.NextFileRecord(record, index) : -1;
}

bool eDocList::NextDetailRecord(DetailRec& record) {
    eDocRec* doc = GetCurrentDocumentNumber() > 0 ? GetCurrentDocRec(false) : nullptr;
    return doc && doc->detailTags.NextRecord(record);
}

bool eDocList::NextDetailRecordAfter(DetailRec& record) {
    eDocRec* doc = GetCurrentDocumentNumber() > 0 ? GetCurrentDocRec(false) : nullptr;
    return doc && doc->detailTags.NextRecordAfter(record);
}

bool eDocList::PreviousDetailRecord(DetailRec& record) {
    eDocRec* doc = GetCurrentDocumentNumber() > 0 ? GetCurrentDocRec(false) : nullptr;
    return doc && doc->detailTags.PreviousRecord(record);
}
