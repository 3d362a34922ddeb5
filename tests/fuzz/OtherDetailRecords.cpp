// The Others and Details record stores as the score-file reader fills them: whole records of the record sections
// (every part, masks of partially shared records), runs of 16-byte file records of the score's incidents, both
// byte orders and several data versions; then every part's reads and the writers' walks over what was stored.
// Input: a flags byte (bit 0 the other byte order, bits 1-2 the data version), then items, each a kind byte
// (Others record, Details record, Others file records, Details file records) and its bytes.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"
#include "RecordStream.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Transport/HeldPartRecords.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Util/MensorErrors.h"

namespace {

enum OtherDetailKind : uint8_t {
    kOtherRecord,
    kDetailRecord,
    kOtherFileRecords,
    kDetailFileRecords,
    kOtherDetailKinds
};
constexpr int kMostOtherDetailRecords = 255;

// A document that is open beside the one read into: two parts and records of every family.
void FillOpenDocument() {
    int16_t value[6] = {1, 2, 3, 4, 5, 6};
    for (uint16_t part = 0; part <= 2; ++part)
        FUZZ_CHECK(SaveOtherInci(OtherTag::PartDefinition, part, 0, value));
    FUZZ_CHECK(SaveOtherInci(OtherTag::ExpressionOrder, 3, 0, value));
    FUZZ_CHECK(SaveDetailInci(DetailTag::BeamStartList, 1, 2, 0, value));
    SetCurrentPart(2, false);
    FUZZ_CHECK(SaveOtherInci(OtherTag::BeatChart, 4, 0, value));
    SetCurrentPart(0, false);
}

void ReadOtherDetailStream(InputBytes& in, bool swapped, int32_t version) {
    HeldPartRecords held;
    OtherRec block;
    DetailRec record;
    OtherRecPre2007 others[kMostOtherDetailRecords];
    DetailRecPre2007 details[kMostOtherDetailRecords];
    uint8_t kind = 0;
    while (in.Take(kind)) {
        switch (kind % kOtherDetailKinds) {
        case kOtherRecord:
            if (!ReadOtherRecord(in, swapped, block))
                return;
            // A record with tag 0 or below is passed over.
            if ((swapped ? Reversed(block.key.tag) : block.key.tag) <= 0)
                break;
            if (swapped)
                ByteSwapOtherRecBlock(block, version, version, 0x8000);
            held.Store(block, version);
            break;
        case kDetailRecord:
            if (!ReadDetailRecord(in, swapped, record))
                return;
            if ((swapped ? Reversed(record.key.tag) : record.key.tag) <= 0)
                break;
            if (swapped)
                ByteSwapDetailRecBlock(record, version, version);
            held.Store(record, version);
            break;
        case kOtherFileRecords: {
            int n = ReadOtherFileRecords(in, others, kMostOtherDetailRecords);
            for (int i = 0; swapped && i < n; ++i)
                SwapOlderOtherRecord(others[i], version, version);
            FUZZ_CHECK(StoreOtherFileRecs(others, n, version) <= n);
            break;
        }
        case kDetailFileRecords: {
            int n = ReadDetailFileRecords(in, details, kMostOtherDetailRecords);
            for (int i = 0; swapped && i < n; ++i)
                SwapOlderDetailRecord(details[i], version, version);
            FUZZ_CHECK(StoreDetailFileRecords(details, n, version) <= n);
            break;
        }
        }
    }
    int finished = held.Finish();
    FUZZ_CHECK(finished == 0 || finished == MensorError::RecordRefused);
    FUZZ_CHECK(held.Empty());
}

// Every part the document defines reads every incident; the writers' walks find only defined parts.
void ReadOtherDetailBack() {
    for (int part = 0; part <= GetHighestPartId(); ++part) {
        if (!IsDefinedPart(static_cast<int16_t>(part)))
            continue;
        SetCurrentPart(static_cast<uint16_t>(part), false);
        int16_t bytes[6];
        eOtherKey ok;
        ok.tag = 0;
        for (int n = 0; NextOtherInciAllTags(ok) && n < 4096; ++n)
            LoadOtherInci(ok.tag, static_cast<uint16_t>(ok.cmper), ok.inci, bytes);
        eDetailKey dk;
        dk.tag = 0;
        for (int n = 0; NextDetailInciAllTags(dk) && n < 4096; ++n)
            LoadDetailInci(dk.tag, static_cast<uint16_t>(dk.cmper1), static_cast<uint16_t>(dk.cmper2), dk.inci, bytes);
    }
    SetCurrentPart(0, false);
    OtherRec block;
    block.key.tag = 0;
    while (NextOtherBlockAllTags(block))
        FUZZ_CHECK(IsDefinedPart(block.key.part));
    DetailRec record;
    record.key.tag = 0;
    while (eDocList::NextDetailRecord(record))
        FUZZ_CHECK(IsDefinedPart(record.key.part));
    OtherRecPre2007 others[64];
    OtherRecPre2007 cursor{};
    int inci = -1;
    while (NextOtherFileRecordsAllTags(others, 64, cursor, inci) > 0) {
    }
    DetailRecPre2007 details[64];
    DetailRecPre2007 at{};
    int index = -1;
    while (NextDetailFileRecordsAllTags(details, 64, at, index) > 0) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreshDocuments documents(2);
    UndoRecordingState = kUndoRecordingOff;
    SetCurrentDocument(documents[0]);
    FillOpenDocument();
    uint64_t open = RecordsFingerprint();
    SetCurrentDocument(documents[1]);

    InputBytes in(data, size);
    uint8_t flags = 0;
    if (!in.Take(flags))
        return 0;
    int32_t version = DataVersionOf(static_cast<uint8_t>(flags >> 1));
    UndoRecordingState = kUndoRecordingBulk;
    ResetOtherSwapMemory();
    ResetDetailSwapMemory();
    ReadOtherDetailStream(in, (flags & 1) != 0, version);
    UndoRecordingState = kUndoRecordingOff;
    ReadOtherDetailBack();

    SetCurrentDocument(documents[0]);
    FUZZ_CHECK(RecordsFingerprint() == open);
    return 0;
}
