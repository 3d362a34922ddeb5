// The layout passes over a loaded frame graph: note positions and codes, the values and flags each entry takes from
// the staff record in effect at it, the hidden display of rests and tied-over entries, a tablature staff's strings
// and frets, and the frame's attribute record.
#include "PageLayoutFixture.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameFilter.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/NotePositions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The vertical base the staff measures of these tests are laid out from (MVPU).
constexpr int32_t kLayoutBase = 1000;
constexpr int16_t kPassStaff = 1;
// Tone codes: the displacement from the key's tonic (middle C in C major) in bits 4 and up.
constexpr int16_t DisplacementTone(int displacement) {
    return static_cast<int16_t>(displacement * 16);
}

class EntryLayoutPassesTest : public ScoreTest {
protected:
    // Lays the graph out in the clef on the staff record at measure 1.
    static void LayOut(TGRAF& graph, const StaffSpec& spec, int16_t clef, int16_t measure = 1) {
        graph.SetClefInRange(clef, 0, kEndOfMeasure);
        GrafLayout::CalcEntryLayoutWithPositions(graph, 0, nullptr, kPassStaff, measure, spec, kLayoutBase, 0,
                                                 kEndOfMeasure);
    }
};

// A chord over ledger lines and spaces, a note in a space and rests of four values, each laid out as the drawing
// places it; the dump keeps the positions of three clefs.
TEST_F(EntryLayoutPassesTest, NotesAndRestsStandWhereTheDrawingPutsThem) {
    ScoreBuilder().Measures(1).Staff(kPassStaff);
    const StaffSpec spec(kPassStaff, MeasPoint{1, 0});
    std::string dump;
    for (int16_t clef : {kTrebleClef, kAltoClef, kBassClef}) {
        TGRAF graph = MakeGraph(
            {Note(QUARTER, {DisplacementTone(-2), DisplacementTone(0), DisplacementTone(5), DisplacementTone(13)}),
             Note(QUARTER, {DisplacementTone(3)}), Rest(QUARTER), Rest(HALF), Rest(WHOLE), Rest(2 * WHOLE)});
        LayOut(graph, spec, clef);
        StaffMeasureContext drawn;
        drawn.staffTop = kLayoutBase;
        TakeRestSteps(spec, drawn);
        dump += "clef " + std::to_string(clef) + "\n";
        for (int e = 0; e < graph.GetEntryCount(); ++e) {
            const TENTRY& entry = *graph.GetEntry(e);
            EXPECT_EQ(entry.layout.verticalBase, kLayoutBase);
            EXPECT_EQ(entry.layout.widthUnit, kStandardLineSpace);
            const int positions = entry.IsRest() ? 1 : entry.NoteCount();
            for (int n = 0; n < positions; ++n) {
                int16_t step = 0;
                int code = 0;
                const int32_t y = NoteVerticalPosition(entry, n, drawn, &step, &code);
                EXPECT_EQ(entry.layout.notePositions[n], y - kLayoutBase) << e << " " << n;
                EXPECT_EQ(entry.layout.noteValues[n], step) << e << " " << n;
                EXPECT_EQ(entry.GetNoteCode(n), code) << e << " " << n;
                dump += "  entry " + std::to_string(e) + " position " + std::to_string(n) + ": step " +
                        std::to_string(step) + " y " + std::to_string(entry.layout.notePositions[n]) + " code " +
                        std::to_string(entry.GetNoteCode(n)) + "\n";
            }
        }
    }
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/EntryLayoutPositions.txt");
}

// The staff's lines set where the top line lies and how wide an entry's unit is; staff styles count at each entry.
TEST_F(EntryLayoutPassesTest, TheTopLineAndWidthUnitFollowTheStaffAtEachEntry) {
    constexpr int16_t kOneLineStyle = 3;
    ScoreBuilder b;
    b.Measures(2).Staff(kPassStaff);
    StaffStyle style;
    style.mask1 = StyleMask1::Lines;
    StaffSpec oneLine;
    oneLine.SetLineStyle(1);
    oneLine.lineSpace = 2304;
    style.spec = oneLine.Stored();
    ASSERT_TRUE(style.Save(kOneLineStyle));
    b.StyleOver(kPassStaff, kOneLineStyle, 2, 2);
    const StaffSpec spec(kPassStaff, MeasPoint{1, 0});
    struct Case {
        int16_t measure;
        int32_t topLine, widthUnit;
    } cases[] = {
        {1, kLayoutBase, kStandardLineSpace},
        // One line two spaces of 36 MVPU below a standard staff's top line.
        {2, kLayoutBase - 2 * 36, 2304},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measure);
        TGRAF graph = MakeGraph({Note(QUARTER, {DisplacementTone(0)})});
        LayOut(graph, spec, kTrebleClef, c.measure);
        const TENTRY& entry = *graph.GetEntry(0);
        EXPECT_EQ(entry.layout.topLine, c.topLine);
        EXPECT_EQ(entry.layout.topLine64, c.topLine * 64);
        EXPECT_EQ(entry.layout.widthUnit, c.widthUnit);
        StaffMeasureContext drawn;
        drawn.staffTop = c.topLine;
        EXPECT_EQ(entry.layout.notePositions[0], NoteVerticalPosition(entry, 0, drawn, nullptr) - kLayoutBase);
    }
}

