// Measure specifications and instrument-use lists of a score.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/InstrumentUseList.h"

namespace {

// Exercises the records that frame a score before any notes. Tests that store something read it
// back through a freshly constructed MSPEC, IULIST or INSTUSED, so they see what the stores hold;
// the reset and distance tests work on objects in memory.
class ScoreSkeletonTest : public ScoreTest {};

TEST_F(ScoreSkeletonTest, MeasuresLoadWithDefaultsAndTheirTimeSignature) {
    MSPEC none;
    EXPECT_FALSE(none.Load(0));
    EXPECT_EQ(none.newflag, MeasureNewFlag::NewMeasure);
    EXPECT_EQ(none.number, 0);
    // Both meters last 3072 (3 * 1024 and 6 * 512), so the duration cannot tell them apart; the
    // beats check after the deletion does. Deleting measure 2 renumbers the 6/8 measure from 3 to
    // 2.
    ScoreBuilder().Measures(2, 3, QUARTER).Measures(1, 6, EIGHTH);
    EXPECT_EQ(MSPEC::CountMeasures(), 3);
    EXPECT_TRUE(MSPEC::MeasureExists(3));
    EXPECT_FALSE(MSPEC::MeasureExists(4));
    EXPECT_EQ(MSPEC(1).GetMeasureDuration(false), 3 * QUARTER);
    EXPECT_EQ(MSPEC(3).GetMeasureDuration(false), 6 * EIGHTH);
    EXPECT_EQ(MSPEC(3).measpace, kDefaultMeasureWidth);
    ASSERT_TRUE(DeleteMeasureSpec(2));
    EXPECT_EQ(MSPEC::CountMeasures(), 2);
    EXPECT_EQ(MSPEC(2).GetTimeSig().beats, 6);
}

TEST_F(ScoreSkeletonTest, ALinkedPartReadsItsOwnWidthAndPositioningMode) {
    ScoreBuilder().Measures(1);
    MSPEC spec(1);
    spec.measpace = 900;
    // With these bits cleared and the width at 900, the 4 and the default width read under part 1
    // cannot come from the score's own values.
    spec.auxflag = static_cast<uint16_t>(spec.auxflag & ~MeasureAuxFlag::PositioningMode);
    ASSERT_TRUE(spec.Save());
    SetCurrentPart(1, false);
    MSPEC part(1);
    EXPECT_EQ(part.measpace, kDefaultMeasureWidth);
    EXPECT_EQ(part.auxflag & MeasureAuxFlag::PositioningMode, 4);
    SetCurrentPart(0, false);
    EXPECT_EQ(MSPEC(1).measpace, 900);
}

TEST_F(ScoreSkeletonTest, ResettingAMeasureKeepsOnlyTheStatedBits) {
    MSPEC spec;
    // Every bit starts set, so the values expected below show exactly which bits stand after a
    // reset.
    spec.meflag = 0xFFFF;
    spec.auxflag = 0xFFFF;
    spec.newflag = 0xFFFF;
    spec.key = 3;
    spec.customBarShape = 4;
    spec.frontSpaceExtra = 9;
    spec.ResetToDefaults();
    EXPECT_EQ(spec.measpace, kDefaultMeasureWidth);
    EXPECT_EQ(spec.key, 0);
    EXPECT_EQ(spec.auxflag, 0x0204);
    EXPECT_EQ(spec.meflag, 0x1010);
    EXPECT_EQ(spec.newflag, 0xC4F9);
    EXPECT_EQ(spec.customBarShape, 0);
    EXPECT_EQ(spec.frontSpaceExtra, 0);
    EXPECT_EQ(spec.GetTimeSig().GetDuration(), WHOLE);
}

TEST_F(ScoreSkeletonTest, BarShapesAreShiftedAndReplacedInEveryMeasure) {
    ScoreBuilder().Measures(3);
    MSPEC a(1), b(2);
    a.customBarShape = 3;
    b.customLeftBarShape = 5;
    a.customLeftBarShape = 2;
    a.Save();
    b.Save();
    // Ids from 3 up move down by one: 3 becomes 2 and 5 becomes 4, while 2 stays. Measure 1 then
    // has shape 2 in both fields, so ClearBarShape(2) has to clear both.
    ShiftBarShapes(3, -1);
    EXPECT_EQ(MSPEC(1).customBarShape, 2);
    EXPECT_EQ(MSPEC(1).customLeftBarShape, 2);
    EXPECT_EQ(MSPEC(2).customLeftBarShape, 4);
    EXPECT_TRUE(IsBarShapeUsed(4));
    ClearBarShape(2);
    EXPECT_FALSE(IsBarShapeUsed(2));
    EXPECT_FALSE(ReplaceBarShape(4, 4));
    EXPECT_TRUE(ReplaceBarShape(4, 7));
}

TEST_F(ScoreSkeletonTest, TheScoreListAndItsSpecialPartner) {
    // Slots count from 1 in the order of adding, so staff 1 is in slot 2. The special list's
    // placeholder at index 0 pushes each staff one slot on: slot 2 maps to slot 3.
    ScoreBuilder().Staff(3).Staff(1).Staff(2);
    IULIST score(kScoreIUList);
    ASSERT_EQ(score.Count(-1), 3);
    EXPECT_EQ(score.GetDistance(2), GetDefaultStaffSeparation());
    EXPECT_EQ(InstToSlot(kScoreIUList, 1, -1), 2);
    EXPECT_EQ(SlotToInst(kScoreIUList, 3, -1), 2);
    IULIST special(kFirstSpecialIUList);
    ASSERT_EQ(special.GetSize(), 4);
    EXPECT_EQ(special[0].inst, kPlaceholderStaff);
    EXPECT_EQ(special[2].inst, 1);
    EXPECT_EQ(special[2].separ, SpecialListDistance(2));
    EXPECT_EQ(MapSlotToList(2, kScoreIUList, kFirstSpecialIUList), 3);
    EXPECT_EQ(GetFirstStaffSlot(kFirstSpecialIUList), 2);
    // Index 0 is staff 3. It leaves the special list too, where FindStaff then gives 0 for not
    // found.
    EXPECT_TRUE(DeleteIUEntry(kScoreIUList, 0, true));
    EXPECT_EQ(IULIST(kFirstSpecialIUList).FindStaff(3, -1), 0);
    EXPECT_TRUE(DeleteIUList(kScoreIUList));
    EXPECT_FALSE(IUListExists(kFirstSpecialIUList));
}

TEST_F(ScoreSkeletonTest, ASpecialListIsCreatedWithItsPlaceholderAndNormalisesEntries) {
    INSTUSED entry;
    entry.inst = 4;
    entry.kind = 2;
    entry.separ = 55;
    entry.startMeas = 3;
    ASSERT_TRUE(entry.Save(65403, 2, false));
    INSTUSED placeholder(65403, 0), stored(65403, 2);
    EXPECT_EQ(placeholder.inst, kPlaceholderStaff);
    EXPECT_EQ(stored.separ, -736);
    EXPECT_EQ(stored.kind, kIUPlainStaff);
    EXPECT_EQ(stored.startMeas, 1);
    EXPECT_EQ(GetIUListPartner(65500), 65401);
    EXPECT_EQ(GetIUListPartner(65401), 65500);
    EXPECT_EQ(GetIUListPartner(7), 7);
    ASSERT_TRUE(INSTUSED().Save(65500, 0, false));
    // 65500 is paired with 65401, so 65403 outlives this deletion.
    EXPECT_TRUE(DeleteIUList(65500));
    EXPECT_TRUE(IUListExists(65403));
    INSTUSED kind;
    kind.kind = 2;
    kind.SetKind(1);
    EXPECT_EQ(kind.kind, 2);
}

TEST_F(ScoreSkeletonTest, DistancesNormaliseAndClamp) {
    IULIST list;
    for (int32_t d : {20, 0, -300}) {
        INSTUSED e;
        e.inst = 1;
        e.separ = d;
        list.Append(e);
    }
    // The first distance, 20, is taken off all three: 0, -20, -320. GetDistance counts slots from
    // 1 while operator[] counts from 0, so list[2] is slot 3.
    EXPECT_EQ(list.NormalizeDistances(), 20);
    EXPECT_EQ(list.GetDistance(3), -320);
    list[2].separ = -600;
    // A slot stays between its neighbours, here 0 and -600: 50 is cut to 0, and -900 to -600.
    list.SetDistanceClamped(2, 50);
    EXPECT_EQ(list.GetDistance(2), 0);
    list.SetDistanceClamped(2, -900);
    EXPECT_EQ(list.GetDistance(2), -600);
    IULIST empty;
    EXPECT_EQ(empty.NormalizeDistances(), INT_MIN);
}

} // namespace
