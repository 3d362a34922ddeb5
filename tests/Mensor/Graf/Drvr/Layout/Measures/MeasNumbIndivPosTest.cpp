// The individual measure-number positions of one staff in one measure: found by region and position kind, deleted
// with the measure's mark when the last goes, walked, copied and moved, and saved in linked parts as the part's own.
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbIndivPos.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Checks the stored positions of single measure numbers, which are found by staff, measure, region
// and kind, and held one after another within a staff and measure. Records are added through a
// helper that also marks the measure, then read back as short strings so that order and content
// are compared together. Deleting, copying and moving are judged by those strings and by the
// measure's mark. The linked-part tests switch the current part between saves and loads, since the
// same call reads or writes the score's or the part's view depending on it.
class MeasNumbIndivPosTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        builder.Measures(3).Staff(1).Staff(2);
    }
    // A record of the region and kind with the offset, saved in the score and the measure marked.
    static void Add(int16_t staff, int16_t measure, int16_t region, int kind, int16_t x) {
        // Only the offset is filled in here; the region and the second-position flag found in the
        // stored record come from the arguments to Save.
        MeasNumbIndivPos record;
        record.xOffset = x;
        ASSERT_TRUE(record.Save(staff, measure, region, kind, false, 0));
        MarkMeasureIndivPositions(measure, true);
    }
    // "region/kind:x" of each record of the staff-measure, in order.
    static std::string Records(int16_t staff, int16_t measure) {
        std::string out;
        int16_t region = 0;
        int kind = 0;
        // The walk steps before it reads, so it starts at -1 to meet record 0. It hands back the
        // region and kind, and the index then serves to load the record itself.
        for (int16_t index = -1; NextMeasNumbIndivPosInMeasure(staff, measure, index, region, kind);) {
            MeasNumbIndivPos record;
            record.LoadAt(staff, measure, index);
            out += std::to_string(region) + "/" + std::to_string(kind) + ":" + std::to_string(record.xOffset) + " ";
        }
        return out;
    }
    // Builds the measure record anew at each call, so it sees the mark as stored after a delete.
    static bool Marked(int16_t measure) { return (MSPEC(measure).auxflag & MeasureAuxFlag::IndividualNumbers) != 0; }
    ScoreBuilder builder;
};

TEST_F(MeasNumbIndivPosTest, EachRegionAndKindHasItsOwnRecord) {
    Add(1, 2, 1, 0, 10);
    Add(1, 2, 1, 1, 20);
    Add(1, 2, 3, 0, 30);
    // One record takes three incidences, so three records make nine. Code that counts records from
    // incidences has to divide by three.
    EXPECT_EQ(CountDetailIncis(DetailTag::MeasNumbPosition, 1, 2), 9);
    EXPECT_EQ(Records(1, 2), "1/0:10 1/1:20 3/0:30 ");
    MeasNumbIndivPos second(1, 2, 1, 1);
    EXPECT_EQ(second.xOffset, 20);
    EXPECT_NE(second.flags & MeasNumbIndivPos::kSecondPosition, 0);

    second.xOffset = 25;
    // Saving finds the record by region and kind and writes over it; a second 1/1 would appear in
    // the string if it were appended.
    ASSERT_TRUE(second.Save(1, 2, 1, 1, false, 0));
    EXPECT_EQ(Records(1, 2), "1/0:10 1/1:25 3/0:30 ") << "saved over its own record";

    MeasNumbIndivPos none;
    none.reserved[0] = 7;
    none.xOffset = 5;
    // A search without a match returns -1 and also zeroes the offset set above, so a caller can't
    // keep its own values across a failed find.
    EXPECT_EQ(none.Find(1, 2, 2, 0), -1);
    EXPECT_EQ(none.xOffset, 0);
    EXPECT_EQ(none.reserved[0], 7) << "a failed find clears the record but not its reserved words";
    none.Clear();
    EXPECT_EQ(none.reserved[0], 0);
}

