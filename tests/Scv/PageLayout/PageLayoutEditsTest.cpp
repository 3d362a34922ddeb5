// The page layout tool's edits of margins and systems, and the staff-system and page operations: margins kept
// inside the page, the pages a margin scope reaches, the page format taking the edits, the staves left in place by a
// system's top handle, the systems below kept by Ctrl, the arithmetic of spreading systems over a page, a fixed
// number of systems a page stopped early by a page break, and systems inserted and deleted with their settings.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/Edits/PartPageLayoutServices.h"
#include "Scv/PageLayout/PageLayoutEdits.h"
#include "Scv/PageLayout/PageLayoutState.h"
#include "Scv/PageLayout/StaffSystemOperations.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace page_layout_edits_test {

// The failure messages below call this bit 15, the sign bit of an int16_t, hence the explicit
// cast. Tests that need free movement pass 0 instead.
constexpr int16_t kKeepInside = static_cast<int16_t>(PageLayoutFlag::KeepMarginsInPage);

// Each test works on stored records: it saves pages or systems, selects one handle in the
// fixture's own list, runs an edit and builds a fresh PageSpec or StaffSystemSpec to see what was
// stored. An object built before the edit keeps the old values and serves as the baseline.
class PageLayoutEditsTest : public ToolTest {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs. The document slot has to
    // exist before the layout document is set up in it.
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        list.ClearHandles();
        // The edits find their selection through this global pointer, which points into the
        // fixture. TearDown therefore clears it before the list is destroyed.
        SetHandleList(&list);
    }
    void TearDown() override {
        SetHandleList(nullptr);
        ToolTest::TearDown();
    }
    // Pages 1..n made from the format, without systems.
    static void MakePages(int16_t n) {
        // Saving under an existing number overwrites that page, so calling this again puts pages 1
        // to n back to the format's values. An ASSERT failure leaves only this helper; the calling
        // test goes on.
        for (int16_t p = 1; p <= n; ++p) {
            PageSpec page;
            // The -1 stands where a page's first system would go and means that it has none. Tests
            // that need systems on the page set stavestr themselves afterwards.
            page.InitFromFormat(p, -1, GetCurrentPageFormat());
            ASSERT_TRUE(page.Save(p));
        }
    }
    // The handle of a page's margin (or of a system's corner), alone selected.
    SELECTIONS& Select(int16_t tag, int16_t key, int16_t kind) {
        // Handles pile up in the list over a test, so the older ones are deselected and the newest
        // is the only one an edit sees. The key is the page or system number.
        const int index = list.AddHandle(0, key, tag, kind, 0);
        list.DeselectAllHandles();
        list[index].selected = true;
        return list[index];
    }
    SelectionHandleList list;
};

TEST_F(PageLayoutEditsTest, MarginsKeptInsideThePageStopAtTheOppositeMarginAndTheEdges) {
    MakePages(1);
    SetPageLayoutFlags(kKeepInside);
    // Loaded once before any edit; each step below changes a different margin, so this one
    // baseline serves all three.
    const PageSpec before(1);
    Select(OtherTag::PageSpec, 1, LayoutHandle::LeftMargin);
    EXPECT_TRUE(MoveSelectedMargins(5000, 0, false, 100));
    // The right margin is stored as a negative offset from the right edge, so adding it to the
    // width gives its position. With a width of 2000 and margRight of -100, the left margin would
    // stop at 1900.
    EXPECT_EQ(PageSpec(1).margLeft, before.width + before.margRight) << "the left margin stops at the right margin";
    Select(OtherTag::PageSpec, 1, LayoutHandle::TopMargin);
    // Vertical positions grow upwards and the page's top edge is 0, so a top margin inside the
    // page is zero or negative. Moving up by 500 would make it positive, and it is held at 0.
    EXPECT_TRUE(MoveSelectedMargins(0, 500, false, 100));
    EXPECT_EQ(PageSpec(1).margTop, 0) << "the top margin never goes above the page's edge";
    SetPageLayoutFlags(0);
    Select(OtherTag::PageSpec, 1, LayoutHandle::BottomMargin);
    EXPECT_TRUE(MoveSelectedMargins(0, -300, false, 100));
    EXPECT_EQ(PageSpec(1).margBottom, before.margBottom - 300) << "without bit 15 a margin goes anywhere";
}

