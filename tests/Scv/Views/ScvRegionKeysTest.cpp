// The keyboard's growing and shrinking of the selection region: by slots, by measures and by the drawn entry starts
// of the region's staves, growing on the other side where the region would collapse.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Scv/Views/ScvRegion.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// Drawn entries: staff slot 1 at 0, 1024 and 2048 of every measure, slot 2 at 0 and 1536.
void DrawnEntries(uint16_t, int16_t slot, int16_t, std::vector<int32_t>& positions) {
    // The list is deliberately out of order (2048 before 0 and 1024), so the stepping under test
    // cannot rely on the finder handing back sorted positions. Every slot other than 1, slot 3
    // included, gets 0 and 1536.
    positions = slot == 1 ? std::vector<int32_t>{2048, 0, 1024} : std::vector<int32_t>{0, 1536};
}

// Packs a region into one line so a single comparison checks all of it: "1-2 2:0-2:end h1 v2"
// means slots 1 to 2, from measure 2 position 0 to the end of measure 2, horizontal anchor 1,
// vertical anchor 2.
std::string Describe(const ScvRegion& r) {
    std::ostringstream out;
    out << r.GetStartSlot() << "-" << r.GetEndSlot() << " " << r.GetStartMeas() << ":" << r.GetStartDuraPos() << "-"
        << r.GetEndMeas() << ":";
    if (r.GetEndDuraPos() == kEndOfMeasure)
        out << "end";
    else
        out << r.GetEndDuraPos();
    out << " h" << r.region.horizontalAnchor << " v" << r.region.verticalAnchor;
    return out.str();
}

class ScvRegionKeysTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(4).Staff(1).Staff(2).Staff(3);
        // The finder is global to the region code, so the one found here is kept and put back in
        // TearDown; otherwise later tests would step by these made-up entries.
        previous = SetDrawnEntryPositionsFinder(DrawnEntries);
    }
    void TearDown() override {
        SetDrawnEntryPositionsFinder(previous);
        ScoreTest::TearDown();
    }
    DrawnEntryPositionsFinder previous = nullptr;
};

TEST_F(ScvRegionKeysTest, SlotsGrowAndShrinkAndAOneSlotRegionGrowsOnTheOtherSide) {
    ScvRegion region(0, 1, 2, 0, 1, 2, kEndOfMeasure);
    EXPECT_FALSE(region.MoveTopUp(1)) << "slot 1 has nothing above";
    EXPECT_EQ(Describe(region), "1-1 2:0-2:end h1 v1");
    region.MoveBottomUp();
    EXPECT_EQ(Describe(region), "1-1 2:0-2:end h1 v1") << "no slot above to grow into";
    region.MoveTopDown();
    EXPECT_EQ(Describe(region), "1-2 2:0-2:end h1 v2") << "grew downward instead of collapsing";
    // From slot 2, five steps would reach slot 7, but the list has three staves. The call still
    // returns true because the edge did move.
    EXPECT_TRUE(region.MoveBottomDown(5));
    EXPECT_EQ(region.GetEndSlot(), 3) << "clamped to the list";
    region.MoveTopDown();
    region.MoveBottomUp();
    EXPECT_EQ(Describe(region), "2-2 2:0-2:end h1 v2");
}

