/*
 * Merges each font's info record and name under the FontName tag: info in incident 0, name from
 * incident 1 on. Fonts without an info record get the default one.
 */
#include "Mensor/File/UpgradeFontRecords.h"

#include "Mensor/File/OtherMultiInci.h"
#include "Mensor/File/UpgradeDriver.h"
#include "Mensor/File/UpgradeRecordEdits.h"

#include <vector>

namespace {

constexpr int kOldFontNameBytes = 128;
// The info record of a font that had none of its own.
constexpr IncidentWords kDefaultFontInfo = {{0x2001, 0, 0, 0, 0, 0}};
constexpr int16_t kNameIncident = 1;

} // namespace

void RebuildFontInfoRecords() {
    AdvanceUpgradeProgress();
    // Font numbers are gathered first because the second loop deletes and rewrites the very
    // records this walk visits.
    std::vector<uint16_t> fonts;
    eOtherKey key;
    key.tag = kNoTag;
    key.cmper = 0;
    while (NextOtherInci(key, OtherTag::FontName))
        if (key.inci == 0)
            fonts.push_back(static_cast<uint16_t>(key.cmper));
    for (uint16_t font : fonts) {
        char name[kOldFontNameBytes + 1] = {};
        const int length = LoadOtherString(OtherTag::FontName, font, 0, name, sizeof name);
        DeleteOtherRecords(OtherTag::FontName, font);
        // The old record is already deleted here, so a font with an empty or unreadable name drops
        // out of the list.
        if (length <= 0 || name[0] == 0)
            continue;
        IncidentWords info;
        if (LoadOtherInci(OtherTag::FontInfo, font, 0, info.w))
            DeleteOtherRecords(OtherTag::FontInfo, font);
        else
            info = kDefaultFontInfo;
        SaveOtherInci(OtherTag::FontName, font, 0, info.w);
        SaveOtherString(OtherTag::FontName, font, kNameIncident, name);
    }
}
