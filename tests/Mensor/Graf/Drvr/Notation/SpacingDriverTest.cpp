// Respacing after edits: the measures of the score and of every linked part are spaced while the automatic option
// is on, each part keeping its own widths; the manual position adjustments of a region are cleared on demand.
#include "PageLayoutFixture.h"

#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Notation/ColumnPass.h"

#include <functional>

namespace {

// A staff that neither the score nor the linked part of the test document holds, so respacing for
// it must change no width.
constexpr int16_t kOtherStaff = 9;

// Two measures of staves 1 and 2 in the score and of staff 1 in one linked part, music in measures 1 and 2.
void TwoMeasuresInTwoParts() {
    ScoreBuilder b;
    // Part(1) turns the builder to the linked part, so the Staff(1) after it is the part's own;
    // Part(SCORE_PART_ID) turns it back before the music is entered.
    b.Measures(2).Staff(1).Staff(2).Parts(1).Part(1).Staff(1).Part(SCORE_PART_ID);
    b.Layer(1, 1, 0, {Note(HALF), Note(QUARTER), Note(QUARTER)});
    b.Layer(1, 2, 0, {Note(WHOLE)});
}

// The width is read through the current part, so the part is switched for the read and put back
// afterwards; a test can compare two parts without disturbing the one it has made current.
int16_t WidthIn(uint16_t part, int16_t measure) {
    const uint16_t entered = GetCurrentPartId();
    SetCurrentPart(part, false);
    const int16_t width = MSPEC(measure).measpace;
    SetCurrentPart(entered, false);
    return width;
}

// Both ends are inclusive: the region runs from position 0 of the first measure to the end of the
// last, over the given slots of the score's staff list.
SCVREGION RegionOf(int16_t firstSlot, int16_t lastSlot, int16_t firstMeasure, int16_t lastMeasure) {
    SCVREGION r;
    r.start = {kScoreIUList, firstSlot, firstMeasure, 0};
    r.end = {kScoreIUList, lastSlot, lastMeasure, kEndOfMeasure};
    return r;
}

} // namespace

class SpacingDriverTest : public PageLayoutTest {};

