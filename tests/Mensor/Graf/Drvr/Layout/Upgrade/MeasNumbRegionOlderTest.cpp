// Measure-number regions of documents of older data versions: the 94-byte and 196-byte layouts read while the
// document is upgraded, converted to the current layout and written back by the upgrade's step of 2012.

#include "Mensor/Graf/Drvr/Layout/Upgrade/MeasNumbRegionOlder.h"

#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test stores records in an older layout, runs the upgrade step over them and loads the
// result through the current MeasNumbRegion. The record types of both older layouts go through the
// same Store, which saves exactly their size, while the data version given to Upgrade says how the
// stored bytes are to be read, so the two must match. Store's index is the one Load takes later,
// and the stored number is one higher.
class MeasNumbRegionOlderTest : public ScoreTest {
protected:
    // The upgrade's step of 2012, run as the upgrade of a document of the data version runs it.
    static void Upgrade(uint32_t dataVersion) {
        // The converting state and the older version must be in place before the step runs. Both
        // are reset afterwards, so that the loads in the tests run under the current version.
        SetConvertingDocument(true);
        SetDataVersion(dataVersion);
        Subsystem<LayoutServices>().ConvertMeasNumbRegionsToCurrent();
        SetConvertingDocument(false);
        SetDataVersion(kCurrentLayoutVersion);
    }
    template <class Record> static void Store(int index, const Record& record) {
        ASSERT_GT(
            SaveOtherMultiInci(OtherTag::MeasNumbRegion, static_cast<uint16_t>(index + 1), 0, &record, sizeof record),
            0);
    }
};

MeasNumbRegion_PreScv2010b23 Oldest(int16_t start, int16_t end) {
    MeasNumbRegion_PreScv2010b23 old;
    old.startMeas = start;
    old.endMeas = end;
    old.base = 10;
    old.startChar = u'0';
    old.flags = 0x0080;
    old.enclosure[5] = 2; // a box
    return old;
}

