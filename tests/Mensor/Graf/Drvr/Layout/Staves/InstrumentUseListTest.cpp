// Instrument-use lists: inserting entries with their partners, adding a staff to a system list as the score
// places it, finding slots across lists, distances of shown staves, and sorting and re-ordering stored lists.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <climits>
#include <vector>

namespace {

class InstrumentUseListTest : public ScoreTest {};

// The index operator counts from 0, whereas the slots taken by InsertEntry, SetEntry and the slot
// searches count from 1.
std::vector<int16_t> Staves(const IULIST& list) {
    std::vector<int16_t> staves;
    for (int i = 0; i < list.GetSize(); ++i)
        staves.push_back(list[i].inst);
    return staves;
}

std::vector<int32_t> Distances(const IULIST& list) {
    std::vector<int32_t> distances;
    for (int i = 0; i < list.GetSize(); ++i)
        distances.push_back(list[i].separ);
    return distances;
}

// A system list of the staves at the distances.
IULIST SystemList(uint16_t id, std::vector<std::pair<int16_t, int32_t>> staves) {
    IULIST list;
    list.id = id;
    for (auto [staff, distance] : staves) {
        INSTUSED e;
        e.inst = staff;
        e.separ = distance;
        list.Append(e);
    }
    list.Save();
    // The list is loaded again after saving, so tests start from what the store holds. Entries
    // keep the order given, even when their distances are not in order.
    return IULIST(id);
}

// InsertEntry writes to the store itself, as the freshly loaded lists show without a call of Save.
// The partner list has a placeholder in front, so a staff in slot 2 of the score list is in slot 3
// there. Slot 0 means append: staff 10 ends up last, and the partner grows to 6 entries.
TEST_F(InstrumentUseListTest, InsertingShiftsTheStoredListAndItsPartner) {
    ScoreBuilder().Staff(1).Staff(2).Staff(3);
    IULIST score(kScoreIUList);
    INSTUSED e;
    e.inst = 9;
    e.separ = -100;
    ASSERT_TRUE(score.InsertEntry(2, e));
    EXPECT_EQ(Staves(score), (std::vector<int16_t>{1, 9, 2, 3}));
    EXPECT_EQ(Staves(IULIST(kScoreIUList)), (std::vector<int16_t>{1, 9, 2, 3}));
    EXPECT_EQ(Staves(IULIST(kFirstSpecialIUList)), (std::vector<int16_t>{kPlaceholderStaff, 1, 9, 2, 3}));
    e.inst = 10;
    ASSERT_TRUE(score.InsertEntry(0, e));
    EXPECT_EQ(Staves(IULIST(kScoreIUList)), (std::vector<int16_t>{1, 9, 2, 3, 10}));
    EXPECT_EQ(IULIST(kFirstSpecialIUList).GetSize(), 6);
}

TEST_F(InstrumentUseListTest, AStaffIsAddedToASystemListAsTheScorePlacesIt) {
    ScoreBuilder().Staff(1).Staff(2).Staff(3).Staff(4);
    // List 0: 0, -320, -640, -960.
    IULIST system = SystemList(1, {{1, 0}, {3, -400}, {4, -800}});
    // Staff 2 goes 320 below staff 1, as in the score, and staff 3 follows 320 below that, at
    // -640. Staff 3 has thus moved down by 240, and staff 4 moves by the same amount from -800 to
    // -1040, keeping its 400.
    ASSERT_TRUE(system.AddStaffAsInScore(2, 0));
    EXPECT_EQ(Staves(system), (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(Distances(system), (std::vector<int32_t>{0, -320, -640, -1040}));
    EXPECT_FALSE(system.AddStaffAsInScore(2, 0));
    IULIST top = SystemList(2, {{3, 0}});
    // An added top staff takes distance 0, and staff 3 moves to -320, which is the gap below staff
    // 1 in the score and not the 640 down to staff 3.
    ASSERT_TRUE(top.AddStaffAsInScore(1, 0));
    EXPECT_EQ(Staves(top), (std::vector<int16_t>{1, 3}));
    EXPECT_EQ(Distances(top), (std::vector<int32_t>{0, -320}));
    // Staff 7 is not in the score, so there is no place to derive for it.
    EXPECT_FALSE(IULIST(kScoreIUList).AddStaffAsInScore(7, 0));
}

// The first argument is a slot, not a staff. Slot 2 of the system is staff 4, found in slot 4 of
// the score. For score slot 3 the system has staff 1 before it, in slot 1. The searches leave out
// the slot's own staff, so nothing follows score slot 4, and 0 stands for none.
TEST_F(InstrumentUseListTest, SlotsAcrossLists) {
    ScoreBuilder().Staff(1).Staff(2).Staff(3).Staff(4);
    IULIST system = SystemList(1, {{1, 0}, {4, -400}});
    EXPECT_EQ(system.GetSlotInList(2, kScoreIUList), 4);
    EXPECT_EQ(system.FindPrecedingSlot(3, kScoreIUList), 1);
    EXPECT_EQ(system.FindFollowingSlot(2, kScoreIUList), 2);
    EXPECT_EQ(system.FindFollowingSlot(4, kScoreIUList), 0);
    EXPECT_EQ(system.FindPrecedingSlot(1, kScoreIUList), 0);
}

// Reports another view mode than page view, so that a staff hidden only in page view counts as
// shown.
struct ScrollView : ApplicationServices {
    int32_t GetCurrentViewMode() override { return 1; }
};

TEST_F(InstrumentUseListTest, TheBottomDistanceCountsShownStaves) {
    ScoreBuilder().Staff(1).Staff(2).Staff(3);
    StaffSpec hidden;
    hidden.SetHideMode(kHideInPageView);
    hidden.Save(3);
    IULIST list(kScoreIUList);
    // With true, hidden staves count and staff 3 at -640 is the lowest. With false the answer is
    // staff 2 at -320, until the view mode changes.
    EXPECT_EQ(list.GetBottomDistance(true), -640);
    EXPECT_EQ(list.GetBottomDistance(false), -320);
    ScrollView scroll;
    ApplicationServices* before = RegisterSubsystem<ApplicationServices>(&scroll);
    EXPECT_EQ(list.GetBottomDistance(false), -640);
    // The registered object is a local of this test, so the former service must be back before it
    // goes out of scope.
    RegisterSubsystem<ApplicationServices>(before);
    int special = -1;
    // -300 lies between staff 1 at 0 and staff 2 at -320 and gives the lower one. -700 lies
    // beneath the last staff and gives 0.
    EXPECT_EQ(list.FindStaffAtDistance(-300, &special), 2);
    EXPECT_EQ(special, 0);
    EXPECT_EQ(list.FindStaffAtDistance(-700), 0);
    EXPECT_EQ(IULIST(5).GetBottomDistance(true), 0);
}

// Five lines enclose four spaces, so a staff at full size is 4 x 24 = 96 high, and at 75 percent
// 72.
TEST_F(InstrumentUseListTest, TheLowestStaffBottomTakesEachStaffsLinesAndSizeInTheSystem) {
    ScoreBuilder().Measures(1).Staff(1).Staff(2).Staff(3);
    StaffSystemSpec system;
    system.mestart = 1;
    system.mend = 2;
    ASSERT_TRUE(system.Save(1));
    system.SetStaffPercent(2, 75);
    ASSERT_TRUE(system.Save(1));
    ASSERT_EQ(GetSystemStaffPercent(1, 2), 75);
    StaffSpec hidden(3);
    hidden.SetHideMode(kHideInPageView);
    hidden.Save(3);
    IULIST list(kScoreIUList);
    // Staff 3 at -640 with five lines of 24 reaches -736; staff 2 at 75 percent: -320 - 72.
    EXPECT_EQ(list.GetLowestStaffBottom(1, true), -736);
    EXPECT_EQ(list.GetLowestStaffBottom(1, false), -392);
    // Staff 3 is shown again and counts even with false, but a single line has no height, so its
    // bottom equals its distance of -640.
    hidden.SetHideMode(kHideNever);
    hidden.topLines = 0;
    hidden.botLines = 1;
    hidden.Save(3);
    EXPECT_EQ(list.GetLowestStaffBottom(1, false), -640);
    EXPECT_EQ(IULIST(5).GetLowestStaffBottom(1, true), 0);
}

// Space above is positive and space below negative. For the first slot the margin comes from the
// system, top or betweenSystems according to firstMargin, scaled by the page's 50 percent: 40
// gives 20 and 60 gives 30. Between staves the plain difference of the distances is taken, for
// example 700 - 300 = 400 above slot 3.
TEST_F(InstrumentUseListTest, TheSpaceAboveASlotReachesTheSystemsMarginAndBelowTheLastIsOpen) {
    ScoreBuilder().Measures(1).Staff(1).Staff(2).Staff(3);
    StaffSystemSpec system;
    system.top = -40;
    system.betweenSystems = -60;
    system.ssysPercent = 100;
    system.mestart = 1;
    system.mend = 2;
    ASSERT_TRUE(system.Save(1));
    PageSpec page;
    page.stavestr = 1;
    page.percent = 50;
    ASSERT_TRUE(page.Save(1));
    IULIST list = SystemList(1, {{1, 0}, {2, -300}, {3, -700}});
    struct Case {
        int slotA, slotB;
        bool firstMargin;
        int32_t above, below;
    };
    // A value that no case yields, so an output that was left alone can be told from one that was
    // written.
    constexpr int32_t kUnset = 12345;
    // Slot 0 leaves its output untouched. The last slot, and one beyond the end such as 5, have
    // open space below, given as INT_MIN.
    const Case cases[] = {{1, 1, true, 20, -300},
                          {1, 2, false, 30, -400},
                          {2, 3, true, 300, INT_MIN},
                          {3, 0, true, 400, kUnset},
                          {0, 5, true, kUnset, INT_MIN}};
    for (const Case& c : cases) {
        int32_t above = kUnset, below = kUnset;
        list.GetSpaceAboveAndBelow(c.slotA, c.slotB, &above, &below, c.firstMargin);
        EXPECT_EQ(above, c.above) << c.slotA;
        EXPECT_EQ(below, c.below) << c.slotB;
    }
    int32_t above = kUnset;
    // The score list belongs to no system, so there is no margin and the space above is open. An
    // output that is not wanted may be null.
    IULIST(kScoreIUList).GetSpaceAboveAndBelow(1, 0, &above, nullptr, true);
    EXPECT_EQ(above, INT_MAX);
}

struct TwoInstruments : InstrumentServices {
    int32_t FindInstrumentId(const UuidBytes& uuid) override { return uuid[0] == 0xAB ? 42 : -1; }
};

// Staff 1 has an unknown instrument and still adds its -1, so the ids stay in step with the plain
// staves from the top. Staff 3 is made a special staff and adds nothing.
TEST_F(InstrumentUseListTest, InstrumentIdsAreCollectedForThePlainStavesFromTheTop) {
    ScoreBuilder().Staff(1).Staff(2).Staff(3);
    StaffSpec second(2);
    UuidBytes known{};
    known[0] = 0xAB;
    second.SetInstrumentUuid(known);
    second.Save(2);
    IULIST list = SystemList(1, {{1, 0}, {2, -300}, {3, -700}});
    INSTUSED special = list[2];
    special.kind = kIUSpecialStaff;
    list.SetEntry(3, special);
    TwoInstruments database;
    InstrumentServices* before = RegisterSubsystem<InstrumentServices>(&database);
    SCVLIST<int32_t> ids;
    list.CollectInstrumentIds(ids);
    // The former service is restored before the assertions, since a failing ASSERT leaves the test
    // at once and the local database with it.
    RegisterSubsystem<InstrumentServices>(before);
    ASSERT_EQ(ids.GetSize(), 2);
    EXPECT_EQ(ids[0], -1);
    EXPECT_EQ(ids[1], 42);
}

TEST_F(InstrumentUseListTest, ListIdsStepAndRangesDelete) {
    ScoreBuilder().Staff(1);
    SystemList(3, {{1, 0}});
    SystemList(7, {{1, 0}});
    std::vector<int32_t> ids;
    // The walk starts at -1 because 0 is the id of a real list, the score's. Going backward, -1
    // leads to the highest id.
    for (int32_t id = -1; GetNextListId(id);)
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 3, 7, kFirstSpecialIUList}));
    int32_t back = -1;
    ASSERT_TRUE(GetPreviousListId(back));
    EXPECT_EQ(back, kFirstSpecialIUList);
    ASSERT_TRUE(GetPreviousListId(back));
    EXPECT_EQ(back, 7);
    // Both ends of the range are included: 7 is deleted, and list 0 just before it stays.
    DeleteIUListRange(1, 7, false);
    EXPECT_FALSE(IUListExists(3));
    EXPECT_FALSE(IUListExists(7));
    EXPECT_TRUE(IUListExists(kScoreIUList));
}

