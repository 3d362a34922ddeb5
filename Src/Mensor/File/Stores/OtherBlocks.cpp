/*
 * Carries Others records between the managers of the current document and their two file forms,
 * 16-byte records and whole blocks. For writing, the walks over the tags fill records or blocks
 * from the current document. For reading, data of the other byte order is first swapped to host
 * order by a field layout chosen from tag, cmper, incident and data versions, and the store
 * functions then hand it to the manager of its tag. Older records carry no incident number, so
 * their swap counts it in a memory shared between calls, which makes file order matter.
 */
#include "Mensor/File/Stores/OtherBlocks.h"

#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/FieldLayout.h"
#include "Mensor/File/Stores/FileRecordRuns.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/RecordWords.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace {

bool IsOtherTag(int tag) {
    return tag >= kFirstOtherTag && tag <= kLastOtherTag;
}

// Words of OtherTag::MeasNumbRegion records of later data versions: every word.
void SwapMeasureNumberRegion(unsigned char* bytes, int32_t length) {
    // An odd last byte is left alone: a length of 5 swaps the words at 0 and 2.
    for (int32_t at = 0; at + 1 < length; at += 2)
        SwapInt16(bytes + at);
}

// Words of OtherTag::MeasNumbRegion records of data versions up to 0x11000229: two halves of 33 words whose word 28 is
// two characters, then words 66-70 and 95-97.
void SwapOldMeasureNumberRegion(unsigned char* bytes, int32_t length) {
    // The length test lets a short record be swapped as far as it reaches: with 12 bytes, words 0
    // to 5 are swapped and higher ones skipped.
    auto word = [&](int w) {
        if (2 * w + 2 <= length)
            SwapInt16(bytes + 2 * w);
    };
    for (int half = 0; half < 2; ++half)
        for (int w = 0; w < 33; ++w)
            if (w != 28)
                word(half * 33 + w);
    for (int w = 66; w <= 70; ++w)
        word(w);
    word(95);
    word(96);
    word(97);
}

// The key of the last record counted by SwapOlderOtherRecord and its incident number. The tag is
// kept in its translated form, so it has to be compared after translation.
struct OtherSwapMemory {
    int16_t tag = 0;
    int16_t cmper = 0;
    int16_t count = 0;
};
OtherSwapMemory otherSwapMemory;

// The range test comes before the lookup, so a tag read from a file that lies outside the Others
// range gives null.
OtherRecMgr* ManagerOf(int16_t tag) {
    return IsOtherTag(tag) ? eDocList::GetOtherRecMgr(tag) : nullptr;
}

} // namespace

void SwapFourInt16(void* p) {
    unsigned char* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < 4; ++i)
        SwapInt16(b + 2 * i);
}

// The block record.

bool operator==(const OtherRec& a, const OtherRec& b) {
    return a.key.document == b.key.document && a.key.tag == b.key.tag && a.key.cmper == b.key.cmper &&
           a.key.part == b.key.part && a.key.inci == b.key.inci && IncidentBuffer::SameBytes(a, b);
}

// A block is a whole record: it is stored from incident 0. A block of a part the document does not define is
// refused before anything is stored.
int OtherRec::StoreInDocument(int32_t version) const {
    // Answers 1 when stored, 0 when there is no fitting manager or the save fails, and
    // RecordRefused for an undefined part. Measure records return the result of their own manager
    // instead.
    OtherRecMgr* manager = ManagerOf(key.tag);
    if (!manager)
        return 0;
    if (!IsDefinedPart(key.part))
        return MensorError::RecordRefused;
    eOtherKey at = key;
    at.inci = 0;
    // Whole incidents are counted: at 12 bytes each, a block of 30 bytes stores 2 and drops the
    // last 6 bytes.
    int n = Length() / kOtherInciSize;
    // A mask can be kept by a partially shared manager alone, so a masked block for another kind
    // of manager is not stored.
    if (Masks()) {
        auto* partial = dynamic_cast<OtherCmperMapPartialSharedMgr*>(manager);
        if (!partial)
            return 0;
        partial->SetDataVersion(version);
        // The mask goes in before the values, and a failed mask save returns before the values are
        // touched. For part 0 the values are saved without a mask.
        if (key.part != 0 && !partial->SaveOtherIncisMaskRaw(at, n, Masks(), partial->GetUndoTarget()))
            return 0;
        return partial->SaveOtherIncisRaw(at, n, Values(), partial->GetUndoTarget()) ? 1 : 0;
    }
    // This test has to precede the static_cast below, which takes the manager to be an
    // OtherRecClassicMgr.
    if (auto* measures = dynamic_cast<MeasSpecListMgr*>(manager))
        return measures->StoreFromFile(key, Values(), Length(), version);
    auto* classic = static_cast<OtherRecClassicMgr*>(manager);
    classic->SetDataVersion(version);
    return classic->SaveOtherIncis(at, n, Values(), classic->GetUndoTarget()) ? 1 : 0;
}

bool LoadOtherBlock(OtherRec& block) {
    OtherRecMgr* manager = ManagerOf(block.key.tag);
    return manager && manager->LoadBlock(block);
}

int OtherRecMgr::NextFileRecords(OtherRecPre2007* out, int max, OtherRecPre2007& cursor, int& inci) const {
    // The count is tested before the next record is fetched, so a full array does not consume a
    // record that the caller would then miss. inci moves on after a successful fetch, which lets
    // the next call continue from the same cursor and inci.
    int filled = 0;
    for (int next; filled < max && (next = NextFileRecord(cursor, inci)) >= 0; inci = next)
        out[filled++] = cursor;
    return filled;
}

