// The tie ends of a frame written back: found in the frame or in the next measure's first entry for every tie start,
// taken from the previous measure's last entry for the leading notes, by sounding pitch across a key change; and a
// save of an edit (its tie check) leaving no note tied from a note that no longer ties into it.
#include "Mensor/Graf/Drvr/Layout/Entries/TieContinuation.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>

// Named apart from the tie toggling's test helpers, which share a unit with these.
namespace tie_continuation {
namespace {

// Checks how tie ends are brought into line with the tie starts before them, inside a frame and
// over both of its barlines. UpdateTieEnds edits the graph it is given in memory, while a mark in
// the next measure goes to the stored entry, so tests compare the graph for one and reload the
// layer for the other. The last test reaches the same rules through SaveFrame. Marks are compared
// as strings with one character per note and a space between entries: ~ is a tie start, ^ a tie
// end, - neither.
constexpr int16_t kStep0 = 0;
constexpr int16_t kStep2 = 2 << ToneCodeBits::DisplacementShift;
constexpr int16_t kStep4 = 4 << ToneCodeBits::DisplacementShift;
constexpr uint16_t kGMajor = 1;
// An unmatched start at the end of the measure is removed only with both bits set: without
// NextMeasure, a missing partner there is not acted on.
constexpr int kBothOptions = TieEndOption::NextMeasure | TieEndOption::RemoveUnmatched;

// Reads the stored layer afresh, so it shows what was written and not what a graph in memory
// holds.
std::string StoredTies(int16_t measure) {
    return TieMarks(LoadedLayer(1, measure, 0));
}

int32_t FirstEntry(int16_t measure) {
    return LoadedLayer(1, measure, 0).entries[0].entnum;
}

// Needs a layer with at least one entry, since the index is the entry count less one.
int32_t LastEntry(int16_t measure) {
    const TGRAF frame = LoadedLayer(1, measure, 0);
    return frame.entries[frame.GetEntryCount() - 1].entnum;
}

class TieContinuationTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(3).Staff(1);
    }
    // Passes the entries on either side of the measure. The result is true in the tests where the
    // graph's own marks change and false at the backward repeat, where they stay.
    bool Update(TGRAF& frame, int16_t measure, int options) {
        // Measure 1 has nothing before it; entry number 0 stands for no previous entry.
        const int32_t previous = measure > 1 ? LastEntry(static_cast<int16_t>(measure - 1)) : 0;
        return UpdateTieEnds(frame, previous, FirstEntry(static_cast<int16_t>(measure + 1)), 1, measure,
                             MSPEC(measure).GetMeasureDuration(false), options);
    }
};

TEST_F(TieContinuationTest, ATieOutOfTheMeasureIsMarkedInTheNextOnlyWhenAskedAndLosesAnUnmatchedStartOnlyThen) {
    // The third and fourth rows have the same music and differ only in NextMeasure, which decides
    // whether the unmatched start survives.
    const struct {
        const char* what;
        int options;
        int16_t nextNote;
        const char* frame;
        const char* next;
    } cases[] = {
        {"without the next measure: nothing marked there", 0, kStep2, "- ~", "-"},
        {"with it: the same note takes the tie end", TieEndOption::NextMeasure, kStep2, "- ~", "^"},
        {"no partner, removal without the next measure: the start is kept", TieEndOption::RemoveUnmatched, kStep4,
         "- ~", "-"},
        {"no partner in the next measure, removal asked: the start goes", kBothOptions, kStep4, "- -", "-"},
        {"no partner, no removal: the start is kept", TieEndOption::NextMeasure, kStep4, "- ~", "-"},
    };
    for (const auto& c : cases) {
        // Both layers are written again for every row, because a row may leave a tie end stored in
        // measure 2 that would spoil the next.
        ScoreBuilder()
            .Layer(1, 1, 0, {Note(HALF, {kStep0}), WithNoteFlags(Note(HALF, {kStep2}), NoteFlag::TiedNext)})
            .Layer(1, 2, 0, {Note(WHOLE, {c.nextNote})});
        TGRAF frame = LoadedLayer(1, 1, 0);
        Update(frame, 1, c.options);
        EXPECT_EQ(TieMarks(frame), c.frame) << c.what;
        EXPECT_EQ(StoredTies(2), c.next) << c.what;
    }
}

