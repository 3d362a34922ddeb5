// The ending and backward-repeat records of a measure: loading both incidents, saving in linked parts (which
// groups of fields a part unlinks), hidden staves under individual positioning, and the walk over measures.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/OtherRecMgr.h"
#include "Mensor/Graf/Drvr/Layout/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/TextRepeats.h"

#include <gtest/gtest.h>

namespace {

class RepeatRecordsTest : public ScoreTest {
protected:
    // The score has two staves, so that hiding can differ between them, and one linked part. The
    // tests begin with the score as the current part.
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(4).Staff(1).Staff(2).Parts(1);
    }
    // The part's mask of the record's twelve words.
    static std::array<int16_t, SEPARATE_USER::kWords> Mask(int16_t tag, uint16_t part, uint16_t measure) {
        // A tag whose manager does not share partially gives a null cast, and the mask stays all
        // zeros, which reads the same as a fully linked record.
        auto* manager = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(tag));
        std::array<int16_t, SEPARATE_USER::kWords> mask{};
        if (manager)
            manager->LoadOtherIncisMask(measure, static_cast<int16_t>(part), 0, 2, mask.data(), nullptr);
        return mask;
    }
    static uint16_t FirstPart() {
        // The walk starts from the score's own id, so the first step lands on the first linked
        // part.
        int32_t part = SCORE_PART_ID;
        EXPECT_TRUE(GetNextPartID(part));
        return static_cast<uint16_t>(part);
    }
};

TEST_F(RepeatRecordsTest, ARecordIsBothIncidentsOrItsDefaults) {
    RepeatEndingStart ending;
    EXPECT_EQ(ending.Flags(), 0x0400) << "pass condition 1";
    ending.pos2() = 300;
    ending.line2() = 96;
    ASSERT_TRUE(ending.Save(2));
    EXPECT_TRUE(RepeatEndingStart::Exists(2));
    RepeatEndingStart loaded(2);
    EXPECT_EQ(loaded.pos2(), 300);
    EXPECT_EQ(loaded.line2(), 96);
    // One incident alone is no record.
    const int16_t half[6] = {0, 0, 0, 0, 0, 5};
    // Six words are one incident, half of a record. They are written past the record class, whose
    // own Save would store both.
    ASSERT_TRUE(SaveOtherInci(OtherTag::RepeatBack, 3, 0, half));
    RepeatBack back;
    // The 9 shows that a failed Load puts the defaults back and does not leave the earlier value
    // standing.
    back.pos1() = 9;
    EXPECT_FALSE(back.Load(3));
    EXPECT_EQ(back.pos1(), 0);
    EXPECT_EQ(back.Flags(), 0);
    EXPECT_FALSE(RepeatEndingStart().Save(0)) << "measure 0 takes none";
}

TEST_F(RepeatRecordsTest, APartUnlinksThePositionGroupOrTheBitItChanged) {
    RepeatEndingStart ending;
    ending.pos2() = 300;
    ASSERT_TRUE(ending.Save(2));
    const uint16_t part = FirstPart();
    // Loads and saves go through the current part, so from here on they concern the part's view,
    // until the score is made current again at the end.
    SetCurrentPart(part, false);

    // Only pos2 changed: the seven position words unlink together, no flag bit.
    RepeatEndingStart inPart(2);
    // The score's value is 300. The save finds pos2 different and unlinks its whole group, though
    // the other six words are equal.
    inPart.pos2() = 320;
    ASSERT_TRUE(inPart.Save(2));
    auto mask = Mask(OtherTag::RepeatEndingStart, part, 2);
    for (int word : {2, 3, 4, 7, 8, 9, 10})
        EXPECT_EQ(mask[static_cast<size_t>(word)], -1) << word;
    EXPECT_EQ(mask[5], 0);
    EXPECT_EQ(mask[0], 0) << "the show-staff list stays the score's";

    // The hidden bit alone.
    RepeatBack back;
    ASSERT_TRUE(back.Save(3));
    RepeatBack hidden(3);
    hidden.SetHidden(true);
    ASSERT_TRUE(hidden.Save(3));
    mask = Mask(OtherTag::RepeatBack, part, 3);
    // Of the flags word only the hidden bit is unlinked, and the positions still follow the score.
    EXPECT_EQ(mask[5], 0x4000);
    EXPECT_EQ(mask[3], 0);

    // Individual positioning unlinks its bit and the positions.
    RepeatBack individual(3);
    individual.SetIndividualPositioningFlag(true);
    ASSERT_TRUE(individual.Save(3));
    mask = Mask(OtherTag::RepeatBack, part, 3);
    EXPECT_EQ(mask[5], 0x4001);
    EXPECT_EQ(mask[3], -1);
    EXPECT_FALSE(individual.IsSeparatesFlagLinked(3, 0));

    // The score keeps its own values.
    SetCurrentPart(SCORE_PART_ID, false);
    // The part holds 320 here, so reading 300 proves that its save did not reach the score's
    // record.
    EXPECT_EQ(RepeatEndingStart(2).pos2(), 300);
    EXPECT_FALSE(RepeatBack(3).IsHidden());
}

