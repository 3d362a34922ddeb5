// Chord symbols as records: chords of a staff measure stored three incidents each, counted, walked, copied, moved and
// deleted with the measure's chord flag, and saved in linked parts with only the changed field groups unlinked.
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from a fresh score of three measures with staves 1 and 2, adds chords and reads
// them back from the document's records. A chord is addressed by staff, measure and a number from
// 0 within that staff measure. Adding, copying, moving and deleting also maintain a flag on the
// measure record, which the staves share, so the tests check the chords and the flag together. The
// last tests cover packed fields, part linking and learned chords.
class ChordAssignTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        builder.Measures(3).Staff(1).Staff(2);
    }
    // Fields not set here keep the constructor's values; the part test relies on this for the
    // lineadd of 144.
    static ChordAssign ChordAt(int32_t position, int16_t suffix = 0) {
        ChordAssign chord;
        chord.horzEdu = position;
        chord.suffix = suffix;
        return chord;
    }
    // Builds a new MSPEC on each call, so a flag changed by the call just tested is seen.
    static bool ChordFlag(int16_t measure) { return (MSPEC(measure).newflag & MeasureNewFlag::HasChords) != 0; }
    ScoreBuilder builder;
};

TEST_F(ChordAssignTest, ChordsAreThreeIncidentsEachAndAddingMarksTheMeasure) {
    // Add takes the staff, then the measure, and returns the new chord's number there: 0 for the
    // first, 1 for the second.
    EXPECT_EQ(ChordAt(0).Add(1, 2), 0);
    EXPECT_EQ(ChordAt(1024, 3).Add(1, 2), 1);
    EXPECT_EQ(CountDetailIncis(DetailTag::ChordAssign, 1, 2), 6);
    EXPECT_EQ(CountChords(1, 2), 2);
    EXPECT_TRUE(ChordFlag(2));
    EXPECT_FALSE(ChordFlag(1));

    ChordAssign back;
    int count = 0;
    // The last argument receives how many chords the staff measure holds, not the number of the
    // one loaded.
    ASSERT_TRUE(back.Load(1, 2, 1, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(back, ChordAt(1024, 3));
    // The chord added last is the chord metatool of the last item applied.
    METACHORD last;
    ASSERT_TRUE(last.Load(kLastItemMetatool));
    EXPECT_EQ(last.chord.suffix, 3);

    // A damaged pair of four incidents holds one chord: the second cannot be read whole.
    ChordAssign damaged;
    // Written as raw incidents, past Add: three make one whole chord, the fourth is a remainder,
    // and 4 / 3 rounds down to 1.
    ASSERT_GE(AppendDetailIncis(DetailTag::ChordAssign, 2, 3, 3, &damaged), 0);
    ASSERT_GE(AppendDetailInci(DetailTag::ChordAssign, 2, 3, &damaged), 0);
    EXPECT_EQ(CountChords(2, 3), 1);
    EXPECT_FALSE(back.Load(2, 3, 1));
    EXPECT_FALSE(back.Load(1, 1, 0));
}

TEST_F(ChordAssignTest, DeletingKeepsTheMeasureFlagWhileAnotherStaffHoldsAChord) {
    ChordAt(0).Add(1, 1);
    ChordAt(0).Add(2, 1);
    // The flag may go only with the last chord of the measure on any staff, so the first deletion
    // must find staff 2's chord and leave it set.
    EXPECT_TRUE(DeleteChordAndUpdateMeasure(1, 1, 0));
    EXPECT_TRUE(ChordFlag(1));
    EXPECT_TRUE(DeleteChordAndUpdateMeasure(2, 1, 0));
    EXPECT_FALSE(ChordFlag(1));
    EXPECT_FALSE(ChordsExist(2, 1));
}

TEST_F(ChordAssignTest, DeletingARangeTakesTheChordsInItAndNegativePositionsAtTheMusicStart) {
    for (int32_t at : {-1, 0, 512, 2048, 3072})
        ChordAt(at).Add(1, 1);
    // Both ends are included: 512 and 2048 go. The range starts after 0, so -1 stays.
    DeleteChordsInRange(1, 1, 256, 2048);
    std::vector<int32_t> left;
    for (const ChordAssign& c : LoadStaffMeasureChords(1, 1))
        left.push_back(int32_t{c.horzEdu});
    EXPECT_EQ(left, (std::vector<int32_t>{-1, 0, 3072}));
    // From the music start: the chord standing before its first beat goes too.
    DeleteChordsInRange(1, 1, 0, 100);
    EXPECT_EQ(CountChords(1, 1), 1);
    // The largest 32-bit value serves as an open end, taking the remaining chord at 3072.
    DeleteChordsInRange(1, 1, 0, 0x7FFFFFFF);
    EXPECT_EQ(CountChords(1, 1), 0);
    EXPECT_FALSE(ChordFlag(1));
}

TEST_F(ChordAssignTest, WalksVisitEveryChordInKeyOrder) {
    ChordAt(0).Add(2, 1);
    ChordAt(0).Add(1, 3);
    ChordAt(512).Add(1, 3);
    std::vector<std::tuple<int, int, int>> seen;
    // Staff 0 and measure 0 lie before the first key; NextChord advances all three variables in
    // place.
    int16_t staff = 0, measure = 0;
    int n = 0;
    while (NextChord(staff, measure, n))
        seen.emplace_back(staff, measure, n);
    // Staff 2's chord was added first yet comes last: the order is staff, then measure, then
    // number.
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, int>>{{1, 3, 0}, {1, 3, 1}, {2, 1, 0}}));
    std::vector<std::tuple<int, int, int>> back;
    // The walk starts on the last chord and does not report it, only those before it.
    staff = 2, measure = 1, n = 0;
    while (PreviousChord(staff, measure, n))
        back.emplace_back(staff, measure, n);
    EXPECT_EQ(back, (std::vector<std::tuple<int, int, int>>{{1, 3, 1}, {1, 3, 0}}));
    // Here -1 stands before chord 0. The failed third step leaves n on the last chord, 1.
    n = -1;
    EXPECT_TRUE(NextChordInMeasure(1, 3, n));
    EXPECT_TRUE(NextChordInMeasure(1, 3, n));
    EXPECT_FALSE(NextChordInMeasure(1, 3, n));
    EXPECT_EQ(n, 1);
}