// The second special list is the partner of the first extra list. Rebuilding puts the placeholder
// at 0 and spaces the staves anew: they are 420 apart there, not the 300 of the source list. The
// reset restores the same distances after one was overwritten and saved.
TEST_F(InstrumentUseListTest, PartnersAreRebuiltAndSpecialDistancesReset) {
    SystemList(kFirstExtraIUList, {{4, 0}, {5, -300}});
    RebuildPartnerList(kFirstExtraIUList);
    IULIST partner(kFirstSpecialIUList + 1);
    EXPECT_EQ(Staves(partner), (std::vector<int16_t>{kPlaceholderStaff, 4, 5}));
    EXPECT_EQ(Distances(partner), (std::vector<int32_t>{0, -316, -736}));
    partner[2].separ = 7;
    partner.SaveAll(partner.id, false);
    ResetSpecialDistances(partner.id);
    EXPECT_EQ(Distances(IULIST(partner.id)), (std::vector<int32_t>{0, -316, -736}));
}

TEST_F(InstrumentUseListTest, SystemListsAreSortedAndReorderedLikeTheScore) {
    ScoreBuilder().Staff(1).Staff(2).Staff(3);
    SystemList(1, {{1, 0}, {3, -500}, {2, -300}});
    EXPECT_TRUE(SortIUListsByDistance(1, 1));
    EXPECT_EQ(Staves(IULIST(1)), (std::vector<int16_t>{1, 2, 3}));
    // The lists are in order by now, and false says that nothing had to move.
    EXPECT_FALSE(SortIUListsByDistance(0, -1));

    SystemList(2, {{3, 0}, {1, -200}, {2, -500}});
    // With false the call only reports that a list differs from the score's order; the stored list
    // is unchanged until it is called with true.
    EXPECT_TRUE(ReorderIUListsLikeScore(false));
    EXPECT_EQ(Staves(IULIST(2)), (std::vector<int16_t>{3, 1, 2}));
    EXPECT_TRUE(ReorderIUListsLikeScore(true));
    EXPECT_EQ(Staves(IULIST(2)), (std::vector<int16_t>{1, 2, 3}));
    // Each staff keeps the separation it had below it; the last takes the default.
    EXPECT_EQ(Distances(IULIST(2)), (std::vector<int32_t>{0, -300, -620}));
    EXPECT_FALSE(ReorderIUListsLikeScore(false));
}

// The values are read before the setters run, because the setters change what later reads return.
TEST_F(InstrumentUseListTest, TheSpacingOptionsHaveTheirInitialValues) {
    EXPECT_EQ(GetSecondStaffSpacing(), 72);
    EXPECT_TRUE(GetStaffSpacingSwitch());
    SetSecondStaffSpacing(80);
    SetStaffSpacingSwitch(false);
    EXPECT_EQ(GetSecondStaffSpacing(), 80);
    EXPECT_FALSE(GetStaffSpacingSwitch());
}

} // namespace
