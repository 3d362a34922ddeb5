// Measure numbers drawn by the page driver: a region's numbers at system starts and every n measures, in the score
// and on the staves its top or bottom choice names; the rules of where numbers show; their placement; and that
// drawing never writes the regions back. The display lists are kept as expected files (page-MeasureNumbers-NAME.png
// in the test folder shows each page).
#include "PageLayoutFixture.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbIndivPos.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureNumberText.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureNumbers.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

#include <set>
#include <string>

namespace measure_numbers_test {

using Data = MeasNumbScorePartData;

// The text's code units as bytes (the texts here are ASCII).
std::string Ascii(const ScvUString& text) {
    std::string out;
    for (int i = 0; i < text.GetStrLength(); ++i)
        out += static_cast<char>(text.GetText()[i]);
    return out;
}

// Whole notes on every staff and measure.
void WholeNotes(ScoreBuilder& b, int16_t staves, int16_t measures) {
    b.Measures(measures);
    for (int16_t staff = 1; staff <= staves; ++staff) {
        b.Staff(staff);
        for (int16_t m = 1; m <= measures; ++m)
            b.Layer(staff, m, 0, {Note(WHOLE, {0})});
    }
}

// The default region with the display bits, the every-n rule and the justification bits of both blocks.
MeasNumbRegion Region(uint16_t flags, int16_t incidence = 0, int16_t startWith = 0, uint16_t flags2 = 0) {
    MeasNumbRegion region;
    region.InitDefault();
    region.flag |= MeasNumbRegion::kPartUsesScoreData;
    Data d = region.GetData();
    d.flags = flags;
    d.flags2 = flags2;
    d.incidence = incidence;
    d.startWith = startWith;
    region.SetData(d, true);
    return region;
}

void StoreRegion(const MeasNumbRegion& region, int index = 0) {
    ASSERT_TRUE(region.Save(index));
}

void StartSystem(int16_t measure) {
    MSPEC spec(measure);
    spec.meflag |= MeasureFlag::NewSystem;
    ASSERT_TRUE(spec.Save());
}

const NamedScore kNumberScores[] = {
    // Numbers every 5 measures (from measure 5 on) and at system starts, on every staff.
    {"EveryFiveAndSystemStarts",
     [](ScoreBuilder& b) {
         WholeNotes(b, 2, 12);
         StartSystem(7);
         StoreRegion(Region(Data::kAtSystemStart | Data::kEveryN, 5, 4));
     }},
    // Only on the top staff, right-aligned at the measure's end and centred there.
    {"TopStaffRightAligned",
     [](ScoreBuilder& b) {
         WholeNotes(b, 2, 4);
         StoreRegion(Region(Data::kEveryN | Data::kTopStaff | Data::kOnlyChosenStaves | (1 << 2), 1, 0, 2 << 4));
     }},
};

class MeasureNumbersTest : public PageLayoutTest {};

TEST_F(MeasureNumbersTest, MeasureNumbersDrawIntoThePagesDisplayList) {
    for (const NamedScore& score : kNumberScores) {
        SCOPED_TRACE(score.name);
        StartAfresh(score);
        BeginBitmap(96);
        ExpectMatchesFile(DrawAndDump(1),
                          std::string("Mensor/Graf/Drvr/Notation/expected/numbers/") + score.name + ".txt");
        GetGState().EndDrawing();
    }
}

TEST_F(MeasureNumbersTest, EveryFifthMeasureAndEachSystemStartIsNumbered) {
    StartAfresh(kNumberScores[0]);
    BeginBitmap(96);
    const std::string dump = DrawAndDump(1);
    // The measures that start systems, and 5 and 10; each on both staves.
    std::set<int16_t> numbered{5, 10};
    for (const StaffSystemInfo& system : GetCurrentReportTable().systems)
        numbered.insert(system.firstMeasure);
    ASSERT_TRUE(numbered.count(7)) << "a system starts at measure 7";
    EXPECT_EQ(CountOccurrences(dump, "OBJECT:\tMEASNUMB"), 2 * static_cast<int>(numbered.size()));
    for (int16_t m = 1; m <= 12; ++m)
        EXPECT_EQ(CountOccurrences(dump, "'" + std::to_string(m) + "' at"), numbered.count(m) ? 2 : 0) << m;
}

// The score's region in a linked part of the second staff: the part numbers every fifth measure and its own system
// starts on its one staff.
TEST_F(MeasureNumbersTest, ALinkedPartNumbersItsOwnSystems) {
    StartAfresh({"EveryFiveInAPart", [](ScoreBuilder& b) {
                     kNumberScores[0].build(b);
                     b.Parts(1);
                     b.Part(1).Staff(2);
                     b.Part(SCORE_PART_ID);
                 }});
    SetCurrentPart(1, false);
    RespaceDocument();
    BeginBitmap(96);
    const std::string dump = DrawAndDump(1);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/numbers/EveryFiveAndSystemStartsInAPart.txt");
    std::set<int16_t> numbered{5, 10};
    for (const StaffSystemInfo& system : GetCurrentReportTable().systems)
        numbered.insert(system.firstMeasure);
    for (int16_t m = 1; m <= 12; ++m)
        EXPECT_EQ(CountOccurrences(dump, "'" + std::to_string(m) + "' at"), numbered.count(m) ? 1 : 0) << m;
    GetGState().EndDrawing();
    ExpectPdfMatchesScreen("page-MeasureNumbers-EveryFiveInAPart", 300);
    SetCurrentPart(SCORE_PART_ID, false);
}

TEST_F(MeasureNumbersTest, MeasureNumbersShowOnScreenAndInThePdf) {
    StartAfresh(kNumberScores[0]);
    ExpectPdfMatchesScreen("page-MeasureNumbers-EveryFiveAndSystemStarts", 300);
}

TEST_F(MeasureNumbersTest, DrawingReadsTheRegionsWithoutWritingThemBack) {
    StartAfresh(kNumberScores[0]);
    MeasNumbRegion stored;
    ASSERT_TRUE(stored.Load(0));
    ASSERT_EQ(stored.region, 0) << "not yet numbered";
    BeginBitmap(96);
    DrawAndDump(1);
    ASSERT_TRUE(stored.Load(0));
    EXPECT_EQ(stored.region, 0);
    // An editing load numbers and writes back.
    MeasNumbRegionList edited(0, false);
    ASSERT_TRUE(stored.Load(0));
    EXPECT_EQ(stored.region, 1);
}

class NumberRulesTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        ScoreBuilder b;
        WholeNotes(b, 3, 20);
        staves.Load(0);
    }
    int Visibility(const MeasNumbRegion& region, int16_t measure, bool systemStart = false, int16_t staff = 1,
                   bool rest = false, bool* everyN = nullptr) {
        MeasureNumberQuery query;
        query.staff = staff;
        query.measure = measure;
        query.systemStart = systemStart;
        query.rest = rest;
        return GetNumberVisibility(region, staves, query, MSPEC(measure), nullptr, false, false, everyN);
    }
    IULIST staves;
};

