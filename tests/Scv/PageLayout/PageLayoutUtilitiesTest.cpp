// Staff-system optimisation over a score of two staves: which staves are candidates as their groups say, a system
// keeping one staff, hidden staves in the score and in a part, and a system's empty staff removed and put back with
// its room. Over a laid-out score of three staves: the staff tool's commands hide the empty staves of the selected
// systems and show them again, each one undo step; the layout takes back a left-out staff that gets music (a group
// that goes only whole comes back whole), and inside an edit lets a hidden staff go.

#include "Tools/ToolTestHost.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/PageLayout/PageLayoutUtilities.h"
#include "Scv/StaffTool/StaffToolUtil.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/PageView.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace page_layout_utilities_test {

// Both staves start empty, so each is a candidate for hiding until a test writes a layer into it.
// The tests call the optimisation functions directly on the score's own staff list, with no window
// and no tool between them.
class PageLayoutUtilitiesTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        builder.Measures(2).Staff(1).Staff(2);
    }
    // A group of both staves with the kind.
    static void Group(int16_t kind) {
        // The group is saved as number 1 of the score's list, the list Candidates reads it back
        // from. A failed assertion here leaves only this helper: the test goes on, and then fails
        // on its own counts.
        GroupSpec group;
        group.startInst = 1;
        group.endInst = 2;
        group.SetGroupOptMode(kind);
        ASSERT_TRUE(group.Save(1, kScoreIUList));
    }
    // Runs the candidate search as three steps: find the groups, collect the slots of empty
    // staves, then let the groups strike out those they hold back. What remains in the list is the
    // answer.
    static int Candidates(int16_t kind) {
        SCVLIST<GroupTrack> groups;
        BuildOptGroupList(kScoreIUList, 1, 2, groups);
        // The kind is overwritten in the collected tracks, not in the stored group, so a test
        // saves one group and asks about every kind in turn. The kind it was saved with has no
        // effect on the count.
        for (int i = 0; i < groups.GetSize(); ++i)
            groups[i].kind = kind;
        SCVLIST<DeleteSlot> slots;
        BuildHiddenStaffList(2, slots, kScoreIUList, 1, 2, 1, kAllSlots);
        // The slot list is cut down in place, so its size has to be read after this call. With
        // music in staff 2 it arrives holding one slot; a group that goes only together then
        // strikes that out too, leaving 0.
        ProcessOptGroupList(slots, groups);
        return slots.GetSize();
    }
    ScoreBuilder builder;
};

TEST_F(PageLayoutUtilitiesTest, AGroupsKindDecidesWhichEmptyStavesMayGo) {
    Group(OptimisationKind::AllTogether);
    SCVLIST<GroupTrack> groups;
    BuildOptGroupList(kScoreIUList, 1, 2, groups);
    ASSERT_EQ(groups.GetSize(), 1);
    // The group was stored by staff numbers, and the track gives slots of the list. In this score
    // staff 1 stands in slot 1 and staff 2 in slot 2, so the numbers agree.
    EXPECT_EQ(groups[0].firstSlot, 1);
    EXPECT_EQ(groups[0].lastSlot, 2);
    EXPECT_EQ(Candidates(OptimisationKind::AllTogether), 2) << "both empty: the group may go whole";
    EXPECT_EQ(Candidates(OptimisationKind::OneByOne), 2);
    EXPECT_EQ(Candidates(OptimisationKind::Never), 0);
    // One note in either measure is enough to make staff 2 count as used. The expected counts drop
    // from 2 to 1 for staves that go singly and from 2 to 0 for a group that goes whole.
    builder.Layer(2, 1, 0, {Note(WHOLE)});
    EXPECT_EQ(Candidates(OptimisationKind::OneByOne), 1) << "staff 1 alone may go";
    EXPECT_EQ(Candidates(OptimisationKind::AllTogether), 0) << "a group goes only whole";
    EXPECT_EQ(Candidates(OptimisationKind::Never), 0);
}

TEST_F(PageLayoutUtilitiesTest, ASystemKeepsAStaffAndAGroupBoundToItStaysWhole) {
    SCVLIST<DeleteSlot> slots;
    BuildHiddenStaffList(2, slots, kScoreIUList, 1, 2, 1, kAllSlots);
    ASSERT_EQ(slots.GetSize(), 2);
    // Every staff of the list is a candidate here, which would leave the system with nothing to
    // show. The function takes the first candidate out, so the two slots become the single slot 2.
    ProcessOptStaffList(2, slots);
    ASSERT_EQ(slots.GetSize(), 1);
    EXPECT_EQ(slots[0].slot, 2) << "the first staff stays visible";
    // The second round builds its list by hand: the remaining entry gets group 3 and is copied in
    // front as slot 1. Both entries now share a group, so keeping slot 1 must strike out slot 2 as
    // well, and the count falls from 2 to 0.
    slots[0].groupID = 3;
    slots.InsertAt(0, 1, &slots[0]);
    slots[0].slot = 1;
    ProcessOptStaffList(2, slots);
    EXPECT_EQ(slots.GetSize(), 0) << "the kept staff takes its group with it";
}

