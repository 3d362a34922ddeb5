// The handles that drawing offers to the special tools: noteheads, stems, beams, dots of notes and rests,
// accidentals and ties, kept only for the layer the tools work on when it is the current layer; and the observers
// that are told what the drawing is about to draw (each kind of item, every broken-beam stub).
#include "PageLayoutFixture.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Notation/BeamLayout.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SpecialToolsHandles.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/DrawingObserver.h"
#include "Mensor/Util/Rounding.h"
#include "support/ExpectedDump.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// Keeps a copy of each handle in the order the drawing offers it, one list per kind, so that tests
// can pick handles by index after the page is drawn.
struct Collected : SpecialToolsCollector {
    // The layer the tools work on, counted from 0: a value of 1 means what the comments here call
    // layer 2.
    int16_t layer = 0;
    std::vector<NoteheadHandle> noteheads;
    std::vector<StemHandle> stems;
    std::vector<BeamHandle> beams;
    std::vector<SecondaryBeamHandle> secondary;
    std::vector<DotHandle> dots;
    std::vector<AccidentalHandle> accidentals;
    std::vector<TieHandle> ties;
    std::vector<BeamExtensionHandle> extensions;
    int16_t ToolsLayer() const override { return layer; }
    void BeamExtension(const BeamExtensionHandle& h) override { extensions.push_back(h); }
    void Notehead(const NoteheadHandle& h) override { noteheads.push_back(h); }
    void Stem(const StemHandle& h) override { stems.push_back(h); }
    void Beam(const BeamHandle& h) override { beams.push_back(h); }
    void SecondaryBeam(const SecondaryBeamHandle& h) override { secondary.push_back(h); }
    void Dot(const DotHandle& h) override { dots.push_back(h); }
    void Accidental(const AccidentalHandle& h) override { accidentals.push_back(h); }
    void Tie(const TieHandle& h) override { ties.push_back(h); }
};

// Tone codes are packed from a step and an alteration; the 1 raises the step by a half step, so
// Sharp(0) is the C sharp of the test score.
int16_t Sharp(int step) {
    return NoteRec::PackToneCode(step, 1, false, nullptr);
}

// Layer 1: a C sharp quarter, a dotted quarter G with its stem drawn as a custom shape, an eighth rest and a
// dotted quarter rest. Layer 2: a whole note. Measure 2: an eighth and two sixteenths beamed, then rests.
void HandleScore() {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    b.Layer(1, 1, 0,
            {Note(QUARTER, {Sharp(0)}),
             Note(QUARTER + EIGHTH, {NoteRec::PackToneCode(4, 0, false, nullptr)}, EntryFlag::StemAlterations),
             Rest(EIGHTH), Rest(QUARTER + EIGHTH)});
    b.Layer(1, 1, 1, {Note(WHOLE, {NoteRec::PackToneCode(-3, 0, false, nullptr)})});
    b.Layer(1, 2, 0,
            {Note(EIGHTH, {NoteRec::PackToneCode(2, 0, false, nullptr)}, EntryDrawBits::BeamStart),
             Note(SIXTEENTH, {NoteRec::PackToneCode(4, 0, false, nullptr)}),
             Note(SIXTEENTH, {NoteRec::PackToneCode(3, 0, false, nullptr)}), Rest(QUARTER), Rest(HALF)});
    // The shape record is filed under the entry's number, which exists only after the layer has
    // been stored, so the layer is loaded again here. The note itself was entered with the
    // StemAlterations flag.
    TGRAF graph = LoadedLayer(1, 1, 0);
    const int16_t shape[5] = {3, 0, 0, 0, 0};
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::TagSU, graph.GetEntry(1)->entnum, 0, shape));
}

} // namespace

// Every kind of item switched on (or off) for collection.
void SwitchAllHandleKinds(bool on) {
    // The range takes in the Master switch as well, so one call with false silences the collection
    // altogether.
    for (int kind = 0; kind < SpecialHandleKind::Count; ++kind)
        SetSpecialHandleKind(kind, on);
}

// Adds one full drawing with a collector to the page fixture. Tests that need some switches off,
// or no collector, set up the drawing themselves.
class SpecialToolsHandlesTest : public PageLayoutTest {
protected:
    // Draws page 1 with the collector installed while the layer is current.
    void CollectPage(Collected& collected, int16_t currentLayer) {
        SwitchAllHandleKinds(true);
        SetCurrentLayer(currentLayer);
        // The collector is a local object of the calling test, so the one installed before is put
        // back as soon as the drawing ends, and no pointer to the local one remains.
        SpecialToolsCollector* previous = SetSpecialToolsCollector(&collected);
        BeginBitmap(72);
        DrawAndDump(1);
        GetGState().EndDrawing();
        SetSpecialToolsCollector(previous);
        // Leaves layer 1 current, which the next call of LoadedLayer or CollectPage in a test can
        // then start from.
        SetCurrentLayer(0);
    }
};

