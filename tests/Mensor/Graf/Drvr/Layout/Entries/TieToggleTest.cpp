// Ties toggled on the notes of a frame: with the same note of the neighbouring entry as a pair or alone, on the
// note of a step or on every note, and carried across the barline to the stored entry of the neighbouring measure,
// found there by step in the same key and by sounding pitch across a key change.
#include "Mensor/Graf/Drvr/Layout/Entries/TieToggle.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Displacements as tone codes (no alteration).
constexpr int16_t kStep0 = 0;
constexpr int16_t kStep2 = 2 << ToneCodeBits::DisplacementShift;
constexpr int16_t kStep4 = 4 << ToneCodeBits::DisplacementShift;
constexpr uint16_t kGMajor = 1;

// Reads the layer back from the store, so a tie shows here only once it has been saved;
// TieMarks(frame) shows the frame in memory. In the marks each note is one character and a space
// parts the entries: "~" tied forward, "^" tied back, "x" both, "-" neither.
std::string StoredTies(int16_t measure) {
    return TieMarks(LoadedLayer(1, measure, 0));
}

class TieToggleTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // Step 0 is in both entries of measure 1 and in the first of measure 2, so it can tie
        // inside the frame and over the barline. Steps 2 and 4 have no match in a neighbouring
        // entry of measure 1, which gives the cases without a partner.
        ScoreBuilder()
            .Measures(2)
            .Staff(1)
            .Layer(1, 1, 0, {Note(HALF, {kStep0, kStep2}), Note(HALF, {kStep0, kStep4})})
            .Layer(1, 2, 0, {Note(HALF, {kStep0, kStep2}), Note(HALF, {kStep4})});
        // Loaded after the builder has stored the measures and the staff, since the key is looked
        // up by staff and measure.
        key.LoadForMeasure(1, 1);
    }
    KeySigInfo key;
};

TEST_F(TieToggleTest, APairIsTiedAndUntiedWithinTheFrame) {
    TGRAF frame = LoadedLayer(1, 1, 0);
    EXPECT_TRUE(ToggleTie(frame, 0, kTieForward, 0, key, 1, 1, 0));
    EXPECT_EQ(TieMarks(frame), "~- ^-") << "the note on the step and the same note of the next entry";
    EXPECT_TRUE(ToggleTie(frame, 0, kTieForward, 0, key, 1, 1, 0));
    EXPECT_EQ(TieMarks(frame), "-- --") << "toggled twice: both as before";
    // Starting from the later entry sets the same two flags as the forward toggle from the earlier
    // one.
    EXPECT_TRUE(ToggleTie(frame, 1, kTieBackward, 0, key, 1, 1, 0));
    EXPECT_EQ(TieMarks(frame), "~- ^-") << "backward from the later entry";
}

TEST_F(TieToggleTest, ANoteWithoutItsPartnerIsTiedAloneAndEveryNoteWhenNoneIsOnTheStep) {
    TGRAF frame = LoadedLayer(1, 1, 0);
    // Step 1 matches no note, so steps 0 and 2 are both toggled. Step 0 finds its partner in the
    // next entry and marks it "^"; step 2 finds none, which makes the result StartAlone.
    EXPECT_EQ(ToggleEntryTies(frame.entries[0], &frame.entries[1], 1, key, kTieForward), TieToggleResult::StartAlone)
        << "no note on step 1: every note; the last has no partner";
    EXPECT_EQ(TieMarks(frame), "~~ ^-");
    // This toggles step 2 off again; the pair on step 0 is left as it was.
    EXPECT_EQ(ToggleEntryTies(frame.entries[0], &frame.entries[1], 2, key, kTieForward), TieToggleResult::StartAlone);
    EXPECT_EQ(TieMarks(frame), "~- ^-") << "a note whose next entry lacks it keeps only its own flag";
    // With a null neighbour only the entry's own flag can change. The note already tied forward is
    // now tied back as well, hence "x".
    EXPECT_EQ(ToggleEntryTies(frame.entries[0], nullptr, 0, key, kTieBackward), TieToggleResult::EndAlone);
    EXPECT_EQ(TieMarks(frame), "x- ^-");
}

