// The handles that drawing offers to the special tools: stems, dots of notes and rests, and accidentals, kept only
// for the layer the tools work on when it is the current layer.
#include "PageLayoutFixture.h"

#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/LayerVisibility.h"
#include "Mensor/Graf/Drvr/EntryGraphics.h"
#include "Mensor/Graf/Drvr/SpecialToolsHandles.h"
#include "Mensor/Graf/Output/DrawColors.h"

#include <vector>

namespace {

// Handles are appended in the order drawing reports them, and the first test relies on that order
// when it indexes the lists.
struct Collected : SpecialToolsCollector {
    // The layer counts from 0, so 0 here is the score's layer 1.
    int16_t layer = 0;
    std::vector<StemHandle> stems;
    std::vector<BeamHandle> beams;
    std::vector<SecondaryBeamHandle> secondary;
    std::vector<DotHandle> dots;
    std::vector<AccidentalHandle> accidentals;
    int16_t ToolsLayer() const override { return layer; }
    void Stem(const StemHandle& h) override { stems.push_back(h); }
    void Beam(const BeamHandle& h) override { beams.push_back(h); }
    void SecondaryBeam(const SecondaryBeamHandle& h) override { secondary.push_back(h); }
    void Dot(const DotHandle& h) override { dots.push_back(h); }
    void Accidental(const AccidentalHandle& h) override { accidentals.push_back(h); }
};

// The second argument of PackToneCode is the alteration: 1 here, against 0 for the other notes of
// the score.
int16_t Sharp(int step) {
    return NoteRec::PackToneCode(step, 1, false, nullptr);
}

// Layer 1: a C sharp quarter, a dotted quarter G with its stem drawn as a custom shape, an eighth rest and a
// dotted quarter rest. Layer 2: a whole note. Measure 2: an eighth and two sixteenths beamed, then rests.
void HandleScore() {
    // Expected handles follow from this music. The stems are two in measure 1 and three in measure
    // 2, which makes five; the whole note in layer 2 adds none.
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    b.Layer(1, 1, 0,
            {Note(QUARTER, {Sharp(0)}),
             Note(QUARTER + EIGHTH, {NoteRec::PackToneCode(4, 0, false, nullptr)}, EntryFlag::StemAlterations),
             Rest(EIGHTH), Rest(QUARTER + EIGHTH)});
    b.Layer(1, 1, 1, {Note(WHOLE, {NoteRec::PackToneCode(-3, 0, false, nullptr)})});
    // BeamStart stands on the eighth alone, so the two sixteenths continue its beam. That gives
    // one primary beam over three notes and one secondary beam under the last two.
    b.Layer(1, 2, 0,
            {Note(EIGHTH, {NoteRec::PackToneCode(2, 0, false, nullptr)}, EntryDrawBits::BeamStart),
             Note(SIXTEENTH, {NoteRec::PackToneCode(4, 0, false, nullptr)}),
             Note(SIXTEENTH, {NoteRec::PackToneCode(3, 0, false, nullptr)}), Rest(QUARTER), Rest(HALF)});
    // Entry numbers are given out when the layer is stored, so the dotted quarter's number is read
    // back from the loaded layer. The shape record is keyed by that number and goes with the
    // StemAlterations flag set on the note above.
    TGRAF graph = LoadedLayer(1, 1, 0);
    const int16_t shape[5] = {3, 0, 0, 0, 0};
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::TagSU, graph.GetEntry(1)->entnum, 0, shape));
}

} // namespace

class SpecialToolsHandlesTest : public PageLayoutTest {};