// One body for the map managers; the measure-record list has its own.
void OtherRecMgr::ByteSwapOtherBlock(OtherRec& block, int32_t version1, int32_t version2, uint32_t flags) const {
    // The key is swapped first, even for a block without data, because the layout lookup below
    // needs tag and cmper in host order.
    SwapInt16(&block.key.tag);
    SwapInt16(&block.key.cmper);
    SwapInt16(&block.key.part);
    unsigned char* data = block.Values();
    if (!data)
        return;
    constexpr int kSize = kOtherInciSize;
    // With 5 incidents, flags 0x8000 gives the range 0 to 4 and flags 3 gives 3 to 3. Flags 7
    // gives 7 to 4, an empty range, so an incident past the end swaps nothing.
    int last = block.Length() / kSize - 1;
    int first = 0;
    // Flags bit 15: every incident, else only incident flags & 0xffff.
    if (!(flags & 0x8000))
        first = static_cast<int>(flags & 0xFFFF), last = std::min(first, last);
    int own = SwapIncidentsFields(data, block.Masks(), kSize, first, last, [&](int i) {
        return GetOtherFieldLayout(block.key.tag, UnsignedWord(block.key.cmper), static_cast<int16_t>(i), version1,
                                   version2);
    });
    if (own >= 0 && block.key.tag == OtherTag::MeasNumbRegion) {
        if (static_cast<uint32_t>(version1) > 0x11000229u)
            SwapMeasureNumberRegion(data, block.Length());
        else
            SwapOldMeasureNumberRegion(data, block.Length());
    }
}

// Walks over every tag of the current document.

int NextOtherFileRecordAllTags(OtherRecPre2007& record, int inci) {
    // Without a document the answer is -1, the same negative value that ends the loop in
    // NextFileRecords.
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc ? doc->otherTags.NextFileRecord(record, inci) : -1;
}

int NextOtherFileRecordsAllTags(OtherRecPre2007* out, int max, OtherRecPre2007& cursor, int& inci) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc ? doc->otherTags.NextFileRecords(out, max, cursor, inci) : 0;
}

bool NextOtherBlockAllTags(OtherRec& block) {
    // The three block walks differ in the manager step they pass to the tag store.
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc && doc->otherTags.NextBlock(block, &OtherRecMgr::NextBlock, false);
}

bool NextOtherBlockAfterAllTags(OtherRec& block) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc && doc->otherTags.NextBlock(block, &OtherRecMgr::NextBlockAfter, true);
}

bool PreviousOtherBlockAllTags(OtherRec& block) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc && doc->otherTags.PreviousBlock(block, &OtherRecMgr::PreviousBlock);
}

// The other byte order.

void SwapOlderOtherRecord(OtherRecPre2007& record, int32_t version1, int32_t version2, int inci) {
    SwapInt16(&record.cmper);
    SwapInt16(&record.tag);
    int16_t tag = OldToNewOtherTag(record.tag);
    record.tag = tag;
    // A tag without a translation leaves the incident bytes unswapped and the count memory as it
    // was.
    if (tag == kNoTag)
        return;
    int index = inci;
    // Records of one tag with cmpers 4, 4, 4, 5 get the incident numbers 0, 1, 2, 0. An inci given
    // by the caller is used directly and does not touch the memory.
    if (inci == 0xFFFF) {
        if (tag == otherSwapMemory.tag && record.cmper == otherSwapMemory.cmper)
            ++otherSwapMemory.count;
        else
            otherSwapMemory = {tag, record.cmper, 0};
        index = otherSwapMemory.count;
    }
    const FIELDLAYOUT* layout =
        GetOtherFieldLayout(tag, UnsignedWord(record.cmper), static_cast<int16_t>(index), version1, version2);
    SwapIncidentFields(layout, static_cast<int>(sizeof record.inci), reinterpret_cast<unsigned char*>(record.inci),
                       nullptr);
}

void ByteSwapOtherRecBlock(OtherRec& block, int32_t version1, int32_t version2, uint32_t flags) {
    // The key is still in file order here, so a swapped copy of the tag finds the manager, which
    // then swaps the key itself. Without a manager the block stays unswapped, key included.
    int16_t tag = static_cast<int16_t>(__builtin_bswap16(UnsignedWord(block.key.tag)));
    if (OtherRecMgr* manager = ManagerOf(tag))
        manager->ByteSwapOtherBlock(block, version1, version2, flags);
}

// Without a reset, a first record with the same key as the last one seen would continue the old
// count instead of starting at 0.
void ResetOtherSwapMemory() {
    otherSwapMemory = {};
}

int AppendOtherInciRecord(const OtherRecPre2007& record, int32_t version) {
    OtherRecMgr* manager = ManagerOf(record.tag);
    if (!manager)
        return -1;
    // File records of this form carry no part, so both branches store for part 0.
    if (manager->GetSharing() == kSharingMeasureSpec)
        return static_cast<MeasSpecListMgr*>(manager)->StoreFromFile(
            eOtherKey(record.tag, UnsignedWord(record.cmper), 0, 0), record.inci, kOtherInciSize, version);
    // Incident -1 in the key asks for the record to be added at the end, and the manager answers
    // the number it got.
    auto* classic = static_cast<OtherRecClassicMgr*>(manager);
    int inci = classic->InsertOtherInci(eOtherKey(record.tag, UnsignedWord(record.cmper), 0, -1), record.inci,
                                        classic->GetUndoTarget());
    classic->SetDataVersion(version);
    return inci;
}

int StoreOtherFileRecs(const OtherRecPre2007* records, int n, int32_t version) {
    return StoreFileRecordRuns(records, n, version, ManagerOf);
}
