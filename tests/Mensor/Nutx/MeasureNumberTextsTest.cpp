/*
 * Checks how measures become display texts, how such texts are read back to measures, and how the
 * numbers are drawn. The fixture registers its own list of regions as the source that the text
 * functions ask; tests either fill that list or pass a region directly. Whether a measure counts
 * is also asked of this source, even when the region is passed directly.
 */
#include "TextLayoutFixture.h"

#include "Mensor/Nutx/MeasureNumberTexts.h"

#include <gtest/gtest.h>

namespace {
// Stands in for the document's regions. Tests change its members after it is registered, and the
// functions see the change at their next question.
struct Regions : MeasureNumberSources {
    std::vector<MeasureNumberRegionText> list;
    int uncounted = 0; // a measure that does not count
    int RegionCount() override { return static_cast<int>(list.size()); }
    bool Region(int index, MeasureNumberRegionText& out) override {
        // An index out of range returns false and leaves the output as it was.
        if (index < 0 || index >= RegionCount())
            return false;
        out = list[static_cast<size_t>(index)];
        return true;
    }
    // At most one measure is left out of the count; the default 0 is no measure that the tests
    // use, so they all count.
    bool IsMeasureCounted(int16_t measure) override { return measure != uncounted; }
};

// The end measure lies outside the region: with regions 1 to 50 and 50 to 200, measure 50 belongs
// to the second.
MeasureNumberRegionText Region(int16_t start, int16_t end, int16_t symbol, int16_t base, uint16_t flags,
                               int16_t offset = 0) {
    MeasureNumberRegionText r;
    r.startMeasure = start, r.endMeasure = end, r.firstSymbol = symbol, r.base = base, r.flags = flags,
    r.offset = offset;
    return r;
}

std::u16string Text(const MeasureNumberRegionText& r, int16_t measure) {
    std::u16string out;
    MeasureNumberTextInRegion(r, measure, out, false, nullptr, 0);
    return out;
}
} // namespace

class MeasureNumberTextsTest : public TextLayoutTest {
protected:
    void SetUp() override {
        TextLayoutTest::SetUp();
        // The address of a member is registered, so it must be taken back before the fixture is
        // destroyed.
        RegisterMeasureNumberSources(&regions);
    }
    void TearDown() override {
        // Unregistered while the regions still exist, and before the base class tears down its
        // part.
        RegisterMeasureNumberSources(nullptr);
        TextLayoutTest::TearDown();
    }
    Regions regions;
};

// A count is measure - start + offset, plus one with FirstCountsAsOne: measure 6 of a region from
// 5 with offset 3 gives 4, "100" in base 2. A count of zero gives no digits. Letters go on from
// "z" to "aa" and "ab", whereas repeated symbols go on to "aa" and "bb". Base 0 shows the
// measure's own number. Measure 12 from 10 with offset -15 gives -13, shown as "13".
TEST_F(MeasureNumberTextsTest, CountsAreWrittenInTheRegionsDigits) {
    struct Case {
        MeasureNumberRegionText region;
        int16_t measure;
        const char16_t* text;
    } cases[] = {
        {Region(1, 100, 'a', 26, MeasNumbFlag::Letters), 1, u"a"},
        {Region(1, 100, 'a', 26, MeasNumbFlag::Letters), 26, u"z"},
        {Region(1, 100, 'a', 26, MeasNumbFlag::Letters), 27, u"aa"},
        {Region(1, 100, 'a', 26, MeasNumbFlag::Letters), 28, u"ab"},
        {Region(1, 100, 'a', 26, MeasNumbFlag::RepeatedSymbols), 1, u"a"},
        {Region(1, 100, 'a', 26, MeasNumbFlag::RepeatedSymbols), 27, u"aa"},
        {Region(1, 100, 'a', 26, MeasNumbFlag::RepeatedSymbols), 28, u"bb"},
        {Region(1, 100, '0', 10, 0), 1, u""},
        {Region(1, 100, '0', 10, MeasNumbFlag::FirstCountsAsOne), 1, u"1"},
        {Region(1, 100, '0', 10, MeasNumbFlag::FirstCountsAsOne), 12, u"12"},
        {Region(5, 100, '0', 2, 0, 3), 6, u"100"},
        {Region(1, 100, '0', 0, 0), 42, u"42"},
        {Region(10, 100, '0', 10, 0, -15), 12, u"13"}, // a negative count shows its size
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.region, c.measure), c.text) << c.measure;
    MeasureNumberRegionText fixes = Region(1, 100, '0', 10, MeasNumbFlag::FirstCountsAsOne);
    fixes.prefix = "m.";
    fixes.suffix = "'";
    EXPECT_EQ(Text(fixes, 3), u"m.3'");
    // The uncounted measure loses its prefix and suffix along with its digits, and the measures
    // after it move down by one: measure 3 now shows 2.
    regions.uncounted = 2;
    EXPECT_EQ(Text(fixes, 2), u""); // a measure that does not count has no number
    EXPECT_EQ(Text(fixes, 3), u"m.2'");
}

// With no timing at hand only the separators are written, without digits. The time style chooses
// them, and for styles 0 and 4 the long form puts one more colon in front.
TEST_F(MeasureNumberTextsTest, ElapsedTimeWithoutTimingShowsItsPlaceholder) {
    MeasureNumberRegionText r = Region(1, 100, '0', 10, MeasNumbFlag::ElapsedTime);
    struct Case {
        int16_t style;
        bool longForm;
        const char16_t* text;
    } cases[] = {{0, false, u":"},  {0, true, u"::"},  {1, false, u":."},
                 {2, true, u"::."}, {4, false, u"::"}, {4, true, u":::"}};
    for (const Case& c : cases) {
        r.timeStyle = c.style;
        r.longTime = c.longForm;
        EXPECT_EQ(Text(r, 5), c.text) << c.style;
    }
}

