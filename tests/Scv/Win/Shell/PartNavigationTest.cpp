// The linked-part commands of the View menu: where each leads from the score and from a part, and the places of
// parts in the order the Manage Parts dialog gives them.

#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/Win/Shell/PartNavigation.h"

#include <gtest/gtest.h>

using namespace PartNavigation;

TEST(PartNavigationTargets, EachCommandLeadsToItsPlace) {
    const struct {
        unsigned command;
        int current, count, target;
    } cases[] = {
        {kCmdViewLinkedPartsScore, 2, 3, 0},
        {kCmdViewLinkedPartsScore, 0, 0, 0},
        {kCmdViewLinkedPartsNextPart, 0, 3, 1},
        {kCmdViewLinkedPartsNextPart, 3, 3, 0},
        {kCmdViewLinkedPartsNextPart, 0, 0, -1},
        {kCmdViewLinkedPartsPreviousPart, 0, 3, 3},
        {kCmdViewLinkedPartsPreviousPart, 2, 3, 1},
        {kCmdViewLinkedPartsPreviousPart, 1, 0, -1},
        {kCmdViewLinkedPartsEditLinkedPart, 0, 2, 1},
        {kCmdViewLinkedPartsEditLinkedPart, 2, 2, 0},
        {kCmdViewLinkedPartsEditLinkedPart, 0, 0, -1},
        {kCmdViewLinkedPartsPart1, 0, 1, 1},
        {kCmdViewLinkedPartsPart2, 0, 1, -1},
        {kCmdViewLinkedPartsPart2, 1, 2, 2},
        {53139, 0, 3, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TargetPlace(c.command, c.current, c.count), c.target)
            << c.command << " from " << c.current << " of " << c.count;
}

class PartNavigationTest : public ScoreTest {};

TEST_F(PartNavigationTest, PlacesFollowThePartsOrder) {
    ScoreBuilder().Parts(3);
    // The third part moved to the front: places 1 2 3 are parts 3 1 2.
    const int16_t orders[] = {2, 3, 1};
    for (uint16_t id = 1; id <= 3; ++id) {
        SVPartDefinition part;
        ASSERT_TRUE(part.LoadPartDefinition(id));
        part.record.order = orders[id - 1];
        ASSERT_TRUE(part.SavePartDefinition());
    }
    EXPECT_EQ(PartAtPlace(0), SCORE_PART_ID);
    EXPECT_EQ(PartAtPlace(1), 3);
    EXPECT_EQ(PartAtPlace(2), 1);
    EXPECT_EQ(PartAtPlace(3), 2);
    EXPECT_EQ(PartAtPlace(4), SCORE_PART_ID);
    EXPECT_EQ(PlaceOfPart(SCORE_PART_ID), 0);
    EXPECT_EQ(PlaceOfPart(3), 1);
    EXPECT_EQ(PlaceOfPart(2), 3);
    EXPECT_EQ(PlaceOfPart(9), 0);
}
