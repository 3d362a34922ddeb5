// TieMarks cut at the edges of a region: the edge entries of a staff and layer, tie flags collected (and cleared) on an
// entry and on the entry joined to it in two voices, the matching flags cleared on the partner outside, every layer
// of every ordinary staff of a region walked; the copy of measures by a drag cuts the ties at its destination.
#include "Scv/Edits/RegionTieCuts.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "ScoreRegion.h"
#include "Scv/Edits/RegionEdits.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int32_t kTieCutCaption = 4100;

// With no tones listed the tie flags go on all notes of the entry. A list limits them to the notes
// with those tone codes.
EntrySpec TiedSpec(EntrySpec spec, uint32_t ties, std::initializer_list<int16_t> tones = {}) {
    return WithNoteFlags(spec, ties, tones);
}

// Gives the stored entry number, which the tie functions take, from an index in the layer counted
// from 0.
int32_t EdgeEntryAt(int16_t staff, int16_t measure, int index) {
    return LoadedLayer(staff, measure, 0).entries[index].entnum;
}

class RegionTieCutsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // Staff 1: a tie into measure 2, one inside it, one out of it into measure 3; staff 2 the same shape.
        ScoreBuilder builder;
        builder.Measures(3).Staff(1).Staff(2);
        for (int16_t staff = 1; staff <= 2; ++staff)
            builder.Layer(staff, 1, 0, {Note(HALF, {0}), TiedSpec(Note(HALF, {2}), NoteFlag::TiedNext)})
                .Layer(staff, 2, 0,
                       {TiedSpec(Note(QUARTER, {2}), NoteFlag::TiedPrevious | NoteFlag::TiedNext),
                        TiedSpec(Note(QUARTER, {2}), NoteFlag::TiedPrevious), Rest(QUARTER),
                        TiedSpec(Note(QUARTER, {4}), NoteFlag::TiedNext)})
                .Layer(staff, 3, 0, {TiedSpec(Note(WHOLE, {4}), NoteFlag::TiedPrevious)});
    }
};

