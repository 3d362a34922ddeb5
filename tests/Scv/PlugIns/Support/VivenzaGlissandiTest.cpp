// The expressive playback's glissandi: how a glissando line is played (white or black keys, the scale, every
// semitone or a pitch bend) and when its notes sound.

#include "Scv/PlugIns/VivenzaPlayback/engine/GeneratedEntries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Glissandi.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"

#include <gtest/gtest.h>

namespace {

using namespace vzp;

// Each row puts its end keys u and t into a copy of an instrument's facts and checks what
// ChooseGlissando makes of them: a bend, or a run with a style and a signed step count. A run
// counts the start note but not the end note, so 60 to 72 on white keys gives 7 and 61 to 73 on
// black keys gives 5.
TEST(Glissandi, ChoiceByInstrumentIntervalAndRange) {
    GlissandoFacts piano;
    piano.keyboard = true;
    piano.span = 2048;
    piano.shortest = 34;
    GlissandoFacts violin;
    violin.span = 2048;
    violin.shortest = 34;
    violin.bendRange = 12;
    // The harp keeps the violin's bend range of 12, but its rows run from 60 to 79, which is 19
    // semitones, so the scale is chosen with no bend in reach. C4 to G5 is 7 + 4 = 11 scale steps.
    GlissandoFacts harp = violin;
    harp.harp = true;
    GlissandoFacts tunedHarp = harp;
    tunedHarp.harpStrings = true;
    // With type 4 the same octave that the plain violin bends in the last row becomes a scale run
    // of 7 steps, so the type outranks the bend range. Its harpStrings fact has no effect because
    // harp stays false.
    GlissandoFacts diatonicViolin = violin;
    diatonicViolin.glissandoType = 4;
    diatonicViolin.harpStrings = true;
    const struct {
        GlissandoFacts facts;
        int u, t;
        uint16_t style;
        int32_t steps;
        bool bend;
        const char* what;
    } cases[] = {
        {piano, 60, 72, GlissandoStyle::kDiatonic | GlissandoStyle::kWhiteKeys, 7, false, "C4 to C5: white keys"},
        {piano, 61, 73, GlissandoStyle::kBlackKeys, 5, false, "C#4 to C#5: black keys"},
        {piano, 72, 60, GlissandoStyle::kDiatonic | GlissandoStyle::kWhiteKeys, -7, false, "downwards"},
        {piano, 60, 64, GlissandoStyle::kChromatic, 4, false, "a third: every semitone"},
        {violin, 69, 76, 0, 0, true, "a fifth within the bend range: a bend"},
        {harp, 60, 79, GlissandoStyle::kDiatonic, 11, false, "a harp: the scale"},
        {tunedHarp, 60, 79, GlissandoStyle::kDiatonic | GlissandoStyle::kHarpStrings, 11, false,
         "a harp with altered strings: on its strings"},
        {diatonicViolin, 60, 72, GlissandoStyle::kDiatonic, 7, false, "only a harp has strings to set"},
        {violin, 60, 72, 0, 0, true, "an octave within 12"},
    };
    for (const auto& c : cases) {
        GlissandoFacts f = c.facts;
        f.u = c.u;
        f.t = c.t;
        const GlissandoChoice choice = ChooseGlissando(f);
        EXPECT_EQ(choice.bend, c.bend) << c.what;
        // For a bend the table's style and steps are only fillers, so they are not compared.
        if (c.bend)
            continue;
        // Both masked bits are left out of the table: kGenerate is asserted on its own below, and
        // kAtEnd concerns the timing of the run, not the choice of keys.
        EXPECT_EQ(choice.style & ~(GlissandoStyle::kGenerate | GlissandoStyle::kAtEnd), c.style) << c.what;
        EXPECT_TRUE(choice.style & GlissandoStyle::kGenerate) << c.what;
        EXPECT_EQ(choice.steps, c.steps) << c.what;
    }
    // From 69 to 76 is 7 semitones, more than a bend range of 2, so the violin falls back to a
    // chromatic run of 7 steps. The facts set on narrow add up from here on: it still ends on a
    // grace note when the other staff is tried.
    GlissandoFacts narrow = violin;
    narrow.bendRange = 2;
    narrow.u = 69;
    narrow.t = 76;
    GlissandoChoice run = ChooseGlissando(narrow);
    EXPECT_FALSE(run.bend) << "wider than the bend range";
    EXPECT_EQ(run.style & GlissandoStyle::kChromatic, GlissandoStyle::kChromatic);
    EXPECT_EQ(run.steps, 7);
    narrow.endIsGrace = true;
    EXPECT_EQ(ChooseGlissando(narrow).steps, 8) << "one further to a grace end note";
    narrow.otherStaff = true;
    EXPECT_EQ(ChooseGlissando(narrow).style, 0) << "an end note on another staff is not played";
    GlissandoFacts same = piano;
    same.u = same.t = 60;
    EXPECT_EQ(ChooseGlissando(same).style, 0);
}

// The last argument of RunTimings is the room from the start note to the barline: in a measure of
// 4096 a start at 3072 passes 1024. The argument before it is the time the run may fill, which can
// be longer than the start note itself, as with 1600 against 1024.
TEST(Glissandi, RunTimingsSpreadSqueezeOrSpeedUp) {
    GlissandoChoice white;
    white.style = GlissandoStyle::kDiatonic | GlissandoStyle::kWhiteKeys | GlissandoStyle::kGenerate;
    white.steps = 7;
    // Integer division gives 292, so seven steps end at 2044. The last step keeps its 292 and does
    // not take up the 4 units left over.
    white.stepLength = 2048 / 7;
    std::vector<RunStep> steps = RunTimings(white, 0, 2048, 2048, 4096);
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[6].position, 6 * 292);
    EXPECT_EQ(steps[6].duration, 292);
    // At 292 a step this run would end at 3072 + 2044 = 5116, past the barline at 4096, so the
    // steps have to be shortened while their number stays 7.
    steps = RunTimings(white, 3072, 1024, 2048, 1024);
    ASSERT_EQ(steps.size(), 7u) << "kept in the start note's measure";
    EXPECT_LE(steps[6].position + steps[6].duration, 4096);