// A width that differs from the one before the call counts as spaced. The last two columns give
// this for the score and for part 1, whichever of them is current.
TEST_F(SpacingDriverTest, AutomaticRespacingFollowsTheOptionInEveryPartThatHoldsTheStaff) {
    struct Case {
        const char* name;
        bool on;
        int16_t staff;
        uint16_t current;
        bool score, part; // spaced
    } cases[] = {
        {"off", false, 0, SCORE_PART_ID, false, false},
        {"on, every staff", true, 0, SCORE_PART_ID, true, true},
        {"on, a staff of both", true, 1, SCORE_PART_ID, true, true},
        {"on, a staff of the score only", true, 2, SCORE_PART_ID, true, false},
        {"on, from the linked part", true, 1, 1, true, true},
        {"on, from a part without the staff", true, 2, 1, true, false},
        {"on, a staff no part holds", true, kOtherStaff, SCORE_PART_ID, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Google Test has already run SetUp once, so each case closes that document and opens a
        // new one; measures spaced by the case before would not change their widths again.
        TearDown();
        SetUp();
        TwoMeasuresInTwoParts();
        const int16_t scoreBefore = WidthIn(SCORE_PART_ID, 1), partBefore = WidthIn(1, 1);
        const int16_t secondBefore = WidthIn(SCORE_PART_ID, 2);
        AutoMusicSpacingOption() = c.on;
        SetCurrentPart(c.current, false);
        const int16_t result = RespaceMeasuresInAllParts(1, 1, c.staff);
        // Checked before the test itself switches back to the score, which would hide a part left
        // current.
        EXPECT_EQ(GetCurrentPartId(), c.current) << "the part current before stays current";
        SetCurrentPart(SCORE_PART_ID, false);
        // The returned flags speak for the part that was current at the call. From part 1 with
        // staff 2 the score is spaced, yet WidthChanged must be missing because part 1 does not
        // hold that staff.
        const bool currentSpaced = c.current == SCORE_PART_ID ? c.score : c.part;
        EXPECT_EQ((result & SpacingResult::WidthChanged) != 0, currentSpaced) << "the current part's flags";
        EXPECT_EQ(WidthIn(SCORE_PART_ID, 1) != scoreBefore, c.score);
        EXPECT_EQ(WidthIn(1, 1) != partBefore, c.part);
        if (c.score && c.part) {
            EXPECT_EQ(WidthIn(1, 1), WidthIn(SCORE_PART_ID, 1)) << "the part holds the same music";
        }
        // Measure 2 holds a whole note and would be respaced too if the range 1 to 1 were overrun.
        EXPECT_EQ(WidthIn(SCORE_PART_ID, 2), secondBefore) << "only the measures asked for";
    }
}

// Each entry point runs on a new document, and the two flags tell which measures must change
// width: RespaceMeasure(2) must leave measure 1 alone, and a region of measure 1 must leave
// measure 2 alone.
TEST_F(SpacingDriverTest, TheEntryPointsSpaceTheirMeasures) {
    struct Case {
        const char* name;
        std::function<int16_t()> respace;
        bool first, second;
    } cases[] = {
        {"a measure", [] { return RespaceMeasure(2); }, false, true},
        {"a region of one slot", [] { return RespaceRegion(RegionOf(1, 1, 1, 1)); }, true, false},
        {"a region of two slots", [] { return RespaceRegion(RegionOf(1, 2, 1, 2)); }, true, true},
        {"the document", [] { return RespaceDocument(); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        TwoMeasuresInTwoParts();
        const int16_t first = WidthIn(1, 1), second = WidthIn(1, 2);
        c.respace();
        EXPECT_EQ(WidthIn(1, 1) != first, c.first);
        EXPECT_EQ(WidthIn(1, 2) != second, c.second);
    }
}

// Ordinary entries and grace notes of a region lose their adjustments as asked; the measure outside keeps them.
TEST_F(SpacingDriverTest, ManualOffsetsOfARegionAreClearedAsAsked) {
    // The last two fields are the offsets expected afterwards. Every ordinary entry starts at 5
    // and every grace note at -7, so a 0 can only come from clearing.
    struct Case {
        bool ordinary, grace;
        int16_t ordinaryLeft, graceLeft;
    } cases[] = {{true, false, 0, -7}, {false, true, 5, 0}, {true, true, 0, 0}, {false, false, 5, -7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ordinary << c.grace);
        TearDown();
        SetUp();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        for (int16_t m : {1, 2})
            b.Layer(1, m, 0, {Note(EIGHTH, {0}, EntryFlag::Grace), Note(WHOLE)});
        // The frame is loaded just to find the entry's number; the change goes into the stored
        // record, whose wordB comes back as orgposi when a frame is loaded again. A failing ASSERT
        // leaves this lambda, not the test.
        auto adjust = [](int16_t m, int index, int16_t offset) {
            TGRAF graph;
            ASSERT_NE(graph.LoadFrame(1, m, 0, false, nullptr, false, false, nullptr), 0);
            ENTRYREC record;
            ASSERT_TRUE(LoadEntry(graph.GetEntry(index)->entnum, record));
            record.wordB = offset;
            ASSERT_TRUE(SaveEntry(record));
        };
        // Loads a new frame, so that it sees what the store holds after clearing. The pair has the
        // ordinary entry (index 1) first and the grace note (index 0) second.
        auto offsets = [](int16_t m) {
            TGRAF graph;
            graph.LoadFrame(1, m, 0, false, nullptr, false, false, nullptr);
            return std::pair<int16_t, int16_t>{graph.GetEntry(1)->orgposi, graph.GetEntry(0)->orgposi};
        };
        // Both measures get the same offsets, so measure 2 shows whether clearing went past the
        // region.
        for (int16_t m : {1, 2}) {
            adjust(m, 0, -7);
            adjust(m, 1, 5);
        }
        ClearManualOffsetsInRegion(RegionOf(1, 1, 1, 1), c.ordinary, c.grace);
        EXPECT_EQ(offsets(1), (std::pair<int16_t, int16_t>{c.ordinaryLeft, c.graceLeft}));
        EXPECT_EQ(offsets(2), (std::pair<int16_t, int16_t>{5, -7})) << "outside the region";
    }
}

// Entries are measured on the printer when the options ask for its metrics and one opens, else on the screen.
TEST_F(SpacingDriverTest, PrinterMetricsMeasureOnThePrinterWhenOneOpens) {
    struct Case {
        const char* name;
        bool printerMetrics, printer;
        int16_t measuredOn;
    } cases[] = {
        {"screen metrics", false, true, OutputType::Screen},
        {"printer metrics", true, true, OutputType::Printer},
        {"printer metrics without a printer", true, false, OutputType::Screen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null provider stands for having no printer. Otherwise a small bitmap context plays the
        // printer, and the test needs no real device.
        PrinterDCProvider provider = nullptr;
        if (c.printer)
            provider = [] { return GdiDC::CreateBitmap(10, 10, 600, 600); };
        SetPrinterDCProvider(provider);
        GState& g = GetGState();
        g.SetOutputType(OutputType::Screen);
        const int16_t before = g.outputType;
        {
            // The inner block ends the session before the checks below, which look at what its
            // destructor has put back.
            SpacingMeasuringSession session(c.printerMetrics);
            EXPECT_EQ(session.OutputType(), c.measuredOn);
            // While the session lives, the drawing state is set to work out bounds alone.
            EXPECT_TRUE(g.boundsOnly);
        }
        EXPECT_EQ(g.outputType, before) << "the output type is put back";
        EXPECT_FALSE(g.current && g.current->IsDrawing());
    }
    // The provider outlives the test unless it is taken out, and later tests would then measure on
    // the bitmap.
    SetPrinterDCProvider(nullptr);
}
