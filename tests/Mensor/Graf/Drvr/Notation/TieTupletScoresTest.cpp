// Small scores with ties and tuplets drawn by the page driver: display-list dumps kept as expected files, and the
// first page through the screen context (page-NAME.png in the test folder) and the PDF kit, which must agree.
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/Ties/FixTies.h"
#include "Mensor/Graf/Drvr/Notation/Ties/TieList.h"
#include "Mensor/Graf/Drvr/Notation/TupletDraw.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/CommandIds.h"

#include <string>

namespace {

EntrySpec TiedOn(EntrySpec e) {
    return WithNoteFlags(std::move(e), NoteFlag::TiedNext);
}
EntrySpec TiedIn(EntrySpec e) {
    return WithNoteFlags(std::move(e), NoteFlag::TiedPrevious);
}

TupletDef Tuplet(int16_t n, int16_t m, int16_t value) {
    TupletDef def;
    def.tupNum = n, def.tupSymDur = value, def.refNum = m, def.refDur = value;
    return def;
}

// A layer whose entries start the tuplets given by entry index. Each tuplet here starts a beat, and entered music
// starts a beam on every beat: the beamed groups break there.
void TupletLayer(int16_t staff, int16_t measure, std::vector<EntrySpec> entries,
                 std::initializer_list<std::pair<int, TupletDef>> tuplets) {
    for (const auto& [index, def] : tuplets)
        entries[static_cast<size_t>(index)].flags |= EntryFlag::TupletStart | EntryDrawBits::BeamStart;
    std::vector<int32_t> run = StoreEntryRun(entries);
    for (const auto& [index, def] : tuplets)
        ASSERT_TRUE(def.Append(run[static_cast<size_t>(index)]) >= 0);
    StoreFrame(staff, measure, 0, run);
}

void TiesScore() {
    ScoreBuilder b;
    b.Measures(3).Staff(1);
    b.Layer(1, 1, 0, {Note(HALF, {0}), Note(QUARTER, {32}), TiedOn(Note(QUARTER, {64, 96}))});
    b.Layer(1, 2, 0, {TiedIn(Note(HALF, {64, 96})), TiedOn(Note(QUARTER, {112})), TiedIn(Note(QUARTER, {112}))});
    b.Layer(1, 3, 0, {TiedOn(Note(HALF, {0, 32, 64})), TiedIn(Note(HALF, {0, 32, 64}))});
}

void TupletsScore() {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    TupletLayer(1, 1,
                {Note(EIGHTH, {64}), Note(EIGHTH, {80}), Note(EIGHTH, {96}), Note(EIGHTH, {112}), Note(EIGHTH, {96}),
                 Note(EIGHTH, {80}), Note(QUARTER, {64}), Note(QUARTER, {48}), Note(QUARTER, {32})},
                {{0, Tuplet(3, 2, EIGHTH)}, {3, Tuplet(3, 2, EIGHTH)}, {6, Tuplet(3, 2, QUARTER)}});
    TupletLayer(1, 2,
                {Note(SIXTEENTH, {0}), Note(SIXTEENTH, {16}), Note(SIXTEENTH, {32}), Note(SIXTEENTH, {48}),
                 Note(SIXTEENTH, {64}), Note(QUARTER, {64}), Rest(HALF)},
                {{0, Tuplet(5, 4, SIXTEENTH)}});
}

// Tuplets placed by their first entry: above the notes (a bracket), and along the beam on the stem side.
constexpr uint16_t kFirstEntryAbove = 0x2701, kFirstEntryStemSide = 0x2711;

TupletDef PlacedByFirstEntry(TupletDef def, uint16_t flag) {
    def.flag = flag;
    return def;
}

void TupletsByFirstEntryScore() {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    TupletLayer(1, 1,
                {Note(QUARTER, {64}), Note(QUARTER, {80}), Note(QUARTER, {96}), Note(EIGHTH, {112}),
                 Note(EIGHTH, {128}), Note(EIGHTH, {112})},
                {{0, PlacedByFirstEntry(Tuplet(3, 2, QUARTER), kFirstEntryAbove)},
                 {3, PlacedByFirstEntry(Tuplet(3, 2, EIGHTH), kFirstEntryStemSide)}});
}

// Long notes tied through every barline, over several systems: each system ends and starts with half a tie.
void TiesOverSystemsScore() {
    ScoreBuilder b;
    constexpr int16_t kMeasures = 24;
    b.Measures(kMeasures).Staff(1);
    for (int16_t m = 1; m <= kMeasures; ++m) {
        EntrySpec e = Note(WHOLE, {32, 64});
        if (m > 1)
            e = TiedIn(e);
        b.Layer(1, m, 0, {m < kMeasures ? TiedOn(e) : e});
    }
}

// Dotted notes tied over the barline: a stem-down note tied above, a stem-up note tied below, and a dotted chord.
void DottedTiesScore() {
    ScoreBuilder b;
    b.Measures(4, 3).Staff(1);
    b.Layer(1, 1, 0, {TiedOn(Note(HALF + QUARTER, {128}))});
    b.Layer(1, 2, 0, {TiedIn(Note(QUARTER, {128})), Note(QUARTER, {112}), Note(QUARTER, {96})});
    b.Layer(1, 3, 0, {TiedOn(Note(HALF + QUARTER, {64}))});
    b.Layer(1, 4, 0, {TiedIn(Note(HALF, {64})), Note(QUARTER, {48, 80})});
}

// The dotted ties and a chord's ties as new scores draw them: ends just off the noteheads, arcs kept in the space of
// their ends while they still rise there, the longer ones over the next line.
void TiesInTheirSpacesScore() {
    TieOptions::SetWord(TieOpt::AvoidLines, TieLineAvoidance::StayInSpace);
    TieOptions::SetWord(TieOpt::LineClearance, 6);
    for (int placement = 4; placement < kTiePlacements; ++placement) {
        TiePlacementOffset offset = TieOptions::Placement(placement);
        offset.y = static_cast<int16_t>(offset.y < 0 ? -3 : 3);
        TieOptions::SetPlacement(placement, offset);
    }
    ScoreBuilder b;
    b.Measures(4, 3).Staff(1);
    b.Layer(1, 1, 0, {TiedOn(Note(HALF + QUARTER, {128}))});
    b.Layer(1, 2, 0, {TiedIn(Note(QUARTER, {128})), Note(QUARTER, {112}), TiedOn(Note(QUARTER, {96}))});
    b.Layer(1, 3, 0, {TiedIn(Note(QUARTER, {96})), TiedOn(Note(HALF, {0, 32, 64}))});
    b.Layer(1, 4, 0, {TiedIn(Note(HALF, {0, 32, 64})), Note(QUARTER, {48, 80})});
}

struct Score {
    const char* name;
    void (*build)();
};
const Score kScores[] = {{"Ties", TiesScore},
                         {"Tuplets", TupletsScore},
                         {"TiesOverSystems", TiesOverSystemsScore},
                         {"TupletsByFirstEntry", TupletsByFirstEntryScore},
                         {"DottedTies", DottedTiesScore},
                         {"TiesInTheirSpaces", TiesInTheirSpacesScore}};

class TieTupletScoresTest : public PageLayoutTest {};

TEST_F(TieTupletScoresTest, TiesAndTupletsDrawIntoThePagesDisplayList) {
    for (const Score& score : kScores) {
        SCOPED_TRACE(score.name);
        TearDown();
        SetUp();
        score.build();
        RespaceDocument();
        BeginBitmap(72);
        ExpectMatchesFile(DrawAndDump(1),
                          std::string("Mensor/Graf/Drvr/Notation/expected/Score") + score.name + ".txt");
    }
}

TEST_F(TieTupletScoresTest, ATupletPlacedByItsFirstEntryIsDrawnJustBeforeThatEntry) {
    TupletsByFirstEntryScore();
    RespaceDocument();
    BeginBitmap(72);
    const std::string dump = DrawAndDump(1);
    int tuplets = 0;
    for (size_t at = dump.find("OBJECT:\tTUPLET"); at != std::string::npos;
         at = dump.find("OBJECT:\tTUPLET", at + 1), ++tuplets) {
        // Its own bracket closes, then the first entry's marker opens.
        const size_t end = dump.find("MARKER_END", at), next = dump.find("MARKER_OBJECT", at + 1);
        ASSERT_NE(next, std::string::npos);
        EXPECT_LT(end, next);
        EXPECT_EQ(dump.substr(dump.find("OBJECT:", next), 13), "OBJECT:\tENTRY");
    }
    EXPECT_EQ(tuplets, 2);
}

TEST_F(TieTupletScoresTest, TiesAndTupletsShowOnScreenAndInThePdf) {
    for (const Score& score : kScores) {
        SCOPED_TRACE(score.name);
        TearDown();
        SetUp();
        score.build();
        RespaceDocument();
        ExpectPdfMatchesScreen(std::string("page-") + score.name, 144);
    }
}

// The screen shows tuplets in their display colour; a printed or exported page is black unless its print job or
// exporter asks for the display colours.
TEST_F(TieTupletScoresTest, PrintedAndExportedTupletsAreBlackUnlessColourIsAskedFor) {
    TupletsScore();
    RespaceDocument();
    const auto colouredPixels = [&](int16_t output, int32_t printColor) {
        PageSpec format;
        format.InitFromFormat(1, 1, GetCurrentPageFormat());
        RECT page{};
        format.GetPageRect(page);
        constexpr int kDpi = 72;
        std::unique_ptr<GdiDC> bitmap =
            GdiDC::CreateBitmap(page.right * kDpi / MvpuPerInch, page.top * kDpi / MvpuPerInch, kDpi, kDpi);
        GState& g = GetGState();
        g.SetOutputType(OutputType::Screen);
        EXPECT_TRUE(g.BeginDrawingOn(bitmap.get(), 100, output, printColor));
        g.SetOrigin(0, 0);
        GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
        g.EndDrawing();
        int coloured = 0;
        for (int y = 0; y < bitmap->Height(); ++y)
            for (int x = 0; x < bitmap->Width(); ++x) {
                const uint32_t rgb = bitmap->GetPixel(x, y);
                const int r = (rgb >> 16) & 0xFF, gr = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
                coloured += std::max({r, gr, b}) - std::min({r, gr, b}) > 40;
            }
        return coloured;
    };
    EXPECT_GT(colouredPixels(OutputType::Screen, PrintColor::Black), 20) << "the screen shows colours";
    EXPECT_EQ(colouredPixels(OutputType::Printer, PrintColor::Black), 0) << "printed in black";
    EXPECT_GT(colouredPixels(OutputType::Printer, PrintColor::DisplayColors), 20) << "printed in colour";
    // An exporter draws through its own context, which takes the colours the session's colour option gives.
    const auto exportedInColour = [](int16_t output, int32_t printColor) {
        GState& g = GetGState();
        EXPECT_TRUE(g.BeginDrawing(100, output, printColor));
        const bool colour = GetColorDisplay();
        g.EndDrawing();
        return colour;
    };
    for (int16_t output : {OutputType::Pdf, OutputType::PostScriptFile}) {
        EXPECT_FALSE(exportedInColour(output, PrintColor::Black)) << "exported in black, output " << output;
        EXPECT_TRUE(exportedInColour(output, PrintColor::DisplayColors)) << "exported in colour, output " << output;
        EXPECT_TRUE(GetColorDisplay()) << "the screen's option is back";
    }
}

} // namespace