TEST_F(RepeatRecordsTest, IndividualPositioningHidesStaffByStaff) {
    RepeatBack back;
    back.SetHidden(true);
    ASSERT_TRUE(back.Save(2));
    // Without individual positioning the record's own hidden flag decides for every staff.
    EXPECT_TRUE(back.IsHiddenOnStaff(1, 2));
    // The hidden flag stays set, but once this flag is on the answer comes from each staff's own
    // record.
    back.SetIndividualPositioningFlag(true);
    ASSERT_TRUE(back.Save(2));
    EXPECT_FALSE(back.IsHiddenOnStaff(1, 2)) << "a staff without its own record shows it";
    SEPARATES_RepeatBack staff2;
    staff2.words[0] = 2;
    staff2.words[1] = SEPARATES::kShownBit;
    SeparatesSaveRequest request;
    request.cmper = 2;
    request.owner = &back;
    request.ownerCmper = 2;
    ASSERT_GE(staff2.SaveLinked(request), 0);
    // Staff 2 now has a record with kShownBit set and reads as hidden, while staff 1, still
    // without one, is not affected.
    EXPECT_TRUE(back.IsHiddenOnStaff(2, 2));
    EXPECT_FALSE(back.IsHiddenOnStaff(1, 2));
}

TEST_F(RepeatRecordsTest, TheWalkFindsEveryMeasureWithARecord) {
    for (uint16_t m : {1, 3, 4})
        ASSERT_TRUE(RepeatBack().Save(m));
    std::vector<uint16_t> found;
    // NextMeasure advances its argument in place and returns false past the last record, so
    // starting at 0 includes measure 1.
    for (uint16_t m = 0; RepeatBack::NextMeasure(m);)
        found.push_back(m);
    EXPECT_EQ(found, (std::vector<uint16_t>{1, 3, 4}));
    uint16_t m = 4;
    ASSERT_TRUE(RepeatBack::PreviousMeasure(m));
    EXPECT_EQ(m, 3);
    // Measure 2 was empty. The move fills it and leaves nothing behind at measure 3.
    ASSERT_TRUE(RepeatBack::Move(3, 2));
    EXPECT_FALSE(RepeatBack::Exists(3));
    EXPECT_TRUE(RepeatBack::Exists(2));
    ASSERT_TRUE(RepeatBack::Delete(2));
    EXPECT_FALSE(RepeatBack::Exists(2));
}

TEST_F(RepeatRecordsTest, TextRepeatAssignmentsAreIncidentPairsOfTheirMeasure) {
    TextRepeatAssign assign;
    // A fresh assignment has definition number 0, which Append refuses with -1, so the indexes
    // below still start at 0.
    EXPECT_EQ(assign.Append(2), -1) << "no definition";
    for (int16_t definition : {1, 2, 3}) {
        assign.repnum() = definition;
        EXPECT_EQ(assign.Append(2), definition - 1);
    }
    // Three assignments of two incidents each make six.
    EXPECT_EQ(CountOtherIncis(OtherTag::TextRepeatAssign, 2), 6);
    EXPECT_EQ(TextRepeatAssign::Count(2), 3);
    EXPECT_EQ(TextRepeatAssign(2, 1).repnum(), 2);
    // Deleting index 1 takes both of its incidents and closes the gap, so definition 3 moves from
    // index 2 to index 1. Indexes held from before a delete are stale.
    ASSERT_TRUE(TextRepeatAssign::Delete(2, 1));
    EXPECT_EQ(TextRepeatAssign::Count(2), 2);
    EXPECT_EQ(TextRepeatAssign(2, 1).repnum(), 3);
    // A lone first incident is an assignment whose second half reads as zeros.
    const int16_t half[6] = {10, 0, 0, 4, 20, 0};
    ASSERT_TRUE(SaveOtherInci(OtherTag::TextRepeatAssign, 3, 0, half));
    TextRepeatAssign lone;
    EXPECT_TRUE(lone.Load(3, 0));
    EXPECT_EQ(lone.repnum(), 4);
    EXPECT_EQ(lone.GetStaffList(), 0);
    EXPECT_FALSE(lone.Load(3, 1));
    lone.repnum() = 0;
    EXPECT_FALSE(lone.Save(3, 0)) << "an assignment without a definition is not saved";
}

TEST_F(RepeatRecordsTest, ADefinitionKeepsItsPassNumbersAfterItsStyle) {
    TextRepeatDef def;
    def.font = 3, def.flag = 2;
    ASSERT_TRUE(def.Save(5));
    // Seven numbers are one more than the six words of an incident, so the list cannot fit in a
    // single one.
    const std::vector<int16_t> passes{1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(TextRepeatDef::SavePassNumbers(5, passes));
    EXPECT_EQ(TextRepeatDef::LoadPassNumbers(5), passes);
    EXPECT_EQ(TextRepeatDef(5).font, 3) << "incident 0 stays the style";
    EXPECT_EQ(TextRepeatDef(5).GetJustification(), 2);
    // A shorter list has to replace the longer one completely; leftovers of the seven would show
    // up as extra passes.
    ASSERT_TRUE(TextRepeatDef::SavePassNumbers(5, {2}));
    EXPECT_EQ(TextRepeatDef::LoadPassNumbers(5), std::vector<int16_t>{2});
}

} // namespace