TEST_F(PageLayoutUtilitiesTest, AStaffHiddenInTheScoreOnlyCountsAsHiddenOnlyInTheScore) {
    builder.Parts(1);
    StaffSpec spec(1);
    spec.SetHideMode(kHideInScorePageView);
    ASSERT_TRUE(spec.Save(1));
    // The arguments are first measure, staff, last measure: here staff 1 over measures 1 to 2.
    EXPECT_TRUE(StaffHiddenThroughout(1, 1, 2));
    EXPECT_FALSE(StaffHiddenThroughout(1, 2, 2)) << "the other staff shows";
    // GetNextPartID moves the id on to the next part. Starting below the score's id, the first
    // step lands on the score and the second on the part made above.
    int32_t part = -1;
    ASSERT_TRUE(GetNextPartID(part));
    ASSERT_TRUE(GetNextPartID(part));
    SetCurrentPart(static_cast<uint16_t>(part), false);
    // The record and the measures are the same as before; only the current part differs. The hide
    // mode is read against the part that is current at the time of the call.
    EXPECT_FALSE(StaffHiddenThroughout(1, 1, 2));
    // The current part is state shared with everything that follows, so the test goes back to the
    // score.
    SetCurrentPart(0, false);
}

TEST_F(PageLayoutUtilitiesTest, AnEmptyStaffLeavesItsSystemAndComesBackWhenItHoldsMusic) {
    builder.Layer(1, 1, 0, {Note(WHOLE)});
    StaffSystemSpec system;
    system.InitFromDefaults(1, 1, 3, GetCurrentPageFormat());
    // Saving the system gives it a staff list of its own, number 1, filled from the score's two
    // staves. From here on the two lists can differ.
    ASSERT_TRUE(system.Save(1));
    ASSERT_EQ(IULIST(1).GetSize(), 2);
    // Distances run downwards as negative numbers. This one, staff 2's in the score, is kept as
    // the place the next staff has to move into.
    const int32_t below = IULIST(kScoreIUList).GetDistance(2);
    ASSERT_LT(below, 0);
    builder.Staff(3);
    builder.Layer(3, 1, 0, {Note(WHOLE)});
    system.Save(1);
    // Staff 3 was added after the system had its list. The score's list is therefore loaded,
    // renumbered to 1 and saved, which replaces the system's list with one of all three staves at
    // the score's distances.
    IULIST three(kScoreIUList);
    three.id = 1;
    ASSERT_TRUE(three.SaveAll(1, false));
    const int32_t third = IULIST(kScoreIUList).GetDistance(3);
    // Staff 2 is the only staff without music, so slots 1, 2, 3 become slots 1, 2 holding staves 1
    // and 3. Staff 3 takes over the distance staff 2 had, which closes the gap.
    EXPECT_TRUE(OptimizeSystem(1, 1, 2, 1, kAllSlots));
    ASSERT_EQ(IULIST(1).GetSize(), 2);
    EXPECT_EQ(IULIST(1).GetEntry(1, -1), 1) << "the staves with music stay";
    EXPECT_EQ(IULIST(1).GetEntry(2, -1), 3);
    EXPECT_EQ(IULIST(1).GetDistance(2), below) << "the staff below moves up into the room left";
    // The third argument is the force. Without it only staves that hold music come back, and a
    // call that brings none back returns false and leaves the list as it was.
    EXPECT_FALSE(RestoreStaves(1, 0, false, 1, kAllSlots));
    EXPECT_EQ(IULIST(1).GetSize(), 2) << "an empty staff stays out without force";
    // The note goes into the second measure, so the search has to look at the whole system and not
    // just its start.
    builder.Layer(2, 2, 0, {Note(WHOLE)});
    EXPECT_TRUE(RestoreStaves(1, 0, false, 1, kAllSlots));
    ASSERT_EQ(IULIST(1).GetSize(), 3);
    EXPECT_EQ(IULIST(1).GetEntry(2, -1), 2) << "back in its place below staff 1";
    EXPECT_EQ(IULIST(1).GetDistance(2), below);
    // Staff 3 had moved up to staff 2's distance; putting staff 2 back has to push it down again
    // to exactly where the score has it, not merely below staff 2.
    EXPECT_EQ(IULIST(1).GetDistance(3), third) << "its room made again";
}

