// Staff lines: counts and custom masks, offsets, the classification of vertical positions, moving into spaces, the
// standard line styles, the transposition classification and runs of measures with the same lines.
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"

#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

class StaffLinesTest : public ScoreTest {};

TEST_F(StaffLinesTest, AStaffWithoutLinesCountsNoneYetItsPositionsAreThoseOfFiveLines) {
    StaffSpec spec;
    // Zero lines is a valid count. Positions are still judged as on five lines, even steps being
    // lines and odd ones spaces, but nothing is moved off a line that is not drawn: -24 stays,
    // though it would be the second line of a usual staff.
    spec.SetLineCount(0);
    EXPECT_EQ(spec.GetLineCount(), 0);
    EXPECT_TRUE(spec.IsLinePosition(4));
    EXPECT_FALSE(spec.IsLinePosition(5));
    EXPECT_EQ(spec.MoveIntoSpace(-24, 1, true, 6), -24) << "nothing to move off";
}

TEST_F(StaffLinesTest, ACustomMaskOfBitsElevenToFifteenIsAStandardStaff) {
    StaffSpec spec;
    // The top line is bit 11, so five lines give 0x1F << 11 = 0xF800. Each lower line takes the
    // next higher bit, and its offset falls by 24 * 64.
    spec.SetCustomLineMask(0x1F << kMaskBitOfTopLine);
    EXPECT_TRUE(spec.HasCustomLines());
    EXPECT_EQ(spec.GetLineCount(), 5);
    EXPECT_EQ(spec.GetLineOffset(0), 0);
    EXPECT_EQ(spec.GetLineOffset(4), -4 * 24 * 64);
    EXPECT_EQ(spec.GetFirstCustomLineIndex(), 0);
    EXPECT_EQ(spec.GetLastCustomLineIndex(), 4);
    // Without bit 11 the first line has index 1, and position 0 stops being a line. The indexes
    // stay tied to the mask bits and are not counted anew from the first line present.
    spec.SetCustomLine(kMaskBitOfTopLine, false);
    EXPECT_EQ(spec.GetFirstCustomLineIndex(), 1);
    EXPECT_FALSE(spec.IsLinePosition(0));
    // Setting a plain count drops the mask, so the two ways of describing lines do not mix.
    spec.SetLineCount(5);
    EXPECT_FALSE(spec.HasCustomLines());
    EXPECT_EQ(spec.GetFirstCustomLineIndex(), 0);
    EXPECT_EQ(spec.GetLastCustomLineIndex(), 4);
}

TEST_F(StaffLinesTest, TheLineSpaceIsMadeEven) {
    StaffSpec spec;
    // The line space is taken in whole units of 64 and raised to an even number, so that half a
    // space is whole too: 1500 / 64 is about 23.4, which becomes 24 and gives steps of 12.
    for (int32_t lineSpace : {1536, 1500}) {
        spec.lineSpace = lineSpace;
        EXPECT_EQ(spec.GetEvenLineSpace(), 24) << lineSpace;
        EXPECT_EQ(spec.GetStepSize(), 12 * 64) << lineSpace;
    }
    LinesInfo info{0, 3, 0, 1700};
    // The setter stores the even value, unlike GetEvenLineSpace, which leaves the field alone.
    // 1700 / 64 is about 26.6, rounded to 27 and raised to 28, so 1792 is read back.
    SetLinesInfo(spec, info);
    EXPECT_EQ(spec.GetLineCount(), 3);
    EXPECT_EQ(spec.lineSpace, 28 * 64) << "27 MVPU made even";
    EXPECT_TRUE(GetLinesInfo(spec) == (LinesInfo{0, 3, 0, 28 * 64}));
}