TEST_F(NumberRulesTest, TheEveryNRuleCountsFromTheRegionsStart) {
    struct Case {
        int16_t startWith, incidence;
        std::vector<int16_t> shown;
    } cases[] = {
        {0, 4, {1, 5, 9, 13, 17}},
        {2, 4, {3, 7, 11, 15, 19}},
        {5, 3, {6, 9, 12, 15, 18}},
    };
    for (const Case& c : cases) {
        const MeasNumbRegion region = Region(Data::kEveryN, c.incidence, c.startWith);
        std::vector<int16_t> shown;
        for (int16_t m = 1; m < 20; ++m)
            if (Visibility(region, m) != 0)
                shown.push_back(m);
        EXPECT_EQ(shown, c.shown) << c.startWith << " " << c.incidence;
    }
    MeasNumbRegion bounded = Region(Data::kEveryN, 1);
    bounded.startMeas = 3;
    bounded.endMeas = 6;
    EXPECT_EQ(Visibility(bounded, 6), 0) << "endMeas lies after the region";
    EXPECT_NE(Visibility(bounded, 5), 0);
    EXPECT_EQ(Visibility(bounded, 2), 0);
}

TEST_F(NumberRulesTest, SystemStartsStaffChoicesAndIndividualPositions) {
    // The region's first measure at a system start shows nothing when it is excluded, not even by the every-n rule.
    const MeasNumbRegion excluding = Region(Data::kAtSystemStart | Data::kEveryN | Data::kNotFirstMeasure, 4);
    EXPECT_EQ(Visibility(excluding, 1, true), 0);
    EXPECT_EQ(Visibility(excluding, 5, true), MeasureNumberShown::First);
    // Only the top staff, or only the bottom one.
    const MeasNumbRegion top = Region(Data::kAtSystemStart | Data::kTopStaff | Data::kOnlyChosenStaves);
    EXPECT_NE(Visibility(top, 2, true, 1), 0);
    EXPECT_EQ(Visibility(top, 2, true, 2), 0);
    const MeasNumbRegion bottom = Region(Data::kAtSystemStart | Data::kBottomStaff | Data::kOnlyChosenStaves);
    EXPECT_EQ(Visibility(bottom, 2, true, 1), 0);
    EXPECT_NE(Visibility(bottom, 2, true, 3), 0);
    // An individual position shows a number where the region shows none, and reports it as every-n.
    MeasNumbRegion none = Region(0);
    none.region = 4;
    MeasNumbIndivPos shown;
    shown.region = 4;
    shown.flags = MeasNumbIndivPos::kShown;
    ASSERT_TRUE(shown.Append(2, 8));
    MSPEC spec(8);
    spec.auxflag |= 0x0400;
    ASSERT_TRUE(spec.Save());
    bool everyN = false;
    EXPECT_EQ(Visibility(none, 8, false, 2, false, &everyN), MeasureNumberShown::First);
    EXPECT_TRUE(everyN);
    EXPECT_EQ(Visibility(none, 8, false, 1), 0) << "another staff";
    // A multimeasure rest shows its number when the region asks for numbers on rests.
    EXPECT_NE(Visibility(Region(Data::kOnRests), 9, false, 1, true), 0);
    EXPECT_EQ(Visibility(Region(Data::kOnRests), 9, false, 1, false), 0);
    // Only regions that break rests break them.
    EXPECT_FALSE(BreaksMultimeasureRest(Region(Data::kEveryN, 1), staves, 1, 4, MSPEC(4)));
    EXPECT_TRUE(BreaksMultimeasureRest(Region(Data::kEveryN, 1, 0, Data::kBreaksRests), staves, 1, 4, MSPEC(4)));
}