TEST_F(MeasureNumberTextsTest, DisplayTextsReadBackToTheirMeasures) {
    MeasureNumberRegionText letters = Region(1, 50, 'a', 26, MeasNumbFlag::Letters);
    // Starts at the measure where the letters end, so 49 and 50 below test both sides of the
    // border. Measure 50 shows as "B1".
    MeasureNumberRegionText numbers = Region(50, 200, '0', 10, MeasNumbFlag::FirstCountsAsOne);
    numbers.prefix = "B";
    regions.list = {letters, numbers};
    // 26 and 27 are the step from "z" to "aa", where reading back must handle a second letter.
    for (int16_t m : {1, 26, 27, 49})
        EXPECT_EQ(MeasureFromText(nullptr, Text(letters, m), nullptr), m) << m;
    for (int16_t m : {50, 51, 120})
        EXPECT_EQ(MeasureFromText(nullptr, Text(numbers, m), nullptr), m) << m;
    // The "#" asks for the measure's own number, so the regions' symbols and prefixes play no
    // part. A result of 0 means that the text names no measure.
    EXPECT_EQ(MeasureFromText(nullptr, u"#12", nullptr), 12);
    EXPECT_EQ(MeasureFromText(nullptr, u"C3", nullptr), 0); // a prefix no region has
    // The number before the colon picks the region, counting from 1. Region 2 reads "B1" as its
    // first measure, 50; region 1 has no such prefix and finds nothing.
    EXPECT_EQ(MeasureFromText(nullptr, u"2:B1", nullptr), 50);
    EXPECT_EQ(MeasureFromText(nullptr, u"1:B1", nullptr), 0);
}

TEST_F(MeasureNumberTextsTest, AmbiguousTextsTakeTheirRegionNumber) {
    regions.list = {Region(1, 10, '0', 10, MeasNumbFlag::FirstCountsAsOne),
                    Region(10, 20, '0', 10, MeasNumbFlag::FirstCountsAsOne)};
    bool ambiguous = false;
    // Both regions count from 1, so "3" could be measure 3 or measure 12 (10 + 2). The first
    // region wins, and the flag reports that there was a choice.
    EXPECT_EQ(MeasureFromText(nullptr, u"3", &ambiguous), 3);
    EXPECT_TRUE(ambiguous);
    std::u16string text;
    // Asked for a region number, the text becomes "2:3", which reads back to 12 where a bare "3"
    // would give 3.
    MeasureNumberText(12, text, true);
    EXPECT_EQ(text, u"2:3");
    EXPECT_EQ(MeasureFromText(nullptr, text, nullptr), 12);
    std::u16string absolute = u"3";
    // Here the ambiguous text is not given a region number but is replaced by the measure's own
    // number after "#".
    AddRegionPrefixIfAmbiguous(absolute, -1, 12, nullptr);
    EXPECT_EQ(absolute, u"#12");
}

TEST_F(MeasureNumberTextsTest, TheDisplaySwitchChoosesHowMeasuresAreShownAndRead) {
    regions.list = {Region(1, 100, 'a', 26, MeasNumbFlag::Letters)};
    std::u16string text;
    // The last argument chooses between the region's symbols and the plain measure number.
    MeasureNumberString(text, 3, true);
    EXPECT_EQ(text, u"c");
    MeasureNumberString(text, 3, false);
    EXPECT_EQ(text, u"3");
    EXPECT_TRUE(GetUseDisplayNumbers());
    EXPECT_EQ(MeasureFromTextIfDisplay(u"c"), 3);
    // The switch starts out on. Once it is off, "c" is no longer read as a display text and yields
    // 0, while "7" is read as a plain number.
    SetUseDisplayNumbers(false);
    EXPECT_EQ(MeasureFromTextIfDisplay(u"c"), 0);
    EXPECT_EQ(MeasureFromTextIfDisplay(u"7"), 7);
}

TEST_F(MeasureNumberTextsTest, NumbersDrawAsOneStringAndElapsedTimesAsABlock) {
    MeasureNumberRegionText r = Region(1, 100, '0', 10, MeasNumbFlag::FirstCountsAsOne);
    r.display = MeasNumbDisplay::ShowRanges;
    r.rangeOpen = u'[';
    r.rangeClose = u']';
    // The three draws are recorded at different heights, so each expected line in the dump belongs
    // to one call. A result above zero tells that something was drawn.
    DISPLIST list;
    list.BeginRecording(100);
    EXPECT_GT(DrawMeasureNumber(5, 0, 300, 2000, MeasureNumberCase::Ordinary, r), 0);
    EXPECT_GT(DrawMeasureNumber(8, 11, 300, 1900, MeasureNumberCase::Range, r), 0);
    // Set only after the first two draws, because it turns the number into an elapsed time;
    // without timing that is the bare ":".
    r.flags |= MeasNumbFlag::ElapsedTime;
    EXPECT_GT(DrawMeasureNumber(5, 0, 300, 1800, MeasureNumberCase::Ordinary, r), 0);
    list.EndRecording();
    const std::string dump = list.Dump("measure numbers");
    EXPECT_NE(dump.find("'5' at 300.00, 2000.00"), std::string::npos) << dump;
    EXPECT_NE(dump.find("'[8-11]' at 300.00, 1900.00"), std::string::npos) << dump;
    EXPECT_NE(dump.find("':' at 300.00, 1800.00"), std::string::npos) << dump;
}
