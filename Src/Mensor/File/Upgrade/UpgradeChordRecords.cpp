/*
 * Replaces the character of suffix symbols drawn in one particular font. For each Fretboard cmper
 * it loads incident 0, turns the font number into a name, and saves the record only when a rule
 * gives a different character. It takes the font from byte 6, so it must run before
 * ConvertRecord140CharsToUnicode, which puts the size there.
 */
#include "Mensor/File/Upgrade/UpgradeChordRecords.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <cstring>

namespace {

constexpr char kChordSuffixFont[] = "Marbelo";
constexpr int kChordFontNameBuffer = 129;
// The platform code of the version blocks written on this platform.
constexpr int16_t kChordSuffixThisPlatform = 2;
constexpr uint16_t kMovedCharsSuffix = 3;
constexpr int16_t kFirstMovedChar = 17, kLastMovedChar = 20;
constexpr uint16_t kRenumberedCharSuffix = 11;
constexpr int16_t kOldChar = 187, kNewChar = 186;
// The symbol of a suffix in its older form: its character in word 0, its font in byte 6 (the size follows in byte 7).
constexpr int kSymbolCharWord = 0, kSymbolFontWord = 3;
constexpr uint16_t kSymbolFontByte = 0x00FF;

} // namespace

void ConvertChordSuffixChars(int16_t platform) {
    AdvanceUpgradeProgress();
    for (uint16_t suffix : OtherCmpersOf(OtherTag::Fretboard)) {
        IncidentWords symbol;
        if (!LoadOtherInci(OtherTag::Fretboard, suffix, 0, symbol.w))
            continue;
        char name[kChordFontNameBuffer] = {};
        // Word 3 holds font and size together: 0x0C05 gives font 5 once the size 12 in the high
        // byte is masked off.
        if (!FontNumToName(static_cast<int16_t>(symbol.w[kSymbolFontWord] & kSymbolFontByte), name, sizeof name) ||
            std::strcmp(name, kChordSuffixFont) != 0)
            continue;
        int16_t& character = symbol.w[kSymbolCharWord];
        int16_t converted = character;
        // The remap is limited to files of this platform, whereas the change from 187 to 186 in
        // suffix 11 applies whatever the platform.
        if (platform == kChordSuffixThisPlatform && suffix == kMovedCharsSuffix && character >= kFirstMovedChar &&
            character <= kLastMovedChar)
            converted = Subsystem<TextEngineServices>().RemapSymbolFontChar(static_cast<uint8_t>(character));
        else if (suffix == kRenumberedCharSuffix && character == kOldChar)
            converted = kNewChar;
        if (converted == character)
            continue;
        // character refers into symbol.w, so this assignment changes the record saved next.
        character = converted;
        SaveOtherInci(OtherTag::Fretboard, suffix, 0, symbol.w);
    }
}