namespace {

// The measures of the long-note score whose tied note has a start alteration.
std::vector<int16_t> MeasuresWithSystemEndTies() {
    std::vector<int16_t> found;
    for (int16_t m = 1; m <= MSPEC::CountMeasures(); ++m) {
        const TGRAF frame = LoadedLayer(1, m, 0);
        const TENTRY& e = *frame.GetEntry(0);
        TieAlter a;
        const int inci = a.Find(e.entnum, static_cast<int16_t>(e.notes[0].GetNoteID()), kTieAlterStartSelector);
        if (inci < 0)
            continue;
        EXPECT_TRUE(e.ef & EntryFlag::DotsOrTies) << "the entry is marked as having tie alterations";
        found.push_back(m);
    }
    return found;
}

class FixTiesTest : public PageLayoutTest {};

TEST_F(FixTiesTest, TiesLeavingTheirSystemInTheRegionEndAtTheSystemsEnd) {
    TiesOverSystemsScore();
    RespaceDocument();
    // Drawing lays out the systems.
    BeginBitmap(72);
    DrawAndDump(1);
    GetGState().EndDrawing();
    EXPECT_TRUE(MeasuresWithSystemEndTies().empty());
    // A stored alteration of the first system's last note keeps its direction.
    std::vector<int16_t> systemEnds;
    for (int16_t m = 1; m < MSPEC::CountMeasures(); ++m)
        if (StaffSystemSpec::FindSystemOfMeasure(m) !=
            StaffSystemSpec::FindSystemOfMeasure(static_cast<int16_t>(m + 1)))
            systemEnds.push_back(m);
    ASSERT_GE(systemEnds.size(), 2u);
    const TGRAF first = LoadedLayer(1, systemEnds[0], 0);
    TieAlter under;
    under.w[TieAlter::EndConnection] = static_cast<int16_t>(TieAlter::kStoredUnder | TieConnection::EntryRight);
    ASSERT_TRUE(under.SaveFor(first.GetEntry(0)->entnum, static_cast<int16_t>(first.GetEntry(0)->notes[0].GetNoteID()),
                              kTieAlterStartSelector));
    // Only the first system's end lies in the region.
    FixTiesAtSystemEnds(1, systemEnds[0]);
    EXPECT_EQ(MeasuresWithSystemEndTies(), std::vector<int16_t>{systemEnds[0]});
    // The stored alteration now ends at the system's end and keeps its direction; new ones are empty.
    TieAlter kept;
    ASSERT_TRUE(kept.LoadAt(first.GetEntry(0)->entnum, 0, kTieAlterStartSelector));
    const uint16_t end = static_cast<uint16_t>(kept.w[TieAlter::EndConnection]);
    EXPECT_EQ(end & TieAlter::kConnectionTypeMask, TieConnection::SystemEnd);
    EXPECT_EQ(end & ~TieAlter::kConnectionTypeMask, TieAlter::kOffsetsActive | TieAlter::kStoredUnder);
    EXPECT_FALSE(IsFixingSystemEndTies());
    FixTiesAtSystemEnds(1, MSPEC::CountMeasures());
    EXPECT_EQ(MeasuresWithSystemEndTies(), systemEnds);
    const TGRAF second = LoadedLayer(1, systemEnds[1], 0);
    TieAlter created;
    ASSERT_TRUE(created.LoadAt(second.GetEntry(0)->entnum, 0, kTieAlterStartSelector));
    EXPECT_TRUE(created.IsEmpty());
}

} // namespace

