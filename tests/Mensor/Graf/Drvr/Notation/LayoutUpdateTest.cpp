// The layout update: pages and systems brought up to date from a page on after an edit, with the layout options of
// the user or of the edit follow-up, frozen systems, what is trimmed at the end, the other parts and the global
// state it restores.
#include "PageLayoutFixture.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/UserInterface.h"
#include "support/Mensor/Graf/Drvr/Layout/LayoutScores.h"
#include "support/RecordingUiService.h"

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The tests build a small score, lay it out, then change widths, breaks, records or options and
// run one of the update entry points. Results are mostly read back from the stored page and system
// records, and FindSystemOfMeasure serves as proof that the music was really laid out. A
// LayoutWindow registered for each test decides which page and view the update sees. Several
// tables of cases call TearDown and SetUp themselves, because an update changes the document, the
// options and the freeze records that the next case would otherwise inherit.
constexpr int kAlertLength = 512;

// The document window as the update asks after it: the page it shows, its view and the requests it got.
struct LayoutWindow : ApplicationServices {
    int32_t GetCurrentViewMode() override { return viewMode; }
    int16_t GetCurrentPage() override { return page; }
    // The request is only recorded and the view mode stays as the test set it, so a test can
    // compare the number and the codes of the requests.
    void SwitchViewIfNeeded(int32_t request) override { requests.push_back(request); }
    int32_t viewMode = 0;
    int16_t page = 0;
    std::vector<int32_t> requests;
};

// Writes a page record by hand into the current part. A firstSystem of 0 makes a page that exists
// but holds no systems. A failed save ends only this helper, and the calling test goes on.
void SaveLayoutPage(int16_t page, int16_t firstSystem) {
    PageSpec spec;
    spec.InitFromFormat(page, firstSystem, GetCurrentPageFormat());
    spec.stavestr = firstSystem;
    ASSERT_TRUE(spec.Save(page));
}

// The page and system records of the current part, and its freeze records.
std::string LayoutRecords() {
    std::ostringstream out;
    // StepNext moves p on to the next existing record and returns false after the last, so gaps in
    // the numbers are skipped.
    for (int16_t p = 0; PageSpec::StepNext(p);)
        out << "page " << p << ": first system " << PageSpec(p).stavestr << "\n";
    for (int16_t n = 0; StaffSystemSpec::StepNext(n);) {
        const StaffSystemSpec system(n);
        // mend is the measure after the last one: a system with mestart 4 and mend 6 prints as
        // "measures 4-5".
        out << "system " << n << ": measures " << system.mestart << "-" << system.mend - 1 << "\n";
    }
    SCVLIST<short> frozen;
    if (ListOtherCmpers(OtherTag::FrozenMeasures, 1, INT16_MAX, frozen))
        for (int i = 0; i < frozen.GetSize(); ++i)
            out << "frozen from measure " << *frozen.GetPointer(i) << "\n";
    return out.str();
}

// Gives one page a text of its own by starting and ending the range there. The index that Append
// returns names the slot Save writes, and a negative one means there is no slot.
void AssignPageText(int16_t page) {
    PageTextAssign text;
    text.block = 1;
    text.startPage = text.endPage = page;
    const int16_t index = PageTextAssign::Append(page);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(text.Save(page, index, false, 0));
}

// A definition that does not load also gives false, so only a true result shows that the part
// exists.
bool NeedsLayout(uint16_t part) {
    SVPartDefinition definition;
    return definition.LoadPartDefinition(part) && definition.GetNeedsUpdateLayout();
}

} // namespace

class LayoutUpdateTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        // The service registered before is kept, since window is a member and must not stay
        // registered after the fixture is gone. SetUp does not reset window: its page, view mode
        // and requests carry over when a case calls TearDown and SetUp.
        previous = RegisterSubsystem<ApplicationServices>(&window);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, while the base fixture still stands.
        RegisterSubsystem<ApplicationServices>(previous);
        PageLayoutTest::TearDown();
    }
    LayoutWindow window;
    ApplicationServices* previous = nullptr;
};