TEST_F(ChordAssignTest, ListsSortByPositionAndCopiesAndMovesMarkTheirDestination) {
    ChordAt(2048).Add(1, 1);
    ChordAt(0).Add(1, 1);
    SCVLIST<ChordAssign> list;
    // The chord at 2048 was added first, so finding 0 at the front shows that the list is sorted,
    // not in stored order.
    LoadChordList(1, 1, list);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list[0].horzEdu, 0);
    // Returns the number at the destination. The source keeps its chord, so the move below still
    // carries two.
    EXPECT_EQ(CopyChord(1, 1, 0, 2, 3), 0);
    EXPECT_TRUE(ChordFlag(3));
    EXPECT_TRUE(MoveChordsAppend(1, 1, 2, 2));
    EXPECT_TRUE(ChordFlag(2));
    EXPECT_EQ(CountChords(2, 2), 2);
    EXPECT_EQ(CountChords(1, 1), 0);
    // Moving within the same staff measure keeps the chord's number.
    ChordAssign chord = ChordAt(10);
    EXPECT_EQ(MoveChord(2, 2, 1, 2, 2, chord), 1);
    // A move to another staff measure appends there, giving number 0 in an empty one, and takes
    // the chord from its source.
    EXPECT_EQ(MoveChord(2, 2, 1, 1, 3, chord), 0);
    EXPECT_EQ(CountChords(2, 2), 1);
}