TEST_F(TieContinuationTest, ATieInsideTheFrameFindsTheNoteStartingWhereItEnds) {
    // The chord runs from 0 to QUARTER, so its ties look at the entry starting at QUARTER: step 2
    // is there, step 0 is not. The third note ends at 3 * QUARTER, where only step 2 starts, so
    // its step 4 start goes too.
    ScoreBuilder().Layer(1, 1, 0,
                         {WithNoteFlags(Note(QUARTER, {kStep0, kStep2}), NoteFlag::TiedNext), Note(QUARTER, {kStep2}),
                          WithNoteFlags(Note(QUARTER, {kStep4}), NoteFlag::TiedNext), Note(QUARTER, {kStep2})});
    TGRAF frame = LoadedLayer(1, 1, 0);
    EXPECT_TRUE(Update(frame, 1, kBothOptions));
    EXPECT_EQ(TieMarks(frame), "-~ ^ - -") << "the partner of step 2 is tied from it; steps 0 and 4 have none: untied";
}

TEST_F(TieContinuationTest, TheLeadingNotesAreTiedFromThePreviousMeasureOnlyWhenItsLastEntryTiesIntoThem) {
    // The tone code list limits the tie start to step 2 of the first chord, while all three notes
    // of the second begin with a tie end. The update must turn ^^^ into -^-.
    ScoreBuilder()
        .Layer(1, 1, 0, {WithNoteFlags(Note(WHOLE, {kStep0, kStep2}), NoteFlag::TiedNext, {kStep2})})
        .Layer(1, 2, 0, {WithNoteFlags(Note(WHOLE, {kStep0, kStep2, kStep4}), NoteFlag::TiedPrevious)});
    TGRAF frame = LoadedLayer(1, 2, 0);
    // Options are 0: correcting the leading notes from the previous measure depends on neither
    // option.
    EXPECT_TRUE(Update(frame, 2, 0));
    EXPECT_EQ(TieMarks(frame), "-^-") << "step 0 is not tied there, step 4 is not there at all";
}

TEST_F(TieContinuationTest, InTheFirstMeasureTheLeadingNotesLoseTheirTieEnds) {
    ScoreBuilder().Layer(1, 1, 0,
                         {WithNoteFlags(Note(HALF, {kStep0}), NoteFlag::TiedPrevious | NoteFlag::TiedNext),
                          WithNoteFlags(Note(HALF, {kStep0}), NoteFlag::TiedPrevious)});
    TGRAF frame = LoadedLayer(1, 1, 0);
    // Only the tie end of the leading note may go; its tie start is a separate flag and must
    // survive. The second entry starts at HALF, where that tie ends.
    EXPECT_TRUE(Update(frame, 1, 0));
    EXPECT_EQ(TieMarks(frame), "~ ^") << "the second note keeps its tie end: the first ties into it";
}

TEST_F(TieContinuationTest, AcrossAKeyChangeThePartnerIsTheSameSoundingPitch) {
    // The key must be saved before the KeySigInfo objects load it, or both measures would give the
    // same key.
    MSPEC spec(2);
    spec.key = kGMajor;
    ASSERT_TRUE(spec.Save());
    KeySigInfo c, g;
    c.LoadForMeasure(1, 1);
    g.LoadForMeasure(1, 2);
    ASSERT_TRUE(g.Differs(c));
    ScoreBuilder().Layer(1, 1, 0, {WithNoteFlags(Note(WHOLE, {kStep2}), NoteFlag::TiedNext)});
    const TGRAF source = LoadedLayer(1, 1, 0);
    // Takes the pitch the note has in measure 1's key, then asks measure 2's key which step sounds
    // the same. That step is the partner's tone code.
    const int sounding = c.NoteToMidi(source.entries[0].notes[0], NotePitchContext(&c, source.entries[0].ef, 0), 0, 0);
    int alteration = 0;
    const int displacement = g.StepOfKeyNumber(sounding, &alteration);
    // With no alteration, the displacement alone makes up the tone code built next.
    ASSERT_EQ(alteration, 0);
    const auto there = static_cast<int16_t>(displacement << ToneCodeBits::DisplacementShift);
    ASSERT_NE(there, kStep2) << "the same sounding pitch has another tone code in the other key";
    // The chord holds both candidates, so matching by tone code would mark the wrong note instead
    // of simply finding none.
    ScoreBuilder().Layer(1, 2, 0, {Note(WHOLE, {kStep2, there})});
    TGRAF frame = LoadedLayer(1, 1, 0);
    Update(frame, 1, TieEndOption::NextMeasure);
    const TGRAF next = LoadedLayer(1, 2, 0);
    // Compares two booleans per note, so it demands the tie end on the matching pitch and its
    // absence on the other.
    for (int n = 0; n < next.entries[0].numNotes; ++n)
        EXPECT_EQ((next.entries[0].notes[n].flags & NoteFlag::TiedPrevious) != 0, next.entries[0].notes[n].tcd == there)
            << "the note sounding the same takes the tie, not the one of the same tone code";
}

