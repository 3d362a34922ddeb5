// The smart shapes of a page drawn system by system: each piece between a display-list object marker of the smart
// shapes and its end, with a report of its attachment in the page's report table; measure-attached shapes before
// entry-attached ones; nothing drawn or reported when the drawing-feature flags leave smart shapes out.
#include "PageLayoutFixture.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeList.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeSegment.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "support/ExpectedDump.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>

namespace {

constexpr int16_t kStaff = 1, kMeasures = 9;
constexpr const char* kSmartShapeMarker = "DLDATA_MARKER_OBJECT:\tSMART_SHAPE";

// A measure-attached shape from a position of one measure to a position of another, or an entry-attached one from
// an entry (by its place in layer 1) of one measure to an entry of another.
int16_t AddShape(int16_t type, int16_t startMeasure, int32_t start, int16_t endMeasure, int32_t end, bool onEntries) {
    SmartShape shape;
    shape.InitForType(type, 0);
    shape.startTerm.staff = shape.endTerm.staff = kStaff;
    shape.startTerm.measure = startMeasure;
    shape.endTerm.measure = endMeasure;
    shape.startTerm.entryOrPos = start;
    shape.endTerm.entryOrPos = end;
    if (onEntries) {
        shape.flags |= SmartShapeFlag::EntryBased;
        shape.startTerm.entryOrPos = LoadedLayer(kStaff, startMeasure, 0).GetEntry(start)->entnum;
        shape.endTerm.entryOrPos = LoadedLayer(kStaff, endMeasure, 0).GetEntry(end)->entnum;
    }
    return shape.CreateNew();
}

// Nine measures of quarters on one staff (two systems: measures 1-4 and 5-9) with a slur from measure 3 to measure
// 5 (shape 1), a crescendo over measures 1-2 (shape 2), an octave line over measures 6-7, a trill over measure 8, a
// glissando in measure 9 and a dashed bracket in measure 4.
void ShapesOfEveryKind(ScoreBuilder& b) {
    constexpr int16_t kC5 = 7 * 16, kD5 = 8 * 16, kE5 = 9 * 16, kF5 = 10 * 16;
    b.Measures(kMeasures).Staff(kStaff);
    for (int16_t m = 1; m <= kMeasures; ++m)
        b.Layer(kStaff, m, 0, {Note(QUARTER, {kC5}), Note(QUARTER, {kD5}), Note(QUARTER, {kE5}), Note(QUARTER, {kF5})});
}

void AddShapesOfEveryKind() {
    using namespace SmartShapeType;
    ASSERT_EQ(AddShape(SlurAuto, 3, 0, 5, 3, true), 1);
    ASSERT_EQ(AddShape(Crescendo, 1, 0, 2, 3 * QUARTER, false), 2);
    ASSERT_NE(AddShape(OctaveUp, 6, 0, 7, 3 * QUARTER, false), 0);
    ASSERT_NE(AddShape(Trill, 8, 0, 8, 3 * QUARTER, false), 0);
    ASSERT_NE(AddShape(Glissando, 9, 0, 9, 1, true), 0);
    ASSERT_NE(AddShape(DashedBracketAbove, 4, 0, 4, 3 * QUARTER, false), 0);
}

// The smart-shape objects of a display-list dump: each marker line with the lines inside it.
std::string SmartShapeObjects(const std::string& dump) {
    std::istringstream lines(dump);
    std::string out, line;
    size_t depth = std::string::npos;
    auto tabs = [](const std::string& l) {
        const size_t first = l.find('\t');
        return first == std::string::npos ? 0 : l.find_first_not_of('\t', first) - first;
    };
    while (std::getline(lines, line)) {
        if (depth == std::string::npos && line.find(kSmartShapeMarker) != std::string::npos)
            depth = tabs(line);
        if (depth == std::string::npos)
            continue;
        // Without the running index, which the rest of the page moves.
        out += line.substr(line.find(" - ") + 3) + "\n";
        if (tabs(line) == depth && line.find("DLDATA_MARKER_END") != std::string::npos)
            depth = std::string::npos;
    }
    return out;
}

std::string DumpReport(const char* kind, const Report_Object& report, const Smartshape_Object& shape) {
    char text[200];
    const EHRECT box = report.GetHiResRect();
    std::snprintf(text, sizeof text, "%s shape %d type %d centre %d system %d direction %d tool %d id %d handles %d",
                  kind, shape.shapeId, shape.kind.type, shape.centerNum, shape.system, shape.direction,
                  report.GetToolID(), report.reportId, shape.hitPoints.GetSize());
    std::string line = text;
    for (int i = 0; i < shape.hitPoints.GetSize(); ++i)
        line += " (" + std::to_string(shape.hitPoints[i].x) + "," + std::to_string(shape.hitPoints[i].y) + ")";
    std::snprintf(text, sizeof text, " box %d %d %d %d\n", box.left, box.top, box.right, box.bottom);
    return line + text;
}

std::string DumpSmartShapeReports(const MultiPointReportLists& lists) {
    std::string out;
    for (const auto& r : lists.measureShapes)
        out += DumpReport("measure", r, r) + "  staves " + std::to_string(r.startStaff) + "-" +
               std::to_string(r.endStaff) + " measures " + std::to_string(r.startMeasure) + "-" +
               std::to_string(r.endMeasure) + "\n";
    for (const auto& r : lists.entryShapes)
        out += DumpReport("entry", r, r) + "  entries " + std::to_string(r.startEntry) + "-" +
               std::to_string(r.endEntry) + "\n";
    for (const auto& r : lists.noteShapes)
        out += DumpReport("note", r, r);
    for (const auto& r : lists.lyricShapes)
        out += DumpReport("lyric", r, r);
    return out;
}

} // namespace

