// The parts of a document: their definitions, their order and the walk over them, and the voiced-part flag.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"

#include <string>

namespace {

class PartDefinitionTest : public ScoreTest {};

// Lists the part ids in walking order. The walk starts from -1 and GetNextPartID moves the id on
// in place until it returns false; the score is id 0.
std::string Walk() {
    std::string ids;
    int32_t id = -1;
    while (GetNextPartID(id))
        ids += std::to_string(id) + " ";
    return ids;
}

TEST_F(PartDefinitionTest, TheScoreComesFirstAndIsNotCounted) {
    ScoreBuilder().Parts(0);
    EXPECT_EQ(CountParts(), 0);
    EXPECT_EQ(Walk(), "0 ");
    ScoreBuilder().Parts(3);
    EXPECT_EQ(CountParts(), 3);
    EXPECT_EQ(Walk(), "0 1 2 3 ");
    EXPECT_EQ(GetMaxPartID(), 3);
    SVPartDefinition part;
    ASSERT_TRUE(part.LoadPartDefinition(2));
    EXPECT_TRUE(part.GetIsNewPart());
    EXPECT_EQ(part.record.flags, PartFlag::Default | PartFlag::NewPart);
    EXPECT_EQ(part.record.practiceInstrument, -1);
}

TEST_F(PartDefinitionTest, DeletingAPartClosesTheOrder) {
    ScoreBuilder().Parts(3);
    SVPartDefinition::DeletePart(2);
    EXPECT_EQ(Walk(), "0 1 3 ");
    // Ids are stable and orders are not: part 3 keeps its id but moves up to order 2.
    SVPartDefinition first, third;
    first.LoadPartDefinition(1);
    third.LoadPartDefinition(3);
    EXPECT_EQ(first.record.order, 1);
    EXPECT_EQ(third.record.order, 2);
    // A request to delete the score has no effect.
    SVPartDefinition::DeletePart(SCORE_PART_ID);
    EXPECT_TRUE(SVPartDefinition::PartExists(SCORE_PART_ID));
    SVPartDefinition all;
    all.DeleteAll();
    EXPECT_EQ(Walk(), "0 ");
    // A failed load also resets the object: no flags, and the score's id instead of the one asked
    // for.
    EXPECT_FALSE(all.LoadPartDefinition(1));
    EXPECT_EQ(all.record.flags, 0);
    EXPECT_EQ(all.partId, SCORE_PART_ID);
}

TEST_F(PartDefinitionTest, TheLayoutFlagAsksForOneUpdate) {
    ScoreBuilder().Parts(1);
    EXPECT_FALSE(UpdateLayoutForPart(1));
    SVPartDefinition part;
    part.LoadPartDefinition(1);
    part.SetLayoutUpdateFlag(true);
    // The update works from the stored part, so the part is loaded again below to see that its
    // flag is cleared. An unknown id such as 888 gives false.
    EXPECT_TRUE(UpdateLayoutForPart(1));
    part.LoadPartDefinition(1);
    EXPECT_FALSE(part.GetNeedsUpdateLayout());
    EXPECT_FALSE(UpdateLayoutForPart(888));
    // The flag counts for a part only; the score has no styles to unlink from.
    SVPartDefinition score;
    score.record.flags |= PartFlag::OwnStaffStyles;
    EXPECT_FALSE(score.GetStaffStylesUnlinked());
    part.record.flags |= PartFlag::OwnStaffStyles;
    EXPECT_TRUE(part.GetStaffStylesUnlinked());
}

TEST_F(PartDefinitionTest, APartIsVoicedWhenAStaffOfItsListHasVoicing) {
    ScoreBuilder().Parts(1).Staff(1).Staff(2);
    SetCurrentPart(1, false);
    // Staves built while part 1 is current give that part its own staff list.
    ScoreBuilder().Staff(1).Staff(2);
    PartVoicing voicing;
    voicing.record.flags = VoicingRecord::kDefined;
    ASSERT_TRUE(voicing.Save(2));
    RefreshVoicedPartFlag();
    EXPECT_TRUE(IsCurrentPartVoiced());
    SetCurrentPart(0, false);
    // The flag is kept between calls and has to be refreshed after a change of part. The voicing
    // of staff 2 belongs to part 1, so the score finds none.
    RefreshVoicedPartFlag();
    EXPECT_FALSE(IsCurrentPartVoiced());
    EXPECT_FALSE(PartVoicing(2).IsVoicingDefined());
}

} // namespace
