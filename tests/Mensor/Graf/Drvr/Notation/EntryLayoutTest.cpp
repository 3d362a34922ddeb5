// The values entry drawing computes before it draws: durations and their dots and beams, glyphs, note shapes,
// vertical note positions, horizontal entry positions, beam groups and beam lines, and the frame and layer records
// they read.
#include "PageLayoutFixture.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryPositions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameLayers.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteShapes.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteheadColors.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/NotePositions.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Notation/BeamLayout.h"
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Output/DrawColors.h"
#include "support/Mensor/ScoreBuilder.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

constexpr int16_t kTreble = 0, kBass = 3;
// Page y grows upward in these tests: a note below the top line has a smaller y, so staff steps
// below kTop are negative.
constexpr int32_t kTop = 1000; // page y of a staff's top line
// Beam lines and notehead extents are held in 64ths of a page unit, while head and staff positions
// are whole units. Mixing the two scales without the factor of 64 breaks each gap computed below.
constexpr int32_t kSpace64 = kStaffSpace * 64;

// The step goes above the low four bits, which stay 0 and so mean no alteration. ToneOf(7) is 112,
// the tonic an octave up, and ToneOf(-2) is -32.
int16_t ToneOf(int step) {
    return static_cast<int16_t>(step * 16);
}

// Builds the context by hand, without reading the score's records, so a test that needs a stored
// key or clef must build its context another way, as the scale test does.
StaffMeasureContext StaffAt(int16_t clef = kTreble) {
    StaffMeasureContext ctx;
    ctx.staff = 1;
    ctx.measure = 1;
    ctx.clef = clef;
    ctx.staffTop = kTop;
    ctx.musicWidth = 600;
    return ctx;
}

// Builds an entry in memory only; it has no entry number and nothing is stored. numNotes serves as
// the write index, so the list must fit the entry's note array. The duration is narrowed to 16
// bits, which 0x7FFF just fits.
TENTRY NoteEntry(int32_t dura, std::initializer_list<int> steps, uint32_t flags = 0) {
    TENTRY e;
    e.dura = static_cast<int16_t>(dura);
    e.ef = EntryFlag::Valid | EntryFlag::Note | flags;
    for (int s : steps) {
        e.notes[e.numNotes].tcd = ToneOf(s);
        e.notes[e.numNotes].flags = NoteFlag::Present;
        ++e.numNotes;
    }
    return e;
}

// A beam member at x whose single note lies at the step from the top line of a staff at kTop.
struct Member {
    TENTRY entry;
    EntryGraphics g;
    // Fills in what beam layout needs without running the notehead pass. The middle line lies two
    // spaces, or four steps, below the top line, so step -4 is on it, -8 is the bottom line and 0
    // the top one. The right extent is given in 64ths, unlike the y values.
    Member(int16_t x, int step, int32_t dura = EIGHTH) : entry(NoteEntry(dura, {0})) {
        entry.xpos = x;
        g.noteCount = 1;
        g.heads[0].y = kTop + step * kStaffStep;
        g.middleLine = kTop - 2 * kStaffSpace;
        g.staffTop = kTop;
        g.rightExtent = 28 * 64;
    }
};

// The member records point into the elements of the group, so the vector must not grow between
// collecting them and the layout call. Tests change flags on the group's entries and call this
// again to compare the two results.
BEAMINFO LayOut(std::vector<Member>& group) {
    std::vector<BeamMember> members;
    for (Member& m : group)
        members.push_back({&m.entry, &m.g});
    BEAMINFO beam;
    beam.Layout(members.data(), static_cast<int>(members.size()), false, 1.0f);
    return beam;
}

} // namespace

