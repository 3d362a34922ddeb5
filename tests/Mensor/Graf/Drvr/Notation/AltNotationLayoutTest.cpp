// A layer's entries under the staff's alternate notation: beat slashes, slash noteheads on the rhythm, blank
// staves, what the other layers show, and whether a measure's entries can be edited under it.
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpecRanges.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureItems.h"
#include "PageLayoutFixture.h"
#include "support/Mensor/ScoreBuilder.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

// Named, so that its helpers meet no other test's in a unity build.
namespace alt_notation_layout_test {

// The meter is given in beats, so 6/8 is written as two beats of a dotted quarter.
TimeSig Meter(int16_t beats, int16_t beatDuration) {
    TimeSig ts;
    ts.beats = beats;
    ts.beatDuration = beatDuration;
    return ts;
}

// What the tests compare of an entry. The defaulted equality lets a whole layer be checked against
// a list in one expectation.
struct Placed {
    int32_t position;
    int16_t duration;
    bool visible;
    bool note;
    bool operator==(const Placed&) const = default;
};

// Lets a failed comparison print positions and states in readable form.
std::ostream& operator<<(std::ostream& out, const Placed& p) {
    return out << "{" << p.position << ", " << p.duration << (p.visible ? ", shown" : ", hidden")
               << (p.note ? ", note}" : ", rest}");
}

// Reads the entries in order and stops at the first invalid one, so anything behind it is not
// reported. Visible comes from the display bit that the notation sets or clears, not from the
// entry's own hidden flag.
std::vector<Placed> Entries(TGRAF& graph) {
    std::vector<Placed> out;
    for (int i = 0; i < graph.GetEntryCount() && graph.GetEntry(i)->IsValid(); ++i) {
        const TENTRY& e = *graph.GetEntry(i);
        out.push_back({e.elldur, e.dura, (e.display & AltNotationDisplay::Visible) != 0, e.IsNote()});
    }
    return out;
}

TENTRY MakeEntry(int32_t position, int16_t duration, uint32_t flags) {
    TENTRY e;
    e.ef = EntryFlag::Valid | flags;
    e.elldur = position;
    e.dura = duration;
    e.actdur = duration;
    if (flags & EntryFlag::Note) {
        e.ReserveNotes(1);
        // Each note starts with a shown accidental and a cross-staff mark, so that a test can tell
        // whether the notation took them away.
        e.notes[0].flags |= NoteFlag::AccidentalShown | NoteFlag::CrossStaff;
    }
    return e;
}

// Quarter notes on every beat of 4/4, the second with a grace note before it.
TGRAF FourQuarters() {
    TGRAF frame;
    for (int32_t at = 0; at < 4 * QUARTER; at += QUARTER) {
        // The grace note shares the position of the quarter it precedes and takes index 1. The
        // quarters are therefore entries 0, 2, 3 and 4, and entry 2 is the second beat.
        if (at == QUARTER)
            frame.AppendEntryCopy(MakeEntry(at, EIGHTH, EntryFlag::Note | EntryFlag::Grace));
        frame.AppendEntryCopy(MakeEntry(at, QUARTER, EntryFlag::Note | EntryFlag::Articulations));
    }
    return frame;
}

// The layer is the one the notation belongs to. With the default 0, a call for layer 0 treats the
// entries as its own and a call for layer 1 treats them as another layer's.
AltNotationSettings Notation(int32_t kind, int16_t layer = 0) {
    AltNotationSettings s;
    s.style = kind;
    s.layer = layer;
    return s;
}

class AltNotationLayoutTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(4).Staff(1);
        // The key can only be loaded once the builder has made measure 1 and staff 1.
        key.LoadForMeasure(1, 1);
    }
    void TearDown() override {
        // The dim option outlives a single test, so it is switched off here even if a test left it
        // on.
        SetDimEntriesOption(false);
        ScoreTest::TearDown();
    }
    KeySigInfo key;
};

