// Lines and brackets with hooks, hairpins, octave lines and trills drawn from given piece points: the display list
// of each piece with its hit points, and the handle hook of its kind.
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeHandleHooks.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeHyphens.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeLineDraw.h"

namespace {

using PieceDrawer = void (*)(const SmartShape&, int32_t, int32_t, const SmartShapeSegmentPoints&, int, const float[2],
                             bool, SCVLIST<EPOINT>&, int32_t);

// The number 7 and staff 2 differ from each other and from the 3, 5 and 42 passed in the measuring
// test, so two swapped hook arguments show up as a mismatch.
constexpr int16_t kLineTestShapeId = 7;
constexpr int16_t kLineTestStaff = 2;

// Shapes are typed unless a case passes other flags; passing 0 gives an untyped shape that still
// carries its type code.
SmartShape LineTestShape(int16_t type, uint32_t flags = SmartShapeFlag::TypeValid) {
    SmartShape shape;
    shape.shapeType = type;
    shape.flags = flags;
    shape.id = kLineTestShapeId;
    shape.startTerm.staff = kLineTestStaff;
    return shape;
}

// Points keep the order of the list, which is part of what the tests compare: the measuring test
// matches this text exactly, down to the newline. An empty list gives just the label and the
// newline.
std::string HitPointsText(const SCVLIST<EPOINT>& points) {
    std::string out = "hit points:";
    for (int i = 0; i < points.GetSize(); ++i)
        out += " (" + std::to_string(points[i].x) + ", " + std::to_string(points[i].y) + ")";
    return out + "\n";
}

// One row of a drawing table. The name heads the piece's dump, so it is part of the expected text,
// and the drawer is chosen apart from the type because one drawer serves several types.
struct LineCase {
    const char* name;
    PieceDrawer drawer;
    int16_t type;
    uint32_t flags;
    int segmentKind;
    SmartShapeSegmentPoints points;
};

constexpr uint32_t kTyped = SmartShapeFlag::TypeValid;
// The horizontal flag matters with points that rise: a level bracket from (100, 500) to (400, 530)
// ends at (400, 500).
constexpr uint32_t kLevel = SmartShapeFlag::TypeValid | SmartShapeFlag::Horizontal;
using namespace SmartShapeType;
namespace Seg = SSSegmentKind;

constexpr float kFullScale[2] = {100, 100};

// Only the second control value is set. A hairpin reads it as its full opening: with 24, the level
// crescendo in the measuring test has its opening point at 500 + 24 / 2 = 512.
SmartShapeSegmentPoints PiecePoints(int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t opening) {
    SmartShapeSegmentPoints points;
    points.start = {sx, sy, 0, 1};
    points.end = {ex, ey, 0, 1};
    points.ctl[1] = opening;
    return points;
}
// The end lies 30 above the start, so a piece that was levelled can be told from one that kept its
// slope.
const SmartShapeSegmentPoints kRising = PiecePoints(100, 500, 400, 530, 24);
// Just 20 long, for the cases where the length decides the result, such as an octave text that
// reaches past the end of its line.
const SmartShapeSegmentPoints kShortLine = PiecePoints(100, 500, 120, 500, 0);

class SmartShapeLineDrawTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        BeginBitmap(72);
    }
    // The piece drawn into a display list of its own: the list's dump and the hit points.
    static std::string DrawAndDumpPiece(const LineCase& c) {
        // Shape, hit list and display list are new for each case, so nothing left by one piece can
        // appear in the dump of the next.
        const SmartShape shape = LineTestShape(c.type, c.flags);
        SCVLIST<EPOINT> hitPoints;
        DISPLIST recorded;
        recorded.BeginRecording(100);
        // No hook is armed in the tests that use this helper, so system, centre number and display
        // key can all be 0.
        c.drawer(shape, 0, 0, c.points, c.segmentKind, kFullScale, true, hitPoints, 0);
        recorded.EndRecording();
        return recorded.Dump(c.name) + HitPointsText(hitPoints);
    }
};

