// The chromatic spelling table: a played black key is written from the step above or below it by the key's mode and
// its distance above the tonic; the per-pitch overrides; the table as the settings copy it in and out.

#include "Mensor/Graf/Drvr/Layout/Pitch/ChromaticSpelling.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Pitch/KeyWords.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

class ChromaticSpellingTest : public ScoreTest {};

// The choice depends on the distance from the tonic folded into one octave, not on the pitch
// itself. In G major the tonic is 7, so step 8 has distance 1 and takes the flat, while step 1 has
// distance -6, which folds to 6 and takes the sharp.
TEST_F(ChromaticSpellingTest, MajorKeysTakeFlatsButTheTritoneAndMinorKeysOnlyTheStepAboveTheTonic) {
    const KeySigInfo cMajor(0), gMajor(KeyWord(0, 1)), aMinor(KeyWord(1, 0)), bFlatMajor(KeyWord(0, -2));
    const struct Case {
        const KeySigInfo* key;
        int pitchStep; // divisions above C
        // 1 writes the note as a flat of the step above, 0 as a sharp of the step below.
        int choice;
        const char* name;
    } cases[] = {
        {&cMajor, 1, 1, "D flat"},
        {&cMajor, 3, 1, "E flat"},
        {&cMajor, 6, 0, "F sharp"},
        {&cMajor, 8, 1, "A flat"},
        {&cMajor, 10, 1, "B flat"},
        {&cMajor, 13, 1, "D flat an octave up"},
        {&cMajor, -11, 1, "D flat an octave down"},
        {&gMajor, 8, 1, "A flat, a minor second above the tonic G"},
        {&gMajor, 1, 0, "C sharp, the tritone above G"},
        {&aMinor, 10, 1, "B flat, a minor second above the tonic A"},
        {&aMinor, 3, 0, "D sharp"},
        {&aMinor, 8, 0, "G sharp, the leading note"},
        {&bFlatMajor, 11, 1, "C flat above B flat"},
        {&bFlatMajor, 4, 0, "E, the tritone"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpellChromaticPitch(c.pitchStep, *c.key), c.choice) << c.name;
}

TEST_F(ChromaticSpellingTest, KeysOfOtherFormatsUseTheThirdRow) {
    std::array<uint8_t, kChromaticSpellingTableSize> table{};
    ASSERT_EQ(CopyChromaticSpellingTable(table.data()), kChromaticSpellingTableSize);
    // This sets column 1 of the third row, which is all zeros at first, so a 1 found there comes
    // from this write.
    table[2 * kChromaticSpellingColumns + 1] = 1;
    SetChromaticSpellingTable(table.data(), kChromaticSpellingTableSize);
    for (int word : {0x0200, 0x0300, 0x4000}) {
        const KeySigInfo other(static_cast<uint16_t>(word));
        EXPECT_EQ(ChromaticSpellingRow(other), 2) << std::hex << word;
        // SpellChromaticPitch counts its steps from C, so the tonic's own distance from middle C
        // has to be added before the distance under test.
        const int tonic = other.KeyNumberOf(0, 0) - other.GetAttributes().middleCKey;
        EXPECT_EQ(SpellChromaticPitch(tonic + 1, other), 1) << std::hex << word;
        // Column 3 still holds 0 in the third row but 1 in the major row, so this tells the two
        // rows apart.
        EXPECT_EQ(SpellChromaticPitch(tonic + 3, other), 0) << std::hex << word;
    }
    // The number of sharps or flats has no say in the row: three flats in major stay in row 0,
    // four sharps in minor in row 1.
    EXPECT_EQ(ChromaticSpellingRow(KeySigInfo(KeyWord(0, -3))), 0);
    EXPECT_EQ(ChromaticSpellingRow(KeySigInfo(KeyWord(1, 4))), 1);
    // 0x3FFF is the last standard word; negative values are refused too.
    EXPECT_TRUE(IsStandardKeyWord(0x3FFF));
    EXPECT_FALSE(IsStandardKeyWord(0x4000));
    EXPECT_FALSE(IsStandardKeyWord(-1));
}

TEST_F(ChromaticSpellingTest, TheSettingsCopyTheTableOutAndAPrefixBackIn) {
    std::array<uint8_t, kChromaticSpellingTableSize> table{};
    CopyChromaticSpellingTable(table.data());
    // Row by row: major keys, minor keys, other keys.
    const std::array<uint8_t, kChromaticSpellingTableSize> initial = {
        0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, //
        0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    EXPECT_EQ(table, initial);
    const uint8_t ones[3] = {1, 1, 1};
    // Three bytes overwrite columns 0 to 2 of the major row. Column 1 already held 1, so the
    // change shows only at 0 and 2.
    SetChromaticSpellingTable(ones, 3);
    CopyChromaticSpellingTable(table.data());
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(table[2], 1);
    EXPECT_EQ(table[3], 1) << "the rest keeps its values";
    EXPECT_EQ(table[4], 0);
    EXPECT_EQ(GetChromaticSpellingChoice(0, 2), 1);
    EXPECT_EQ(GetChromaticSpellingChoice(3, 0), 0) << "outside the table";
    SetChromaticSpellingMethod(7);
    EXPECT_EQ(GetChromaticSpellingMethod(), kChromaticSpellingMethod) << "the method never changes";
}

TEST_F(ChromaticSpellingTest, OverridesAreKeptOnlyWhileActiveAndSwitchingClearsThem) {
    const KeySigInfo cMajor(0), dMajor(KeyWord(0, 2));
    // The arguments are the value, the pitch step and the key. A value set while overrides are off
    // is dropped, not held back until they are switched on.
    SetSpellingOverride(5, 1, cMajor);
    EXPECT_EQ(GetSpellingOverride(1, cMajor), 0) << "off: nothing is kept";
    SetSpellingOverridesActive(true);
    EXPECT_TRUE(GetSpellingOverridesActive());
    SetSpellingOverride(5, 1, cMajor);
    EXPECT_EQ(GetSpellingOverride(1, cMajor), 5);
    // Overrides are stored by distance above the tonic: step 3 less the tonic D at 2 gives 1, the
    // slot filled through C major.
    EXPECT_EQ(GetSpellingOverride(3, dMajor), 5) << "the same distance above the tonic D";
    SetSpellingOverridesActive(true);
    EXPECT_EQ(GetSpellingOverride(1, cMajor), 5) << "the same value again clears nothing";
    SetSpellingOverridesActive(false);
    SetSpellingOverridesActive(true);
    EXPECT_EQ(GetSpellingOverride(1, cMajor), 0) << "off and on again clears every value";
}

} // namespace