// The slashes go into a graph of their own while the layer's entries in the range are hidden. In
// plain beats a dotted quarter becomes a quarter slash and a hidden eighth rest that fills the
// beat: the second beat has its slash at DOTTED_QUARTER and the rest a quarter later. With
// keepDottedBeats one dotted slash covers the beat.
TEST_F(AltNotationLayoutTest, SlashNotationPutsOneSlashOnEveryBeatOfTheRange) {
    struct Case {
        const char* name;
        TimeSig timeSig;
        bool keepDottedBeats;
        // Both ends belong to the range, so the second beat alone runs from QUARTER to HALF - 1;
        // the beat at HALF then keeps its own entry.
        int32_t lo, hi;
        std::vector<Placed> slashes;
    } cases[] = {
        {"4/4",
         Meter(4, QUARTER),
         false,
         0,
         INT_MAX,
         {{0, QUARTER, true, true},
          {QUARTER, QUARTER, true, true},
          {HALF, QUARTER, true, true},
          {3 * QUARTER, QUARTER, true, true}}},
        {"second beat only", Meter(4, QUARTER), false, QUARTER, HALF - 1, {{QUARTER, QUARTER, true, true}}},
        {"6/8 in dotted beats",
         Meter(2, DOTTED_QUARTER),
         true,
         0,
         INT_MAX,
         {{0, DOTTED_QUARTER, true, true}, {DOTTED_QUARTER, DOTTED_QUARTER, true, true}}},
        {"6/8 in plain beats",
         Meter(2, DOTTED_QUARTER),
         false,
         0,
         INT_MAX,
         {{0, QUARTER, true, true},
          {QUARTER, EIGHTH, false, false},
          {DOTTED_QUARTER, QUARTER, true, true},
          {DOTTED_QUARTER + QUARTER, EIGHTH, false, false}}},
    };
    const StaffSpec spec(1);
    for (const Case& c : cases) {
        // Both graphs are new for each case, since the call changes the one and fills the other.
        TGRAF frame = FourQuarters(), slashes;
        AltNotationSettings s = Notation(AltNotationKind::Slash);
        s.keepDottedBeats = c.keepDottedBeats;
        // None is returned although slashes were made: the result names a kind only for the
        // repeats, as the table of kinds further down shows.
        EXPECT_EQ(ApplyAltNotationRange(frame, &slashes, c.lo, c.hi, s, 1, 1, 0, spec, key, c.timeSig),
                  AltNotationKind::None);
        EXPECT_EQ(Entries(slashes), c.slashes) << c.name;
        for (int i = 0; i < slashes.GetEntryCount(); ++i) {
            const TENTRY& e = *slashes.GetEntry(i);
            EXPECT_EQ(e.entnum, -1) << c.name << ": generated entries are never saved";
            if (e.IsNote()) {
                EXPECT_EQ(e.layout.mode, NoteheadMode::Slash) << c.name;
            }
        }
        // For the second beat alone, the quarter at QUARTER and its grace note are hidden, while
        // the entries at 0, HALF and 3 * QUARTER still show.
        for (const Placed& p : Entries(frame))
            EXPECT_EQ(p.visible, p.position < c.lo || p.position > c.hi)
                << c.name << ": the layer's own entries give way to the slashes at " << p.position;
    }
}

// Positions count staff steps from middle C: B above it is 6, D below it is -6. Key and third
// argument are the same in each case, so only the clef and the percussion switch decide.
TEST_F(AltNotationLayoutTest, SlashesStandOnTheMiddleLineOfTheClef) {
    struct Case {
        int16_t clef;
        bool percussion;
        int16_t middleLine;
    } cases[] = {
        {kTrebleClef, false, 6}, // B above middle C
        {kBassClef, false, -6},  // D below it
        {kBassClef, true, 6},    // percussion staves ignore the clef
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlashNotePosition(c.clef, key, -4, c.percussion), c.middleLine)
            << "clef " << c.clef << (c.percussion ? " percussion" : "");
}

