/*
 * Converts chord suffix elements and font fretboard characters from 8-bit font characters to code
 * points. RegroupRecords125 and WidenOlderSuffixElement share SuffixElementFromOld, so a suffix
 * upgraded in the document and a single element passed in follow the same rules. Both upgrades of
 * stored records expect the old layout; a second run would read the new fields as old ones.
 */
#include "Mensor/File/Upgrade/UpgradeChordSuffixes.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/File/Upgrade/UpgradeSteps2012.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

#pragma pack(push, 1)
// A suffix element of the layouts before 2012b37: one incident, the character and the font triple as bytes.
struct OldSuffixElement {
    uint8_t character;
    uint8_t unused;
    int16_t xOffset, yOffset;
    uint8_t font, size;
    uint16_t efx;
    uint16_t flags;
};
// The element of the current layout: two incidents, the character as a 32-bit code point, high half first.
struct SuffixElement {
    // The halves stand the other way round than in FretboardChar: 0x1D15E is stored as charHigh
    // 0x0001 and charLow 0xD15E.
    uint16_t charHigh, charLow;
    int16_t xOffset, yOffset;
    int16_t font, size;
    uint16_t efx;
    uint16_t flags;
    int16_t reserved[4];
};
// A font fretboard character: its one incident before and after.
struct OldFretboardChar {
    uint8_t character;
    uint8_t unused[5];
    uint8_t font, size;
    uint16_t efx;
    int16_t unused2;
};
struct FretboardChar {
    uint32_t character; // low half first
    int16_t font, size;
    uint16_t efx;
    int16_t zero;
};
#pragma pack(pop)
// Incidents are copied straight into and out of these packed structs, so a size other than the
// incident's would shift fields or overrun the struct.
static_assert(sizeof(OldSuffixElement) == kOtherInciSize);
static_assert(sizeof(SuffixElement) == 2 * kOtherInciSize);
static_assert(sizeof(OldFretboardChar) == kOtherInciSize);
static_assert(sizeof(FretboardChar) == kOtherInciSize);

// An element that draws a number keeps the number, not a character.
constexpr uint16_t kSuffixNumberFlag = 0x0800;
constexpr int kSuffixElementIncis = 2;

SuffixElement SuffixElementFromOld(const OldSuffixElement& old, int16_t font) {
    SuffixElement e{};
    // With the flag set, a byte of 7 stays the number 7; looking it up in the font would turn it
    // into an unrelated character.
    const int32_t symbol = (old.flags & kSuffixNumberFlag) ? old.character : FontCodeToCodePoint(old.character, font);
    e.charHigh = static_cast<uint16_t>(static_cast<uint32_t>(symbol) >> 16);
    e.charLow = static_cast<uint16_t>(symbol);
    e.xOffset = old.xOffset;
    e.yOffset = old.yOffset;
    e.font = font;
    e.size = old.size;
    e.efx = old.efx;
    e.flags = old.flags;
    return e;
}

} // namespace

// old must hold 12 readable bytes and element 24 writable ones; copying through locals means
// neither needs alignment. The font argument is stored in place of the number in the old element.
void WidenOlderSuffixElement(const void* old, int16_t font, void* element) {
    OldSuffixElement older;
    std::memcpy(&older, old, sizeof older);
    const SuffixElement e = SuffixElementFromOld(older, font);
    std::memcpy(element, &e, sizeof e);
}

int16_t OlderSuffixElementFont(const void* old) {
    OldSuffixElement older;
    std::memcpy(&older, old, sizeof older);
    return older.font;
}

void RegroupRecords125() {
    AdvanceUpgradeProgress();
    for (uint16_t suffix : OtherCmpersOf(OtherTag::ChordSuffix)) {
        const int count = CountOtherIncis(OtherTag::ChordSuffix, suffix);
        std::vector<OldSuffixElement> elements(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k)
            LoadOtherInci(OtherTag::ChordSuffix, suffix, static_cast<int16_t>(k), &elements[static_cast<size_t>(k)]);
        // All elements are in memory before the delete, because element k moves to incidents 2k
        // and 2k + 1: writing element 0 in place would overwrite old element 1.
        DeleteOtherCmper(OtherTag::ChordSuffix, suffix);
        // The limit keeps the incident number within int16_t: the last k allowed is 16383, which
        // takes incidents 32766 and 32767.
        for (int k = 0; k < count && k <= (INT16_MAX - 1) / kSuffixElementIncis; ++k) {
            const OldSuffixElement& old = elements[static_cast<size_t>(k)];
            const SuffixElement e = SuffixElementFromOld(old, old.font);
            SaveOtherMultiInci(OtherTag::ChordSuffix, suffix, static_cast<int16_t>(kSuffixElementIncis * k), &e,
                               sizeof e);
        }
    }
}

void ConvertRecord140CharsToUnicode() {
    AdvanceUpgradeProgress();
    for (uint16_t number : OtherCmpersOf(OtherTag::Fretboard)) {
        OldFretboardChar old;
        if (!LoadOtherInci(OtherTag::Fretboard, number, 0, &old))
            continue;
        // The font moves from byte 6 to the word at byte 4 and the size from byte 7 to the word at
        // byte 6. The record still fills one incident, so it is saved over the old one.
        const FretboardChar current{static_cast<uint32_t>(FontCodeToCodePoint(old.character, old.font)), old.font,
                                    old.size, old.efx, 0};
        SaveOtherInci(OtherTag::Fretboard, number, 0, &current);
    }
}
