// Fit Music and the measure moves: ranges of measures frozen onto systems, split, cut and released, the layout that
// follows them, and each change one undo step.
#include "Scv/MeasureEdits/FitMusic.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/FrozenSystems.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Util/ScvList.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScvRegion.h"
#include "support/Mensor/Graf/Drvr/Layout/LayoutScores.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Ranges = std::vector<std::pair<int16_t, int16_t>>;

// The frozen ranges of the current part as (first, after the last).
Ranges FrozenRanges() {
    Ranges ranges;
    // Starts are asked for from measure 1 to the largest int16_t, so no end of piece has to be
    // known. A start whose range fails to load is left out of the result, and the mode is read but
    // not compared.
    for (int16_t first : FrozenRangeStarts(1, INT16_MAX)) {
        int16_t after = 0, mode = 0;
        if (LoadFrozenRange(first, after, mode))
            ranges.emplace_back(first, after);
    }
    return ranges;
}

// Zero for both first and last selects the whole piece; other values name an inclusive span, so 5
// and 8 mean measures 5, 6, 7 and 8. The frozen ranges these settings are checked against store
// the measure after the last instead, here 9.
FitMusicSettings FitSettings(int16_t mode, int16_t first, int16_t last, int16_t count = 4) {
    FitMusicSettings s;
    s.mode = mode;
    s.measuresPerSystem = count;
    s.wholePiece = first == 0 && last == 0;
    s.firstMeasure = first;
    s.lastMeasure = last;
    return s;
}

} // namespace

// Gives each test a page layout document and a current view in page mode. The table tests call
// TearDown and SetUp themselves before each case, which keeps the calls paired with those of the
// test framework and starts each case from a new document.
class FitMusicTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        SetUpPageLayoutDocument();
        SetCurrentViewState(&view);
        view.viewMode = ViewMode::Page;
    }
    void TearDown() override {
        // The view state was registered by address and the view is a member of the fixture, so the
        // pointer is cleared before the fixture is destroyed.
        SetCurrentViewState(nullptr);
        ScoreTest::TearDown();
    }
    ScoreView view;
};

TEST_F(FitMusicTest, ARangeStopsBeforeANewPageAndItsMeasuresLoseTheirNewSystemMark) {
    BuildPagedScore(10, {6});
    MSPEC third(3);
    third.meflag |= MeasureFlag::NewSystem;
    ASSERT_TRUE(third.Save());
    // The request runs to measure 10, but a page starts at measure 6, so the frozen range ends as
    // (1, 6) and nothing from 6 on is frozen.
    FreezeMeasureRange(1, 10, kFrozenRangeMode, false, true);
    EXPECT_EQ(FrozenRanges(), (Ranges{{1, 6}}));
    // The measure is loaded again because the local copy still carries the flag set above.
    EXPECT_EQ(MSPEC(3).meflag & MeasureFlag::NewSystem, 0);
}