TEST_F(AltNotationLayoutTest, RhythmicNotationGivesNotesOneSlashHeadAndKeepsRests) {
    for (bool keepStems : {false, true}) {
        TGRAF frame = FourQuarters();
        // Entry 2 is the second beat's quarter. Its grace note stays a note, so it too must get a
        // slash head.
        frame.GetEntry(2)->MakeRest();
        AltNotationSettings s = Notation(AltNotationKind::Rhythmic);
        s.keepStems = keepStems;
        // No slash graph is passed: this notation changes the layer's own entries in place.
        EXPECT_EQ(ApplyAltNotationRange(frame, nullptr, 0, INT_MAX, s, 1, 1, 0, StaffSpec(1), key, TimeSig{}),
                  AltNotationKind::None);
        for (int i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY& e = *frame.GetEntry(i);
            SCOPED_TRACE(i);
            EXPECT_TRUE(e.display & AltNotationDisplay::Visible) << "rhythmic notation shows the layer's entries";
            if (!e.IsNote()) {
                EXPECT_EQ(e.layout.mode, NoteheadMode::Default);
                continue;
            }
            EXPECT_EQ(e.layout.mode, NoteheadMode::RhythmicSlash);
            // MakeEntry sets no stem flags, so what is found here comes from the notation: stem up
            // only with keepStems, and a fixed direction either way.
            EXPECT_EQ((e.ef & EntryFlag::StemUp) != 0, keepStems);
            EXPECT_TRUE(e.ef & EntryFlag::StemFixed);
            // The pitch is replaced by 6 without alteration, the treble clef's middle line. The
            // accidental and cross-staff marks of the old pitch must go with it, or they would
            // stand beside the slash.
            EXPECT_EQ(e.notes[0].GetToneCode(), NoteRec::PackToneCode(6, 0, false, nullptr));
            EXPECT_EQ(e.notes[0].flags & (NoteFlag::AccidentalShown | NoteFlag::CrossStaff), 0u);
        }
    }
}

// The five entries become four: the grace note goes, and each quarter turns into a visible rest of
// the same position and length.
TEST_F(AltNotationLayoutTest, BlankNotationWithRestsDropsGraceNotesAndRestsEveryEntry) {
    TGRAF frame = FourQuarters();
    EXPECT_EQ(ApplyAltNotationRange(frame, nullptr, 0, INT_MAX, Notation(AltNotationKind::BlankWithRests), 1, 1, 0,
                                    StaffSpec(1), key, TimeSig{}),
              AltNotationKind::None);
    const std::vector<Placed> rests = {{0, QUARTER, true, false},
                                       {QUARTER, QUARTER, true, false},
                                       {HALF, QUARTER, true, false},
                                       {3 * QUARTER, QUARTER, true, false}};
    EXPECT_EQ(Entries(frame), rests);
    for (int i = 0; i < frame.GetEntryCount(); ++i)
        EXPECT_EQ(frame.GetEntry(i)->ef & EntryFlag::Articulations, 0u) << "a rest keeps no articulations";
}