TEST_F(LayoutUpdateTest, AnUpdateFromPageTwoKeepsPageOneAndLaysOutTheMeasuresAdded) {
    BuildPagedScore(24, {9, 17});
    ASSERT_TRUE(ReflowLayout());
    const std::string before = LayoutRecords();
    const auto pageOne = PageOneSystems();
    // Wider measures on page 1 need more systems there, but only a reflow from page 1 gives them.
    SetMeasureWidths(1, 8, kWideMeasure);
    ScoreBuilder builder;
    builder.Measures(8);
    // Measures 25-32 come after the first layout, so no system holds them until the update reaches
    // the end of the score.
    SetMeasureWidths(25, 32, kNarrowMeasure);
    ASSERT_TRUE(UpdateLayout(false, 2, kToLastPage, false, true));
    const std::string fromPageTwo = LayoutRecords();
    EXPECT_EQ(PageOneSystems(), pageOne);
    EXPECT_NE(StaffSystemSpec::FindSystemOfMeasure(32), 0);
    ASSERT_TRUE(ReflowLayout());
    // This shows that the widening was enough to change page 1. Without it, the equality after the
    // update from page 2 would also hold if the widths had no effect.
    EXPECT_NE(PageOneSystems(), pageOne);
    ExpectMatchesFile(before + "--- page 1 widened, 8 measures added, updated from page 2\n" + fromPageTwo +
                          "--- reflowed from page 1\n" + LayoutRecords(),
                      "Mensor/Graf/Drvr/Notation/expected/layoutupdate/FromPageTwo.txt");
}

