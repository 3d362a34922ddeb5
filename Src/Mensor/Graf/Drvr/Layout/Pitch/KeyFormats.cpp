/*
 * Finds, numbers, deletes and repairs the records of key formats, and keeps the font numbers in
 * their attributes up to date. The font functions share one walk, ChangeKeyAttributes, and differ
 * only in the change they pass to it. Two notions of a used id run side by side: new ids and the
 * KeyFormat walks look at KeyFormat records alone, while ListUsedKeyFormatIds gathers ids from the
 * other key records too. EnsureKeyFormatRecords brings the two together by giving formats found by
 * the wider search a KeyFormat record.
 */
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyFormats.h"

#include "Mensor/File/Records/KeyFormatRecords.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <algorithm>

namespace {

// One record under one of the detail tags is enough; the key starts fresh for each tag so that
// each search begins at the start.
bool HasClefOctaves(uint16_t formatId) {
    for (int16_t tag : kKeyFormatDetailTags) {
        eDetailKey key;
        if (NextDetailInciOfCmper1(key, tag, formatId))
            return true;
    }
    return false;
}

// A format with a count must fit the high byte of a key word below 0x4000, which gives 2 to 63.
// Formats without a count take the whole word, from 0x4000 to 0x7FFF, leaving bit 15 clear.
constexpr uint16_t kFirstCountFormat = kMinorKeyFormat + 1;
constexpr uint16_t kLastCountFormat = (kKeyWordWithoutCount >> 8) - 1;
constexpr uint16_t kLastCustomFormat = 0x7FFF;

// Other key records under the id do not count here, so a format lacking its KeyFormat record looks
// free.
bool KeyFormatUsed(uint16_t id) {
    return CountOtherIncis(OtherTag::KeyFormat, id) > 0;
}

// The first id from the first one that has no KeyFormat record; the last one when every id up to it is used.
uint16_t FirstFreeKeyFormat(uint16_t first, uint16_t last) {
    for (uint32_t id = first; id <= last; ++id)
        if (!KeyFormatUsed(static_cast<uint16_t>(id)))
            return static_cast<uint16_t>(id);
    return last;
}

// Every KeySigAttrib incident of the current part (only the first of each format with firstOnly) handed to the
// change, saved when it answers that it changed the record; whether any did.
template <class Change> bool ChangeKeyAttributes(Change change, bool firstOnly = false) {
    constexpr int16_t kTag = OtherTag::KeySigAttrib;
    bool any = false;
    eOtherKey key;
    // The tag is checked as well because the walk can run on into records of another tag.
    while (NextOtherInci(key, kTag) && key.tag == kTag) {
        if (firstOnly && key.inci != 0)
            continue;
        const auto cmper = static_cast<uint16_t>(key.cmper);
        KeySigAttrib attributes{0, 0, 0, 0, 0, 0};
        // A change that answers false leaves the stored record alone, which lets the same walk
        // serve for pure queries.
        if (!LoadOtherInci(kTag, cmper, key.inci, &attributes) || !change(attributes))
            continue;
        SaveOtherInci(kTag, cmper, key.inci, &attributes);
        any = true;
    }
    return any;
}

} // namespace

bool RenumberKeyFontReference(int16_t from, int16_t to) {
    return from != to && ChangeKeyAttributes([&](KeySigAttrib& a) {
               if (a.aFontSym != from)
                   return false;
               a.aFontSym = to;
               return true;
           });
}

bool IsFontUsedByKeys(int16_t font) {
    bool used = false;
    ChangeKeyAttributes([&](KeySigAttrib& a) {
        // Answering false keeps the query from saving; the walk still visits the remaining records
        // after a match.
        used = used || a.aFontSym == font;
        return false;
    });
    return used;
}

void MarkKeyFontsUsed(BitVector& used) {
    ChangeKeyAttributes([&](KeySigAttrib& a) {
        // A negative number cannot be a bit index, so it is passed over.
        if (a.aFontSym >= 0)
            used.SetBit(a.aFontSym, true, false);
        return false;
    });
}

bool ShiftKeyFontReferences(int16_t first, int16_t delta) {
    return delta != 0 && ChangeKeyAttributes([&](KeySigAttrib& a) {
               // With first 5 and delta -1, font 7 becomes 6 while font 4 stays.
               if (a.aFontSym < first)
                   return false;
               a.aFontSym = static_cast<int16_t>(a.aFontSym + delta);
               return true;
           });
}

bool ClearKeyFontReference(int16_t font) {
    return font != 0 && RenumberKeyFontReference(font, 0);
}

