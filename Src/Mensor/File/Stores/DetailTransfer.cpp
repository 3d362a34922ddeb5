/*
 * Moves whole Details records between a document and file form, and from one document into
 * another. Each call resolves a tag to its manager in the current document and leaves the storage
 * to that manager. Records of the other byte order have to pass through ByteSwapDetailRecBlock
 * before they are stored, since the store picks its manager by the key's tag.
 */
#include "Mensor/File/Stores/DetailTransfer.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Stores/FieldLayout.h"
#include "Mensor/File/Stores/FileRecordRuns.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/RecordWords.h"

#include <cstring>

namespace {

bool IsDetailTag(int tag) {
    return tag >= kFirstDetailTag && tag <= kLastDetailTag;
}

DetailRecMgr* ManagerOf(int16_t tag) {
    return IsDetailTag(tag) ? eDocList::GetDetailRecMgr(tag) : nullptr;
}

} // namespace

// The record in transit.

bool DetailRec::Equals(const DetailRec& a, const DetailRec& b) {
    return a.key.tag == b.key.tag && a.key.cmper1 == b.key.cmper1 && a.key.cmper2 == b.key.cmper2 &&
           a.key.inci == b.key.inci && a.key.part == b.key.part && SameBytes(a, b);
}

bool DetailRec::Load() {
    // Loading goes through FindDetailRecMgr, which does not grow the document list; a tag outside
    // the Details range is not looked up at all.
    DetailRecMgr* manager = IsDetailTag(key.tag) ? eDocList::FindDetailRecMgr(key.tag) : nullptr;
    return manager && manager->LoadRecord(*this);
}

// A record is whole: it is stored from incident 0. A record of a part the document does not define is refused
// before anything is stored.
int DetailRec::StoreInDocument(int32_t version) const {
    DetailRecMgr* manager = ManagerOf(key.tag);
    if (!manager)
        return 0;
    if (!IsDefinedPart(key.part))
        return MensorError::RecordRefused;
    eDetailKey at = key;
    at.inci = 0;
    int n = Length() / kDetailInciSize;
    bool stored;
    // Only the partially shared manager can hold masks. For another manager a record with masks is
    // answered with 0 and nothing is stored.
    if (Masks()) {
        auto* partial = dynamic_cast<DetailCmperMapPartialSharedMgr*>(manager);
        if (!partial)
            return 0;
        // The mask goes in before the values, and a refused mask save keeps the values from being
        // written. Part 0 is the score and has no override mask, so only its values are saved.
        stored = (key.part <= 0 || partial->SaveMaskIncis(at, n, Masks(), partial->GetUndoTarget())) &&
                 partial->SavePartValueIncis(at, n, Values(), partial->GetUndoTarget());
    } else {
        stored = manager->SaveIncis(at, n, Values(), manager->GetUndoTarget());
    }
    manager->SetDataVersion(version);
    return stored ? 1 : 0;
}

int AppendDetailInciRecord(const DetailRecPre2007& record, int32_t version) {
    DetailRecMgr* manager = ManagerOf(record.tag);
    if (!manager)
        return -1;
    // Part 0 addresses the score, and inci -1 asks for a place after the existing incidents, so
    // the order of the calls becomes the order of the incidents.
    int inci =
        manager->InsertInci(eDetailKey(record.tag, UnsignedWord(record.cmper1), UnsignedWord(record.cmper2), 0, -1),
                            record.inci, manager->GetUndoTarget());
    manager->SetDataVersion(version);
    return inci;
}

void ByteSwapDetailRecBlock(DetailRec& record, int32_t version1, int32_t version2) {
    // The tag must be in host order before the incidents are swapped, because the layout lookup
    // below uses it. A second call on the same record would turn the key back.
    SwapInt16(&record.key.tag);
    SwapInt16(&record.key.cmper1);
    SwapInt16(&record.key.cmper2);
    SwapInt16(&record.key.part);
    constexpr int kSize = kDetailInciSize;
    if (record.Values())
        SwapIncidentsFields(record.Values(), record.Masks(), kSize, 0, record.Length() / kSize - 1, [&](int i) {
            return GetDetailFieldLayout(record.key.tag, static_cast<int16_t>(i), version1, version2);
        });
}

int NextDetailFileRecordsAllTags(DetailRecPre2007* out, int max, DetailRecPre2007& cursor, int& index) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc ? doc->detailTags.NextFileRecords(out, max, cursor, index) : 0;
}

int StoreDetailFileRecords(const DetailRecPre2007* records, int n, int32_t version) {
    return StoreFileRecordRuns(records, n, version, ManagerOf);
}

void CopyDetailTagsToDocument(int16_t from, int16_t to, int16_t part) {
    // Tag walk and manager lookup both work on the current document, so the scope must be in place
    // before the first tag is asked for.
    const DocumentScope scope(from);
    // The document number is tested again for each tag: if a copy left another document current,
    // the next tag would be taken from the wrong one.
    for (int16_t tag = NextUsedDetailTag(kNoTag); tag != kNoTag && GetCurrentDocumentNumber() == from;
         tag = NextUsedDetailTag(tag))
        if (DetailRecMgr* manager = eDocList::FindDetailRecMgr(tag))
            manager->CopyToDocument(from, to, tag, part);
}

// Entry points of the current document.

int eDocList::NextDetailFileRecord(DetailRecPre2007& record, int index) {
    eDocRec* doc = GetCurrentDocRec(false);
    // Without a document the answer is -1, not 0, because 0 is a valid incident index.
    return doc ? doc->detailTags.NextFileRecord(record, index) : -1;
}

bool eDocList::NextDetailRecord(DetailRec& record) {
    eDocRec* doc = GetCurrentDocRec(false);
    // The member pointer names the manager method that steps within one tag, so the forward walks
    // can share NextBlock.
    return doc && doc->detailTags.NextBlock(record, &DetailRecMgr::NextRecord, false);
}

bool eDocList::NextDetailRecordAfter(DetailRec& record) {
    eDocRec* doc = GetCurrentDocRec(false);
    return doc && doc->detailTags.NextBlock(record, &DetailRecMgr::NextRecordAfter, true);
}

bool eDocList::PreviousDetailRecord(DetailRec& record) {
    eDocRec* doc = GetCurrentDocRec(false);
    return doc && doc->detailTags.PreviousBlock(record, &DetailRecMgr::PreviousRecord);
}