TEST_F(PageLayoutEditsTest, AMarginScopeChoosesThePagesThatTakeTheChange) {
    // The handle sits on handlePage, while scope, range and restriction decide which other pages
    // follow. In these rows the restriction makes a difference only with the PageRange scope,
    // where it narrows the range to pages of the handle's side.
    struct Case {
        const char* what;
        int scope;
        int16_t handlePage, firstPage, lastPage;
        int restriction;
        std::vector<int16_t> changed;
    };
    const Case cases[] = {
        {"the current page",
         MarginScope::CurrentPage,
         3,
         1,
         kThroughLastPage,
         kCmdPageLayoutApplyPageMarginsToAllPages,
         {3}},
        {"all pages",
         MarginScope::AllPages,
         3,
         1,
         kThroughLastPage,
         kCmdPageLayoutApplyPageMarginsToAllPages,
         {1, 2, 3, 4, 5}},
        {"the pages of its side",
         MarginScope::LeftRightPages,
         3,
         1,
         kThroughLastPage,
         kCmdPageLayoutApplyPageMarginsToAllPages,
         {1, 3, 5}},
        {"the page range", MarginScope::PageRange, 3, 2, 4, kCmdPageLayoutApplyPageMarginsToAllPages, {2, 3, 4}},
        {"the range's pages of its side",
         MarginScope::PageRange,
         3,
         1,
         5,
         kCmdPageLayoutApplyPageMarginsToLeftOrRightPages,
         {1, 3, 5}},
        {"a page outside the range alone",
         MarginScope::PageRange,
         5,
         2,
         3,
         kCmdPageLayoutApplyPageMarginsToAllPages,
         {5}},
    };
    for (const Case& c : cases) {
        // Restores all five left margins, so the edit of the previous case does not count as a
        // change in this one.
        MakePages(5);
        SetMarginScope(c.scope);
        SetPageRange(c.firstPage, c.lastPage);
        GetPageLayoutState().restriction = c.restriction;
        // Page 1 supplies the unedited value for all five pages. This works because MakePages has
        // just given them the same left margin; a page that started with another one would be
        // counted as changed.
        const int16_t left = PageSpec(1).margLeft;
        Select(OtherTag::PageSpec, c.handlePage, LayoutHandle::LeftMargin);
        EXPECT_TRUE(MoveSelectedMargins(24, 0, false, 100)) << c.what;
        std::vector<int16_t> changed;
        for (int16_t p = 1; p <= 5; ++p)
            if (PageSpec(p).margLeft != left)
                changed.push_back(p);
        EXPECT_EQ(changed, c.changed) << c.what;
    }
}

TEST_F(PageLayoutEditsTest, TheRedefineOptionGivesTheEditedMarginsToThePageFormatsSetsOfTheirSide) {
    MakePages(4);
    SetMarginScope(MarginScope::LeftRightPages);
    const LayoutPageFormat before = GetScorePageFormat();
    Select(OtherTag::PageSpec, 3, LayoutHandle::LeftMargin);
    // The third argument turns the redefinition on, and the last is the page's reduction in
    // percent. Page 3 is edited first and page 2 second, so that each set of the format is shown
    // to change without the other.
    EXPECT_TRUE(MoveSelectedMargins(24, 0, true, 100));
    const LayoutPageFormat after = GetScorePageFormat();
    EXPECT_EQ(after.margLeftB, before.margLeftB + 24) << "an odd page's edit goes to set B";
    EXPECT_EQ(after.margLeftA, before.margLeftA) << "set A stays as it was";
    Select(OtherTag::PageSpec, 2, LayoutHandle::LeftMargin);
    EXPECT_TRUE(MoveSelectedMargins(-48, 0, true, 100));
    EXPECT_EQ(GetScorePageFormat().margLeftA, before.margLeftA - 48);
    // Set B still holds only the 24 from the first edit, so the edit of page 2 did not reach it.
    EXPECT_EQ(GetScorePageFormat().margLeftB, before.margLeftB + 24);
}

