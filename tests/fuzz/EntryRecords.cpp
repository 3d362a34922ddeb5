// The entry store as the score-file reader fills it: 38-byte entry records (a head record with the first notes,
// then up to two records of further notes), or the 32-byte records of old files staged and converted into
// entries. What was stored is loaded and written back; the written records read into a fresh document must
// give the same records again. Input: a flags byte (bit 0 old records), then the records.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Util/MensorErrors.h"

#include <vector>

namespace {

struct LegacyFileRecord {
    int32_t number;
    int32_t words[8];
};

std::vector<NEWENTRY> WriteEntries() {
    std::vector<NEWENTRY> records;
    NEWENTRY cursor{};
    while (NextEntryRecordForFile(cursor))
        records.push_back(cursor);
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreshDocuments documents(2);
    SetCurrentDocument(documents[0]);
    UndoRecordingState = kUndoRecordingBulk;
    InputBytes in(data, size);
    uint8_t flags = 0;
    if (!in.Take(flags))
        return 0;
    if (flags & 1) {
        for (LegacyFileRecord r; in.Take(r);)
            StoreOlderEntry(r.number, r.words);
        ConvertLegacyEntries();
    } else {
        for (NEWENTRY r; in.Take(r);) {
            int result = ReadEntryRecordFromFile(r);
            FUZZ_CHECK(result == 0 || result == MensorError::RecordRefused || result == MensorError::Damaged);
        }
    }
    UndoRecordingState = kUndoRecordingOff;

    int32_t count = 0;
    for (int32_t number = GetNextEntryNumber(0); number > 0; number = GetNextEntryNumber(number), ++count) {
        ENTRYREC record;
        FUZZ_CHECK(LoadEntry(number, record));
        FUZZ_CHECK(record.number == number && record.count >= 0 && record.count <= kMaxEntryNotes);
    }
    FUZZ_CHECK(count == CountEntries());

    std::vector<NEWENTRY> written = WriteEntries();
    SetCurrentDocument(documents[1]);
    UndoRecordingState = kUndoRecordingBulk;
    for (const NEWENTRY& r : written)
        FUZZ_CHECK(ReadEntryRecordFromFile(r) == 0);
    UndoRecordingState = kUndoRecordingOff;
    std::vector<NEWENTRY> again = WriteEntries();
    FUZZ_CHECK(again.size() == written.size());
    FUZZ_CHECK(again.empty() || std::memcmp(again.data(), written.data(), again.size() * sizeof(NEWENTRY)) == 0);
    return 0;
}
