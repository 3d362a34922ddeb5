// A virtual instrument's state as older score files keep it: a 'VP' record (int32 size, then the bytes) in chunks at
// a cmper and at cmper × 5000 + 1000 on. Input: a byte giving where the first chunk ends (in incidents of 12 bytes,
// times 256), then the record's bytes, as whole incidents. A state read is exactly the size the record gives and
// the bytes after it.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentDocumentSetup.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr uint16_t kCmper = 3, kSecondChunk = 16000;
    FreshDocuments documents(1);
    SetCurrentDocument(documents[0]);
    UndoRecordingState = kUndoRecordingBulk;
    InputBytes in(data, size);
    uint8_t split = 0;
    if (!in.Take(split))
        return 0;
    // A record holds whole incidents, in the store as in every file (whose reader refuses other lengths): the bytes
    // are taken as the store keeps them, the last incident filled with zeros.
    std::vector<uint8_t> padded(in.TakeBytes(in.Left()), data + size);
    padded.resize((padded.size() + 11) / 12 * 12);
    const size_t length = padded.size();
    const uint8_t* record = padded.data();
    // The record as the score file left it: its first part at the cmper, the rest where the next chunk lies.
    const size_t first = std::min(length, size_t{split} * 256 * 12);
    if (first > 0)
        SaveOtherMultiInci(OtherTag::VirtualInstrumentPreset, kCmper, 0, record, static_cast<int>(first));
    if (length > first)
        SaveOtherMultiInci(OtherTag::VirtualInstrumentPreset, kSecondChunk, 0, record + first,
                           static_cast<int>(length - first));
    VirtualInstrumentPresetGlob state;
    if (!LoadOldState(kCmper, state))
        return 0;
    int32_t stated = 0;
    FUZZ_CHECK(length >= 4);
    std::memcpy(&stated, record, 4);
    FUZZ_CHECK(state.size == stated && stated > 0);
    // Incidents are whole: what was stored reads back padded to 12 bytes, and no more.
    auto whole = [](size_t n) { return (n + 11) / 12 * 12; };
    FUZZ_CHECK(static_cast<size_t>(stated) + 4 <= whole(first) + whole(length - first));
    const size_t stored = std::min(static_cast<size_t>(stated), first > 4 ? first - 4 : 0);
    FUZZ_CHECK(std::memcmp(state.data, record + 4, stored) == 0);
    return 0;
}
