// Part lists applied to the document: parts made from their plans, applied again without change, removed,
// their staff lists brought in line, their groups written, staff styles and spacing given to new parts.
#include "Scv/Edits/PartLists.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Scv/Edits/MassEditState.h"
#include "Scv/Views/ScvRegion.h"
#include "support/Mensor/Graf/Drvr/Layout/LayoutScores.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/SelfChecks.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// Plans parts as SVPartSpec lists, applies them to a score of four staves and four measures, and
// checks the part definitions, staff lists, groups, systems and measure spacing that result. The
// current part is shared state: staff lists, pages and measure records are those of whichever part
// is current, so the tests switch with SetCurrentPart before reading or writing a part's data and
// return to SCORE_PART_ID before working on the score. Spacing tests set the options first, since
// ApplyPartSpacing takes no arguments. PartIds starts its walk at -1 so that the score itself,
// part 0, is listed as well.
std::vector<uint16_t> PartIds() {
    std::vector<uint16_t> ids;
    for (int32_t part = -1; GetNextPartID(part);)
        ids.push_back(static_cast<uint16_t>(part));
    return ids;
}

// Each inner list becomes one node, with its staves in the order given; an empty outer list gives
// a part without nodes. Automatic node groups are turned off, so a test that wants groups adds
// them itself.
SVPartSpec NodesSpec(uint16_t part, std::initializer_list<std::initializer_list<int16_t>> nodes, uint16_t flags) {
    SVPartSpec spec;
    spec.makeNodeGroups = false;
    spec.partDef.partId = part;
    spec.partDef.record.flags = flags;
    for (auto staves : nodes) {
        SVPartNode node;
        for (int16_t s : staves)
            node.staffNums.Append(s);
        spec.partNodes.Append(node);
    }
    return spec;
}

// One new part per slot, as the parts dialog plans them.
SCVLIST<SVPartSpec> PartPerStaff(int staves) {
    // Slots count from 1. PartPerStaff(2) on the four-staff score therefore plans parts for the
    // first two slots only.
    SCVLIST<SVPartSpec> list;
    for (int slot = 1; slot <= staves; ++slot)
        list.Append(SVPartSpec(slot));
    return list;
}

class PartListsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        SetUpPageLayoutDocument();
        // The score starts without parts, and the tests rely on this when they expect new parts to
        // be numbered from 1.
        ScoreBuilder().Measures(4).Staff(1).Staff(2).Staff(3).Staff(4).Parts(0);
        SetMeasureWidths(1, 4, kNarrowMeasure);
    }
    // A failed load marks the test as failed but still returns a definition, so the checks after
    // it run on.
    static SVPartDefinition Definition(uint16_t part) {
        SVPartDefinition definition;
        EXPECT_TRUE(definition.LoadPartDefinition(part));
        return definition;
    }
};

TEST_F(PartListsTest, AFourStaffScoreGivesFourPartsAndAppliedAgainNothingChanges) {
    ASSERT_TRUE(ApplyPartSpecList(PartPerStaff(4), true, true));
    // Parts are laid out one by one, yet the score has to be the current part again when the call
    // returns.
    EXPECT_EQ(GetCurrentPartId(), SCORE_PART_ID);
    EXPECT_EQ(PartIds(), (std::vector<uint16_t>{0, 1, 2, 3, 4}));
    for (uint16_t part = 1; part <= 4; ++part) {
        const SVPartDefinition definition = Definition(part);
        EXPECT_EQ(definition.record.order, part);
        EXPECT_FALSE(definition.GetIsNewPart()) << part;
        EXPECT_NE(definition.record.nameId, 0) << part;
        EXPECT_EQ(ScoreListStaves(part), std::vector<int16_t>{static_cast<int16_t>(part)});
        // The part was laid out: it has a page with a system.
        SetCurrentPart(part, false);
        // SystemRanges reads the current part, which is why the loop switches to each part and
        // back.
        EXPECT_GE(SystemRanges().size(), 1u) << part;
        SetCurrentPart(SCORE_PART_ID, false);
    }
    EXPECT_EQ(ScoreListStaves(SCORE_PART_ID), (std::vector<int16_t>{1, 2, 3, 4}));

    const std::string before = ScoreRecords::Dump();
    SCVLIST<SVPartSpec> again;
    // The plans are read back from the document, so applying them asks for what is already there;
    // the full dump would show any record written differently.
    LoadPartSpecList(again, false);
    ASSERT_TRUE(ApplyPartSpecList(again, true, true));
    EXPECT_EQ(ScoreRecords::Dump(), before);
}