TEST_F(FitMusicTest, FitMusicFreezesSplitsAndReleasesRanges) {
    // Ranges are (first, after the last). Ten measures at four a system give 1-4, 5-8 and the
    // short rest 9-10. In the second case, 4-9 at three give 4-6 and 7-9; the old range 7-12 is
    // cut and its tail survives as (10, 13), while measure 3 stays unfrozen.
    struct Case {
        const char* name;
        int measures;
        Ranges before;
        FitMusicSettings settings;
        Ranges after;
    } cases[] = {
        {"four a system over ten measures",
         10,
         {},
         FitSettings(FitMusicMode::LockCount, 0, 0),
         {{1, 5}, {5, 9}, {9, 11}}},
        {"three a system from measure 4, a range running past the end kept",
         12,
         {{1, 3}, {7, 13}},
         FitSettings(FitMusicMode::LockCount, 4, 9, 3),
         {{1, 3}, {4, 7}, {7, 10}, {10, 13}}},
        {"one system inside a frozen range",
         12,
         {{3, 13}},
         FitSettings(FitMusicMode::OneSystem, 5, 8),
         {{3, 5}, {5, 9}, {9, 13}}},
        {"released over measures 5-12",
         12,
         {{1, 5}, {5, 9}, {9, 13}},
         FitSettings(FitMusicMode::Unfreeze, 5, 12),
         {{1, 5}}},
        {"released over the whole piece", 12, {{1, 5}, {5, 13}}, FitSettings(FitMusicMode::Unfreeze, 0, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BuildPagedScore(c.measures, {});
        for (const auto& [first, after] : c.before)
            FreezeSystem(first, after);
        // The layout has to follow the frozen ranges before the dump is taken, so that undo is
        // compared with the state the command started from.
        ASSERT_TRUE(ReflowLayout());
        const std::string before = ScoreBuilder::Dump();
        ASSERT_TRUE(ApplyFitMusic(c.settings));
        EXPECT_EQ(FrozenRanges(), c.after);
        // Here the frozen ranges cover the whole piece, so they must equal the systems. In the
        // partial cases some measures belong to no range, such as measure 3 in the second, and the
        // two lists could not match.
        if (c.settings.mode == FitMusicMode::LockCount && c.settings.wholePiece) {
            EXPECT_EQ(SystemRanges(), c.after) << "the layout follows the frozen ranges";
        }
        WCHAR undo[64] = {};
        ASSERT_TRUE(GetUndoMenuText(undo, 64, false));
        EXPECT_NE(std::u16string(undo).find(u"Fit Music"), std::u16string::npos);
        ASSERT_TRUE(UndoToStep(0));
        EXPECT_EQ(ScoreBuilder::Dump(), before);
    }
}

TEST_F(FitMusicTest, AMultimeasureRestCountsAsOneMeasureUnlessEveryMeasureCounts) {
    for (const bool everyMeasure : {false, true}) {
        SCOPED_TRACE(everyMeasure ? "every measure counts" : "the rest counts as one");
        TearDown();
        SetUp();
        BuildPagedScore(16, {});
        MultimeasureRest rest = MultimeasureRest::DocumentDefaults();
        // The rest covers measures 5-8, since stopBefore names the measure after it.
        rest.stopBefore = 9;
        ASSERT_TRUE(rest.Save(5));
        FitMusicSettings s = FitSettings(FitMusicMode::LockCount, 0, 0);
        s.countEveryMeasure = everyMeasure;
        ASSERT_TRUE(ApplyFitMusic(s));
        // With the rest as one measure, the second system holds it plus 9, 10 and 11, hence (5,
        // 12); then come 12-15 and 16 alone. Counting each measure gives four plain groups of
        // four.
        EXPECT_EQ(FrozenRanges(), everyMeasure ? (Ranges{{1, 5}, {5, 9}, {9, 13}, {13, 17}})
                                               : (Ranges{{1, 5}, {5, 12}, {12, 16}, {16, 17}}));
    }
}

TEST_F(FitMusicTest, TheMeasuresAtTheEdgeOfTheSelectionMoveToTheNextOrPreviousSystem) {
    // Moving down cuts the system at the first selected measure: from 7-8, measures 9-10 go along
    // and join 11-14 as (7, 15). Moving up takes measures through the last selected one, so 11-12
    // extend 5-10 to (5, 13). When the selection begins at a system's first measure, no cut is
    // left and the whole system merges with the next.
    struct Case {
        const char* name;
        bool up;
        int16_t first, last;
        Ranges after;
    } cases[] = {
        {"down: 7-8 start a system with the next one's measures", false, 7, 8, {{1, 5}, {5, 7}, {7, 15}, {15, 17}}},
        {"up: 11-12 join the previous system", true, 11, 12, {{1, 5}, {5, 13}, {13, 15}, {15, 17}}},
        {"down from a system's first measure", false, 5, 6, {{1, 5}, {5, 15}, {15, 17}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BuildPagedScore(16, {});
        for (const auto& [first, after] : Ranges{{1, 5}, {5, 11}, {11, 15}, {15, 17}})
            FreezeSystem(first, after);
        ASSERT_TRUE(ReflowLayout());
        // Confirms the starting systems, since the move depends on which system holds the
        // selection.
        ASSERT_EQ(SystemRanges(), (Ranges{{1, 5}, {5, 11}, {11, 15}, {15, 17}}));
        SetCurrentRegionTo(kScoreIUList, 1, c.first, 0, 1, c.last, kEndOfMeasure);
        const std::string before = ScoreBuilder::Dump();
        ASSERT_TRUE(MoveMeasuresAcrossSystems(c.up));
        EXPECT_EQ(FrozenRanges(), c.after);
        // No reflow is called in between, so the move itself must have updated the layout.
        EXPECT_EQ(SystemRanges(), c.after) << "the layout follows at once";
        ASSERT_TRUE(UndoToStep(0));
        EXPECT_EQ(ScoreBuilder::Dump(), before);
    }
}

TEST_F(FitMusicTest, NothingMovesWithoutAPreviousSystemOutsideThePageViewOrWithoutASelection) {
    BuildPagedScore(16, {});
    FreezeSystem(1, 5);
    FreezeSystem(5, 17);
    ASSERT_TRUE(ReflowLayout());
    const std::string before = ScoreBuilder::Dump();
    // Measures 2-3 lie on the first system, 1-4. Moving them down would have a target in 5-16, so
    // the next refusal comes from the scroll view and not from the selection.
    SetCurrentRegionTo(kScoreIUList, 1, 2, 0, 1, 3, kEndOfMeasure);
    EXPECT_FALSE(MoveMeasuresAcrossSystems(true)) << "no previous system";
    view.viewMode = ViewMode::Scroll;
    EXPECT_FALSE(MoveMeasuresAcrossSystems(false)) << "scroll view";
    // Page view is restored so that the missing selection is the one reason left for the last
    // refusal.
    view.viewMode = ViewMode::Page;
    ClearCurrentRegion();
    EXPECT_FALSE(MoveMeasuresAcrossSystems(false)) << "no selection";
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST_F(FitMusicTest, UnfreezingARegionReleasesEverySystemItTouches) {
    BuildPagedScore(16, {});
    for (const auto& [first, after] : Ranges{{1, 5}, {5, 11}, {11, 15}, {15, 17}})
        FreezeSystem(first, after);
    ASSERT_TRUE(ReflowLayout());
    // Measures 6-12 touch the systems 5-10 and 11-14 without filling either, yet both are released
    // whole; 1-4 and 15-16 keep their ranges.
    SetCurrentRegionTo(kScoreIUList, 1, 6, 0, 1, 12, kEndOfMeasure);
    ASSERT_TRUE(UnfreezeCurrentRegionSystems());
    EXPECT_EQ(FrozenRanges(), (Ranges{{1, 5}, {15, 17}}));
    int16_t start = 0, end = 0;
    // Both results are inclusive, unlike the frozen ranges: the span ends at 14, not 15. The zeros
    // set before the call are no valid measures, so a call that wrote nothing would fail the
    // checks.
    SystemSpanOfMeasures(6, 12, start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 14);
}
