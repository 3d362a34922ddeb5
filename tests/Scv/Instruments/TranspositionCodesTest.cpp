// Instrument descriptions into staff values: clef names, transpositions in semitones as steps and alterations, and
// the two forms of a staff's transposition code.

#include "Scv/Instruments/InstrumentData.h"

#include <gtest/gtest.h>

namespace {

TEST(TranspositionCodesTest, ClefNamesAreExactAndEverythingElseIsTheTrebleClef) {
    EXPECT_EQ(ClefNumberFromName(ScvString("bass")), 3);
    EXPECT_EQ(ClefNumberFromName(ScvString("tab2")), 17);
    EXPECT_EQ(ClefNumberFromName(ScvString("frenchviolin")), 8);
    EXPECT_EQ(ClefNumberFromName(ScvString("Bass")), 0);
    EXPECT_EQ(ClefNumberFromName(ScvString("")), 0);
    EXPECT_EQ(ClefNumberFromName(ScvString("treble")), 0);
}

TEST(TranspositionCodesTest, SemitonesBecomeDiatonicStepsAndAnAlteration) {
    struct Case {
        int16_t semitones, steps, alteration;
    };
    const Case cases[] = {{0, 0, 0},    {12, 7, 0},  {-12, -7, 0}, {-1, -1, 0}, {-2, -1, -1},
                          {-9, -5, -1}, {-7, -4, 0}, {-3, -2, 0},  {3, 2, -1},  {13, 7, 1}};
    for (const Case& c : cases) {
        const Transposition t = SemitonesToDiatonic(c.semitones);
        EXPECT_EQ(t.steps, c.steps) << c.semitones;
        EXPECT_EQ(t.alteration, c.alteration) << c.semitones;
    }
    int16_t quotient = 0, remainder = 0;
    DivideFloor(-13, 12, quotient, remainder);
    EXPECT_EQ(quotient, -2);
    EXPECT_EQ(remainder, 11);
}

TEST(TranspositionCodesTest, BothCodeFormsGiveTheWrittenIntervalAndTheKeyOrTheAlteration) {
    struct Case {
        Transposition t;
        uint16_t keyForm, chromaticForm;
    };
    const Case cases[] = {
        {{0, 0}, 0, 0},
        {{-1, -1}, (1 << 6) | 2, 0x2001},   // B-flat: a major second up, two sharps
        {{-5, -1}, (5 << 6) | 3, 0x2005},   // E-flat: a major sixth up, three sharps
        {{-4, 0}, (4 << 6) | 1, 0x2004},    // F: a fifth up, one sharp
        {{-2, 0}, (2 << 6) | 0x3D, 0x2F02}, // a minor third up: three flats, one semitone less
        {{7, 0}, 0x39 << 6, 0x20F9},        // sounding an octave up: written an octave down
    };
    for (const Case& c : cases) {
        uint16_t code = 0xFFFF;
        TranspositionToStaffCode(code, c.t, true);
        EXPECT_EQ(code, c.keyForm) << c.t.steps << " " << c.t.alteration;
        TranspositionToStaffCode(code, c.t, false);
        EXPECT_EQ(code, c.chromaticForm) << c.t.steps << " " << c.t.alteration;
    }
}

TEST(TranspositionCodesTest, TheWizardsPreviousDocumentIsKeptUntilChanged) {
    const int16_t before = GetWizardPreviousDocument();
    SetWizardPreviousDocument(3);
    EXPECT_EQ(GetWizardPreviousDocument(), 3);
    SetWizardPreviousDocument(before);
}

} // namespace