class SmartShapeDrawingTest : public PageLayoutTest {
protected:
    void DrawScore() {
        StartAfresh({"ShapesOfEveryKind", ShapesOfEveryKind, AddShapesOfEveryKind});
        Draw();
    }
    void Draw() {
        BeginBitmap(96);
        dump = DrawAndDump(1);
        GetGState().EndDrawing();
    }
    std::string dump;
};

TEST_F(SmartShapeDrawingTest, EachPieceIsDrawnInItsMarkerAndReportedByItsAttachment) {
    DrawScore();
    const std::string drawn = SmartShapeObjects(dump);
    // Seven pieces: the slur's two, one for each other shape.
    EXPECT_EQ(CountOccurrences(drawn, "SMART_SHAPE"), 7);
    ExpectDumpBeside(__FILE__, drawn + "reports\n" + DumpSmartShapeReports(GetCurrentReportTable().multiPoint),
                     "SmartShapeDrawing.txt");
}

TEST_F(SmartShapeDrawingTest, MeasureShapesAreDrawnBeforeEntryShapesOfTheirSystem) {
    DrawScore();
    // In the first system the crescendo (shape 2) comes before the slur (shape 1), which hangs on entries.
    const MultiPointReportLists& lists = GetCurrentReportTable().multiPoint;
    ASSERT_FALSE(lists.entryShapes.empty());
    ASSERT_FALSE(lists.measureShapes.empty());
    const Entry_Att_Smartshape_Object& slur = lists.entryShapes.front();
    const Meas_Att_Smartshape_Object& hairpin = lists.measureShapes.front();
    ASSERT_EQ(slur.shapeId, 1);
    ASSERT_EQ(slur.system, 1);
    ASSERT_EQ(hairpin.shapeId, 2);
    ASSERT_EQ(hairpin.system, 1);
    EXPECT_LT(hairpin.reportId, slur.reportId);
    const size_t hairpinAt = dump.find("(ID: " + std::to_string(hairpin.reportId) + ")");
    const size_t slurAt = dump.find("(ID: " + std::to_string(slur.reportId) + ")");
    ASSERT_NE(hairpinAt, std::string::npos);
    ASSERT_NE(slurAt, std::string::npos);
    EXPECT_LT(hairpinAt, slurAt);
}