    GlissandoChoice squeezed = white;
    squeezed.style |= GlissandoStyle::kAtEnd;
    squeezed.stepLength = 40;
    steps = RunTimings(squeezed, 1024, 1024, 1024, 3072);
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[0].position, 1024);
    EXPECT_EQ(steps[0].duration, 1024 - 6 * 40) << "the start note is held, the run closes it";
    EXPECT_EQ(steps[6].position + steps[6].duration, 2048);

    GlissandoChoice fast = squeezed;
    // The sign gives only the direction: 16 steps come back for -16. They close at 1600, the time
    // given, and not at the note's own end of 1024.
    fast.steps = -16;
    steps = RunTimings(fast, 0, 1024, 1600, 4096);
    ASSERT_EQ(steps.size(), 16u);
    EXPECT_GT(steps[0].duration, steps[15].duration) << "the steps speed up";
    EXPECT_EQ(steps[15].position + steps[15].duration, 1600);

    GlissandoChoice single = white;
    single.steps = 1;
    EXPECT_TRUE(RunTimings(single, 0, 1024, 1024, 4096).empty()) << "one step is no run";
}

// Alterations are relative to the scale of the tonic, not to the white keys. From 67 up 11
// semitones is F sharp, which belongs to G major, so it is step 6 with alteration 0, while 67 up 1
// lies outside that scale and is step 0 raised by 1. Downward steps are negative.
TEST(Glissandi, KeysAndSpelling) {
    EXPECT_EQ(BlackKeyCount(61, 73), 5);
    EXPECT_EQ(BlackKeyCount(73, 61), -5);
    EXPECT_EQ(BlackKeyCount(64, 65), 1) << "at least one";
    const struct {
        int key, semitones, tonic;
        int16_t step, alteration;
    } spelt[] = {{60, 0, 60, 0, 0},  {60, 1, 60, 0, 1},    {60, 6, 60, 3, 1}, {60, -1, 60, -1, 0},
                 {60, 12, 60, 7, 0}, {60, -12, 60, -7, 0}, {67, 1, 67, 0, 1}, {67, 11, 67, 6, 0}};
    for (const auto& s : spelt) {
        int16_t step = 0, alteration = 0;
        SemitonesToStep(s.key, s.semitones, s.tonic, step, alteration);
        EXPECT_EQ(step, s.step) << s.key << " + " << s.semitones;
        EXPECT_EQ(alteration, s.alteration) << s.key << " + " << s.semitones;
    }
}