TEST_F(PageLayoutEditsTest, ASystemsTopHandleLeavesItsStavesInPlaceAndItsOffsetsFollowThePagesReduction) {
    ScoreBuilder().Measures(4).Staff(1);
    StaffSystemSpec system;
    // The last argument is the measure after the system's end: 1 to 5 covers the four measures 1
    // to 4.
    system.InitFromDefaults(1, 1, 5, GetCurrentPageFormat());
    system.top = -80, system.betweenSystems = -40;
    ASSERT_TRUE(system.Save(1));
    SetPageLayoutFlags(kKeepInside);
    SetSystemRange(1, 1);
    Select(OtherTag::StaffSystemSpec, 1, LayoutHandle::TopLeft);
    // Top and distance start at -80 and -40. Moving up by 30 gives -80 - 30 = -110 and -40 + 30 =
    // -10, so their sum stays at -120. In the last row only 40 of the 500 units can be used before
    // the distance reaches 0, which leaves the top at -120.
    const struct {
        int32_t dy;
        int16_t percent;
        int16_t top, between;
    } cases[] = {
        {30, 100, -110, -10},  // up: the top grows, the distance shrinks
        {-60, 100, -20, -100}, // down: the other way
        {30, 50, -110, -10},   // on a page at 50 %, 30 units are 60 at full size
        {500, 100, -120, 0},   // the distance never becomes positive with bit 15
    };
    for (const auto& c : cases) {
        // Each case starts again from the same stored values; otherwise the movements would add up
        // from row to row.
        StaffSystemSpec start(1);
        start.top = -80, start.betweenSystems = -40;
        ASSERT_TRUE(start.Save(1));
        // For the 50 % row the call passes 30 / 2 = 15 units, which the edit scales up to 30 at
        // full size. That is why this row expects the same result as the first one.
        EXPECT_TRUE(MoveSelectedMargins(0, c.percent == 100 ? c.dy : c.dy / 2, false, c.percent));
        const StaffSystemSpec after(1);
        EXPECT_EQ(after.top, c.top) << c.dy;
        EXPECT_EQ(after.betweenSystems, c.between) << c.dy;
        EXPECT_EQ(after.top + after.betweenSystems, -120) << "the staves stay where they were";
    }
}

TEST_F(PageLayoutEditsTest, CtrlKeepsTheSystemsBelowOnTheSamePageInPlace) {
    ScoreBuilder().Measures(6).Staff(1);
    MakePages(1);
    for (int16_t n = 1; n <= 3; ++n) {
        StaffSystemSpec system;
        // System n takes measures 2n - 1 and 2n, so the three systems cover 1-2, 3-4 and 5-6.
        system.InitFromDefaults(n, static_cast<int16_t>(2 * n - 1), static_cast<int16_t>(2 * n + 1),
                                GetCurrentPageFormat());
        system.betweenSystems = -100;
        ASSERT_TRUE(system.Save(n));
    }
    PageSpec page(1);
    // MakePages left the page without systems. Starting it at system 1 puts all three on it, which
    // matters because Ctrl compensates only systems on the same page.
    page.stavestr = 1;
    ASSERT_TRUE(page.Save(1));
    SetPageLayoutFlags(0);
    SetSystemRange(2, 2);
    // The last argument stands for Ctrl. System 2 goes from -100 to -130, and system 3 gets the 30
    // back, from -100 to -70, so its place on the page does not change.
    EXPECT_TRUE(MoveSelectedSystems(0, -30, 100, true));
    EXPECT_EQ(StaffSystemSpec(2).betweenSystems, -130) << "the selected system moves down";
    EXPECT_EQ(StaffSystemSpec(3).betweenSystems, -70) << "the next one keeps its place";
    EXPECT_TRUE(MoveSelectedSystems(0, -30, 100, false));
    EXPECT_EQ(StaffSystemSpec(2).betweenSystems, -160);
    // Its own distance is unchanged, and since that is measured from the system above, it moves
    // down by 30 together with system 2.
    EXPECT_EQ(StaffSystemSpec(3).betweenSystems, -70) << "without Ctrl the systems below go with it";
}

