// The music-character table through the option records: the 16-bit slots with their rules for a stored 0, and
// the full 32-bit copy that overrides them.

#include "DatabaseFixture.h"

#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/Util/DefaultFonts.h"

namespace {

class MusicCharactersTest : public DatabaseTest {};

TEST_F(MusicCharactersTest, ADefaultTableComesBackWhole) {
    MusicCharacters& table = GetMusicCharacters();
    table[symQuartHead] = 1;
    ResetMusicCharacters(table);
    EXPECT_EQ(table[symQuartHead], 207);
    EXPECT_EQ(table[symFlgUp], 61546);
    SaveMusicCharacterSlots();
    SaveMusicCharacters();
    MusicCharacters saved = table;
    table[symFlgUp] = 0;
    table[symFlgStDn] = 99;
    LoadMusicCharacters();
    for (int i = 0; i < kMusicCharacterCount; ++i)
        EXPECT_EQ(table[i], saved[i]) << i;
    EXPECT_EQ(table[symFlgStUp], 0);
    EXPECT_EQ(table[symFlgStDn], 0);
}

TEST_F(MusicCharactersTest, SixteenBitSlotsAreSignExtendedUntilTheFullCopyExists) {
    MusicCharacters& table = GetMusicCharacters();
    SaveMusicCharacterSlots();
    LoadMusicCharacters();
    EXPECT_EQ(table[symFlgUp], -3990);
    // Incident 20 holds entries 57-59 (symFlgUp first), each low word first.
    PutOther(OtherTag::OptionBlock75, kOptionBlockCmper, 20, {-3990, 0, -4022, 0, 0, 0});
    LoadMusicCharacters();
    EXPECT_EQ(table[symFlgUp], 61546);
    EXPECT_EQ(table[symFlgDn], 61514);
    EXPECT_EQ(table[symFlg16Up], 0);
}

TEST_F(MusicCharactersTest, StoredZerosReadAsTheirRules) {
    MusicCharacters& table = GetMusicCharacters();
    table[symDot] = 47;
    table[symOteRest] = 300;
    PutOther(OtherTag::OptionBlock09, kOptionBlockCmper, 0, {228, 197, 168, 244, 0, 1});
    PutOther(OtherTag::OptionBlock11, kOptionBlockCmper, 0, {110, 98, 35, 186, 220, 0});
    PutOther(OtherTag::OptionBlock10, kOptionBlockCmper, 0, {0, 61515 - 65536, 0, 0, 0, 0});
    PutOther(OtherTag::OptionBlock23, kOptionBlockCmper, 0, {50, 6, 0, 0, 0, 100});
    PutOther(OtherTag::OptionBlock42, kOptionBlockCmper, 0, {213, 243, 124, 124, 218, 0});
    PutOther(OtherTag::OptionBlock69, kOptionBlockCmper, 0, {224, 1, 0, 0, 0, 0});
    LoadMusicCharacters();
    EXPECT_EQ(table[symDefMeasRest], 183);
    EXPECT_EQ(table[symEightVbDown], 215);
    EXPECT_EQ(table[symOteRest], 300);
    EXPECT_EQ(table[symForRepDot], 47);
    EXPECT_EQ(table[symBackRepeatDot], 47);
    EXPECT_EQ(table[symPlusForTimeSig], 43);
    EXPECT_EQ(table[symTrillChar], 217);
    EXPECT_EQ(table[symWiggleChar], 126);
    EXPECT_EQ(table[symFifteenMaUp], 219);
    EXPECT_EQ(table[symFifteenMbDown], 96);
}

TEST_F(MusicCharactersTest, TheFullCopyAloneGivesTheEntries) {
    MusicCharacters& table = GetMusicCharacters();
    // Incident 2 holds entries 3, 4 and 5: symDwholeHead, symNatural and symFlat.
    PutOther(OtherTag::OptionBlock75, kOptionBlockCmper, 2, {87, 0, 110, 0, 0x1234, 1});
    LoadMusicCharacters();
    EXPECT_EQ(table[symFlat], 0x11234);
}

// The text engine maps each font's 8-bit codes to code points; here a stand-in puts the font into the code point,
// so that each entry shows the font it was converted with.
struct FontMarking : TextEngineServices {
    static constexpr uint32_t kUnmapped = '?';
    uint32_t FontCharToUnicode(uint8_t character, int16_t font) override {
        return 0x10000u * static_cast<uint32_t>(font) + character;
    }
    uint8_t UnicodeToFontChar(uint32_t codePoint, int16_t font) override {
        return codePoint >> 16 == static_cast<uint32_t>(font) ? static_cast<uint8_t>(codePoint & 0xFF) : kUnmapped;
    }
};

TEST_F(MusicCharactersTest, EachGroupConvertsWithTheDefaultFontOfItsKind) {
    struct Case {
        int index;
        int kind;
    };
    const Case cases[] = {{symQuartHead, 24},           {symPDblSharp, 24},     {symChordNatural, 5},
                          {symChordDsharp, 5},          {symKeysigNatural, 1},  {symKeysigDblSharp, 1},
                          {symRestLonga, 22},           {symDefMeasRest, 22},   {symOneBarRepeat, 20},
                          {symDwholeSlash, 20},         {symPlusForTimeSig, 3}, {symTimeSigPlusParts, 43},
                          {symTimeSigAbrvCommon, 3},    {symTimeSigAbrvCut, 3}, {symTimeSigAbrvCommonParts, 43},
                          {symTimeSigAbrvCutParts, 43}, {symDot, 25},           {symForRepDot, 23},
                          {symBackRepeatDot, 23},       {symEightVaUp, 29},     {symEightVbDown, 34},
                          {symFifteenMaUp, 35},         {symFifteenMbDown, 36}, {symTrillChar, 37},
                          {symWiggleChar, 38},          {symFlgUp, 18},         {symFlgStDn, 18}};
    FontMarking marking;
    TextEngineServices* previous = RegisterSubsystem<TextEngineServices>(&marking);
    for (const Case& c : cases)
        ASSERT_TRUE(SetDefaultFont(c.kind, static_cast<int16_t>(100 + c.kind), 24, 0));
    MusicCharacters table;
    table.SetDefaults();
    for (const Case& c : cases)
        table[c.index] = 0x40 + c.index;
    table[symFlgDn] = 0;
    table[symFlg16Up] = 61554; // already a code point: not an 8-bit code
    MusicCharacters before = table;
    table.FromFontCodes();
    for (const Case& c : cases)
        EXPECT_EQ(table[c.index], 0x10000 * (100 + c.kind) + 0x40 + c.index) << c.index;
    EXPECT_EQ(table[symFlgDn], 0);
    EXPECT_EQ(table[symFlg16Up], 61554);
    table.ToFontCodes();
    for (const Case& c : cases)
        EXPECT_EQ(table[c.index], before[c.index]) << c.index;
    EXPECT_EQ(table[symFlgDn], 0);
    // A code point that the group's font cannot draw.
    table[symDot] = 0x10000 * (100 + 24) + 0x2E;
    table.ToFontCodes();
    EXPECT_EQ(table[symDot], static_cast<int32_t>(FontMarking::kUnmapped));
    RegisterSubsystem<TextEngineServices>(previous);
}

} // namespace
