// Measure-number region lists: which stored regions a load keeps, the numbering of new regions and the rewrite of
// the whole set.

#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds measure-number regions, stores them as records and checks what the region lists make of
// them when loaded, edited and saved. Loading a list filters the stored regions by measure and
// time code, and gives numbers to those that have none. The editor works on slots in memory, and
// the stored records follow only when it saves. The last test needs no stored regions: it fills a
// single region's data block and reads fonts, second position and visibility from it.
MeasNumbRegion RegionOf(int16_t start, int16_t end, int16_t number = 0, uint16_t flag = 0) {
    MeasNumbRegion region;
    region.startMeas = start, region.endMeas = end, region.region = number, region.flag = flag;
    return region;
}

class MeasNumbRegionTest : public ScoreTest {
protected:
    // Stores the regions as records 1, 2, ... as they stand, gaps and numbers included.
    static void Store(const std::vector<MeasNumbRegion>& regions) {
        // Save counts records from 0, so the first region goes in at index 0.
        for (size_t i = 0; i < regions.size(); ++i)
            ASSERT_TRUE(regions[i].Save(static_cast<int>(i)));
    }
};

} // namespace

TEST_F(MeasNumbRegionTest, ALoadKeepsTheRegionsOfTheMeasure) {
    ScoreBuilder().Measures(12).Staff(1);
    Store({RegionOf(1, 5, 1), RegionOf(5, 9, 2), RegionOf(5, 13, 3, MeasNumbRegion::kTimeCodeFlag)});
    // Measure 0 asks for regions of the whole piece, and any other keeps those that contain it.
    // The end measure is exclusive: at measure 5 the region 1-5 is already over and 5-9 begins.
    // Region 3 carries the time code flag and appears only when such regions are asked for.
    struct Case {
        int16_t measure;
        bool timeCode;
        std::vector<int16_t> numbers;
    } cases[] = {{0, true, {1, 2, 3}}, {0, false, {1, 2}}, {5, false, {2}},
                 {5, true, {2, 3}},    {9, false, {}},     {9, true, {3}}};
    for (const Case& c : cases) {
        MeasNumbRegionList list(c.measure, c.timeCode);
        std::vector<int16_t> numbers;
        MeasNumbRegion region;
        // GetRegion turns false past the last region kept, which ends the loop without asking for
        // the count.
        for (int i = 0; list.GetRegion(i, region); ++i)
            numbers.push_back(region.region);
        EXPECT_EQ(numbers, c.numbers) << c.measure << " " << c.timeCode;
        EXPECT_EQ(list.Count(), static_cast<int16_t>(c.numbers.size()));
    }
}

TEST_F(MeasNumbRegionTest, UnnumberedRegionsTakeTheSmallestFreeNumbersWhenLoaded) {
    ScoreBuilder().Measures(12).Staff(1);
    // Numbers 2 and 4 are taken, so the first unnumbered region gets 1 and the next one 3. Regions
    // that already have a number keep it.
    Store({RegionOf(1, 3, 0), RegionOf(3, 5, 2), RegionOf(5, 7, 0), RegionOf(7, 9, 4)});
    // Constructing the list is what assigns the numbers and stores them; no save is called before
    // the record is read again below.
    MeasNumbRegionList list(0, true);
    std::vector<int16_t> numbers;
    MeasNumbRegion region;
    for (int i = 0; list.GetRegion(i, region); ++i)
        numbers.push_back(region.region);
    EXPECT_EQ(numbers, (std::vector<int16_t>{1, 2, 3, 4}));
    // Index 2 is the third record, stored with number 0 above.
    ASSERT_TRUE(region.Load(2));
    EXPECT_EQ(region.region, 3) << "the numbers are written back";
}

