/*
 * Converts names and symbols from 8-bit characters to Unicode and widens the records that hold
 * them. Much of the work is handed to converters of the record classes and to the layout and text
 * services; the fret groups are rebuilt here. The order matters for articulations and symbol
 * tables: their records are widened first, with the codes unchanged, and
 * ConvertSymbolCharactersToUnicode then replaces the codes. Only some functions report progress
 * themselves; the thin wrappers around a single table do not.
 */
#include "Mensor/File/Upgrade/UpgradeSteps2012.h"

#include "Mensor/File/Options/ClefDef.h"

#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Options/SymbolOptionTables.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/File/Upgrade/UpgradeUnicodeRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// An expression definition's name follows its 36 bytes of settings.
constexpr int16_t kExprDefNameIncident = 3;

// Fret group items: the instrument id and reserved bytes, then the name.
constexpr int kFretItemNameOffset = 12;
// An old item has 60 bytes, 12 of them before the name. A new one has 204, which leaves room for
// 96 UTF-16 units.
constexpr int kFretItemNameUnits = (kFretItemBytes - kFretItemNameOffset) / 2;
constexpr int kFretItemNameCut = 47;
// Groups above this one are not fret groups.
constexpr uint16_t kLastFretGroup = 0xFFFE;

// A definition is saved only when its conversion reports a change.
void ConvertArticDefCharsToUnicode() {
    for (uint16_t number : OtherCmpersOf(OtherTag::ArticDef)) {
        ArticDef def(static_cast<int16_t>(number));
        if (def.ConvertCharsToUnicode())
            def.Save(static_cast<int16_t>(number));
    }
}

} // namespace

// Only the low byte reaches the font's table, so 0x0141 is looked up as 0x41. Zero is returned
// before the lookup, as it stands for no character.
int32_t FontCodeToCodePoint(int32_t character, int16_t font) {
    return character == 0 ? 0
                          : static_cast<int32_t>(Subsystem<TextEngineServices>().FontCharToUnicode(
                                static_cast<uint8_t>(character & 0xFF), font));
}

void ConvertTextExprDefNames() {
    AdvanceUpgradeProgress();
    ConvertStringsToUnicode(OtherTag::TextExprDef, kExprDefNameIncident);
}

void ConvertShapeExprDefNames() {
    AdvanceUpgradeProgress();
    ConvertStringsToUnicode(OtherTag::ShapeExprDef, kExprDefNameIncident);
}

void ConvertRecords302Names() {
    AdvanceUpgradeProgress();
    ConvertStringsToUnicode(OtherTag::MarkingCategoryName);
}

void ConvertRecords131Names() {
    AdvanceUpgradeProgress();
    Notify<LayoutServices>().ConvertPercussionMapNamesToUnicode();
}

void WidenRecords121() {
    AdvanceUpgradeProgress();
    for (uint16_t number : OtherCmpersOf(OtherTag::ArticDef)) {
        ArticDefOld old;
        LoadArticDefOld(static_cast<int16_t>(number), old);
        // The old record is already held in memory here. It is removed before the save because the
        // new layout has a different number of incidents.
        DeleteOtherCmper(OtherTag::ArticDef, number);
        ArticDef().FromOld(old, false).Save(static_cast<int16_t>(number));
    }
}

void WidenSymbolOptionTables() {
    AdvanceUpgradeProgress();
    // Progress was advanced once for both tables; neither of the two calls advances it again.
    ConvertOptionRecord92();
    ConvertOptionRecord54();
}

void WidenRecords222() {
    ConvertLineStyles68();
}

void ConvertOptionRecord92() {
    ConvertInsertSymbolInfoList18();
}

void ConvertOptionRecord54() {
    ConvertStemConnectList12();
}

void ConvertOptionRecord109() {
    UpgradeClefDefsFromBytes();
}