// The notation belongs to layer 0, so the same settings are applied once to its own layer and once
// to layer 1. A repeat is reported for its own layer only; the other layer gets None even then.
// Blank notation with the dim option leaves entries not visible but dimmed, and the other layer
// follows when it is not to be shown.
TEST_F(AltNotationLayoutTest, EachNotationHidesOrKeepsItsLayerAndTheOthers) {
    struct Case {
        int32_t kind;
        bool dimOption;
        bool showOtherLayers;
        bool ownShown;
        bool ownDimmed;
        bool otherShown;
        bool otherDimmed;
        int32_t result;
    } cases[] = {
        {AltNotationKind::Slash, false, true, false, false, true, false, AltNotationKind::None},
        {AltNotationKind::Rhythmic, false, false, true, false, false, false, AltNotationKind::None},
        {AltNotationKind::OneBarRepeat, false, true, false, false, true, false, AltNotationKind::OneBarRepeat},
        {AltNotationKind::TwoBarRepeat, false, true, false, false, true, false, AltNotationKind::TwoBarRepeat},
        {AltNotationKind::Blank, false, true, false, false, true, false, AltNotationKind::None},
        {AltNotationKind::Blank, true, false, false, true, false, true, AltNotationKind::None},
        {AltNotationKind::None, false, true, true, false, true, false, AltNotationKind::None},
    };
    const StaffSpec spec(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.dimOption ? " dimmed" : ""));
        SetDimEntriesOption(c.dimOption);
        AltNotationSettings s = Notation(c.kind);
        s.showOtherLayers = c.showOtherLayers;
        // Both undim settings are off because either would take the Dimmed bit away again and hide
        // the effect of the option.
        s.undimLayer = s.undimOtherLayers = false;
        TGRAF own = FourQuarters(), other = FourQuarters();
        EXPECT_EQ(ApplyAltNotationRange(own, nullptr, 0, INT_MAX, s, 1, 1, 0, spec, key, TimeSig{}), c.result);
        EXPECT_EQ(ApplyAltNotationRange(other, nullptr, 0, INT_MAX, s, 1, 1, 1, spec, key, TimeSig{}),
                  AltNotationKind::None);
        const TENTRY& a = *own.GetEntry(0);
        const TENTRY& b = *other.GetEntry(0);
        EXPECT_EQ((a.display & AltNotationDisplay::Visible) != 0, c.ownShown);
        EXPECT_EQ((a.display & AltNotationDisplay::Dimmed) != 0, c.ownDimmed);
        EXPECT_EQ((b.display & AltNotationDisplay::Visible) != 0, c.otherShown);
        EXPECT_EQ((b.display & AltNotationDisplay::Dimmed) != 0, c.otherDimmed);
    }
}

// The mask holds the display bits to take away from an entry. Slash and blank notation remove
// Visible from their own layer; rhythmic notation and blank with rests keep it, since the entries
// themselves are shown there. Without a notation the mask is 0 whatever the options say.
TEST_F(AltNotationLayoutTest, TheClearMaskFollowsTheNotationsOptions) {
    struct Case {
        int32_t kind;
        bool articulations, attachments, undim;
        bool thisLayer, otherLayers;
        uint16_t mask;
    } cases[] = {
        {AltNotationKind::None, true, true, true, true, true, 0},
        {AltNotationKind::Slash, false, false, false, true, false, AltNotationDisplay::Visible},
        {AltNotationKind::Rhythmic, false, false, false, true, false, 0},
        {AltNotationKind::Rhythmic, true, true, true, true, false,
         AltNotationDisplay::Articulations | AltNotationDisplay::Attachments | AltNotationDisplay::Dimmed},
        {AltNotationKind::Slash, true, false, false, false, true, 0},
        {AltNotationKind::BlankWithRests, false, false, false, true, false, 0},
        {AltNotationKind::Blank, false, false, false, true, false, AltNotationDisplay::Visible},
    };
    for (const Case& c : cases) {
        AltNotationSettings s = Notation(c.kind);
        s.hideArticulations = c.articulations;
        s.hideAttachments = c.attachments;
        s.undimLayer = c.undim;
        EXPECT_EQ(s.GetClearMask(c.thisLayer, c.otherLayers), c.mask) << "kind " << c.kind;
    }
    // Other layers have their own options, and these reach the mask only when it is asked for the
    // other layers.
    AltNotationSettings others = Notation(AltNotationKind::Slash);
    others.hideOtherArticulations = others.undimOtherLayers = true;
    EXPECT_EQ(others.GetClearMask(false, true), AltNotationDisplay::Articulations | AltNotationDisplay::Dimmed);
}

// Hidden and not editable are separate results. Slashes in measure 2 hide the entries but leave
// them editable; the two-bar repeat over measures 3 and 4 does both. Measure 1 has no notation and
// stays as it was.
TEST_F(AltNotationLayoutTest, AMeasureUnderARepeatCannotBeEdited) {
    ScoreBuilder b;
    NotationStyle(1, AltNotationKind::Slash, 2, 2, b);
    NotationStyle(2, AltNotationKind::TwoBarRepeat, 3, 4, b);
    struct Case {
        int16_t measure;
        bool editable;
        bool shown;
    } cases[] = {{1, true, true}, {2, true, false}, {3, false, false}, {4, false, false}};
    for (const Case& c : cases) {
        TGRAF frame = FourQuarters();
        EXPECT_EQ(ApplyAltNotationForMeasure(frame, 1, c.measure, 0, key, TimeSig{}), c.editable)
            << "measure " << c.measure;
        EXPECT_EQ((frame.GetEntry(0)->display & AltNotationDisplay::Visible) != 0, c.shown) << "measure " << c.measure;
    }
}