// Two layers of one staff are drawn with the tools' layer and the current layer varied. The five
// stems of layer 1 are the two notes of measure 1 and the three beamed ones of measure 2; rests
// add none. The two dot handles belong to the dotted quarter note and the dotted quarter rest.
TEST_F(SpecialToolsHandlesTest, OnlyTheToolsLayerOffersHandlesWhenItIsCurrent) {
    HandleScore();
    RespaceDocument();
    struct Case {
        const char* what;
        int16_t toolsLayer, currentLayer;
        size_t noteheads, stems, beams, secondary, dots, accidentals;
    } cases[] = {
        {"layer 1 current: five noteheads and stems, a beam and a secondary one, the dots of a note and a rest, one "
         "sharp",
         0, 0, 5, 5, 1, 1, 2, 1},
        {"the tools on layer 1 while layer 2 is current: nothing", 0, 1, 0, 0, 0, 0, 0, 0},
        {"layer 2: the whole note has its notehead, no stem, beam, dots or accidental", 1, 1, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collected collected;
        collected.layer = c.toolsLayer;
        CollectPage(collected, c.currentLayer);
        // The sizes are asserted, not just expected, because the checks below index into these
        // lists.
        ASSERT_EQ(collected.noteheads.size(), c.noteheads);
        ASSERT_EQ(collected.stems.size(), c.stems);
        ASSERT_EQ(collected.beams.size(), c.beams);
        ASSERT_EQ(collected.secondary.size(), c.secondary);
        ASSERT_EQ(collected.dots.size(), c.dots);
        ASSERT_EQ(collected.accidentals.size(), c.accidentals);
        EXPECT_TRUE(collected.ties.empty());
        // The remaining checks describe the music of layer 1, so the two rows without stems stop
        // here.
        if (c.stems == 0)
            continue;
        TGRAF graph = LoadedLayer(1, 1, 0);
        // Handles come in the order of drawing, so index 0 is the C sharp quarter and index 1 the
        // G with the custom shape.
        const StemHandle& plain = collected.stems[0];
        EXPECT_EQ(plain.entry, graph.GetEntry(0)->entnum);
        EXPECT_EQ(plain.kind, kPlainStemHandle);
        EXPECT_TRUE(plain.upward);
        const StemHandle& shaped = collected.stems[1];
        EXPECT_EQ(shaped.entry, graph.GetEntry(1)->entnum);
        EXPECT_EQ(shaped.kind, DetailTag::TagSU) << "a custom-shaped stem names its shape record";
        EXPECT_GT(shaped.x, plain.x);
        EXPECT_EQ(collected.dots[0].entry, graph.GetEntry(1)->entnum);
        EXPECT_EQ(collected.dots[1].entry, graph.GetEntry(3)->entnum);
        // A rest has no note to name, so its dot handle carries kSlotWithoutId where a note's
        // would carry the note's id.
        EXPECT_EQ(collected.dots[1].noteId, kSlotWithoutId) << "a rest's dots";
        for (const DotHandle& dot : collected.dots)
            EXPECT_GT(dot.lastEnd, dot.firstX);
        const BeamHandle& beam = collected.beams[0];
        // A beam is named by the first entry of its group, here the eighth of measure 2.
        EXPECT_EQ(beam.entry, LoadedLayer(1, 2, 0).GetEntry(0)->entnum);
        EXPECT_EQ(beam.kind, kPlainBeamHandle);
        EXPECT_LT(beam.xs, beam.xe);
        EXPECT_GT(beam.thickness, 0);
        const SecondaryBeamHandle& sixteenths = collected.secondary[0];
        EXPECT_EQ(sixteenths.entry, LoadedLayer(1, 2, 0).GetEntry(1)->entnum)
            << "the run starts at the first sixteenth";
        // A secondary beam's level is the duration it stands for: half an eighth is the sixteenth
        // level.
        EXPECT_EQ(sixteenths.level, EIGHTH / 2);
        EXPECT_EQ(sixteenths.kind, kPlainBeamHandle);
        // No alteration is stored for this beam, so there is no pair of records to name; the next
        // test stores one and gets pair 0.
        EXPECT_EQ(sixteenths.pair, -1);
        EXPECT_LT(sixteenths.xs, sixteenths.xe);
        const NoteheadHandle& head = collected.noteheads[0];
        EXPECT_EQ(head.entry, graph.GetEntry(0)->entnum);
        EXPECT_EQ(head.noteId, graph.GetEntry(0)->notes[0].GetNoteID());
        EXPECT_EQ(head.kind, kPlainNoteheadHandle);
        EXPECT_EQ(head.alterSlot, -1);
        EXPECT_EQ(head.staff, 1);
        EXPECT_EQ(head.measure, 1);
        EXPECT_LT(head.x, collected.noteheads[1].x) << "measure-relative, in drawing order";
        // The vertical coordinate grows upwards, so the lower note has the smaller y.
        EXPECT_LT(head.y, collected.noteheads[1].y) << "C sharp below G";
        const AccidentalHandle& sharp = collected.accidentals[0];
        EXPECT_EQ(sharp.entry, graph.GetEntry(0)->entnum);
        EXPECT_EQ(sharp.noteId, graph.GetEntry(0)->notes[0].GetNoteID());
        EXPECT_LT(sharp.left, sharp.right);
    }
}

// Draws the same beamed group three times: as entered, with a beam extension, and with an
// alteration of the secondary beam on top. The records stay in the document from one step to the
// next, so each step is compared with the drawing before it and no absolute coordinates are
// needed.
TEST_F(SpecialToolsHandlesTest, BeamExtensionsAndSecondaryBeamsOfferTheirEndsOnTheirLines) {
    HandleScore();
    RespaceDocument();
    Collected plain;
    CollectPage(plain, 0);
    ASSERT_EQ(plain.beams.size(), 1u);
    ASSERT_EQ(plain.extensions.size(), 1u) << "a group without an extension offers its ends too";
    ASSERT_EQ(plain.secondary.size(), 1u);
    const BeamHandle& beam = plain.beams[0];
    // The primary beam's line is rebuilt from the origin and slope in its handle, so that YAt can
    // tell where a sloping beam lies at any x.
    BeamLine line;
    line.x = beam.x0, line.y = beam.y0, line.dx = beam.dx, line.dy = beam.dy;
    const BeamExtensionHandle& ends = plain.extensions[0];
    EXPECT_EQ(ends.entry, beam.entry);
    EXPECT_EQ(ends.upper, beam.upper);
    // Without an extension record no levels are extended, and the two ends coincide with those of
    // the primary beam.
    EXPECT_EQ(ends.levels, 0);
    EXPECT_EQ(ends.xs, beam.xs);
    EXPECT_EQ(ends.xe, beam.xe);
    EXPECT_EQ(ends.ys, line.YAt(ends.xs));
    EXPECT_EQ(ends.ye, line.YAt(ends.xe));
    // These widths give the scale of the extension below, and the specified width is the divisor,
    // so zero must be ruled out first.
    ASSERT_GT(ends.specifiedWidth, 0);
    ASSERT_GT(ends.drawnWidth, 0);
    const SecondaryBeamHandle& sixteenths = plain.secondary[0];
    // The sign of the gap depends on the side the beam is on, so it is only required to differ
    // from zero; the same gap at the other end shows that the two beams are parallel.
    const int32_t gap = sixteenths.ys - line.YAt(sixteenths.xs);
    EXPECT_NE(gap, 0) << "a beam space from the primary beam";
    EXPECT_EQ(sixteenths.ye - line.YAt(sixteenths.xe), gap) << "along the primary beam";
    EXPECT_EQ(sixteenths.upper, beam.upper);

    // An extension of the group on its side carries the primary and the secondary beams past the stems, scaled from
    // the measure's specified width to its drawn one.
    const TGRAF graph = LoadedLayer(1, 2, 0);
    // The extension is filed under the first entry of the group, the same entry that names the
    // beam handle.
    const int32_t first = graph.GetEntry(0)->entnum;
    BeamExtensionRecord extension;
    // Adjustments are signed along the x axis: -12 moves the left end to the left and 12 moves the
    // right end to the right, so both ends grow outwards by the same amount.
    extension.leftAdjust = -12;
    extension.rightAdjust = 12;
    extension.beams = BeamExtensionRecord::kPrimaryLevel | BeamExtensionRecord::kExtendsSecondary |
                      BeamExtensionRecord::kSecondaryLevels;
    // Upper and lower beams have separate extension records, so the tag follows the side on which
    // this group was actually drawn.
    ASSERT_TRUE(SaveEntryDetailInci(beam.upper ? DetailTag::BeamExtensionUp : DetailTag::BeamExtensionDown, first, 0,
                                    &extension));
    // The entry is marked with its flag besides the detail record. It is loaded before the flag is
    // added, so that its other fields are saved unchanged.
    ENTRYREC record{};
    ASSERT_TRUE(LoadEntry(first, record));
    record.flags |= EntryFlag::Details1021;
    ASSERT_TRUE(SaveEntry(record));
    Collected extended;
    CollectPage(extended, 0);
    ASSERT_EQ(extended.extensions.size(), 1u);
    ASSERT_EQ(extended.beams.size(), 1u);
    ASSERT_EQ(extended.secondary.size(), 1u);
    // The scaled adjustment is rounded before it is multiplied into the handles' finer units, so
    // the reach is a multiple of 64. With a drawn width of 210 and a specified one of 200, 12
    // becomes 12.6, then 13, and the reach is 832, not 806.
    const int32_t reach = MulDivRoundInt(12, ends.drawnWidth, ends.specifiedWidth) * 64;
    EXPECT_EQ(extended.extensions[0].xs, beam.xs - reach);
    EXPECT_EQ(extended.extensions[0].xe, beam.xe + reach);
    EXPECT_EQ(extended.beams[0].xs, beam.xs - reach) << "the primary beam drawn out";
    EXPECT_EQ(extended.beams[0].xe, beam.xe + reach);
    EXPECT_EQ(extended.secondary[0].xe, sixteenths.xe + reach) << "the last entry's sixteenth beam drawn out";
    // The left extension works at the group's first entry, the eighth, which has no sixteenth
    // beam; the secondary run starts at the second entry and keeps its left end.
    EXPECT_EQ(extended.secondary[0].xs, sixteenths.xs) << "the run does not start at the group's first entry";

    // A secondary-beam alteration of the level raises its line.
    BeamAlt raised;
    // Names the level the alteration is meant for, so it reaches the sixteenth beam and not the
    // primary one.
    raised.secondaryBeamMdur = SIXTEENTH;
    raised.mode = GetDocOptions().beamStyle;
    // Only the start is adjusted, yet both ends are expected 6 higher below: the far end follows
    // the start, and the beam keeps its slope.
    raised.startVertAdjust = 6;
    const int16_t tag = beam.upper ? DetailTag::SecondaryBeamAlterUp : DetailTag::SecondaryBeamAlterDown;
    // One alteration takes two detail records under the same entry: incidence 0 holds the fields
    // from startHorizAdjust on, incidence 1 those from mode on. Together they form pair 0, and the
    // order of the members in BeamAlt must match this split.
    ASSERT_TRUE(SaveEntryDetailInci(tag, sixteenths.entry, 0, &raised.startHorizAdjust));
    ASSERT_TRUE(SaveEntryDetailInci(tag, sixteenths.entry, 1, &raised.mode));
    // The record variable still holds the group's first entry, so the sixteenth is loaded over it;
    // otherwise the wrong entry's contents would be changed and saved.
    ASSERT_TRUE(LoadEntry(sixteenths.entry, record));
    record.flags |= EntryFlag::StemAlterations;
    ASSERT_TRUE(SaveEntry(record));
    Collected altered;
    CollectPage(altered, 0);
    ASSERT_EQ(altered.secondary.size(), 1u);
    EXPECT_EQ(altered.secondary[0].pair, 0);
    EXPECT_EQ(altered.secondary[0].kind, tag);
    // Compared with the extended drawing, since the extension is still stored. The adjustment of 6
    // is multiplied by 64 to reach the handles' units.
    EXPECT_EQ(altered.secondary[0].ys, extended.secondary[0].ys + 6 * 64);
    EXPECT_EQ(altered.secondary[0].ye, extended.secondary[0].ye + 6 * 64);
    BeginBitmap(72);
    // Drawn once more without this test's collector, and the drawn output with both changes is
    // compared with a stored dump next to the test source.
    ExpectDumpBeside(__FILE__, DrawAndDump(1), "special-tools-beam-extension-drawn.txt");
    GetGState().EndDrawing();
}

// Each row turns one switch off and leaves the rest on. The five stems divide into one plain stem,
// three beamed ones and one custom: stems off leaves 4, beam stems off leaves 2, and custom stems
// off leaves 4. The noteheads do not depend on any stem switch.
TEST_F(SpecialToolsHandlesTest, EachKindIsCollectedOnlyWhileItsSwitchAndTheMasterAreOn) {
    HandleScore();
    RespaceDocument();
    struct Case {
        const char* what;
        int off; // the switch turned off
        size_t noteheads, stems, beams, dots, accidentals;
    } cases[] = {
        {"master off: nothing", SpecialHandleKind::Master, 0, 0, 0, 0, 0},
        {"notes off", SpecialHandleKind::Notes, 0, 5, 1, 2, 1},
        {"stems off: the beamed and custom stems stay", SpecialHandleKind::Stems, 5, 4, 1, 2, 1},
        {"beam stems off", SpecialHandleKind::BeamStems, 5, 2, 1, 2, 1},
        {"custom stems off", SpecialHandleKind::CustomStems, 5, 4, 1, 2, 1},
        {"beams off", SpecialHandleKind::Beams, 5, 5, 0, 2, 1},
        {"dots off", SpecialHandleKind::Dots, 5, 5, 1, 0, 1},
        {"accidentals off", SpecialHandleKind::Accidentals, 5, 5, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collected collected;
        // All kinds go on first, which undoes the switch the previous row turned off. CollectPage
        // cannot serve here, because it would turn the row's own switch on again just before
        // drawing.
        SwitchAllHandleKinds(true);
        SetSpecialToolsCollector(&collected);
        SetSpecialHandleKind(c.off, false);
        BeginBitmap(72);
        DrawAndDump(1);
        GetGState().EndDrawing();
        // Taken out within the loop, since the collector is destroyed at the end of each pass.
        SetSpecialToolsCollector(nullptr);
        EXPECT_EQ(collected.noteheads.size(), c.noteheads);
        EXPECT_EQ(collected.stems.size(), c.stems);
        EXPECT_EQ(collected.beams.size(), c.beams);
        EXPECT_EQ(collected.dots.size(), c.dots);
        EXPECT_EQ(collected.accidentals.size(), c.accidentals);
    }
    // The switches outlast the collector, so they are put off at the end; the Master switch must
    // be off as well, which shows that the helper covers it.
    SwitchAllHandleKinds(false);
    EXPECT_FALSE(GetSpecialHandleKind(SpecialHandleKind::Master));
}

// Covers two filters, one on the layer and one on a staff and measure. The layer setter returns
// the value before the call, so the first two lines also show that the filter began at -1 and that
// 7 left the 2 in place.
TEST_F(SpecialToolsHandlesTest, TheFiltersKeepTheirRangeAndTheStaffFilterTakesTheFirstStaffMeasure) {
    EXPECT_EQ(SetSpecialHandleLayerFilter(2), -1);
    EXPECT_EQ(SetSpecialHandleLayerFilter(7), 2) << "outside -1..3: ignored";
    EXPECT_EQ(GetSpecialHandleLayerFilter(), 2);
    SetCurrentLayer(1);
    // Switching on an item kind changes the layer filter as a side effect: the 2 set above gives
    // way to the current layer 1. A filter meant to last must therefore be set after the kinds.
    SetSpecialHandleKind(SpecialHandleKind::Dots, true);
    EXPECT_EQ(GetSpecialHandleLayerFilter(), 1) << "an item kind switched on takes the current layer";
    SetCurrentLayer(0);
    HandleScore();
    RespaceDocument();
    Collected collected;
    SwitchAllHandleKinds(true);
    // A staff of -1 leaves the choice to the drawing: the first staff measure that comes along
    // becomes the filter, here staff 1, measure 1.
    EXPECT_EQ(SetSpecialHandleStaffFilter(-1, 0), 0);
    SetSpecialToolsCollector(&collected);
    BeginBitmap(72);
    DrawAndDump(1);
    GetGState().EndDrawing();
    SetSpecialToolsCollector(nullptr);
    // Both start at 0, so the 1 and 1 expected below can only have been written by the getter.
    int16_t staff = 0, measure = 0;
    GetSpecialHandleStaffFilter(staff, measure);
    EXPECT_EQ(staff, 1);
    EXPECT_EQ(measure, 1);
    // Layer 1 has five noteheads; the two of measure 1 pass the filter, and the three beamed ones
    // of measure 2 are dropped.
    ASSERT_EQ(collected.noteheads.size(), 2u) << "measure 1's noteheads only";
    for (const NoteheadHandle& h : collected.noteheads)
        EXPECT_EQ(h.measure, 1);
    // All five stems still arrive, so code that wants a single measure's stems cannot rely on this
    // filter.
    EXPECT_EQ(collected.stems.size(), 5u) << "the staff filter limits noteheads only";
}

TEST_F(SpecialToolsHandlesTest, NothingIsCollectedWithoutACollector) {
    HandleScore();
    RespaceDocument();
    // The starting state: with no collector installed, collecting is off.
    EXPECT_FALSE(IsSpecialToolsCollecting());
    Collected collected;
    SetSpecialToolsCollector(&collected);
    // No page is being drawn at this point, so the layer being drawn is set by hand to the one the
    // collector works on.
    SetCurrentDrawingLayer(0);
    EXPECT_TRUE(IsSpecialToolsCollecting());
    // The setter hands back the collector it replaces, which lets a caller put it in again later.
    EXPECT_EQ(SetSpecialToolsCollector(nullptr), &collected);
    EXPECT_FALSE(IsSpecialToolsCollecting());
    BeginBitmap(72);
    DrawAndDump(1);
    GetGState().EndDrawing();
    // The collector still exists but is no longer installed, so a full drawing must leave each of
    // its lists empty.
    EXPECT_TRUE(collected.noteheads.empty() && collected.stems.empty() && collected.beams.empty() &&
                collected.secondary.empty() && collected.dots.empty() && collected.accidentals.empty() &&
                collected.ties.empty());
}

// Two layers have ties of opposite direction, one within a measure and one across the barline.
// Each must be offered once, and only when its layer is both the tools' layer and the current one.
TEST_F(SpecialToolsHandlesTest, TiesOfferHandlesForTheirOwnLayer) {
    // Layer 1: two half notes E4 tied. Layer 2: C5 half notes, the second tied over the barline.
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    // Steps are counted from middle C as 0, so E4 is 2 and C5, an octave up, is 7.
    const int16_t e4 = NoteRec::PackToneCode(2, 0, false, nullptr), c5 = NoteRec::PackToneCode(7, 0, false, nullptr);
    b.Layer(1, 1, 0, {WithNoteFlags(Note(HALF, {e4}), NoteFlag::TiedNext), Note(HALF, {e4})});
    b.Layer(1, 1, 1, {Note(HALF, {c5}), WithNoteFlags(Note(HALF, {c5}), NoteFlag::TiedNext)});
    // The note on the far side of the barline, for the tie from the second half note of measure 1
    // to end on.
    b.Layer(1, 2, 1, {Note(WHOLE, {c5})});
    RespaceDocument();
    struct Case {
        const char* what;
        int16_t toolsLayer, currentLayer;
        size_t ties;
        // Which entry the tie starts from: the first half note in layer 1, the second in layer 2.
        // The row without ties does not use it.
        int entryIndex; // in measure 1 of the tools' layer
        bool over;
    } cases[] = {
        {"layer 1: the tie within the measure, under the up-stemmed notes", 0, 0, 1, 0, false},
        {"layer 2: the tie over the barline, over the down-stemmed notes", 1, 1, 1, 1, true},
        {"the tools on layer 2 while layer 1 is current: none", 1, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collected collected;
        collected.layer = c.toolsLayer;
        CollectPage(collected, c.currentLayer);
        ASSERT_EQ(collected.ties.size(), c.ties);
        if (c.ties == 0)
            continue;
        const TieHandle& tie = collected.ties[0];
        const TENTRY& start = *LoadedLayer(1, 1, c.toolsLayer).GetEntry(c.entryIndex);
        EXPECT_EQ(tie.entry, start.entnum);
        EXPECT_EQ(tie.noteId, start.notes[0].GetNoteID());
        EXPECT_EQ(tie.layer, c.toolsLayer);
        // The handle describes the tie from its starting note, and so its kind names the record
        // for altering a tie's start.
        EXPECT_FALSE(tie.continuation);
        EXPECT_EQ(tie.kind, DetailTag::TieAlterStart);
        EXPECT_EQ(tie.over, c.over);
        // No tie alteration is stored in this score, so the direction and both ends must be
        // reported as automatic.
        EXPECT_FALSE(tie.directionSet);
        EXPECT_FALSE(tie.startOffsetApplied || tie.endOffsetApplied);
        EXPECT_LT(tie.geometry.startX, tie.geometry.endX);
        // With y growing upwards, a first control point above the start means that the arc bends
        // over the notes, and one below it that the arc bends under them.
        EXPECT_EQ(tie.geometry.c1y > tie.geometry.startY, c.over) << "the arc bends the way the tie goes";
    }
}

// A tie's handles are wanted only with the master and tie switches on, for the tools' layer while it is current;
// a custom stem goes under its own switch, not the stems'.
TEST_F(SpecialToolsHandlesTest, TiesAndCustomStemsAskTheirOwnSwitches) {
    Collected collected;
    collected.layer = 1;
    SetSpecialToolsCollector(&collected);
    struct Case {
        const char* what;
        bool master, ties;
        int16_t current, tieLayer;
        bool wanted;
    } cases[] = {
        {"all on, layer 2 current", true, true, 1, 1, true},
        {"another layer's tie", true, true, 1, 0, false},
        {"layer 1 current", true, true, 0, 1, false},
        {"ties off", true, false, 1, 1, false},
        {"master off", false, true, 1, 1, false},
    };
    for (const Case& c : cases) {
        // All switches go off before the two under test are set, so no other kind can be the
        // reason for the answer.
        SwitchAllHandleKinds(false);
        SetSpecialHandleKind(SpecialHandleKind::Master, c.master);
        SetSpecialHandleKind(SpecialHandleKind::Ties, c.ties);
        SetCurrentLayer(c.current);
        EXPECT_EQ(WantsTieHandles(c.tieLayer), c.wanted) << c.what;
    }
    SwitchAllHandleKinds(false);
    SetSpecialHandleKind(SpecialHandleKind::Master, true);
    // The custom stems' switch stays off for now; the next call must fail for that reason alone.
    SetSpecialHandleKind(SpecialHandleKind::Stems, true);
    SetCurrentLayer(1);
    // Set to the collector's own layer, because a stem from another layer would be refused
    // whatever the switches say.
    SetCurrentDrawingLayer(1);
    StemHandle custom;
    custom.kind = DetailTag::TagSU;
    // This is the hook for ordinary stems, but the handle's kind marks it as custom, and the kind
    // decides which switch is asked.
    OnDrawStemForHandles(custom);
    EXPECT_TRUE(collected.stems.empty()) << "the stems' switch takes no custom stem";
    SetSpecialHandleKind(SpecialHandleKind::CustomStems, true);
    // The same handle through the same hook is taken now that its own switch is on.
    OnDrawStemForHandles(custom);
    StemHandle plain;
    // The hook for custom stems also passes on a handle whose kind was left at its default, which
    // makes the second entry in the list.
    OnDrawCustomStemForHandles(plain);
    ASSERT_EQ(collected.stems.size(), 2u);
    EXPECT_EQ(collected.stems[0].kind, DetailTag::TagSU);
    SetSpecialToolsCollector(nullptr);
    SwitchAllHandleKinds(false);
    SetCurrentLayer(0);
}

namespace {

// One call of the broken-beam observer, without the position. Equality compares all four fields,
// so comparing two lists checks the order of the calls too.
struct Stub {
    int32_t entry, level;
    bool chosen;
    int direction;
    bool operator==(const Stub&) const = default;
};
// The hook is a plain function that is handed no context, so what it records has to live outside
// the test. Tests clear the list before they use it.
std::vector<Stub> stubs;

// The fourth argument is left out on purpose, so the expectations do not depend on horizontal
// positions.
void RecordStub(int32_t entry, int32_t level, bool chosen, int32_t, int direction) {
    stubs.push_back({entry, level, chosen, direction});
}

} // namespace

// A stub is the short beam of a note that has no neighbour to share that level with. The observer
// must hear of each one with its level, its direction, and whether the user chose that direction.
TEST_F(SpecialToolsHandlesTest, TheBrokenBeamObserverIsToldOfEveryStub) {
    // Beat 1: a sixteenth, a thirty-second, an eighth and a thirty-second. Beat 2: a dotted eighth and a sixteenth
    // whose stub the user turned to the right.
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    const int16_t g4 = NoteRec::PackToneCode(4, 0, false, nullptr);
    // Counted in thirty-seconds, the first group is 2 + 1 + 4 + 1 = 8 and the second 6 + 2 = 8, a
    // quarter each, and the half rest fills the measure. The last sixteenth carries the
    // BeamAlterations flag for the record saved below.
    b.Layer(1, 1, 0,
            {Note(SIXTEENTH, {g4}, EntryDrawBits::BeamStart), Note(THIRTYSECOND, {g4}), Note(EIGHTH, {g4}),
             Note(THIRTYSECOND, {g4}), Note(EIGHTH + SIXTEENTH, {g4}, EntryDrawBits::BeamStart),
             Note(SIXTEENTH, {g4}, EntryDrawBits::BeamAlterations), Rest(HALF)});
    const TGRAF graph = LoadedLayer(1, 1, 0);
    const int16_t allRight[5] = {};
    // Filed under the second group's sixteenth, entry 5. It makes that stub a chosen one, pointing
    // right, where the last entry of the first group points left.
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::Tagub, graph.GetEntry(5)->entnum, 0, allRight));
    RespaceDocument();
    auto entry = [&](int i) { return graph.GetEntry(i)->entnum; };
    constexpr int kLeft = 0, kRight = 1;
    // The order is group by group and, within a group, level by level. Entry 3 follows an eighth,
    // so it has stubs at both the sixteenth and the thirty-second level. Entry 1 shares its
    // sixteenth beam with entry 0 and is a stub only at the thirty-second level.
    const std::vector<Stub> expected = {
        {entry(3), SIXTEENTH, false, kLeft},    // the group's last entry
        {entry(1), THIRTYSECOND, false, kLeft}, // towards the sixteenth whose beam reaches it from the left
        {entry(3), THIRTYSECOND, false, kLeft}, // the group's last entry
        {entry(5), SIXTEENTH, true, kRight},    // as the user chose
    };
    stubs.clear();
    // The setter returns the hook it replaces; null shows that none was installed before.
    EXPECT_EQ(SetBrokenBeamObserverHook(RecordStub), nullptr);
    BeginBitmap(72);
    DrawAndDump(1);
    GetGState().EndDrawing();
    EXPECT_EQ(SetBrokenBeamObserverHook(nullptr), RecordStub);
    EXPECT_EQ(stubs, expected);
    // Emptied again, so that anything found after the second drawing must come from a hook that
    // was not removed.
    stubs.clear();
    BeginBitmap(72);
    DrawAndDump(1);
    GetGState().EndDrawing();
    EXPECT_TRUE(stubs.empty()) << "nobody is told once the hook is removed";
}

namespace {

// One call of the drawing observer, reduced to the kind of item and where it is. Leaving out the
// other arguments makes repeated calls for the same place equal, so they can be merged.
struct Observed {
    int32_t code;
    int16_t staff, measure;
    // Sorting and searching need this order. It uses the same three fields as the equality below,
    // so equal calls end up side by side for unique to merge.
    bool operator<(const Observed& o) const {
        return std::tie(code, staff, measure) < std::tie(o.code, o.staff, o.measure);
    }
    bool operator==(const Observed&) const = default;
};
std::vector<Observed> observed;

// Only the code, the staff and the measure are kept; the second and third arguments are ignored.
void RecordObserved(int32_t code, int32_t, int16_t, int16_t staff, int16_t measure) {
    observed.push_back({code, staff, measure});
}

} // namespace

TEST_F(SpecialToolsHandlesTest, TheDrawingObserverHearsOfEveryKindOfNotation) {
    HandleScore();
    RespaceDocument();
    observed.clear();
    EXPECT_EQ(SetDrawingObserverHook(RecordObserved), nullptr);
    BeginBitmap(72);
    DrawAndDump(1);
    GetGState().EndDrawing();
    EXPECT_EQ(SetDrawingObserverHook(nullptr), RecordObserved);
    // The drawing may report one kind many times in a measure and in its own order, neither of
    // which matters here. Sorting comes first, because both unique and the binary search below
    // depend on it.
    std::sort(observed.begin(), observed.end());
    observed.erase(std::unique(observed.begin(), observed.end()), observed.end());
    using Code = Observed;
    // Accidentals are expected in measure 2 although no note there has a sharp: the call announces
    // the stage of drawing, not a drawn sign. The key signatures of a system belong to no single
    // staff and are reported with staff 0.
    const std::vector<Observed> expected = {
        Code{DrawingObserverCode::EntryBody, 1, 1},   Code{DrawingObserverCode::EntryBody, 1, 2},
        Code{DrawingObserverCode::Beams, 1, 2},       Code{DrawingObserverCode::Stem, 1, 1},
        Code{DrawingObserverCode::Stem, 1, 2},        Code{DrawingObserverCode::Accidentals, 1, 1},
        Code{DrawingObserverCode::Accidentals, 1, 2}, Code{DrawingObserverCode::SystemKeySignatures, 0, 1},
    };
    // Each expected call must be present, but further ones are allowed, so a new kind of report
    // does not break the test.
    for (const Observed& o : expected)
        EXPECT_TRUE(std::binary_search(observed.begin(), observed.end(), o))
            << "code " << o.code << ", staff " << o.staff << ", measure " << o.measure;
}