TEST_F(SmartShapeLineDrawTest, EachKindDrawsItsPieceWithHooksOnlyAtTheEndsThePieceHolds) {
    // Several neighbouring rows differ in one value only, such as the flags of the two solid lines
    // or the segment kind of the two short word extensions, so a difference between their dumps
    // comes from that value.
    const LineCase cases[] = {
        {"SolidLine", DrawLine, SolidLine, kTyped, Seg::Whole, kRising},
        {"HorizontalSolidLine", DrawLine, SolidLine, kLevel, Seg::Whole, kRising},
        {"UntypedBracketIsAPlainLine", DrawLine, SolidBracketAbove, 0, Seg::Whole, kRising},
        {"BracketAboveFirstPiece", DrawLine, SolidBracketAbove, kLevel, Seg::First, kRising},
        {"BracketAboveLastPiece", DrawLine, SolidBracketAbove, kLevel, Seg::Last, kRising},
        {"DoubleBracketBelow", DrawLine, SolidDoubleBracketBelow, kLevel, Seg::Whole, kRising},
        {"DashedDoubleBracketAbove", DrawLine, DashedDoubleBracketAbove, kLevel, Seg::Whole, kRising},
        {"DashedLineHooksUpDownMiddlePiece", DrawLine, DashedLineHooksUpDown, kLevel, Seg::Middle, kRising},
        {"WordExtension", DrawLine, WordExtension, kLevel, Seg::Whole, kRising},
        {"ShortWordExtensionFirstPiece", DrawLine, WordExtension, kLevel, Seg::First, kShortLine},
        {"ShortWordExtension", DrawLine, WordExtension, kLevel, Seg::Whole, kShortLine},
        {"Crescendo", DrawHairpin, Crescendo, kLevel, Seg::Whole, kRising},
        {"CrescendoFirstPiece", DrawHairpin, Crescendo, kLevel, Seg::First, kRising},
        {"CrescendoLastPiece", DrawHairpin, Crescendo, kLevel, Seg::Last, kRising},
        {"SlopedDecrescendo", DrawHairpin, Decrescendo, kTyped, Seg::Whole, kRising},
        {"DecrescendoFirstPiece", DrawHairpin, Decrescendo, kLevel, Seg::First, kRising},
        {"OctaveUp", DrawOctaveLine, OctaveUp, kLevel, Seg::Whole, kRising},
        {"OctaveDownLastPiece", DrawOctaveLine, OctaveDown, kLevel, Seg::Last, kRising},
        {"TwoOctavesUpFirstPiece", DrawOctaveLine, TwoOctavesUp, kLevel, Seg::First, kRising},
        {"OctaveTextPastTheEnd", DrawOctaveLine, OctaveUp, kLevel, Seg::Whole, kShortLine},
        {"Trill", DrawTrill, Trill, kLevel, Seg::Whole, kRising},
        {"TrillLastPiece", DrawTrill, Trill, kLevel, Seg::Last, kRising},
        {"TrillExtension", DrawTrill, TrillExtension, kLevel, Seg::Whole, kRising},
    };
    std::string dump;
    for (const LineCase& c : cases)
        dump += DrawAndDumpPiece(c);
    // All dumps are compared as one text, so adding, renaming or reordering a row means the
    // expected file must change with it.
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/SmartShapeLines.txt");
}

// Octave lines follow two options: without a dash gap the line and its hook are one solid polyline, and the
// digits can stand in for the octave characters.
TEST_F(SmartShapeLineDrawTest, OctaveLinesFollowTheDashGapAndDigitOptions) {
    // Both options have to be set before the first piece is drawn, since the drawers take no
    // option arguments.
    GetDocOptions().smartDashGap = 0;
    GetDocOptions().octaveDigitsAsText = true;
    const LineCase cases[] = {
        {"OctaveDownSolidWithDigit", DrawOctaveLine, OctaveDown, kLevel, Seg::Whole, kRising},
        {"TwoOctavesDownDigits", DrawOctaveLine, TwoOctavesDown, kLevel, Seg::Whole, kRising},
    };
    std::string dump;
    for (const LineCase& c : cases)
        dump += DrawAndDumpPiece(c);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/SmartShapeOctaveOptions.txt");
}

// Holds the values of the latest call and a running count, so a repeated call is seen even when
// its values are the same.
struct HookCall {
    int calls = 0;
    int16_t shapeId = 0, startStaff = 0, system = 0, centerNum = 0;
    int32_t displayKey = 0;
    std::string hitPoints;
};
// These live at namespace scope so that the hook lambdas can write to them without capturing
// anything.
HookCall lineHookCall, hairpinHookCall, wordExtensionHookCall;

void RecordHookCall(HookCall& call, int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                    const SCVLIST<EPOINT>& hitPoints, int32_t displayKey) {
    ++call.calls;
    call.shapeId = shapeId, call.startStaff = startStaff, call.system = system, call.centerNum = centerNum;
    call.displayKey = displayKey;
    // The points are kept as text, so the record does not depend on the caller's list, which ends
    // with each pass of the loop.
    call.hitPoints = HitPointsText(hitPoints);
}

