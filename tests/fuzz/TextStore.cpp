// The text store as the score-file reader fills it: texts of any bytes under the numbers and tags a file names
// (the lyric, block and other text tags, and the two-letter tags of older files), stored without and with the
// conversion of a document being upgraded from a version that held 8-bit texts; then every text read back raw,
// converted and as UTF-16, the numbers walked, and the edits that follow a read (append, duplicate, delete).
// Input: a flags byte (bit 0 converting, bits 1-3 the data version), then texts: uint16 tag selector, uint16
// number, uint16 length, the bytes.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <iterator>

namespace {

struct TextHead {
    uint16_t tag;
    uint16_t number;
    uint16_t length;
};

// The tag selector: mostly the text tags of current files, else any tag that the store keeps or refuses.
uint16_t TagOf(uint16_t selector) {
    if (selector & 0x8000)
        return static_cast<uint16_t>(selector & 0x7FFF) + kTextTagBase;
    return static_cast<uint16_t>(kFirstTextTag + selector % kTextTagCount);
}

constexpr uint32_t kVersions[] = {kCurrentLayoutVersion, 0x11000292, 0x11000200, 0x0C000223, 0x05000004, 0};

// Every text of the tag, walked by number, read in every form.
void ReadTag(uint16_t tag) {
    int n = 0;
    for (uint16_t number = GetAdjacentTextNumber(tag, 0, true); number != 0 && n < 4096;
         number = GetAdjacentTextNumber(tag, number, true), ++n) {
        FUZZ_CHECK(IsTextNumber(number) && TextExists(tag, number));
        ScvString raw, text;
        FUZZ_CHECK(LoadTextRaw(tag, number, raw));
        FUZZ_CHECK(GetTextBytes(tag, number) != nullptr);
        LoadText(tag, number, text);
        ScvUString wide;
        LoadTextUString(tag, number, wide);
        FUZZ_CHECK(TextsEqual(tag, number, number));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreshDocuments documents(1);
    InputBytes in(data, size);
    uint8_t flags = 0;
    if (!in.Take(flags))
        return 0;
    UpgradeDriverState::converting = (flags & 1) != 0;
    UpgradeDriverState::dataVersion = kVersions[(flags >> 1) % std::size(kVersions)];
    UndoRecordingState = kUndoRecordingBulk;
    uint16_t tags[64];
    int tagCount = 0;
    for (TextHead head; in.Take(head);) {
        const uint8_t* bytes = in.TakeBytes(head.length);
        if (!bytes)
            break;
        uint16_t tag = TagOf(head.tag);
        bool stored = SaveText(tag, head.number, reinterpret_cast<const char*>(bytes), head.length);
        FUZZ_CHECK(!stored || (IsStoredTextTag(tag) && IsTextNumber(head.number)));
        if (stored && tagCount < 64)
            tags[tagCount++] = tag;
    }
    UndoRecordingState = kUndoRecordingOn;
    for (int t = 0; t < tagCount; ++t)
        ReadTag(tags[t]);
    for (int t = 0; t < tagCount; ++t) {
        uint16_t first = GetAdjacentTextNumber(tags[t], 0, true);
        if (first == 0)
            continue;
        uint16_t copy = DuplicateText(tags[t], first);
        AppendTextBytes(tags[t], first, "^end", 4);
        if (copy != 0)
            FUZZ_CHECK(DeleteText(tags[t], copy));
        ReadTag(tags[t]);
    }
    FUZZ_CHECK(CountTexts() >= 0);
    ResetUpgradeDriverState();
    return 0;
}