// Slots of two measures, each cell's notes as (position, staff step, alteration); every note a quarter.
struct Written {
    int32_t position;
    int16_t step, alteration;
};
// The outer index is the slot and the inner one the measure, both counted from 0 here and from 1
// in the score. Each slot must list both measures, an empty one as {}, because the loop reads two
// without checking.
void FillCells(PerformanceScore& score, const std::vector<std::vector<std::vector<Written>>>& slots) {
    const auto count = static_cast<int16_t>(slots.size());
    score.ResetScore(1);
    score.region = RunRegion{0, 1, count, 1, 2};
    score.SetRange(2, count, 1);
    for (int16_t slot = 1; slot <= count; ++slot)
        for (int16_t m = 1; m <= 2; ++m) {
            MeasureCell cell;
            cell.slot = slot;
            cell.measure = m;
            cell.measureDuration = 4096;
            cell.layers[0].firstNote = score.NoteCount();
            for (const Written& w : slots[slot - 1][m - 1]) {
                PerfNote note;
                note.slot = slot;
                note.measure = m;
                note.position = w.position;
                note.duration = note.notatedDuration = 1024;
                note.entryFlags = EntryBit::kValid | EntryBit::kNote;
                note.noteFlags = NoteFlag::kSounds;
                note.chordSize = 1;
                note.notePitch0 = w.step;
                note.notePitch1 = w.alteration;
                score.AppendNote(note);
            }
            // An empty measure ends up with lastNote one below firstNote, so a walk from first to
            // last visits nothing.
            cell.layers[0].lastNote = score.NoteCount() - 1;
            score.StoreCell(cell);
        }
}

TEST(Glissandi, AHarpsShortNotesBeforeTheStartNoteLeadIntoIt) {
    // Measure 1: a quarter, then written short notes straight before the glissando's start note (the last): the
    // earliest of the short notes that lead into it, up to the first other note.
    using Cells = std::vector<std::vector<Written>>;
    const struct {
        std::vector<int16_t> values; // the notated values of the notes before the start note
        int lead;                    // the note (1 the first) that leads, 0 none
    } cases[] = {
        {{1024, 128, 128, 64}, 2},
        {{1024, 256, 128}, 3},
        {{128, 1024}, 0},
        {{1024}, 0},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        std::vector<Written> notes;
        int32_t position = 0;
        // The loop runs one past the values: the extra note is the glissando's start note, placed
        // where the last written value ends.
        for (size_t k = 0; k <= c.values.size(); ++k) {
            notes.push_back({position, static_cast<int16_t>(k), 0});
            position += k < c.values.size() ? c.values[k] : 0;
        }
        FillCells(score, {Cells{notes, {}}});
        const int32_t first = score.GetCell(1, 1).layers[0].firstNote;
        // FillCells writes quarters throughout, so the written values have to be set afterwards.
        // Going back from the start note in the first row, 64, 128 and 128 are short and 1024
        // stops the walk, which leaves note 2 as the lead.
        for (size_t k = 0; k < c.values.size(); ++k)
            score.NoteAt(first + static_cast<int32_t>(k)).notatedDuration = c.values[k];
        int16_t strings[kStepClasses] = {};
        // Starting at -1 shows that the call writes 0 itself when no note leads. Index 0 can mean
        // none because a score's notes are numbered from 1.
        int32_t lead = -1;
        KeyAlterationsBefore(score, score.GetCell(1, 1).layers[0].lastNote, strings, &lead);
        EXPECT_EQ(lead, c.lead > 0 ? first + c.lead - 1 : 0) << c.values.size() << " " << c.lead;
    }
}

