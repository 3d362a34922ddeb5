/*
 * Checks that a transposition word built from a preset number, in chromatic or key form, reads
 * back as the same interval, alteration and number. The builders take the clef by reference and
 * return false for a number that is no preset.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/TranspositionPresets.h"

#include <gtest/gtest.h>

TEST(TranspositionPresetsTest, NoTranspositionIsTheFirstPreset) {
    EXPECT_EQ(FindTranspositionPreset(0), 0);
    EXPECT_EQ(GetTranspositionPresetNumber(0), 1);
}

TEST(TranspositionPresetsTest, TheChromaticAndKeyFormsOfAPresetAgree) {
    int16_t clef = 3;
    uint16_t chromatic = 0, diatonic = 0;
    ASSERT_TRUE(MakeChromaticTransposition(2, chromatic, clef));
    EXPECT_EQ(GetChromaticInterval(chromatic), 2);
    // Two steps up lowered by one is a minor third, which moves the key by three flats, hence the
    // -3 of the key form.
    EXPECT_EQ(GetChromaticAlteration(chromatic), -1);
    EXPECT_EQ(GetTranspositionPresetNumber(chromatic), 2);
    ASSERT_TRUE(MakeDiatonicTransposition(2, diatonic, clef));
    EXPECT_EQ(GetTranspositionInterval(diatonic), 2);
    EXPECT_EQ(GetTranspositionKeyAlteration(diatonic), -3);
    EXPECT_EQ(GetTranspositionPresetNumber(diatonic), 2);
    EXPECT_EQ(clef, 3);
    // A downward interval reads back signed in both forms.
    ASSERT_TRUE(MakeDiatonicTransposition(12, diatonic, clef));
    EXPECT_EQ(GetTranspositionInterval(diatonic), -7);
    EXPECT_NE(diatonic & TranspositionWord::kNoKeyAlteration, 0);
    ASSERT_TRUE(MakeChromaticTransposition(6, chromatic, clef));
    EXPECT_EQ(GetChromaticInterval(chromatic), -2);
    EXPECT_EQ(GetTranspositionPresetNumber(chromatic), 6);
}

TEST(TranspositionPresetsTest, TheOctavePresetsSetTheClef) {
    for (int preset = 1; preset <= 12; ++preset) {
        // Set anew in each pass and nonzero, so the 0 written by presets 4 and 8 shows and cannot
        // carry over.
        int16_t clef = 5;
        uint16_t word = 0;
        ASSERT_TRUE(MakeDiatonicTransposition(preset, word, clef));
        const bool setsClef = preset == 4 || preset == 8;
        EXPECT_EQ(clef, setsClef ? 0 : 5) << preset;
        EXPECT_EQ((word & TranspositionWord::kSetsClef) != 0, setsClef) << preset;
        EXPECT_EQ(GetTranspositionPresetNumber(word), preset) << preset;
    }
}

TEST(TranspositionPresetsTest, AnyOtherTranspositionIsNoPreset) {
    const uint16_t word = (6 << 6) | 1;
    // Indexes count from 0 and numbers from 1, so 12 lies one past the last preset's index, 11.
    EXPECT_EQ(FindTranspositionPreset(word), 12);
    EXPECT_EQ(GetTranspositionPresetNumber(word), kOtherTransposition);
    int16_t clef = 1;
    // A marker value: the failed calls must leave it untouched.
    uint16_t out = 7;
    EXPECT_FALSE(MakeDiatonicTransposition(kOtherTransposition, out, clef));
    EXPECT_FALSE(MakeChromaticTransposition(0, out, clef));
    EXPECT_EQ(out, 7);
}
