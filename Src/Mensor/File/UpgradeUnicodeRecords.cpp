/*
 * Converts text in records from the system code page to UTF-16 and changes the record lengths that
 * go with it. Strings are replaced in place, while bookmark names move to the text store and leave
 * only a number in the record. Every conversion reads the old bytes before it deletes or
 * overwrites them, and none checks whether a record was converted already, so each step must run
 * once per document.
 */
#include "Mensor/File/UpgradeUnicodeRecords.h"

#include "Mensor/File/Bookmarks.h"
#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/OtherMultiInci.h"
#include "Mensor/File/TextStore.h"
#include "Mensor/File/UpgradeDriver.h"
#include "Mensor/File/UpgradeRecordEdits.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <cstring>

namespace {

// The older bookmark: a name of 48 bytes in the system code page, then the 24 bytes of the current record.
constexpr int kOldNameBytes = 48;
// 48 + 24 makes 72 bytes, or six incidents, where the current record takes two.
constexpr int kOldBookmarkBytes = kOldNameBytes + static_cast<int>(sizeof(BookmarkRecord));
constexpr int kOldChannelBytes = 12;
constexpr int kChannelBytes = 24;

} // namespace

void ConvertStringsToUnicode(int16_t tag, int16_t first) {
    for (uint16_t cmper : OtherCmpersOf(tag)) {
        const int count = CountOtherIncis(tag, cmper);
        // The record has nothing at or after the string's first incident.
        if (count <= first)
            continue;
        ScvString text;
        LoadOtherScvString(tag, cmper, first, text);
        // An empty string past the record's start reads the same in both forms.
        if (first > 0 && text.GetLength() == 0)
            continue;
        // The old incidents go first, as the new string may need fewer and would leave old ones
        // behind it. With first 3 and count 5, incidents 3 and 4 are deleted and 0 to 2 stay.
        if (first == 0)
            DeleteOtherCmper(tag, cmper);
        else
            DeleteOtherIncis(tag, cmper, first, static_cast<int16_t>(count - first));
        SaveOtherUString(tag, cmper, first, ScvUString(text));
    }
}

void ConvertBookmarkNames() {
    AdvanceUpgradeProgress();
    for (uint16_t number : OtherCmpersOf(OtherTag::Bookmark)) {
        unsigned char old[kOldBookmarkBytes] = {};
        // The buffer starts as zeros, so a record shorter than 72 bytes reads as zeros from its
        // end on.
        LoadOtherMultiInci(OtherTag::Bookmark, number, 0, old, sizeof old);
        DeleteOtherCmper(OtherTag::Bookmark, number);
        BookmarkRecord record;
        std::memcpy(&record, old + kOldNameBytes, sizeof record);
        // The whole 48 bytes when no NUL ends the name sooner.
        char name[kOldNameBytes + 1] = {};
        std::memcpy(name, old, kOldNameBytes);
        const ScvUString text(name);
        // 0 stands for no name, so an empty name adds no text to the store.
        record.nameText = 0;
        if (text.GetStrLength() > 0)
            record.nameText = static_cast<int16_t>(AddTextW(text, TextTag::Bookmark));
        SaveOtherMultiInci(OtherTag::Bookmark, number, 0, &record, sizeof record);
    }
}

void ConvertRepeatTextsToUnicode() {
    AdvanceUpgradeProgress();
    ConvertStringsToUnicode(OtherTag::TextRepeatText);
    ConvertStringsToUnicode(OtherTag::RepeatEndingText);
}

void ExtendChannelRecords() {
    AdvanceUpgradeProgress();
    for (uint16_t cmper : OtherCmpersOf(OtherTag::Channel)) {
        unsigned char record[kChannelBytes] = {};
        // Only the old 12 bytes are asked for; a record that has fewer is skipped unchanged. Of
        // those 12, the first 8 survive.
        if (LoadOtherMultiInci(OtherTag::Channel, cmper, 0, record, kOldChannelBytes) < kOldChannelBytes)
            continue;
        // Bytes 8 on are the sound of the 2012 layout: none yet.
        std::memset(record + 8, 0, sizeof record - 8);
        SaveOtherMultiInci(OtherTag::Channel, cmper, 0, record, sizeof record);
    }
}

void ConvertChannelNamesToUnicode() {
    AdvanceUpgradeProgress();
    ConvertStringsToUnicode(OtherTag::ChannelName);
}
