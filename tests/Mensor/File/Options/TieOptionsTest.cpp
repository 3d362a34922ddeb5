// The document's tie options: defaults when a document has none, the round trip through the option records, and
// the settings of older documents brought to the current form.
#include "support/Mensor/File/ScoreRecords.h"

#include "Mensor/File/Options/TieOptions.h"

#include <string>

namespace {

std::string DumpTieOptions() {
    std::string out = "settings:";
    for (int w = 0; w < TieOpt::kWords; ++w)
        out += " " + std::to_string(TieOptions::Word(w));
    out += "\nplacements:";
    for (int i = 0; i < kTiePlacements; ++i) {
        TiePlacementOffset p = TieOptions::Placement(i);
        out += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    }
    out += "\ncontours:\n";
    for (int i = 0; i < kTieContours; ++i) {
        TieContourDef c = TieOptions::Contour(i);
        for (int16_t v : {c.span, c.firstFraction, c.firstHeight, c.firstDistance, c.secondFraction, c.secondHeight,
                          c.secondDistance})
            out += " " + std::to_string(v);
        out += "\n";
    }
    return out;
}

class TieOptionsTest : public ScoreTest {};

TEST_F(TieOptionsTest, ADocumentWithoutTieRecordsUsesTheDefaults) {
    ASSERT_FALSE(OtherInciExists(OtherTag::OptionBlock84, kOptionBlockCmper, 0));
    LoadDocumentOptions();
    ExpectMatchesFile(DumpTieOptions(), "Mensor/File/expected/TieOptionDefaults.txt");
    // A record that is present wins over the defaults; the other two keep theirs.
    int16_t settings[TieOpt::kWords] = {9, 9};
    SaveOptionBlock(OtherTag::OptionBlock84, settings, sizeof settings);
    TieOptions::CopyToState();
    EXPECT_EQ(TieOptions::Word(TieOpt::FirstThickness), 9);
    EXPECT_EQ(TieOptions::Word(TieOpt::ChordRule), 0);
    EXPECT_EQ(TieOptions::Contour(kTieContourLong).firstHeight, 24);
}

TEST_F(TieOptionsTest, OptionsAreStoredAndReadBackWithBooleansAsZeroOrOne) {
    TieOptions::SetDefaults(TieOptions::kAllSections);
    TieOptions::SetWord(TieOpt::MixedStems, 2);
    TieOptions::SetWord(TieOpt::FlipInnerSeconds, 7);
    TieOptions::SetWord(TieOpt::LineClearance, -3);
    TieOptions::SetPlacement(5, {-20, 30});
    TieOptions::SetContour(kTieContourSystemBreak, {99, 1, 2, 3, 4, 5, 6});
    SaveDocumentOptions();
    ResetDocumentOptions();
    EXPECT_EQ(TieOptions::Word(TieOpt::MixedStems), 0);
    LoadDocumentOptions();
    EXPECT_EQ(TieOptions::Word(TieOpt::MixedStems), 2);
    EXPECT_EQ(TieOptions::Word(TieOpt::FlipInnerSeconds), 1);
    EXPECT_EQ(TieOptions::Word(TieOpt::LineClearance), -3);
    EXPECT_EQ(TieOptions::Placement(5).x, -20);
    EXPECT_EQ(TieOptions::Placement(5).y, 30);
    EXPECT_EQ(TieOptions::Contour(kTieContourSystemBreak).span, 99);
    EXPECT_EQ(TieOptions::Contour(kTieContourSystemBreak).secondDistance, 6);
}

TEST_F(TieOptionsTest, SetDefaultsResetsOneRecordOrAll) {
    TieOptions::SetWord(TieOpt::ChordRule, 2);
    TieOptions::SetPlacement(0, {1, 1});
    TieOptions::SetDefaults(OtherTag::OptionBlock85);
    EXPECT_EQ(TieOptions::Word(TieOpt::ChordRule), 2);
    EXPECT_EQ(TieOptions::Placement(0).x, 8);
    TieOptions::SetDefaults(TieOptions::kAllSections);
    EXPECT_EQ(TieOptions::Word(TieOpt::ChordRule), 1);
}

TEST_F(TieOptionsTest, IndexesOutsideTheTablesGiveNeutralValues) {
    EXPECT_EQ(TieOptions::Word(-1), 0);
    EXPECT_EQ(TieOptions::Word(TieOpt::kWords), 0);
    EXPECT_EQ(TieOptions::Placement(kTiePlacements).x, 0);
    EXPECT_EQ(TieOptions::Contour(kTieContours).span, TieOptions::Contour(kTieContourShort).span);
    TieOptions::SetWord(TieOpt::kWords, 5);
    TieOptions::SetPlacement(-1, {5, 5});
    EXPECT_EQ(TieOptions::Placement(0).x, 8);
}

TEST_F(TieOptionsTest, OlderSettingsAreUpgradedByTheirInsetMode) {
    const OldTieSettings old{{10, 3, 5, 7, 2, 4, 6, 8, 20, 9, 1, 11, 13, 12, 0, 30}};
    for (int16_t mode : {1, 0}) {
        SCOPED_TRACE(mode);
        TieOptions::SetDefaults(TieOptions::kAllSections);
        TieOptions::UpgradeFromOld(old, mode);
        ExpectMatchesFile(DumpTieOptions(), "Mensor/File/expected/TieOptionsUpgraded" + std::to_string(mode) + ".txt");
    }
}

} // namespace
