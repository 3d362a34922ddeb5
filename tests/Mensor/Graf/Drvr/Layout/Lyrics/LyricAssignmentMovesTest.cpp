// Lyric syllables placed with the mouse: click assignment and its walk along the notes, shifting and renumbering
// the syllables from a note, and cloning a region's lyric onto other staves and measures.
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricAssignmentMoves.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int16_t kPlacedVerse = DetailTag::VerseLyricAssign;

class LyricAssignmentMovesTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        builder.Measures(2).Staff(1).Staff(2);
    }
    // The entries of the staff's measures, in order.
    static std::vector<int32_t> Entries(int16_t staff, std::initializer_list<int16_t> measures) {
        std::vector<int32_t> out;
        for (int16_t m : measures) {
            const TGRAF frame = LoadedLayer(staff, m, 0);
            for (int i = 0; i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid(); ++i)
                out.push_back(frame.GetEntry(i)->entnum);
        }
        return out;
    }
    static LyricAssign Syllable(int16_t syllable) {
        LyricAssign a;
        a.words[0] = 1;
        a.words[1] = syllable;
        return a;
    }
    // The verse-1 syllables of the entries, "-" for none, several joined by "+".
    static std::string Syllables(const std::vector<int32_t>& entries) {
        std::string out;
        for (int32_t e : entries) {
            if (!out.empty())
                out += ' ';
            std::string here;
            LyricAssign a;
            for (int16_t k = 0; LoadLyricAssignment(kPlacedVerse, e, k, a, nullptr); ++k)
                if (AssignmentLyricNumber(a) == 1)
                    here += (here.empty() ? "" : "+") + std::to_string(AssignmentSyllable(a));
            ENTRYREC record;
            const bool flagged = LoadEntry(e, record) && (record.flags & EntryFlag::Lyrics);
            EXPECT_EQ(flagged, !here.empty()) << "entry " << e;
            out += here.empty() ? "-" : here;
        }
        return out;
    }
    void Assign(const std::vector<int32_t>& entries, std::initializer_list<int> syllables) {
        size_t i = 0;
        for (int s : syllables) {
            if (s > 0) {
                ASSERT_TRUE(AddLyricAssignment(kPlacedVerse, entries[i], Syllable(static_cast<int16_t>(s))));
            }
            ++i;
        }
    }
    ScoreBuilder builder;
};

TEST_F(LyricAssignmentMovesTest, ACtrlClickWalksTheNotesOnceEachAndStopsWhenTheLyricIsUsedUp) {
    // A tied pair, a rest, a grace note and a voice-2 note take no syllable of their own.
    builder.Layer(1, 1, 0,
                  {Note(QUARTER), WithNoteFlags(Note(QUARTER), NoteFlag::TiedNext), Note(QUARTER), Rest(QUARTER),
                   Note(EIGHTH, {0}, EntryFlag::Grace), Note(QUARTER, {0}, EntryFlag::Voice2)});
    builder.Layer(1, 2, 0, {Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER)});
    builder.Text(TextTag::Verse, 1, "a b c d");
    const std::vector<int32_t> e = Entries(1, {1, 2});
    SetCurrentSyllable(1);
    EXPECT_EQ(AssignSyllablesFrom(1, 1, 0, e[0]), 2);
    EXPECT_EQ(Syllables(e), "1 2 - - - - 3 4 - -");
    EXPECT_EQ(CurrentSyllable(), 1);
    EXPECT_TRUE(IsTieContinuation(e[2]));
    EXPECT_FALSE(IsTieContinuation(e[1]));
    // An entry outside the measure's frame assigns nothing.
    EXPECT_EQ(AssignSyllablesFrom(1, 1, 0, e[7]), 1);
    EXPECT_EQ(Syllables(e), "1 2 - - - - 3 4 - -");
}

TEST_F(LyricAssignmentMovesTest, SingleClicksTakeTheSyllablesInTurnAndStartAgainAfterTheLast) {
    builder.Layer(1, 1, 0, {Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER)});
    builder.Text(TextTag::Verse, 1, "one two");
    const std::vector<int32_t> e = Entries(1, {1});
    SetCurrentSyllable(1);
    EXPECT_TRUE(AssignSyllableToEntry(e[0]));
    bool assigned = false;
    EXPECT_FALSE(AssignSyllableToEntry(e[1], &assigned));
    EXPECT_TRUE(assigned);
    EXPECT_EQ(CurrentSyllable(), 1);
    EXPECT_TRUE(AssignSyllableToEntry(e[2]));
    EXPECT_EQ(Syllables(e), "1 2 1 -");
    // No entry, or a syllable the lyric does not have, assigns nothing.
    EXPECT_FALSE(AssignSyllableToEntry(0, &assigned));
    EXPECT_FALSE(assigned);
    SetCurrentSyllable(3);
    EXPECT_FALSE(AssignSyllableToEntry(e[3], &assigned));
    EXPECT_FALSE(assigned);
    EXPECT_EQ(Syllables(e), "1 2 1 -");
}

