#include "Mensor/Graf/Drvr/Layout/Upgrade/PercussionMapOlder.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvString.h"

#include <vector>

namespace {

constexpr uint16_t kRefusedIndex = 0x8000;
constexpr int kLastMidiKey = 127;
// The note type of a key without one, and the first of the fallback types counted down.
constexpr uint16_t kNoKeyNoteType = 0xFFF, kFirstFallbackNoteType = 0xFFE;

struct OldPercNoteInfo {
    int16_t mapId = 0;
    int16_t incident = 0;
    OldPercussionEntry entry;
};

} // namespace

PercussionNoteInfo ConvertOldPercussionEntry(const OldPercussionEntry& old, int fontKind) {
    PercussionNoteInfo entry;
    entry.noteType = old.noteType;
    entry.staffPosition = old.staffPosition;
    const MENSORFONT font = MENSORFONT::OfKind(fontKind);
    for (int i = 0; i < 4; ++i) {
        const uint16_t code = old.noteheads[i];
        entry.noteheads[i] = code == 0 ? 0 : FontCharToUnicode(static_cast<uint8_t>(code & 0xFF), font.font);
    }
    return entry;
}

void ConvertOldPercNoteInfo() {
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

OldPercussionEntry ConvertToOldPercussionEntry(const PercussionNoteInfo& entry, int fontKind) {
    OldPercussionEntry old;
    old.noteType = entry.noteType;
    old.staffPosition = entry.staffPosition;
    const MENSORFONT font = MENSORFONT::OfKind(fontKind);
    for (int i = 0; i < 4; ++i)
        old.noteheads[i] = entry.noteheads[i] == 0 ? 0 : UnicodeToFontChar(entry.noteheads[i], font.font);
    return old;
}

void PercussionMap::SaveOldLayout(int16_t mapId) const {
    constexpr int16_t kNameTag = OtherTag::PercussionMapName;
    DeleteOtherRecords(kNameTag, static_cast<uint16_t>(mapId));
    SavePercussionMapName8(mapId, ScvString(name));
    DeletePercussionEntries(mapId);
    if (GetConversionTargetVersion() > kLastOldPercussionEntryVersion)
        return;
    for (int k = 0; k < entries.GetSize() && k < kRefusedIndex; ++k) {
        const OldPercussionEntry old = ConvertToOldPercussionEntry(entries[k]);
        SaveOtherInci(OtherTag::PercussionNote, static_cast<uint16_t>(mapId), static_cast<int16_t>(k), &old);
    }
}

uint16_t PercussionMap::AddOldEntry(const OldestPercussionEntry& oldest) {
    uint16_t type = oldest.midiKey >= 0 && oldest.midiKey <= kLastMidiKey ? GetNoteTypeOfKeyForRef(0, oldest.midiKey)
                                                                          : kNoKeyNoteType;
    uint16_t fallback = kFirstFallbackNoteType;
    OldPercussionEntry old;
    old.staffPosition = oldest.staffPosition;
    old.noteheads[0] = oldest.shortNotehead;
    for (int i = 1; i < 4; ++i)
        old.noteheads[i] = oldest.otherNotehead;
    PercussionNoteInfo entry = ConvertOldPercussionEntry(old, kOlderLibraryNoteheadFontKind);
    entry.noteType = type;
    for (PercussionNoteInfo there; FindEntryByType(entry.noteType, there);) {
        if (there == entry)
            return entry.noteType;
        uint16_t next = entry.noteType;
        if (!NextPercNoteTypeVariant(next))
            next = fallback--;
        entry.noteType = next;
    }
    AddEntry(entry);
    return entry.noteType;
}
