#pragma once
// Others records in file form: 16-byte file records (one score incident each, in incident order) and
// whole-record blocks (key, bytes and, for a part of a partially shared record, its mask); the walks that
// produce them over every tag of the current document, the swap of records of the other byte order, and
// the stores that put read records back into the current document.

#include "Mensor/File/Stores/IncidentBuffer.h"
#include "Mensor/File/Stores/OtherRecMgr.h"

// 16-byte file record: cmper, tag (two-character form in files of the other byte order), one incident.
struct OtherRecPre2007 {
    int16_t cmper;
    int16_t tag;
    int16_t inci[kOtherInciWords];
};
static_assert(sizeof(OtherRecPre2007) == kFileRecordSize);
// The bytes before the incident: cmper and tag.
constexpr int kOtherFileKeySize = kFileRecordSize - kOtherInciSize;

// 32767 incidents.
constexpr int32_t kMaxOtherBlockBytes = 32767 * kOtherInciSize;

class OtherRec : public IncidentBuffer {
public:
    OtherRec() : IncidentBuffer(kMaxOtherBlockBytes) {}

    // Takes n bytes of data (and mask, or none); n = 0 frees both. False when memory runs out: the block is
    // then empty.
    bool SetBlock(const void* bytes, const void* maskBytes, int32_t n) { return SetData(bytes, maskBytes, n); }
    // Stores the block into the current document as a record read from a file of data version `version`.
    int StoreInDocument(int32_t version) const;

    friend bool operator==(const OtherRec& a, const OtherRec& b);

    eOtherKey key;
};

// The manager of the block's tag in the current document loads the block; false without manager.
bool LoadOtherBlock(OtherRec& block);

// Walks over all tags of the current document. A record or block with tag 0 starts at tag 1.
int NextOtherFileRecordAllTags(OtherRecPre2007& record, int inci);
bool NextOtherBlockAllTags(OtherRec& block);
bool NextOtherBlockAfterAllTags(OtherRec& block);
bool PreviousOtherBlockAllTags(OtherRec& block);

// A 16-byte record of the other byte order into host order, its old tag translated; with inci 0xffff the
// incident number is counted from the records seen before (so records must be swapped in file order).
void SwapOlderOtherRecord(OtherRecPre2007& record, int32_t version1, int32_t version2, int inci = 0xffff);
// A block of the other byte order: the manager of its tag swaps it. Flags bit 15: every incident, else only
// incident flags & 0xffff.
void ByteSwapOtherRecBlock(OtherRec& block, int32_t version1, int32_t version2, uint32_t flags);
// Whether records of the tag are written to score files: all but the scratch tags.
inline bool IsOtherTagSaved(int tag) {
    return !IsScratchOtherTag(tag);
}

// Test hook: forgets the key of the last record that SwapOlderOtherRecord saw.
void ResetOtherSwapMemory();

// Appends the incident of a read 16-byte record to its record of the score; the new inci, -1 without manager.
int AppendOtherInciRecord(const OtherRecPre2007& record, int32_t version);

// The same for whole sections: up to max records of the walk from (cursor, inci) on, answering how many (fewer
// than max only at the end); n records stored in order, answering how many were.
int NextOtherFileRecordsAllTags(OtherRecPre2007* out, int max, OtherRecPre2007& cursor, int& inci);
int StoreOtherFileRecs(const OtherRecPre2007* records, int n, int32_t version);

// Swaps the four 16-bit values at p in place.
void SwapFourInt16(void* p);