TEST_F(ChordAssignTest, FieldsKeepTheirBitsAndFretGroupsFollowTheSuffix) {
    ChordAssign chord;
    chord.SetCapoFret(5);
    // 64 is refused, which leaves the earlier 5 in place.
    chord.SetCapoFret(64);
    EXPECT_EQ(chord.CapoFret(), 5);
    chord.SetFretboardIndex(3);
    chord.SetFontFretboard(true);
    chord.SetFretboardIndex(-1);
    // The index 3 sits in the low bits and the font flag in 0x8000. The index of -1 changed
    // neither.
    EXPECT_EQ(chord.fbData, 0x8003);
    // With suffix 0 the group depends on the lowercase flag; a nonzero suffix is itself the group,
    // even with that flag set.
    EXPECT_EQ(chord.GetFretGroupID(), ChordAssign::kUppercaseGroup);
    chord.showPlay |= ChordAssign::kLowercase;
    EXPECT_EQ(chord.GetFretGroupID(), ChordAssign::kLowercaseGroup);
    chord.suffix = 7;
    EXPECT_EQ(chord.GetFretGroupID(), 7);
    chord.altBass = ChordAssign::kBassUnder;
    EXPECT_EQ(chord.GetAltBassPlacement(), ChordAssign::kBassPlacedUnder);
    chord.altBass = ChordAssign::kBassUnder | ChordAssign::kBassBeside;
    EXPECT_EQ(chord.GetAltBassPlacement(), ChordAssign::kBassBothPlacements);
    // The capo applies only with the document's capo option.
    chord.SetCapoOn(true);
    EXPECT_FALSE(chord.CapoApplies());

    ChordAssign swapped = chord;
    swapped.horzEdu = 0x01020304;
    // Each field is reversed by its own width: the four-byte position as a whole, the two-byte
    // suffix from 0x0007 to 0x0700.
    swapped.ByteSwap();
    EXPECT_EQ(swapped.horzEdu, 0x04030201);
    EXPECT_EQ(swapped.suffix, 0x0700);
    swapped.ByteSwap();
    // Equality must ignore the reserved field, since it differs here and the records still compare
    // equal.
    swapped.reserved = 9;
    chord.horzEdu = 0x01020304;
    EXPECT_EQ(swapped, chord);
}

TEST_F(ChordAssignTest, APartUnlinksOnlyTheGroupsItChanged) {
    builder.Parts(1);
    ChordAt(0).Add(1, 1);
    SetCurrentPart(1, false);
    ChordAssign chord;
    ASSERT_TRUE(chord.Load(1, 1, 0));
    // A state of 2 means linked, and the two flags choose the field groups asked about. lineadd
    // belongs to the first group, suffix to the second.
    EXPECT_EQ(GetChordLinkState(1, 1, 0, true, true), 2);
    chord.lineadd = 300;
    ASSERT_TRUE(chord.Save(1, 1, 0));
    EXPECT_NE(GetChordLinkState(1, 1, 0, true, false), 2);
    EXPECT_EQ(GetChordLinkState(1, 1, 0, false, true), 2);
    // The part keeps its own place; the score its own.
    ASSERT_TRUE(chord.Load(1, 1, 0));
    EXPECT_EQ(chord.lineadd, 300);
    SetCurrentPart(0, false);
    ASSERT_TRUE(chord.Load(1, 1, 0));
    EXPECT_EQ(chord.lineadd, 144);
    // A change the part did not unlink reaches the part.
    chord.suffix = 4;
    chord.lineadd = 200;
    // Saved in the score, both values change there, but the part takes only the suffix and keeps
    // its 300 instead of 200.
    ASSERT_TRUE(chord.Save(1, 1, 0));
    SetCurrentPart(1, false);
    ASSERT_TRUE(chord.Load(1, 1, 0));
    EXPECT_EQ(chord.suffix, 4);
    EXPECT_EQ(chord.lineadd, 300);
    SetCurrentPart(0, false);
}

TEST_F(ChordAssignTest, LearnedChordsKeepTheirKeyAndConvert) {
    LearnedChord learned;
    learned.showPlay = 0x60E3;
    learned.suffix = 2;
    learned.intervals = 0x0090;
    // The key must be set before saving, because Load finds the record by it. Save fills in n,
    // which is 0 for the first record of a key.
    learned.cmp1 = learned.showPlay & LearnedChord::kRootKeyMask;
    ASSERT_TRUE(learned.Save());
    EXPECT_EQ(learned.n, 0);
    LearnedChord back;
    ASSERT_TRUE(back.Load(learned.cmp1, 0, 0));
    EXPECT_EQ(back, learned);
    ChordAssign chord;
    back.ToChordAssign(chord);
    EXPECT_EQ(chord.suffix, 2);
    EXPECT_EQ(chord.posadd, 12);
    // The conversion sets this field: a new ChordAssign would have 144.
    EXPECT_EQ(chord.lineadd, 0);
    EXPECT_EQ(chord.chPercent, 0);
}

} // namespace
