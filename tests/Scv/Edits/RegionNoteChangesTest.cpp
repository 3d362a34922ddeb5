// Note changes over a region (steps, intervals, stems, respelling; percussion staves and mirrors left alone) and
// key changes that keep the lines, transpose, move an octave or leave the notes.
#include "Scv/Edits/RegionNoteChanges.h"

#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Scv/Edits/RegionEdits.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// Tone codes: a displacement above the tonic and a signed alteration.
int16_t ToneOf(int displacement, int alteration = 0) {
    // An alteration of 0 leaves the note as the key has it, so ToneOf(4) is the fifth above the
    // tonic with no accidental of its own.
    return NoteRec::PackToneCode(displacement, alteration, false, nullptr);
}

// The tone codes of the layer's notes as displacement/alteration, entry by entry.
std::string Tones(int16_t staff, int16_t measure) {
    // Reads layer 0 and decodes the notes in stored order. A blank goes before each item but the
    // first, so the half-note chord 0, 4 and the half note 3 read "0/0 4/0 3/0".
    const TGRAF graph = LoadedLayer(staff, measure, 0);
    std::ostringstream out;
    for (int i = 0; i < graph.GetEntryCount(); ++i)
        for (int n = 0; n < graph.entries[i].numNotes; ++n) {
            int alteration = 0;
            const int displacement = graph.entries[i].notes[n].DecodeToneCode(0, &alteration);
            out << (i || n ? " " : "") << displacement << "/" << alteration;
        }
    return out.str();
}

// Slots are the staves' places in the score list, counted from 1. The end position kEndOfMeasure
// takes in the last measure whole.
SCVREGION Measures(int16_t firstSlot, int16_t lastSlot, int16_t first, int16_t last) {
    SCVREGION region{};
    region.start = {kScoreIUList, firstSlot, first, 0};
    region.end = {kScoreIUList, lastSlot, last, kEndOfMeasure};
    return region;
}

// Measure 3 stays empty on both staves, which leaves room for a mirror. Staff 2 has music in
// measure 1 only, so a region over both staves also meets an empty frame.
class RegionNoteChangesTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder()
            .Measures(3)
            .Staff(1)
            .Staff(2)
            .Layer(1, 1, 0, {Note(HALF, {ToneOf(0), ToneOf(4)}), Note(HALF, {ToneOf(3)})})
            .Layer(1, 2, 0, {Note(WHOLE, {ToneOf(1)})})
            .Layer(2, 1, 0, {Note(WHOLE, {ToneOf(2)})});
    }
};

TEST_F(RegionNoteChangesTest, StepsAndIntervalsMoveTheNotesOfTheRegionOnly) {
    NoteChangeOptions steps;
    steps.steps = 2;
    // The result tells whether a mirror was met: false here, true in the mirror test below. The
    // notes 0, 4 and 3 each rise by 2.
    EXPECT_FALSE(ApplyNoteChanges(Measures(1, 1, 1, 1), steps, 0));
    EXPECT_EQ(Tones(1, 1), "2/0 6/0 5/0");
    EXPECT_EQ(Tones(1, 2), "1/0") << "outside the region";
    EXPECT_EQ(Tones(2, 1), "2/0") << "another staff";
    NoteChangeOptions down;
    down.interval = -1; // a second down: one step, no alteration
    ApplyNoteChanges(Measures(1, 2, 2, 2), down, 0);
    EXPECT_EQ(Tones(1, 2), "0/0");
}

TEST_F(RegionNoteChangesTest, PercussionStavesAndMirrorsAreLeftAndMirrorsReported) {
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadRecord(2));
    // The flag must be saved to the staff record before the edit, since the edit is given only a
    // region and the options.
    spec.flag |= StaffFlag::Percussion;
    ASSERT_TRUE(spec.Save(2));
    // Measure 2 of staff 1 is mirrored into the empty measure 3, so the region edited next holds a
    // mirror as well as a percussion staff.
    ASSERT_FALSE(CreateMirrorFrames(Measures(1, 1, 2, 2), {kScoreIUList, 1, 3, 0}, nullptr, 0));
    NoteChangeOptions steps;
    steps.steps = -1;
    EXPECT_TRUE(ApplyNoteChanges(Measures(1, 2, 1, 3), steps, 0));
    // A mirror in the region does not stop the edit: the ordinary notes still drop a step, 0, 4, 3
    // to -1, 3, 2.
    EXPECT_EQ(Tones(1, 1), "-1/0 3/0 2/0");
    EXPECT_EQ(Tones(2, 1), "2/0");
}

TEST_F(RegionNoteChangesTest, StemsUpThenDownLeaveTheStemsDown) {
    NoteChangeOptions stems;
    stems.stemsUp = stems.stemsDown = true;
    ApplyNoteChanges(Measures(1, 1, 1, 1), stems, 0);
    const TGRAF graph = LoadedLayer(1, 1, 0);
    // Masking both bits and finding StemFixed alone means fixed and pointing down, so down wins
    // when both directions are asked for.
    EXPECT_EQ(graph.entries[0].ef & (EntryFlag::StemFixed | EntryFlag::StemUp), EntryFlag::StemFixed);
    // stemsUp is still set from before, so this second edit frees the stems and fixes them up in
    // one call.
    stems.stemsDown = false;
    stems.freeStems = true;
    ApplyNoteChanges(Measures(1, 1, 1, 1), stems, 0);
    EXPECT_EQ(LoadedLayer(1, 1, 0).entries[1].ef & (EntryFlag::StemFixed | EntryFlag::StemUp),
              EntryFlag::StemFixed | EntryFlag::StemUp)
        << "a free stem is then fixed up again";
}

TEST_F(RegionNoteChangesTest, AKeyChangeFromCToDKeepsLinesTransposesOrMovesAnOctaveByMode) {
    constexpr uint16_t kCMajor = 0, kDMajor = 2;
    struct Case {
        const char* name;
        int mode;
        const char* expected;
    };
    // D lies one step above C, so a note keeping its line drops one displacement, 4 to 3. Keeping
    // its pitch too, C becomes the lowered seventh of D, -1/-1, and F the lowered third, 2/-1,
    // while G is natural in both keys, 3/0.
    const Case cases[] = {
        {"keep the lines", kKeyChangeKeepLines, "-1/0 3/0 2/0"},
        {"transpose: the sounding pitch on the step below", kKeyChangeTranspose, "-1/-1 3/0 2/-1"},
        {"respell from the pitch", kKeyChangeRespell, "-1/-1 3/0 2/-1"},
        {"an octave up only into a lower key", kKeyChangeOctaveUp, "0/0 4/0 3/0"},
        {"an octave down into a higher key", kKeyChangeOctaveDown, "-7/0 -3/0 -4/0"},
        {"no change", kKeyChangeNone, "0/0 4/0 3/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the score so that a case starts from 0, 4, 3 and not from what the case before
        // it left.
        SetUp();
        ApplyKeyChange(c.mode, 1, kCMajor, kDMajor, true, 0);
        EXPECT_EQ(Tones(1, 1), c.expected);
        EXPECT_EQ(Tones(1, 2), "1/0") << "only the measure of the change";
    }
}

} // namespace