// Stops at the first NUL, so the text must be terminated. The cast keeps one byte of each
// character, enough for the ASCII texts compared here.
std::string Text(const char16_t* text) {
    std::string out;
    for (; *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

} // namespace

TEST_F(MeasNumbRegionOlderTest, TheOldestLayoutBecomesOneBlockThatPartsFollow) {
    ScoreBuilder().Measures(4);
    MeasNumbRegion_PreScv2010b23 letters = Oldest(1, 32767);
    letters.base = 26;
    letters.startChar = u'a';
    letters.flags = 0x0020 | 0x0002 | 0x8000 | 0x4000 | 0x1000 | 0x2000 | 0x0004;
    letters.flags2 = 0x0020 | 0x0008;
    // startWith is not set for this region, yet 4 is expected for it below, the same as the
    // incidence. The next region sets startWith to 3 and keeps 3.
    letters.incidence = 4;
    letters.xdisp = 5;
    letters.ydisp = 40;
    letters.font = {0, 12, 0};
    letters.leftBracketChar = '[';
    letters.rightBracketChar = ']';
    std::strcpy(letters.prefix, "m. ");
    Store(0, letters);

    MeasNumbRegion_PreScv2010b23 custom = Oldest(5, 9);
    custom.base = 16;
    // With all three bits of 0x00E0 set, 0x0020 is not expected in the converted flag, although
    // the first region, which sets it without the other two, keeps it.
    custom.flags = 0x00E0 | 0x2000;
    custom.enclosure[5] = 1; // none: enclosed numbers without an enclosure stay plain
    custom.startWith = 3;
    custom.flags2 = 0x0010;
    Store(1, custom);

    Upgrade(0x0E000000);

    MeasNumbRegion region;
    ASSERT_TRUE(region.Load(0));
    EXPECT_EQ(region.startMeas, 1);
    EXPECT_EQ(region.endMeas, 32767);
    EXPECT_EQ(region.base, 26);
    EXPECT_EQ(region.startCharLo, u'a');
    EXPECT_EQ(region.flag, MeasNumbRegion::kPartUsesScoreData | 0x0020);
    EXPECT_EQ(region.flag2, MeasNumbRegion::kHiddenInScrollView);
    EXPECT_EQ(Text(region.prefix), "m. ");
    MeasNumbScorePartData score, part;
    // The current record is read through copies of its blocks, which gives typed access to their
    // fields.
    std::memcpy(&score, region.scoreData, sizeof score);
    std::memcpy(&part, region.partData, sizeof part);
    // The oldest layout has a single set of values, so score and part must start out identical,
    // byte for byte.
    EXPECT_EQ(std::memcmp(&score, &part, sizeof score), 0);
    EXPECT_EQ(score.flags, 0x0002 | 0x0008 | 0x0020 | 0x0040 | 0x0080 | 0x0100 | 0x0800 | 0x1000 | 0x4000 | 0x8000);
    EXPECT_EQ(score.flags2, 0x0008 | 0x0020 | 0x0080);
    EXPECT_EQ(score.startWith, 4);
    EXPECT_EQ(score.incidence, 4);
    EXPECT_EQ(score.restFont.size, 12);
    EXPECT_EQ(score.multipleydisp, 40);
    EXPECT_EQ(score.mmrestxdisp, 5);
    EXPECT_EQ(score.startEnclosure[5], 2);
    EXPECT_EQ(score.leftMMBracketCharLo, u'[');
    EXPECT_EQ(score.rightMMBracketCharLo, u']');
    // The test gives neither region a number, so it checks only that one is there, not which.
    EXPECT_GT(region.region, 0);

    ASSERT_TRUE(region.Load(1));
    EXPECT_EQ(region.base, 16);
    EXPECT_EQ(region.startCharLo, u'0');
    EXPECT_EQ(region.flag, MeasNumbRegion::kPartUsesScoreData);
    EXPECT_EQ(region.flag2, MeasNumbRegion::kHiddenInPageView);
    std::memcpy(&score, region.scoreData, sizeof score);
    EXPECT_EQ(score.flags & (MeasNumbScorePartData::kStartEnclosed | MeasNumbScorePartData::kMultipleEnclosed), 0);
    EXPECT_EQ(score.startWith, 3);
    EXPECT_NE(region.region, 0);
    // Two records went in, so a third would mean that the step had added one.
    EXPECT_FALSE(region.Load(2));
}

TEST_F(MeasNumbRegionOlderTest, TheOldestTimeCodeKeepsItsFormatAndAnOverlongTextIsLeftOut) {
    ScoreBuilder().Measures(1);
    MeasNumbRegion_PreScv2010b23 timeCode = Oldest(1, 10);
    timeCode.flags = 0x0010 | 0x0020;
    timeCode.flags2 = 0x0500; // beyond the last format: read as 3
    // Fills the suffix to its last byte, leaving no room for a terminator. The text is then
    // dropped whole rather than cut short, hence the empty suffix expected below.
    std::memset(timeCode.suffix, 'x', sizeof timeCode.suffix);
    Store(0, timeCode);
    Upgrade(0x0E000000);
    MeasNumbRegion region;
    ASSERT_TRUE(region.Load(0));
    EXPECT_EQ(region.flag, MeasNumbRegion::kPartUsesScoreData | MeasNumbRegion::kTimeCodeFlag | 0x0020);
    EXPECT_EQ(region.flag2, 0x0300);
    EXPECT_EQ(region.suffix[0], 0);
}

TEST_F(MeasNumbRegionOlderTest, The2010LayoutKeepsBothBlocksAndABracketOf0Stays0) {
    ScoreBuilder().Measures(1);
    MeasNumbRegion_Scv2010b23 old;
    old.startMeas = 1;
    old.endMeas = 5;
    old.base = 10;
    old.startChar = u'0';
    old.flag = 0x0080;
    old.region = 7;
    old.scoreData.flags = 0x0040;
    // Different values in the two blocks show that neither is copied over the other, unlike in the
    // oldest layout, where one set of values fills both.
    old.partData.flags = 0x0080;
    old.partData.incidence = 5;
    old.scoreData.rightBracketChar = ')';
    std::memcpy(old.prefix, "abcdefghijklmnopqrstuvwx", sizeof old.prefix); // all 24 bytes, no NUL
    Store(0, old);
    Upgrade(kMeasNumbRegionLayout196);
    MeasNumbRegion region;
    ASSERT_TRUE(region.Load(0));
    EXPECT_EQ(region.region, 7);
    EXPECT_EQ(region.flag, 0x0080);
    // All 24 characters must survive and be followed by a NUL that the old field did not hold,
    // since Text reads up to one.
    EXPECT_EQ(Text(region.prefix), "abcdefghijklmnopqrstuvwx");
    MeasNumbScorePartData score, part;
    std::memcpy(&score, region.scoreData, sizeof score);
    std::memcpy(&part, region.partData, sizeof part);
    EXPECT_EQ(score.flags, 0x0040);
    EXPECT_EQ(part.flags, 0x0080);
    EXPECT_EQ(part.incidence, 5);
    // Only the right bracket was set, so the left one must stay 0 and not be replaced by a default
    // character.
    EXPECT_EQ(score.leftMMBracketCharLo, 0);
    EXPECT_EQ(score.rightMMBracketCharLo, u')');
}

TEST_F(MeasNumbRegionOlderTest, ADocumentOfTheCurrentLayoutIsLeftAlone) {
    ScoreBuilder().Measures(1);
    MeasNumbRegion current;
    current.InitDefault();
    current.region = 3;
    ASSERT_TRUE(current.Save(0));
    Upgrade(kMeasNumbRegionLayout350);
    MeasNumbRegion region;
    ASSERT_TRUE(region.Load(0));
    // Comparing the whole record catches a change in any field, including those this test never
    // sets itself.
    EXPECT_EQ(std::memcmp(&region, &current, sizeof region), 0);
}