// The largest power of two in a duration is its undotted value, and each further bit directly
// below it is a dot: 1792 is 1024 + 512 + 256, a quarter with two dots. Beams follow the undotted
// value, so 96 (64 + 32) has the four beams of a sixty-fourth. 0x7FFF has fifteen bits set, one
// for the value and fourteen for dots.
TEST(EntryDurationsTest, DotsBeamsAndPowersOfTwoFollowTheNotatedDuration) {
    const struct {
        int32_t duration;
        int dots, beams, power;
    } cases[] = {
        {WHOLE, 0, 0, WHOLE},
        {HALF + QUARTER, 1, 0, HALF},
        {QUARTER, 0, 0, QUARTER},
        {QUARTER + EIGHTH, 1, 0, QUARTER},
        {1792, 2, 0, QUARTER},
        {1920, 3, 0, QUARTER},
        {EIGHTH, 0, 1, EIGHTH},
        {EIGHTH + SIXTEENTH, 1, 1, EIGHTH},
        {DOTTED_SIXTEENTH, 1, 2, SIXTEENTH},
        {96, 1, 4, SIXTYFOURTH},
        {ONETWENTYEIGHTH, 0, 5, ONETWENTYEIGHTH},
        {0x7FFF, 14, 0, 0x4000},
        {0, 0, 0, 0},
        {-4, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        EXPECT_EQ(CountDurationDots(c.duration), c.dots);
        // Zero and negative durations are checked for dots and power alone; the beams column of
        // those two rows is not used.
        if (c.duration > 0) {
            EXPECT_EQ(BeamCountForDuration(c.duration), c.beams);
        }
        EXPECT_EQ(LargestPowerOfTwoAtMost(c.duration), c.power);
    }
}

TEST(EntryGlyphsTest, NoteheadsAndRestsFollowTheMusicCharactersByDuration) {
    // The expected glyphs come from the same table the code reads, so the test holds whatever
    // characters the document options name.
    const MusicCharacters& m = GetMusicCharacters();
    const struct {
        bool note;
        int32_t duration;
        int32_t glyph;
    } cases[] = {
        {true, QUARTER, m[symQuartHead]}, {true, EIGHTH, m[symQuartHead]},  {true, HALF + QUARTER, m[symHalfHead]},
        {true, WHOLE, m[symWholeHead]},   {true, DWHOLE, m[symDwholeHead]}, {false, DWHOLE, m[symDwRest]},
        {false, WHOLE, m[symWRest]},      {false, HALF, m[symHRest]},       {false, QUARTER, m[symQRest]},
        {false, EIGHTH, m[symERest]},     {false, SIXTEENTH, m[symSRest]},  {false, THIRTYSECOND, m[symTRest]},
        {false, 96, m[symSxRest]},        {false, 32, m[symOteRest]},       {false, 16, 0},
        {false, 0x7FFF, m[symRestLonga]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        // NoteEntry sets the Note flag, so a rest has to start from an empty entry that gets only
        // its duration and the Valid flag. The dotted values show that the undotted part picks the
        // glyph: 96 takes the sixty-fourth rest. A rest of 16 is shorter than the shortest one
        // with a glyph and gives 0.
        TENTRY e = c.note ? NoteEntry(c.duration, {0}) : TENTRY();
        if (!c.note) {
            e.dura = static_cast<int16_t>(c.duration);
            e.ef = EntryFlag::Valid;
        }
        EXPECT_EQ(GetDefaultGlyph(e), c.glyph);
    }
}

class NoteShapesTest : public ScoreTest {};

TEST_F(NoteShapesTest, ATableFillsItsRowsFromTheStoredClassesAndDefaultsElsewhere) {
    constexpr uint16_t kStaffOwner = 3;
    // Quarter class, (high, low) word pairs: two characters, a 0 that ends the class, one more after it.
    const int16_t first[5] = {0, 300, 0, 301, 0};
    // An incident holds five words, so the third pair lies across two of them: the last word of
    // the first incident is its high half and the first word here its low half. Read in sequence
    // the pairs are 300, 301, 0, 303, 0.
    const int16_t second[5] = {0, 0, 303, 0, 0};
    // Key 3 selects the quarter class, the same number DefaultNoteShape takes below; the last
    // number before the data is the incident. Both incidents must be stored in order, since the
    // pairs run on from one to the next.
    ASSERT_TRUE(SaveDetailInci(DetailTag::ShapeNotes, kStaffOwner, 3, 0, first));
    ASSERT_TRUE(SaveDetailInci(DetailTag::ShapeNotes, kStaffOwner, 3, 1, second));
    NoteShapesList shapes;
    ASSERT_TRUE(shapes.Load(DetailTag::ShapeNotes, kStaffOwner));
    EXPECT_EQ(shapes.GetSize(), NoteShapesList::kRows);
    EXPECT_EQ(shapes.GetQuarter(0), 300u);
    EXPECT_EQ(shapes.GetQuarter(1), 301u);
    EXPECT_EQ(shapes.GetQuarter(2), DefaultNoteShape(3)) << "the stored 0 ends the class";
    // Nothing is stored for the whole-note class, so its rows keep the default shape even though
    // the quarter class was loaded.
    EXPECT_EQ(shapes.GetWhole(0), DefaultNoteShape(1));
    // Rows come from notes' steps: a damaged pitch must not read outside the table.
    for (int row : {-1, NoteShapesList::kRows, INT_MAX, INT_MIN})
        EXPECT_EQ(shapes.GetQuarter(row), DefaultNoteShape(3)) << row;
    // At hands out a writable row even for an index outside the table. The 9 written here goes to
    // the spare row and not into the table, and the next outside access clears it, so such a
    // reference must not be kept across calls.
    shapes.At(INT_MAX).quarter = 9;
    EXPECT_EQ(shapes.At(-5).quarter, 0u) << "the shared outside row is cleared on each use";

    NoteShapesList saved = shapes;
    // This character needs more than 16 bits: it is stored as high word 1 and low word 0xD158. The
    // low word is negative as a signed 16-bit value, so loading must join the halves without
    // extending the sign.
    saved.SetHalf(7, 0x1D158);
    saved.flag = true;
    ASSERT_TRUE(saved.Save(DetailTag::ShapeNotesStyle, 1));
    NoteShapesList reloaded;
    ASSERT_TRUE(reloaded.Load(DetailTag::ShapeNotesStyle, 1));
    EXPECT_TRUE(reloaded.Equals(saved));
    EXPECT_TRUE(reloaded.flag);
    reloaded.flag = false;
    EXPECT_TRUE(reloaded.Equals(saved)) << "the flag is not compared";
    EXPECT_EQ(reloaded.GetHalf(7), 0x1D158u);

    // Shape-note staves pick the row of the note's step in the octave, negative steps included.
    TENTRY e = NoteEntry(QUARTER, {0});
    // Step -6 lies in the octave below and wraps to row 1 (-6 + 7), which holds 301. A plain
    // remainder would give -6 and miss the table. In the next check step 1 would pick the same
    // row, but with 0 as the fourth argument the glyph passed in comes back.
    EXPECT_EQ(GetNoteheadGlyph(207, -6, e, 4, &shapes), static_cast<int32_t>(shapes.GetQuarter(1)));
    EXPECT_EQ(GetNoteheadGlyph(207, 1, e, 0, &shapes), 207);
    DeleteNoteShapes(DetailTag::ShapeNotesStyle, 1);
    EXPECT_EQ(CountDetailIncis(DetailTag::ShapeNotesStyle, 1, 2), 0);
}

class NotePositionTest : public ScoreTest {};

// A step from the tonic becomes a step from the top line by adding middle C's place in the clef,
// -10 in treble and 2 in bass: treble step 11 gives 1, bass step -9 gives -7. Even results from 0
// down to -8 are the staff lines.
TEST_F(NotePositionTest, NotesStandByTheirClefAndRestsByTheStaffsRestPositions) {
    const struct {
        int16_t clef;
        int step;
        int16_t fromTop;
        int positionClass;
    } cases[] = {
        {kTreble, 0, -10, StaffPositionClass::LedgerLine}, {kTreble, 2, -8, StaffPositionClass::Line},
        {kTreble, 6, -4, StaffPositionClass::Line},        {kTreble, 7, -3, StaffPositionClass::InnerSpace},
        {kTreble, 11, 1, StaffPositionClass::OuterSpace},  {kBass, 0, 2, StaffPositionClass::LedgerLine},
        {kBass, -9, -7, StaffPositionClass::InnerSpace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        TENTRY e = NoteEntry(QUARTER, {c.step});
        // The clef is read from the entry's own layout, which a loaded frame gets from the clef in
        // effect at each entry; here it has to be set by hand.
        e.layout.clef = c.clef;
        int16_t step = 0;
        // Starting at -1 shows up a call that returns the position but leaves the class unset.
        int positionClass = -1;
        EXPECT_EQ(NoteVerticalPosition(e, 0, StaffAt(c.clef), &step, &positionClass), kTop + c.fromTop * kStaffStep);
        EXPECT_EQ(step, c.fromTop);
        EXPECT_EQ(positionClass, c.positionClass);
    }
    // In percussion-map mode middle C stands where the treble clef puts it, whatever the clef.
    bool before = SetPercussionMapMode(true);
    int16_t step = 0;
    TENTRY middleC = NoteEntry(QUARTER, {0});
    middleC.layout.clef = kBass;
    NoteVerticalPosition(middleC, 0, StaffAt(kBass), &step);
    EXPECT_EQ(step, -10);
    SetPercussionMapMode(before);

    StaffMeasureContext ctx = StaffAt();
    // The whole rest below is expected at the -2 set here. The eighth rest takes its place from
    // another slot, left at its default, and stands on the middle line at -4.
    ctx.restSteps[1] = -2;
    TENTRY rest;
    rest.ef = EntryFlag::Valid;
    rest.dura = WHOLE;
    EXPECT_EQ(NoteVerticalPosition(rest, 0, ctx, &step), kTop - 2 * kStaffStep);
    rest.dura = EIGHTH;
    EXPECT_EQ(NoteVerticalPosition(rest, 0, ctx, &step), kTop - 4 * kStaffStep);

    // A cross-staff note whose staff is not in a system being drawn stays on its own staff.
    TENTRY cross = NoteEntry(QUARTER, {0}, EntryFlag::CrossStaff);
    cross.notes[0].flags |= NoteFlag::CrossStaff;
    EXPECT_EQ(NoteVerticalPosition(cross, 0, StaffAt(), &step), kTop - 10 * kStaffStep);
}

// The notes after a clef change inside the measure stand by the new clef; those before it by the measure's clef.
TEST_F(NotePositionTest, NotesAfterAMidMeasureClefStandByThatClef) {
    ScoreBuilder b;
    b.Measures(1).Staff(1).Layer(1, 1, 0,
                                 {Note(QUARTER, {ToneOf(7)}), Note(QUARTER, {ToneOf(7)}), Note(QUARTER, {ToneOf(7)}),
                                  Note(QUARTER, {ToneOf(7)})});
    // The four quarters start at 0, 1024, 2048 and 3072. The bass clef begins at 2048, exactly
    // where the third note stands, and that note already takes it: the same pitch goes from -10 +
    // 7 = -3 to 2 + 7 = 9.
    SetClefChanges(1, 1, {{kTreble, 0}, {kBass, HALF}});
    LAYERGRAFS layers;
    StaffMeasureContext ctx = StaffAt();
    ASSERT_TRUE(layers.LoadLayer(ctx));
    // C5: the third space in the treble clef, two ledger lines above the bass staff.
    const int16_t expected[] = {-3, -3, 9, 9};
    for (int16_t i = 0; i < 4; ++i) {
        // The metrics of an entry are filled by this call, so it must come before the head is read
        // from Graphics.
        layers.CalcNoteheadExtents(i, ctx);
        EXPECT_EQ(layers.Graphics(i).heads[0].step, expected[i]) << i;
    }
}

// A scale in every key of up to seven sharps or flats, major and minor, on a treble and a bass staff: each note
// stands on the staff step of its letter, counted up from the key's tonic, and sounds the key number that the
// letter's natural pitch with the signature's accidental on that letter gives. The key number read back is the note.
TEST_F(NotePositionTest, ScaleNotesStandWhereTheirKeyPutsThemAndSoundTheirPitch) {
    // Letters from C (0) to B (6).
    constexpr int C = 0, D = 1, E = 2, F = 3, G = 4, A = 5, B = 6;
    const struct {
        int count;
        bool minor;
        int tonic; // the tonic's letter, in the octave from middle C up
    } keys[] = {
        {-7, false, C}, {-6, false, G}, {-5, false, D}, {-4, false, A}, {-3, false, E}, {-2, false, B},
        {-1, false, F}, {0, false, C},  {1, false, G},  {2, false, D},  {3, false, A},  {4, false, E},
        {5, false, B},  {6, false, F},  {7, false, C},  {-7, true, A},  {-6, true, E},  {-5, true, B},
        {-4, true, F},  {-3, true, C},  {-2, true, G},  {-1, true, D},  {0, true, A},   {1, true, E},
        {2, true, B},   {3, true, F},   {4, true, C},   {5, true, G},   {6, true, D},   {7, true, A},
    };
    // The staff step of middle C's letter counted from the top line, and the octave the scale is written in.
    const struct {
        int16_t clef;
        int middleC;
        int octave;
    } clefs[] = {{kTreble, -10, 0}, {kBass, 2, -1}};
    const int naturals[7] = {0, 2, 4, 5, 7, 9, 11};
    const int sharpOrder[7] = {F, C, G, D, A, E, B}, flatOrder[7] = {B, E, A, D, G, C, F};
    for (const auto& key : keys) {
        // The low byte holds the count of accidentals as a signed byte, negative for flats, and
        // bit 0x100 marks minor. Three flats in minor give 0x1FD. Without the mask a negative
        // count would spill into the minor bit.
        const uint16_t keyWord = static_cast<uint16_t>((key.minor ? 0x100 : 0) | (key.count & 0xFF));
        int signature[7] = {};
        // Accidentals enter the signature in a fixed order, so the first n letters of the list are
        // altered: three flats lower B, E and A, two sharps raise F and C.
        for (int n = 0; n < std::abs(key.count); ++n)
            signature[key.count > 0 ? sharpOrder[n] : flatOrder[n]] = key.count > 0 ? 1 : -1;
        for (const auto& clef : clefs) {
            SCOPED_TRACE(testing::Message()
                         << "key " << key.count << (key.minor ? " minor" : " major") << ", clef " << clef.clef);
            // Each pair of key and clef gets a fresh score, so no key, clef or frame stored for
            // the previous pair can affect it.
            TearDown();
            SetUp();
            std::vector<EntrySpec> scale;
            // The codes count from the tonic, so the same eight notes spell the scale in each key,
            // from the tonic to the one above it. In the bass clef they start seven steps lower.
            // Eight eighths fill a measure of four quarters.
            for (int d = 0; d <= 7; ++d)
                scale.push_back(Note(EIGHTH, {ToneOf(d + 7 * clef.octave)}));
            ScoreBuilder b;
            b.Measures(1).Staff(1).Layer(1, 1, 0, scale);
            MSPEC spec(1);
            spec.key = static_cast<int16_t>(keyWord);
            ASSERT_TRUE(spec.Save());
            // The builder has already made this staff and measure's holder. Only its clef is
            // changed before it is saved again; the frame it refers to has to stay, since
            // LoadLayer looks the layer up through it.
            GFHOLD holder(1, 1);
            holder.data.clef = clef.clef;
            ASSERT_TRUE(holder.Save(1, 1));

            LAYERGRAFS layers;
            // This context is read from the stored records, not built by StaffAt, so it must come
            // after both saves to see the key and the clef.
            const StaffMeasureContext ctx = StaffMeasureContextAt(nullptr, 1, 1, 0, kTop, 600);
            ASSERT_TRUE(layers.LoadLayer(ctx));
            const KeySigInfo evaluated(keyWord);
            for (int16_t i = 0; i < 8; ++i) {
                layers.CalcNoteheadExtents(i, ctx);
                const NoteheadMetrics& head = layers.Graphics(i).heads[0];
                // Counts letters from middle C, with accidentals left out, since the staff
                // position depends on the letter alone. The third note of A major in treble has 5
                // + 2 = 7 letter steps and stands at -10 + 7 = -3.
                const int letterSteps = key.tonic + i + 7 * clef.octave; // above middle C's letter
                ASSERT_EQ(head.step, clef.middleC + letterSteps) << "note " << i;
                EXPECT_EQ(head.y, kTop + head.step * kStaffStep);

                // The remainder of a negative number is negative in C++, so 7 is added before the
                // second remainder. Letter step -2 gives letter 5 (A) and octave (-2 - 5) / 7 =
                // -1; a plain division would give octave 0.
                const int letter = ((letterSteps % 7) + 7) % 7, octave = (letterSteps - letter) / 7;
                // For the third note of A major in treble, seven letter steps give letter C in
                // octave 1, and the signature raises C: 60 + 12 + 0 + 1 = 73.
                const int sounding = 60 + 12 * octave + naturals[letter] + signature[letter];
                const NoteRec& note = layers.Current().GetEntry(i)->notes[0];
                EXPECT_EQ(evaluated.NoteToMidi(note, NotePitchContext(), -1, 0), sounding) << "note " << i;
                // The 99 can be no real alteration, so a lookup that leaves it unset fails.
                // Reading the sounding number back must give the step from the tonic that was
                // written, with no alteration, because each scale note belongs to its key.
                int alteration = 99;
                EXPECT_EQ(evaluated.StepOfKeyNumber(sounding, &alteration), i + 7 * clef.octave) << "note " << i;
                EXPECT_EQ(alteration, 0) << "note " << i;
            }
        }
    }
}

class EntryPositionTest : public ScoreTest {
protected:
    static TGRAF Frame(std::initializer_list<EntrySpec> entries) { return MakeGraph(entries); }
    // Stops at the first invalid entry, so the result can be shorter than the frame; comparing
    // whole vectors also checks how many entries are valid.
    static std::vector<int> Positions(const TGRAF& frame) {
        std::vector<int> x;
        for (int i = 0; i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid(); ++i)
            x.push_back(frame.GetEntry(i)->xpos);
        return x;
    }
};

TEST_F(EntryPositionTest, EntriesArePlacedByTheMeasuresPositioningMode) {
    ScoreBuilder b;
    b.Measures(1);
    TimeSig ts;
    {
        TGRAF frame = Frame({Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER)});
        // Each position is the measure width times the time elapsed over the measure's length:
        // quarters at 0, 1024, 2048 and 3072 of 4096 in a width of 800 stand 200 apart.
        AssignEntryXPositions(frame, 800, 800, ts, false, PositioningMode::TimeProportional, 1, 0, 0, false);
        EXPECT_EQ(Positions(frame), (std::vector<int>{0, 200, 400, 600}));
    }
    {
        // No beat chart: the beat-chart modes fall back to time-proportional spacing.
        TGRAF frame = Frame({Note(HALF), Note(HALF)});
        AssignEntryXPositions(frame, 800, 800, ts, false, PositioningMode::BeatChart, 1, 0, 0, false);
        EXPECT_EQ(Positions(frame), (std::vector<int>{0, 400}));
    }
    {
        TGRAF frame = Frame({Note(HALF), Note(HALF)});
        // These positions differ from the stored original ones on purpose, so any recomputation at
        // width 600 would show. At width 1200 the original position is scaled by 1200 / 600, which
        // takes 100 to 200 and replaces the 7 and the 9.
        frame.GetEntry(0)->xpos = 7, frame.GetEntry(1)->xpos = 9;
        AssignEntryXPositions(frame, 600, 600, ts, false, PositioningMode::Scaled600, 1, 0, 0, false);
        EXPECT_EQ(Positions(frame), (std::vector<int>{7, 9})) << "mode 0 at width 600 keeps every position";
        frame.GetEntry(1)->orgposi = 100;
        AssignEntryXPositions(frame, 1200, 1200, ts, false, PositioningMode::Scaled600, 1, 0, 0, false);
        EXPECT_EQ(Positions(frame), (std::vector<int>{0, 200}));
    }
    {
        // Three grace notes before a note at 300 end one grace spacing apart, left of it.
        GetDocOptions().GraceNoteSpacing = 20;
        TGRAF frame = Frame({Note(EIGHTH, {0}, EntryFlag::Grace), Note(EIGHTH, {0}, EntryFlag::Grace),
                             Note(EIGHTH, {0}, EntryFlag::Grace), Note(QUARTER)});
        for (int i = 0; i < 4; ++i)
            frame.GetEntry(i)->orgposi = 300;
        AssignEntryXPositions(frame, 600, 600, ts, false, PositioningMode::Stored, 1, 0, 0, false);
        EXPECT_EQ(Positions(frame), (std::vector<int>{240, 260, 280, 300}));
    }
    {
        // A lone whole rest stands in the middle between the margins.
        TGRAF frame = Frame({Rest(WHOLE)});
        AssignEntryXPositions(frame, 600, 600, ts, false, PositioningMode::TimeProportional, 1, 36, 0, true);
        const int32_t glyph = static_cast<int32_t>(MusicGlyphWidth(GetMusicCharacters()[symWRest]) + 0.5f);
        // The rest is centred between the left margin at 36 and the width of 600, less its own
        // width. The margin is then taken off again because entry positions count from it, not
        // from the barline.
        EXPECT_EQ(Positions(frame), (std::vector<int>{(36 + 600 - glyph) / 2 - 36}));
    }
    {
        // The walk stops at the first invalid entry.
        TGRAF frame = Frame({Note(HALF), Note(HALF)});
        frame.GetEntry(1)->xpos = 5;
        // Entry 1 stays valid, yet it keeps its 5 where time spacing would have put it at 400:
        // nothing after an invalid entry is placed.
        frame.GetEntry(0)->ef &= ~EntryFlag::Valid;
        AssignEntryXPositions(frame, 800, 800, ts, false, PositioningMode::TimeProportional, 1, 0, 0, false);
        EXPECT_EQ(frame.GetEntry(1)->xpos, 5);
    }
}

// Distances count from the middle line at step -4. Steps -9 and -3 are 5 below and 1 above, so the
// stems go up; -7 and 2 are 3 below and 6 above, so they go down. At -6 and -2 both distances are
// 2, and the tie goes down.
TEST(BeamLayoutTest, TheGroupsStemsPointAwayFromTheNotesFarthestFromTheMiddleLine) {
    const struct {
        const char* name;
        std::vector<int> steps;
        bool stemsUp;
    } cases[] = {
        {"all below the middle line", {-8, -6, -7, -5}, true},
        {"all above", {-2, 0, 1, -1}, false},
        {"the farther note is below", {-9, -3}, true},
        {"the farther note is above", {-7, 2}, false},
        {"a full tie goes down", {-6, -2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Member> group;
        for (size_t i = 0; i < c.steps.size(); ++i)
            group.emplace_back(static_cast<int16_t>(60 * i), c.steps[i]);
        BEAMINFO beam = LayOut(group);
        EXPECT_EQ(beam.stemsUp != 0, c.stemsUp);
        EXPECT_EQ(beam.beamCount, 1);
        // The beam clears every note by at least three spaces (stems up: above; down: below).
        const BeamLine& line = beam.Line();
        for (Member& m : group) {
            // A stem stands at the right of its head when it points up and at the left when it
            // points down, so the beam line must be measured at that x. On a sloping beam another
            // x would give another gap.
            const int32_t x = m.entry.xpos * 64 + (beam.stemsUp ? m.g.rightExtent : m.g.leftExtent);
            const int32_t gap = line.YAt(x) - m.g.heads[0].y * 64;
            // Negating the gap lets one comparison serve both directions. With stems down the
            // bound is looser by 768, which is 12 whole units.
            EXPECT_GE(beam.stemsUp ? gap : -gap, 3 * kSpace64 - (beam.stemsUp ? 0 : 768)) << m.entry.xpos;
        }
    }
}

TEST(BeamLayoutTest, SlopesAreLimitedAndForcedDirectionsWin) {
    std::vector<Member> steep;
    // Step -10 is six steps below the middle line and step 0 four above, so the stems point up,
    // and the ten-step rise between the notes is far more than a beam may follow.
    steep.emplace_back(0, -10);
    steep.emplace_back(60, 0);
    BEAMINFO beam = LayOut(steep);
    ASSERT_TRUE(beam.stemsUp);
    EXPECT_LE(std::abs(beam.upper.dy), GetDocOptions().beamMaxRise) << "the rise is cut to the maximum";

    std::vector<Member> forced;
    forced.emplace_back(0, 2);
    forced.emplace_back(60, 3);
    // By distance this group would point down, both notes being above the middle line. The flag is
    // set on the first entry alone, and that is enough to turn the whole group.
    forced[0].entry.layout.flags |= SecondFlag::StemsUp;
    EXPECT_TRUE(LayOut(forced).stemsUp) << "notes above the staff, but the layer points its stems up";

    // One entry, or entries at the same x, still give a line that can be evaluated.
    std::vector<Member> single;
    // A lone entry has no horizontal distance to slope over. A dx of at least 1 keeps the slope
    // defined, and with dy at 0 the line has the same y a thousand units further on.
    single.emplace_back(40, -6);
    BEAMINFO one = LayOut(single);
    EXPECT_GE(one.upper.dx, 1);
    EXPECT_GE(one.lower.dx, 1);
    EXPECT_EQ(one.upper.dy, 0);
    EXPECT_EQ(one.upper.YAt(one.upper.x + 1000), one.upper.y);

    std::vector<Member> sixteenths;
    // The notes are thirty-seconds, two halvings below an eighth, hence three beams.
    for (int i = 0; i < 4; ++i)
        sixteenths.emplace_back(static_cast<int16_t>(40 * i), -6, THIRTYSECOND);
    EXPECT_EQ(LayOut(sixteenths).beamCount, 3);
}

TEST(BeamLayoutTest, BeamEndsOnTheStaffAreSnappedToLinePositions) {
    const int32_t c = kSpace64, t = 768, middle = kTop * 64 - 2 * c;
    {
        // Far above the staff nothing moves.
        BeamLine line;
        line.y = middle + 4 * c;
        int32_t far = line.y + 300;
        // line.y is the near end and far the other one, in 64ths; both are adjusted in place, so
        // the slope after snapping is the difference between the two.
        SnapBeamToStaffLines(line, far, 0, false, middle, c, t);
        EXPECT_EQ(line.y, middle + 4 * c);
        EXPECT_EQ(far, middle + 4 * c + 300);
    }
    {
        // A steep rise inside the staff is cut to half a space, the ends land on line-relative offsets.
        BeamLine line;
        line.y = middle;
        // The rise of two spaces is cut to at most half a space plus t. The second check makes
        // sure the cut does not flatten or reverse the beam.
        int32_t far = middle + 2 * c;
        SnapBeamToStaffLines(line, far, 0, false, middle, c, t);
        EXPECT_LE(far - line.y, c / 2 + t);
        EXPECT_GT(far, line.y);
    }
    {
        // A level beam stays level.
        BeamLine line;
        line.y = middle + 100;
        int32_t far = middle + 100;
        SnapBeamToStaffLines(line, far, 0, false, middle, c, t);
        EXPECT_EQ(line.y, far);
    }
}

class BeamGroupTest : public ScoreTest {};

// An entry that starts no group ends at its own index, so index 1 gives 1 even where entry 0 gives
// 1 as the end of a pair. A rest at the end is not taken in: two eighths followed by an eighth
// rest end at 1, not 2.
TEST_F(BeamGroupTest, OnlyRunsOfBeamableNotesFormGroups) {
    const struct {
        const char* name;
        std::vector<EntrySpec> entries;
        std::vector<int> groupEnds; // the end of the group starting at each index
    } cases[] = {
        {"rests only", {Rest(EIGHTH), Rest(EIGHTH), Rest(EIGHTH), Rest(EIGHTH), Rest(HALF)}, {0, 1, 2, 3, 4}},
        {"a single eighth", {Note(EIGHTH), Note(QUARTER + EIGHTH), Note(HALF)}, {0, 1, 2}},
        {"a beam start splits a run",
         {Note(EIGHTH), Note(EIGHTH), Note(EIGHTH, {0}, EntryDrawBits::BeamStart), Note(EIGHTH), Note(HALF)},
         {1, 1, 3, 3, 4}},
        {"a trailing rest is left out", {Note(EIGHTH), Note(EIGHTH), Rest(EIGHTH), Note(HALF + EIGHTH)}, {1, 1, 2, 3}},
        {"grace notes group apart",
         {Note(EIGHTH, {0}, EntryFlag::Grace), Note(EIGHTH, {0}, EntryFlag::Grace), Note(EIGHTH), Note(EIGHTH),
          Note(HALF + QUARTER)},
         {1, 1, 3, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScoreBuilder b;
        b.Measures(1).Staff(1).Layer(1, 1, 0, c.entries);
        LAYERGRAFS layers;
        StaffMeasureContext ctx = StaffAt();
        ASSERT_TRUE(layers.LoadLayer(ctx));
        for (size_t i = 0; i < c.groupEnds.size(); ++i) {
            bool grace = false;
            EXPECT_EQ(layers.FindBeamGroupEnd(static_cast<int16_t>(i), &grace), c.groupEnds[i]) << i;
        }
        // The walk draws (measures) every entry once and ends.
        int steps = 0;
        // DrawEntryStep returns the entry to go on with, or a negative index at the end. The limit
        // of 10 stops a walk that never ends; it then leaves with 11 steps, more than the longest
        // case has entries, and the check below fails.
        for (int16_t i = 0; i >= 0 && steps <= 10; ++steps)
            i = layers.DrawEntryStep(i, ctx);
        EXPECT_LE(steps, static_cast<int>(c.entries.size()));
    }
}

class FrameLayerTest : public ScoreTest {};

TEST_F(FrameLayerTest, LayerMasksCountTheLayersThatHoldFrames) {
    ScoreBuilder b;
    b.Measures(2).Staff(1).Layer(1, 1, 0, {Note(WHOLE)}).Layer(1, 1, 2, {Rest(WHOLE)});
    EXPECT_EQ(GetFrameLayerMask(1, 2, 0x10), 0x10) << "no frame holder: the start mask";
    // Bit n stands for layer n, so frames in layers 0 and 2 give 0x1 | 0x4 = 0x5. The start mask
    // is combined with what the holder has, and here it is 0.
    EXPECT_EQ(GetFrameLayerMask(1, 1, 0), 0x5);
    EXPECT_EQ(CountStaffMeasureLayers(1, 1), 2);
    EXPECT_EQ(CountStaffMeasureLayers(1, 2), 0);
    EXPECT_NE(GetLayerFrameNumber(1, 1, 2, false), 0);
    EXPECT_EQ(GetLayerFrameNumber(1, 1, 1, false), 0);
    EXPECT_TRUE(LayerHasFrameRecord(1, 1, 0));
    EXPECT_FALSE(LayerHasFrameRecord(1, 1, 1));
    // 0x800B has bits 0, 1, 3 and 15 set, but bit 15 stands for no layer, so three are counted.
    // Layer numbers outside 0 to 3 are likewise refused even when the mask is full.
    EXPECT_EQ(CountLayersInMask(0x800B), 3);
    EXPECT_TRUE(IsLayerInMask(3, 0x8));
    EXPECT_FALSE(IsLayerInMask(4, 0xFFFF));
    EXPECT_FALSE(IsLayerInMask(-1, 0xFFFF));

    SCVREGION region;
    region.start = {0, 1, 1, 0};
    region.end = {0, 1, 2, 0};
    EXPECT_EQ(GetRegionLayerMask(region), 0x5);

    GFHOLD holder;
    ASSERT_TRUE(holder.Load(1, 1));
    LayerAttributes hidden[kLayerCount] = {};
    hidden[2].visibility = kLayerHiddenBit;
    EXPECT_EQ(CountLayersWithFrames(0, holder, hidden), 1);
    EXPECT_EQ(CountLayersWithFrames(2, holder, hidden), 2) << "the asked layer counts though hidden";

    // A new frame number must lie above those in use, or storing the new frame would overwrite a
    // layer's entries.
    EXPECT_GT(FRAMEREC::NewFrameNumber(), GetLayerFrameNumber(1, 1, 2, false));
}

TEST_F(FrameLayerTest, AFrameLosesItsStartIncidentAndKeepsItsRun) {
    int16_t frame = StoreLayer(1, 1, 0, {Note(HALF)}, QUARTER);
    FRAMEREC first;
    ASSERT_TRUE(first.Load(frame, 0));
    ASSERT_TRUE(first.IsStart());
    // Removing the start incident moves the run record down to incident 0, which is why the same
    // load finds a run afterwards. The second call finds no start there and changes nothing.
    EXPECT_TRUE(FRAMEREC::DropFirstPart(frame));
    ASSERT_TRUE(first.Load(frame, 0));
    EXPECT_TRUE(first.IsRun());
    EXPECT_FALSE(FRAMEREC::DropFirstPart(frame)) << "a frame without a start incident keeps its run";
}

TEST(EntryNoteLookupTest, AnEntryOrItsContinuationHoldsTheNote) {
    TGRAF frame = MakeGraph(
        {Rest(QUARTER, EntryFlag::Voice2Launch), Note(QUARTER, {0, 16}, EntryFlag::Voice2), Note(QUARTER, {32})});
    // Notes are looked up by ID, so the IDs have to be assigned before one can be read and
    // searched for.
    frame.AssignNoteIds(false);
    const int16_t id = static_cast<int16_t>(frame.GetEntry(1)->notes[1].GetNoteID());
    EXPECT_TRUE(frame.EntryHasNote(1, id));
    EXPECT_TRUE(frame.EntryHasNote(0, id)) << "a rest that launches a continuation finds its note";
    EXPECT_FALSE(frame.EntryHasNote(2, id)) << "the last entry never looks past itself";
    EXPECT_FALSE(frame.EntryHasNote(9, id));
    // A rest's slots are not looked at by the frame, though the entry itself answers for them.
    TGRAF rests = MakeGraph({Rest(QUARTER), Note(QUARTER, {0})});
    TENTRY& rest = *rests.GetEntry(0);
    // A rest normally counts no notes, so the slot is filled by hand to show the difference:
    // TENTRY searches its slots whatever the entry is, while the frame checks first that the entry
    // is a note.
    rest.numNotes = 1;
    rest.notes[0].SetNoteID(5);
    EXPECT_TRUE(rest.HasNote(5));
    EXPECT_FALSE(rest.HasNote(6));
    EXPECT_FALSE(rests.EntryHasNote(0, 5)) << "a rest never matches by itself";
}

class RecordLeastFormTest : public ScoreTest {};

TEST_F(RecordLeastFormTest, MultimeasureRestsRoundTripAndMissingOnesTakeTheDefaults) {
    MultimeasureRest rest;
    EXPECT_FALSE(MultimeasureRest::Exists(3));
    // A failed load still leaves the record usable: it reports false and the fields hold the
    // defaults, width 360 and shape 1.
    EXPECT_FALSE(rest.Load(3));
    EXPECT_EQ(rest.measureWidth, 360);
    EXPECT_EQ(rest.shape, 1);
    rest.stopBefore = 7;
    // The flag word uses its top bit, so the value must come back from storage with that bit
    // intact and not as a negative number.
    rest.flag = 0x8001;
    ASSERT_TRUE(rest.Save(3));
    EXPECT_TRUE(MultimeasureRest::Exists(3));
    MultimeasureRest again;
    ASSERT_TRUE(again.Load(3));
    EXPECT_EQ(again.stopBefore, 7);
    EXPECT_EQ(again.flag, 0x8001);
    EXPECT_FALSE(again.Save(0));
    EXPECT_TRUE(MultimeasureRest::Delete(3));
    EXPECT_FALSE(MultimeasureRest::Exists(3));

    EXPECT_EQ(MeasNumbRegionList(1, true).Count(), 0);
}

class EntryAlterationTest : public ScoreTest {};

TEST_F(EntryAlterationTest, BeamAlterationsApplyOnlyUnderTheirBeamStyle) {
    constexpr int32_t kEntry = 77;
    BeamAlt missing;
    EXPECT_FALSE(missing.Load(DetailTag::PrimaryBeamAlterUp, kEntry, 0));
    EXPECT_TRUE(missing.IsDefault(true));

    // Offsets in order: start horizontal 3, start vertical 6, end horizontal 0, end vertical -4.
    // This is the first of the alteration's two incidents; the second holds the beam style it was
    // made under and the beam width.
    const int16_t moved[5] = {3, 6, 0, -4, 0};
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::PrimaryBeamAlterUp, kEntry, 0, moved));
    BeamAlt half;
    ASSERT_TRUE(half.Load(DetailTag::PrimaryBeamAlterUp, kEntry, 0)) << "the second incident may be missing";
    EXPECT_EQ(half.beamWidth, -1);
    EXPECT_EQ(half.mode, 0);
    EXPECT_FALSE(half.IsDefault(false));

    std::vector<Member> group;
    group.emplace_back(0, -7);
    group.emplace_back(60, -7);
    for (Member& m : group)
        m.entry.entnum = kEntry;
    // Layout looks for alteration records only where an entry carries this bit, and the group's
    // first entry carries it for the beam.
    group[0].entry.ef |= EntryDrawBits::BeamAlterations;
    // The base for the comparisons below, taken with the moves already stored but no style record
    // yet; the altered beam differs from it by the full move.
    const BEAMINFO plain = LayOut(group);
    ASSERT_TRUE(plain.stemsUp);
    const int16_t style[5] = {static_cast<int16_t>(GetDocOptions().beamStyle + 1), 200};
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::PrimaryBeamAlterUp, kEntry, 1, style));
    EXPECT_EQ(LayOut(group).upper.y, plain.upper.y) << "made under another beam style: no effect";
    const int16_t same[5] = {GetDocOptions().beamStyle, 200};
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::PrimaryBeamAlterUp, kEntry, 1, same));
    const BEAMINFO altered = LayOut(group);
    EXPECT_TRUE(altered.upperAltered);
    // The stored moves are whole units and the line's origin is in 64ths, so 6 becomes 384. The
    // rise dy is in whole units and takes the -4 unscaled, so the far end rises 6 - 4 = 2 units in
    // all.
    EXPECT_EQ(altered.upper.y, plain.upper.y + 6 * 64);
    EXPECT_EQ(altered.upper.x, plain.upper.x + 3 * 64);
    EXPECT_EQ(altered.upper.dy, plain.upper.dy - 4);
    EXPECT_EQ(altered.upper.width, 200);
}

