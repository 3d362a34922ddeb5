#include "Mensor/File/Records/StandardArticulations.h"

#include "Mensor/File/Upgrade/UpgradeSteps2012.h"
#include "Mensor/Util/DefaultFonts.h"

namespace {

constexpr int16_t kWhole = 100;
constexpr int16_t kSymbolSize = 24;
// On the note side; the symbol below the note is the alternate one (the same character), lowered by its own offset.
constexpr uint16_t kNoteSide = ArticDef::kRelativeToNotes | ArticDef::kAltBelow;
// Above the notes and out of the staff whatever the stem does (position mode 2).
constexpr uint16_t kPositionAbove = 0x0002;
constexpr uint16_t kAbove = ArticDef::kRelativeToNotes | kPositionAbove | ArticDef::kOutsideStaff;

// A staccato sounds half its length, an accent a quarter louder (a mezzo-forte note about 20 velocity steps up), a
// marcato louder still and a little detached, a tenuto its full length and a fermata's notes twice theirs. The
// MusicXML import gives its marks the same playback.
constexpr StandardArticulation kStandard[] = {
    {'.', u'S', kNoteSide, ArticDef::kSnapToSpace, 9, 14, 0, 50, kWhole},
    {'>', u'A', kNoteSide, 0, -2, 18, -12, kWhole, 125},
    {kTenutoCharacter, u'T', kNoteSide, ArticDef::kSnapToSpace, -2, 14, 0, kWhole, kWhole},
    {'^', u'M', kAbove, 0, -4, 16, 0, 75, 135},
    {'U', u'F', kAbove, 0, -14, 12, 0, 200, kWhole},
};

int16_t MusicFontNumber() {
    MENSORFONT font{kMusicFontNumber, kSymbolSize, 0};
    GetDefaultFont(FontKind::Music, font);
    return font.font;
}

} // namespace

std::span<const StandardArticulation> StandardArticulations() {
    return kStandard;
}

void SetStandardArticPlayback(ArticDef& def, const StandardArticulation& articulation) {
    constexpr uint16_t kPlaybackBits =
        ArticDef::kVelocityPercent | ArticDef::kStartPercent | ArticDef::kDurationPercent | ArticDef::kChangesPlayback;
    def.flags2 = static_cast<uint16_t>(def.flags2 & ~kPlaybackBits);
    for (int16_t& value : def.placement19to24)
        value = 0;
    // Every note of a chord alike: the top and the bottom note the same.
    if (articulation.durationPercent != kWhole) {
        def.flags2 |= ArticDef::kChangesPlayback | ArticDef::kDurationPercent;
        def.placement19to24[ArticDef::kDurTopNote] = def.placement19to24[ArticDef::kDurBotNote] =
            articulation.durationPercent;
    }
    if (articulation.velocityPercent != kWhole) {
        def.flags2 |= ArticDef::kChangesPlayback | ArticDef::kVelocityPercent;
        def.placement19to24[ArticDef::kAmpTopNote] = def.placement19to24[ArticDef::kAmpBotNote] =
            articulation.velocityPercent;
    }
}

ArticDef MakeStandardArticDef(const StandardArticulation& articulation) {
    ArticDef def;
    def.SetMainChar(articulation.character);
    def.SetAltChar(articulation.character);
    def.fontMain = def.fontAlt = MusicFontNumber();
    def.sizeMain = def.sizeAlt = kSymbolSize;
    def.flags = articulation.flags;
    def.flags2 = articulation.flags2;
    def.xOffsetMain = def.xOffsetAlt = articulation.xOffset;
    // Placing the articulation takes the main symbol's vertical offset into the assignment, and drawing adds the
    // symbol's own offset to it: above the note the two add up, below it the main one falls away and the
    // alternate one counts.
    def.yOffsetMain = static_cast<int16_t>(articulation.distance / 2);
    def.yOffsetAlt = static_cast<int16_t>(def.yOffsetMain - articulation.distance + articulation.belowOffset);
    def.ConvertCharsToUnicode();
    SetStandardArticPlayback(def, articulation);
    return def;
}

const StandardArticulation* FindStandardArticulation(const ArticDef& def) {
    if ((def.flags2 & ArticDef::kMainIsShape) ||
        (def.fontMain != MusicFontNumber() && def.fontMain != kMusicFontNumber))
        return nullptr;
    // The symbol at its 8-bit code, at the code point the font maps it to, or at the private-use code point a symbol
    // font's codes take in Unicode (as the MusicXML import writes them).
    constexpr int32_t kSymbolFontCodes = 0xF000;
    for (const StandardArticulation& articulation : kStandard)
        if (def.MainChar() == articulation.character || def.MainChar() == (kSymbolFontCodes | articulation.character) ||
            def.MainChar() == FontCodeToCodePoint(articulation.character, def.fontMain))
            return &articulation;
    return nullptr;
}