TEST_F(PartListsTest, AnEmptyListRemovesEveryPartAndClearsItsData) {
    ASSERT_TRUE(ApplyPartSpecList(PartPerStaff(2), false, true));
    ASSERT_EQ(CountParts(), 2);
    ASSERT_TRUE(DeleteAllParts());
    EXPECT_EQ(PartIds(), (std::vector<uint16_t>{0}));
    for (uint16_t part : {1, 2}) {
        SetCurrentPart(part, false);
        // Pages belong to the current part. Selecting the ID of a removed part shows whether its
        // layout went with its definition.
        EXPECT_EQ(PageSpec::CountPages(), 0) << part;
        SetCurrentPart(SCORE_PART_ID, false);
    }
    EXPECT_EQ(ScoreListStaves(SCORE_PART_ID), (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST_F(PartListsTest, OnlyTheFirst512PartRecordsAreWritten) {
    SCVLIST<SVPartSpec> list;
    // The list is one longer than the limit: IDs 1 to 513, of which the last must not be stored.
    for (uint16_t part = 1; part <= kMostPartSpecs + 1; ++part)
        list.Append(NodesSpec(part, {}, PartFlag::Default));
    ASSERT_TRUE(ApplyPartSpecList(list, false, false));
    EXPECT_EQ(CountParts(), kMostPartSpecs);
    EXPECT_EQ(Definition(kMostPartSpecs).record.order, kMostPartSpecs);
    EXPECT_FALSE(SVPartDefinition::PartExists(kMostPartSpecs + 1));

    // The same overlong list, given straight to the function that replaces the definitions, has to
    // stop at the same limit.
    ReplaceAllDefinitions(list);
    EXPECT_EQ(CountParts(), kMostPartSpecs);
}

TEST_F(PartListsTest, AnExistingPartsListIsBroughtInLineWithItsNodes) {
    ASSERT_TRUE(ApplyPartSpecList(PartPerStaff(1), false, true));
    // Part 1 shows staves 1, 2 and 3, with a group over 2 and 3 and the score's styles of staff 4.
    SetCurrentPart(1, false);
    {
        SVPartNode node;
        for (int16_t s : {1, 2, 3})
            node.staffNums.Append(s);
        IULIST staves;
        int16_t first = 0, last = 0;
        int count = 0;
        node.AddStavesToIUList(staves, first, last, count);
        // Part 1 is current, so this replaces the staff list of the part and leaves the score's
        // alone.
        ASSERT_TRUE(staves.SaveAll(kScoreIUList, true));
        GroupSpec group;
        group.startInst = 2;
        group.endInst = 3;
        ASSERT_TRUE(group.Save(1, kScoreIUList));
    }
    // Taken while part 1 is still current; these distances are the basis for the comparison below.
    const IULIST before(kScoreIUList);
    SetCurrentPart(SCORE_PART_ID, false);
    // The style is assigned in the score, so the part can only have it later if applying the list
    // copies it for the staff that is added.
    ScoreBuilder().StyleOver(4, 1, 2, 3);

    SCVLIST<SVPartSpec> list;
    // Against the part's staves 1, 2, 3 this drops staff 2, adds staff 4 and changes the order.
    list.Append(NodesSpec(1, {{3, 4, 1}}, PartFlag::Default));
    ASSERT_TRUE(ApplyPartSpecList(list, false, false));
    EXPECT_EQ(ScoreListStaves(1), (std::vector<int16_t>{3, 4, 1}));
    SetCurrentPart(1, false);
    const IULIST after(kScoreIUList);
    // The staves take the slots in the target's order; the inserted staff pushed the staves below it down.
    EXPECT_EQ(after[0].separ, before[0].separ);
    // Dropping staff 2 leaves the first and third distances. Staff 4 goes in one default
    // separation below the first, and the slot after it moves down by the same amount.
    EXPECT_EQ(after[1].separ, before[0].separ + GetDefaultStaffSeparation());
    EXPECT_EQ(after[2].separ, before[2].separ + GetDefaultStaffSeparation());
    GroupSpec gone;
    // The group covered staves 2 and 3; with staff 2 gone it must not remain.
    EXPECT_FALSE(gone.Load(1, kScoreIUList));
    EXPECT_EQ(CountStaffStyleAssigns(4), 1);
    EXPECT_EQ(CountStaffStyleAssigns(2), 0);
}

TEST_F(PartListsTest, NodeGroupsTakeTheNodesEndsAndAreNotSavedTwice) {
    SetCurrentPart(SCORE_PART_ID, false);
    // The node holds staves 2 and 3 only, while the groups below are defined up to staff 4.
    SVPartSpec spec = NodesSpec(1, {{2, 3}}, PartFlag::Default | PartFlag::NewPart);
    SVPartDefinition created;
    ASSERT_TRUE(created.CreateNewPart());
    SVPartNodeGroup reaching;
    reaching.group.startInst = 2;
    reaching.group.endInst = 4;
    reaching.group.bracket.id = BracketKind::Plain;
    // The twin differs from the first group only in its bracket. Cut to the node, both cover 2 to
    // 3, so just one may be saved, and the bracket check shows that it is the first.
    SVPartNodeGroup twin = reaching;
    twin.group.bracket.id = BracketKind::Piano;
    spec.partNodes[0].groupDefs.Append(reaching);
    spec.partNodes[0].groupDefs.Append(twin);
    // The staff list and groups are written for the current part, so the new part must be selected
    // before the build.
    SetCurrentPart(1, false);
    spec.BuildPartStaffList(true);
    std::vector<std::pair<int16_t, int16_t>> groups;
    // The walk starts from 0 and moves g on to each group ID found.
    for (int16_t g = 0; GetNextGroupId(g, kScoreIUList);) {
        GroupSpec group;
        ASSERT_TRUE(group.Load(g, kScoreIUList));
        groups.emplace_back(group.startInst, group.endInst);
        EXPECT_EQ(group.bracket.id, BracketKind::Plain);
    }
    EXPECT_EQ(groups, (std::vector<std::pair<int16_t, int16_t>>{{2, 3}}));
    EXPECT_EQ(ScoreListStaves(1), (std::vector<int16_t>{2, 3}));
}

TEST_F(PartListsTest, ANewOrModifiedPartLosesItsFlagsAndIsSpacedOnlyThen) {
    GetPartSpacingOptions().spacingMode = 2;
    ASSERT_TRUE(ApplyPartSpecList(PartPerStaff(1), false, true));
    SetCurrentPart(1, false);
    MSPEC spec(1);
    // With the positioning bits cleared, any spacing that runs on measure 1 becomes visible.
    spec.auxflag = static_cast<uint16_t>(spec.auxflag & ~MeasureAuxFlag::PositioningMode);
    ASSERT_TRUE(spec.Save());
    SCVREGION region{};
    MassEditState progress;
    progress.Begin(&region, 1);
    SVPartDefinition definition = Definition(1);
    // The definition carries neither flag at this point, so the call succeeds without spacing
    // anything and the cleared bits stay cleared.
    ASSERT_TRUE(ApplyStaffStylesAndSpacing(definition, progress, true));
    EXPECT_EQ(MSPEC(1).auxflag & MeasureAuxFlag::PositioningMode, 0);
    // Now the same call has to space the part, and it clears both flags in the definition passed
    // in.
    definition.record.flags |= PartFlag::NewPart | PartFlag::Modified;
    ASSERT_TRUE(ApplyStaffStylesAndSpacing(definition, progress, true));
    EXPECT_FALSE(definition.GetIsNewPart());
    EXPECT_FALSE(definition.GetPartIsModified());
    EXPECT_EQ(MSPEC(1).auxflag & MeasureAuxFlag::PositioningMode, PositioningMode::OffsetBeatChart);
    progress.End(true);
}

TEST_F(PartListsTest, WidthLimitsBringEveryMeasureIntoRange) {
    ASSERT_TRUE(ApplyPartSpecList(PartPerStaff(1), false, true));
    SetCurrentPart(1, false);
    // With limits of 200 and 400, 150 is raised to 200 and 500 lowered to 400; 300 lies between
    // them, and 200 shows that a width on the limit is kept.
    const int16_t widths[] = {150, 500, 300, 200};
    for (int16_t m = 1; m <= 4; ++m) {
        MSPEC spec(m);
        spec.measpace = widths[m - 1];
        ASSERT_TRUE(spec.Save());
    }
    // Measure 2 gets a beat chart to show that proportional positioning, which mode 3 leaves
    // behind, also removes the chart.
    SaveBeatChartHeader(2, BEATCHART{1024, 100, 50, 120, 0});
    PartSpacingOptions& options = GetPartSpacingOptions();
    options.spacingMode = 3;
    GetDocOptions().musicSpacing.minimumWidth = 200;
    GetDocOptions().musicSpacing.maximumWidth = 400;
    ApplyPartSpacing();
    const int16_t expected[] = {200, 400, 300, 200};
    for (int16_t m = 1; m <= 4; ++m) {
        EXPECT_EQ(MSPEC(m).measpace, expected[m - 1]) << m;
        EXPECT_EQ(MSPEC(m).auxflag & MeasureAuxFlag::PositioningMode, PositioningMode::OffsetProportional) << m;
    }
    EXPECT_FALSE(BeatChartExists(2));
}

// Either spacing method respaces only the measures of its region, and a region past the last measure stops there;
// beat spacing positions them by the beat charts it makes.
TEST_F(PartListsTest, TheSpacingMethodsRespaceOnlyTheirRegionsMeasures) {
    for (const bool beatSpacing : {false, true}) {
        for (int16_t m = 1; m <= 4; ++m) {
            MSPEC spec(m);
            // 999 marks a width that has not been touched. It is written again for each method, so
            // the second cannot pass on the first one's results.
            spec.measpace = 999;
            ASSERT_TRUE(spec.Save());
        }
        ScvRegion region;
        // The region runs from measure 2 to measure 40 in a score of four, which leaves measure 1
        // outside and reaches far past the end.
        region.SetRegion(kScoreIUList, 1, 2, 0, 1, 40, 0);
        beatSpacing ? ApplySpacingMethod2(region) : ApplySpacingMethod1(region);
        EXPECT_EQ(MSPEC(1).measpace, 999) << beatSpacing;
        for (int16_t m = 2; m <= 4; ++m) {
            EXPECT_NE(MSPEC(m).measpace, 999) << beatSpacing << " " << m;
            if (beatSpacing) {
                EXPECT_EQ(MSPEC(m).auxflag & MeasureAuxFlag::PositioningMode, PositioningMode::OffsetBeatChart) << m;
            }
        }
    }
}

TEST_F(PartListsTest, ModeZeroCopiesTheScoresBeatChartsAndWidths) {
    // The score is still current here, so the chart and the width below are the score's data, to
    // be copied into the part later.
    ASSERT_TRUE(SaveBeatChartHeader(3, BEATCHART{4096, 280, 200, 300, 0}));
    ASSERT_TRUE(SaveBeatChartColumn(3, 1, BEATCHART{0, 10, 5, 12, 0}));
    MSPEC three(3);
    three.measpace = 280;
    // The old positioning bits are cleared before 2 is put in, as a plain OR could leave a mixture
    // of both values.
    three.auxflag = static_cast<uint16_t>((three.auxflag & ~MeasureAuxFlag::PositioningMode) | 2);
    ASSERT_TRUE(three.Save());
    ASSERT_TRUE(ApplyPartSpecList(PartPerStaff(1), false, true));
    SetCurrentPart(1, false);
    GetPartSpacingOptions().spacingMode = 0;
    ApplyPartSpacing();
    LoadedBeatChart chart;
    ASSERT_TRUE(chart.Load(3));
    // The start of the chart's header matches the measure width of 280; both have to arrive in the
    // part together.
    EXPECT_EQ(chart.header.start, 280);
    ASSERT_EQ(chart.columns.GetSize(), 1);
    EXPECT_EQ(chart.columns[0].start, 10);
    EXPECT_EQ(MSPEC(3).measpace, 280);
    EXPECT_EQ(MSPEC(3).auxflag & MeasureAuxFlag::PositioningMode, 2);
}

// The first measures of the systems the part's layout made, after fitting four measures per system.
std::vector<int16_t> FittedSystemStarts(int16_t measures) {
    // The fixture already made four measures, so only the rest are added: six for a total of ten.
    ScoreBuilder().Measures(measures - 4);
    SetMeasureWidths(1, measures, kNarrowMeasure);
    EXPECT_TRUE(ApplyPartSpecList(PartPerStaff(1), false, true));
    PartSpacingOptions& options = GetPartSpacingOptions();
    // The score has no notes, so multimeasure rests are kept off and every measure counts singly
    // towards the four per system.
    options.createMultimeasureRests = false;
    options.spacingMode = 3;
    options.fitMeasures = true;
    options.measuresPerSystem = 4;
    // Part 1 stays current on return, and the callers depend on that when they read SystemRanges.
    SetCurrentPart(1, false);
    ApplyPartSpacing();
    // A system start is recognised by a FrozenMeasures record stored under the measure's number.
    std::vector<int16_t> frozen;
    for (int16_t m = 1; m <= measures; ++m)
        if (OtherInciExists(OtherTag::FrozenMeasures, static_cast<uint16_t>(m), 0))
            frozen.push_back(m);
    return frozen;
}

TEST_F(PartListsTest, TenMeasuresFitFourPerSystemIntoThreeSystems) {
    EXPECT_EQ(FittedSystemStarts(10), (std::vector<int16_t>{1, 5, 9}));
    // Each range ends one past its last measure: {9, 11} is the third system with measures 9 and
    // 10.
    EXPECT_EQ(SystemRanges(), (std::vector<std::pair<int16_t, int16_t>>{{1, 5}, {5, 9}, {9, 11}}));
}

TEST_F(PartListsTest, NineMeasuresLeaveTheLastToTheLayout) {
    // After two full systems a single measure is left over, and no start is frozen for it, whereas
    // the two left over from ten measures do get one.
    EXPECT_EQ(FittedSystemStarts(9), (std::vector<int16_t>{1, 5}));
    const auto systems = SystemRanges();
    ASSERT_GE(systems.size(), 2u);
    EXPECT_EQ(systems[0], (std::pair<int16_t, int16_t>{1, 5}));
    // Only the start of the second system is checked, because where measure 9 ends up is the
    // layout's decision.
    EXPECT_EQ(systems[1].first, 5);
}

TEST_F(PartListsTest, TheSelfChecksOfPartListsPassAndLeaveTheDocumentAsItWas) {
    const std::string before = ScoreRecords::Dump();
    ExpectSelfCheckPasses("DeleteAllTest");
    ExpectSelfCheckPasses("ApplyStaffStylesAndSpacingTest");
    // The self-checks work on the open document, so both its records and the current part are
    // compared afterwards.
    EXPECT_EQ(ScoreRecords::Dump(), before);
    EXPECT_EQ(GetCurrentPartId(), SCORE_PART_ID);
}

} // namespace