namespace {

class OldTieAlterationTest : public PageLayoutTest {};

TEST_F(OldTieAlterationTest, AnOldAlterationTakesTheCurrentFormWithTheDirectionItsTieTakes) {
    TiesScore();
    RespaceDocument();
    BeginBitmap(72);
    DrawAndDump(1);
    GetGState().EndDrawing();
    // The first measure's last chord: its top note ties over, its bottom note under.
    const TGRAF frame = LoadedLayer(1, 1, 0);
    const TENTRY& chord = *frame.GetEntry(2);
    struct Case {
        int note;
        uint16_t direction;
    } cases[] = {{0, TieAlter::kStoredUnder}, {1, TieAlter::kStoredOver}};
    for (const Case& c : cases) {
        TieAlter old;
        old.w[TieAlter::StartX] = 5; // an old start offset
        ASSERT_TRUE(
            old.SaveFor(chord.entnum, static_cast<int16_t>(chord.notes[c.note].GetNoteID()), kTieAlterStartSelector));
    }
    ENTRYREC record{};
    ASSERT_TRUE(LoadEntry(chord.entnum, record));
    record.flags |= EntryFlag::DotsOrTies;
    ASSERT_TRUE(SaveEntry(record));
    // As the upgrade hands over the tie settings it gathered from a file before 3.8b6.
    const OldTieSettings settings;
    Notify<DrawingServices>().ApplyGatheredOptionFieldsToMusic(settings.words, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        TieAlter now;
        const int16_t id = static_cast<int16_t>(chord.notes[c.note].GetNoteID());
        const int inci = now.Find(chord.entnum, id, kTieAlterStartSelector);
        ASSERT_GE(inci, 0);
        ASSERT_TRUE(now.LoadAt(chord.entnum, static_cast<int16_t>(inci), kTieAlterStartSelector));
        const uint16_t start = static_cast<uint16_t>(now.w[TieAlter::StartConnection]);
        EXPECT_EQ(start & TieAlter::kConnectionTypeMask, TieConnection::EntryRight);
        EXPECT_TRUE(start & TieAlter::kOffsetsActive);
        EXPECT_EQ(start & (TieAlter::kStoredUnder | TieAlter::kStoredOver), c.direction);
        EXPECT_FALSE(static_cast<uint16_t>(now.w[TieAlter::EndConnection]) & TieAlter::kOffsetsActive);
    }
}

} // namespace