// Three staves over twenty measures laid out in systems; the middle staff holds no music, nor the last one without
// thirdHasMusic.
class SystemOptimisationTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        builder.Measures(kMeasures).Staff(1).Staff(2).Staff(3);
        // Four quarter notes fill each measure, so the music takes enough width for the layout to
        // break it into several systems.
        const std::vector<EntrySpec> quarters(4, Note(QUARTER));
        for (int16_t m = 1; m <= kMeasures; ++m) {
            builder.Layer(1, m, 0, quarters);
            if (thirdHasMusic)
                builder.Layer(3, m, 0, quarters);
        }
        // The notes are spaced before the layout is made, since the layout divides the spaced
        // measures among the systems.
        RespaceDocument();
        ASSERT_TRUE(ReflowLayout());
        // Tests compare the first system with the last and expect different staves in them, which
        // could not hold if there were just one system.
        ASSERT_GE(CountSystems(), 2);
        host->viewMode = ViewMode::Page;
        // The staff tool's commands work on the stored current region. It covers staves 1 to 3
        // from measure 1 to the end of the last measure, so every system is selected.
        SCVREGION all;
        all.start = {0, 1, 1, 0};
        all.end = {0, 3, kMeasures, kEndOfMeasure};
        StoreCurrentRegion(all, 0);
    }
    // Systems are numbered from 1 without gaps, so the first number that does not exist ends the
    // count: with systems 1 to 3 stored, asking for 4 fails and the result is 3.
    static int CountSystems() {
        int count = 0;
        while (StaffSystemSpec::Exists(static_cast<int16_t>(count + 1)))
            ++count;
        return count;
    }
    // The staves of each system's list, top to bottom.
    static std::vector<std::vector<int16_t>> SystemStaves() {
        std::vector<std::vector<int16_t>> staves;
        for (int16_t n = 1; n <= CountSystems(); ++n) {
            // A system's staff list carries the system's own number. Its slots count from 1, hence
            // the loop up to and including the size.
            const IULIST list(n);
            staves.emplace_back();
            for (int slot = 1; slot <= list.GetSize(); ++slot)
                staves.back().push_back(list.GetEntry(slot, -1));
        }
        return staves;
    }
    // The record goes straight to the tool without asking whether the command is enabled, so a
    // test that cares about enabling has to ask for itself.
    static bool Command(int32_t id) {
        TM_MENU_DATA record(id, false);
        return GetToolTable().GetTool(kCmdStaffTool).OnMenuCommand(&record);
    }
    // A note in the staff's measure, in an edit with the layout that follows it.
    static void NoteInEdit(int16_t staff, int16_t measure) {
        ASSERT_GT(StartEditTransaction(LibraryString::ChangeCaption), 0u);
        StoreLayer(staff, measure, 0, {Note(WHOLE)});
        // The layout runs before the transaction is closed. It lets hidden staves go only inside
        // an open edit, and the changes it makes to the staff lists then belong to the same undo
        // step as the note.
        UpdateLayout(false, 1, kToLastPage, false, true);
        EndEditTransaction(true, true);
    }
    static constexpr int16_t kMeasures = 20;
    // Read by SetUp alone. A test that changes it must run SetUp again before it has an effect.
    bool thirdHasMusic = true;
    ScoreBuilder builder;
};

TEST_F(SystemOptimisationTest, TheStaffToolHidesTheEmptyStavesOfTheSelectedSystemsAndShowsThemAgain) {
    const int32_t thirdDistance = IULIST(kScoreIUList).GetDistance(3),
                  secondDistance = IULIST(kScoreIUList).GetDistance(2);
    ScorvoTool& tool = GetToolTable().GetTool(kCmdStaffTool);
    EXPECT_TRUE(tool.IsToolCommandEnabled(kCmdStaffHideEmptyStavesInSystems));
    host->viewMode = ViewMode::Scroll;
    EXPECT_FALSE(tool.IsToolCommandEnabled(kCmdStaffHideEmptyStavesInSystems)) << "page view only";
    host->viewMode = ViewMode::Page;

    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_TRUE(Command(kCmdStaffHideEmptyStavesInSystems));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    for (const std::vector<int16_t>& staves : SystemStaves())
        EXPECT_EQ(staves, (std::vector<int16_t>{1, 3})) << "the empty staff leaves every system";
    EXPECT_EQ(IULIST(1).GetDistance(2), secondDistance) << "the staff below takes its room";

    EXPECT_TRUE(Command(kCmdStaffShowAllStavesInSystems));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 2);
    for (const std::vector<int16_t>& staves : SystemStaves())
        EXPECT_EQ(staves, (std::vector<int16_t>{1, 2, 3})) << "shown again, empty as it is";
    EXPECT_EQ(IULIST(1).GetDistance(3), thirdDistance);

    // Takes back the step with that number, the showing, and leaves the hiding before it in force.
    // The lists therefore return to staves 1 and 3, not to the state before both commands.
    ASSERT_TRUE(UndoToStep(steps + 2));
    EXPECT_EQ(SystemStaves().front(), (std::vector<int16_t>{1, 3})) << "undo hides it again";
}

