// Multimeasure rests made over the empty measures of a score: one rest for a run, broken where a key change, a
// repeat or a region's number asks for its own measure; too short runs stay measures. The pages are kept as
// display-list dumps (page-MultimeasureRests-NAME.png in the test folder shows each page).
#include "PageLayoutFixture.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MultimeasureRestCreation.h"

#include <string>
#include <utility>
#include <vector>

namespace multimeasure_rest_creation_test {

// Quarter notes in the measures given, the others empty.
void NotesIn(ScoreBuilder& b, int16_t measures, std::initializer_list<int16_t> withNotes) {
    // Measures outside the list get no layer, which makes them the empty measures that rests can
    // cover.
    b.Measures(measures).Staff(1);
    for (int16_t m : withNotes)
        b.Layer(1, m, 0, {Note(QUARTER, {0}), Note(QUARTER, {16}), Note(QUARTER, {32}), Note(QUARTER, {16})});
}

void KeyFrom(int16_t first, int16_t key) {
    // The key is stored in each measure, so it is written up to the last one. Set in the first
    // alone, it would make a second key change one measure later.
    for (int16_t m = first; m <= MSPEC::CountMeasures(); ++m) {
        MSPEC spec(m);
        spec.key = key;
        ASSERT_TRUE(spec.Save());
    }
}

// The rests of the document as (first measure, stopBefore).
std::vector<std::pair<int16_t, int16_t>> Rests() {
    std::vector<std::pair<int16_t, int16_t>> rests;
    MultimeasureRest rest;
    // Next moves m to the first measure of the next stored rest and returns false when there are
    // no more.
    for (int16_t m = 0; MultimeasureRest::Next(m);)
        if (rest.Load(m))
            rests.emplace_back(m, rest.stopBefore);
    return rests;
}

// A text expression on staff 1 at the measure: its definition's flags, the assignment's flags.
void BreakingExpressionAt(int16_t measure, uint16_t definitionFlags, uint16_t assignmentFlags) {
    // The 18 words fill the three incidents saved below. Word 5 holds the definition's flags,
    // where 0x0400 makes the expression break rests.
    int16_t definition[18] = {};
    definition[5] = static_cast<int16_t>(definitionFlags);
    definition[13] = 7;
    ASSERT_TRUE(SaveOtherIncis(OtherTag::TextExprDef, 1, 0, 3, definition));
    ScoreExpressionRecord record;
    // Points to definition 1, saved just above; without it the assignment would have no flags to
    // break a rest with.
    record.dynumber = 1;
    record.staffAssign = 1;
    record.flag = assignmentFlags;
    ASSERT_GE(AppendMeasureExpression(measure, record), 0);
}

// The names also form the names of the expected dump and of the page picture, so a renamed score
// needs its files renamed.
const NamedScore kRestScores[] = {
    {"TwelveMeasures",
     [](ScoreBuilder& b) {
         NotesIn(b, 14, {1, 14});
         // The notes in measures 1 and 14 bound the run, which leaves measures 2 to 13.
         ASSERT_TRUE(CreateMultimeasureRests(0, 1, 14));
     }},
    {"BrokenByAKeyChange",
     [](ScoreBuilder& b) {
         NotesIn(b, 14, {1, 14});
         // The keys must be in place before the rests are made, since the runs are split at that
         // time: here into 2-7 and 8-13.
         KeyFrom(8, 2);
         ASSERT_TRUE(CreateMultimeasureRests(0, 1, 14));
     }},
};

class MultimeasureRestCreationTest : public PageLayoutTest {};

TEST_F(MultimeasureRestCreationTest, RestsDrawIntoThePagesDisplayList) {
    for (const NamedScore& score : kRestScores) {
        SCOPED_TRACE(score.name);
        StartAfresh(score);
        BeginBitmap(96);
        const std::string dump = DrawAndDump(1);
        ExpectMatchesFile(dump, std::string("Mensor/Graf/Drvr/Notation/expected/rests/") + score.name + ".txt");
        // Ends the drawing begun by BeginBitmap before the page is compared with its PDF.
        GetGState().EndDrawing();
        ExpectPdfMatchesScreen(std::string("page-MultimeasureRests-") + score.name, 300);
    }
}

TEST_F(MultimeasureRestCreationTest, EmptyRunsBecomeRestsBrokenWhereAMeasureMustShow) {
    // In the expected pairs the second number is the measure after the rest: {2, 14} covers 2 to
    // 13. A break leaves no gap, as in {2, 6}, {6, 14}, while a measure with music is left out, as
    // in {2, 6}, {7, 14}.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::pair<int16_t, int16_t>> rests;
    } cases[] = {
        {"twelve empty measures", [] {}, {{2, 14}}},
        {"a key change", [] { KeyFrom(8, 2); }, {{2, 8}, {8, 14}}},
        {"a forward repeat",
         [] {
             MSPEC spec(5);
             // A forward repeat stands at the start of measure 5, so a new rest begins with that
             // measure.
             spec.meflag |= MeasureFlag::ForwardRepeat;
             ASSERT_TRUE(spec.Save());
         },
         {{2, 5}, {5, 14}}},
        {"a backward repeat",
         [] {
             MSPEC spec(5);
             // A backward repeat stands at the end of measure 5, so the measure still belongs to
             // the first rest and the break comes one later than for a forward repeat.
             spec.meflag |= MeasureFlag::BackwardRepeat;
             ASSERT_TRUE(spec.Save());
         },
         {{2, 6}, {6, 14}}},
        {"a closing barline",
         [] {
             MSPEC spec(5);
             spec.meflag |= MeasureFlag::EndsMultimeasureRest;
             ASSERT_TRUE(spec.Save());
         },
         {{2, 6}, {6, 14}}},
        {"a chord symbol in measure 6 counts as music",
         [] {
             const int16_t chord[6] = {};
             ASSERT_TRUE(SaveDetailInci(DetailTag::ChordAssign, 1, 6, 0, chord));
         },
         {{2, 6}, {7, 14}}},
        {"slash notation over measure 6 counts as music",
         [] {
             ScoreBuilder b;
             NotationStyle(1, AltNotationKind::Slash, 6, 6, b);
         },
         {{2, 6}, {7, 14}}},
        {"blank notation with rests does not",
         [] {
             ScoreBuilder b;
             NotationStyle(1, AltNotationKind::BlankWithRests, 6, 6, b);
         },
         {{2, 14}}},
        {"an expression at measure 6 that breaks rests", [] { BreakingExpressionAt(6, 0x0400, 0); }, {{2, 6}, {6, 14}}},
        {"one that does not break them", [] { BreakingExpressionAt(6, 0, 0); }, {{2, 14}}},
        {"one hidden in the score", [] { BreakingExpressionAt(6, 0x0400, 0x1000); }, {{2, 14}}},
        {"two hidden notes in measure 6 are no music",
         [] {
             // With more than one entry, hidden ones are passed over, and nothing is left to count
             // as music. A single hidden entry is treated differently, as a later case shows.
             ScoreBuilder().Layer(1, 6, 0, {Note(HALF, {0}, EntryFlag::Hidden), Note(HALF, {16}, EntryFlag::Hidden)});
         },
         {{2, 14}}},
        {"one of them shown is",
         [] {
             ScoreBuilder().Layer(1, 6, 0, {Note(HALF, {0}, EntryFlag::Hidden), Note(HALF, {16})});
         },
         {{2, 6}, {7, 14}}},
        {"a lone hidden entry still counts",
         [] { ScoreBuilder().Layer(1, 6, 0, {Note(WHOLE, {0}, EntryFlag::Hidden)}); },
         {{2, 6}, {7, 14}}},
        {"music in measure 3 leaves a single empty measure before it",
         [] { ScoreBuilder().Layer(1, 3, 0, {Note(WHOLE, {0})}); },
         {{4, 14}}},
        {"a region that numbers every fourth measure and breaks rests",
         [] {
             MeasNumbRegion region;
             region.InitDefault();
             MeasNumbScorePartData d = region.GetData();
             d.flags = MeasNumbScorePartData::kEveryN;
             d.flags2 = MeasNumbScorePartData::kBreaksRests;
             // Numbers fall on measures 1, 5, 9 and 13, and a rest must begin at each. Measure 13
             // is then alone before the music in 14, too short for a rest, so the last pair ends
             // at 13.
             d.incidence = 4;
             region.SetData(d, true);
             ASSERT_TRUE(region.Save(0));
         },
         {{2, 5}, {5, 9}, {9, 13}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new document, or the change made by the one before would still break
        // the runs.
        TearDown();
        SetUp();
        ScoreBuilder b;
        NotesIn(b, 14, {1, 14});
        // Has to come before the rests are made, because they are not adjusted to later changes by
        // themselves.
        c.change();
        CreateMultimeasureRests(0, 1, 14);
        EXPECT_EQ(Rests(), c.rests);
    }
}

TEST_F(MultimeasureRestCreationTest, ALoneWholeRestIsMusicUnlessAskedToBeSeenAsARest) {
    ScoreBuilder b;
    b.Measures(3).Staff(1);
    b.Layer(1, 1, 0, {Rest(WHOLE)});
    b.Layer(1, 2, 0, {Rest(HALF), Rest(HALF)});
    EXPECT_TRUE(StaffMeasureHasMusic(1, 1, nullptr));
    // The flag carries a question in and an answer out. Passed as true, it asks for a lone whole
    // rest to be seen as a rest; it comes back true only if the measure holds one.
    bool wholeRest = true;
    EXPECT_FALSE(StaffMeasureHasMusic(1, 1, &wholeRest));
    EXPECT_TRUE(wholeRest);
    // The answer replaces the question, so the flag is set again before the next call.
    wholeRest = true;
    EXPECT_TRUE(StaffMeasureHasMusic(1, 2, &wholeRest)) << "drawn rests";
    EXPECT_FALSE(wholeRest);
    wholeRest = true;
    EXPECT_FALSE(StaffMeasureHasMusic(1, 3, &wholeRest)) << "no frame";
    // Measure 3 gives no music, just as measure 1 did, and the flag tells them apart: nothing is
    // there, not even a whole rest.
    EXPECT_FALSE(wholeRest);
}

TEST_F(MultimeasureRestCreationTest, TheRecordsOfARangeAreFoundAndDeleted) {
    ScoreBuilder b;
    NotesIn(b, 14, {1, 14});
    KeyFrom(8, 2);
    ASSERT_TRUE(CreateMultimeasureRests(0, 1, 14));
    EXPECT_TRUE(IsMeasureInMultimeasureRest(7));
    EXPECT_FALSE(IsMeasureInMultimeasureRest(14)) << "the stopBefore measure";
    int16_t first = 0, last = 0;
    // Touching the range is enough: the rest begins at 8, before the 9 asked for, and the range
    // may run past the last measure. The results are the first and last measures covered, so 13
    // and not the stopBefore 14.
    ASSERT_TRUE(FindMultimeasureRests(9, 20, first, last));
    EXPECT_EQ(first, 8);
    EXPECT_EQ(last, 13);
    // Measure 5 lies inside the rest from 2 to 7, which is deleted whole, and its full span is
    // reported.
    ASSERT_TRUE(DeleteMultimeasureRests(5, 5, first, last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 7);
    EXPECT_EQ(Rests(), (std::vector<std::pair<int16_t, int16_t>>{{8, 14}}));
    EXPECT_FALSE(DeleteMultimeasureRests(1, 1, first, last));
    // When no rest is touched, first comes back as -1.
    EXPECT_EQ(first, -1);
}

TEST_F(MultimeasureRestCreationTest, RebuildingMakesTheRestsOfTheRangeAgainOverTheMeasuresTheyCovered) {
    using Rests_ = std::vector<std::pair<int16_t, int16_t>>;
    // In mode 0 a rest must be in the range: with music in 5, the rest over 2-7 becomes 2-4 and
    // 6-7. In mode 1 the range grows over empty neighbours: from 10 it reaches 9 and 13, stopped
    // by the music in 8 and 14, and the dropped rest over 2-7 is not made again.
    struct Case {
        const char* what;
        int mode;
        int16_t first, last;
        bool dropRests;
        int result;
        Rests_ rests;
    } cases[] = {
        {"music entered in a rest's measure 5 splits it", 0, 5, 5, false, 1, {{2, 5}, {6, 8}, {9, 14}}},
        {"a range without rests is left alone", 0, 8, 8, false, 0, {{2, 8}, {9, 14}}},
        {"in the second list the empty measures around the range become a rest", 1, 10, 10, true, 1, {{9, 14}}},
        {"from measure 1 on, only forwards", 1, 1, 1, true, 1, {{2, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ScoreBuilder b;
        NotesIn(b, 14, {1, 8, 14});
        IULIST(0).SaveAll(kPageViewSecondList, false);
        ASSERT_TRUE(CreateMultimeasureRests(0, 1, 14));
        // The rebuild reports a page number, so the pages must exist before it runs.
        EnsurePagesExist();
        ASSERT_EQ(Rests(), (Rests_{{2, 8}, {9, 14}}));
        int16_t first = 0, last = 0;
        if (c.dropRests)
            DeleteMultimeasureRests(1, 14, first, last);
        // This applies to both cases of mode 0. In the second, the rest over measure 5 stays
        // although the measure now has music, because just measure 8 is looked at.
        if (c.mode == 0)
            b.Layer(1, 5, 0, {Note(WHOLE, {0})});
        int16_t page = 0;
        EXPECT_EQ(RebuildMultimeasureRests(c.mode, c.first, c.last, true, &page), c.result);
        EXPECT_EQ(Rests(), c.rests);
        // The page is set when rests were made again; otherwise it keeps the 0 it was given.
        EXPECT_EQ(page, c.result == 1 && !c.rests.empty() ? 1 : 0);
    }
}

} // namespace multimeasure_rest_creation_test