TEST_F(TieToggleTest, TheLastNoteOfAMeasureIsTiedIntoTheNextMeasuresFirstEntry) {
    TGRAF frame = LoadedLayer(1, 1, 0);
    // Entry 1 is the last of the frame, so its partner is not in the frame but in the stored first
    // entry of measure 2.
    EXPECT_TRUE(ToggleTie(frame, 1, kTieForward, 0, key, 1, 1, 0));
    EXPECT_EQ(TieMarks(frame), "-- ~-");
    EXPECT_EQ(StoredTies(2), "^- -") << "the stored first entry of the next measure takes the tie end";
    EXPECT_TRUE(ToggleTie(frame, 1, kTieForward, 0, key, 1, 1, 0));
    EXPECT_EQ(StoredTies(2), "-- -") << "untied there too";

    TGRAF next = LoadedLayer(1, 2, 0);
    // The entry holds steps 0 and 2, so asking for step 4 toggles both. Only step 0 is also in the
    // last entry of measure 1, so only that note is tied forward there.
    EXPECT_TRUE(ToggleTie(next, 0, kTieBackward, 4, key, 1, 2, 0));
    EXPECT_EQ(TieMarks(next), "^^ -") << "no note on step 4: every note of the entry";
    EXPECT_EQ(StoredTies(1), "-- ~-") << "backward from the first entry: the same note of the previous measure's last";
}

TEST_F(TieToggleTest, AcrossAKeyChangeTheNoteIsFoundBySoundingPitch) {
    // Only measure 2 changes key, and it must be saved before g is loaded from it.
    MSPEC spec(2);
    spec.key = kGMajor;
    ASSERT_TRUE(spec.Save());
    KeySigInfo g;
    g.LoadForMeasure(1, 2);
    // If both keys were equal the partner would be sought by step, and the test would not reach
    // the search by pitch.
    ASSERT_FALSE(g.Equals(key));
    // In the next measure, the note that sounds as the source's step-0 note (another displacement there).
    const TGRAF source = LoadedLayer(1, 1, 0);
    const int sounding =
        key.NoteToMidi(source.entries[1].notes[0], NotePitchContext(&key, source.entries[1].ef, 0), 0, 0);
    int alteration = 0;
    // Turns the sounding pitch back into a step of the new key. The tone code below is built from
    // the displacement alone, so the alteration has to be zero, and the step must differ from 0 or
    // both notes of the chord would be the same.
    const int displacement = g.StepOfKeyNumber(sounding, &alteration);
    ASSERT_EQ(alteration, 0);
    ASSERT_NE(displacement, 0);
    // The step-0 note is a decoy: it has the displacement of the source note but another pitch.
    ScoreBuilder().Layer(
        1, 2, 0, {Note(WHOLE, {kStep0, static_cast<int16_t>(displacement << ToneCodeBits::DisplacementShift)})});
    TGRAF frame = LoadedLayer(1, 1, 0);
    EXPECT_TRUE(ToggleTie(frame, 1, kTieForward, 0, key, 1, 1, 0));
    // Loaded after the toggle, because the tie end is written to the stored entry.
    const TGRAF next = LoadedLayer(1, 2, 0);
    for (int n = 0; n < next.entries[0].numNotes; ++n) {
        const NoteRec& note = next.entries[0].notes[n];
        EXPECT_EQ((note.flags & NoteFlag::TiedPrevious) != 0, note.tcd != kStep0)
            << "the same sounding pitch takes the tie, not the same displacement";
    }
}