TEST_F(LyricAssignmentMovesTest, ShiftingMovesTheSyllablesOfARunOneNoteAlong) {
    builder.Layer(1, 1, 0, {Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER)});
    builder.Layer(1, 2, 0, {Note(QUARTER), Rest(QUARTER), Note(QUARTER), Note(QUARTER)});
    builder.Text(TextTag::Verse, 1, "a b c d e f");
    const std::vector<int32_t> e = Entries(1, {1, 2});
    struct Case {
        const char* before;
        std::initializer_list<int> syllables;
        size_t start;
        bool toEnd;
        int direction;
        const char* after;
    };
    const Case cases[] = {
        // Forward up to the first note without the lyric: the clicked note is left empty.
        {"four then a gap", {1, 2, 3, 4, 0, 0, 5, 0}, 0, false, 1, "- 1 2 3 4 - 5 -"},
        // Backward from an empty note: the run's last note is left empty; rests are passed over.
        {"backward", {0, 1, 2, 3, 0, 0, 5, 0}, 0, false, -1, "1 2 3 - - - 5 -"},
        {"over the rest", {0, 0, 0, 1, 2, 0, 3, 4}, 3, false, 1, "- - - - 1 - 2 4+3"},
        // To the end of the voice.
        {"to the end", {1, 0, 2, 0, 0, 0, 0, 0}, 0, true, 1, "- 1 - 2 - - - -"},
    };
    for (const Case& c : cases) {
        for (int32_t entry : e)
            while (RemoveLyricAssignment(kPlacedVerse, entry, 0)) {
            }
        Assign(e, c.syllables);
        EXPECT_TRUE(MoveLyricAssignments(c.toEnd, e[c.start], kPlacedVerse, 1, c.direction)) << c.before;
        EXPECT_EQ(Syllables(e), c.after) << c.before;
    }
    // The last note of the voice has nowhere to go.
    EXPECT_FALSE(MoveLyricAssignments(false, e[7], kPlacedVerse, 1, 1));
}

TEST_F(LyricAssignmentMovesTest, RenumberingFromANoteStaysWithinTheLyric) {
    builder.Layer(1, 1, 0, {Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER)});
    builder.Text(TextTag::Verse, 1, "a b c");
    const std::vector<int32_t> e = Entries(1, {1});
    Assign(e, {1, 2, 3, 0});
    EXPECT_TRUE(RenumberLyricFromEntry(e[0], kPlacedVerse, 1, true));
    EXPECT_EQ(Syllables(e), "1 1 2 -");
    EXPECT_TRUE(RenumberLyricFromEntry(e[2], kPlacedVerse, 1, false));
    EXPECT_EQ(Syllables(e), "1 1 3 -");
    EXPECT_FALSE(RenumberLyricFromEntry(e[3], kPlacedVerse, 1, true));
}

TEST_F(LyricAssignmentMovesTest, CloningCopiesTheLyricToNotesAtTheSamePlaces) {
    builder.Layer(1, 1, 0, {Note(QUARTER), Note(QUARTER), Note(HALF)});
    builder.Layer(2, 1, 0, {Note(QUARTER), Note(QUARTER), Note(HALF)});
    // Measure 2 of staff 2: notes at other places but the first and the last.
    builder.Layer(2, 2, 0, {Note(EIGHTH), Note(QUARTER + EIGHTH), Note(HALF)});
    builder.Text(TextTag::Verse, 1, "a b c");
    const std::vector<int32_t> source = Entries(1, {1});
    Assign(source, {1, 2, 3});
    BaselineRecord baseline;
    baseline.offset = -200;
    ASSERT_TRUE(SaveLyricBaseline(baseline, kPlacedVerse, 0, 1, 1, false));
    const LyricCloneSource region{0, 1, 1, 1, 1};
    EXPECT_FALSE(CloneLyric(region, LyricCloneTarget{0, 1, 1}, kPlacedVerse, 1, -1));
    EXPECT_EQ(Syllables(source), "1 2 3");

    EXPECT_TRUE(CloneLyric(region, LyricCloneTarget{0, 2, 1}, kPlacedVerse, 1, -1));
    EXPECT_EQ(Syllables(Entries(2, {1})), "1 2 3");
    BaselineRecord copied;
    ASSERT_GE(FindLyricBaseline(copied, kPlacedVerse, 0, 2, 1), 0);
    EXPECT_EQ(copied.offset, -200);
    EXPECT_TRUE(CloneLyric(region, LyricCloneTarget{0, 2, 2}, kPlacedVerse, 1, -1));
    EXPECT_EQ(Syllables(Entries(2, {2})), "1 - 3");
    // Another layer only: nothing of layer 1 is copied.
    EXPECT_FALSE(CloneLyric(region, LyricCloneTarget{0, 1, 2}, kPlacedVerse, 1, 1));
}

} // namespace