TEST_F(PageLayoutEditsTest, BackspaceGivesOnlyTheHandlesMarginBackFromTheFormat) {
    MakePages(1);
    LayoutPageFormat format = GetScorePageFormat();
    // With this switch on, page 1 takes its top margin from firstPageTop. The value -300 is set
    // here so that the later check can tell where the top margin came from.
    format.firstPageSwitch = 1;
    format.firstPageTop = -300;
    StoreScorePageFormat(format);
    PageSpec page(1);
    // Both margins are moved away from the format, so that a reset which restored too much would
    // show.
    page.margTop = -10, page.margRight = -10;
    ASSERT_TRUE(page.Save(1));
    Select(OtherTag::PageSpec, 1, LayoutHandle::RightMargin);
    EXPECT_TRUE(ResetSelectedMargins());
    EXPECT_EQ(PageSpec(1).margRight, format.margRightA);
    EXPECT_EQ(PageSpec(1).margTop, -10) << "the top margin is not the handle's";
    Select(OtherTag::PageSpec, 1, LayoutHandle::TopMargin);
    EXPECT_TRUE(ResetSelectedMargins());
    EXPECT_EQ(PageSpec(1).margTop, -300) << "page 1's top takes the first page's own margin";
}

// A page with three systems whose free room below them is `free` when their distances are 0.
void PageWithThreeSystems(int32_t free) {
    ScoreBuilder().Measures(6).Staff(1);
    int32_t heights = 0;
    for (int16_t n = 1; n <= 3; ++n) {
        StaffSystemSpec system;
        system.InitFromDefaults(n, static_cast<int16_t>(2 * n - 1), static_cast<int16_t>(2 * n + 1),
                                GetCurrentPageFormat());
        // With all distances at 0 the systems' heights alone fill the page, and what remains is
        // exactly `free`.
        system.betweenSystems = 0;
        ASSERT_TRUE(system.Save(n));
        // The layout update of a reset keeps the systems as they are.
        ASSERT_TRUE(FitMeasuresIntoOneSystem(static_cast<int16_t>(2 * n - 1), static_cast<int16_t>(2 * n)));
        // Heights are negative, as positions grow upwards, so this sum is too. The system is read
        // again because fitting its measures may have saved it anew.
        heights += StaffSystemSpec(n).GetSystemHeight(true);
    }
    PageSpec page;
    page.InitFromFormat(1, 1, GetCurrentPageFormat());
    page.percent = 100;
    // Solves the usable height, height + margTop - margBottom, for the page height, so that the
    // usable height equals the systems' heights plus `free`. A negative `free` makes the page too
    // short for its systems. The ASSERT below confirms the result against GetLayoutSpace.
    page.height = page.margBottom - page.margTop - heights + free;
    ASSERT_TRUE(page.Save(1));
    ASSERT_EQ(PageSpec(1).GetLayoutSpace() + heights, free);
}

TEST_F(PageLayoutEditsTest, AFullEnoughPageSpreadsItsSystemsToTheBottomMargin) {
    // Three systems have two gaps. A room of 100 gives 50 and 48, two units being lost to
    // rounding. A room of -5 gives positive distances, 3 and 5, which pull the systems closer
    // together by 8, enough to make up the missing 5.
    const struct {
        int32_t free;
        int16_t second, third;
    } cases[] = {{100, -50, -48}, {-5, 3, 5}};
    for (const auto& c : cases) {
        PageWithThreeSystems(c.free);
        SpaceSystemsEvenly(1, 1, 0, false, false, false, true);
        // The first system's distance is measured from the top of the page and is not one of the
        // gaps, so spreading leaves it alone.
        EXPECT_EQ(StaffSystemSpec(1).betweenSystems, 0) << c.free;
        EXPECT_EQ(StaffSystemSpec(2).betweenSystems, c.second) << c.free;
        EXPECT_EQ(StaffSystemSpec(3).betweenSystems, c.third) << c.free;
    }
}

TEST_F(PageLayoutEditsTest, APageWithMuchRoomIsSpreadOnlyWithPercentZeroOrGetsTheDefaultDistanceWithReset) {
    PageWithThreeSystems(1000);
    ASSERT_LT(PageSpec(1).GetLayoutSpace() / 5, 1000) << "a fifth of the page is less than its free room";
    // The third argument is how full a page must be, in percent, before it is spread. The ASSERT
    // above makes sure that this page is less than 80 % full.
    SpaceSystemsEvenly(1, 1, 80, false, false, false, true);
    EXPECT_EQ(StaffSystemSpec(2).betweenSystems, 0) << "a page with a third of it free is not 80 % full";
    // The same page with no threshold: its room of 1000 is divided between two gaps, 500 each.
    SpaceSystemsEvenly(1, 1, 0, false, false, false, true);
    EXPECT_EQ(StaffSystemSpec(2).betweenSystems, -500) << "at 0 % every page is spread";
    LayoutPageFormat format = GetScorePageFormat();
    format.sysDistance = -400;
    StoreScorePageFormat(format);
    // The fourth argument asks for the reset. From 400 the distance drops in steps of 10: 3 x 340
    // = 1020 is still more than the 1000 free, 3 x 330 = 990 fits. It replaces the -500 left by
    // the call before.
    SpaceSystemsEvenly(1, 1, 80, true, false, false, true);
    EXPECT_EQ(StaffSystemSpec(2).betweenSystems, -330) << "the default distance, lowered by 10 until 3 gaps fit";
    EXPECT_EQ(StaffSystemSpec(3).betweenSystems, -330);
}