TEST_F(EntryLayoutPassesTest, EachEntryTakesTheStemReversalOfItsClef) {
    ScoreBuilder().Measures(1).Staff(kPassStaff);
    const StaffSpec spec(kPassStaff, MeasPoint{1, 0});
    TGRAF graph = MakeGraph({Note(QUARTER), Note(QUARTER)});
    graph.SetClefInRange(kTrebleClef, 0, 0);
    graph.SetClefInRange(kBassClef, QUARTER, QUARTER);
    GrafLayout::UpdateEntryStaffPositions(graph, 1, spec, kLayoutBase, 0, kEndOfMeasure);
    EXPECT_EQ(graph.GetEntry(0)->layout.clefOffset, spec.GetStemReversalForClef(kTrebleClef));
    EXPECT_EQ(graph.GetEntry(1)->layout.clefOffset, spec.GetStemReversalForClef(kBassClef));
    EXPECT_NE(graph.GetEntry(0)->layout.clefOffset, graph.GetEntry(1)->layout.clefOffset);
}

// Each display option of the staff record and the layout flag it sets; a default staff leaves an entry's defaults.
TEST_F(EntryLayoutPassesTest, TheStaffsDisplayOptionsBecomeLayoutFlags) {
    struct Case {
        const char* what;
        uint16_t moreCleared, flagSet;
        uint32_t entryBefore;
        uint32_t expected;
    } cases[] = {
        {"a default staff", 0, 0, TENTRYLAYOUT::kDefaultFlags, TENTRYLAYOUT::kDefaultFlags},
        {"no dots", StaffMoreFlag::ShowsDots, 0, TENTRYLAYOUT::kDefaultFlags,
         TENTRYLAYOUT::kDefaultFlags & ~SecondFlag::ShowsDots},
        {"no tuplets", StaffMoreFlag::ShowsTuplets, 0, TENTRYLAYOUT::kDefaultFlags,
         TENTRYLAYOUT::kDefaultFlags & ~SecondFlag::ShowsTuplets},
        {"no lyrics", 0, StaffFlag::HidesLyrics, TENTRYLAYOUT::kDefaultFlags,
         TENTRYLAYOUT::kDefaultFlags & ~SecondFlag::ShowsLyrics},
        {"no stems", StaffMoreFlag::ShowsStems, 0, TENTRYLAYOUT::kDefaultFlags,
         TENTRYLAYOUT::kDefaultFlags & ~SecondFlag::ShowsStem},
        {"no beams", StaffMoreFlag::OwnStemSettings, 0, TENTRYLAYOUT::kDefaultFlags,
         TENTRYLAYOUT::kDefaultFlags & ~SecondFlag::MayBeam},
        {"lyrics come back", 0, 0, 0,
         SecondFlag::ShowsDots | SecondFlag::ShowsTuplets | SecondFlag::ShowsLyrics | SecondFlag::ShowsStem |
             SecondFlag::MayBeam},
        {"coloured noteheads are cleared", 0, 0, TENTRYLAYOUT::kDefaultFlags | SecondFlag::ColouredNoteheads,
         TENTRYLAYOUT::kDefaultFlags},
        {"a sliding entry keeps its stem hidden", 0, 0, SecondFlag::Slide,
         SecondFlag::Slide | SecondFlag::ShowsDots | SecondFlag::ShowsTuplets | SecondFlag::ShowsLyrics |
             SecondFlag::MayBeam},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StaffSpec spec;
        spec.moreFlags = static_cast<uint16_t>(spec.moreFlags & ~c.moreCleared);
        spec.flag |= c.flagSet;
        TENTRY entry;
        entry.layout.flags = c.entryBefore;
        EntryLayout::ApplyStaffSpecFlags(entry, spec);
        EXPECT_EQ(entry.layout.flags, c.expected);
    }
}