TEST_F(TieContinuationTest, ABackwardRepeatStopsTiesIntoTheNextMeasure) {
    MSPEC spec(1);
    // The repeat is on measure 1, the measure before the frame under test, and has to be saved
    // before the update reads it.
    spec.meflag |= MeasureFlag::Flag2 | MeasureFlag::BackwardRepeat;
    ASSERT_TRUE(spec.Save());
    ScoreBuilder()
        .Layer(1, 1, 0, {WithNoteFlags(Note(WHOLE, {kStep2}), NoteFlag::TiedNext)})
        .Layer(1, 2, 0, {WithNoteFlags(Note(WHOLE, {kStep2}), NoteFlag::TiedPrevious)});
    TGRAF frame = LoadedLayer(1, 2, 0);
    // The notes on both sides match and measure 1 does start a tie, so it is the repeat that keeps
    // the two apart; the loaded tie end is left as it was.
    EXPECT_FALSE(Update(frame, 2, 0)) << "the previous measure's last entry is not looked at";
    EXPECT_EQ(TieMarks(frame), "^");
}

TEST_F(TieContinuationTest, AnEditedFrameSavedWithItsTieCheckClearsTheStaleTieEndOfTheNextMeasure) {
    ScoreBuilder()
        .Layer(1, 1, 0, {WithNoteFlags(Note(WHOLE, {kStep2}), NoteFlag::TiedNext)})
        .Layer(1, 2, 0, {WithNoteFlags(Note(HALF, {kStep2}), NoteFlag::TiedPrevious), Note(HALF, {kStep2})});
    TGRAF frame = LoadedLayer(1, 1, 0);
    // Only the pitch changes; TiedNext stays set. Measure 2 still begins on step 2, so its stored
    // tie end has lost its source.
    frame.entries[0].notes[0].tcd = kStep4;
    frame.SaveFrame(1, 1, 0, nullptr, TGRAF::kCheckTies, false, false, 0);
    EXPECT_EQ(StoredTies(2), "- -") << "the note no longer tied into";
    EXPECT_EQ(StoredTies(1), "~") << "the tie start stays without its partner";

    frame = LoadedLayer(1, 1, 0);
    frame.entries[0].notes[0].tcd = kStep2;
    // Putting step 2 back restores the tie end on the leading note alone. The second half note has
    // the same pitch but starts at HALF, not where the tie arrives.
    frame.SaveFrame(1, 1, 0, nullptr, TGRAF::kCheckTies, false, false, 0);
    EXPECT_EQ(StoredTies(2), "^ -") << "tied into again";

    TGRAF second = LoadedLayer(1, 2, 0);
    second.entries[0].notes[0].flags &= ~NoteFlag::TiedPrevious;
    // Here the check works backwards: measure 1 still ties into this note, so the flag cleared in
    // the graph is set again on saving.
    second.SaveFrame(1, 2, 0, nullptr, TGRAF::kCheckTies, false, false, 0);
    EXPECT_EQ(StoredTies(2), "^ -") << "the leading note saved without its tie end takes it back";
    second = LoadedLayer(1, 2, 0);
    second.entries[0].notes[0].flags &= ~NoteFlag::TiedPrevious;
    // Same edit with options 0: the cleared flag reaches the store although measure 1 still holds
    // the tie start.
    second.SaveFrame(1, 2, 0, nullptr, 0, false, false, 0);
    EXPECT_EQ(StoredTies(2), "- -") << "a save without the tie check writes the graph as it is";
}

} // namespace
} // namespace tie_continuation