// Measuring only (draw off) paints nothing, yet the armed hook of the piece's kind gets the hit points with the
// shape's number, its start staff and the values the driver passed.
TEST_F(SmartShapeLineDrawTest, MeasuringPaintsNothingButCallsTheArmedHookOfTheKind) {
    SmartShapeHandleHooks hooks;
    hooks.line = [](int16_t id, int16_t staff, int16_t system, int16_t center, const SCVLIST<EPOINT>& points,
                    int32_t key) { RecordHookCall(lineHookCall, id, staff, system, center, points, key); };
    hooks.hairpin = [](int16_t id, int16_t staff, int16_t system, int16_t center, const SCVLIST<EPOINT>& points,
                       int32_t key) { RecordHookCall(hairpinHookCall, id, staff, system, center, points, key); };
    hooks.wordExtension = [](int16_t id, int16_t staff, int16_t system, int16_t center, const SCVLIST<EPOINT>& points,
                             int32_t key) {
        RecordHookCall(wordExtensionHookCall, id, staff, system, center, points, key);
    };
    // Expected points for the piece from (100, 500) to (400, 530). The bracket is levelled, giving
    // a middle of (250, 500); octave line and trill keep their slope despite the same flag, giving
    // (250, 515). The hairpin adds its opening point, and the word extension has only its end.
    struct Case {
        PieceDrawer drawer;
        int16_t type;
        HookCall* hook;
        const char* hitPoints;
    } cases[] = {
        {DrawLine, SolidBracketBelow, &lineHookCall, "hit points: (250, 500) (400, 500) (100, 500)\n"},
        {DrawHairpin, Crescendo, &hairpinHookCall, "hit points: (250, 500) (400, 500) (400, 512) (100, 500)\n"},
        {DrawOctaveLine, TwoOctavesDown, &lineHookCall, "hit points: (250, 515) (400, 530) (100, 500)\n"},
        {DrawTrill, Trill, &lineHookCall, "hit points: (250, 515) (400, 530) (100, 500)\n"},
        {DrawLine, WordExtension, &wordExtensionHookCall, "hit points: (400, 500)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        *c.hook = {};
        // Arming is repeated in each pass because the hooks are disarmed after every draw. The
        // record was cleared just before: three rows share the line hook, so its count would
        // otherwise be 2 at the octave line.
        SetSmartShapeHandleHooks(hooks);
        SCVLIST<EPOINT> hitPoints;
        DISPLIST recorded;
        recorded.BeginRecording(100);
        c.drawer(LineTestShape(c.type, kLevel), 3, 5, kRising, SSSegmentKind::Whole, kFullScale, false, hitPoints, 42);
        recorded.EndRecording();
        // Disarmed straight after the draw, so that pieces drawn later do not reach these
        // recorders.
        DisarmSmartShapeHandleHooks();
        const std::string dump = recorded.Dump("measured");
        // The recording may hold other entries; what must be missing are lines, polylines and
        // characters.
        EXPECT_EQ(dump.find("DLDATA_LINE"), std::string::npos) << dump;
        EXPECT_EQ(dump.find("DLDATA_POLYLINE"), std::string::npos) << dump;
        EXPECT_EQ(dump.find("DLDATA_DRAWCHAR"), std::string::npos) << dump;
        EXPECT_EQ(c.hook->calls, 1);
        EXPECT_EQ(c.hook->shapeId, kLineTestShapeId);
        EXPECT_EQ(c.hook->startStaff, kLineTestStaff);
        EXPECT_EQ(c.hook->system, 3);
        EXPECT_EQ(c.hook->centerNum, 5);
        EXPECT_EQ(c.hook->displayKey, 42);
        EXPECT_EQ(c.hook->hitPoints, c.hitPoints);
        // The caller's list must hold the same points as the hook received, so measuring serves
        // both.
        EXPECT_EQ(HitPointsText(hitPoints), c.hitPoints);
    }
}

// A lyric hyphen fills the gap between its ends with hyphens in the start syllable's font: one in the middle of a
// whole piece, running on to the system's end on a first piece, from the system's start on a last one; nothing when
// the piece is not visible.
TEST_F(SmartShapeLineDrawTest, HyphenPiecesFillTheirGapInTheSyllablesFont) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    b.Layer(1, 1, 0, {Note(QUARTER, {0}, EntryFlag::Lyrics), Note(QUARTER, {0}, EntryFlag::Lyrics)});
    b.Text(TextTag::Verse, 1, "Twin-kle");
    // The two quarters carry the lyrics flag and the verse splits at its hyphen into two
    // syllables, one for each note. Without this link the start entry would have no syllable to
    // take a font from.
    ASSERT_TRUE(AssignSyllables(1, 1, 0, 2));
    const TGRAF frame = LoadedLayer(1, 1, 0);
    SmartShape hyphen = LineTestShape(LyricHyphen);
    // Entry, lyric kind and verse number together identify the start syllable; the number 1 must
    // match the verse text added above.
    hyphen.startTerm.entryOrPos = frame.GetEntry(0)->entnum;
    hyphen.startLyricTag = kLyricTagVerse;
    hyphen.startLyricNumber = 1;
    // A level gap 300 wide, with its middle at x = 250.
    const SmartShapeSegmentPoints gap = PiecePoints(100, 500, 400, 500, 0);
    struct Case {
        const char* name;
        int segmentKind;
        bool visible;
    } cases[] = {
        {"WholeHyphen", Seg::Whole, true},
        {"FirstHyphenPiece", Seg::First, true},
        {"LastHyphenPiece", Seg::Last, true},
        {"HiddenHyphen", Seg::Whole, false},
    };
    std::string dump;
    for (const Case& c : cases) {
        DISPLIST recorded;
        recorded.BeginRecording(100);
        DrawHyphens(hyphen, c.segmentKind, gap, kFullScale, c.visible);
        recorded.EndRecording();
        // The hidden piece is dumped too, so the expected file also records that it draws nothing.
        dump += recorded.Dump(c.name);
    }
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/SmartShapeHyphens.txt");
}

} // namespace