// Measure 2 holds notes at 0 and 1024, a rest at 2048 and a note at 3072. The end of a region is
// its last position inside, so the one ending with the second quarter note runs to 2047.
TEST_F(RegionTieCutsTest, EdgeEntriesAreFoundAtTheRegionsPositions) {
    struct Case {
        const char* name;
        int32_t from, to;
        int firstIndex, lastIndex; // -1: none
    };
    const Case cases[] = {
        {"the whole measure: its first and last entries", 0, kEndOfMeasure, 0, 3},
        {"from the second quarter: the note starting there", QUARTER, kEndOfMeasure, 1, 3},
        {"from the rest: no note starts there", HALF, kEndOfMeasure, -1, 3},
        {"to the end of the second quarter: the note ending there", 0, HALF - 1, 0, 1},
        {"to the end of the rest: no note ends there", 0, HALF + QUARTER - 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set to -1, which is no possible answer, so that a 0 must have been written by the
        // function to say that there is no entry.
        int32_t first = -1, last = -1;
        FindRegionEdgeEntries(ScoreRegion(1, 2, c.from, 1, 2, c.to), 1, 0, first, last);
        EXPECT_EQ(first, c.firstIndex < 0 ? 0 : EdgeEntryAt(1, 2, c.firstIndex));
        EXPECT_EQ(last, c.lastIndex < 0 ? 0 : EdgeEntryAt(1, 2, c.lastIndex));
    }
    // A rest now opens the measure. In the table a region starting at a rest in mid-measure found
    // no entry, but position 0 takes whatever comes first.
    ScoreBuilder().Layer(1, 2, 0, {Rest(HALF), Note(HALF, {0})});
    int32_t first = 0, last = 0;
    FindRegionEdgeEntries(ScoreRegion(1, 2, 0, 1, 2, kEndOfMeasure), 1, 0, first, last);
    EXPECT_EQ(first, EdgeEntryAt(1, 2, 0)) << "a region from position 0 takes the first entry, a rest too";
    // Layer 1 holds nothing. Both variables still carry entries of layer 0 from the call before,
    // so they have to be reset and not left as they are.
    FindRegionEdgeEntries(ScoreRegion(1, 2, 0, 1, 2, kEndOfMeasure), 1, 1, first, last);
    EXPECT_EQ(first, 0) << "an empty layer has no edge entries";
    EXPECT_EQ(last, 0);
}

TEST_F(RegionTieCutsTest, TiesAcrossTheEdgesAreCutOnBothSidesAndTiesInsideStay) {
    BreakTiesAtRegionEdges(ScoreRegion(1, 2, 0, 1, 2, kEndOfMeasure));
    // The mark ~ is a tie to the next note and ^ one from the note before. The tie into measure 2
    // goes from both of its ends, and so does the one out of it.
    EXPECT_EQ(TieMarks(1, 1), "n n");
    // The tie between the first two notes lies inside the region and keeps both marks.
    EXPECT_EQ(TieMarks(1, 2), "n~ n^ r n");
    EXPECT_EQ(TieMarks(1, 3), "n");
    EXPECT_EQ(TieMarks(2, 1), "n n~") << "a staff outside the region keeps its ties";
    EXPECT_EQ(TieMarks(2, 2), "n^~ n^ r n~");
}

TEST_F(RegionTieCutsTest, OnlyTheMatchingNotesOfThePartnerLoseTheirTies) {
    // The chord 2, 4, 6 is tied on, but the next note is 4 alone, so this edge owns just the tie
    // of the 4.
    ScoreBuilder()
        .Layer(1, 1, 0, {Note(HALF, {0}), TiedSpec(Note(HALF, {2, 4, 6}), NoteFlag::TiedNext)})
        .Layer(1, 2, 0, {TiedSpec(Note(WHOLE, {4}), NoteFlag::TiedPrevious)});
    BreakTiesIntoEntry(EdgeEntryAt(1, 2, 0), 1, 2);
    // A chord is written with a | before each note, from the top: 6 is still tied, 4 has lost its
    // mark, 2 is still tied.
    EXPECT_EQ(TieMarks(1, 1), "n n|~||~") << "the other notes' ties are not this edge's";
    EXPECT_EQ(TieMarks(1, 2), "n");

    ScoreBuilder().Layer(1, 1, 0, {Note(HALF, {0}), TiedSpec(Note(HALF, {2}), NoteFlag::TiedNext)});
    // Tone 2 matches the note before it, but this entry has no flag for a tie from before. The
    // flag on the entry itself decides, not the matching tone.
    ScoreBuilder().Layer(1, 2, 0, {Note(WHOLE, {2})});
    BreakTiesIntoEntry(EdgeEntryAt(1, 2, 0), 1, 2);
    EXPECT_EQ(TieMarks(1, 1), "n n~") << "an entry without ties from the previous one leaves that one alone";
}

TEST_F(RegionTieCutsTest, TheFirstEntryOfTheStaffLosesOnlyItsOwnFlags) {
    ScoreBuilder().Layer(1, 1, 0, {TiedSpec(Note(WHOLE, {0}), NoteFlag::TiedPrevious)});
    const int32_t first = EdgeEntryAt(1, 1, 0);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(first, record));
    // Makes sure that no entry comes before this one, so there is no partner to look up.
    ASSERT_EQ(record.previous, 0);
    BreakTiesIntoEntry(first, 1, 1);
    EXPECT_EQ(TieMarks(1, 1), "n");
    ASSERT_TRUE(LoadEntry(first, record));
    // A note tied from before may leave its accidental to the note it is tied to. Once the tie is
    // cut it stands alone, so its accidentals have to be worked out again.
    EXPECT_TRUE(TENTRY(record).xef & ExtraFlag::RecomputeAccidentals) << "the tie from before asks for accidentals";
}

