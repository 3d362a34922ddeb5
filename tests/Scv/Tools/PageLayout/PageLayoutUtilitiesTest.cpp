// Staff-system optimisation over a score of two staves: which staves are candidates as their groups say, a system
// keeping one staff, hidden staves in the score and in a part, and a system's empty staff removed and put back.

#include "Tools/ToolTestHost.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Scv/Tools/PageLayout/PageLayoutUtilities.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace page_layout_utilities_test {

// Checks how empty staves are found, filtered and taken out of systems, on a score of two measures
// and two staves that starts without music. The filters work in a chain on one list: candidates
// are collected first, then cut down by the staff groups, or by the rule that a system keeps a
// staff. The last test runs the whole change on a saved system and reads the result from that
// system's own staff list. Notes added through the builder during a test change which staves count
// as empty, so the order of steps matters.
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
        // Slots 1 and 2 are both staves of the score, so the group leaves no staff outside it.
        GroupSpec group;
        group.startInst = 1;
        group.endInst = 2;
        group.SetGroupOptMode(kind);
        ASSERT_TRUE(group.Save(1, kScoreIUList));
    }
    // Runs the collecting and the group filter afresh and returns how many staves are left to
    // hide, so it follows the notes the score holds at the time of the call.
    static int Candidates(int16_t kind) {
        SCVLIST<GroupTrack> groups;
        BuildOptGroupList(kScoreIUList, 1, 2, groups);
        // Overrides the kind read from the saved group, so one saved group serves for all three
        // kinds.
        for (int i = 0; i < groups.GetSize(); ++i)
            groups[i].kind = kind;
        SCVLIST<DeleteSlot> slots;
        BuildHiddenStaffList(2, slots, kScoreIUList, 1, 2, 1, kAllSlots);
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
    EXPECT_EQ(groups[0].firstSlot, 1);
    EXPECT_EQ(groups[0].lastSlot, 2);
    EXPECT_EQ(Candidates(OptimisationKind::AllTogether), 2) << "both empty: the group may go whole";
    EXPECT_EQ(Candidates(OptimisationKind::OneByOne), 2);
    EXPECT_EQ(Candidates(OptimisationKind::Never), 0);
    // Staff 2 now holds music in measure 1. Of the two candidates only staff 1 is left: one by one
    // it may still go, while all together the group of two is no longer complete and the count
    // falls from 2 to 0.
    builder.Layer(2, 1, 0, {Note(WHOLE)});
    EXPECT_EQ(Candidates(OptimisationKind::OneByOne), 1) << "staff 1 alone may go";
    EXPECT_EQ(Candidates(OptimisationKind::AllTogether), 0) << "a group goes only whole";
    EXPECT_EQ(Candidates(OptimisationKind::Never), 0);
}

TEST_F(PageLayoutUtilitiesTest, ASystemKeepsAStaffAndAGroupBoundToItStaysWhole) {
    SCVLIST<DeleteSlot> slots;
    BuildHiddenStaffList(2, slots, kScoreIUList, 1, 2, 1, kAllSlots);
    ASSERT_EQ(slots.GetSize(), 2);
    // With both staves empty, hiding both would leave the system with nothing, so the filter takes
    // slot 1 off the list of staves to hide.
    ProcessOptStaffList(2, slots);
    ASSERT_EQ(slots.GetSize(), 1);
    EXPECT_EQ(slots[0].slot, 2) << "the first staff stays visible";
    slots[0].groupID = 3;
    // Puts a copy in front, so that with the next line the list holds slots 1 and 2, both bound to
    // group 3. Slot 1 is kept for the system, and slot 2 must then stay too.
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
    EXPECT_TRUE(StaffHiddenThroughout(1, 1, 2));
    EXPECT_FALSE(StaffHiddenThroughout(1, 2, 2)) << "the other staff shows";
    int32_t part = -1;
    ASSERT_TRUE(GetNextPartID(part));
    // The search starts from -1 and is called twice, so the second ID found is the one made
    // current; the test goes back to 0 at its end.
    ASSERT_TRUE(GetNextPartID(part));
    SetCurrentPart(static_cast<uint16_t>(part), false);
    EXPECT_FALSE(StaffHiddenThroughout(1, 1, 2));
    // The current part is set outside the fixture, so it is put back.
    SetCurrentPart(0, false);
}

TEST_F(PageLayoutUtilitiesTest, AnEmptyStaffLeavesItsSystemAndComesBackWhenItHoldsMusic) {
    builder.Layer(1, 1, 0, {Note(WHOLE)});
    StaffSystemSpec system;
    system.InitFromFormat(1, 1, 3, GetCurrentPageFormat());
    ASSERT_TRUE(system.Save(1));
    ASSERT_EQ(IULIST(1).GetSize(), 2);
    // Staff 2 has no notes in measures 1 and 2 and leaves the system's list; the score's own list
    // is not what is read here.
    EXPECT_TRUE(OptimizeSystem(1, 1, 2, 1, kAllSlots));
    ASSERT_EQ(IULIST(1).GetSize(), 1);
    EXPECT_EQ(IULIST(1).GetEntry(1, -1), 1) << "the staff with music stays";
    RestoreStaves(1, 0, false, 1, kAllSlots);
    EXPECT_EQ(IULIST(1).GetSize(), 1) << "an empty staff stays out without force";
    // A note in measure 2 alone is enough to bring staff 2 back, though its measure 1 is still
    // empty.
    builder.Layer(2, 2, 0, {Note(WHOLE)});
    RestoreStaves(1, 0, false, 1, kAllSlots);
    ASSERT_EQ(IULIST(1).GetSize(), 2);
    EXPECT_EQ(IULIST(1).GetEntry(2, -1), 2) << "back in its place below staff 1";
}

} // namespace page_layout_utilities_test