TEST_F(MeasNumbIndivPosTest, DeletingMovesTheLaterRecordsDownAndTheLastUnmarksTheMeasure) {
    Add(1, 2, 1, 0, 10);
    Add(1, 2, 2, 0, 20);
    Add(2, 2, 1, 0, 30);
    EXPECT_FALSE(DeleteMeasNumbIndivPos(1, 2, 1, 1)) << "no record of the second kind";
    // Region 2's record was second and moves to index 0, which the Find below confirms. An index
    // kept from before a delete may therefore point at another record.
    EXPECT_TRUE(DeleteMeasNumbIndivPos(1, 2, 1, 0));
    EXPECT_EQ(Records(1, 2), "2/0:20 ");
    MeasNumbIndivPos moved;
    EXPECT_EQ(moved.Find(1, 2, 2, 0), 0);
    // Removes what staff 1 has left in the measure. The mark belongs to the measure and not to the
    // staff, so it must stay while staff 2 has a record.
    DeleteMeasNumbIndivPositions(1, 2);
    EXPECT_EQ(Records(1, 2), "");
    EXPECT_TRUE(Marked(2)) << "staff 2 keeps a record in the measure";
    EXPECT_TRUE(MeasureHasIndivPositions(2));
    // This is the measure's last record on any staff, so deleting it also clears the mark.
    EXPECT_TRUE(DeleteMeasNumbIndivPos(2, 2, 1, 0));
    EXPECT_FALSE(MeasureHasIndivPositions(2));
    EXPECT_FALSE(Marked(2));
}

TEST_F(MeasNumbIndivPosTest, TheWalkVisitsEveryRecordInKeyOrder) {
    // The records are added out of order, so the expected string proves the ordering: by staff,
    // then measure, then index within the measure.
    Add(2, 1, 4, 1, 0);
    Add(1, 3, 1, 0, 0);
    Add(1, 3, 2, 0, 0);
    Add(1, 1, 5, 0, 0);
    std::string walked;
    // Unlike the walk within one measure, this one starts from all zeros, and record 0 of the
    // first staff and measure is still visited.
    int16_t staff = 0, measure = 0, index = 0, region = 0;
    int kind = 0;
    while (NextMeasNumbIndivPos(staff, measure, index, region, kind))
        walked += std::to_string(staff) + "," + std::to_string(measure) + "#" + std::to_string(index) + "=" +
                  std::to_string(region) + "/" + std::to_string(kind) + " ";
    EXPECT_EQ(walked, "1,1#0=5/0 1,3#0=1/0 1,3#1=2/0 2,1#0=4/1 ");
}

TEST_F(MeasNumbIndivPosTest, CopiesAndMovesTakeTheRecordsAfterOrInPlaceOfTheTargets) {
    Add(1, 1, 1, 0, 10);
    Add(2, 1, 2, 0, 20);
    // Appending keeps the target's own record in front, whereas the replace below drops it.
    // Neither copy touches the source, which the last move still finds in place.
    EXPECT_TRUE(CopyMeasNumbIndivPositionsAppend(1, 1, 2, 1));
    EXPECT_EQ(Records(2, 1), "2/0:20 1/0:10 ");
    EXPECT_TRUE(CopyMeasNumbIndivPositionsReplace(1, 1, 2, 1));
    EXPECT_EQ(Records(2, 1), "1/0:10 ");
    EXPECT_TRUE(MoveMeasNumbIndivPositionsAppend(2, 1, 1, 3));
    EXPECT_EQ(Records(1, 3), "1/0:10 ");
    EXPECT_EQ(Records(2, 1), "");
    // Source and target hold equal records here, so a single one in the result shows that the
    // target was replaced; appending would have left two.
    EXPECT_TRUE(MoveMeasNumbIndivPositionsReplace(1, 1, 1, 3));
    EXPECT_EQ(Records(1, 3), "1/0:10 ");
    EXPECT_EQ(Records(1, 1), "");
}

