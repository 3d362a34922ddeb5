// A new ossia of a staff-measure: its records start from the measure (key and time signature, the composite bits)
// and the document's default clef; placing it above a measure sets the measure's ossia flag, placing it on a page
// keeps the records an ossia number already has; the first free number skips the numbers in use.

#include "PageLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Notation/Measures/OssiaCreation.h"

namespace {

constexpr int16_t kAltoDefaultClef = 1;

struct HeaderCase {
    const char* name;
    int16_t measure;
    int16_t key, beats, divBeat;
    bool compositeBeats, compositeBeat;
    uint16_t headerFlag;
};

} // namespace

TEST_F(PageLayoutTest, ANewOssiaTakesItsHeaderFromTheMeasureAndTheDefaultClef) {
    ScoreBuilder b;
    b.Measures(3).Staff(2);
    GetDocOptions().defaultClef = kAltoDefaultClef;
    const HeaderCase cases[] = {
        {"a plain measure", 1, 0, 4, QUARTER, false, false, 0},
        {"two sharps in 3/8", 2, 2, 3, EIGHTH, false, false, 0},
        {"composite beats", 3, -1, 5, QUARTER, true, false, OssiaHeaderFlag::CompositeTime},
        {"both composite bits", 3, -1, 5, QUARTER, true, true,
         OssiaHeaderFlag::CompositeTime | OssiaHeaderFlag::AbbreviatedTime},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        MSPEC spec(c.measure);
        spec.key = c.key;
        spec.beats = c.beats;
        spec.divBeat = c.divBeat;
        // Only the composite bits of the time signature are read here, not the composite records.
        const uint16_t composite = static_cast<uint16_t>((c.compositeBeats ? TimeSig::kCompositeBeats : 0) |
                                                         (c.compositeBeat ? TimeSig::kCompositeBeat : 0));
        spec.auxflag =
            static_cast<uint16_t>((spec.auxflag & ~(TimeSig::kCompositeBeats | TimeSig::kCompositeBeat)) | composite);
        ASSERT_TRUE(spec.Save());
        const OssiaDefinition d = MakeNewOssia(2, c.measure);
        EXPECT_EQ(d.music.percent, 100);
        EXPECT_EQ(d.music.qinst, 2);
        EXPECT_EQ(d.music.qmeasure, c.measure);
        EXPECT_EQ(d.music.flag, 5 << 5) << "the spacing of the source measure, nothing left out";
        EXPECT_EQ(d.header.clef, kAltoDefaultClef);
        EXPECT_EQ(d.header.key, c.key);
        EXPECT_EQ(d.header.beats, c.beats);
        EXPECT_EQ(d.header.divBeat, c.divBeat);
        EXPECT_EQ(d.header.flag, c.headerFlag);
        EXPECT_EQ(d.bounds.topAdd, 0);
        EXPECT_EQ(d.bounds.leftAdd, 0);
        EXPECT_EQ(d.bounds.rightAdd, 0);
    }
    const OssiaDefinition none = MakeNewOssia(1, 40);
    EXPECT_EQ(none.header.key, 0) << "no measure: key 0";
    EXPECT_EQ(none.header.beats, 4) << "and the default time signature";
    EXPECT_EQ(none.header.divBeat, QUARTER);
}

TEST_F(PageLayoutTest, PlacingANewOssiaStoresItsRecordsAndAssignment) {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    EXPECT_EQ(FirstFreeOssiaNumber(), 1);
    OssiaMusic taken;
    ASSERT_TRUE(taken.Save(1, 0));
    EXPECT_EQ(FirstFreeOssiaNumber(), 2) << "number 1 has music";

    OssiaDefinition d = MakeNewOssia(1, 2);
    d.music.percent = 60;
    EXPECT_EQ(AddMeasureOssia(1, 1, 2, d, 120, -30), 0);
    EXPECT_TRUE(MSPEC(1).meflag & MeasureFlag::HasOssias);
    EXPECT_FALSE(MSPEC(2).meflag & MeasureFlag::HasOssias);
    MeasOssiaAssign assign;
    ASSERT_TRUE(LoadMeasOssiaAssign(assign, 1, 1, 0));
    EXPECT_EQ(assign.arbnum, 2);
    EXPECT_EQ(assign.topadd, 120);
    EXPECT_EQ(assign.leftadd, -30);
    OssiaDefinition stored;
    ASSERT_TRUE(LoadOssiaDefinition(2, stored));
    EXPECT_EQ(stored.music.percent, 60);
    EXPECT_EQ(stored.music.qmeasure, 2);
    EXPECT_EQ(stored.header.beats, d.header.beats);
    EXPECT_EQ(FirstFreeOssiaNumber(), 3);

    // A second assignment of number 2 on page 1 keeps the records of number 2.
    OssiaDefinition other = MakeNewOssia(1, 1);
    other.music.percent = 90;
    EXPECT_EQ(AddPageOssia(1, 2, other, -200, 300, kNewPageOssiaWidth), 0);
    PageOssiaAssign placed;
    ASSERT_TRUE(LoadPageOssiaAssign(placed, 1, 0));
    EXPECT_EQ(placed.arbnum, 2);
    EXPECT_EQ(placed.mwidth, 600);
    EXPECT_EQ(placed.topadd, -200);
    ASSERT_TRUE(LoadOssiaDefinition(2, stored));
    EXPECT_EQ(stored.music.percent, 60) << "the number's records stay as they were";

    EXPECT_EQ(AddMeasureOssia(1, 9, 3, d, 0, 0), -1) << "no such measure";
    EXPECT_EQ(AddMeasureOssia(1, 1, 0, d, 0, 0), -1) << "no ossia number";
    EXPECT_FALSE(OssiaMusic{}.Load(3, 0));
}

// A new ossia above measure 1 that shows measure 2 (two sharps, 3/4, three quarters) at 75 percent: its header
// draws the default clef, the two sharps and 3/4 before the measure's notes, above the staff.
TEST_F(PageLayoutTest, ANewOssiaDrawsTheHeaderAndMusicOfItsMeasure) {
    ScoreBuilder b;
    b.Measures(2, 3, QUARTER).Staff(1);
    b.Layer(1, 1, 0, {Note(QUARTER, {0}), Note(QUARTER, {16}), Note(QUARTER, {32})});
    b.Layer(1, 2, 0, {Note(QUARTER, {32}), Note(QUARTER, {48}), Note(QUARTER, {64})});
    MSPEC second(2);
    second.key = 2;
    ASSERT_TRUE(second.Save());
    OssiaDefinition d = MakeNewOssia(1, 2);
    d.music.percent = 75;
    ASSERT_EQ(AddMeasureOssia(1, 1, FirstFreeOssiaNumber(), d, 150, 0), 0);
    RespaceDocument();
    SetShowDefaultStaffNames(false);
    BeginBitmap(96);
    const std::string dump = DrawAndDump(1);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/NewOssia.txt");
    // Kept in the test folder to be looked at.
    dc->WritePng("layout-NewOssia.png");
    EXPECT_EQ(CountOccurrences(dump, "MARKER_OBJECT:\tMEAS_OSSIA"), 1);
    const auto& reports = GetCurrentReportTable().measureOssias;
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].measure, 1);
    EXPECT_LT(reports[0].bounds.left, reports[0].bounds.right) << "the ossia drew its staff";
}