TEST_F(TieToggleTest, AStaffPositionGivesTheFirstNoteInTheKeyAndTheClef) {
    MSPEC spec(2);
    spec.key = kGMajor;
    ASSERT_TRUE(spec.Save());
    KeySigInfo g;
    g.LoadForMeasure(1, 2);
    // Steps from middle C to the tonic of measure 2. A position there counts from the tonic, so
    // middle C itself comes out as -gSteps.
    const int gSteps = g.GetAttributes().harmRefer + g.GetTonalCentre();
    ASSERT_NE(gSteps, 0);
    StaffSpec percussion(1);
    percussion.flag |= StaffFlag::Percussion;
    const int16_t treble = 0;
    // The staff position of middle C in this clef. In C the step is the position less this value:
    // position 0 gives -middleC.
    const int middleC = GetClefDef(treble).adjust;
    const struct {
        const char* what;
        int16_t measure;
        const StaffSpec* spec;
        int position, step;
    } cases[] = {
        {"middle C in C", 1, nullptr, middleC, 0},
        {"the top line in C", 1, nullptr, 0, -middleC},
        {"the same line in G: a step from the tonic", 2, nullptr, middleC, -gSteps},
        {"a percussion staff's fixed middle C", 1, &percussion, -10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeySigInfo at;
        at.LoadForMeasure(1, c.measure);
        TENTRY entry;
        // Starts as a floating rest so that the check below can see the flag cleared.
        entry.ef = EntryFlag::Valid | EntryFlag::FloatingRest;
        // The last argument is true only for the row in measure 2, and that is the row where
        // PitchFromPosition is expected to stay clear.
        SetFirstNoteFromStaffPosition(entry, treble, 1, c.measure, at, c.spec, c.position, c.measure == 2);
        ASSERT_EQ(entry.numNotes, 1);
        // The shift drops the alteration bits and leaves the displacement, which is negative in
        // some rows.
        EXPECT_EQ(entry.notes[0].tcd >> ToneCodeBits::DisplacementShift, c.step);
        EXPECT_EQ(entry.notes[0].GetNoteID(), kSlotWithoutId) << "an id comes when the entry is stored";
        EXPECT_FALSE(entry.ef & EntryFlag::FloatingRest);
        EXPECT_EQ((entry.xef & ExtraFlag::PitchFromPosition) != 0, c.measure != 2) << "kept with the keep flag";
    }
}

TEST_F(TieToggleTest, RemovingTheNoteOfAStepOrEveryNote) {
    const struct {
        const char* what;
        std::vector<int16_t> notes;
        uint32_t flags;
        int step;
        bool removed;
        int left;
    } cases[] = {
        {"the note of the step", {kStep0, kStep2}, 0, 2, true, 1},
        {"no note on the step: every note, a rest is left", {kStep0, kStep2}, 0, 4, true, 0},
        {"a continuation keeps its single note", {kStep0}, EntryFlag::Voice2, 0, false, 1},
        {"a rest", {}, 0, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TENTRY entry;
        // A row without notes is built as a floating rest, the others as notes with the row's
        // extra flags.
        entry.ef = EntryFlag::Valid | c.flags | (c.notes.empty() ? EntryFlag::FloatingRest : EntryFlag::Note);
        entry.ReserveNotes(static_cast<int>(c.notes.size()));
        for (size_t n = 0; n < c.notes.size(); ++n)
            entry.notes[n].tcd = c.notes[n];
        EXPECT_EQ(RemoveNoteAtStep(entry, c.step, key), c.removed);
        EXPECT_EQ(entry.IsNote() ? entry.NoteCount() : 0, c.left);
        // Of steps 0 and 2 the second was removed, so the survivor must be step 0.
        if (c.left == 1 && c.removed) {
            EXPECT_EQ(entry.notes[0].tcd, kStep0);
        }
        if (c.left == 0) {
            EXPECT_TRUE(entry.ef & EntryFlag::FloatingRest) << "a rest that floats";
        }
    }
}

} // namespace