// Entries that cross the ends of the range are split there. The dotted quarter keeps a quarter at
// 0 and the half keeps its second quarter at 3 * QUARTER. Everything between, the eighth included,
// gives way to one rest on each of the two beats.
TEST_F(AltNotationLayoutTest, BlankWithRestsOverPartOfAMeasureRestsOnTheBeatsAndRebeamsTheMeasure) {
    // A dotted quarter, an eighth and a half: the range from the second beat to the end of the third.
    TGRAF frame;
    frame.AppendEntryCopy(MakeEntry(0, DOTTED_QUARTER, EntryFlag::Note));
    frame.AppendEntryCopy(MakeEntry(DOTTED_QUARTER, EIGHTH, EntryFlag::Note));
    frame.AppendEntryCopy(MakeEntry(HALF, HALF, EntryFlag::Note));
    // The end is the last unit of the third beat, 3 * QUARTER - 1, because the range includes its
    // end.
    EXPECT_EQ(ApplyAltNotationRange(frame, nullptr, QUARTER, 3 * QUARTER - 1, Notation(AltNotationKind::BlankWithRests),
                                    1, 1, 0, StaffSpec(1), key, Meter(4, QUARTER)),
              AltNotationKind::None);
    const std::vector<Placed> expected = {{0, QUARTER, true, true},
                                          {QUARTER, QUARTER, true, false},
                                          {HALF, QUARTER, true, false},
                                          {3 * QUARTER, QUARTER, true, true}};
    EXPECT_EQ(Entries(frame), expected) << "the notes outside the range are split at its beats and stay notes";
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& e = *frame.GetEntry(i);
        EXPECT_TRUE(e.ef & EntryDrawBits::BeamStart) << "entry " << i << " starts a beat and so a beamed group";
        if (e.IsRest()) {
            EXPECT_EQ(e.entnum, -1) << "the rests are generated, never saved";
        }
    }
}

// Each rest reaches at most to the next beat and has a plain value. In 6/8 from the first eighth,
// a quarter reaches the beat at DOTTED_QUARTER; that dotted beat then needs a quarter and an
// eighth, the latter at HALF + EIGHTH. With an open end the meter sets where the filling stops.
TEST_F(AltNotationLayoutTest, RestsFillARangeUpToEachBeatInPlainValues) {
    struct Case {
        const char* name;
        TimeSig timeSig;
        int32_t lo, hi;
        std::vector<Placed> rests;
    } cases[] = {
        {"whole 3/4 measure",
         Meter(3, QUARTER),
         0,
         INT_MAX,
         {{0, QUARTER, true, false}, {QUARTER, QUARTER, true, false}, {HALF, QUARTER, true, false}}},
        {"6/8 from an off-beat eighth",
         Meter(2, DOTTED_QUARTER),
         EIGHTH,
         INT_MAX,
         {{EIGHTH, QUARTER, true, false},
          {DOTTED_QUARTER, QUARTER, true, false},
          {HALF + EIGHTH, EIGHTH, true, false}}},
    };
    for (const Case& c : cases) {
        TGRAF frame;
        FillWithRests(frame, c.lo, c.hi, c.timeSig);
        EXPECT_EQ(Entries(frame), c.rests) << c.name;
    }
}

// A range over the whole of measure 1 with the staff record changed by edit.
template <typename Edit> StaffSpecRangeList WholeMeasure(Edit edit) {
    // The edit changes a local copy of the staff's record that is never saved, so the document
    // keeps its own settings.
    StaffSpec spec(1);
    edit(spec);
    StaffSpecRangeList ranges;
    ranges.push_back(StaffSpecRange{spec, 1, 0, 1, INT_MAX});
    return ranges;
}

