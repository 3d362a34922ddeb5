// Chord note distribution: the share of each destination staff, and chords of one staff spread over three.
#include "Scv/Edits/StaffDistribution.h"

#include "Mensor/Edit/Entr/NoteOffsets.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// Calls ComputeStaffShare for each place k in the fill order and prints the answers as
// "first+count", where first is the index of the first note taken. "0+3 3+2 5+2" thus reads: notes
// 0 to 2, then 3 and 4, then 5 and 6.
std::string Shares(int16_t staves, int16_t notes, bool onePerStaff, int32_t mode, int32_t direction) {
    // Staff numbers count from 1 here. With eight notes on three staves each staff takes two and
    // two extras remain; the entries 1 and 3 send them to the first and third staff, which gives
    // 3, 2 and 3.
    const int16_t table[kMostDistributionStaves] = {1, 3, 3, 0, 0, 0, 0, 0};
    std::ostringstream out;
    for (int16_t k = 0; k < staves; ++k) {
        int16_t count = 0;
        const int16_t first = ComputeStaffShare(staves, notes, k, onePerStaff, mode, direction, table, &count);
        out << (k ? " " : "") << first << "+" << count;
    }
    return out.str();
}

// Seven notes on three staves are two each and one extra, so the cases differ just in where that
// extra lands. With one note a staff the first round uses up three notes and the other four are
// extras, hence 5, 1 and 1. Left-out extras show as a gap at the end: 0+2 2+2 4+2 covers six notes
// and the seventh belongs to no staff.
TEST(StaffDistributionShareTest, EachStaffTakesItsShareInFillOrder) {
    struct Case {
        const char* name;
        int16_t staves, notes;
        bool onePerStaff;
        int32_t mode, direction;
        const char* expected;
    };
    const Case cases[] = {
        {"seven notes on three staves, extras to the top", 3, 7, false, 0, 0, "0+3 3+2 5+2"},
        {"the same from the bottom: the top staff is filled last", 3, 7, false, 0, 1, "0+2 2+2 4+3"},
        {"extras to the bottom", 3, 7, false, 1, 0, "0+2 2+2 4+3"},
        {"one note a staff: four extras to the top", 3, 7, true, 0, 0, "0+5 5+1 6+1"},
        {"extras by the table (staves 1, 3, 3)", 3, 8, false, 2, 0, "0+3 3+2 5+3"},
        {"extras left out", 3, 7, false, 3, 0, "0+2 2+2 4+2"},
        {"fewer notes than staves", 3, 2, true, 0, 0, "0+1 1+1 2+0"},
        {"an unknown mode: every first index 0", 2, 5, false, 9, 0, "0+2 0+2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shares(c.staves, c.notes, c.onePerStaff, c.mode, c.direction), c.expected) << c.name;
}

class StaffDistributionTest : public ScoreTest {
protected:
    // Measure 1 of the score's slots 1 to last distributed from slot 1 as one undo step.
    static void DistributeFirstMeasure(int16_t lastSlot) {
        // The region runs from the start of measure 1 to kEndOfMeasure of the same measure, so
        // measure 2 of the scores built here is outside it.
        SCVREGION region{};
        region.start = {kScoreIUList, 1, 1, 0};
        region.end = {kScoreIUList, lastSlot, 1, kEndOfMeasure};
        // A failed ASSERT returns from this helper alone, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE; otherwise the test would go on with a transaction left open.
        ASSERT_NE(StartEditTransaction(4100), 0u);
        ASSERT_TRUE(DistributeMeasureToStaves(region, {kScoreIUList, 1, 1, 0}, 0, true));
        ASSERT_TRUE(EndEditTransaction(true, true));
    }
};

// Writes a bar before each entry of layer 0 and then its tones in stored order, lowest first in
// these scores: "| 0 32" is one chord, "| 64 | 48" two single notes.
std::string DistributedTones(int16_t staff, int16_t measure) {
    const TGRAF graph = LoadedLayer(staff, measure, 0);
    std::ostringstream out;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& e = graph.entries[i];
        out << (i ? " |" : "|");
        if (e.IsRest())
            out << " rest";
        // Runs for rests too, so a rest that still holds notes prints both and fails the
        // comparison.
        for (int n = 0; n < e.numNotes; ++n)
            out << " " << e.notes[n].tcd;
    }
    return out.str();
}

// Each chord is dealt from its highest note down: 0 32 64 puts 64 on staff 1, 32 on staff 2 and 0
// on staff 3. The chord 16 48 runs out after staff 2, and staff 3 needs a rest there to keep its
// second half filled.
TEST_F(StaffDistributionTest, ChordsOfOneStaffAreSpreadOverThreeFromTheTopAsOneUndoStep) {
    ScoreBuilder().Measures(2).Staff(1).Staff(2).Staff(3).Layer(1, 1, 0,
                                                                {Note(HALF, {0, 32, 64}), Note(HALF, {16, 48})});
    GetStaffDistributionSettings().staffCount = 3;
    const std::string before = ScoreBuilder::Dump();
    ASSERT_NO_FATAL_FAILURE(DistributeFirstMeasure(1));
    EXPECT_EQ(DistributedTones(1, 1), "| 64 | 48");
    EXPECT_EQ(DistributedTones(2, 1), "| 32 | 16");
    EXPECT_EQ(DistributedTones(3, 1), "| 0 | rest") << "a chord of two notes leaves the third staff a rest";
    // Step 0 is the state before the distribution. The whole dump is compared, so anything left
    // behind on staves 2 and 3 would show as well.
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

// With two source staves the notes are regrouped by onset, not by staff. At the start 0, 32 and 64
// sound together: one goes to each staff and the extra to the bottom, so staff 2 gets 0 and 32. At
// the second half just 48 starts, and a single note goes to the top staff.
TEST_F(StaffDistributionTest, SeveralStavesShareTheirNotesThroughANoteListNotatedAnew) {
    ScoreBuilder()
        .Measures(2)
        .Staff(1)
        .Staff(2)
        .Layer(1, 1, 0, {Note(WHOLE, {0, 32})})
        .Layer(2, 1, 0, {Note(HALF, {64}), Note(HALF, {48})});
    GetStaffDistributionSettings().staffCount = 2;
    SCVREGION region{};
    region.start = {kScoreIUList, 1, 1, 0};
    region.end = {kScoreIUList, 2, 1, kEndOfMeasure};
    ASSERT_TRUE(DistributeMeasureToStaves(region, {kScoreIUList, 1, 1, 0}, 0, true));
    // Three notes struck together, one a staff and the extra one to the bottom staff; then F alone, to the top.
    EXPECT_EQ(DistributedTones(1, 1), "| 64 | 48");
    EXPECT_EQ(DistributedTones(2, 1), "| 0 32");
}

// The dot offset of the entry's note of the tone, 0 for none.
int16_t DotOffsetOfTone(const TENTRY& e, int16_t tone) {
    // Dot offsets are filed under the entry number and the note's ID, not its place in the chord,
    // so the tone is first turned into an ID and that into a record index. Index 0 is a valid
    // record; a negative one means the note has no offset.
    for (int n = 0; n < e.numNotes; ++n)
        if (e.notes[n].tcd == tone)
            if (const int16_t at = FindDotOffsetIndex(e.entnum, static_cast<int>(e.notes[n].GetNoteID())); at >= 0) {
                DotOffset record;
                LoadEntryDetailInci(DetailTag::DotOffset, e.entnum, at, &record);
                return record.x;
            }
    return 0;
}

// The distribution writes new entries and removes the old ones, so details filed under the old
// entry numbers would be lost unless they are carried over to the new ones.
TEST_F(StaffDistributionTest, NotesWrittenAnewThroughTheNoteListKeepTheirDetailsAsOneUndoStep) {
    ScoreBuilder()
        .Measures(2)
        .Staff(1)
        .Staff(2)
        .Layer(1, 1, 0, {Note(WHOLE, {0, 32})})
        .Layer(2, 1, 0, {Note(HALF, {64}), Note(HALF, {48})});
    // Loaded before the distribution, these graphs keep the old entry numbers for the check at the
    // end that the entries are gone.
    const TGRAF first = LoadedLayer(1, 1, 0), second = LoadedLayer(2, 1, 0);
    // The offset 5 goes to tone 32, the upper note of the whole-note chord, and 7 to tone 64.
    // Different values show which note a detail came from.
    ASSERT_TRUE(SetDotOffset(first.entries[0].entnum, static_cast<int16_t>(first.entries[0].notes[1].GetNoteID()), 5));
    ASSERT_TRUE(
        SetDotOffset(second.entries[0].entnum, static_cast<int16_t>(second.entries[0].notes[0].GetNoteID()), 7));
    GetStaffDistributionSettings().staffCount = 2;
    const std::string before = ScoreBuilder::Dump();
    ASSERT_NO_FATAL_FAILURE(DistributeFirstMeasure(2));
    const TGRAF top = LoadedLayer(1, 1, 0), bottom = LoadedLayer(2, 1, 0);
    // These are ASSERTs because the lines below index the entries by position, such as the top
    // staff's second one.
    ASSERT_EQ(DistributedTones(1, 1), "| 64 | 48");
    ASSERT_EQ(DistributedTones(2, 1), "| 0 32");
    EXPECT_EQ(DotOffsetOfTone(top.entries[0], 64), 7) << "the top note took its dot offset to the top staff";
    EXPECT_EQ(DotOffsetOfTone(top.entries[1], 48), 0);
    EXPECT_EQ(DotOffsetOfTone(bottom.entries[0], 32), 5) << "and the chord's upper note kept its own";
    EXPECT_EQ(DotOffsetOfTone(bottom.entries[0], 0), 0);
    for (const TGRAF* source : {&first, &second})
        for (int i = 0; i < source->GetEntryCount(); ++i)
            EXPECT_FALSE(EntryExists(source->entries[i].entnum)) << "the written-over music went";
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

// Each entry as onset:notated length (actual length when it differs), tones; then each tuplet.
std::string Rhythm(int16_t staff, int16_t measure) {
    const TGRAF graph = LoadedLayer(staff, measure, 0);
    std::ostringstream out;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& e = graph.entries[i];
        // Onset and lengths are in ticks, a quarter being 1024. An entry of a tuplet sounds
        // shorter than it is notated, so the slash part appears there and plain entries stay
        // short, as in "1024:1024".
        out << (i ? " " : "") << e.elldur << ":" << e.dura;
        if (e.actdur != e.dura)
            out << "/" << e.actdur;
        if (e.IsVoice2())
            out << "v2";
    }
    for (int i = 0; i < graph.GetTupletCount(); ++i) {
        TupletRec t;
        graph.GetTuplet(i, t);
        // The tuplet's span comes first, then its ratio: a triplet of eighths ends in
        // "3x512:2x512".
        out << " [" << t.stoff << "-" << t.enoff << " " << t.tpDef.tupNum << "x" << t.tpDef.tupSymDur << ":"
            << t.tpDef.refNum << "x" << t.tpDef.refDur << "]";
    }
    return out.str();
}

// Staff 2 repeats tone 0 on each beat. Where a beat has a note on both staves the higher one goes
// to the top, and notes inside the tuplets sound alone and go there too, so staff 1 gets back its
// own run and staff 2 its quarters.
TEST_F(StaffDistributionTest, TupletsOfTheSourcesAreWrittenAgainThroughTheNoteList) {
    ScoreBuilder().Measures(2).Staff(1).Staff(2).Layer(
        2, 1, 0, {Note(QUARTER, {0}), Note(QUARTER, {0}), Note(QUARTER, {0}), Note(QUARTER, {0})});
    // Staff 1: a triplet of eighths on beat 1 and a quintuplet of sixteenths on beat 3, after a quarter.
    std::vector<int32_t> run =
        StoreEntryRun({Note(EIGHTH, {32}, EntryFlag::TupletStart), Note(EIGHTH, {48}), Note(EIGHTH, {64}),
                       Note(QUARTER, {80}), Note(SIXTEENTH, {96}, EntryFlag::TupletStart), Note(SIXTEENTH, {112}),
                       Note(SIXTEENTH, {128}), Note(SIXTEENTH, {144}), Note(SIXTEENTH, {160}), Note(QUARTER, {176})});
    // Three eighths in the time of two fill 1024 ticks. The definition is stored under the first
    // entry of the tuplet, run[0], which carries the TupletStart flag; the quintuplet likewise
    // under run[4].
    TupletDef triplet;
    triplet.tupNum = 3;
    triplet.tupSymDur = EIGHTH;
    triplet.refNum = 2;
    triplet.refDur = EIGHTH;
    ASSERT_TRUE(triplet.Save(run[0], 0));
    TupletDef quintuplet;
    quintuplet.tupNum = 5;
    quintuplet.tupSymDur = SIXTEENTH;
    quintuplet.refNum = 4;
    quintuplet.refDur = SIXTEENTH;
    ASSERT_TRUE(quintuplet.Save(run[4], 0));
    StoreFrame(1, 1, 0, run);
    const std::string source = Rhythm(1, 1);
    GetStaffDistributionSettings().staffCount = 2;
    const std::string before = ScoreBuilder::Dump();
    ASSERT_NO_FATAL_FAILURE(DistributeFirstMeasure(2));
    EXPECT_EQ(Rhythm(1, 1), source) << "every onset and length of the tuplets is kept, under the same tuplets";
    EXPECT_EQ(DistributedTones(1, 1), "| 32 | 48 | 64 | 80 | 96 | 112 | 128 | 144 | 160 | 176");
    // No bracketed part follows, so the tuplets of staff 1 have not spread to the lower staff.
    EXPECT_EQ(Rhythm(2, 1), "0:1024 1024:1024 2048:1024 3072:1024");
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

// Fourteen notes start at 0 and the fifteenth a quarter later. The first group stops at twelve,
// six for each staff with the low ones on staff 2; the remaining two split one and one; the last
// note is alone and goes to staff 1.
TEST(StaffDistributionNoteListTest, NotesStruckTogetherFormGroupsOfAtMostTwelve) {
    ScrbList list;
    for (int i = 0; i < 15; ++i) {
        SCRBRECORD r{};
        r.attack = i < 14 ? 0 : QUARTER;
        r.release = r.attack + QUARTER;
        r.notationKey = static_cast<int16_t>(60 + i);
        list.Append(r);
    }
    SCRBRECORD end{};
    // The closing record has no time. EndIndex leaves it out: the loop below prints fifteen
    // numbers, one for each real note.
    end.attack = end.release = kNoTime;
    list.Append(end);
    const int16_t table[kMostDistributionStaves] = {};
    AssignNotesToStaves(list, 2, false, 0, 0, table);
    std::ostringstream out;
    for (int i = 0; i < list.EndIndex(); ++i)
        out << list[i].voiceNumber;
    EXPECT_EQ(out.str(), "222222111111"
                         "21"
                         "1")
        << "12 + 2 notes at the first onset, extras to the top staff";
    ScrbList spare;
    KeepNotesOfStaff(list, spare, 2);
    // Staff 2 has 6 + 1 notes, which stay in the list; the 6 + 1 + 1 of staff 1 move to the spare
    // one. Its first key is 66 because keys 60 to 65 went to staff 2.
    EXPECT_EQ(list.EndIndex(), 7);
    EXPECT_EQ(spare.EndIndex(), 8);
    EXPECT_EQ(spare[0].notationKey, 66) << "the others keep their order";
}

} // namespace