TEST_F(NumberRulesTest, NumbersAlignBetweenTheMeasuresReferencesAndJustifyTheirText) {
    BeginBitmap(96);
    MeasureNumberQuery query;
    query.staff = 1;
    query.measure = 12;
    MeasureNumberFrame frame{1000, 2000, 500, 3000};
    const int32_t width = [&] {
        const MeasNumbRegion r = Region(Data::kEveryN, 1);
        return DrawMeasureNumberText(r, 12, 12, 1, 0, 0, false);
    }();
    ASSERT_GT(width, 0);
    struct Case {
        int alignment, justification;
        int32_t x;
    } cases[] = {
        {0, 0, 1000}, {1, 0, 2000}, {2, 0, 1500}, {0, 1, 1000 - width}, {2, 2, 1500 - width / 2},
    };
    for (const Case& c : cases) {
        const MeasNumbRegion region = Region(static_cast<uint16_t>(Data::kEveryN | c.alignment << 2), 1, 0,
                                             static_cast<uint16_t>(c.justification << 4));
        MeasureNumberPlace place;
        ASSERT_TRUE(PlaceMeasureNumber(region, query, true, 1, frame, place));
        EXPECT_EQ(place.x, c.x) << c.alignment << " " << c.justification;
        EXPECT_EQ(place.y, 3000 + 44);
    }
    // A start-of-system number stands from the system's start.
    query.systemStart = true;
    MeasureNumberPlace place;
    ASSERT_TRUE(PlaceMeasureNumber(Region(Data::kAtSystemStart), query, false, 1, frame, place));
    EXPECT_EQ(place.x, 500);
}