TEST_F(SmartShapeDrawingTest, TheToolFindsTheMarkerOfTheSlurOnEachSystem) {
    DrawScore();
    SmartShape slur;
    ASSERT_TRUE(slur.Load(1));
    const MultiPointReportLists& lists = GetCurrentReportTable().multiPoint;
    for (int16_t system : {1, 2}) {
        SCOPED_TRACE(system);
        DrawnSystemInfo info;
        ASSERT_TRUE(GetDrawnSystemInfo(system, info));
        const Entry_Att_Smartshape_Object* piece = lists.FindSmartShapeReport(
            Entry_Att_Smartshape_Object(GetSmartShapeTypeKey(slur), 1, 0, system, 0, 0, 0, 0, 0));
        ASSERT_NE(piece, nullptr);
        EXPECT_NE(piece->direction, 0);
        EXPECT_GT(piece->hitPoints.GetSize(), 0);
        EXPECT_FALSE(IsEmptyRect(piece->GetHiResRect()));
        EXPECT_EQ(FindShapeReportMarker(slur, info, false), piece->reportId);
        // The report's id is that of the piece's display-list marker.
        const size_t at = dump.find("(ID: " + std::to_string(piece->reportId) + ")");
        ASSERT_NE(at, std::string::npos);
        EXPECT_NE(dump.substr(at, dump.find('\n', at) - at).find(kSmartShapeMarker), std::string::npos);
        // A slur is not what a lyric request looks for.
        EXPECT_EQ(FindShapeReportMarker(slur, info, true), 0);
    }
    // The slur does not lie on a system past its end.
    DrawnSystemInfo beyond;
    beyond.system = 3, beyond.firstMeasure = 10, beyond.lastMeasure = 12;
    EXPECT_EQ(FindShapeReportMarker(slur, beyond, false), 0);
}

TEST_F(SmartShapeDrawingTest, WithoutTheSmartShapeFlagNothingIsDrawnOrReported) {
    StartAfresh({"ShapesOfEveryKind", ShapesOfEveryKind, AddShapesOfEveryKind});
    const uint16_t saved = SetDrawFlags(static_cast<uint16_t>(GetDrawFlags() & ~kDrawFlagSmartShapes));
    Draw();
    SetDrawFlags(saved);
    EXPECT_EQ(dump.find(kSmartShapeMarker), std::string::npos);
    const MultiPointReportLists& lists = GetCurrentReportTable().multiPoint;
    EXPECT_TRUE(lists.measureShapes.empty());
    EXPECT_TRUE(lists.entryShapes.empty());
}

TEST_F(SmartShapeDrawingTest, AShapeOverThreeSystemsHasAFirstAMiddleAndALastPiece) {
    constexpr int16_t kLong = 14;
    StartAfresh({"LongSlur",
                 [](ScoreBuilder& b) {
                     b.Measures(kLong).Staff(kStaff);
                     for (int16_t m = 1; m <= kLong; ++m)
                         b.Layer(kStaff, m, 0, {Note(HALF, {7 * 16}), Note(HALF, {9 * 16})});
                 },
                 [] { ASSERT_EQ(AddShape(SmartShapeType::DashedLine, 2, 0, 13, 2 * QUARTER, false), 1); }});
    Draw();
    const std::vector<Meas_Att_Smartshape_Object>& pieces = GetCurrentReportTable().multiPoint.measureShapes;
    ASSERT_EQ(pieces.size(), 3u);
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i].system, static_cast<int16_t>(i + 1));
        // Only the middle piece names the centre record of its system.
        EXPECT_EQ(pieces[i].centerNum != 0, i == 1);
        EXPECT_FALSE(IsEmptyRect(pieces[i].GetHiResRect()));
    }
}

TEST_F(SmartShapeDrawingTest, AShapeShownOnTheScreenOnlyIsReportedButNotPrinted) {
    StartAfresh({"ShapesOfEveryKind", ShapesOfEveryKind, [] {
                     AddShapesOfEveryKind();
                     SmartShape hairpin;
                     ASSERT_TRUE(hairpin.Load(2));
                     hairpin.flags2 |= SmartShapeFlag2::Display;
                     ASSERT_TRUE(hairpin.Save(2));
                 }});
    for (const int16_t output : {OutputType::Screen, OutputType::Printer}) {
        SCOPED_TRACE(output);
        BeginBitmap(96, output);
        dump = DrawAndDump(1);
        GetGState().EndDrawing();
        const std::vector<Meas_Att_Smartshape_Object>& pieces = GetCurrentReportTable().multiPoint.measureShapes;
        ASSERT_FALSE(pieces.empty());
        ASSERT_EQ(pieces.front().shapeId, 2);
        // The hairpin's marker holds its drawing on the screen only.
        const std::string marker = "(ID: " + std::to_string(pieces.front().reportId) + ")";
        const size_t at = dump.find(marker);
        ASSERT_NE(at, std::string::npos);
        const size_t next = dump.find('\n', at) + 1;
        const bool painted =
            dump.substr(next, dump.find('\n', next) - next).find("DLDATA_MARKER_END") == std::string::npos;
        EXPECT_EQ(painted, output == OutputType::Screen);
    }
}

