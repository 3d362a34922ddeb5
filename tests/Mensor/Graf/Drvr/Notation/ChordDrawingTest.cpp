// Chord symbols drawn on the page with their fretboard diagrams: the root, the suffix and the alternate bass in the
// chord fonts on the chord baseline, the diagram of the chord's group for its root on the fretboard baseline, and the
// reports the chord tool reads.
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Notation/Chords/ChordDrawing.h"
#include "Mensor/Graf/Drvr/Notation/Chords/DefaultChordLibrary.h"
#include "Mensor/Graf/Drvr/Notation/Measures/RepeatBarlines.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

#include <algorithm>
#include <vector>

namespace {

// Four chords over two measures of quarter notes, the fretboards shown above them.
void ChordsOverAMelody() {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    for (int16_t m = 1; m <= 2; ++m)
        b.Layer(1, m, 0, {Note(HALF, {0}), Note(HALF, {32})});
    CreateDefaultChordLibrary();
    BaselineRecord baseline;
    baseline.offset = 288;
    SaveBaseline(baseline, BaselineType::Chord, 0, 0, false);
    baseline.offset = 246;
    SaveBaseline(baseline, BaselineType::Fretboard, 0, 0, false);
    GetDocOptions().fretboardT55W2 = true;
    const char* texts[] = {"C", "Am7", "F/A", "G7sus4"};
    for (int i = 0; i < 4; ++i) {
        ChordAssign chord;
        ASSERT_EQ(chord.ParseText(nullptr, texts[i], KeySigInfo(0), nullptr, nullptr, false), 1) << texts[i];
        chord.horzEdu = (i % 2) * HALF;
        chord.lineadd = 0;
        ASSERT_GE(chord.Add(1, static_cast<int16_t>(1 + i / 2)), 0);
    }
}

class ChordDrawingTest : public PageLayoutTest {};

TEST_F(ChordDrawingTest, ChordsAndTheirDiagramsStandOverTheirBeats) {
    ChordsOverAMelody();
    RespaceDocument();
    BeginBitmap(72);
    const std::string dump = DrawAndDump(1);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/ChordsWithFretboards.txt");
    // Every chord and every diagram is reported on its staff-measure, by its chord index.
    const IMTReportTable& table = GetCurrentReportTable();
    int chords = 0, fretboards = 0;
    for (const IMTREPORT& block : table.reports) {
        chords += static_cast<int>(block.attached.chords.size());
        fretboards += static_cast<int>(block.attached.fretboards.size());
        for (const Chord_Object& c : block.attached.chords) {
            EXPECT_LT(c.bounds.left, c.bounds.right);
            EXPECT_EQ(c.measure, block.measure);
        }
    }
    EXPECT_EQ(chords, 4);
    EXPECT_EQ(fretboards, 4);
    GetGState().EndDrawing();
    ExpectPdfMatchesScreen("page-ChordsWithFretboards", 150);
}

TEST_F(ChordDrawingTest, HiddenChordsDrawNothingOnPaper) {
    ChordsOverAMelody();
    ChordAssign chord;
    ASSERT_TRUE(chord.Load(1, 1, 0));
    chord.capoData |= ChordAssign::kHidden;
    chord.showPlay = static_cast<uint16_t>(chord.showPlay & ~ChordAssign::kShowFretboard);
    ASSERT_TRUE(chord.Save(1, 1, 0));
    RespaceDocument();
    BeginBitmap(72, OutputType::Printer);
    const std::string printed = DrawAndDump(1);
    GetGState().EndDrawing();
    BeginBitmap(72);
    const std::string screen = DrawAndDump(1);
    // On paper the hidden C and its diagram are gone; on the screen they show in the hidden shade.
    EXPECT_LT(CountOccurrences(printed, "DLDATA_DRAWCHAR"), CountOccurrences(screen, "DLDATA_DRAWCHAR"));
}

// A chord symbol on its baseline two spaces over the staff, under a first ending's bracket (96 over the top line),
// stands over the bracket and its number instead of through them.
TEST_F(ChordDrawingTest, AChordSymbolInAnEndingStandsOverItsBracket) {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    for (int16_t m = 1; m <= 2; ++m)
        b.Layer(1, m, 0, {Note(HALF, {0}), Note(HALF, {2})});
    CreateDefaultChordLibrary();
    BaselineRecord baseline;
    baseline.offset = 48;
    SaveBaseline(baseline, BaselineType::Chord, 0, 0, false);
    RepeatEndingStart ending;
    ending.line() = 48;
    ASSERT_TRUE(ending.Save(1));
    ASSERT_TRUE(RepeatEndingStart::SaveEndingText(1, ScvUString(u"")));
    ASSERT_TRUE(RepeatEndingStart::SavePassNumbers(1, {1}));
    MSPEC spec(1);
    spec.meflag |= MeasureRepeatFlag::Ending;
    ASSERT_TRUE(spec.Save());
    ChordAssign chord;
    ASSERT_EQ(chord.ParseText(nullptr, "Gm7", KeySigInfo(0), nullptr, nullptr, false), 1);
    chord.horzEdu = 0;
    chord.lineadd = 0;
    ASSERT_GE(chord.Add(1, 1), 0);
    RespaceDocument();
    BeginBitmap(72);
    // The second drawing places the symbol against the bracket the first one reported.
    DrawAndDump(1);
    DrawAndDump(1);
    const IMTReportTable& table = GetCurrentReportTable();
    const auto bracket = std::find_if(table.repeats.begin(), table.repeats.end(), [](const Repeat_Object& r) {
        return r.kind == RepeatReportKind::Ending && r.measure == 1;
    });
    ASSERT_NE(bracket, table.repeats.end());
    std::vector<Chord_Object> drawn;
    for (const IMTREPORT& block : table.reports)
        drawn.insert(drawn.end(), block.attached.chords.begin(), block.attached.chords.end());
    GetGState().EndDrawing();
    ASSERT_EQ(drawn.size(), 1u);
    const auto& c = drawn[0].bounds;
    const auto& e = bracket->bounds;
    const bool acrossX = std::max(c.left, e.left) < std::min(c.right, e.right);
    const bool acrossY = std::max(std::min(c.top, c.bottom), std::min(e.top, e.bottom)) <
                         std::min(std::max(c.top, c.bottom), std::max(e.top, e.bottom));
    EXPECT_TRUE(acrossX) << "the symbol stands in the ending's measure";
    EXPECT_FALSE(acrossY) << "the symbol is drawn through the bracket";
}

} // namespace

