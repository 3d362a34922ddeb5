// Ties toggled on the notes of a frame: with the same note of the neighbouring entry as a pair or alone, on the
// note of a step or on every note, and carried across the barline to the stored entry of the neighbouring measure,
// found there by step in the same key and by sounding pitch across a key change.
#include "Mensor/Graf/Drvr/Layout/TieToggle.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/EntryStore.h"
#include "Mensor/Graf/Drvr/Layout/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/ToneCode.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Displacements as tone codes (no alteration).
constexpr int16_t kStep0 = 0;
constexpr int16_t kStep2 = 2 << ToneCodeBits::DisplacementShift;
constexpr int16_t kStep4 = 4 << ToneCodeBits::DisplacementShift;
constexpr uint16_t kGMajor = 1;

// Per note of an entry: - no tie, ~ tied to the next, ^ tied from the previous, x both; entries apart.
std::string Ties(const TGRAF& frame) {
    std::string out;
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        out += i ? " " : "";
        for (int n = 0; n < frame.entries[i].numNotes; ++n) {
            const uint32_t f = frame.entries[i].notes[n].flags;
            const bool next = f & NoteFlag::TiedNext, previous = f & NoteFlag::TiedPrevious;
            out += next && previous ? 'x' : next ? '~' : previous ? '^' : '-';
        }
    }
    return out;
}

std::string StoredTies(int16_t measure) {
    return Ties(LoadedLayer(1, measure, 0));
}

class TieToggleTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder()
            .Measures(2)
            .Staff(1)
            .Layer(1, 1, 0, {Note(HALF, {kStep0, kStep2}), Note(HALF, {kStep0, kStep4})})
            .Layer(1, 2, 0, {Note(HALF, {kStep0, kStep2}), Note(HALF, {kStep4})});
        key.LoadForMeasure(1, 1);
    }
    KeySigInfo key;
};

TEST_F(TieToggleTest, APairIsTiedAndUntiedWithinTheFrame) {
    TGRAF frame = LoadedLayer(1, 1, 0);
    EXPECT_TRUE(ToggleTie(frame, 0, kTieForward, 0, key, 1, 1, 0));
    EXPECT_EQ(Ties(frame), "~- ^-") << "the note on the step and the same note of the next entry";
    EXPECT_TRUE(ToggleTie(frame, 0, kTieForward, 0, key, 1, 1, 0));
    EXPECT_EQ(Ties(frame), "-- --") << "toggled twice: both as before";
    EXPECT_TRUE(ToggleTie(frame, 1, kTieBackward, 0, key, 1, 1, 0));
    EXPECT_EQ(Ties(frame), "~- ^-") << "backward from the later entry";
}

TEST_F(TieToggleTest, ANoteWithoutItsPartnerIsTiedAloneAndEveryNoteWhenNoneIsOnTheStep) {
    TGRAF frame = LoadedLayer(1, 1, 0);
    EXPECT_EQ(ToggleEntryTies(frame.entries[0], &frame.entries[1], 1, key, kTieForward), TieToggleResult::StartAlone)
        << "no note on step 1: every note; the last has no partner";
    EXPECT_EQ(Ties(frame), "~~ ^-");
    EXPECT_EQ(ToggleEntryTies(frame.entries[0], &frame.entries[1], 2, key, kTieForward), TieToggleResult::StartAlone);
    EXPECT_EQ(Ties(frame), "~- ^-") << "a note whose next entry lacks it keeps only its own flag";
    EXPECT_EQ(ToggleEntryTies(frame.entries[0], nullptr, 0, key, kTieBackward), TieToggleResult::EndAlone);
    EXPECT_EQ(Ties(frame), "x- ^-");
}

TEST_F(TieToggleTest, TheLastNoteOfAMeasureIsTiedIntoTheNextMeasuresFirstEntry) {
    TGRAF frame = LoadedLayer(1, 1, 0);
    EXPECT_TRUE(ToggleTie(frame, 1, kTieForward, 0, key, 1, 1, 0));
    EXPECT_EQ(Ties(frame), "-- ~-");
    EXPECT_EQ(StoredTies(2), "^- -") << "the stored first entry of the next measure takes the tie end";
    EXPECT_TRUE(ToggleTie(frame, 1, kTieForward, 0, key, 1, 1, 0));
    EXPECT_EQ(StoredTies(2), "-- -") << "untied there too";

    TGRAF next = LoadedLayer(1, 2, 0);
    EXPECT_TRUE(ToggleTie(next, 0, kTieBackward, 4, key, 1, 2, 0));
    EXPECT_EQ(Ties(next), "^^ -") << "no note on step 4: every note of the entry";
    EXPECT_EQ(StoredTies(1), "-- ~-") << "backward from the first entry: the same note of the previous measure's last";
}

TEST_F(TieToggleTest, AcrossAKeyChangeTheNoteIsFoundBySoundingPitch) {
    MSPEC spec(2);
    spec.key = kGMajor;
    ASSERT_TRUE(spec.Save());
    KeySigInfo g;
    g.LoadForMeasure(1, 2);
    ASSERT_FALSE(g.Equals(key));
    // In the next measure, the note that sounds as the source's step-0 note (another displacement there).
    const TGRAF source = LoadedLayer(1, 1, 0);
    const int sounding =
        key.NoteToMidi(source.entries[1].notes[0], NotePitchContext(&key, source.entries[1].ef, 0), 0, 0);
    int alteration = 0;
    const int displacement = g.StepOfKeyNumber(sounding, &alteration);
    ASSERT_EQ(alteration, 0);
    ASSERT_NE(displacement, 0);
    ScoreBuilder().Layer(
        1, 2, 0, {Note(WHOLE, {kStep0, static_cast<int16_t>(displacement << ToneCodeBits::DisplacementShift)})});
    TGRAF frame = LoadedLayer(1, 1, 0);
    EXPECT_TRUE(ToggleTie(frame, 1, kTieForward, 0, key, 1, 1, 0));
    const TGRAF next = LoadedLayer(1, 2, 0);
    for (int n = 0; n < next.entries[0].numNotes; ++n) {
        const NoteRec& note = next.entries[0].notes[n];
        EXPECT_EQ((note.flags & NoteFlag::TiedPrevious) != 0, note.tcd != kStep0)
            << "the same sounding pitch takes the tie, not the same displacement";
    }
}

} // namespace