TEST_F(SystemOptimisationTest, TheLayoutTakesBackALeftOutStaffThatGetsMusicAndItsWholeGroup) {
    // The group holds staves 2 and 3, and the note goes into staff 2. Staves that go singly bring
    // back staff 2 alone; a group that goes whole also brings back staff 3, though it is still
    // empty.
    const struct {
        const char* name;
        int16_t kind;
        std::vector<int16_t> firstSystem;
    } cases[] = {
        {"one by one", OptimisationKind::OneByOne, {1, 2}},
        {"only together", OptimisationKind::AllTogether, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        thirdHasMusic = false;
        // Each case needs a fresh document, laid out with the flag set above. The framework has
        // already run SetUp once and will run TearDown after the body, so the pair is called in
        // this order to keep the calls balanced.
        TearDown();
        SetUp();
        GroupSpec group;
        group.startInst = 2;
        group.endInst = 3;
        group.SetGroupOptMode(c.kind);
        ASSERT_TRUE(group.Save(1, kScoreIUList));
        ASSERT_TRUE(OptimizeSystems(1, 0, 1, kAllSlots));
        ASSERT_EQ(SystemStaves().front(), (std::vector<int16_t>{1})) << "both empty staves left";
        // Measure 1 lies in the first system, so the last system has no reason to change.
        NoteInEdit(2, 1);
        EXPECT_EQ(SystemStaves().front(), c.firstSystem);
        EXPECT_EQ(SystemStaves().back(), (std::vector<int16_t>{1})) << "a system without the note keeps them out";
    }
}

// A staff is hidden throughout measures only where its own record or its styles hide it from their start to their
// end; a style over other measures says nothing about them.
TEST_F(SystemOptimisationTest, StylesHideAStaffOnlyOverTheMeasuresTheyCover) {
    const struct {
        const char* name;
        bool styleHides, staffHidden;
        int16_t first, last;
        bool hidden;
    } cases[] = {
        {"hiding style, its measures", true, false, 3, 4, true},
        {"hiding style, beyond its measures", true, false, 1, 8, false},
        {"hiding style, after it", true, false, 5, 8, false},
        {"other style, after it", false, false, 5, 8, false},
        {"other style over a hidden staff", false, true, 1, 8, true},
        {"hiding style over a hidden staff", true, true, 1, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        StaffStyle style;
        // Without this branch the style is saved with nothing marked in its mask. It still covers
        // the measures but says nothing about hiding, which makes it the "other style" of the
        // cases.
        if (c.styleHides) {
            style.mask2 = StyleMask2::HideMode;
            // The mode goes into its flag bits as its value less one, while SetHideMode below is
            // given the value itself.
            style.spec.moreFlags = static_cast<uint16_t>((kHideInPageView - 1) << StaffMoreFlag::HideModeShift);
        }
        const int16_t id = StaffStyle::GetFreeId();
        ASSERT_TRUE(style.Save(id));
        StaffStyleAssign assign;
        assign.style = id;
        // The style lies over measures 3 and 4 only, and the cases ask about the same measures, a
        // wider range and a later one. Over 1 to 8 the answer is no, because measures 1, 2 and 5
        // to 8 still show.
        assign.range = MeasPointRange{{3, 0}, {4, kEndOfMeasure}};
        ASSERT_GE(AppendStaffStyleAssign(2, assign), 0);
        StaffSpec spec(2);
        spec.SetHideMode(c.staffHidden ? kHideInPageView : kHideNever);
        // The flag is worked out once the assignment is stored and before the record is saved, so
        // the saved staff record knows that it has styles.
        spec.UpdateHasStylesFlag(2);
        ASSERT_TRUE(spec.Save(2));
        EXPECT_EQ(StaffHiddenThroughout(c.first, 2, c.last), c.hidden);
    }
}

TEST_F(SystemOptimisationTest, InsideAnEditAStaffHiddenThroughoutASystemLeavesIt) {
    StaffSpec spec(2);
    spec.SetHideMode(kHideInPageView);
    ASSERT_TRUE(spec.Save(2));
    ReflowLayout();
    EXPECT_EQ(SystemStaves().front(), (std::vector<int16_t>{1, 2, 3})) << "a layout outside an edit keeps it listed";
    // The note goes into staff 1, which was already showing. Staff 2 therefore leaves because of
    // the layout run within the edit, not because its own contents changed.
    NoteInEdit(1, 1);
    for (const std::vector<int16_t>& staves : SystemStaves())
        EXPECT_EQ(staves, (std::vector<int16_t>{1, 3}));
    EXPECT_EQ(IULIST(1).GetDistance(2), IULIST(kScoreIUList).GetDistance(2));
}

} // namespace page_layout_utilities_test