TEST_F(PageLayoutEditsTest, PartCreationSpreadsTheSystemsOfEveryPageThroughThePageLayout) {
    // Checked first, so that a service that was not registered is told apart from one that spreads
    // wrongly.
    ASSERT_TRUE(IsSubsystemRegistered<PartPageLayoutServices>());
    PageWithThreeSystems(1000);
    Notify<PartPageLayoutServices>().SpaceSystemsEvenly();
    EXPECT_EQ(StaffSystemSpec(1).betweenSystems, 0);
    // The page's free room shared between the two gaps (to a unit of rounding).
    EXPECT_NEAR(StaffSystemSpec(2).betweenSystems, -500, 2);
    EXPECT_NEAR(StaffSystemSpec(3).betweenSystems, -500, 2);
}

TEST_F(PageLayoutEditsTest, AFixedNumberOfSystemsAPageStopsAPageEarlyAtAPageBreak) {
    ScoreBuilder().Measures(8).Staff(1);
    for (int16_t n = 1; n <= 8; ++n) {
        StaffSystemSpec system;
        // One measure to a system, so system and measure numbers agree and a break on measure 3 is
        // a break before system 3.
        system.InitFromDefaults(n, n, static_cast<int16_t>(n + 1), GetCurrentPageFormat());
        ASSERT_TRUE(system.Save(n));
    }
    MSPEC breaking(3);
    // Only the page-break bit is added; the measure's other flags stay as they were.
    breaking.newflag = static_cast<uint16_t>(breaking.newflag | MeasureNewFlag::NewPage);
    ASSERT_TRUE(breaking.Save(3));
    EXPECT_EQ(LastSystemBeforePageBreak(1, 3), 2) << "system 3 starts a new page";
    // The break before system 3 does not count when the range begins there, because that system
    // already opens the page.
    EXPECT_EQ(LastSystemBeforePageBreak(3, 5), 5);
    EXPECT_EQ(LastSystemBeforePageBreak(7, 9), 8) << "system 9 does not exist";
    // An empty range, with its end before its start, gives back the end as it was passed.
    EXPECT_EQ(LastSystemBeforePageBreak(4, 3), 3);
    MakePages(1);
    PageSpec first(1);
    first.stavestr = 1;
    ASSERT_TRUE(first.Save(1));
    // Asks for three systems a page from page 1 on. The break cuts page 1 down to systems 1-2,
    // then come 3-5 and 6-8. Pages 2 and 3 do not exist beforehand and are created by the call.
    SpaceSystemsFixedCount(1, 0, 3, true);
    std::vector<int16_t> starts;
    // Collects pages until the first number that does not exist, so a surplus page at the end
    // would fail the comparison as well.
    for (int16_t p = 1; PageSpec::Exists(p); ++p)
        starts.push_back(PageSpec(p).stavestr);
    EXPECT_EQ(starts, (std::vector<int16_t>{1, 3, 6}));
}

TEST_F(PageLayoutEditsTest, AFixedCountBelowTwoChangesNothingAndLeavesNoEditOpen) {
    MakePages(1);
    // The first call asks for one system a page, the second for a range that starts after its end.
    // Both must return with the transaction depth back at 0, or later edits would be nested in one
    // that never closes.
    SpaceSystemsFixedCount(1, 1, 1, true);
    SpaceSystemsFixedCount(2, 1, 3, true);
    EXPECT_EQ(GetEditTransactionDepth(), 0);
    EXPECT_EQ(PageSpec::CountPages(), 1);
}