// Draws the same score under three pairs of tools layer and current layer and compares the number
// of handles of each kind. The first case also checks what the handles say.
TEST_F(SpecialToolsHandlesTest, OnlyTheToolsLayerOffersHandlesWhenItIsCurrent) {
    HandleScore();
    RespaceDocument();
    struct Case {
        const char* what;
        int16_t toolsLayer, currentLayer;
        size_t stems, beams, secondary, dots, accidentals;
    } cases[] = {
        {"layer 1 current: five stems, a beam and a secondary one, the dots of a note and a rest, one sharp", 0, 0, 5,
         1, 1, 2, 1},
        {"the tools on layer 1 while layer 2 is current: nothing", 0, 1, 0, 0, 0, 0, 0},
        {"layer 2: the whole note has no stem, beam, dots or accidental", 1, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collected collected;
        // The layer is set before the collector is installed, because drawing asks ToolsLayer()
        // for it.
        collected.layer = c.toolsLayer;
        SetCurrentLayer(c.currentLayer);
        // The earlier collector is kept and put back after drawing. The one installed here is a
        // local of the loop body, so leaving it registered would leave a dangling pointer.
        SpecialToolsCollector* previous = SetSpecialToolsCollector(&collected);
        BeginBitmap(72);
        DrawAndDump(1);
        GetGState().EndDrawing();
        SetSpecialToolsCollector(previous);
        SetCurrentLayer(0);
        // These are ASSERTs because the checks further down index the lists; a wrong count has to
        // stop the test before an element is read that does not exist.
        ASSERT_EQ(collected.stems.size(), c.stems);
        ASSERT_EQ(collected.beams.size(), c.beams);
        ASSERT_EQ(collected.secondary.size(), c.secondary);
        ASSERT_EQ(collected.dots.size(), c.dots);
        ASSERT_EQ(collected.accidentals.size(), c.accidentals);
        // The last two cases collect nothing, so there is no handle to look into.
        if (c.stems == 0)
            continue;
        TGRAF graph = LoadedLayer(1, 1, 0);
        // Stems come in entry order: 0 is the C sharp, 1 the dotted quarter with the custom shape.
        const StemHandle& plain = collected.stems[0];
        EXPECT_EQ(plain.entry, graph.GetEntry(0)->entnum);
        EXPECT_EQ(plain.kind, kPlainStemHandle);
        EXPECT_TRUE(plain.upward);
        const StemHandle& shaped = collected.stems[1];
        EXPECT_EQ(shaped.entry, graph.GetEntry(1)->entnum);
        EXPECT_EQ(shaped.kind, DetailTag::TagSU) << "a custom-shaped stem names its shape record";
        EXPECT_GT(shaped.x, plain.x);
        // The dotted entries of measure 1 are 1 (the note) and 3 (the quarter rest). The eighth
        // rest at index 2 has no dot and so no handle.
        EXPECT_EQ(collected.dots[0].entry, graph.GetEntry(1)->entnum);
        EXPECT_EQ(collected.dots[1].entry, graph.GetEntry(3)->entnum);
        EXPECT_EQ(collected.dots[1].noteId, kSlotWithoutId) << "a rest's dots";
        // A handle spans from its first dot to the end of its last, so even a single dot has a
        // positive width.
        for (const DotHandle& dot : collected.dots)
            EXPECT_GT(dot.lastEnd, dot.firstX);
        const BeamHandle& beam = collected.beams[0];
        // The beam belongs to the eighth that starts it, in measure 2, so the entry comes from
        // that measure's layer and not from graph.
        EXPECT_EQ(beam.entry, LoadedLayer(1, 2, 0).GetEntry(0)->entnum);
        EXPECT_EQ(beam.kind, kPlainBeamHandle);
        EXPECT_LT(beam.xs, beam.xe);
        EXPECT_GT(beam.thickness, 0);
        const SecondaryBeamHandle& sixteenths = collected.secondary[0];
        EXPECT_EQ(sixteenths.entry, LoadedLayer(1, 2, 0).GetEntry(1)->entnum)
            << "the run starts at the first sixteenth";
        // The level is a duration: half an eighth is a sixteenth, the value at which this second
        // beam line begins.
        EXPECT_EQ(sixteenths.level, EIGHTH / 2);
        EXPECT_EQ(sixteenths.kind, kPlainBeamHandle);
        EXPECT_EQ(sixteenths.pair, -1);
        EXPECT_LT(sixteenths.xs, sixteenths.xe);
        const AccidentalHandle& sharp = collected.accidentals[0];
        EXPECT_EQ(sharp.entry, graph.GetEntry(0)->entnum);
        // A chord could carry several accidentals, so the handle names the note as well as the
        // entry.
        EXPECT_EQ(sharp.noteId, graph.GetEntry(0)->notes[0].GetNoteID());
        EXPECT_LT(sharp.left, sharp.right);
    }
}

// Covers switching the collector on and off without drawing, then a full drawing with none
// installed.
TEST_F(SpecialToolsHandlesTest, NothingIsCollectedWithoutACollector) {
    HandleScore();
    RespaceDocument();
    EXPECT_FALSE(IsSpecialToolsCollecting());
    Collected collected;
    SetSpecialToolsCollector(&collected);
    // No page is being drawn yet, so the drawing layer is set by hand. It matches collected.layer,
    // which is 0, and collecting counts as on.
    SetCurrentDrawingLayer(0);
    EXPECT_TRUE(IsSpecialToolsCollecting());
    // Setting a collector returns the one it replaces, and null switches collecting off.
    EXPECT_EQ(SetSpecialToolsCollector(nullptr), &collected);
    EXPECT_FALSE(IsSpecialToolsCollecting());
    BeginBitmap(72);
    DrawAndDump(1);
    GetGState().EndDrawing();
    // The collector object still exists but is no longer registered, so a whole drawn page must
    // leave its five lists empty.
    EXPECT_TRUE(collected.stems.empty() && collected.beams.empty() && collected.secondary.empty() &&
                collected.dots.empty() && collected.accidentals.empty());
}