TEST_F(NumberRulesTest, TheNumberTextFollowsTheRegionsStyle) {
    MeasNumbRegion region = Region(0);
    EXPECT_EQ(Ascii(region.GetNumberText(7)), "7");
    region.startMeas = 5;
    region.offset = 10;
    EXPECT_EQ(Ascii(region.GetNumberText(7)), "13") << "counted in the region from 1, plus the offset";
    region.base = 26;
    region.startCharLo = u'a';
    region.flag = 0;
    region.offset = 0;
    EXPECT_EQ(Ascii(region.GetNumberText(7)), "c");
    region.base = 0;
    region.prefix[0] = u'm';
    EXPECT_EQ(Ascii(region.GetNumberText(7)), "m7") << "base 0 shows the plain measure number";
    // A stored text without its end is cut at the buffer's end when loaded.
    for (char16_t& c : region.suffix)
        c = u'x';
    ASSERT_TRUE(region.Save(0));
    MeasNumbRegion loaded;
    ASSERT_TRUE(loaded.Load(0));
    EXPECT_EQ(loaded.suffix[MeasNumbRegion::kTextLength - 1], 0);
    EXPECT_EQ(Ascii(loaded.GetNumberText(7)), "m7" + std::string(MeasNumbRegion::kTextLength - 1, 'x'));
}

TEST_F(NumberRulesTest, LettersRepeatedOrInSequenceAndMeasuresNotCounted) {
    MeasNumbRegion region = Region(0);
    region.base = 26;
    region.startCharLo = u'a';
    const struct {
        uint16_t flag;
        int16_t offset;
        const char* text;
    } cases[] = {
        {MeasNumbRegion::kLetterSequence, 0, "a"},
        {MeasNumbRegion::kLetterSequence, 25, "z"},
        {MeasNumbRegion::kLetterSequence, 26, "aa"},
        {MeasNumbRegion::kLetterSequence, 27, "ab"},
        {MeasNumbRegion::kRepeatedSymbols, 0, "a"},
        {MeasNumbRegion::kRepeatedSymbols, 26, "aa"},
        {MeasNumbRegion::kRepeatedSymbols, 27, "bb"},
        {0, 27, "bb"},
        {0, 0, ""},
        {0, -3, "d"},
    };
    for (const auto& c : cases) {
        region.flag = c.flag;
        region.offset = c.offset;
        EXPECT_EQ(Ascii(region.GetNumberText(1)), c.text) << c.flag << " " << c.offset;
    }
    // A measure not counted has no number and is left out of the count of the measures after it.
    MSPEC spec(3);
    spec.meflag |= MeasureFlag::NotCounted;
    ASSERT_TRUE(spec.Save());
    region = Region(0);
    EXPECT_EQ(Ascii(region.GetNumberText(3)), "");
    EXPECT_EQ(Ascii(region.GetNumberText(4)), "3");
    // Every second measure by place: measures 1, 4 and 6 (places 0, 2 and 4), not 5.
    EXPECT_EQ(region.GetPosition(5), 3);
    const MeasNumbRegion everySecond = Region(Data::kEveryN, 2);
    EXPECT_NE(Visibility(everySecond, 4), 0);
    EXPECT_EQ(Visibility(everySecond, 5), 0);
    EXPECT_NE(Visibility(everySecond, 6), 0);
    // A text expression whose definition hides measure numbers, on staff 1 of measure 6.
    const int16_t hiding[6] = {0, 0, 0, 0, 0, static_cast<int16_t>(0x8000)};
    ASSERT_TRUE(SaveOtherInci(OtherTag::TextExprDef, 1, 0, hiding));
    ScoreExpressionRecord expression;
    expression.dynumber = 1;
    expression.staffAssign = 1;
    ASSERT_GE(AppendMeasureExpression(6, expression), 0);
    EXPECT_EQ(Visibility(everySecond, 6), 0);
    EXPECT_NE(Visibility(everySecond, 6, false, 2), 0) << "only on its own staff";
    // A text repeat's target measure is named by the region that holds it.
    EXPECT_EQ(Ascii(GetMeasureNumberText(4)), "4");
    region.prefix[0] = u'm';
    StoreRegion(region);
    EXPECT_EQ(Ascii(GetMeasureNumberText(4)), "m3");
}

} // namespace measure_numbers_test