TEST_F(PageLayoutEditsTest, AppendedPagesAreMadeFromTheFormatWithoutSystems) {
    MakePages(1);
    EXPECT_FALSE(AppendPages(0, true));
    EXPECT_TRUE(AppendPages(2, true));
    ASSERT_EQ(PageSpec::CountPages(), 3);
    // Page 3 is the last of the two appended pages, so the format reached the whole run and not
    // just its first page.
    const PageSpec added(3);
    EXPECT_EQ(added.stavestr, -1);
    EXPECT_EQ(added.height, GetCurrentPageFormat().pageHeight);
    EXPECT_TRUE(added.pageflag & PageFlag::ReducedSize);
}

TEST_F(PageLayoutEditsTest, DeletedSystemsHandTheirPlaceAndStaffSizesToTheSystemsBelow) {
    ScoreBuilder().Measures(6).Staff(1);
    for (int16_t n = 1; n <= 6; ++n) {
        StaffSystemSpec system;
        system.InitFromDefaults(n, n, static_cast<int16_t>(n + 1), GetCurrentPageFormat());
        // Gives each system a left value that names it, 10 for system 1 up to 60 for system 6, so
        // the checks can tell whose settings ended up where.
        system.left = static_cast<int16_t>(10 * n);
        ASSERT_TRUE(system.Save(n));
    }
    StaffSystemSpec five(5), six(6);
    five.SetStaffPercent(1, 75);
    ASSERT_TRUE(five.Save(5));
    six.SetStaffPercent(1, 60);
    ASSERT_TRUE(six.Save(6));
    EXPECT_FALSE(DeleteSystems(3, 9, false, false)) << "a missing end changes nothing";
    EXPECT_EQ(StaffSystemSpec(3).left, 30);
    // Systems 5 and 6 move down to numbers 3 and 4 and bring their settings along: left 50 and 75
    // % from system 5, 60 % from system 6. The measures do not move with them, so system 3 still
    // starts at measure 3.
    ASSERT_TRUE(DeleteSystems(3, 4, false, false));
    EXPECT_EQ(StaffSystemSpec(3).left, 50);
    EXPECT_EQ(StaffSystemSpec(3).mestart, 3) << "a system keeps its own measures";
    EXPECT_EQ(GetSystemStaffPercent(3, 1), 75);
    EXPECT_EQ(GetSystemStaffPercent(4, 1), 60);
}

} // namespace page_layout_edits_test