TEST_F(MeasNumbRegionTest, SavingRewritesThePresentRegionsWithoutGaps) {
    ScoreBuilder().Measures(12).Staff(1);
    Store({RegionOf(1, 3, 1), RegionOf(3, 5, 2)});
    // Indexes 2 to 4 are empty, so reading in order stops before this one and the count below is
    // 2.
    ASSERT_TRUE(RegionOf(9, 11, 9).Save(5)) << "a record behind a gap is not part of the list";
    MeasNumbRegionListEditor list(0, true);
    ASSERT_EQ(list.Count(), 2);
    // Only existing slots can be set, and with two regions index 2 is one past the end.
    EXPECT_FALSE(list.SetRegion(2, RegionOf(1, 2)));
    EXPECT_EQ(list.AppendRegion(RegionOf(0, 0)), 2) << "an empty slot";
    // The append returns index 3, since the empty slot before it counts as a slot even though it
    // can't be read as a region.
    EXPECT_EQ(list.AppendRegion(RegionOf(7, 9)), 3);
    MeasNumbRegion region;
    EXPECT_FALSE(list.GetRegion(2, region));
    EXPECT_FALSE(list.GetRegion(3, region)) << "slots after an empty one are absent";
    // Filling the empty slot also brings back the region behind it, which had kept its values at
    // index 3.
    ASSERT_TRUE(list.SetRegion(2, RegionOf(5, 7)));
    // Writes four records in slot order and gives the two unnumbered ones 3 and 4. The stray
    // record at index 5 goes as well; it is looked up below as number 6 because stored numbers
    // start at 1.
    list.Save();
    std::vector<int16_t> starts, numbers;
    for (int i = 0; region.Load(i); ++i)
        starts.push_back(region.startMeas), numbers.push_back(region.region);
    EXPECT_EQ(starts, (std::vector<int16_t>{1, 3, 5, 7}));
    EXPECT_EQ(numbers, (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_FALSE(OtherInciExists(OtherTag::MeasNumbRegion, 6, 0)) << "every earlier record is gone";
}

namespace {

TEST_F(MeasNumbRegionTest, FontsPositionAndViewsComeFromTheBlockInUse) {
    MeasNumbRegion region;
    MeasNumbScorePartData data;
    data.startFont = {3, 12, 1};
    data.multipleFont = {4, 10, 2};
    data.restFont = {5, 14, 0};
    // The multiple enclosure's words come back as the second position, so distinct values from 20
    // to 25 show that they keep their order.
    for (int16_t i = 0; i < 6; ++i)
        data.multipleEnclosure[i] = static_cast<int16_t>(i + 20);
    // The true argument chooses the score's block, the one read as raw words further down.
    region.SetData(data, true);
    // Kinds 1, 2 and 3 pick the start, multiple and rest fonts; a kind outside them gives an empty
    // font.
    struct Case {
        int kind;
        MENSORFONT font;
    } cases[] = {{1, {3, 12, 1}}, {2, {4, 10, 2}}, {3, {5, 14, 0}}, {0, {}}, {4, {}}};
    for (const Case& c : cases) {
        const MENSORFONT font = region.GetFont(c.kind);
        EXPECT_EQ(font.font, c.font.font) << c.kind;
        EXPECT_EQ(font.size, c.font.size) << c.kind;
        EXPECT_EQ(font.efx, c.font.efx) << c.kind;
    }
    const MeasNumbPosition second = region.GetSecondPosition();
    EXPECT_EQ(second.words[0], 20);
    EXPECT_EQ(second.words[5], 25);
    // Reads the block as plain words, three to a font: the multiple font in words 3 to 5 and the
    // rest font in 6 to 8. This holds only while the three fonts stay at the front of the block in
    // that order.
    const auto* words = reinterpret_cast<const int16_t*>(region.scoreData);
    EXPECT_EQ(GetFontWords3to5(words).font, 4);
    EXPECT_EQ(GetFontWords6to8(words).size, 14);

    // Hidden bits, view mode: whether it shows.
    struct View {
        // Bit 0x10 hides the region in mode 0 and bit 0x20 in modes 1 and 3. Mode 2 shows it even
        // with both bits set.
        uint16_t flag2;
        int mode;
        bool shown;
    } views[] = {{0x10, 0, false}, {0x10, 1, true}, {0x20, 0, true}, {0x20, 1, false},
                 {0x20, 3, false}, {0x30, 2, true}, {0x00, 0, true}};
    for (const View& v : views) {
        // The whole word is replaced for each row, so no bit carries over from the row before.
        region.flag2 = v.flag2;
        EXPECT_EQ(region.IsShownInView(v.mode), v.shown) << v.flag2 << " " << v.mode;
    }
}

} // namespace