// Two chord symbols a quarter apart, each wider than a quarter's room, over quarters or over a half note: the spacing
// widens the measure so that the second starts after the first ends, on the same baseline.
// The chords of a system stand on one row: the one over a high note lifts the others with it, and one the user
// raised keeps its own place.
TEST_F(ChordDrawingTest, TheChordsOfASystemStandOnOneRow) {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    b.Layer(1, 1, 0, {Note(WHOLE, {16 * 16})}); // E6
    b.Layer(1, 2, 0, {Note(HALF, {7 * 16}), Note(HALF, {7 * 16})});
    CreateDefaultChordLibrary();
    BaselineRecord baseline;
    baseline.offset = 48;
    SaveBaseline(baseline, BaselineType::Chord, 0, 0, false);
    const struct {
        const char* text;
        int16_t measure;
        MDUR beat;
        int32_t lineadd;
    } chords[] = {{"C", 1, 0, 0}, {"G7", 2, 0, 0}, {"F", 2, HALF, 30}};
    for (const auto& c : chords) {
        ChordAssign chord;
        ASSERT_EQ(chord.ParseText(nullptr, c.text, KeySigInfo(0), nullptr, nullptr, false), 1) << c.text;
        chord.horzEdu = c.beat;
        chord.lineadd = c.lineadd;
        ASSERT_GE(chord.Add(1, c.measure), 0);
    }
    RespaceDocument();
    BeginBitmap(72);
    DrawAndDump(1);
    auto baselineOf = [](int16_t measure, int16_t index) {
        for (const IMTREPORT& block : GetCurrentReportTable().reports)
            for (const Chord_Object& c : block.attached.chords)
                if (c.measure == measure && c.incidentIndex == index)
                    return c.place.y64;
        return INT32_MIN;
    };
    const int32_t high = baselineOf(1, 0), low = baselineOf(2, 0), raised = baselineOf(2, 1);
    ASSERT_NE(high, INT32_MIN);
    // The F stands where the user raised it from the baseline; the C clears its note's ledger lines.
    const int32_t staffBaseline = raised - 30 * kHiResPerMvpu;
    EXPECT_GT(high, staffBaseline) << "the C is not lifted over its high note";
    EXPECT_EQ(low, high) << "the G7 does not stand on the system's row";
    GetGState().EndDrawing();
}

// The chords of one measure are drawn on every staff that waits with them and wait no longer; the other measures'
// go on waiting.
TEST_F(ChordDrawingTest, TheWaitingChordsOfOneMeasureAreDrawnAndWaitNoLonger) {
    ChordsOverAMelody();
    RespaceDocument();
    BeginBitmap(72);
    DrawAndDump(1);
    IMTREPORT& second = GetCurrentReportTable().StaffMeasureBlock(1, 2);
    ASSERT_EQ(second.attached.chords.size(), 2u);
    const IMTREPORT frame = second;
    second.attached.chords.clear();
    StaffSystemInfo info;
    ChordStaffPlace first;
    first.staff = 1, first.measure = 1, first.system = frame.system;
    ChordStaffPlace other = first;
    other.measure = 2;
    other.musicLeft = frame.left, other.musicWidth = frame.width, other.staffTop = frame.topLine;
    info.waitingChords = {first, other};
    info.DrawChordsOfMeasure(2);
    ASSERT_EQ(info.waitingChords.size(), 1u);
    EXPECT_EQ(info.waitingChords[0].measure, 1);
    EXPECT_EQ(GetCurrentReportTable().StaffMeasureBlock(1, 2).attached.chords.size(), 2u) << "drawn again";
    info.DrawChordsOfMeasure(3);
    EXPECT_EQ(info.waitingChords.size(), 1u) << "nothing waits for measure 3";
    GetGState().EndDrawing();
}

