// The notes of small scores drawn through the layer walk: display-list dumps kept beside the tests, the same pages
// through the screen context (kept in the test folder as notation-NAME.png, and the top of the page at a larger
// size as notation-NAME-top.png) and through the PDF kit.
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"

namespace {

constexpr int16_t kPiano = 1, kPianoLeft = 2;
constexpr int kTopDpi = 200;
constexpr int kTopPixels = 900;
// The music font's half-note head, put on a quarter by a notehead change.
constexpr uint32_t kHollowNotehead = 250;

int16_t NoteStep(int step) {
    return static_cast<int16_t>(step * 16);
}

std::vector<EntrySpec> Eighths(std::initializer_list<int> steps) {
    std::vector<EntrySpec> entries;
    for (int s : steps)
        entries.push_back(Note(EIGHTH, {NoteStep(s)}));
    return entries;
}

// Marks the first entry of every beat as the start of a beam, as entered music carries it.
std::vector<EntrySpec> BeamedByBeat(std::vector<EntrySpec> entries, int32_t beat) {
    int32_t at = 0;
    for (EntrySpec& e : entries) {
        if (at % beat == 0)
            e.flags |= EntryDrawBits::BeamStart;
        at += e.dura;
    }
    return entries;
}

void CMajorScale(ScoreBuilder& b) {
    b.Measures(2).Staff(1);
    b.Layer(1, 1, 0,
            {Note(QUARTER, {NoteStep(0)}), Note(QUARTER, {NoteStep(1)}), Note(QUARTER, {NoteStep(2)}),
             Note(QUARTER, {NoteStep(3)})});
    b.Layer(1, 2, 0,
            {Note(QUARTER, {NoteStep(4)}), Note(QUARTER, {NoteStep(5)}), Note(QUARTER, {NoteStep(6)}),
             Note(QUARTER, {NoteStep(7)})});
}

void EighthsIn44(ScoreBuilder& b) {
    b.Measures(2).Staff(1);
    b.Layer(1, 1, 0, BeamedByBeat(Eighths({0, 2, 4, 5, 7, 9, 11, 12}), QUARTER));
    b.Layer(1, 2, 0, BeamedByBeat(Eighths({12, 7, 9, 4, 5, 5, 2, -1}), QUARTER));
}

void EighthsIn34(ScoreBuilder& b) {
    b.Measures(2, 3).Staff(1);
    b.Layer(1, 1, 0, BeamedByBeat(Eighths({9, 7, 8, 10, 11, 11}), QUARTER));
    b.Layer(1, 2, 0, BeamedByBeat(Eighths({4, 14, 2, 3, 6, 4}), QUARTER));
}

void EighthsIn68(ScoreBuilder& b) {
    b.Measures(2, 2, QUARTER + EIGHTH).Staff(1);
    b.Layer(1, 1, 0, BeamedByBeat(Eighths({0, 2, 4, 7, 4, 2}), QUARTER + EIGHTH));
    b.Layer(1, 2, 0, BeamedByBeat(Eighths({9, 11, 12, 11, 9, 7}), QUARTER + EIGHTH));
}

void DottedAndRests(ScoreBuilder& b) {
    b.Measures(5).Staff(1);
    b.Layer(1, 1, 0,
            BeamedByBeat({Note(QUARTER + EIGHTH, {NoteStep(4)}), Note(EIGHTH, {NoteStep(5)}),
                          Note(EIGHTH + SIXTEENTH, {NoteStep(7)}), Note(SIXTEENTH, {NoteStep(6)}),
                          Note(SIXTEENTH, {NoteStep(4)}), Note(EIGHTH + SIXTEENTH, {NoteStep(2)})},
                         QUARTER));
    b.Layer(1, 2, 0, {Note(HALF + QUARTER, {NoteStep(3)}), Rest(QUARTER)});
    b.Layer(1, 3, 0,
            {Rest(HALF), Rest(EIGHTH), Rest(SIXTEENTH), Rest(THIRTYSECOND), Rest(SIXTYFOURTH), Rest(ONETWENTYEIGHTH),
             Rest(ONETWENTYEIGHTH), Rest(QUARTER)});
    b.Layer(1, 4, 0, {Rest(HALF + QUARTER), Rest(EIGHTH + SIXTEENTH), Rest(SIXTEENTH)});
    b.Layer(1, 5, 0, {Rest(WHOLE)});
}

// A chord with a second and notes far from the staff on the right hand; the left hand's second beat crosses to
// the right hand's staff.
void PianoStems(ScoreBuilder& b) {
    b.Measures(2).Staff(kPiano).Staff(kPianoLeft);
    b.Layer(kPiano, 1, 0,
            {Note(QUARTER, {NoteStep(-3)}), Note(QUARTER, {NoteStep(11)}),
             Note(HALF, {NoteStep(4), NoteStep(5), NoteStep(7)})});
    b.Layer(kPiano, 2, 0, {Rest(HALF), Note(HALF, {NoteStep(14)})});
    b.Layer(kPianoLeft, 1, 0, {Note(WHOLE, {NoteStep(-7), NoteStep(-3)})});
    std::vector<EntrySpec> left = BeamedByBeat(Eighths({-10, -8, -6, -4, 2, 4, 7, 9}), HALF);
    for (int i = 4; i < 8; ++i)
        left[static_cast<size_t>(i)].flags |= EntryFlag::CrossStaff;
    b.Layer(kPianoLeft, 2, 0, left);
}

// A split stem (the upper pair on its own upward stem), both stems on a chord, a stem drawn as a custom shape, a
// chord with changed notehead sizes and glyphs, beamed thirty-seconds, and two beamed chords with both stems.
void StemsAndNoteheads(ScoreBuilder& b) {
    b.Measures(3).Staff(1);
    EntrySpec split = WithNoteFlags(Note(QUARTER, {NoteStep(-2), NoteStep(0), NoteStep(4), NoteStep(6)}),
                                    NoteDrawBits::SecondStemGroup, {NoteStep(4), NoteStep(6)});
    split.flags |= EntryDrawBits::SplitStem;
    EntrySpec both = Note(EIGHTH, {NoteStep(1), NoteStep(5)}, EntryDrawBits::BothStems | EntryFlag::StemFixed);
    EntrySpec shaped = Note(QUARTER, {NoteStep(2)}, EntryFlag::StemAlterations);
    EntrySpec changed = Note(QUARTER, {NoteStep(3), NoteStep(7)}, EntryFlag::NoteDetails);
    b.Layer(1, 1, 0, {split, both, Rest(EIGHTH), shaped, changed});
    b.Layer(1, 2, 0,
            {Note(THIRTYSECOND, {NoteStep(2)}), Note(THIRTYSECOND, {NoteStep(9)}), Rest(SIXTEENTH), Rest(EIGHTH),
             Rest(QUARTER), Rest(HALF)});
    // Two chords with both stems beamed together: beams above and below.
    const uint32_t bothStems = EntryDrawBits::BothStems | EntryFlag::StemFixed | EntryFlag::StemUp;
    b.Layer(1, 3, 0,
            {Note(EIGHTH, {NoteStep(0), NoteStep(4)}, bothStems | EntryDrawBits::BeamStart),
             Note(EIGHTH, {NoteStep(1), NoteStep(5)}, bothStems), Rest(QUARTER), Rest(HALF)});
}

// Reversed stems: an eighth whose up stem is turned down and one whose down stem is turned up, each with its flag;
// a lone split-stem chord in a beamed group, with a flag on the stem away from the beam; a note high above an
// up-stemmed beam whose reversed stem hangs down to it.
void ReversedStems(ScoreBuilder& b) {
    b.Measures(2).Staff(1);
    const uint32_t fixedUp = EntryFlag::StemFixed | EntryFlag::StemUp;
    EntrySpec split =
        WithNoteFlags(Note(EIGHTH, {NoteStep(1), NoteStep(5)}), NoteDrawBits::SecondStemGroup, {NoteStep(5)});
    split.flags |= EntryDrawBits::SplitStem;
    const uint32_t alone = EntryDrawBits::BeamStart;
    b.Layer(1, 1, 0,
            {Note(EIGHTH, {NoteStep(2)}, fixedUp | EntryDrawBits::FirstStemReversed | alone),
             Note(EIGHTH, {NoteStep(6)}, EntryFlag::StemFixed | EntryDrawBits::SecondStemReversed | alone),
             Rest(QUARTER), Note(EIGHTH, {NoteStep(0)}, alone), split, Note(EIGHTH, {NoteStep(2)}),
             Note(EIGHTH, {NoteStep(3)})});
    b.Layer(1, 2, 0,
            {Note(EIGHTH, {NoteStep(0)}, fixedUp | EntryDrawBits::BeamStart),
             Note(EIGHTH, {NoteStep(12)}, fixedUp | EntryDrawBits::FirstStemReversed),
             Note(EIGHTH, {NoteStep(1)}, fixedUp), Note(EIGHTH, {NoteStep(2)}, fixedUp), Rest(HALF)});
}

// Beamed runs with reversed stems. Beat 1: every first stem of an upward group turned down: the sixteenth and
// thirty-second beams stand on the primary beam's far side, the thirty-second beam past the sixteenth one. Beat 2:
// one high note's stem turned down among upward stems: it goes on through the primary beam to the sixteenth beam.
// Beats 3 and 4: the same under a downward beam, with second stems turned up. Measure 2: a thirty-second between a
// sixteenth and an eighth has its stub towards the sixteenth, whose beam it shares; the last one's stubs point left.
void ReversedBeams(ScoreBuilder& b) {
    b.Measures(2).Staff(1);
    const uint32_t up = EntryFlag::StemFixed | EntryFlag::StemUp;
    const uint32_t down = EntryFlag::StemFixed;
    const uint32_t upTurned = up | EntryDrawBits::FirstStemReversed;
    const uint32_t downTurned = down | EntryDrawBits::SecondStemReversed;
    b.Layer(1, 1, 0,
            BeamedByBeat({Note(SIXTEENTH, {NoteStep(12)}, upTurned), Note(SIXTEENTH, {NoteStep(13)}, upTurned),
                          Note(SIXTEENTH, {NoteStep(14)}, upTurned), Note(THIRTYSECOND, {NoteStep(15)}, upTurned),
                          Note(THIRTYSECOND, {NoteStep(14)}, upTurned), Note(SIXTEENTH, {NoteStep(2)}, up),
                          Note(SIXTEENTH, {NoteStep(14)}, upTurned), Note(SIXTEENTH, {NoteStep(3)}, up),
                          Note(SIXTEENTH, {NoteStep(4)}, up), Note(SIXTEENTH, {NoteStep(-2)}, downTurned),
                          Note(SIXTEENTH, {NoteStep(-3)}, downTurned), Note(THIRTYSECOND, {NoteStep(-4)}, downTurned),
                          Note(THIRTYSECOND, {NoteStep(-5)}, downTurned), Note(SIXTEENTH, {NoteStep(-4)}, downTurned),
                          Note(SIXTEENTH, {NoteStep(9)}, down), Note(SIXTEENTH, {NoteStep(-4)}, downTurned),
                          Note(SIXTEENTH, {NoteStep(10)}, down), Note(SIXTEENTH, {NoteStep(8)}, down)},
                         QUARTER));
    b.Layer(1, 2, 0,
            BeamedByBeat({Note(SIXTEENTH, {NoteStep(2)}), Note(THIRTYSECOND, {NoteStep(3)}),
                          Note(EIGHTH, {NoteStep(4)}), Note(THIRTYSECOND, {NoteStep(5)}), Rest(HALF + QUARTER)},
                         QUARTER));
}

// A second voice chained to the first entry of the upper voice: the upper voice's eighths beam over the chained
// run, and the run (stems down) beams on its own. The second measure's chain starts at an unbeamed half note. In
// the third, damaged, chained entries follow no chain start: they are drawn as the layer's own.
void ChainedEntries(ScoreBuilder& b) {
    b.Measures(3).Staff(1);
    const uint32_t up = EntryFlag::StemFixed | EntryFlag::StemUp;
    const uint32_t down = EntryFlag::StemFixed | EntryFlag::Voice2;
    b.Layer(1, 1, 0,
            {Note(EIGHTH, {NoteStep(9)}, up | EntryFlag::Voice2Launch | EntryDrawBits::BeamStart),
             Note(QUARTER, {NoteStep(0)}, down), Note(EIGHTH, {NoteStep(1)}, down | EntryDrawBits::BeamStart),
             Note(EIGHTH, {NoteStep(2)}, down), Note(HALF, {NoteStep(3)}, down), Note(EIGHTH, {NoteStep(10)}, up),
             Note(EIGHTH, {NoteStep(11)}, up), Note(EIGHTH, {NoteStep(12)}, up), Note(HALF, {NoteStep(11)}, up)});
    b.Layer(1, 2, 0,
            {Note(HALF, {NoteStep(9)}, up | EntryFlag::Voice2Launch), Note(HALF, {NoteStep(2)}, down),
             Note(HALF, {NoteStep(1)}, down), Note(HALF, {NoteStep(7)}, up)});
    b.Layer(1, 3, 0, {Note(HALF, {NoteStep(4)}, down), Note(HALF, {NoteStep(5)}, down)});
}

// The custom upward stem of the fourth entry and the changed noteheads of the fifth.
void ChangeStemsAndNoteheads() {
    TGRAF graph = LoadedLayer(1, 1, 0);
    const int16_t shape[5] = {3, 0, 0, 0, 0};
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::TagSU, graph.GetEntry(3)->entnum, 0, shape));
    const TENTRY& changed = *graph.GetEntry(4);
    NOTEALTER small(static_cast<int16_t>(changed.notes[0].GetNoteID()));
    small.resizePercent = 60;
    SaveNoteAlterOfNote(small, changed.entnum, small.noteID, true);
    NOTEALTER hollow(static_cast<int16_t>(changed.notes[1].GetNoteID()));
    hollow.SetFontChar(kHollowNotehead);
    SaveNoteAlterOfNote(hollow, changed.entnum, hollow.noteID, true);
}