namespace page_layout_edits_test {

// A page's systems and how much of its usable height they take with the gaps between them (percent).
struct PageFill {
    int systems = 0;
    int percent = 0;
    // Kept as a positive size, although the stored distances are negative.
    int32_t widestGap = 0;
};

PageFill FillOf(int16_t page) {
    PageSpec spec(page);
    PageFill fill;
    // A page's systems end where the next page's begin. The last page has no such limit and gets
    // the largest int16_t, so the loop stops at the first system that does not exist.
    const int16_t stop = PageSpec::Exists(static_cast<int16_t>(page + 1))
                             ? PageSpec(static_cast<int16_t>(page + 1)).stavestr
                             : int16_t{0x7FFF};
    int32_t taken = 0;
    // A page without systems has stavestr -1, which fails n > 0 at once and leaves the result at
    // zero.
    for (int16_t n = spec.stavestr; n > 0 && n < stop && StaffSystemSpec::Exists(n); ++n, ++fill.systems) {
        const StaffSystemSpec system(n);
        // Heights and distances are both negative, so subtracting them makes `taken` grow. The
        // first system's distance from the top is included here but is left out of widestGap
        // below.
        taken -= system.GetSystemHeight(true) + system.betweenSystems;
        if (n != spec.stavestr)
            fill.widestGap = std::max<int32_t>(fill.widestGap, -system.betweenSystems);
    }
    // The fraction is cut off, not rounded: 81.9 % is reported as 81. The exact percentages in the
    // tests below depend on this.
    fill.percent = static_cast<int>(taken * 100 / spec.GetLayoutSpace());
    return fill;
}

// Two staves (or more) in systems of four measures each: nine systems of two make pages of three, four and two.
void SystemsOfFourMeasures(int16_t systems, int16_t staves = 2) {
    ScoreBuilder b;
    b.Measures(static_cast<int16_t>(4 * systems));
    for (int16_t staff = 1; staff <= staves; ++staff)
        b.Staff(staff);
    // Goes through the first measures 1, 5, 9 and so on; for nine systems the last call fits
    // measures 33 to 36.
    for (int16_t first = 1; first < 4 * systems; first = static_cast<int16_t>(first + 4))
        ASSERT_TRUE(FitMeasuresIntoOneSystem(first, static_cast<int16_t>(first + 3)));
    // The systems are distributed over pages only here. A failure ends this helper but not its
    // caller, which is one reason the tests check the page count right afterwards.
    ASSERT_TRUE(UpdateLayout(false, 1, kToLastPage, false, true));
}

TEST_F(PageLayoutEditsTest, AnImportedScoresFullPagesReachTheirBottomMarginAndItsLastPageKeepsTheirGaps) {
    ASSERT_TRUE(IsSubsystemRegistered<PartPageLayoutServices>());
    SystemsOfFourMeasures(9);
    ASSERT_EQ(PageSpec::CountPages(), 3);
    // Before: 3 systems filling 81 %, 4 filling 94 %, 2 filling 47 %, the format's 80 between them.
    const int before[] = {81, 94, 47};
    for (int16_t p = 1; p <= 3; ++p)
        ASSERT_EQ(FillOf(p).percent, before[p - 1]) << p;
    // After: the full pages reach down to the format's distance between systems (3 %) above their bottom margin, the
    // last page takes the widest of their gaps and keeps its systems together at its top.
    Notify<PartPageLayoutServices>().SpreadFilledPages();
    // The widest gap on page 1 grows from 80 to 308, on page 2 only to 106, because that page was
    // nearly full. The last page has a single gap and takes the 308, which raises it from 47 % to
    // 55 % instead of stretching it to the bottom.
    const struct {
        int systems, percent;
        int32_t widestGap;
    } after[] = {{3, 97, 308}, {4, 97, 106}, {2, 55, 308}};
    for (int16_t p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const PageFill fill = FillOf(p);
        EXPECT_EQ(fill.systems, after[p - 1].systems) << "the systems stay on their pages";
        EXPECT_EQ(fill.percent, after[p - 1].percent);
        EXPECT_EQ(fill.widestGap, after[p - 1].widestGap);
    }
    // Page 1 holds systems 1 to 3, so system 4 is the first on page 2.
    EXPECT_EQ(StaffSystemSpec(4).betweenSystems, -80) << "a page's first system keeps its distance from the top";
}

TEST_F(PageLayoutEditsTest, AnImportedScoreOfOnePageItsMusicDoesNotFillKeepsItsSystemsTogether) {
    // Three systems fit on one page, which is then also the last page, and there is no full page
    // before it whose gap it could take.
    SystemsOfFourMeasures(3);
    ASSERT_EQ(PageSpec::CountPages(), 1);
    ASSERT_EQ(FillOf(1).percent, 81);
    Notify<PartPageLayoutServices>().SpreadFilledPages();
    EXPECT_EQ(FillOf(1).percent, 81) << "a last page is spread only when its music fills 85 % of it";
    EXPECT_EQ(FillOf(1).widestGap, 80);
}

// Pages of two tall systems that fill them some two thirds: spread, their systems stand fifteen spaces apart at most
// rather than at the page's top and foot.
TEST_F(PageLayoutEditsTest, AnImportedScoresPagesSpreadTheirSystemsNoFurtherThanFifteenSpacesApart) {
    // Three staves make the systems taller, so only two fit on a page and each page has just one
    // gap to take up all its free room.
    SystemsOfFourMeasures(4, 3);
    ASSERT_EQ(PageSpec::CountPages(), 2);
    ASSERT_EQ(FillOf(1).percent, 79);
    Notify<PartPageLayoutServices>().SpreadFilledPages();
    for (int16_t p = 1; p <= 2; ++p) {
        SCOPED_TRACE(p);
        const PageFill fill = FillOf(p);
        EXPECT_EQ(fill.systems, 2) << "the systems stay on their pages";
        // 360 for fifteen spaces means 24 units to a space. The limit holds on both pages, the
        // last one included.
        EXPECT_EQ(fill.widestGap, 360) << "fifteen spaces, not down to the bottom margin";
    }
    // The single gap stops at its limit, so the page ends at 89 % and not at the 97 % that full
    // pages reach in the nine-system test.
    EXPECT_EQ(FillOf(1).percent, 89);
}

} // namespace page_layout_edits_test