TEST_F(MeasNumbIndivPosTest, APartMovingAScoreNumberKeepsItsOwnPlaceAndLeavesTheScoresAlone) {
    builder.Parts(1);
    Add(1, 2, 1, 0, 10);
    SetCurrentPart(1, false);
    EXPECT_EQ(GetMeasNumbIndivPosLinkState(1, 2, 2, 0), 2) << "no such record";
    // The state before the change is kept for comparison, as the test only needs it to differ once
    // the part has saved its own offset.
    const int linked = GetMeasNumbIndivPosLinkState(1, 2, 1, 0);
    MeasNumbIndivPos record(1, 2, 1, 0);
    record.xOffset = 40;
    record.yOffset = 5;
    // With part 1 current, the save goes to the part's view: it reads 40 afterwards while the
    // score still reads 10 and 0.
    ASSERT_TRUE(record.Save(1, 2, 1, 0, false, 0));
    EXPECT_NE(GetMeasNumbIndivPosLinkState(1, 2, 1, 0), linked);
    EXPECT_EQ(MeasNumbIndivPos(1, 2, 1, 0).xOffset, 40);
    SetCurrentPart(0, false);
    EXPECT_EQ(MeasNumbIndivPos(1, 2, 1, 0).xOffset, 10);
    EXPECT_EQ(MeasNumbIndivPos(1, 2, 1, 0).yOffset, 0);

    // A record the part makes where the score has none.
    SetCurrentPart(1, false);
    MeasNumbIndivPos own;
    own.flags = MeasNumbIndivPos::kHidden;
    // The score needs a record for the part's to hang on, so one appears there with the region and
    // kind but without the part's hidden flag.
    ASSERT_TRUE(own.Save(1, 2, 3, 1, false, 0));
    EXPECT_NE(MeasNumbIndivPos(1, 2, 3, 1).flags & MeasNumbIndivPos::kHidden, 0);
    SetCurrentPart(0, false);
    const MeasNumbIndivPos inScore(1, 2, 3, 1);
    EXPECT_EQ(inScore.region, 3) << "the score holds a plain record";
    EXPECT_EQ(inScore.flags, MeasNumbIndivPos::kSecondPosition);
}

TEST_F(MeasNumbIndivPosTest, APartsMoveOwnsTheOffsetWordsAndAScoreSaveKeepingMasksLeavesThemToThePart) {
    builder.Parts(1);
    Add(1, 2, 1, 0, 10);
    // The part masks are read from the manager of this tag directly, so the cast depends on the
    // tag being kept by a partially shared manager.
    auto& manager = *dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(DetailTag::MeasNumbPosition));
    // Three incidences of five words each; a set bit marks what the part owns instead of taking it
    // from the score.
    uint16_t mask[15] = {};
    SetCurrentPart(1, false);
    MeasNumbIndivPos record(1, 2, 1, 0);
    // Only y and the hidden flag change, yet the mask below shows both x offsets owned as well:
    // the offsets pass to the part together, while of the flags it owns just the hidden bit.
    record.yOffset = 7;
    record.flags |= MeasNumbIndivPos::kHidden;
    ASSERT_TRUE(record.Save(1, 2, 1, 0, false, 0));
    EXPECT_EQ(manager.LoadPartMask(1, 2, 1, 0, 3, mask), 3);
    // Region, x, y, second x, flags, then the enclosure and the reserved words.
    const uint16_t owned[15] = {0, 0xFFFF, 0xFFFF, 0xFFFF, MeasNumbIndivPos::kHidden};
    EXPECT_TRUE(std::equal(std::begin(mask), std::end(mask), std::begin(owned)));

    SetCurrentPart(0, false);
    MeasNumbIndivPos inScore(1, 2, 1, 0);
    inScore.xOffset = 90;
    inScore.yOffset = 3;
    // The true argument keeps the part's masks through a save made in the score. The score then
    // reads 3 for y while the part still reads its 7.
    ASSERT_TRUE(inScore.Save(1, 2, 1, 0, true, 0));
    ResetMeasNumbIndivPosOverrides(0, 1, 2, 1, 0, 0);
    EXPECT_EQ(MeasNumbIndivPos(1, 2, 1, 0).yOffset, 3);
    SetCurrentPart(1, false);
    EXPECT_EQ(MeasNumbIndivPos(1, 2, 1, 0).yOffset, 7) << "the part keeps its own place";
    EXPECT_NE(MeasNumbIndivPos(1, 2, 1, 0).flags & MeasNumbIndivPos::kHidden, 0);
    // The mask is compared again because a right offset alone wouldn't show that the ownership
    // bits came through unchanged.
    EXPECT_EQ(manager.LoadPartMask(1, 2, 1, 0, 3, mask), 3);
    EXPECT_TRUE(std::equal(std::begin(mask), std::end(mask), std::begin(owned)));
}

} // namespace
