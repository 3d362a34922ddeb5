/*
 * Rewrites page and system records into their newer layouts. Page specs are put together from up
 * to three old records for each page, system resize records move from an old tag to a new one, and
 * ossia assignments are narrowed under their own tag. Source records are deleted only once their
 * contents have been read.
 */
#include "Mensor/File/Upgrade/UpgradePageRecords.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The old page record: flags in word 5; 0x0200 becomes the new flag 0x0001, 0x0800 says that an OldPagePercent
// record holds the page's percentage (with its own flag 0x4000 for the new flag 0x0002).
constexpr int kPageFlagWord = 5;
constexpr uint16_t kOldPageFlag1 = 0x0200, kOldHasPercent = 0x0800, kOldPercentFlag = 0x4000;
constexpr uint16_t kNewPageFlag1 = 0x0001, kNewPageFlag2 = 0x0002;
constexpr int kPageSpecWords = 12;
// The new spec holds the copied words in 0 to 4, flags in 5, margins in 6 to 9 and the percentage
// in 10; word 11 stays zero.
constexpr int kMarginsWord = 6, kPercentWord = 10;
constexpr int16_t kFullSize = 100;

// Bytes 6-9 of a system resize record: the percentage times 100.
constexpr int kResizeLongByte = 6;
constexpr int kPercentScale = 100;

constexpr int16_t kShortValueLimit = 0x7FFF;

// Copies bytes because the offsets used here, 2 and 6, are not multiples of four. Offset 2 covers
// words 1 and 2, in the machine's byte order.
int32_t LongAtByte(const int16_t* words, int byte) {
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(words) + byte, sizeof value);
    return value;
}

} // namespace

void ConvertPageSpecs() {
    AdvanceUpgradeProgress();
    for (uint16_t page : OtherCmpersOf(OtherTag::PageSpec)) {
        IncidentWords old;
        if (!LoadOtherInci(OtherTag::PageSpec, page, 0, old.w))
            continue;
        int16_t spec[kPageSpecWords] = {};
        std::copy(old.w, old.w + kPageFlagWord, spec); // height, width, first system
        spec[kPercentWord] = kFullSize;
        const auto oldFlags = static_cast<uint16_t>(old.w[kPageFlagWord]);
        uint16_t flags = (oldFlags & kOldPageFlag1) ? kNewPageFlag1 : 0;
        IncidentWords percent;
        // Old flags 0x0A00 with a percentage record of 85 that carries 0x4000 give new flags
        // 0x0003 and 85 percent. Without 0x0800 the page gets 100 percent and 0x0002.
        if (!(oldFlags & kOldHasPercent)) {
            flags |= kNewPageFlag2;
        } else if (LoadOtherInci(OtherTag::OldPagePercent, page, 0, percent.w)) {
            // A stored 0 keeps the 100 set above.
            if (percent.w[0] != 0)
                spec[kPercentWord] = percent.w[0];
            if (static_cast<uint16_t>(percent.w[kPageFlagWord]) & kOldPercentFlag)
                flags |= kNewPageFlag2;
        }
        spec[kPageFlagWord] = static_cast<int16_t>(flags);
        IncidentWords margins;
        LoadOtherInci(OtherTag::OldPageMargins, page, 0, margins.w);
        std::copy(margins.w, margins.w + 4, spec + kMarginsWord);
        SaveOtherIncis(OtherTag::PageSpec, page, 0, kPageSpecWords / kOtherInciWords, spec);
    }
    // After the loop, since each page reads its own margins and percentage from these tags.
    DeleteAllOthersOfTag(OtherTag::OldPageMargins);
    DeleteAllOthersOfTag(OtherTag::OldPagePercent);
}

void ConvertSystemResizeRecords() {
    AdvanceUpgradeProgress();
    // Clears the new tag first so that records already there do not mix with the converted ones.
    DeleteAllOthersOfTag(OtherTag::SystemResize);
    ForEachOtherIncident(OtherTag::OldSystemResize, [](const eOtherKey& key, int16_t* old) {
        int16_t w[kOtherInciWords] = {old[0], old[1], 0, 0, 0, old[5]};
        // 85 becomes 8500. The result needs 32 bits, as 400 percent already gives 40000.
        const int32_t percent = old[2] * kPercentScale;
        std::memcpy(reinterpret_cast<unsigned char*>(w) + kResizeLongByte, &percent, sizeof percent);
        SaveOtherInci(OtherTag::SystemResize, static_cast<uint16_t>(key.cmper), key.inci, w);
        return false;
    });
    DeleteAllOthersOfTag(OtherTag::OldSystemResize);
}

void ConvertPageOssiaAssignments() {
    AdvanceUpgradeProgress();
    struct Old {
        eOtherKey key;
        IncidentWords words;
    };
    // The records are collected first because the new ones go under the same tag, which is emptied
    // in between.
    std::vector<Old> old;
    ForEachOtherIncident(OtherTag::PageOssiaAssign, [&](const eOtherKey& key, int16_t* w) {
        Old o{key, {}};
        std::copy(w, w + kOtherInciWords, o.words.w);
        old.push_back(o);
        return false;
    });
    DeleteAllOthersOfTag(OtherTag::PageOssiaAssign);
    // Caps large values: 40000 becomes 32767, while 120 stays 120.
    auto limited = [](int32_t value) { return static_cast<int16_t>(std::min<int32_t>(value, kShortValueLimit)); };
    for (const Old& o : old) {
        // Two 32-bit values shrink to one word each, so old word 5 moves up to word 3.
        const int16_t w[kOtherInciWords] = {
            o.words.w[0], limited(LongAtByte(o.words.w, 2)), limited(LongAtByte(o.words.w, 6)), o.words.w[5], 0, 0};
        SaveOtherInci(OtherTag::PageOssiaAssign, static_cast<uint16_t>(o.key.cmper), o.key.inci, w);
    }
}