// The left hand's notes marked as written on the right hand's staff.
void CrossToRightHand() {
    TGRAF graph = LoadedLayer(kPianoLeft, 2, 0);
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        TENTRY& e = *graph.GetEntry(i);
        if (!e.IsValid() || !(e.ef & EntryFlag::CrossStaff))
            continue;
        for (int n = 0; n < e.NoteCount(); ++n) {
            e.notes[n].flags |= NoteFlag::CrossStaff;
            const int16_t words[5] = {static_cast<int16_t>(e.notes[n].GetNoteID()), kPiano};
            ASSERT_TRUE(SaveEntryDetailInci(DetailTag::CrossStaff, e.entnum, static_cast<int16_t>(n), words));
        }
    }
    graph.SaveFrame(kPianoLeft, 2, 0, nullptr, 0, false, false, 0);
}

} // namespace

class EntryDrawingTest : public PageLayoutTest {};

TEST_F(EntryDrawingTest, SmallScoresDrawTheirNotesAsExpected) {
    const NamedScore scores[] = {
        {"CMajorScale", CMajorScale, [] {}},
        {"EighthsIn44", EighthsIn44, [] {}},
        {"EighthsIn34", EighthsIn34, [] {}},
        {"EighthsIn68", EighthsIn68,
         [] {
             for (int16_t m = 1; m <= 2; ++m) {
                 MSPEC spec(m);
                 TimeSig shown;
                 shown.beats = 6;
                 shown.beatDuration = EIGHTH;
                 spec.SetDisplayTimeSig(shown);
                 ASSERT_TRUE(spec.Save());
             }
         }},
        {"DottedAndRests", DottedAndRests, [] {}},
        {"PianoStems", PianoStems,
         [] {
             SetClef(kPianoLeft, 1, kBassClef);
             CrossToRightHand();
             GroupSpec piano;
             piano.startInst = kPiano, piano.endInst = kPianoLeft;
             piano.SetPianoDefaults();
             ASSERT_TRUE(piano.Save(1, kScoreIUList));
         }},
        {"StemsAndNoteheads", StemsAndNoteheads, ChangeStemsAndNoteheads},
        {"ReversedStems", ReversedStems, [] {}},
        {"ReversedBeams", ReversedBeams, [] {}},
        {"ChainedEntries", ChainedEntries, [] {}},
    };
    for (const NamedScore& score : scores) {
        SCOPED_TRACE(score.name);
        StartAfresh(score);
        BeginBitmap(96);
        ExpectMatchesFile(DrawAndDump(1),
                          std::string("Mensor/Graf/Drvr/Notation/expected/notation/") + score.name + ".txt");
        GetGState().EndDrawing();
        BeginBitmapOfTop(kTopDpi, kTopPixels);
        GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
        EXPECT_TRUE(dc->WritePng(std::string("notation-") + score.name + "-top.png"));
        GetGState().EndDrawing();
        ExpectPdfMatchesScreen(std::string("notation-") + score.name);
    }
}

