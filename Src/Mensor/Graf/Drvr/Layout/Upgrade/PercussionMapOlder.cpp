#include "Mensor/Graf/Drvr/Layout/Upgrade/PercussionMapOlder.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Util/MensorFont.h"

#include <vector>

namespace {

// The noteheads of the current layout are characters of the percussion notehead font kind.
constexpr int kPercussionNoteheadFontKind = 28;
constexpr uint16_t kRefusedIndex = 0x8000;

struct OldPercNoteInfo {
    int16_t mapId = 0;
    int16_t incident = 0;
    OldPercussionEntry entry;
};

} // namespace

PercussionNoteInfo ConvertOldPercussionEntry(const OldPercussionEntry& old) {
    PercussionNoteInfo entry;
    entry.noteType = old.noteType;
    entry.staffPosition = old.staffPosition;
    const MENSORFONT font = MENSORFONT::OfKind(kPercussionNoteheadFontKind);
    for (int i = 0; i < 4; ++i) {
        const uint16_t code = old.noteheads[i];
        entry.noteheads[i] = code == 0 ? 0 : FontCharToUnicode(static_cast<uint8_t>(code & 0xFF), font.font);
    }
    return entry;
}

void UpgradePercussionEntries() {
    if (!IsConvertingDocument() || GetDataVersion() > kLastOldPercussionEntryVersion)
        return;
    constexpr int16_t kTag = OtherTag::PercussionNote;
    std::vector<OldPercNoteInfo> entries;
    eOtherKey key;
    while (NextOtherInci(key, kTag) && key.tag == kTag) {
        OldPercNoteInfo info{key.cmper, key.inci, {}};
        if (LoadOtherInci(kTag, static_cast<uint16_t>(key.cmper), key.inci, &info.entry))
            entries.push_back(info);
    }
    // The two-incident entries are twice as long: every old one is read before the first is written.
    for (const OldPercNoteInfo& info : entries) {
        if (static_cast<uint16_t>(info.incident) & kRefusedIndex)
            continue;
        SavePercussionEntry(info.mapId, info.incident, ConvertOldPercussionEntry(info.entry));
    }
}