// A pair saved whole: -1 appends a pair after those there, a number overwrites that pair alone.
TEST_F(EntryAlterationTest, BeamAlterationPairsAreAppendedOrSavedInPlace) {
    constexpr int32_t kEntry = 78;
    constexpr int16_t kTag = DetailTag::SecondaryBeamAlterDown;
    BeamAlt first, second;
    first.startVertAdjust = 4, first.secondaryBeamMdur = 512, first.mode = 1, first.beamWidth = 90;
    second.endHorizAdjust = -3, second.secondaryBeamMdur = 256;
    ASSERT_TRUE(SaveBeamAlteration(kTag, kEntry, first, -1));
    ASSERT_TRUE(SaveBeamAlteration(kTag, kEntry, second, -1));
    // Each alteration takes two incidents, so pair n lies at incidents 2n and 2n + 1, and two
    // pairs make four. Load and SaveBeamAlteration count in pairs, not in incidents.
    EXPECT_EQ(CountEntryDetailIncis(kTag, kEntry), 4);
    BeamAlt loaded;
    ASSERT_TRUE(loaded.Load(kTag, kEntry, 1));
    EXPECT_EQ(loaded.endHorizAdjust, -3);
    EXPECT_EQ(loaded.secondaryBeamMdur, 256);
    EXPECT_EQ(loaded.beamWidth, -1);
    first.beamWidth = 120;
    ASSERT_TRUE(SaveBeamAlteration(kTag, kEntry, first, 0));
    EXPECT_EQ(CountEntryDetailIncis(kTag, kEntry), 4);
    ASSERT_TRUE(loaded.Load(kTag, kEntry, 0));
    EXPECT_EQ(loaded.startVertAdjust, 4);
    EXPECT_EQ(loaded.mode, 1);
    EXPECT_EQ(loaded.beamWidth, 120);
    ASSERT_TRUE(loaded.Load(kTag, kEntry, 1));
    EXPECT_EQ(loaded.secondaryBeamMdur, 256) << "the other pair stays";
}

