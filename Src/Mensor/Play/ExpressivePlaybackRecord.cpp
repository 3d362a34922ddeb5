/*
 * Reads and writes the playback settings as a raw block of bytes, touching just the fields it
 * knows, so the other bytes pass through unchanged. Loading a document without a full record makes
 * one from the program-wide default and stores it, so a load can edit the document, while a plain
 * read does not. The rest are lookups on the style table and unit conversions that need no record.
 */
#include "Mensor/Play/ExpressivePlaybackRecord.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"

#include <cmath>
#include <cstring>

namespace {
constexpr uint16_t kRecordCmper = 1;
constexpr size_t kStyleOffset = 12;
constexpr size_t kCustomSwingOffset = 14;
constexpr int16_t kCustomWithoutSwing = -1;
constexpr int16_t kQuarterSwing = 1024;
constexpr int16_t kDottedEighthSwing = 768;

bool byDefault = false;
const GlobalReset byDefaultReset([] { byDefault = false; });

int16_t WordAt(const uint8_t* bytes, size_t offset) {
    int16_t value;
    // Copied bytewise because the record is a byte array with no alignment guarantee for an int16.
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}
} // namespace

int16_t ExpressivePlaybackRecord::Style() const {
    return WordAt(bytes, kStyleOffset);
}

void ExpressivePlaybackRecord::SetStyle(int16_t key) {
    std::memcpy(bytes + kStyleOffset, &key, sizeof key);
}

bool ExpressivePlaybackRecord::IsCustomWithoutSwing() const {
    return WordAt(bytes, kCustomSwingOffset) == kCustomWithoutSwing;
}

int StyleIndexOfKey(int16_t key) {
    for (size_t i = 0; i < PlaybackStyle::kMenuKeys.size(); ++i)
        if (PlaybackStyle::kMenuKeys[i] == key)
            return static_cast<int>(i);
    // A miss returns the table size, not -1, because -1 is itself a key in the table, at index 0.
    return static_cast<int>(PlaybackStyle::kMenuKeys.size());
}

int16_t StyleKeyOfIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= PlaybackStyle::kMenuKeys.size())
        return PlaybackStyle::kNone;
    return PlaybackStyle::kMenuKeys[static_cast<size_t>(index)];
}

bool StyleSetsSwing(int16_t key, int16_t* swing) {
    int16_t value = 0;
    switch (key) {
    case 1:
    case 6:
        // These styles do set the swing, to 0, and so return true; the default case returns false
        // and leaves the caller's value alone.
        break;
    case PlaybackStyle::kSwing:
        value = kQuarterSwing;
        break;
    case 13:
    case 16:
        value = kDottedEighthSwing;
        break;
    default:
        return false;
    }
    // A null pointer is accepted by callers that just ask whether the style sets the swing.
    if (swing)
        *swing = value;
    return true;
}

bool ReadExpressivePlaybackSettings(ExpressivePlaybackRecord& record) {
    return LoadOtherMultiInci(OtherTag::PlaybackStyle, kRecordCmper, 0, record.bytes,
                              ExpressivePlaybackRecord::kBytes) >= ExpressivePlaybackRecord::kBytes;
}

bool LoadExpressivePlaybackSettings(ExpressivePlaybackRecord& record) {
    if (ReadExpressivePlaybackSettings(record))
        return true;
    // A short read may have filled some of the bytes, so the record starts again from zeros before
    // the style goes in.
    record = ExpressivePlaybackRecord{};
    int16_t style = PlaybackStyle::kNone;
    if (byDefault)
        style = GetDocOptions().playbackSwing < 1 ? PlaybackStyle::kStandard : PlaybackStyle::kSwing;
    record.SetStyle(style);
    StartEditTransaction(LibraryString::StorePlaybackStyleCaption, EditRecording::Forced);
    SaveExpressivePlaybackSettings(record);
    EndEditTransaction(true, true);
    // False means that no full record was found; the caller's record still holds usable defaults.
    return false;
}

bool SaveExpressivePlaybackSettings(const ExpressivePlaybackRecord& record) {
    return SaveOtherMultiInci(OtherTag::PlaybackStyle, kRecordCmper, 0, record.bytes,
                              ExpressivePlaybackRecord::kBytes) > 0;
}

bool GetExpressivePlaybackByDefault() {
    return byDefault;
}

void SetExpressivePlaybackByDefault(bool on) {
    byDefault = on;
}

double PlaybackValueToDisplay(int32_t stored, int mode) {
    switch (mode) {
    case 0:
        // The factor is 1 / 61.44, the inverse of the one in DisplayToPlaybackValue: 3072 shows as
        // 100, 0 as 50 and -3072 as 0.
        return stored * 0.01627604167 + 50;
    case 1:
        return stored * 0.09765625;
    case 2:
        return stored / 6.0;
    default:
        return 0;
    }
}

int32_t DisplayToPlaybackValue(double shown, int mode) {
    double stored = 0;
    switch (mode) {
    case 0:
        stored = (shown - 50) * 61.44;
        break;
    case 1:
        stored = shown * 10.24;
        break;
    case 2:
        stored = shown * 6;
        break;
    default:
        return 0;
    }
    // Floor makes halves go up for negative values too: in mode 2, 0.25 gives 1.5 and stores 2,
    // while -0.25 gives -1.5 and stores -1.
    return static_cast<int32_t>(std::floor(stored + 0.5));
}