// A floating rest of a layer among several moves by its layer's rest offset, off the other layer's notes; alone in
// its staff-measure it stands at the staff's rest position.
TEST_F(EntryDrawingTest, AFloatingRestAmongSeveralLayersMovesByItsLayersRestOffset) {
    constexpr int16_t kStaffOne = 1, kMiddleLine = 6 * 16;
    constexpr int32_t kRestOffsetSteps = 6;
    const auto restHeight = [this](bool secondLayer) {
        StartAfresh({"LayerRests",
                     [secondLayer](ScoreBuilder& b) {
                         b.Measures(1).Staff(kStaffOne);
                         b.Layer(kStaffOne, 1, 0,
                                 {Rest(QUARTER), Note(QUARTER, {kMiddleLine}), Note(QUARTER, {kMiddleLine}),
                                  Note(QUARTER, {kMiddleLine})});
                         if (secondLayer)
                             b.Layer(kStaffOne, 1, 1,
                                     {Note(QUARTER, {kMiddleLine}), Note(QUARTER, {kMiddleLine}),
                                      Note(QUARTER, {kMiddleLine}), Note(QUARTER, {kMiddleLine})});
                     },
                     [] {
                         LayerAttributes first{};
                         first.words[0] = kRestOffsetSteps;
                         const uint16_t flags = LayerFlag::PlaceFloatingRests | LayerFlag::OnlyWithSeveralLayers;
                         first.visibility = static_cast<uint8_t>(flags & 0xFF);
                         first.byte11 = static_cast<uint8_t>(flags >> 8);
                         ASSERT_TRUE(SaveLayerAttributes(first, 0));
                     }});
        BeginBitmap(96);
        const std::string dump = DrawAndDump(1);
        GetGState().EndDrawing();
        // The quarter rest's character and the height it stands at.
        const size_t rest = dump.find("#206 ");
        const size_t at = rest == std::string::npos ? rest : dump.find(", ", dump.find(" at ", rest));
        return at == std::string::npos ? 0.0 : std::stod(dump.substr(at + 2));
    };
    const double alone = restHeight(false), amongTwo = restHeight(true);
    ASSERT_NE(alone, 0.0);
    const StaffSpec spec(kStaffOne);
    EXPECT_DOUBLE_EQ(amongTwo - alone, kRestOffsetSteps * spec.GetEvenLineSpace() / 2.0);
}