TEST_F(EntryAlterationTest, BreaksDotOffsetsAndStemAlterationsAreFoundByEntryAndNote) {
    constexpr int32_t kEntry = 12;
    // The two flags say that the entry has secondary break records and stem alterations. Breaks
    // are not looked up without theirs, as the check after it is cleared shows.
    TENTRY e = NoteEntry(SIXTEENTH, {0}, EntryFlag::Details1061 | EntryFlag::StemAlterations);
    e.entnum = kEntry;
    EXPECT_FALSE(HasSecondaryBeamBreak(e, 256)) << "no break record";
    // Only byte 1 is set, and it breaks the beams of duration 128 while those of 256 run on. A
    // duration of 0 has no beam to break.
    const uint8_t breaks[10] = {0, 1};
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::TagsB, kEntry, 0, breaks));
    EXPECT_FALSE(HasSecondaryBeamBreak(e, 256));
    EXPECT_TRUE(HasSecondaryBeamBreak(e, 128));
    EXPECT_FALSE(HasSecondaryBeamBreak(e, 0));
    e.ef &= ~EntryFlag::Details1061;
    EXPECT_FALSE(HasSecondaryBeamBreak(e, 128)) << "read only for entries that carry breaks";

    // The first word is the note's ID and the lookup returns the incident that holds it: ID 2 is
    // in incident 1. An ID without a record gives -1, which must not be used as an incident
    // number.
    const int16_t first[5] = {4, 10}, second[5] = {2, -6};
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::DotOffset, kEntry, 0, first));
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::DotOffset, kEntry, 1, second));
    EXPECT_EQ(FindDotOffsetIndex(kEntry, 2), 1);
    EXPECT_EQ(FindDotOffsetIndex(kEntry, 4), 0);
    EXPECT_EQ(FindDotOffsetIndex(kEntry, 3), -1);

    // The last word packs two signed bytes: the high byte 2 shifts the first stem and the low byte
    // 0xFD, which is -3, the second. Shifts are kept in 64ths, while 12 and -6 are added to the
    // tips in whole units: 100 becomes 112 and 50 becomes 44.
    const int16_t stem[5] = {12, -6, 0, 0, static_cast<int16_t>(0x02FD)};
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::StemAlter, kEntry, 0, stem));
    EntryGraphics g;
    g.firstTip = 100, g.secondTip = 50;
    ApplyStemAlteration(e, g, false);
    EXPECT_EQ(g.firstTip, 112);
    EXPECT_EQ(g.secondTip, 44);
    EXPECT_EQ(g.stemShift[0], 2 * 64);
    EXPECT_EQ(g.stemShift[1], -3 * 64);
    EntryGraphics beamed;
    ApplyStemAlteration(e, beamed, true);
    EXPECT_EQ(beamed.firstTip, 0) << "a beamed stem reads the stem-end offsets, which the entry has none of";
}