// A word whose hyphens the score keeps as a smart shape: the shape draws them, the lyric line does not draw them a
// second time; the other word's hyphens are the lyric line's.
TEST_F(SmartShapeDrawingTest, HyphensKeptAsASmartShapeAreDrawnOnce) {
    const auto hyphens = [](const std::string& text) {
        size_t count = 0;
        for (size_t at = text.find("'-' at"); at != std::string::npos; at = text.find("'-' at", at + 1))
            ++count;
        return count;
    };
    size_t alone[2] = {};
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept);
        StartAfresh(
            {"TwoWords",
             [](ScoreBuilder& b) {
                 b.Measures(1).Staff(kStaff);
                 std::vector<EntrySpec> notes(4, Note(QUARTER, {7 * 16}, EntryFlag::Lyrics));
                 b.Layer(kStaff, 1, 0, notes);
                 b.Text(TextTag::Verse, 1, "Hal-lo sun-ny");
             },
             [kept] {
                 const TGRAF layer = LoadedLayer(kStaff, 1, 0);
                 for (int16_t i = 0; i < 4; ++i) {
                     int16_t verse[10] = {1, static_cast<int16_t>(i + 1)};
                     ASSERT_GE(AppendEntryDetailIncis(DetailTag::VerseLyricAssign, layer.GetEntry(i)->entnum, 2, verse),
                               0);
                 }
                 if (!kept)
                     return;
                 const auto at = [&](int i) {
                     return SmartShapeLyricPos{kStaff, 1, layer.GetEntry(i)->entnum, 1, DetailTag::VerseLyricAssign, 0};
                 };
                 ASSERT_NE(SmartShape::CreateHyphen(at(0), at(1)), 0);
             }});
        Draw();
        const std::string shapes = SmartShapeObjects(dump);
        alone[kept] = hyphens(dump) - hyphens(shapes);
        EXPECT_EQ(hyphens(shapes) != 0, kept);
    }
    // The lyric line draws fewer hyphens once the first word's are the shape's, and some still for the second word.
    EXPECT_LT(alone[true], alone[false]);
    EXPECT_GT(alone[true], 0u);
}

// Nine measures of quarters low on the staff, their stems up.
void LowQuarters(ScoreBuilder& b) {
    constexpr int16_t kE4 = 2 * 16, kF4 = 3 * 16, kG4 = 4 * 16, kA4 = 5 * 16;
    b.Measures(kMeasures).Staff(kStaff);
    for (int16_t m = 1; m <= kMeasures; ++m)
        b.Layer(kStaff, m, 0, {Note(QUARTER, {kE4}), Note(QUARTER, {kF4}), Note(QUARTER, {kG4}), Note(QUARTER, {kA4})});
}