TEST(Glissandi, BlackKeysAreCountedOnTheKeyboardAndSpeltInTheKey) {
    using Cells = std::vector<std::vector<Written>>;
    PerformanceScore score;
    // C major: the written C4 and E4 (steps 0 and 2); the key's scale has no black key of its own.
    FillCells(score, {Cells{{{0, 0, 0}, {1024, 2, 0}}, {}}});
    const int32_t c = score.GetCell(1, 1).layers[0].firstNote, e = c + 1;
    score.NoteAt(c).midiKey = 60;
    score.NoteAt(e).midiKey = 64;
    const int tonic = KeyOf(0, 0, 0);
    // The black keys above C lie 1, 3, 6, 8 and 10 semitones up, so the fifth is 10. Going down
    // from E they are D sharp at -1 and C sharp at -3, hence n = -2 gives -3.
    const struct {
        int32_t note;
        int n, semitones;
        const char* what;
    } cases[] = {
        {c, 1, 1, "C to C sharp"},     {c, 2, 3, "then D sharp"}, {c, 5, 10, "five to the octave's last"},
        {c, -1, -2, "down to B flat"}, {e, 1, 2, "E to F sharp"}, {e, -2, -3, "E down to C sharp"},
    };
    for (const auto& k : cases) {
        // The value -99 cannot pass for a result, so a call that left its outputs untouched would
        // fail the comparisons.
        int16_t step = -99, alteration = -99, expectedStep = 0, expectedAlteration = 0;
        StepToBlackKey(score, k.note, k.n, step, alteration);
        SemitonesToStep(score.GetNote(k.note).midiKey, k.semitones, tonic, expectedStep, expectedAlteration);
        EXPECT_EQ(step, expectedStep) << k.what;
        EXPECT_EQ(alteration, expectedAlteration) << k.what;
        EXPECT_NE(alteration, 0) << k.what << ": a black key";
    }
    // No step, or none left on the keyboard: the written note as it stands.
    for (const int n : {0, 200}) {
        int16_t step = -99, alteration = -99;
        StepToBlackKey(score, e, n, step, alteration);
        EXPECT_EQ(step, 2) << n;
        EXPECT_EQ(alteration, 0) << n;
    }
}

TEST(Glissandi, HarpStringsSetByTheNotesBefore) {
    using Cells = std::vector<std::vector<Written>>;
    PerformanceScore score;
    // Measure 1: F#, B-flat, then F natural nearer the start note G: the F string is natural again.
    FillCells(score, {Cells{{{0, 3, 1}, {1024, 6, -1}, {2048, 10, 0}, {3072, 4, 0}}, {{0, 7, 0}}}});
    // One entry for each step class, counted from C: step 10 falls in class 3, the F string, just
    // as step 3 does, and it cancels the F sharp because it stands nearer to the start note.
    int16_t strings[kStepClasses] = {};
    const int32_t g = score.GetCell(1, 1).layers[0].lastNote;
    EXPECT_TRUE(KeyAlterationsBefore(score, g, strings));
    EXPECT_EQ(std::vector<int16_t>(std::begin(strings), std::end(strings)),
              (std::vector<int16_t>{0, 0, 0, 0, 0, 0, -1}));
    // At the start of measure 2 the strings come from measure 1; the start note's own alteration holds for it.
    score.NoteAt(score.GetCell(1, 2).layers[0].firstNote).notePitch1 = 1;
    EXPECT_TRUE(KeyAlterationsBefore(score, score.GetCell(1, 2).layers[0].firstNote, strings));
    EXPECT_EQ(std::vector<int16_t>(std::begin(strings), std::end(strings)),
              (std::vector<int16_t>{1, 0, 0, 0, 0, 0, -1}));
    // Nothing altered before a plain note: the key's strings.
    FillCells(score, {Cells{{{0, 3, 0}, {1024, 4, 0}}, {}}});
    EXPECT_FALSE(KeyAlterationsBefore(score, score.GetCell(1, 1).layers[0].lastNote, strings));

    // A harp's two staves: the lower staff's E-flat sets the string for the upper one; a staff of its own does not
    // look at the staff above.
    FillCells(score, {Cells{{{0, 0, 0}, {1024, 4, 0}}, {}}, Cells{{{0, -5, -1}}, {}}});
    // The flags mark the staff as the first of a keyboard pair, which brings in the notes of the
    // staff below. Its step -5 falls in class 2, the E string.
    UniversalInstrumentProperty upper;
    upper.staffFlags = StaffRole::kKeyboardMember | StaffRole::kKeyboardFirst;
    // The cell is a copy, so a changed instrument reaches the score only through StoreCell.
    MeasureCell cell = score.GetCell(1, 1);
    cell.instrument = upper;
    score.StoreCell(cell);
    EXPECT_TRUE(KeyAlterationsBefore(score, score.GetCell(1, 1).layers[0].lastNote, strings));
    EXPECT_EQ(strings[2], -1) << "E-flat from the lower staff";
    cell.instrument = UniversalInstrumentProperty{};
    score.StoreCell(cell);
    EXPECT_FALSE(KeyAlterationsBefore(score, score.GetCell(1, 1).layers[0].lastNote, strings));
}

} // namespace