TEST_F(ScvRegionKeysTest, MeasuresGrowToTheirEdgesFirstAndAOneMeasureRegionGrowsBackward) {
    ScvRegion region(0, 1, 3, 0, 1, 3, kEndOfMeasure);
    EXPECT_TRUE(region.MoveEndMeasureBack(1));
    EXPECT_EQ(Describe(region), "1-1 2:0-3:end h0 v1") << "the start moved back and the left edge became active";
    // This region starts inside measure 3, so growing backward stops at 3:0 before it takes in
    // measure 2. The region above already began at 0 and therefore went on to 2:0.
    ScvRegion inside(0, 1, 3, 1024, 1, 3, kEndOfMeasure);
    EXPECT_TRUE(inside.MoveEndMeasureBack(1));
    EXPECT_EQ(Describe(inside), "1-1 3:0-3:end h0 v1") << "first to the measure's first position";
    // The end lies at 1023 of the final measure, so there is still room up to that measure's end
    // even though no measure 5 exists. After that every further growth fails, and shrinking from
    // the left fails too, since it would need the right side to grow.
    ScvRegion last(0, 1, 4, 0, 1, 4, 1023);
    EXPECT_TRUE(last.MoveEndMeasureForward(1));
    EXPECT_EQ(Describe(last), "1-1 4:0-4:end h1 v1");
    EXPECT_FALSE(last.MoveStartMeasureForward(1)) << "the last measure";
    EXPECT_FALSE(last.StepEndForward()) << "the end of the last measure";
    ScvRegion first(0, 1, 1, 0, 1, 1, kEndOfMeasure);
    EXPECT_FALSE(first.MoveEndMeasureBack(1));
    EXPECT_FALSE(first.StepStartBack());
}

TEST_F(ScvRegionKeysTest, EntryStepsFollowTheDrawnEntriesOfAllStavesOfTheRegion) {
    // End positions are inclusive, so a stepped end lies one below the next entry start. The two
    // slots together have entries at 0, 1024, 1536 and 2048; from 1023 the end therefore goes to
    // 1535, 2047 and then the measure's end.
    ScvRegion region(0, 1, 2, 0, 2, 2, 1023);
    EXPECT_TRUE(region.StepEndForward());
    EXPECT_EQ(Describe(region), "1-2 2:0-2:1535 h1 v1") << "slot 2's entry at 1536 comes first";
    EXPECT_TRUE(region.StepEndForward());
    EXPECT_EQ(Describe(region), "1-2 2:0-2:2047 h1 v1");
    EXPECT_TRUE(region.StepEndForward());
    EXPECT_EQ(Describe(region), "1-2 2:0-2:end h1 v1");
    region.StepEndBack();
    EXPECT_EQ(Describe(region), "1-2 2:0-2:2047 h1 v1");
    region.StepStartForward();
    EXPECT_EQ(Describe(region), "1-2 2:1024-2:2047 h1 v1");
    EXPECT_TRUE(region.StepStartBack());
    EXPECT_EQ(Describe(region), "1-2 2:0-2:2047 h1 v1");
    EXPECT_TRUE(region.StepStartBack());
    EXPECT_EQ(Describe(region), "1-2 1:2048-2:2047 h1 v1") << "into the previous measure's last entry";
}

TEST_F(ScvRegionKeysTest, ARegionOfOneEntryGrowsOnTheOtherSideInsteadOfEmptying) {
    // Positions 1024 to 2047 hold just one entry of slot 1. Moving one edge past it would leave
    // nothing selected, so both edges move: to 2048 and the end here, to 0 and 1023 in the
    // backward case.
    ScvRegion region(0, 1, 2, 1024, 1, 2, 2047);
    region.StepStartForward();
    EXPECT_EQ(Describe(region), "1-1 2:2048-2:end h2 v1") << "the end grew and the start followed";
    ScvRegion back(0, 1, 2, 1024, 1, 2, 2047);
    back.StepEndBack();
    EXPECT_EQ(Describe(back), "1-1 2:0-2:1023 h0 v1") << "the start grew back and the end followed";
}

TEST_F(ScvRegionKeysTest, WithoutDrawnStavesTheEndStepsToTheMeasureEnd) {
    // With no finder there are no entry positions to stop at, so the end goes from 1023 straight
    // to the measure's end, and the position before 1024 is the measure's first one.
    SetDrawnEntryPositionsFinder(nullptr);
    ScvRegion region(0, 1, 2, 0, 1, 2, 1023);
    EXPECT_TRUE(region.StepEndForward());
    EXPECT_EQ(region.GetEndDuraPos(), kEndOfMeasure);
    EXPECT_EQ(PrevEntryPosition({0, 1, 2, 1024}), 0);
}

} // namespace