// A reduced system places its slurs by its own notes: a slur over two measures of one system runs from its first
// note to its last, whether the system is reduced by its percentage or by a smaller staff height.
TEST_F(SmartShapeDrawingTest, ASlurOfAReducedSystemRunsFromItsFirstNoteToItsLast) {
    for (auto [percent, height] : {std::pair<int16_t, int16_t>{100, kStandardStaffHeight},
                                   {60, kStandardStaffHeight},
                                   {100, kStandardStaffHeight * 6 / 10}}) {
        SCOPED_TRACE(std::to_string(percent) + " " + std::to_string(height));
        TearDown();
        SetUp();
        StartAfresh({"LowQuarters", LowQuarters, [] {}});
        // Over the stems of notes whose stems go up: its ends stand on the entries' whole drawings.
        const int16_t slur = AddShape(SmartShapeType::SlurUp, 1, 0, 2, 3, true);
        ASSERT_NE(slur, 0);
        StaffSystemSpec system(1);
        system.ssysPercent = percent;
        system.staffHeight = height;
        ASSERT_TRUE(system.Save(1));
        Draw();
        const IMTReportTable& table = GetCurrentReportTable();
        const auto entryBounds = [&](int16_t measure, int index) {
            const int32_t entry = LoadedLayer(kStaff, measure, 0).GetEntry(index)->entnum;
            for (const IMTREPORT& frame : table.reports)
                if (const ENTREPORT* e = frame.FindEntry(entry))
                    return e->GetBounds();
            return EFRECT{};
        };
        const EFRECT first = entryBounds(1, 0), last = entryBounds(2, 3);
        ASSERT_LT(first.left, last.right);
        const auto drawn = std::find_if(table.multiPoint.entryShapes.begin(), table.multiPoint.entryShapes.end(),
                                        [&](const auto& r) { return r.shapeId == slur; });
        ASSERT_NE(drawn, table.multiPoint.entryShapes.end());
        const EFRECT box = drawn->GetBounds(false);
        const float span = last.right - first.left;
        EXPECT_LT(std::abs(box.left - first.left), span / 8);
        EXPECT_LT(std::abs(box.right - last.right), span / 8);
    }
}

namespace {

// An automatic slur from the first to the last entry of a layer of measure 1.
void SlurOverLayer(int16_t layer) {
    const TGRAF frame = LoadedLayer(kStaff, 1, layer);
    SmartShape shape;
    shape.InitForType(SmartShapeType::SlurAuto, 0);
    shape.flags |= SmartShapeFlag::EntryBased;
    shape.startTerm.staff = shape.endTerm.staff = kStaff;
    shape.startTerm.measure = shape.endTerm.measure = 1;
    shape.startTerm.entryOrPos = frame.GetEntry(0)->entnum;
    shape.endTerm.entryOrPos = frame.GetEntry(3)->entnum;
    ASSERT_NE(shape.CreateNew(), 0);
}

} // namespace

// Two voices in layers of one staff, each slurred: the upper voice's slur over its notes, the lower voice's under
// them, each on its stems' side, neither through the other voice's noteheads.
TEST_F(SmartShapeDrawingTest, EachVoiceSlursOnItsStemsSide) {
    StartAfresh({"VoiceSlurs",
                 [](ScoreBuilder& b) {
                     constexpr int16_t kC5 = 7 * 16, kD5 = 8 * 16, kE5 = 9 * 16, kD4 = 1 * 16;
                     b.Measures(1).Staff(kStaff);
                     b.Layer(kStaff, 1, 0,
                             {Note(QUARTER, {kC5}), Note(QUARTER, {kD5}), Note(QUARTER, {kE5}), Note(QUARTER, {kC5})});
                     b.Layer(kStaff, 1, 1,
                             {Note(QUARTER, {kD4}), Note(QUARTER, {kD4}), Note(QUARTER, {kD4}), Note(QUARTER, {kD4})});
                 },
                 [] {
                     SlurOverLayer(0);
                     SlurOverLayer(1);
                 }});
    BeginBitmap(96);
    DISPLIST list;
    RecordPage(list, 1);
    EXPECT_EQ(DescribeOverlaps(FindMarkOverlaps(list)), "");
    ExpectMatchesFile(list.Dump("page 1"), "Mensor/Graf/Drvr/Notation/expected/VoiceSlurs.txt");
    GetGState().EndDrawing();
    // The slurs reach above the highest and below the lowest notehead.
    float noteTop = -FLT_MAX, noteBottom = FLT_MAX, slurTop = -FLT_MAX, slurBottom = FLT_MAX;
    for (const DrawnBox& box : DrawnBoxesOf(list)) {
        if (box.kind == ObjectKind::Entry && box.what.find("DLDATA_DRAWCHAR") != std::string::npos)
            noteTop = std::max(noteTop, box.top), noteBottom = std::min(noteBottom, box.bottom);
        if (box.kind == ObjectKind::SmartShape)
            slurTop = std::max(slurTop, box.top), slurBottom = std::min(slurBottom, box.bottom);
    }
    EXPECT_GT(slurTop, noteTop);
    EXPECT_LT(slurBottom, noteBottom);
}