// The tuplets and ties of a drawn page are reported to its report table, one report each, drawn again or not.
TEST_F(TieTupletScoresTest, DrawnTupletsAndTiesAreReportedToTheReportTable) {
    TupletsScore();
    RespaceDocument();
    BeginBitmap(72);
    for (int pass = 1; pass <= 2; ++pass) {
        DrawAndDump(1);
        const std::vector<Tuplet_Object>& tuplets = GetCurrentReportTable().multiPoint.tuplets;
        ASSERT_EQ(tuplets.size(), 4u) << "pass " << pass;
        for (const Tuplet_Object& t : tuplets) {
            EXPECT_NE(t.reportId, 0);
            EXPECT_FALSE(IsEmptyRect(t.bounds));
            EXPECT_GT(t.endEntry, t.startEntry);
            EXPECT_EQ(t.GetToolID(), kCmdTupletTool);
        }
    }
    GetGState().EndDrawing();
    TearDown();
    SetUp();
    TiesScore();
    RespaceDocument();
    BeginBitmap(72);
    DrawAndDump(1);
    const std::vector<Tie_Object>& ties = GetCurrentReportTable().multiPoint.ties;
    EXPECT_EQ(ties.size(), 6u) << "two ties into measure 2, one inside it, three in measure 3";
    for (const Tie_Object& t : ties)
        EXPECT_GT(t.bounds.right, t.bounds.left);
}

