#include "PageLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureFit.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Util/Rounding.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int16_t kFitMeasures = 6;
// The measure that opens the second system: the first holds measures 1 to 4.
constexpr int16_t kFitSecondSystem = 5;

// Quarter notes on the middle line in every measure of staff 1.
void FitScore(ScoreBuilder& b) {
    b.Measures(kFitMeasures).Staff(1);
    for (int16_t m = 1; m <= kFitMeasures; ++m)
        b.Layer(1, m, 0, {Note(QUARTER, {0}), Note(QUARTER, {16}), Note(QUARTER, {32}), Note(QUARTER, {48})});
    RespaceDocument();
    MSPEC second(kFitSecondSystem);
    second.meflag |= MeasureFlag::NewSystem;
    ASSERT_TRUE(second.Save());
}

// System 1's record as the page format makes it, with extra space at its start and end.
void SaveFirstSystem(int16_t extraStart, int16_t extraEnd) {
    StaffSystemSpec system;
    system.InitFromDefaults(1, 1, 0, GetCurrentPageFormat());
    system.extraStartSystemSpace = extraStart;
    system.extraEndSystemSpace = extraEnd;
    ASSERT_TRUE(system.Save(1));
}

// A key of two sharps and 3/4 from the measure on.
void ChangeKeyAndTime(int16_t measure) {
    for (int16_t m = measure; m <= kFitMeasures; ++m) {
        MSPEC spec(m);
        spec.key = 2;
        TimeSig ts;
        ts.beats = 3;
        spec.SetTimeSig(ts);
        spec.SetDisplayTimeSig(ts);
        ASSERT_TRUE(spec.Save());
    }
}

} // namespace

