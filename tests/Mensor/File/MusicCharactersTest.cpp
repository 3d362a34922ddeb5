// The music-character table through the option records: the 16-bit slots with their rules for a stored 0, and
// the full 32-bit copy that overrides them.

#include "DatabaseFixture.h"

#include "Mensor/File/MusicCharacters.h"
#include "Mensor/File/RecordTags.h"

namespace {

class MusicCharactersTest : public DatabaseTest {};

// Entry symQuartHead is spoilt first, so that 207 can only come from the reset.
TEST_F(MusicCharactersTest, ADefaultTableComesBackWhole) {
    MusicCharacters& table = GetMusicCharacters();
    table[symQuartHead] = 1;
    ResetMusicCharacters(table);
    EXPECT_EQ(table[symQuartHead], 207);
    EXPECT_EQ(table[symFlgUp], 61546);
    SaveMusicCharacterSlots();
    SaveMusicCharacters();
    // The copy is taken after both saves, then two entries are spoilt: the load has to bring back
    // each entry of the table, including the two flags whose right value is 0.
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
    // Without the full copy, the 16-bit slot is all there is to read: 61546 - 65536 = -3990, and
    // the load keeps that sign.
    EXPECT_EQ(table[symFlgUp], -3990);
    // Incident 20 holds entries 57-59 (symFlgUp first), each low word first.
    PutOther(OtherTag::OptionBlock75, kOptionBlockCmper, 20, {-3990, 0, -4022, 0, 0, 0});
    // Three entries of two words fill an incident and incident 2 begins at entry 3, so incident n
    // begins at 3(n - 1), which is 57 for n = 20. The low word -3990 with high word 0 reads as
    // 61546 again, and a 0 here is a plain value with no default.
    LoadMusicCharacters();
    EXPECT_EQ(table[symFlgUp], 61546);
    EXPECT_EQ(table[symFlgDn], 61514);
    EXPECT_EQ(table[symFlg16Up], 0);
}

TEST_F(MusicCharactersTest, StoredZerosReadAsTheirRules) {
    MusicCharacters& table = GetMusicCharacters();
    // These two values are put in before the load because some rules for a stored 0 depend on what
    // the table holds: symOteRest keeps its 300, and both repeat dots come out as the 47 of
    // symDot. Other entries have fixed defaults, such as 183 for symDefMeasRest.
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
    // The words 0x1234 and 1 make 0x1234 + 1 * 65536 = 0x11234, a character that no 16-bit slot
    // could hold.
    EXPECT_EQ(table[symFlat], 0x11234);
}

} // namespace