TEST_F(RegionTieCutsTest, EveryFlagIsClearedButOnlyTheFirstCodesAreCollected) {
    ScoreBuilder().Layer(1, 1, 0, {Note(HALF, {0}), TiedSpec(Note(HALF, {2, 4, 6}), NoteFlag::TiedNext)});
    int16_t codes[2] = {};
    // Three notes are tied but the array holds two codes. The count stops at 2 and nothing is
    // written past the end, while the clearing still goes through the whole chord.
    EXPECT_EQ(CollectTieFlags(1, 1, 0, EdgeEntryAt(1, 1, 1), true, codes, 2, true), 2);
    const TGRAF chord = LoadedLayer(1, 1, 0);
    EXPECT_EQ(codes[0], chord.entries[1].notes[0].tcd);
    EXPECT_EQ(codes[1], chord.entries[1].notes[1].tcd);
    EXPECT_EQ(TieMarks(1, 1), "n n|||") << "every tied note lost its flag";
    // The call above cleared the ties, so the chord is built anew.
    ScoreBuilder().Layer(1, 1, 0, {Note(HALF, {0}), TiedSpec(Note(HALF, {2, 4, 6}), NoteFlag::TiedNext)});
    // The third argument is the count to start from: 1 + 3 tied notes = 4. With a null array the
    // codes are counted but not stored.
    EXPECT_EQ(CollectTieFlags(1, 1, 1, EdgeEntryAt(1, 1, 1), true, nullptr, 24, false), 4) << "counted from the start";
    EXPECT_EQ(TieMarks(1, 1), "n n|~|~|~") << "without clear nothing changes";
}

TEST_F(RegionTieCutsTest, ASpecialStaffOfTheRegionIsSkipped) {
    // Index 1, counted from 0, is staff 2. The region covers both staves, so its ties survive only
    // because of its kind.
    INSTUSED second(kScoreIUList, 1);
    second.SetKind(kIUSpecialStaff);
    ASSERT_TRUE(second.Save(kScoreIUList, 1, false));
    BreakTiesAtRegionEdges(ScoreRegion(1, 2, 0, 2, 2, kEndOfMeasure));
    EXPECT_EQ(TieMarks(1, 1), "n n");
    EXPECT_EQ(TieMarks(2, 1), "n n~");
    EXPECT_EQ(TieMarks(2, 3), "n^");
}

TEST_F(RegionTieCutsTest, PlacedMusicKeepsOnlyTheTiesOutOfItThatTheNextNoteTakes) {
    // Measure 2 stands for placed music: a chord whose two upper notes tie on, measure 3 holds one of them.
    ScoreBuilder()
        .Layer(1, 2, 0,
               {TiedSpec(Note(HALF, {2}), NoteFlag::TiedPrevious),
                TiedSpec(Note(HALF, {4, 6, 8}), NoteFlag::TiedNext, {6, 8})})
        .Layer(1, 3, 0, {TiedSpec(Note(WHOLE, {4, 8}), NoteFlag::TiedPrevious, {4})});
    // Tone 8 is in both measures, so its tie stays and the note in measure 3 gains the end mark.
    // Tone 6 has no note to go to and loses its tie. Tone 4 in measure 3 had an end mark with no
    // tie leading to it, and that goes too.
    FitTiesAtPlacedEdges(ScoreRegion(1, 2, 0, 1, 2, kEndOfMeasure));
    EXPECT_EQ(TieMarks(1, 1), "n n") << "nothing leads into the placed music";
    EXPECT_EQ(TieMarks(1, 2), "n n|~||") << "the tie with no note to go to goes (the notes from the top)";
    EXPECT_EQ(TieMarks(1, 3), "n|^|") << "the note taking the tie shows its end, the other's end goes";
    EXPECT_EQ(TieMarks(2, 1), "n n~") << "a staff outside the region keeps its ties";
}

TEST_F(RegionTieCutsTest, ACopyOfMeasuresCutsTheTiesAtItsDestinationAsOneUndoStep) {
    const std::string before = ScoreBuilder::Dump();
    const uint32_t step = GetLastUndoStepNumber();
    ASSERT_TRUE(RunMassEdit(kTieCutCaption, [] {
        // Measure 3 of staff 2, a whole note tied from before, replaces measure 2 of staff 1. That
        // measure was tied on both sides, so the note arrives with a tie from nowhere and both its
        // neighbours had ties to the music it replaces.
        CopyRegionMusic(ScoreRegion(2, 3, 0, 2, 3, kEndOfMeasure), {kScoreIUList, 1, 2, 0});
    }));
    EXPECT_EQ(TieMarks(1, 1), "n n") << "nothing is tied into the new music";
    EXPECT_EQ(TieMarks(1, 2), "n") << "the copy keeps no tie from outside";
    EXPECT_EQ(TieMarks(1, 3), "n") << "nor into the measure after it";
    // The cutting of the ties belongs to the same step as the copy, so one undo brings back the
    // replaced music and the ties around it.
    ASSERT_TRUE(UndoToStep(step));
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

} // namespace