bool ReplaceKeyFontReferences(int16_t from, int16_t to, bool onlyMatching, bool enabled) {
    return enabled && ChangeKeyAttributes(
                          [&](KeySigAttrib& a) {
                              // A record that already names the target is left out, so the result
                              // tells of real changes only.
                              if ((onlyMatching && a.aFontSym != from) || a.aFontSym == to)
                                  return false;
                              a.aFontSym = to;
                              return true;
                          },
                          true);
}

uint16_t NewCountKeyFormatId() {
    return FirstFreeKeyFormat(kFirstCountFormat, kLastCountFormat);
}

uint16_t NewCustomKeyFormatId() {
    return FirstFreeKeyFormat(kKeyWordWithoutCount, kLastCustomFormat);
}

bool NextKeyFormatId(uint16_t& id) {
    auto cmper = static_cast<int16_t>(id);
    if (!NextOtherCmper(OtherTag::KeyFormat, cmper))
        return false;
    id = static_cast<uint16_t>(cmper);
    return true;
}

bool NextCountKeyFormatId(uint16_t& id) {
    // The search runs on a copy, so the caller's id keeps its value when the next format lies
    // beyond 63.
    uint16_t next = id;
    if (!NextKeyFormatId(next) || next > kLastCountFormat)
        return false;
    id = next;
    return true;
}

bool NextCustomKeyFormatId(uint16_t& id) {
    // Starting from 0x3FFF makes 0x4000 itself the first id that can be found.
    uint16_t next = id == 0 ? static_cast<uint16_t>(kKeyWordWithoutCount - 1) : id;
    if (!NextKeyFormatId(next) || (next & 0x8000) != 0)
        return false;
    id = next;
    return true;
}

bool NextUsedKeyFormatId(uint16_t& id) {
    // The list is built again on each call, so records may be added or removed between two steps
    // of a walk, at the price of a full scan each time.
    for (uint16_t used : ListUsedKeyFormatIds())
        if (used > id) {
            id = used;
            return true;
        }
    return false;
}

void DeleteKeyFormat(uint16_t keyWord) {
    const uint16_t id = GetKeyFormatId(keyWord);
    KeySigAttrib attributes{0, 0, 0, 0, 0, 0};
    // The symbol list is stored under its own number, known here only from the attributes, so it
    // has to be read and deleted before the format's records go.
    if (LoadOtherInci(OtherTag::KeySigAttrib, id, 0, &attributes) && attributes.aSymbolList != 0)
        DeleteAllDetailsOfCmp1(DetailTag::KeySymbolList, static_cast<uint16_t>(attributes.aSymbolList));
    DeleteKeyFormatRecords(id);
}

std::vector<uint16_t> ListUsedKeyFormatIds() {
    std::vector<uint16_t> ids;
    for (int16_t tag : kKeyFormatOtherTags)
        for (uint16_t id : OtherCmpersOf(tag))
            ids.push_back(id);
    for (int16_t tag : kKeyFormatDetailTags) {
        eDetailKey key;
        // The walk moves forward by one record each step and ends at the last record of the tag.
        while (NextDetailInci(key, tag) && key.tag == tag)
            ids.push_back(static_cast<uint16_t>(key.cmper1));
    }
    // A format usually turns up under several tags. Sorting brings the repeats together for
    // unique, and MergeKeyFormat's binary search depends on the order.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void EnsureKeyFormatRecords() {
    for (uint16_t id = 0; NextUsedKeyFormatId(id);) {
        // The words start at zero for a format without a record; one that has a record gets its
        // own words saved back.
        int16_t words[6] = {};
        LoadOtherInci(OtherTag::KeyFormat, id, 0, words);
        SaveOtherInci(OtherTag::KeyFormat, id, 0, words);
    }
}

bool SyncKeyClefOctavesFlag(uint16_t formatId, KeySigAttrib* attributes) {
    const bool has = HasClefOctaves(formatId);
    const auto apply = [has](KeySigAttrib& a) {
        a.flags = static_cast<int16_t>(has ? a.flags | KeySigAttrib::kClefOctaveTables
                                           : a.flags & ~KeySigAttrib::kClefOctaveTables);
    };
    if (attributes) {
        apply(*attributes);
        return has;
    }
    KeySigAttrib stored{0, 0, 0, 0, 0, 0};
    // Without a stored attribute record there is no flag to correct, and none is created.
    if (!LoadOtherInci(OtherTag::KeySigAttrib, formatId, 0, &stored))
        return has;
    const int16_t before = stored.flags;
    apply(stored);
    // Saving only on a difference avoids rewriting records that already agree with the tables.
    if (stored.flags != before)
        SaveOtherInci(OtherTag::KeySigAttrib, formatId, 0, &stored);
    return has;
}

void UpkeepKeyFormats() {
    EnsureKeyFormatRecords();
    for (uint16_t id : ListUsedKeyFormatIds())
        SyncKeyClefOctavesFlag(id, nullptr);
}