// The start page is seen indirectly: page 1's measures are widened after the first layout, so its
// systems change exactly when the update begins there. Page 0 with the window on page 2 still
// starts at page 1, so 0 does not stand for the window's page.
TEST_F(LayoutUpdateTest, TheUpdateStartsAtThePageAskedForOrAtPageOne) {
    struct Case {
        const char* name;
        bool plugin;
        int16_t page;
        int16_t windowPage;
        bool pageOneKept;
    } cases[] = {
        {"page 2", false, 2, 0, true},
        {"the window's page 2", false, kCurrentPageBit, 2, true},
        {"the window's page without a window", false, kCurrentPageBit, 0, false},
        {"page 0", false, 0, 2, false},
        {"the plug-in's page 2", true, 2, 0, true},
        {"the plug-in's page below 1", true, -3, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BuildPagedScore(16, {9});
        ASSERT_TRUE(ReflowLayout());
        const auto pageOne = PageOneSystems();
        SetMeasureWidths(1, 8, kWideMeasure);
        // Set after SetUp and before the update, which asks the window for its page when given
        // kCurrentPageBit.
        window.page = c.windowPage;
        if (c.plugin)
            SX_UpdateLayout(c.page, 0);
        else
            ASSERT_TRUE(UpdateLayout(false, c.page, kToLastPage, false, false));
        EXPECT_EQ(PageOneSystems() == pageOne, c.pageOneKept);
        // Page -3 cast to an unsigned record number is 65533. No page record may turn up there, so
        // the negative page must be brought into range before anything is saved.
        EXPECT_FALSE(OtherInciExists(OtherTag::PageSpec, static_cast<uint16_t>(-3), 0));
    }
}

// The first two cases set recalcMeasures against the expected result: the follow-up keeps the
// systems with it on and reflows with it off. With temporary options the reflowMeasures argument
// decides, and the user's setting counts only without them.
TEST_F(LayoutUpdateTest, WithoutRecalcMeasuresNoMeasureLeavesItsSystem) {
    struct Case {
        const char* name;
        bool temporaryOptions;
        bool reflowMeasures;
        bool recalcMeasures;
        bool systemsKept;
    } cases[] = {
        {"the edit follow-up's set", true, false, true, true},
        {"the follow-up's set reflowing measures", true, true, false, false},
        {"the user's options without recalcMeasures", false, false, false, true},
        {"the user's options", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BuildPagedScore(12, {});
        ASSERT_TRUE(ReflowLayout());
        const auto ranges = SystemRanges();
        // Measures can only move between systems if there are at least two, so a single system
        // would make the comparison worthless.
        ASSERT_GE(ranges.size(), 2u);
        SetMeasureWidths(1, 3, kWideMeasure);
        GetLayoutRecalcOptions().recalcMeasures = c.recalcMeasures;
        ASSERT_TRUE(UpdateLayout(c.temporaryOptions, 1, kToLastPage, c.reflowMeasures, true));
        EXPECT_EQ(SystemRanges() == ranges, c.systemsKept);
        EXPECT_NE(StaffSystemSpec::FindSystemOfMeasure(12), 0);
    }
}

TEST_F(LayoutUpdateTest, FrozenSystemsStayUnlessTheUpdateReleasesThem) {
    struct Case {
        const char* name;
        std::function<void()> update;
        bool kept;
    } cases[] = {
        {"a reflow", [] { ReflowLayout(); }, true},
        {"the plug-in update", [] { SX_UpdateLayout(1, 0); }, true},
        {"the plug-in update unfreezing", [] { SX_UpdateLayout(1, 1); }, false},
        {"the user's options without recalcRetainFrozenMeasures",
         [] {
             // Set inside the update, after the case's SetUp and first reflow, so that only this
             // update runs with the option off.
             GetLayoutRecalcOptions().recalcRetainFrozenMeasures = false;
             UpdateLayout(false, 1, kToLastPage, false, true);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BuildPagedScore(12, {});
        // The end is exclusive, so the frozen system holds measures 4 and 5.
        FreezeSystem(4, 6);
        ASSERT_TRUE(ReflowLayout());
        c.update();
        const int16_t system = StaffSystemSpec::FindSystemOfMeasure(4);
        // 0 means that no system holds the measure, and the lines below would then read a system
        // record that does not exist.
        ASSERT_NE(system, 0);
        EXPECT_EQ(OtherInciExists(OtherTag::FrozenMeasures, 4, 0), c.kept);
        // A released system must also lose its exact bounds of 4 and 6, so deleting the freeze
        // record without laying out again would not pass.
        EXPECT_EQ(StaffSystemSpec(system).mestart == 4 && StaffSystemSpec(system).mend == 6, c.kept) << LayoutRecords();
    }
}

// Only the first measure of a frozen system counts. For 3-9 the systems from 5 and 9 go, while the
// one from 2 stays although it holds measure 3. A reversed range such as 9-3 deletes nothing, and
// a start below 1 is accepted.
TEST_F(LayoutUpdateTest, UnfreezingARangeDeletesTheSystemsFrozenFromItsMeasures) {
    struct Case {
        int16_t first, last;
        std::vector<int16_t> kept;
    } cases[] = {
        {3, 9, {2}}, {2, 2, {5, 9}}, {10, 20, {2, 5, 9}}, {9, 3, {2, 5, 9}}, {-4, 5, {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "-" << c.last);
        for (int16_t first : {2, 5, 9})
            FreezeSystem(first, static_cast<int16_t>(first + 2));
        UnfreezeMeasureRange(c.first, c.last);
        std::vector<int16_t> kept;
        // Walking upwards gives the starts in ascending order, as the expected lists have them.
        for (int16_t m = 1; m <= 12; ++m)
            if (OtherInciExists(OtherTag::FrozenMeasures, static_cast<uint16_t>(m), 0))
                kept.push_back(m);
        EXPECT_EQ(kept, c.kept);
        // This loop does not rebuild the document, so the records left by one case must go before
        // the next freezes its own three.
        DeleteAllOthersOfTag(OtherTag::FrozenMeasures);
    }
}

TEST_F(LayoutUpdateTest, TrailingPagesWithoutSystemsGoWithTheTextsNoPartKeeps) {
    struct Case {
        const char* name;
        int linkedParts;
        int16_t pagesOfPart; // pages of linked part 1
        bool partHasSystems;
        bool textsKept;
    } cases[] = {
        {"the score alone", 0, 0, false, false},
        {"a linked part that has the page", 1, 3, true, true},
        {"a linked part with fewer pages", 1, 2, true, false},
        {"a linked part whose pages hold no systems", 1, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BuildPagedScore(24, {9, 17});
        if (c.linkedParts > 0) {
            ScoreBuilder parts;
            parts.Parts(c.linkedParts).Part(1);
            // The pages are saved while part 1 is current. Each page p starts at system p, or at 0
            // for a part whose pages hold no systems.
            for (int16_t p = 1; p <= c.pagesOfPart; ++p)
                SaveLayoutPage(p, c.partHasSystems ? p : int16_t{0});
        }
        // The score must be current again here, or the reflow would lay out and trim the pages of
        // part 1.
        ASSERT_EQ(GetCurrentPartId(), SCORE_PART_ID);
        ASSERT_TRUE(ReflowLayout());
        ASSERT_EQ(PageSpec::CountPages(), 3);
        // The text on page 2 is the control: that page keeps its systems, so its text must survive
        // in each case.
        AssignPageText(2);
        AssignPageText(3);
        // The music now ends on page 2.
        BreakPageAt(17, false);
        ASSERT_TRUE(ReflowLayout());
        EXPECT_EQ(PageSpec::CountPages(), 2);
        EXPECT_TRUE(PageTextAssignExists(2, 0));
        EXPECT_EQ(PageTextAssignExists(3, 0), c.textsKept);
        EXPECT_EQ(GetCurrentPartId(), SCORE_PART_ID);
        // Systems are numbered from 1 without gaps, so the number of the last one equals their
        // count.
        EXPECT_EQ(StaffSystemSpec::FindSystemOfMeasure(24), static_cast<int16_t>(SystemRanges().size()))
            << "no system after the one that holds the last measure";
    }
}

TEST_F(LayoutUpdateTest, TrimmingDeletesTheSystemsAfterTheLastMeasure) {
    BuildPagedScore(12, {});
    ASSERT_TRUE(ReflowLayout());
    const auto ranges = SystemRanges();
    // Stale systems left after the music, as a layout of a longer score leaves them.
    StaffSystemSpec stale;
    // If the layout made 3 systems, the stale ones are 4, 5 and 6.
    for (int16_t n = static_cast<int16_t>(ranges.size() + 1); n <= static_cast<int16_t>(ranges.size() + 3); ++n)
        ASSERT_TRUE(stale.Save(n));
    ASSERT_TRUE(UpdateLayout(false, 1, 1, false, false));
    EXPECT_EQ(SystemRanges().size(), ranges.size() + 3) << "a range that ends at a page is not trimmed";
    // The trim is called directly, since the update above ended at page 1 and left the three stale
    // systems in place.
    EXPECT_EQ(TrimLayout(), 0);
    EXPECT_EQ(SystemRanges(), ranges);
}

TEST_F(LayoutUpdateTest, ALastMeasureThatNoSystemTakesEndsTheUpdateAfterOneFurtherUpdate) {
    // Damaged systems: the second ends where it starts, so the layout passes the last measure over.
    BuildPagedScore(5, {});
    SaveLayoutPage(1, 1);
    StaffSystemSpec system;
    system.InitFromDefaults(1, 1, 5, GetCurrentPageFormat());
    ASSERT_TRUE(system.Save(1));
    // With start and end both 5 the system is empty, and system 1 stops before 5, so measures 1-4
    // have a system and measure 5 has none.
    system.InitFromDefaults(2, 5, 5, GetCurrentPageFormat());
    ASSERT_TRUE(system.Save(2));
    // The follow-up's options keep the measures in their systems, so the damage is still there
    // when the trim step looks for the last measure.
    ASSERT_TRUE(UpdateLayout(true, 1, kToLastPage, false, true));
    // Each update sends one request, so two entries mean one further update. A trim step that
    // repeated until measure 5 had a system would never end here.
    EXPECT_EQ(window.requests, (std::vector<int32_t>{2, 2})) << "the update and the one its trim step ran";
    EXPECT_EQ(StaffSystemSpec::FindSystemOfMeasure(5), 0);
}

TEST_F(LayoutUpdateTest, TheOptionBlockComesBackUnchanged) {
    struct Case {
        const char* name;
        std::function<bool()> update;
    } cases[] = {
        {"the edit follow-up", [] { return UpdateLayout(true, 1, kToLastPage, false, true); }},
        {"the follow-up reflowing measures", [] { return UpdateLayout(true, 1, kToLastPage, true, false); }},
        {"the user's options", [] { return UpdateLayout(false, 1, 1, false, false); }},
        {"a reflow", [] { return ReflowLayout(); }},
        {"the plug-in update",
         [] {
             SX_UpdateLayout(1, 1);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BuildPagedScore(12, {});
        // This refers to the live block, so it shows what the update leaves behind, while saved
        // below is a copy taken before it.
        LayoutRecalcOptions& options = GetLayoutRecalcOptions();
        options.recalcSystems = false;
        options.recalcMeasures = false;
        options.recalcRetainFrozenMeasures = true;
        options.recalcRespaceMeas = true;
        options.recalcAuto = false;
        // Marks bytes outside the named switches, so an update that puts back only the fields it
        // changed by name, after overwriting the block, is noticed.
        options.otherOptions[0] = 0x5A;
        options.otherOptions[1] = 0xA5;
        const LayoutRecalcOptions saved = options;
        ASSERT_TRUE(c.update());
        EXPECT_EQ(std::memcmp(&options, &saved, sizeof saved), 0);
        // An update that returned early would also leave the options alone, so a laid out measure
        // 1 is asked for as well.
        EXPECT_NE(StaffSystemSpec::FindSystemOfMeasure(1), 0);
    }
}

TEST_F(LayoutUpdateTest, TheOtherPartsAreMarkedAndLaidOutWhenShown) {
    BuildPagedScore(12, {});
    ScoreBuilder parts;
    parts.Parts(2);
    ASSERT_TRUE(UpdateLayout(false, 1, kToLastPage, false, true));
    EXPECT_FALSE(NeedsLayout(SCORE_PART_ID));
    EXPECT_TRUE(NeedsLayout(1));
    EXPECT_TRUE(NeedsLayout(2));

    ASSERT_TRUE(UpdateLayoutForPart(1));
    EXPECT_EQ(GetCurrentPartId(), SCORE_PART_ID);
    EXPECT_FALSE(NeedsLayout(1));
    EXPECT_TRUE(NeedsLayout(2)) << "a part's own update marks no other part";
    EXPECT_FALSE(NeedsLayout(SCORE_PART_ID));
    // Page and system records belong to the current part, so part 1 has to be current for its
    // layout to be looked at.
    SetCurrentPart(1, false);
    EXPECT_TRUE(PageSpec::Exists(1));
    EXPECT_NE(StaffSystemSpec::FindSystemOfMeasure(12), 0);
    SetCurrentPart(SCORE_PART_ID, false);
    EXPECT_FALSE(UpdateLayoutForPart(1)) << "laid out already";

    // An update in a part marks the score.
    SetCurrentPart(2, false);
    // Part 1 was laid out above and its mark cleared, so the mark found on it below comes from
    // this reflow in part 2.
    ASSERT_TRUE(ReflowLayout());
    SetCurrentPart(SCORE_PART_ID, false);
    EXPECT_TRUE(NeedsLayout(SCORE_PART_ID));
    EXPECT_TRUE(NeedsLayout(1));
    EXPECT_FALSE(NeedsLayout(2));
}

TEST_F(LayoutUpdateTest, PagesAreBuiltOnlyWhenPageOneIsMissing) {
    BuildPagedScore(12, {});
    // The page record exists but names no system, which separates a test for page 1 from a test
    // for a finished layout.
    SaveLayoutPage(1, 0);
    EnsurePagesExist();
    EXPECT_FALSE(StaffSystemSpec::Exists(1)) << "page 1 exists: nothing is laid out";
    ASSERT_TRUE(PageSpec::Delete(1));
    EnsurePagesExist();
    EXPECT_TRUE(PageSpec::Exists(1));
    EXPECT_NE(StaffSystemSpec::FindSystemOfMeasure(12), 0);
    // The table is left on the last page laid out, unlike in a reflow, which leaves the current
    // table alone.
    EXPECT_EQ(GetCurrentReportTable().page, PageSpec::CountPages()) << "laid out into the current report table";
}

TEST_F(LayoutUpdateTest, MeasuringRestoresTheDrawingStateAndTheReportTable) {
    BuildPagedScore(12, {});
    BeginBitmap(72);
    GState& g = GetGState();
    g.SetUniformScale(150, true, false);
    g.SetFontScale(150, true);
    g.SetPageHeight(1234);
    // A layout that used the current table would overwrite this number with a page of its own.
    GetCurrentReportTable().page = 77;
    // The depth of the saved states must be the same afterwards, which shows that each save made
    // while measuring was matched by a restore.
    const int savedStates = g.saved.GetSize();
    ASSERT_TRUE(ReflowLayout());
    EXPECT_FLOAT_EQ(g.uniformZoom, 150);
    EXPECT_FLOAT_EQ(g.xZoom, 150);
    EXPECT_FLOAT_EQ(g.fontScaling, 150);
    EXPECT_EQ(g.pageHeight, 1234);
    EXPECT_EQ(GetCurrentReportTable().page, 77) << "each page is laid out into a table of its own";
    EXPECT_EQ(g.saved.GetSize(), savedStates);
}

TEST_F(LayoutUpdateTest, WithoutAPrinterTheLayoutIsMeasuredOnTheScreenAfterAnAlert) {
    BuildPagedScore(12, {});
    RecordingUiService& ui = ResetRecordingUiService();
    GetLayoutRecalcOptions().layoutWithPrinterMetrics = true;
    const int savedStates = GetGState().saved.GetSize();
    ASSERT_TRUE(UpdateLayout(false, 1, kToLastPage, false, false));
    // Asserted rather than expected, because the lines below read the first message.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    // The buffer starts zeroed, so a string that fails to load is caught by the check for a first
    // character instead of matching an empty message.
    WCHAR alert[kAlertLength] = {};
    LoadStringResource(LibraryString::PrinterMetricsUnavailableAlert, alert, kAlertLength);
    EXPECT_NE(alert[0], 0);
    EXPECT_EQ(ui.messages[0].text, alert);
    EXPECT_NE(StaffSystemSpec::FindSystemOfMeasure(12), 0);
    EXPECT_EQ(GetGState().saved.GetSize(), savedStates) << "the drawing that could not begin left no saved state";
}

TEST_F(LayoutUpdateTest, TheScrollBarsAreRecomputedInThePageViewWhenAsked) {
    struct Case {
        const char* name;
        int32_t viewMode;
        bool refresh;
        size_t requests;
    } cases[] = {
        {"page view", 0, true, 1},
        {"scroll view", 1, true, 0},
        {"not asked", 0, false, 0},
    };
    // One score serves all three cases, which differ only in the window's view and the refresh
    // argument.
    BuildPagedScore(6, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.viewMode = c.viewMode;
        // The window keeps its requests between cases, so the one from the page view would be
        // counted again.
        window.requests.clear();
        ASSERT_TRUE(UpdateLayout(true, 1, kToLastPage, false, c.refresh));
        // The parentheses matter: they make c.requests copies of the code 2, where braces would
        // make a list of two numbers.
        EXPECT_EQ(window.requests, std::vector<int32_t>(c.requests, 2));
    }
}