// A reduced system draws its ties at its own scale: each tie runs from its first note to its second.
TEST_F(TieTupletScoresTest, TiesOfAReducedSystemJoinTheirNotes) {
    for (int16_t percent : {100, 60}) {
        SCOPED_TRACE(percent);
        TearDown();
        SetUp();
        TiesScore();
        RespaceDocument();
        StaffSystemSpec system(1);
        system.ssysPercent = percent;
        ASSERT_TRUE(system.Save(1));
        BeginBitmap(72);
        DrawAndDump(1);
        const IMTReportTable& table = GetCurrentReportTable();
        auto entryBounds = [&](int32_t entry) {
            for (const IMTREPORT& frame : table.reports)
                if (const ENTREPORT* e = frame.FindEntry(entry))
                    return e->GetBounds();
            return EFRECT{};
        };
        ASSERT_EQ(table.multiPoint.ties.size(), 6u);
        for (const Tie_Object& tie : table.multiPoint.ties) {
            const EFRECT from = entryBounds(tie.startEntry), to = entryBounds(tie.endEntry);
            ASSERT_LT(from.left, from.right) << "entry " << tie.startEntry;
            ASSERT_LT(to.left, to.right) << "entry " << tie.endEntry;
            EXPECT_GE(tie.bounds.left, from.left) << "tie from entry " << tie.startEntry;
            EXPECT_LE(tie.bounds.right, to.right) << "tie from entry " << tie.startEntry;
            // Beside the notes, not far above or below the staff.
            EXPECT_LT(std::abs((tie.bounds.top + tie.bounds.bottom) - (from.top + from.bottom)) / 2,
                      std::abs(from.top - from.bottom) * 2)
                << "tie from entry " << tie.startEntry;
        }
    }
}
