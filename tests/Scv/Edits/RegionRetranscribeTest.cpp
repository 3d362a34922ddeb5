// Region re-transcription: notes read back as events, tied events joined, an event crossing a barline cut into a
// tied pair, every measure of every staff and layer written anew; windows of more notes than the quantiser's lists
// held keep every note, and beat grids longer than the quantiser's tables are handed over within them.
#include "Scv/Edits/RegionRetranscribe.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "ScoreRegion.h"
#include "Scv/Edits/RegionEdits.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int32_t kRetranscribeCaption = 4100;

// Performed and notated times start out equal. The source entry 7 is an arbitrary number other
// than -1, so that a test can see it being replaced.
SCRBRECORD RetranscribeEvent(int32_t attack, int32_t release, uint8_t key, uint32_t flags = 0) {
    SCRBRECORD e{};
    e.performedAttack = e.attack = attack;
    e.performedRelease = e.release = release;
    e.key = key;
    e.notationKey = key;
    e.flags = ScrbFlag::kInUse | flags;
    e.sourceEntry = 7;
    return e;
}

// Per entry of the layer: position, n or r, duration, ~ when its first note is tied on, ^ when tied from before.
std::string RetranscribedRhythm(int16_t staff, int16_t measure, int layer = 0) {
    // Two half notes with the second tied on read "0n2048 2048n2048~". Only the first note of a
    // chord is looked at for ties.
    const TGRAF frame = LoadedLayer(staff, measure, layer);
    std::string out;
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& e = frame.entries[i];
        out += (i ? " " : "") + std::to_string(e.elldur) + (e.IsNote() ? "n" : "r") + std::to_string(e.actdur);
        if (e.IsNote() && (e.notes[0].flags & NoteFlag::TiedPrevious))
            out += "^";
        if (e.IsNote() && (e.notes[0].flags & NoteFlag::TiedNext))
            out += "~";
    }
    return out;
}

// The notes struck in the layer (a note tied from before is not struck again).
int CountLayerNotes(int16_t staff, int16_t measure) {
    // Validity is tested before the notes are read. A note split into a tied pair counts once, so
    // the count stays the same however the rhythm is divided.
    const TGRAF frame = LoadedLayer(staff, measure, 0);
    int notes = 0;
    for (int i = 0; i < frame.GetEntryCount(); ++i)
        for (int n = 0; frame.entries[i].IsValid() && frame.entries[i].IsNote() && n < frame.entries[i].NoteCount();
             ++n)
            notes += (frame.entries[i].notes[n].flags & NoteFlag::TiedPrevious) ? 0 : 1;
    return notes;
}

// The quantise options are reached through a reference and shared by the whole program, so a test
// changes them for everyone. They are saved before the change and put back before the base class
// tears down.
class RegionRetranscribeTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        saved = GetQuantiseOptions();
        GetQuantiseOptions().fqMode = 0;
        GetQuantiseOptions().resolution = SIXTEENTH;
    }
    void TearDown() override {
        GetQuantiseOptions() = saved;
        ScoreTest::TearDown();
    }
    QuantiseOptions saved;
};

TEST_F(RegionRetranscribeTest, AnEventCrossingTheBarlineIsCutIntoATiedPair) {
    // The event lasts from 3072 to 5120 and the barline is at 4096. The part up to the barline
    // goes to dst, and the rest stays in src for the next measure.
    EventList src{RetranscribeEvent(3072, 5120, 60)}, dst;
    ExtractMeasureEvents(src, dst, 0, 4096);
    ASSERT_EQ(dst.size(), 1u);
    EXPECT_EQ(int32_t{dst[0].attack}, 3072);
    EXPECT_EQ(int32_t{dst[0].release}, 4096);
    EXPECT_TRUE(dst[0].flags & ScrbFlag::kTiedToNext);
    EXPECT_EQ(int32_t{dst[0].sourceEntry}, -1) << "the stored copy no longer names its source";
    ASSERT_EQ(src.size(), 1u);
    // What remains in src keeps its times from the start of the window. They become relative to a
    // measure only when the piece is taken out: 4096 - 4096 = 0 and 5120 - 4096 = 1024.
    EXPECT_EQ(int32_t{src[0].attack}, 4096);
    EXPECT_EQ(int32_t{src[0].release}, 5120);
    EXPECT_TRUE(src[0].flags & ScrbFlag::kTiedFromPrevious);

    dst.clear();
    ExtractMeasureEvents(src, dst, 4096, 8192);
    ASSERT_EQ(dst.size(), 1u);
    EXPECT_EQ(int32_t{dst[0].attack}, 0) << "times relative to the measure";
    EXPECT_EQ(int32_t{dst[0].release}, 1024);
    EXPECT_TRUE(src.empty());
}