TEST_F(ChordDrawingTest, AChordSymbolStartsAfterTheOneBeforeItEnds) {
    const std::vector<EntrySpec> quarters = {Note(QUARTER, {0}), Note(QUARTER, {2}), Note(QUARTER, {4}),
                                             Note(QUARTER, {2})};
    const std::vector<EntrySpec> halves = {Note(HALF, {0}), Note(HALF, {2})};
    const struct {
        const char* name;
        const std::vector<EntrySpec>& entries;
    } cases[] = {{"over quarters", quarters}, {"inside a half note", halves}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScoreBuilder b;
        b.Measures(12).Staff(1);
        for (int16_t m = 1; m <= 12; ++m)
            b.Layer(1, m, 0, c.entries);
        CreateDefaultChordLibrary();
        const char* texts[] = {"Ebm7b5/Bb", "Abm7b5/Gb"};
        for (int i = 0; i < 2; ++i) {
            ChordAssign chord;
            ASSERT_EQ(chord.ParseText(nullptr, texts[i], KeySigInfo(0), nullptr, nullptr, false), 1) << texts[i];
            chord.horzEdu = i * QUARTER;
            ASSERT_GE(chord.Add(1, 1), 0);
        }
        RespaceDocument();
        BeginBitmap(72);
        DrawAndDump(1);
        std::vector<Chord_Object> chords;
        for (const IMTREPORT& block : GetCurrentReportTable().reports)
            chords.insert(chords.end(), block.attached.chords.begin(), block.attached.chords.end());
        GetGState().EndDrawing();
        ASSERT_EQ(chords.size(), 2u);
        std::sort(chords.begin(), chords.end(),
                  [](const Chord_Object& a, const Chord_Object& z) { return a.bounds.left < z.bounds.left; });
        EXPECT_GT(chords[0].bounds.right - chords[0].bounds.left, 0);
        EXPECT_GE(chords[1].bounds.left, chords[0].bounds.right) << "the second symbol clears the first";
        EXPECT_EQ(chords[0].bounds.top, chords[1].bounds.top) << "side by side on one baseline, not stacked";
    }
}

// A chord symbol on the last beat of a measure, wider than the beat's room, and one at the next measure's start,
// over quarters or inside a half note: the spacing widens the first measure so that the second symbol starts after
// the first ends, across the barline.
TEST_F(ChordDrawingTest, AChordSymbolClearsTheOneAfterTheBarline) {
    const std::vector<EntrySpec> quarters = {Note(QUARTER, {0}), Note(QUARTER, {2}), Note(QUARTER, {4}),
                                             Note(QUARTER, {2})};
    const std::vector<EntrySpec> halves = {Note(HALF, {0}), Note(HALF, {2})};
    const struct {
        const char* name;
        const std::vector<EntrySpec>& entries;
    } cases[] = {{"over quarters", quarters}, {"inside a half note", halves}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScoreBuilder b;
        b.Measures(12).Staff(1);
        for (int16_t m = 1; m <= 12; ++m)
            b.Layer(1, m, 0, c.entries);
        CreateDefaultChordLibrary();
        const struct {
            const char* text;
            int16_t measure;
            int32_t position;
        } chords[] = {{"Ebm7b5/Bb", 1, 3 * QUARTER}, {"Abm7b5/Gb", 2, 0}};
        for (const auto& placed : chords) {
            ChordAssign chord;
            ASSERT_EQ(chord.ParseText(nullptr, placed.text, KeySigInfo(0), nullptr, nullptr, false), 1) << placed.text;
            chord.horzEdu = placed.position;
            ASSERT_GE(chord.Add(1, placed.measure), 0);
        }
        RespaceDocument();
        BeginBitmap(72);
        DrawAndDump(1);
        std::vector<Chord_Object> drawn;
        for (const IMTREPORT& block : GetCurrentReportTable().reports)
            drawn.insert(drawn.end(), block.attached.chords.begin(), block.attached.chords.end());
        GetGState().EndDrawing();
        ASSERT_EQ(drawn.size(), 2u);
        std::sort(drawn.begin(), drawn.end(),
                  [](const Chord_Object& a, const Chord_Object& z) { return a.bounds.left < z.bounds.left; });
        EXPECT_GT(drawn[0].bounds.right - drawn[0].bounds.left, 0);
        EXPECT_GE(drawn[1].bounds.left, drawn[0].bounds.right) << "the second symbol clears the first";
        EXPECT_EQ(drawn[0].bounds.top, drawn[1].bounds.top) << "side by side on one baseline, not stacked";
    }
}