// The staff's own stem settings: direction, stem starts, beams and offsets; and its lines at full size.
TEST_F(EntryLayoutPassesTest, AStaffsOwnStemSettingsGoToEveryEntry) {
    ScoreBuilder().Measures(1).Staff(kPassStaff);
    constexpr uint32_t kStemBits = SecondFlag::StemStartsStored | SecondFlag::StemStartsAbsolute |
                                   SecondFlag::BeamHeightsFixed | SecondFlag::FlatBeam;
    struct Case {
        const char* what;
        bool own;
        int direction;
        uint16_t groupBits;
        uint32_t stemsSet, stemsClear, bits;
    } cases[] = {
        {"no settings of its own", false, 2, StaffMoreFlag::BeamsFlat, SecondFlag::StemsUp, 0, 0},
        {"stems up", true, 2, 0, SecondFlag::StemsUp, SecondFlag::StemsDown, SecondFlag::StemStartsStored},
        {"stems down, flat beams", true, 3, StaffMoreFlag::BeamsFlat, SecondFlag::StemsDown, SecondFlag::StemsUp,
         SecondFlag::StemStartsStored | SecondFlag::FlatBeam},
        {"automatic stems, fixed starts", true, 1, StaffMoreFlag::StemStartsAbsolute | StaffMoreFlag::BeamHeightsFixed,
         SecondFlag::StemsUp, 0,
         SecondFlag::StemStartsStored | SecondFlag::StemStartsAbsolute | SecondFlag::BeamHeightsFixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StaffSpec spec(kPassStaff, MeasPoint{1, 0});
        constexpr uint16_t kGroup =
            StaffMoreFlag::StemStartsAbsolute | StaffMoreFlag::BeamHeightsFixed | StaffMoreFlag::BeamsFlat;
        spec.moreFlags = static_cast<uint16_t>((spec.moreFlags & ~(kGroup | StaffMoreFlag::OwnStemSettings)) |
                                               c.groupBits | (c.own ? StaffMoreFlag::OwnStemSettings : 0));
        spec.SetStemDirection(c.direction);
        spec.horzStemOffUp = 11;
        spec.vertStemEndOffDown = -66;
        TGRAF graph = MakeGraph({Note(QUARTER)});
        // A layer's own direction, which a staff without a direction of its own leaves alone.
        graph.GetEntry(0)->layout.flags |= SecondFlag::StemsUp;
        LayOut(graph, spec, kTrebleClef);
        const TENTRYLAYOUT& layout = graph.GetEntry(0)->layout;
        EXPECT_EQ(layout.flags & c.stemsSet, c.stemsSet);
        EXPECT_EQ(layout.flags & c.stemsClear, 0u);
        EXPECT_EQ(layout.flags & kStemBits, c.bits);
        EXPECT_EQ(layout.stemOffsets[0], c.own ? 11 : 0);
        EXPECT_EQ(layout.stemOffsets[5], c.own ? -66 : 0);
        EXPECT_EQ(layout.topLine64, kLayoutBase * 64);
        EXPECT_EQ(layout.bottomLine64, spec.GetBottomLineY64(kLayoutBase, 100));
    }
}

// Rests of a staff without rests and note entries tied over entirely take the hidden display (dimmed when the
// display option says so); an entry with one note not tied over shows.
TEST_F(EntryLayoutPassesTest, HiddenRestsAndTiedOverEntries) {
    ScoreBuilder().Measures(1).Staff(kPassStaff);
    constexpr uint16_t kHiddenDisplay = EntryDisplay::New & ~0x0019;
    struct Case {
        const char* what;
        bool hidesRests, showsTiedOver, dim;
        uint16_t rest, tiedOver, partlyTied;
    } cases[] = {
        {"a plain staff", false, true, false, EntryDisplay::New, EntryDisplay::New, EntryDisplay::New},
        {"no rests", true, true, false, kHiddenDisplay, EntryDisplay::New, EntryDisplay::New},
        {"no tied-over entries", false, false, false, EntryDisplay::New, kHiddenDisplay, EntryDisplay::New},
        {"both, dimmed", true, false, true, kHiddenDisplay | EntryDisplay::Dimmed,
         kHiddenDisplay | EntryDisplay::Dimmed, EntryDisplay::New},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDimEntriesOption(c.dim);
        StaffSpec spec(kPassStaff, MeasPoint{1, 0});
        if (c.hidesRests)
            spec.flag |= StaffFlag::HidesRests;
        if (!c.showsTiedOver)
            spec.moreFlags &= static_cast<uint16_t>(~StaffMoreFlag::ShowsTiedOverEntries);
        TGRAF graph =
            MakeGraph({Rest(QUARTER),
                       WithNoteFlags(Note(QUARTER, {DisplacementTone(0), DisplacementTone(2)}), NoteFlag::TiedPrevious),
                       WithNoteFlags(Note(QUARTER, {DisplacementTone(0), DisplacementTone(2)}), NoteFlag::TiedPrevious,
                                     {DisplacementTone(2)})});
        LayOut(graph, spec, kTrebleClef);
        EXPECT_EQ(graph.GetEntry(0)->display, c.rest);
        EXPECT_EQ(graph.GetEntry(1)->display, c.tiedOver);
        EXPECT_EQ(graph.GetEntry(2)->display, c.partlyTied);
        EXPECT_EQ((graph.GetEntry(1)->layout.flags & SecondFlag::ShowsTiedOver) != 0, c.showsTiedOver);
    }
    SetDimEntriesOption(false);
}

// On the default six strings (open keys 64, 59, 55, 50, 45, 40) a note is played on the string assigned to it, else
// on the highest string that reaches it.
TEST_F(EntryLayoutPassesTest, ATablatureStaffGivesEveryNoteItsStringAndFret) {
    constexpr int16_t kStringAssignTag = DetailTag::StringAssign;
    ScoreBuilder b;
    b.Measures(1).Staff(kPassStaff);
    // The low E, middle C and the E above it; middle C assigned to the third string; the low E assigned to the
    // first string, which does not reach it, and the C below it, which no string reaches.
    b.Layer(kPassStaff, 1, 0,
            {Note(QUARTER, {DisplacementTone(-12), DisplacementTone(0), DisplacementTone(2)}),
             Note(QUARTER, {DisplacementTone(0)}), Note(QUARTER, {DisplacementTone(-14), DisplacementTone(-12)}),
             Rest(QUARTER)});
    TGRAF graph = LoadedLayer(kPassStaff, 1, 0);
    ASSERT_EQ(graph.GetEntryCount(), 4);
    auto assign = [&](int entry, int note, int16_t string) {
        const TENTRY& e = *graph.GetEntry(entry);
        const int16_t assignment[5] = {static_cast<int16_t>(e.notes[note].GetNoteID()), string};
        ASSERT_GE(SaveEntryDetailByValue(kStringAssignTag, e.entnum, assignment[0], assignment), 0);
    };
    assign(1, 0, 3);
    assign(2, 1, 1);
    graph.GetEntry(0)->notes[1].flags |= NoteFlag::SecondFirst;
    StaffSpec spec(kPassStaff, MeasPoint{1, 0});
    spec.flag |= StaffFlag::Tablature;
    spec.moreFlags |= StaffMoreFlag::LetteredFrets;
    spec.moreFlags &= static_cast<uint16_t>(~StaffMoreFlag::WhitesOutFrets);
    GrafLayout::ApplyTablatureLayout(graph, spec, nullptr, 1, 0, kEndOfMeasure);

    struct Expected {
        int entry, note;
        int16_t string, fret;
    } expected[] = {{0, 0, 6, 0}, {0, 1, 2, 1}, {0, 2, 1, 0}, {1, 0, 3, 5}, {2, 0, 0, 0}, {2, 1, 6, 0}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(testing::Message() << e.entry << " " << e.note);
        const TablaturePosition* positions = graph.GetEntry(e.entry)->tablaturePositions.Get();
        ASSERT_NE(positions, nullptr);
        EXPECT_EQ(positions[e.note].string, e.string);
        EXPECT_EQ(positions[e.note].fret, e.fret);
    }
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& entry = *graph.GetEntry(i);
        EXPECT_EQ(entry.layout.mode, NoteheadMode::Tablature);
        EXPECT_EQ(entry.layout.musicFont.font, spec.GetNotationFont().font);
        EXPECT_EQ(entry.layout.noteStyle[0], 1);
        EXPECT_EQ(entry.layout.noteStyle[1], 0);
    }
    EXPECT_FALSE(graph.GetEntry(0)->notes[1].flags & NoteFlag::SecondFirst);
}