TEST(NoteheadColorTest, PitchClassesHaveTheirColoursAndTheBlockRoundTrips) {
    NoteheadColorTable table;
    EXPECT_TRUE(table.IsOn());
    EXPECT_EQ(table.GetColor(0), RGBColor(0xE2, 0x1C, 0x48));
    // Pitch classes wrap at twelve in both directions, 13 to 1 and -1 to 11, whereas GetColor
    // takes a plain index and does not wrap.
    EXPECT_EQ(table.GetPitchClassColor(13), table.GetColor(1));
    EXPECT_EQ(table.GetPitchClassColor(-1), table.GetColor(11));
    EXPECT_EQ(table.GetColor(12), GetDrawColor()) << "past the table: the drawing colour";
    table.SetColor(12, 1, 2, 3);
    table.SetColor(4, 1, 2, 3);
    table.SetOn(false);
    uint8_t block[NoteheadColorTable::kBlockBytes] = {};
    table.SaveBlock(block);
    // After two leading bytes the components are 16-bit words with the low byte first, the reds of
    // successive colours side by side. Word 4 is the red of colour 4: 1 x 256 is 0x0100, and its
    // high byte is byte 11.
    EXPECT_EQ(block[2 + 2 * 4 + 1], 1) << "components are stored as byte x 256";
    NoteheadColorTable loaded;
    loaded.LoadBlock(block);
    EXPECT_FALSE(loaded.IsOn());
    EXPECT_EQ(loaded.GetColor(4), RGBColor(1, 2, 3));
    EXPECT_EQ(loaded.GetColor(5), table.GetColor(5));

    COLORREF colors[20];
    std::fill(std::begin(colors), std::end(colors), RGBColor(9, 9, 9));
    // The result tells whether a colour changed, so the second call, which finds the defaults in
    // place, returns false. The array may be longer than the table; what lies past the twelfth
    // colour is left alone.
    EXPECT_TRUE(NoteheadColorTable::ResetColors(colors, 20));
    EXPECT_EQ(colors[12], RGBColor(9, 9, 9)) << "only twelve colours";
    EXPECT_FALSE(NoteheadColorTable::ResetColors(colors, 20)) << "already the defaults";

    const int32_t filled = GetMusicCharacters()[symQuartHead], half = GetMusicCharacters()[symHalfHead];
    const struct {
        bool coloured;
        int32_t glyph;
        int passes;
        int scales[5];
    } cases[] = {
        {false, filled, 1, {100, 100, 100, 100, 100}},
        {true, filled, 2, {100, 90, 86, 80, 100}},
        {true, half, 5, {100, 94, 86, 80, 90}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoteheadColorPassCount(c.coloured, c.glyph), c.passes);
        // The scale function is not told whether the head is coloured, so it would answer with the
        // coloured scales; an uncoloured head is drawn in a single pass.
        if (!c.coloured)
            continue;
        // The scales are checked for five passes even for a filled head, which uses only the first
        // two: 100 and then 90 percent.
        for (int pass = 1; pass <= 5; ++pass)
            EXPECT_EQ(NoteheadColorPassScale(pass, c.glyph), c.scales[pass - 1]) << pass;
    }
    // Passes are numbered from 1 to 5; a number on either side of that range gives full size.
    EXPECT_EQ(NoteheadColorPassScale(0, half), 100);
    EXPECT_EQ(NoteheadColorPassScale(6, half), 100);
}
