// Where the pieces of smart shapes begin and end on the systems of a drawn page, and how slurs attached to entries
// choose above or below.
#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SlurGeometry.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeHandleHooks.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

#include <sstream>

namespace {

constexpr int16_t kManyMeasures = 24;

// Whole notes on the middle line in every measure: several systems on page 1.
void WholeNotesScore(ScoreBuilder& b) {
    b.Measures(kManyMeasures).Staff(1);
    for (int16_t m = 1; m <= kManyMeasures; ++m)
        b.Layer(1, m, 0, {Note(WHOLE, {0})});
}

int32_t EntryOf(int16_t measure, int index) {
    const TGRAF frame = LoadedLayer(1, measure, 0);
    const TENTRY* e = frame.GetEntry(index);
    return e ? e->entnum : 0;
}

// The system page 1 drew the measure on (staff 1), 0 when none.
int16_t SystemOf(int16_t measure) {
    for (const IMTREPORT& r : GetCurrentReportTable().reports)
        if (r.staff == 1 && r.measure == measure)
            return r.system;
    return 0;
}

const IMTREPORT* FrameOf(int16_t measure) {
    for (const IMTREPORT& r : GetCurrentReportTable().reports)
        if (r.staff == 1 && r.measure == measure)
            return &r;
    return nullptr;
}

SmartShape EntrySlur(int16_t type, int16_t startMeasure, int startIndex, int16_t endMeasure, int endIndex) {
    SmartShape shape(type, 0);
    shape.flags |= SmartShapeFlag::EntryBased;
    shape.startTerm.staff = shape.endTerm.staff = 1;
    shape.startTerm.measure = startMeasure;
    shape.endTerm.measure = endMeasure;
    shape.startTerm.entryOrPos = EntryOf(startMeasure, startIndex);
    shape.endTerm.entryOrPos = EntryOf(endMeasure, endIndex);
    shape.id = 1;
    return shape;
}

std::string DumpPiece(const char* name, int kind, const SmartShapeSegmentPoints& p, const SSDRAWCONTEXT& c) {
    std::ostringstream out;
    out << name << ": kind " << kind << " dir " << c.direction << " start (" << p.start.x << ", " << p.start.y
        << ") end (" << p.end.x << ", " << p.end.y << ") ctl";
    for (int32_t v : p.ctl)
        out << ' ' << v;
    out << '\n';
    return out.str();
}

// The curve of a piece as the drawer builds it: the start, the start plus (x1, y1), the end plus (x2, y2), the end.
FBezier SegmentCurve(const SmartShapeSegmentPoints& p) {
    return FBezier(DPOINT{double(p.start.x), double(p.start.y)},
                   DPOINT{double(p.start.x + p.ctl[0]), double(p.start.y + p.ctl[1])},
                   DPOINT{double(p.end.x + p.ctl[2]), double(p.end.y + p.ctl[3])},
                   DPOINT{double(p.end.x), double(p.end.y)});
}

class SmartShapeEndPointsTest : public PageLayoutTest {
protected:
    void DrawPageOne(const std::function<void(ScoreBuilder&)>& build) {
        ScoreBuilder b;
        build(b);
        RespaceDocument();
        BeginBitmap(72);
        DrawAndDump(1);
    }
};

TEST_F(SmartShapeEndPointsTest, ASlurAcrossASystemBreakHasAPieceOnEachSystem) {
    DrawPageOne(WholeNotesScore);
    const int16_t firstSystem = SystemOf(1);
    int16_t lastOfFirst = 1;
    while (SystemOf(static_cast<int16_t>(lastOfFirst + 1)) == firstSystem)
        ++lastOfFirst;
    const auto nextStart = static_cast<int16_t>(lastOfFirst + 1);
    ASSERT_NE(SystemOf(nextStart), 0) << "page 1 has a second system";
    const int16_t secondSystem = SystemOf(nextStart);

    std::string dump;
    for (int16_t type : {SmartShapeType::SlurUp, SmartShapeType::SlurDown}) {
        // From the last measure but one of the first system to the first measure of the second.
        const SmartShape slur = EntrySlur(type, static_cast<int16_t>(lastOfFirst - 1), 0, nextStart, 0);
        EXPECT_EQ(GetSegmentKind(slur, firstSystem), SSSegmentKind::First);
        EXPECT_EQ(GetSegmentKind(slur, secondSystem), SSSegmentKind::Last);
        for (int16_t system : {firstSystem, secondSystem}) {
            bool ok = false;
            std::unique_ptr<SSDRAWCONTEXT> context = MakeDrawContext(slur, system, nullptr, nullptr, ok);
            ASSERT_TRUE(ok);
            ASSERT_EQ(context->kind, SSDrawContextKind::Slur);
            EXPECT_EQ(context->direction, type == SmartShapeType::SlurUp ? 1 : -1);
            const int kind = GetSegmentKind(slur, system);
            SmartShapeSegmentPoints points;
            ASSERT_TRUE(ResolveSegmentEnds(slur, kind, system, *context, nullptr, nullptr, points, nullptr));
            const IMTREPORT* frame = FrameOf(system == firstSystem ? lastOfFirst : nextStart);
            ASSERT_NE(frame, nullptr);
            const DOCOPTIONBLOCK& o = GetDocOptions();
            // The open end stands at the system's edge, clear of the staff on the slur's side.
            const SmartShapeEndPoint& open = kind == SSSegmentKind::First ? points.end : points.start;
            if (kind == SSSegmentKind::First) {
                EXPECT_EQ(open.x, frame->left + frame->width + o.slurBreakRightOffset);
            } else {
                EXPECT_LT(open.x, points.end.x);
            }
            if (type == SmartShapeType::SlurUp) {
                EXPECT_GE(open.y, frame->topLine + o.slurBreakClearance);
            } else {
                EXPECT_LE(open.y, frame->bottomLine - o.slurBreakClearance);
            }
            dump += DumpPiece(type == SmartShapeType::SlurUp ? "up" : "down", kind, points, *context);
        }
    }
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/SlurAcrossSystems.txt");
}

TEST_F(SmartShapeEndPointsTest, AMissingEndEntryHidesEveryPieceOfTheSlur) {
    DrawPageOne(WholeNotesScore);
    SmartShape slur = EntrySlur(SmartShapeType::SlurAuto, 1, 0, kManyMeasures, 0);
    slur.endTerm.entryOrPos = 999999;
    for (int16_t system : {SystemOf(1), SystemOf(kManyMeasures)}) {
        if (system == 0)
            continue;
        std::unique_ptr<SSDRAWCONTEXT> context = MakeDrawContext(slur, system);
        SmartShapeSegmentPoints points;
        EXPECT_FALSE(ResolveSegmentEnds(slur, GetSegmentKind(slur, system), system, *context, nullptr, nullptr, points,
                                        nullptr));
    }
}

// Automatic slurs over notes whose stems all point one way go to the other side, unless the notes carry syllables;
// a stem fixed by the user votes.
TEST_F(SmartShapeEndPointsTest, AnAutomaticSlurGoesOppositeItsStems) {
    struct Case {
        const char* name;
        std::vector<int16_t> tones;
        uint32_t flags;
        int32_t direction;
        int32_t startRow, endRow;
    } cases[] = {
        // High notes: stems down, the slur goes above, to the noteheads' tops.
        {"stems down", {96, 112, 96}, 0, 1, 0, 1},
        // Low notes: stems up, the slur goes below, to the noteheads' bottoms.
        {"stems up", {-96, -112, -96}, 0, -1, 4, 5},
        // The same notes carrying syllables under the staff: the slur goes over them, from stem tip to stem tip,
        // clear of the words.
        {"stems up, over words", {-96, -112, -96}, EntryFlag::Lyrics, 1, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        DrawPageOne([&](ScoreBuilder& b) {
            b.Measures(1).Staff(1);
            std::vector<EntrySpec> entries;
            for (int16_t tone : c.tones)
                entries.push_back(Note(QUARTER, {tone}, c.flags));
            entries.push_back(Rest(QUARTER));
            b.Layer(1, 1, 0, entries);
        });
        const SmartShape slur = EntrySlur(SmartShapeType::SlurAuto, 1, 0, 1, 2);
        const int16_t system = SystemOf(1);
        bool ok = false;
        std::unique_ptr<SSDRAWCONTEXT> context = MakeDrawContext(slur, system, nullptr, nullptr, ok);
        ASSERT_TRUE(ok);
        auto* s = dynamic_cast<SSDRAWCONTEXT_SLUR*>(context.get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->direction, c.direction);
        EXPECT_EQ(s->startConnection, c.startRow);
        EXPECT_EQ(s->endConnection, c.endRow);
        SmartShapeSegmentPoints points;
        ASSERT_TRUE(
            ResolveSegmentEnds(slur, SSSegmentKind::Whole, system, *context, nullptr, nullptr, points, nullptr));
        // The ends lie beyond the noteheads on the slur's side and the curve bows further out.
        const int32_t headTop = s->startEntry.entryRect.top / 64, headBottom = s->startEntry.entryRect.bottom / 64;
        if (c.direction > 0)
            EXPECT_GT(points.start.y, headTop);
        else
            EXPECT_LT(points.start.y, headBottom);
        EXPECT_GT(c.direction * points.ctl[1], 0);
    }
}

// The rows a slur's ends take by the stems under them: at a beamed stem's tip where the beam goes on past it, a
// step further right of a flag; between single frets of tablature over the frets, or under them when asked.
TEST_F(SmartShapeEndPointsTest, ASlurEndTakesItsRowFromTheStemOrTheFret) {
    struct Case {
        const char* name;
        bool tablature;
        std::vector<EntrySpec> entries;
        int16_t type;
        int lastIndex;
        int32_t direction;
        int32_t startRow, endRow;
    };
    const std::vector<EntrySpec> lowEighths(8, Note(EIGHTH, {-96}));
    const std::vector<EntrySpec> highEighths(8, Note(EIGHTH, {96}));
    const std::vector<EntrySpec> lone = {Note(EIGHTH, {-96}), Note(QUARTER, {-96}), Note(QUARTER, {-96}),
                                         Note(QUARTER, {-96}), Note(EIGHTH, {-96})};
    const std::vector<EntrySpec> frets = {Note(QUARTER, {ToneCodeOf(-3)}), Note(QUARTER, {ToneCodeOf(0)}),
                                          Note(HALF, {ToneCodeOf(2)})};
    const Case cases[] = {
        {"over up stems beamed", false, lowEighths, SmartShapeType::SlurUp, 3, 1, 18, 19},
        {"under down stems beamed", false, highEighths, SmartShapeType::SlurDown, 3, -1, 20, 21},
        {"over a flag", false, lone, SmartShapeType::SlurUp, 1, 1, 23, 3},
        {"over frets", true, frets, SmartShapeType::SlurAuto, 1, 1, 25, 26},
        {"under frets", true, frets, SmartShapeType::SlurDown, 1, -1, 27, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        DrawPageOne([&](ScoreBuilder& b) {
            b.Measures(1).Staff(1);
            if (c.tablature) {
                StaffSpec spec(1);
                spec.flag |= StaffFlag::Tablature;
                spec.SetupTablature(false);
                ASSERT_TRUE(spec.Save(1));
            }
            b.Layer(1, 1, 0, c.entries);
        });
        const SmartShape slur = EntrySlur(c.type, 1, 0, 1, c.lastIndex);
        bool ok = false;
        std::unique_ptr<SSDRAWCONTEXT> context = MakeDrawContext(slur, SystemOf(1), nullptr, nullptr, ok);
        ASSERT_TRUE(ok);
        auto* s = dynamic_cast<SSDRAWCONTEXT_SLUR*>(context.get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->direction, c.direction);
        EXPECT_EQ(s->startConnection, c.startRow);
        EXPECT_EQ(s->endConnection, c.endRow);
    }
}

} // namespace

namespace {

// A slur from a low note over a high one to a low note: its default curve runs through the high note, the
// avoidance lifts it clear.
TEST_F(SmartShapeEndPointsTest, ASlurOverAHighNoteLiftsClearOfIt) {
    DrawPageOne([](ScoreBuilder& b) {
        b.Measures(1).Staff(1);
        b.Layer(1, 1, 0, {Note(QUARTER, {64}), Note(QUARTER, {288}), Note(QUARTER, {64}), Rest(QUARTER)});
    });
    SmartShape slur = EntrySlur(SmartShapeType::SlurUp, 1, 0, 1, 2);
    slur.SetSlurShapeMode(SmartShapeFlag::SlurShapeOn);
    const int16_t system = SystemOf(1);
    bool ok = false;
    std::unique_ptr<SSDRAWCONTEXT> context = MakeDrawContext(slur, system, nullptr, nullptr, ok);
    ASSERT_TRUE(ok);
    auto* s = dynamic_cast<SSDRAWCONTEXT_SLUR*>(context.get());
    ASSERT_NE(s, nullptr);
    SmartShapeSegmentPoints points;
    ASSERT_TRUE(ResolveSegmentEnds(slur, SSSegmentKind::Whole, system, *context, nullptr, nullptr, points, nullptr));
    // The top of the middle note, as the obstacle points stand for it.
    const ENTREPORT* middle = nullptr;
    for (const IMTREPORT& r : GetCurrentReportTable().reports)
        if (r.staff == 1 && r.measure == 1)
            middle = r.FindEntry(EntryOf(1, 1));
    ASSERT_NE(middle, nullptr);
    const EPOINT top{(middle->entryRect.left + middle->entryRect.right) / 128, middle->entryRect.top / 64};
    FBezier curve = SegmentCurve(points);
    ASSERT_FALSE(SlurClearanceTest(curve, &top, 1, 1, nullptr)) << "the default curve meets the note";
    // The obstacles the placement gathered, framed by the piece's ends.
    s->AddContourEnds(EPOINT{points.start.x, points.start.y}, EPOINT{points.end.x, points.end.y});
    EXPECT_TRUE(s->AvoidCollisions(curve));
    EXPECT_TRUE(SlurClearanceTest(curve, &top, 1, 1, nullptr));
    // With avoidance off no obstacle is gathered.
    slur.SetSlurShapeMode(SmartShapeFlag::SlurShapeOff);
    std::unique_ptr<SSDRAWCONTEXT> plain = MakeDrawContext(slur, system, nullptr, nullptr, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(dynamic_cast<SSDRAWCONTEXT_SLUR*>(plain.get())->contour.GetSize(), 0);
}

} // namespace

namespace {

int gSlurHookCalls = 0;
int16_t gSlurHookShape = 0;
int32_t gSlurHookHandles = 0;
void CountSlurHandles(int16_t shapeId, int16_t, int16_t, int16_t, int16_t, const SCVLIST<EPOINT>& handles, int32_t) {
    ++gSlurHookCalls;
    gSlurHookShape = shapeId;
    gSlurHookHandles = handles.GetSize();
}

// A solid slur is a filled band, a dashed one a dashed curve; the edit frame is four hairlines; the handles are the
// chord's middle, the end, the second control point, the controls' middle, the first control point and the start.
TEST_F(SmartShapeEndPointsTest, SlurPiecesDrawAsBandsOrDashedCurvesWithTheirHandles) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    BeginBitmap(72);
    const FBezier curve(DPOINT{100, 200}, DPOINT{160, 260}, DPOINT{340, 260}, DPOINT{400, 200});
    const float scale[2] = {100, 100};
    std::string dump;
    SmartShapeHandleHooks hooks;
    hooks.slur = CountSlurHandles;
    SetSmartShapeHandleHooks(hooks);
    for (int16_t type : {SmartShapeType::SlurUp, SmartShapeType::DashedSlurUp}) {
        SmartShape slur(type, 0);
        slur.id = 7;
        for (bool frame : {false, true}) {
            DISPLIST list;
            list.BeginRecording(100);
            SCVLIST<EPOINT> handles;
            DrawSlur(slur, 1, 0, curve, scale, 1, frame, true, handles, 0);
            list.EndRecording();
            dump += list.Dump(
                (std::string(type == SmartShapeType::SlurUp ? "solid" : "dashed") + (frame ? " with frame" : ""))
                    .c_str());
            ASSERT_EQ(handles.GetSize(), 6);
            const EPOINT expected[6] = {{250, 200}, {400, 200}, {340, 260}, {250, 260}, {160, 260}, {100, 200}};
            for (int i = 0; i < 6; ++i) {
                EXPECT_EQ(handles[i].x, expected[i].x) << i;
                EXPECT_EQ(handles[i].y, expected[i].y) << i;
            }
        }
    }
    // Without drawing, the handles and the hook call still come.
    gSlurHookCalls = 0;
    SCVLIST<EPOINT> handles;
    DrawSlur(SmartShape(SmartShapeType::SlurUp, 0), 1, 0, curve, scale, 1, false, false, handles, 0);
    DisarmSmartShapeHandleHooks();
    EXPECT_EQ(gSlurHookCalls, 1);
    EXPECT_EQ(gSlurHookHandles, 6);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/SlurPieces.txt");
}

} // namespace