// With extra space at its end the last measure keeps its stretched width, so the measures end where the fitting
// placed them: every width the drawing adds (the spacing after clefs, key and time signatures, key and time
// changes inside the system, the system's extra space) was counted by the fitting.
TEST_F(PageLayoutTest, TheFittedMeasuresEndWhereTheSystemsExtraEndSpaceBegins) {
    struct Case {
        const char* name;
        int16_t afterClef, afterKey, afterTime;
        int16_t extraStart, extraEnd;
        int16_t changeAt; // 0: no key or time change
    } cases[] = {
        {"the document's spacing", 64, 48, 48, 0, 60, 0},
        {"a wide space after the clefs", 160, 48, 48, 0, 60, 0},
        {"extra space at the system's start", 64, 48, 48, 90, 60, 0},
        {"a key and time change inside the system", 64, 60, 80, 0, 30, 3},
        {"a key and time signature at the system's start", 64, 100, 130, 30, 45, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScoreBuilder builder;
        FitScore(builder);
        if (c.changeAt != 0)
            ChangeKeyAndTime(c.changeAt);
        DOCOPTIONBLOCK& o = GetDocOptions();
        o.spaceAfterClef = c.afterClef, o.spaceAfterKey = c.afterKey, o.spaceAfterTime = c.afterTime;
        SaveFirstSystem(c.extraStart, c.extraEnd);
        // One device unit to the page unit: the drawing measures as finely as the fitting.
        BeginBitmapOfTop(MvpuPerInch, 600);
        GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
        ASSERT_FALSE(GetCurrentReportTable().systems.empty());
        const StaffSystemInfo& first = GetCurrentReportTable().systems.at(0);
        ASSERT_EQ(first.spec.mend, kFitSecondSystem);
        ASSERT_EQ(first.measures.size(), 4u);
        const MeasureReport& last = first.measures.back();
        EXPECT_EQ(last.flags & MeasureReportFlag::EndsSystem, 0) << "the extra end space keeps the last width";
        // Each of the four measure widths is rounded on its own.
        EXPECT_LE(std::abs(last.x + last.width - (first.rightX - c.extraEnd)), 2)
            << "measures end at " << last.x + last.width << ", the extra space begins at " << first.rightX - c.extraEnd;
    }
}

// The fitting measures at 400 percent and stores the stretch at the fixed-size font scaling it was called at; the
// zooms and what the display list records stay as they were.
TEST_F(PageLayoutTest, TheFittingMeasuresAtItsOwnZoomAndKeepsTheStretchAtTheFixedFontScaling) {
    int32_t stretch[2] = {};
    const float fixedScales[2] = {100, 150};
    for (int i = 0; i < 2; ++i) {
        TearDown();
        SetUp();
        ScoreBuilder builder;
        FitScore(builder);
        BeginBitmapOfTop(72, 100);
        GState& g = GetGState();
        g.fixedFontScaling = fixedScales[i];
        const float uniform = g.uniformZoom, font = g.fontScaling, x = g.xZoom;
        StaffSystemInfo system;
        int16_t measure = 1;
        int32_t newY = 0;
        RECT systemRect{};
        DISPLIST list;
        list.BeginRecording(100);
        ASSERT_TRUE(system.LayOutSystem(1, measure, 3000, newY, RECT{288, 3000, 2304, 200}, systemRect, 0, 2, true));
        list.EndRecording();
        EXPECT_EQ(list.ItemCount(), 0) << "measuring records nothing";
        EXPECT_EQ(g.uniformZoom, uniform);
        EXPECT_EQ(g.fontScaling, font);
        EXPECT_EQ(g.xZoom, x);
        EXPECT_EQ(g.fixedFontScaling, fixedScales[i]);
        EXPECT_EQ(measure, kFitSecondSystem);
        stretch[i] = system.spec.GetHorzPercent();
    }
    EXPECT_GT(stretch[0], 10000) << "four quarter-note measures are stretched to the system's width";
    EXPECT_LE(std::abs(stretch[1] - MulDivRound(stretch[0], 150, 100)), 1);
}

// A system of nothing but a multimeasure rest without width has no music to stretch: full size, at the fixed-size
// font scaling.
TEST_F(PageLayoutTest, ASystemWithoutMusicWidthKeepsFullSizeAtTheFixedFontScaling) {
    for (const float fixed : {100.0f, 80.0f}) {
        TearDown();
        SetUp();
        ScoreBuilder().Measures(3).Staff(1);
        MultimeasureRest rest;
        rest.stopBefore = 4;
        rest.measureWidth = 0;
        ASSERT_TRUE(rest.Save(1));
        GetGState().fixedFontScaling = fixed;
        StaffSystemInfo system;
        int16_t measure = 1;
        int32_t newY = 0;
        RECT systemRect{};
        ASSERT_TRUE(system.LayOutSystem(1, measure, 3000, newY, RECT{288, 3000, 2304, 200}, systemRect, 0, 2, true));
        EXPECT_EQ(system.spec.GetHorzPercent(), MulDivRound(100, fixed, 1));
    }
}

// The piece's last system reaches the right edge when its music, at the stretch of the system before, fills more
// than about three fifths of the line (three of the four measures the system before holds), and ends where its music
// ends when it fills half or less (two of them); also after a system of sparse music stretched beyond the limit of a
// short last one.
TEST_F(PageLayoutTest, ThePiecesLastSystemIsFilledWhenMoreThanThreeFifthsFull) {
    struct Case {
        int16_t measures, secondSystem;
        bool sparse; // whole notes, two measures to the first system: it stretches far
        bool filled;
    } cases[] = {{6, 5, false, false}, {7, 5, false, true}, {3, 3, true, false}, {4, 3, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.measures) + (c.sparse ? " sparse" : ""));
        TearDown();
        SetUp();
        ScoreBuilder b;
        b.Measures(c.measures).Staff(1);
        // Eighths: the first system's four measures fill it at about their own spacing.
        for (int16_t m = 1; m <= c.measures; ++m) {
            std::vector<EntrySpec> notes;
            for (int i = 0; i < (c.sparse ? 1 : 8); ++i)
                notes.push_back(Note(c.sparse ? 4 * QUARTER : QUARTER / 2, {static_cast<int16_t>(16 * (i % 4))}));
            b.Layer(1, m, 0, notes);
        }
        RespaceDocument();
        MSPEC second(c.secondSystem);
        second.meflag |= MeasureFlag::NewSystem;
        ASSERT_TRUE(second.Save());
        BeginBitmapOfTop(MvpuPerInch, 600);
        GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
        ASSERT_EQ(GetCurrentReportTable().systems.size(), 2u);
        const StaffSystemInfo& last = GetCurrentReportTable().systems.at(1);
        ASSERT_EQ(last.measures.size(), static_cast<size_t>(c.measures - c.secondSystem + 1));
        const MeasureReport& end = last.measures.back();
        // The line ends where the first system ends.
        const int32_t line = GetCurrentReportTable().systems.at(0).rightX, short_ = line - (end.x + end.width);
        if (c.filled)
            EXPECT_LE(std::abs(short_), 2) << "the last measure ends at the right edge";
        else
            EXPECT_GT(short_, (line - last.leftX) / 4) << "the system ends where its music ends";
    }
}
