// The entry of a frame graph under a point: by the entries' places and the reference glyph, voice 2 above the
// top line, the nearest entry to the right in a gap, and through the drawn entry reports.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"
#include "Mensor/Graf/Drvr/Reports/EntryHitTest.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"

#include <gtest/gtest.h>

namespace {

class EntryHitTest : public ScoreTest {
protected:
    // Points are device units of the screen at 100 %.
    void SetUp() override {
        ScoreTest::SetUp();
        ASSERT_TRUE(GetGState().BeginDrawing(100, OutputType::Screen, 0));
    }
    void TearDown() override {
        SetIMTReportFinder(nullptr);
        GetGState().EndDrawing();
        ScoreTest::TearDown();
    }
    // Entries at MVPU 0 (voice 1), 200 (voice 1 and voice 2), 400 (voice 1), numbered 11-14; the shared top line
    // of the voice-1 entry at 200 lies 48 MVPU below the measure's origin.
    TGRAF Graph() {
        TGRAF graph;
        const struct {
            int16_t x;
            bool voice2;
        } places[] = {{0, false}, {200, false}, {200, true}, {400, false}};
        int32_t number = 11;
        for (const auto& place : places) {
            TENTRY entry;
            entry.ef = EntryFlag::Valid | EntryFlag::Note | (place.voice2 ? EntryFlag::Voice2 : 0);
            entry.entnum = number++;
            entry.xpos = place.x;
            entry.layout.topLine = -48;
            graph.AppendEntryCopy(entry);
        }
        return graph;
    }
};

// The reports the hit reports give back for any point.
IMTREPORT gReport;
bool FindTheReport(const POINT&, IMTREPORT& report) {
    report = gReport;
    return true;
}

ENTREPORT Report(int32_t entry, RECT bounds) {
    ENTREPORT report;
    report.entryNumber = entry;
    report.entryRect = bounds;
    return report;
}

TEST_F(EntryHitTest, AnEntryIsFoundByItsSpanVoiceAndGap) {
    const GState& g = GetGState();
    const int32_t glyph = static_cast<int32_t>(g.MVPUToDeviceXf(GetReferenceGlyphWidth(*CurrentContext())));
    ASSERT_GT(glyph, 2);
    ASSERT_LT(glyph, g.MVPUToDeviceX(200));
    const int32_t topLine = g.MVPUToDeviceY(48);
    struct Case {
        const char* what;
        int32_t x, y;
        int16_t index;
        bool inGap;
    };
    const Case cases[] = {
        {"inside the first entry", 1, 0, 0, false},
        {"the last unit of its span", glyph - 1, 0, 0, false},
        {"both voices there, above the top line: voice 2", g.MVPUToDeviceX(200) + 1, topLine - 1, 2, false},
        {"both voices there, on or below it: voice 1", g.MVPUToDeviceX(200) + 1, topLine, 1, false},
        {"between entries: the next voice-1 entry", g.MVPUToDeviceX(300), 0, 3, true},
        {"right of every entry", g.MVPUToDeviceX(500), 0, -1, true},
    };
    TGRAF graph = Graph();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool inGap = !c.inGap;
        EXPECT_EQ(GrafHitTest::FindEntryAtPoint(graph, c.x, c.y, &inGap, false), c.index);
        EXPECT_EQ(inGap, c.inGap);
    }
    // Only voice 2 spans the point: voice 2, wherever y is.
    graph.GetEntry(1)->ef &= ~EntryFlag::Valid;
    EXPECT_EQ(GrafHitTest::FindEntryAtPoint(graph, POINT{g.MVPUToDeviceX(200) + 1, topLine + 100}, nullptr, false), 2);
    EXPECT_EQ(GrafHitTest::FindEntryAtPoint(TGRAF(), 0, 0, nullptr, false), -1);
}

TEST_F(EntryHitTest, TheNearestDrawnEntryReportNamesTheEntry) {
    const GState& g = GetGState();
    // Rectangles in 1/64 MVPU, page y up.
    const RECT second{200 * 64, 0, 228 * 64, -96 * 64}, fourth{400 * 64, 0, 428 * 64, -96 * 64};
    gReport = IMTREPORT{};
    gReport.entries = {Report(12, second), Report(14, fourth), Report(13, RECT{})};
    const RECT nearFourth = g.HiResRectToDevice(fourth);
    const POINT inside{(nearFourth.left + nearFourth.right) / 2, (nearFourth.top + nearFourth.bottom) / 2};
    const POINT leftOfSecond{g.HiResRectToDevice(second).left - 3, inside.y};
    EXPECT_EQ(FindNearestEntryReport(gReport, inside), 14);
    EXPECT_EQ(FindNearestEntryReport(gReport, leftOfSecond), 12);
    EXPECT_EQ(FindNearestEntryReport(IMTREPORT{}, inside), 0);

    TGRAF graph = Graph();
    // No hit reports registered: the point over the first entry finds it.
    EXPECT_EQ(GrafHitTest::FindEntryAtPoint(graph, 1, inside.y, nullptr, true), 0);
    SetIMTReportFinder(FindTheReport);
    // The report nearest the point wins over the entries' spans; an entry number the graph lacks leaves the spans
    // to decide.
    EXPECT_EQ(GrafHitTest::FindEntryAtPoint(graph, 1, inside.y, nullptr, true), 1);
    EXPECT_EQ(GrafHitTest::FindEntryAtPoint(graph, inside, nullptr, true), 3);
    gReport.entries = {Report(99, fourth)};
    EXPECT_EQ(GrafHitTest::FindEntryAtPoint(graph, 1, inside.y, nullptr, true), 0);
}

} // namespace