// The blocks build on LayoutRanges with a range over the whole measure. A hidden entry vanishes,
// or shows dimmed with the option on; a transposition for display changes clef and pitches; a
// hidden staff drops the default rest. The dim option set in the second block stays on until
// TearDown.
TEST_F(AltNotationLayoutTest, RangeLayoutHidesHiddenEntriesAndGivesFixedClefsAndShownTransposition) {
    TGRAF slashes;
    {
        TGRAF frame = FourQuarters();
        frame.GetEntry(2)->ef |= EntryFlag::Hidden;
        // Starts as true so that a change can be seen: an ordinary range leaves it, a hidden one
        // sets it to false.
        bool rest = true;
        LayoutRanges(frame, slashes, WholeMeasure([](StaffSpec&) {}), 1, 1, 0, &rest);
        for (int i = 0; i < frame.GetEntryCount(); ++i)
            EXPECT_EQ((frame.GetEntry(i)->display & AltNotationDisplay::Visible) != 0, i != 2)
                << "only the entry hidden on its own stops showing (entry " << i << ")";
        EXPECT_TRUE(rest);
    }
    {
        SetDimEntriesOption(true);
        TGRAF frame = FourQuarters();
        frame.GetEntry(0)->ef |= EntryFlag::Hidden;
        bool rest = true;
        LayoutRanges(frame, slashes, WholeMeasure([](StaffSpec&) {}), 1, 1, 0, &rest);
        EXPECT_TRUE(frame.GetEntry(0)->display & AltNotationDisplay::Dimmed) << "with the dim option it shows dimmed";
        EXPECT_FALSE(frame.GetEntry(1)->display & AltNotationDisplay::Dimmed);
    }
    // Whether the score is shown transposed is shared state, so the value found is put back after
    // the cases.
    const bool savedTransposed = IsDisplayTransposed();
    struct Case {
        const char* name;
        bool displayTransposed;
        int16_t expectedClef;
        int expectedDisplacement;
    } cases[] = {
        {"concert pitch", false, kTrebleClef, 0},
        {"shown transposed an octave", true, kBassClef, 7},
    };
    for (const Case& c : cases) {
        SetDisplayTransposed(c.displayTransposed);
        TGRAF frame = FourQuarters();
        bool rest = true;
        LayoutRanges(frame, slashes, WholeMeasure([](StaffSpec& spec) {
                         // An interval of 7 steps is an octave, which turns the pitch 0 into 7.
                         // The second clef takes effect only while the transposition is shown; in
                         // concert pitch the treble clef and 0 remain.
                         spec.transposition = StaffTransposition::DisplayBit | (7 << TranspositionWord::IntervalShift);
                         spec.clefs[1] = kBassClef;
                     }),
                     1, 1, 0, &rest);
        // A reference into the frame, so the check after the undo reads the same entry with its
        // restored pitch.
        const TENTRY& e = *frame.GetEntry(0);
        EXPECT_EQ(e.layout.clef, c.expectedClef) << c.name;
        EXPECT_EQ(e.notes[0].DecodeToneCode(e.entnum, nullptr), c.expectedDisplacement) << c.name;
        // The undo is given the same transposition as the layout, so that it takes back just what
        // was added. In concert pitch nothing was added and the pitch must stay 0.
        UndoDisplayTransposition(frame, WholeMeasure([](StaffSpec& spec) {
                                     spec.transposition =
                                         StaffTransposition::DisplayBit | (7 << TranspositionWord::IntervalShift);
                                 }),
                                 1, 1);
        EXPECT_EQ(e.notes[0].DecodeToneCode(e.entnum, nullptr), 0) << c.name << ": saved pitches are concert pitches";
    }
    SetDisplayTransposed(savedTransposed);
    {
        TGRAF frame = FourQuarters();
        bool rest = true;
        LayoutRanges(frame, slashes, WholeMeasure([](StaffSpec& spec) { spec.SetHideMode(kHideAlways); }), 1, 1, 0,
                     &rest);
        EXPECT_FALSE(rest) << "a hidden range takes no default rest";
    }
}

