// The measure-record list as the score-file reader fills it: 16-byte file records (the incidents of each measure
// in turn, or only the first in the oldest versions), whole records of the score (26 bytes) and of linked parts
// (8 bytes, 4 in old files), both byte orders, with part definitions before or after the records of their
// parts; then every part's view of every measure, the writers' walks, and edits of the list read.
// Input: a flags byte (bit 0 the other byte order, bits 1-2 the data version), then items, each a kind byte
// (file records, a whole record, a part definition) and its bytes.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"
#include "RecordStream.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Transport/HeldPartRecords.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Util/MensorErrors.h"

#include <algorithm>

namespace {

enum MeasureSpecKind : uint8_t { kFileRecords, kWholeRecord, kPartDefinition, kMeasureSpecKinds };
constexpr int kMostMeasureSpecRecords = 255;
// The lengths a whole record of the list has (score, linked part, linked part of old files), and others.
constexpr int32_t kLengths[] = {kMeasureSpecSize, kMeasSpecPartSize, 4, kOtherInciSize, 2, 30};
constexpr int kMaxMeasuresRead = 512;

struct FileIncident {
    uint16_t cmper;
    int16_t inci[kOtherInciWords];
};

int16_t InFileOrder(int16_t v, bool swapped) {
    return swapped ? Reversed(v) : v;
}

void ReadMeasureSpecStream(InputBytes& in, bool swapped, int32_t version) {
    HeldPartRecords held;
    OtherRec block;
    OtherRecPre2007 records[kMostMeasureSpecRecords];
    uint8_t kind = 0;
    while (in.Take(kind)) {
        switch (kind % kMeasureSpecKinds) {
        case kFileRecords: {
            uint8_t count = 0;
            in.Take(count);
            int n = 0;
            for (FileIncident f; n < count && in.Take(f); ++n) {
                OtherRecPre2007& r = records[n];
                r.cmper = static_cast<int16_t>(f.cmper);
                r.tag = swapped ? Reversed(NewOtherTagToOld(OtherTag::MeasureSpec)) : OtherTag::MeasureSpec;
                std::memcpy(r.inci, f.inci, sizeof r.inci);
                if (swapped)
                    SwapOlderOtherRecord(r, version, version);
            }
            StoreOtherFileRecs(records, n, version);
            break;
        }
        case kWholeRecord: {
            int16_t key[2];
            uint8_t length = 0;
            if (!in.Take(key) || !in.Take(length))
                return;
            int32_t n = kLengths[length % std::size(kLengths)];
            const uint8_t* bytes = in.TakeBytes(static_cast<size_t>(n));
            if (!bytes)
                return;
            block.key =
                eOtherKey(InFileOrder(OtherTag::MeasureSpec, swapped), static_cast<uint16_t>(key[0]), key[1], 0);
            block.SetBlock(bytes, nullptr, n);
            if (swapped)
                ByteSwapOtherRecBlock(block, version, version, 0x8000);
            held.Store(block, version);
            break;
        }
        case kPartDefinition: {
            uint16_t part = 0;
            if (!in.Take(part))
                return;
            const int16_t definition[kOtherInciWords] = {0, 1, 0, 0x0102, -1, 0};
            block.key = eOtherKey(OtherTag::PartDefinition, part, 0, 0);
            block.SetBlock(definition, nullptr, kOtherInciSize);
            held.Store(block, version);
            break;
        }
        }
    }
    int finished = held.Finish();
    FUZZ_CHECK(finished == 0 || finished == MensorError::RecordRefused);
}

void ReadMeasureSpecBack() {
    MeasSpecListMgr* list = GetMeasSpecListMgr();
    FUZZ_CHECK(list != nullptr);
    unsigned char record[kMeasureSpecSize];
    for (int part = 0; part <= GetHighestPartId(); ++part) {
        if (!IsDefinedPart(static_cast<int16_t>(part)))
            continue;
        SetCurrentPart(static_cast<uint16_t>(part), false);
        int last = std::min(list->GetMeasureCount(), kMaxMeasuresRead);
        for (int m = 1; m <= last; ++m)
            FUZZ_CHECK(list->LoadMeasure(m, record));
        FUZZ_CHECK(!list->LoadMeasure(list->GetMeasureCount() + 1, record));
    }
    SetCurrentPart(0, false);
    // The walks' first steps: a record of a high measure number makes every measure below it. A part's entry
    // makes the entries of the parts below it, defined or not: none lies beyond the highest defined part.
    OtherRec block;
    block.key.tag = 0;
    for (int n = 0; n < kMaxMeasuresRead && NextOtherBlockAllTags(block); ++n)
        FUZZ_CHECK(block.key.part >= 0 && block.key.part <= GetHighestPartId());
    OtherRecPre2007 records[64];
    OtherRecPre2007 cursor{};
    int inci = -1;
    for (int n = 0; n < kMaxMeasuresRead && NextOtherFileRecordsAllTags(records, 64, cursor, inci) > 0; n += 64) {
    }
}

// Edits of the list read, with undo steps, for the last part.
void Edit() {
    MeasSpecListMgr* list = GetMeasSpecListMgr();
    int count = list->GetMeasureCount();
    if (count == 0 || count > kMaxMeasuresRead)
        return;
    unsigned char record[kMeasureSpecSize];
    FUZZ_CHECK(list->LoadMeasure(1, record));
    FUZZ_CHECK(list->AppendMeasure(record, true) == count + 1);
    FUZZ_CHECK(list->CopyMeasure(count + 1, 1, true));
    FUZZ_CHECK(list->InsertMeasure(1, record, true));
    FUZZ_CHECK(list->DeleteMeasure(count + 2, true));
    FUZZ_CHECK(list->GetMeasureCount() == count + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreshDocuments documents(1);
    InputBytes in(data, size);
    uint8_t flags = 0;
    if (!in.Take(flags))
        return 0;
    UndoRecordingState = kUndoRecordingBulk;
    ResetOtherSwapMemory();
    ReadMeasureSpecStream(in, (flags & 1) != 0, DataVersionOf(static_cast<uint8_t>(flags >> 1)));
    UndoRecordingState = kUndoRecordingOn;
    ReadMeasureSpecBack();
    Edit();
    return 0;
}