// A layer that hides itself while another is edited is left off the page, until it becomes the current layer.
TEST_F(EntryDrawingTest, ALayerHiddenWhileInactiveIsDrawnOnlyAsTheCurrentLayer) {
    constexpr int16_t kStaffOne = 1, kMiddleLine = 6 * 16, kTopSpace = 9 * 16;
    const auto headsDrawn = [this](bool hidden, int16_t current) {
        StartAfresh({"HiddenLayer",
                     [](ScoreBuilder& b) {
                         b.Measures(1).Staff(kStaffOne);
                         b.Layer(kStaffOne, 1, 0,
                                 {Note(QUARTER, {kMiddleLine}), Note(QUARTER, {kMiddleLine}),
                                  Note(QUARTER, {kMiddleLine}), Note(QUARTER, {kMiddleLine})});
                         b.Layer(kStaffOne, 1, 3, {Note(QUARTER, {kTopSpace}), Note(QUARTER, {kTopSpace})});
                     },
                     [hidden] {
                         LayerAttributes fourth{};
                         LoadLayerAttributesInto(fourth, 3);
                         fourth.visibility = hidden ? static_cast<uint8_t>(fourth.visibility | kLayerHiddenBit)
                                                    : static_cast<uint8_t>(fourth.visibility & ~kLayerHiddenBit);
                         ASSERT_TRUE(SaveLayerAttributes(fourth, 3));
                     }});
        SetCurrentLayer(current);
        BeginBitmap(96);
        const std::string dump = DrawAndDump(1);
        GetGState().EndDrawing();
        SetCurrentLayer(0);
        int heads = 0;
        for (size_t at = dump.find("#207 "); at != std::string::npos; at = dump.find("#207 ", at + 1))
            ++heads;
        return heads;
    };
    EXPECT_EQ(headsDrawn(false, 0), 6);
    EXPECT_EQ(headsDrawn(true, 0), 4) << "the fourth layer hidden while the first is edited";
    EXPECT_EQ(headsDrawn(true, 3), 6) << "the fourth layer shown while it is edited";
}