// A chromatic transposition moves the shown notes by its interval, spelled in the unchanged key: E up a major
// second shows F sharp, down a minor third C sharp; the saved pitches stay concert pitches.
TEST_F(AltNotationLayoutTest, ChromaticTranspositionShowsTheNotesByTheirInterval) {
    const bool savedTransposed = IsDisplayTransposed();
    SetDisplayTransposed(true);
    // Steps count from C, so E is 2.
    constexpr int kE = 2;
    struct Case {
        const char* name;
        int steps, alteration;
        int displacement, shownAlteration;
    } cases[] = {
        {"a major second up", 1, 0, 3, 1},
        {"a minor third down", -2, 1, 0, 1},
        {"an augmented unison up", 0, 1, 2, 1},
    };
    for (const Case& c : cases) {
        auto transposing = [&c](StaffSpec& spec) {
            // Steps and alteration share one word with the flags. The masks cut a negative step
            // such as -2 to its field before the shift, so its sign bits cannot spill into the
            // others.
            spec.transposition = static_cast<uint16_t>(
                StaffTransposition::DisplayBit | TranspositionWord::Chromatic |
                ((c.steps & TranspositionWord::ChromaticIntervalMask) << TranspositionWord::ChromaticIntervalShift) |
                (c.alteration & TranspositionWord::ChromaticAlterationMask));
        };
        TGRAF frame = FourQuarters();
        TGRAF slashes;
        frame.GetEntry(0)->notes[0].SetToneCode(kE, 0, false, nullptr);
        bool rest = true;
        LayoutRanges(frame, slashes, WholeMeasure(transposing), 1, 1, 0, &rest);
        const TENTRY& e = *frame.GetEntry(0);
        // No case expects 9, so a decode that left the variable alone would fail the comparison.
        int alteration = 9;
        EXPECT_EQ(e.notes[0].DecodeToneCode(e.entnum, &alteration), c.displacement) << c.name;
        EXPECT_EQ(alteration, c.shownAlteration) << c.name;
        // The same edit goes to layout and undo; both the step and the alteration must return to a
        // plain E.
        UndoDisplayTransposition(frame, WholeMeasure(transposing), 1, 1);
        EXPECT_EQ(e.notes[0].DecodeToneCode(e.entnum, &alteration), kE) << c.name;
        EXPECT_EQ(alteration, 0) << c.name << ": saved pitches are concert pitches";
    }
    SetDisplayTransposed(savedTransposed);
}

// Blank notation dims the entries only while the option is on and the view's display flags dim entries; the option
// asked for alone ignores the view.
TEST_F(AltNotationLayoutTest, TheViewsDisplayFlagsDecideWhetherBlankNotationDims) {
    // The view counts only together with the option: with the option on and no view flag, the
    // option alone says true but nothing is dimmed.
    const struct Case {
        bool option;
        uint32_t viewFlags;
        bool alone, viewed;
    } cases[] = {
        {true, kViewDimsEntries, true, true},
        {true, 0, true, false},
        {false, kViewDimsEntries, false, false},
        {false, 0, false, false},
    };
    const StaffSpec spec(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.option << " view " << c.viewFlags);
        SetDimEntriesOption(c.option);
        SetViewDisplayFlags(c.viewFlags);
        // True asks for the option alone, false also takes the view into account.
        EXPECT_EQ(GetDimEntriesOption(true), c.alone);
        EXPECT_EQ(GetDimEntriesOption(false), c.viewed);
        TGRAF own = FourQuarters();
        ApplyAltNotationRange(own, nullptr, 0, INT_MAX, Notation(AltNotationKind::Blank), 1, 1, 0, spec, key,
                              TimeSig{});
        // Laying out blank notation follows the answer that includes the view, not the option
        // alone.
        EXPECT_EQ((own.GetEntry(0)->display & AltNotationDisplay::Dimmed) != 0, c.viewed);
    }
    SetDimEntriesOption(false);
    // TearDown resets the dim option but not the view's flags, so this test has to set them back
    // itself.
    SetViewDisplayFlags(kViewDimsEntries);
}

} // namespace alt_notation_layout_test
