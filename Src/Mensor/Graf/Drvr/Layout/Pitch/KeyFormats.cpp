#include "Mensor/Graf/Drvr/Layout/Pitch/KeyFormats.h"

#include "Mensor/File/Records/KeyFormatRecords.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <algorithm>

namespace {

bool HasClefOctaves(uint16_t formatId) {
    for (int16_t tag : kKeyFormatDetailTags) {
        eDetailKey key;
        if (NextDetailInciOfCmper1(key, tag, formatId))
            return true;
    }
    return false;
}

} // namespace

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
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void EnsureKeyFormatRecords() {
    for (uint16_t id : ListUsedKeyFormatIds()) {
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
    if (!LoadOtherInci(OtherTag::KeySigAttrib, formatId, 0, &stored))
        return has;
    const int16_t before = stored.flags;
    apply(stored);
    if (stored.flags != before)
        SaveOtherInci(OtherTag::KeySigAttrib, formatId, 0, &stored);
    return has;
}

void UpkeepKeyFormats() {
    EnsureKeyFormatRecords();
    for (uint16_t id : ListUsedKeyFormatIds())
        SyncKeyClefOctavesFlag(id, nullptr);
}