void ConvertSymbolCharactersToUnicode() {
    AdvanceUpgradeProgress();
    ConvertArticDefCharsToUnicode();
    Notify<LayoutServices>().ConvertDetails1062Symbols();
    ConvertInsertSymbolChars();
    ConvertStemConnectChars();
    ConvertAcciAlterChars();
    ConvertNoteAlterChars();
    MusicCharacters& table = GetMusicCharacters();
    // The defaults are set before the stored table is read, so the load works on a filled table.
    table.SetDefaults();
    LoadMusicCharacters();
    // A 16-bit option word reads sign-extended: a code of 0x8000 or above (the flags' codes of the symbol font)
    // is already the character's code point.
    for (int32_t& entry : table.entries)
        if (entry < 0)
            entry &= 0xFFFF;
    // This must follow the loop above: an entry read as -3911 has become 0xF0B9 there, and no
    // negative code reaches the conversion.
    table.FromFontCodes();
    SaveMusicCharacters();
}

// The item is cleared before the old bytes are read, so the two buffers must not overlap.
void WidenOlderFretItem(const void* old, void* item) {
    auto* bytes = static_cast<uint8_t*>(item);
    std::memset(bytes, 0, kFretItemBytes);
    std::memcpy(bytes, old, kFretItemNameOffset);
    // The array is one byte longer than the old name of 48 bytes, so a name that fills its field
    // still ends in a zero.
    char name[kOldFretItemBytes - kFretItemNameOffset + 1] = {};
    std::memcpy(name, static_cast<const uint8_t*>(old) + kFretItemNameOffset, sizeof name - 1);
    const ScvUString text(name, kFretItemNameCut);
    WCHAR units[kFretItemNameUnits] = {};
    // At most 47 of the 96 units are filled; the rest stay zero and end the name.
    std::copy_n(text.GetText(), std::min(text.GetStrLength(), kFretItemNameCut), units);
    std::memcpy(bytes + kFretItemNameOffset, units, sizeof units);
}

void ConvertFretGroups() {
    AdvanceUpgradeProgress();
    struct Item {
        uint16_t group;
        int16_t number;
        uint8_t bytes[kFretItemBytes];
    };
    std::vector<Item> items;
    for (uint16_t group : OtherCmpersOf(OtherTag::FretGroup)) {
        if (group > kLastFretGroup)
            continue;
        const int count = CountOtherIncis(OtherTag::FretGroup, group);
        // Five incidents make one old item, so incident 10 begins item 2, which will be written
        // from incident 34 on.
        for (int first = 0; first < count; first += kOldFretItemIncis) {
            Item& item = items.emplace_back();
            item.group = group;
            item.number = static_cast<int16_t>(first / kOldFretItemIncis);
            // Just the first 60 of the 204 bytes are loaded below; the clearing gives the others a
            // value.
            std::memset(item.bytes, 0, sizeof item.bytes);
            for (int k = 0; k < kOldFretItemIncis; ++k)
                LoadOtherInci(OtherTag::FretGroup, group, static_cast<int16_t>(first + k),
                              item.bytes + k * kOtherInciSize);
        }
        // The old group must be gone before the save: new item 0 takes incidents 0 to 16, where
        // old items 1 to 3 also lay.
        DeleteOtherCmper(OtherTag::FretGroup, group);
    }
    for (Item& item : items) {
        uint8_t old[kOldFretItemBytes];
        // The item's buffer is both source and target of the widening, hence this copy.
        std::memcpy(old, item.bytes, sizeof old);
        WidenOlderFretItem(old, item.bytes);
        const int first = item.number * kFretItemIncis;
        // Incident numbers are signed 16-bit. Item 1926 starts at 32742 and still fits; item 1927
        // would start at 32759, run past the limit, and is not written.
        if (first <= INT16_MAX - kFretItemIncis)
            SaveOtherMultiInci(OtherTag::FretGroup, item.group, static_cast<int16_t>(first), item.bytes,
                               kFretItemBytes);
    }
}