TEST_F(RegionRetranscribeTest, AnEventQuantisedBeforeItsMeasureIsKeptAtTheMeasuresStart) {
    // The attack is 96 before the measure at 4096. It is held at 0 instead of becoming -96, and
    // the release becomes 904.
    EventList src{RetranscribeEvent(4000, 5000, 62)}, dst;
    ExtractMeasureEvents(src, dst, 4096, 8192);
    ASSERT_EQ(dst.size(), 1u) << "not dropped";
    EXPECT_EQ(int32_t{dst[0].attack}, 0);
    EXPECT_EQ(int32_t{dst[0].release}, 5000 - 4096);
}

TEST_F(RegionRetranscribeTest, TiedEventsAreJoinedIntoOne) {
    // Key 60 is tied through three events, 0 to 4096, 4096 to 6144 and 6144 to 7168. The event of
    // key 64 stands between them in the list and must neither break the chain nor be drawn into
    // it.
    EventList events{RetranscribeEvent(0, 4096, 60, ScrbFlag::kTiedToNext),
                     RetranscribeEvent(4096, 6144, 60, ScrbFlag::kTiedFromPrevious | ScrbFlag::kTiedToNext),
                     RetranscribeEvent(4096, 5120, 64), RetranscribeEvent(6144, 7168, 60, ScrbFlag::kTiedFromPrevious)};
    JoinTiedEvents(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(int32_t{events[0].release}, 7168) << "the chain of ties collapses into one event";
    EXPECT_FALSE(events[0].flags & ScrbFlag::kTiedToNext);
    EXPECT_EQ(int32_t{events[1].key}, 64);
    // The latest end is 7168, from the first event. The last event in the list ends at 5120, so
    // looking at the last one would not do.
    EXPECT_EQ(LatestEventEnd(events), 7168);
}

TEST_F(RegionRetranscribeTest, TheRegionsMeasuresAreWrittenAnewWithTiesAcrossTheBarlineAsOneUndoStep) {
    ScoreBuilder()
        .Measures(3)
        .Staff(1)
        .Staff(2)
        .Layer(1, 1, 0, {Note(HALF, {0}), WithNoteFlags(Note(HALF, {16}), NoteFlag::TiedNext)})
        .Layer(1, 2, 0, {WithNoteFlags(Note(QUARTER, {16}), NoteFlag::TiedPrevious), Note(QUARTER, {32}), Rest(HALF)})
        .Layer(2, 1, 0, {Note(WHOLE, {0})});
    const std::string before = ScoreBuilder::Dump();
    // Read after the score is built, so that the undo below stops at the finished score and does
    // not take the building back.
    const uint32_t step = GetLastUndoStepNumber();
    bool finished = false;
    // The lambda keeps the result of the retranscription apart from that of RunMassEdit, so both
    // can be checked.
    ASSERT_TRUE(RunMassEdit(kRetranscribeCaption, [&] {
        finished = RetranscribeRegion(ScoreRegion(1, 1, 0, 2, 2, kEndOfMeasure), nullptr);
    }));
    EXPECT_TRUE(finished);
    // The tie over the barline comes back as a tied pair: ~ on the last note of measure 1 and ^ on
    // the first of measure 2. The rest filling the second half of measure 2 is written anew too.
    EXPECT_EQ(RetranscribedRhythm(1, 1), "0n2048 2048n2048~");
    EXPECT_EQ(RetranscribedRhythm(1, 2), "0n1024^ 1024n1024 2048r2048");
    EXPECT_EQ(RetranscribedRhythm(2, 1), "0n4096");
    // An entry number other than 0 shows that the new music was stored as entries.
    EXPECT_NE(LoadedLayer(2, 1, 0).entries[0].entnum, 0);
    ASSERT_TRUE(UndoToStep(step));
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST_F(RegionRetranscribeTest, WindowsOfMoreNotesThanTheQuantisersListsHeldKeepEveryNote) {
    // Three measures of sixteenth-note chords of eight notes: 384 events in one window.
    std::vector<EntrySpec> chords;
    // Sixteen chords of eight notes make 128 notes in a measure, and three measures make 384. The
    // eight tones are one displacement apart, 16 each, so no two notes of a chord coincide.
    for (int i = 0; i < 16; ++i)
        chords.push_back(Note(SIXTEENTH, {0, 16, 32, 48, 64, 80, 96, 112}));
    ScoreBuilder().Measures(3).Staff(1).Layer(1, 1, 0, chords).Layer(1, 2, 0, chords).Layer(1, 3, 0, chords);
    ASSERT_TRUE(RetranscribeRegion(ScoreRegion(1, 1, 0, 1, 3, kEndOfMeasure), nullptr));
    // Counted measure by measure, so that a loss at the end of the window cannot be hidden by
    // another measure.
    for (int16_t m = 1; m <= 3; ++m)
        EXPECT_EQ(CountLayerNotes(1, m), 128) << "measure " << m;
}

TEST_F(RegionRetranscribeTest, BeatGridsLongerThanTheQuantisersTablesStayWithinThem) {
    // Beats of a sixty-fourth note: a window of 16 quarter notes needs far more beat rows than the map holds.
    GetQuantiseOptions().fqMode = 2;
    ScoreBuilder builder;
    // A sixty-fourth lasts 64 units, so 64 beats make 4096, an ordinary whole measure. Sixteen
    // quarter notes then span 16 * 16 = 256 beats.
    builder.Measures(6, 64, 64).Staff(1);
    for (int16_t m = 1; m <= 6; ++m)
        builder.Layer(1, m, 0, {Note(QUARTER, {0}), Note(QUARTER, {16}), Note(QUARTER, {32}), Note(QUARTER, {48})});
    ASSERT_TRUE(RetranscribeRegion(ScoreRegion(1, 1, 0, 1, 6, kEndOfMeasure), nullptr));
    int struck = 0;
    for (int16_t m = 1; m <= 6; ++m)
        struck += CountLayerNotes(1, m);
    // Six measures of four quarter notes make 24. Counting struck notes allows a note to be
    // divided and tied, but not lost or doubled.
    EXPECT_EQ(struck, 24) << "every note is still struck once";
}

TEST_F(RegionRetranscribeTest, OnlyTheCurrentLayerWhenOnlyItIsShownAndSpecialStavesAreSkipped) {
    // Two tied halves become one whole note where the music is written anew.
    const std::vector<EntrySpec> tiedHalves{WithNoteFlags(Note(HALF, {0}), NoteFlag::TiedNext),
                                            WithNoteFlags(Note(HALF, {0}), NoteFlag::TiedPrevious)};
    // Layer 1 of staff 1 tests the layer limit. Staff 2 has its music in layer 0, the current one,
    // so only its special kind can keep it from being rewritten.
    ScoreBuilder()
        .Measures(1)
        .Staff(1)
        .Staff(2)
        .Layer(1, 1, 0, tiedHalves)
        .Layer(1, 1, 1, tiedHalves)
        .Layer(2, 1, 0, tiedHalves);
    // Records of the staff list are counted from 0, so 1 is the second staff, while the region
    // below counts its staves from 1.
    INSTUSED second(kScoreIUList, 1);
    second.SetKind(kIUSpecialStaff);
    ASSERT_TRUE(second.Save(kScoreIUList, 1, false));
    ASSERT_EQ(GetCurrentLayer(), 0);
    // The setting holds for the whole program, so it is switched off again right after the edit
    // and before anything is checked.
    SetShowCurrentLayerOnly(true);
    ASSERT_TRUE(RetranscribeRegion(ScoreRegion(1, 1, 0, 2, 1, kEndOfMeasure), nullptr));
    SetShowCurrentLayerOnly(false);
    EXPECT_EQ(RetranscribedRhythm(1, 1, 0), "0n4096") << "the current layer is written anew";
    EXPECT_EQ(RetranscribedRhythm(1, 1, 1), "0n2048~ 2048n2048^") << "another layer stays";
    EXPECT_EQ(RetranscribedRhythm(2, 1, 0), "0n2048~ 2048n2048^") << "the special staff stays";
}

} // namespace