// The frame's attribute record: filtered notes, masked entry flags, fixed stems and transpositions, as the caller's
// flag lets them apply.
TEST_F(EntryLayoutPassesTest, TheFramesAttributeRecordChangesItsEntries) {
    constexpr int16_t kAttributedFrame = 5;
    constexpr int16_t kUpTwoSteps = 2;
    // A chromatic move of no steps and one division up: C becomes C sharp.
    constexpr int16_t kSharpened = 0x0100;
    struct Case {
        const char* what;
        int16_t interval;
        uint32_t flagMask;
        uint16_t flag;
        bool callerFlag;
        int16_t tone;
        bool stemFixed, stemUp, grace, accidental;
        bool dimmed = true;
    } cases[] = {
        {"diatonic transposition", kUpTwoSteps, 0, FrameFilterRec::kTranspose, false, DisplacementTone(2), false, false,
         true, false},
        {"diatonic transposition, caller's flag", kUpTwoSteps, 0, FrameFilterRec::kTranspose, true, DisplacementTone(2),
         false, false, true, false},
        {"chromatic transposition", kSharpened, 0, FrameFilterRec::kTranspose | FrameFilterRec::kChromatic, true,
         static_cast<int16_t>(DisplacementTone(0) | 1), false, false, true, true},
        {"stems fixed up", 0, 0, FrameFilterRec::kFixStems | FrameFilterRec::kStemsUp, false, DisplacementTone(0), true,
         true, true, false},
        {"stems only without the caller's flag", 0, 0, FrameFilterRec::kFixStems | FrameFilterRec::kStemsUp, true,
         DisplacementTone(0), false, false, true, false},
        {"entry flags masked", 0, EntryFlag::Note, FrameFilterRec::kKeepEntryFlags, false, DisplacementTone(0), false,
         false, false, false, false},
        {"entry flags masked, hidden kept", 0, EntryFlag::Note | EntryFlag::Hidden, FrameFilterRec::kKeepEntryFlags,
         false, DisplacementTone(0), false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ScoreBuilder b;
        b.Measures(1).Staff(kPassStaff);
        b.Other(OtherTag::FrameAttributes, kAttributedFrame, 0,
                {c.interval, 0, 0, static_cast<int16_t>(c.flagMask >> 16), static_cast<int16_t>(c.flagMask & 0xFFFF),
                 static_cast<int16_t>(c.flag)});
        ASSERT_TRUE(b.ok);
        TGRAF graph =
            MakeGraph({Note(QUARTER, {DisplacementTone(0)}, EntryFlag::Grace), Note(QUARTER, {DisplacementTone(0)})});
        graph.GetEntry(0)->display |= EntryDisplay::Dimmed;
        GrafLayout::ApplyFrameAttributes(graph, kAttributedFrame, kPassStaff, 1, TimeSig{}, &GetCMajorKeySigInfo(),
                                         c.callerFlag);
        const TENTRY& entry = *graph.GetEntry(0);
        EXPECT_EQ(int16_t{entry.notes[0].tcd}, c.tone);
        EXPECT_EQ((entry.ef & EntryFlag::StemFixed) != 0, c.stemFixed);
        EXPECT_EQ((entry.ef & EntryFlag::StemUp) != 0, c.stemUp);
        EXPECT_EQ((entry.ef & EntryFlag::Grace) != 0, c.grace);
        EXPECT_TRUE(entry.IsValid() && entry.IsNote());
        EXPECT_EQ((entry.notes[0].flags & NoteFlag::AccidentalShown) != 0, c.accidental);
        EXPECT_EQ((entry.display & EntryDisplay::Dimmed) != 0, c.dimmed);
    }
}

TEST_F(EntryLayoutPassesTest, AFrameWithoutAttributesIsLeftAsItIs) {
    ScoreBuilder().Measures(1).Staff(kPassStaff);
    TGRAF graph = MakeGraph({Note(QUARTER, {DisplacementTone(0)}, EntryFlag::Grace)});
    const uint32_t flags = graph.GetEntry(0)->ef;
    const NoteRec note = graph.GetEntry(0)->notes[0];
    GrafLayout::ApplyFrameAttributes(graph, 9, kPassStaff, 1, TimeSig{}, &GetCMajorKeySigInfo(), false);
    const NoteRec after = graph.GetEntry(0)->notes[0];
    EXPECT_EQ(graph.GetEntry(0)->ef, flags);
    EXPECT_EQ(uint32_t{after.flags}, uint32_t{note.flags});
    EXPECT_EQ(int16_t{after.tcd}, int16_t{note.tcd});
}

} // namespace