TEST_F(StaffLinesTest, VerticalPositionsAreLinesLedgersAndSpacesInsideOrOutside) {
    StaffSpec five;
    struct Case {
        int32_t y;
        // Kind 0 is a line, 1 a ledger position, 2 a space within the staff and 3 a space outside
        // it.
        int kind;
        bool outOfStaff;
    };
    const Case cases[] = {{0, 0, false},   {-48, 0, false}, {-96, 0, false}, {24, 1, false},  {-120, 1, false},
                          {-12, 2, false}, {-84, 2, false}, {12, 3, true},   {-108, 3, true}, {-4, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(five.ClassifyVerticalPos(c.y), c.kind) << c.y;
        // Only a space outside counts as out of the staff; the ledger positions 24 and -120 do
        // not. The value -4 is nearer to step 0 than to step -12 and so is the top line.
        EXPECT_EQ(five.IsOutOfStaff(c.y), c.outOfStaff) << c.y;
        EXPECT_EQ(five.IsOffStaffSpace(c.y), c.kind == 3) << c.y;
    }
    StaffSpec one;
    // Style 1 keeps a single line, at -48. The places of the missing lines, such as 0 and -24,
    // then become ledger positions.
    one.SetLineStyle(1);
    EXPECT_EQ(one.ClassifyVerticalPos(-48), 0) << "the one custom line";
    EXPECT_EQ(one.ClassifyVerticalPos(0), 1) << "a ledger position away from it";
    EXPECT_TRUE(one.IsLedgerPosition(-24));
}

TEST_F(StaffLinesTest, APositionOnALineMovesIntoTheSpaceAboveOrBelow) {
    StaffSpec five;
    // With true the note is moved whatever the tolerance says. From the line at -48 it goes half a
    // space of 12, up to -36 or down to -60.
    EXPECT_EQ(five.MoveIntoSpace(-48, 1, true, 0), -36);
    EXPECT_EQ(five.MoveIntoSpace(-48, -1, true, 0), -60);
    EXPECT_EQ(five.MoveIntoSpace(-50, 1, true, 0), -36) << "below the line, upwards";
    // With false the last argument decides whether the move happens. The target is the middle of
    // the space, not a fixed distance from the start, so -46 goes to -60 with 13 and stays where
    // it is with 3.
    EXPECT_EQ(five.MoveIntoSpace(-46, -1, false, 13), -60) << "the space below lies within the tolerance";
    EXPECT_EQ(five.MoveIntoSpace(-46, -1, false, 3), -46) << "the space below lies beyond it";
    EXPECT_EQ(five.MoveIntoSpace(-30, -1, false, 3), -30) << "away from the line";
    EXPECT_EQ(five.MoveIntoSpace(30, 1, true, 0), 30) << "above the staff";
    EXPECT_EQ(five.MoveIntoSpace(-96, -1, true, 0), -108) << "below the last line by half a space";
}

TEST_F(StaffLinesTest, TheStandardLineStylesAreRecognisedExactly) {
    for (int style = 0; style < 4; ++style) {
        StaffSpec spec;
        spec.SetLineStyle(style);
        EXPECT_EQ(spec.GetLineStyle(), style);
        // The styles include the usual line space, so a record with the right lines but 1600
        // instead of 1536 gives 4.
        spec.lineSpace = 1600;
        EXPECT_EQ(spec.GetLineStyle(), 4) << "another line space is none of them";
    }
}

TEST_F(StaffLinesTest, UsualTranspositionsClearTheClassificationBit) {
    // Packs key and interval into six bits each. The masks turn negative values into two's
    // complement: key -2 is 0x3E and interval -1 is 0x3F, together 0x0FFE. The third argument adds
    // the bits above them.
    auto word = [](int key, int interval, uint16_t more) {
        return static_cast<uint16_t>((key & 0x3F) | ((interval & 0x3F) << 6) | more);
    };
    // The bit 0x4000 is set beforehand to show that it is cleared for a usual pair of key and
    // interval. The same pair keeps it when 0x2000 is also set.
    EXPECT_EQ(StaffSpec::ClassifyTransposition(word(2, 8, 0x4000)) & 0x4000, 0);
    EXPECT_EQ(StaffSpec::ClassifyTransposition(word(-2, -1, 0)) & 0x4000, 0);
    EXPECT_NE(StaffSpec::ClassifyTransposition(word(2, 2, 0)) & 0x4000, 0);
    EXPECT_NE(StaffSpec::ClassifyTransposition(word(2, 8, 0x2000)) & 0x4000, 0) << "the further mode";
}

TEST_F(StaffLinesTest, StemSettingsAreCopiedAndComparedAsAGroup) {
    StaffSpec a, b;
    a.moreFlags |= StaffMoreFlag::OwnStemSettings;
    b.moreFlags |= StaffMoreFlag::OwnStemSettings;
    a.horzStemOffUp = 64;
    EXPECT_FALSE(a.StemSettingsEqual(b));
    b.CopyStemSettings(a);
    EXPECT_TRUE(a.StemSettingsEqual(b));
    // Both records must agree on having their own stem settings. With the bit cleared in one of
    // them they differ, although all the copied values are equal.
    b.moreFlags &= static_cast<uint16_t>(~StaffMoreFlag::OwnStemSettings);
    EXPECT_FALSE(a.StemSettingsEqual(b));
}

TEST_F(StaffLinesTest, ARunOfMeasuresWithTheSameLinesEndsWhereAStyleChangesThem) {
    ScoreBuilder().Measures(6).Staff(1);
    StaffStyle oneLine;
    // The mask says which fields of a style take effect, so the line count below needs it. The
    // style is stored before StyleOver refers to it by its number.
    oneLine.mask1 = StyleMask1::Lines;
    oneLine.spec.botLines = 1;
    ASSERT_TRUE(oneLine.Save(1));
    ScoreBuilder().StyleOver(1, 1, 4, 5);
    LinesInfo lines;
    // The search begins at the first point and goes no further than the second. It stops at the
    // end of measure 3, because the style holds over measures 4 and 5, and fills in the lines
    // found at the start.
    const MeasPointRange run = GetLineRunExtent(1, {1, 0}, {6, kEndOfMeasure}, lines);
    EXPECT_EQ(static_cast<int>(lines.count), 5);
    EXPECT_EQ(run.end.meas, 3);
    const MeasPointRange styled = GetLineRunExtent(1, {4, 0}, {6, kEndOfMeasure}, lines);
    EXPECT_EQ(static_cast<int>(lines.count), 1);
    EXPECT_EQ(styled.end.meas, 5);
}

TEST_F(StaffLinesTest, TheAlternateNotationGroupIsNineteenValuesThatComposeToTheSameBits) {
    StaffSpec spec;
    // The low byte 0x22 carries style and layer, the high byte 0xA9 the eight switches, of which
    // four are on.
    spec.altFlag = 0xA922; // rhythmic, layer 2, bits 8, 11, 13 and 15
    spec.altFlag2 = 0x0006;
    spec.instflag = 0x0002;
    spec.flag = 0x0800;
    const AltNotationSettings s = GetAltNotation(spec);
    EXPECT_EQ(s.style, AltNotationKind::Rhythmic);
    EXPECT_EQ(s.layer, 2);
    EXPECT_TRUE(s.keepStems && s.hideArticulations && s.hideOtherArticulations && s.hideMarkings);
    EXPECT_FALSE(s.keepDottedBeats || s.hideAttachments || s.undimLayer || s.hideOtherAttachments);
    EXPECT_FALSE(s.undimOtherLayers);
    EXPECT_TRUE(s.otherLayersOption && s.hideOtherMarkings);
    EXPECT_FALSE(s.showOtherLayers) << "instflag bit 1 inverted";
    EXPECT_FALSE(s.noStaffFlag0800) << "flag bit 11 inverted";
    StaffSpec copy;
    SetAltNotation(copy, s);
    EXPECT_EQ(copy.altFlag, spec.altFlag);
    // Only the low three bits of altFlag2 belong to the group. A fresh record starts with other
    // bits set, so comparing the whole word would fail.
    EXPECT_EQ(copy.altFlag2 & 7, spec.altFlag2 & 7);
    EXPECT_EQ(copy.instflag & 2, 2);
    EXPECT_EQ(copy.flag & 0x0800, 0x0800);
    EXPECT_TRUE(AltNotationEqual(copy, spec));
    copy.altFlag2 ^= 0x0004;
    EXPECT_FALSE(AltNotationEqual(copy, spec));
    EXPECT_FALSE(GetAltNotation(copy) == s);
}

TEST_F(StaffLinesTest, AStyleSettingTheAlternateNotationMarksTheGroupAndItsInvertedBits) {
    StaffStyle style;
    // The opposite value is set first, to show that the call writes false when the style leaves
    // the notation alone.
    bool overridden = true;
    GetAltNotation(style, &overridden);
    EXPECT_FALSE(overridden);
    AltNotationSettings slash;
    slash.style = AltNotationKind::Slash;
    slash.layer = 1;
    SetAltNotation(style, slash);
    EXPECT_EQ(style.mask2 & StyleMask2::AltNotation, StyleMask2::AltNotation);
    // Two values of the group live outside the notation words, in instflag and flag. They have
    // mask bits of their own, and without these the style would carry them but not apply them.
    EXPECT_EQ(style.mask3 & 0x0006, 0x0006);
    EXPECT_TRUE(GetAltNotation(style, &overridden) == slash);
    EXPECT_TRUE(overridden);
}

TEST_F(StaffLinesTest, MarkingCategoriesAreHiddenInTheNotationsLayerOrInTheOthersByTheirOwnBits) {
    StaffSpec spec;
    AltNotationSettings s;
    s.style = AltNotationKind::Slash;
    s.layer = 1;
    s.hideMarkings = true;
    SetAltNotation(spec, s);
    // The second argument is the category and the third the layer. The notation sits in layer 1,
    // so hideMarkings reaches that layer only, and hideOtherMarkings reaches the rest, such as
    // layer 3.
    EXPECT_TRUE(HidesCategoryInLayer(spec, 1, 1));
    EXPECT_TRUE(HidesCategoryInLayer(spec, 1, -1)) << "any layer";
    EXPECT_FALSE(HidesCategoryInLayer(spec, 1, 0));
    s.hideMarkings = false;
    s.hideOtherMarkings = true;
    SetAltNotation(spec, s);
    EXPECT_FALSE(HidesCategoryInLayer(spec, 1, 1));
    EXPECT_TRUE(HidesCategoryInLayer(spec, 1, 3));
}

TEST_F(StaffLinesTest, TheAlternateNotationRunCoversTheMeasuresOfEqualSettings) {
    ScoreBuilder().Measures(6).Staff(1);
    StaffStyle slashes;
    AltNotationSettings s;
    s.style = AltNotationKind::Slash;
    SetAltNotation(slashes, s);
    ASSERT_TRUE(slashes.Save(1));
    ASSERT_TRUE(slashes.Save(2));
    // Style 1 covers measures 2 and 3, style 2 measure 4. Runs are joined by equal settings, not
    // by style number, so the run goes from 2 to 4, and measure 5 starts the next one.
    ScoreBuilder().StyleOver(1, 1, 2, 3).StyleOver(1, 2, 4, 4);
    MeasPointRange range;
    EXPECT_EQ(GetAltNotationRun(1, {3, 0}, range).style, AltNotationKind::Slash);
    EXPECT_EQ(range.start.meas, 2);
    EXPECT_EQ(range.end.meas, 4) << "two styles with equal settings make one run";
    EXPECT_EQ(GetAltNotationRun(1, {6, 0}, range).style, AltNotationKind::None);
    EXPECT_EQ(range.start.meas, 5);
}

} // namespace
