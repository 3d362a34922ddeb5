// Smart-shape pieces as shape paths: the instruction lists of slurs, bends, styled lines with their arrowheads,
// hooks and texts, the built-in arrowheads and the stored shapes of untyped shapes; which types have a path.
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapePathDraw.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapePaths.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeVisibility.h"
#include "Mensor/Output/GState.h"

#include <functional>

namespace {

constexpr float kPathScale[2] = {100, 100};
constexpr EPOINT kPathStart{100, 500};
constexpr EPOINT kPathEnd{400, 460};

SmartLineStyle SolidStyle(int16_t width) {
    SmartLineStyle style;
    style.SetSolid(width);
    return style;
}

SmartLineStyle DashedArrowStyle() {
    SmartLineStyle style;
    style.SetDashed(LineStyleDashed{160, 640, 320});
    style.SetEndPoint(true, kLineEndArrowhead, 3);
    style.SetEndPoint(false, kLineEndArrowhead, 1);
    return style;
}

// End hooks of kind 3, 12 MVPU down at the start and up at the end.
SmartLineStyle HookedStyle() {
    SmartLineStyle style = SolidStyle(96);
    style.endPointStyleStart = 3;
    style.endPointStyleEnd = 3;
    const int32_t down = -12 * 64, up = 12 * 64;
    style.pointData[0] = static_cast<uint16_t>(down & 0xFFFF), style.pointData[1] = static_cast<uint16_t>(down >> 16);
    style.pointData[2] = static_cast<uint16_t>(up & 0xFFFF), style.pointData[3] = static_cast<uint16_t>(up >> 16);
    style.lineAdjust[0] = 6;  // start x
    style.lineAdjust[1] = -2; // y at both ends
    style.lineAdjust[2] = -6; // end x
    style.lineAdjust[4] = 10; // continuation x
    return style;
}

struct PathCase {
    const char* name;
    std::function<bool(Shape&)> build;
};

TEST(SmartShapePathsTest, EachBuilderWritesItsInstructionList) {
    EPOINT apex;
    const int32_t bendCtl[4] = {60, 40, -60, 40};
    const PathCase cases[] = {
        {"SlurAlongItsChord",
         [](Shape& p) {
             return BuildSlurPath(p, kPathStart, kPathEnd, {60, 30}, {-60, 30}, true, false);
         }},
        {"DashedSlurOnThePage",
         [](Shape& p) {
             return BuildSlurPath(p, kPathStart, kPathEnd, {60, 30}, {-60, 30}, false, true);
         }},
        {"BendHat",
         [&](Shape& p) {
             return BuildBendHatPath(p, kPathStart, {300, 500}, 40, apex);
         }},
        {"BendCurveDashedWithArrows",
         [&](Shape& p) { return BuildBendCurvePath(p, kPathStart, kPathEnd, bendCtl, DashedArrowStyle()); }},
        {"HorizontalSolidLine",
         [](Shape& p) {
             return BuildStyledLinePath(p, kPathStart, kPathEnd, SSSegmentKind::Whole, kPathScale, SolidStyle(224),
                                        true);
         }},
        {"DashedFirstPieceHasOnlyTheStartArrow",
         [](Shape& p) {
             return BuildStyledLinePath(p, kPathStart, kPathEnd, SSSegmentKind::First, kPathScale, DashedArrowStyle(),
                                        false);
         }},
        {"HooksAndOffsetsOfAWholePiece",
         [](Shape& p) {
             return BuildStyledLinePath(p, kPathStart, kPathEnd, SSSegmentKind::Whole, kPathScale, HookedStyle(), true);
         }},
        {"MiddlePieceHasNeitherHook",
         [](Shape& p) {
             return BuildStyledLinePath(p, kPathStart, kPathEnd, SSSegmentKind::Middle, kPathScale, HookedStyle(),
                                        true);
         }},
        {"FilledArrowhead", [](Shape& p) { return BuildBuiltInArrowhead(p, 1, 400, 500, 0); }},
        {"HollowArrowhead", [](Shape& p) { return BuildBuiltInArrowhead(p, 2, 400, 500, 0); }},
        {"LargeBarbedArrowhead", [](Shape& p) { return BuildBuiltInArrowhead(p, 4, 400, 500, 0); }},
    };
    std::string dump;
    for (const PathCase& c : cases) {
        Shape path;
        ASSERT_TRUE(c.build(path)) << c.name;
        dump += std::string(c.name) + ":\n" + path.Dump();
    }
    dump += "bend hat apex: " + std::to_string(apex.x) + ", " + std::to_string(apex.y) + "\n";
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/SmartShapePaths.txt");
    Shape arrow;
    EXPECT_FALSE(BuildBuiltInArrowhead(arrow, 6, 0, 0, 0));
}

class SmartShapePiecePathTest : public PageLayoutTest {
protected:
    // Texts are measured by a drawing context.
    void SetUp() override {
        PageLayoutTest::SetUp();
        BeginBitmap(72);
    }
};

SmartShape PathTestShape(int16_t type, bool typed, int16_t lineStyle) {
    SmartShape shape;
    shape.shapeType = type;
    shape.flags = typed ? SmartShapeFlag::TypeValid : 0;
    shape.lineStyleId = lineStyle;
    return shape;
}

SmartShapeSegmentPoints PathPiecePoints() {
    SmartShapeSegmentPoints points;
    points.start = {kPathStart.x, kPathStart.y, 0, 1};
    points.end = {kPathEnd.x, kPathEnd.y, 0, 1};
    points.ctl[1] = 30;
    return points;
}

// Which pieces have a path: a glissando without its line style falls back to a plain line, a custom line without
// one has none, nor has a hairpin or a bend hat converted without an apex; an untyped shape takes the stored shape
// of its type code, stretched to the piece's width from its one-inch design.
TEST_F(SmartShapePiecePathTest, ThePathFollowsTheTypeAndItsLineStyle) {
    Shape stored;
    stored.AddObjectStart(0, 0, 0, 0, 0, 0, kShapeFullScale, kShapeFullScale, 0, 0, 0);
    stored.AddLine(288, 0);
    stored.AddStroke();
    stored.AddEnd();
    const uint16_t storedNumber = stored.Save(0);
    ASSERT_NE(storedNumber, 0);
    constexpr int16_t kUntypedCode = 45;
    int16_t numbers[kOtherInciWords] = {static_cast<int16_t>(storedNumber), 0, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherInci(OtherTag::SmartShapeCustomShapes, kUntypedCode, 0, numbers));
    constexpr int16_t kMissingStyle = 99;

    struct Case {
        const char* name;
        SmartShape shape;
        bool built;
    } cases[] = {
        {"GlissandoWithoutItsStyle", PathTestShape(SmartShapeType::Glissando, true, kMissingStyle), true},
        {"CustomLineWithoutItsStyle", PathTestShape(SmartShapeType::CustomLine, true, kMissingStyle), false},
        {"CustomLineWithNoStyle", PathTestShape(SmartShapeType::CustomLine, true, 0), false},
        {"Hairpin", PathTestShape(SmartShapeType::Crescendo, true, 0), false},
        {"BendHatWithoutApex", PathTestShape(SmartShapeType::BendHat, true, 0), false},
        {"Untyped", PathTestShape(kUntypedCode, false, 0), true},
        {"UntypedWithoutARecord", PathTestShape(kUntypedCode + 1, false, 0), false},
    };
    std::string dump;
    for (const Case& c : cases) {
        Shape path;
        EXPECT_EQ(BuildPiecePath(c.shape, path, SSSegmentKind::Whole, PathPiecePoints(), kPathScale, nullptr), c.built)
            << c.name;
        if (c.built)
            dump += std::string(c.name) + ":\n" + path.Dump();
    }
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/SmartShapePiecePaths.txt");
}

// A custom line whose style puts its line after the start text starts after the text even when the text is wider
// than the line; a centre text wider than the line gives way to the short text, and to none when that is wider too.
TEST_F(SmartShapePiecePathTest, TextsMoveTheLineAndCentreTextsMustFit) {
    SmartLineStyle style = SolidStyle(96);
    const int16_t wide = static_cast<int16_t>(AddText("A very long starting text", TextTag::SmartShape));
    const int16_t narrow = static_cast<int16_t>(AddText("x", TextTag::SmartShape));
    ASSERT_GT(SmartLineStyleTextWidth(kSmartShapeTextTag, wide), 60);
    const int32_t narrowWidth = SmartLineStyleTextWidth(kSmartShapeTextTag, narrow);
    ASSERT_GT(narrowWidth, 0);
    EXPECT_EQ(SmartLineStyleTextWidth(kSmartShapeTextTag, 999), -1);
    style.SetTextID(0, wide);
    style.flag = 0x02;
    const EPOINT shortEnd{160, 500};
    Shape path;
    ASSERT_TRUE(BuildStyledLinePath(path, kPathStart, shortEnd, SSSegmentKind::Whole, kPathScale, style, true));
    const std::string afterText = path.Dump();
    EXPECT_NE(afterText.find("rm " + std::to_string(SmartLineStyleTextWidth(kSmartShapeTextTag, wide)) + ".00"),
              std::string::npos)
        << afterText;

    SmartLineStyle centred = SolidStyle(96);
    centred.SetTextID(3, wide);
    centred.SetTextID(4, narrow);
    struct Case {
        int16_t endX;
        int16_t shownText; // 0: none
    } cases[] = {{static_cast<int16_t>(kPathStart.x + SmartLineStyleTextWidth(kSmartShapeTextTag, wide) + 10), wide},
                 {static_cast<int16_t>(kPathStart.x + narrowWidth + 4), narrow},
                 {static_cast<int16_t>(kPathStart.x + narrowWidth - 2), 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(
            BuildStyledLinePath(path, kPathStart, {c.endX, 500}, SSSegmentKind::Whole, kPathScale, centred, true));
        const std::string dump = path.Dump();
        const std::string wideText = "tb 2005 " + std::to_string(wide) + " ";
        const std::string narrowText = "tb 2005 " + std::to_string(narrow) + " ";
        EXPECT_EQ(dump.find(wideText) != std::string::npos, c.shownText == wide) << dump;
        EXPECT_EQ(dump.find(narrowText) != std::string::npos, c.shownText == narrow) << dump;
    }
}

} // namespace

namespace {

using PathPieceDrawer = std::function<void(const SmartShape&, const SmartShapeSegmentPoints&, bool, SCVLIST<EPOINT>&)>;

// Glissandi, slides, bend hats and bend curves are drawn through the shape renderer at the piece's start; a bend
// hat reports its apex as its third hit point; measuring only paints nothing but still gives the hit points; a
// custom line without its style is neither drawn nor given hit points.
TEST_F(SmartShapePiecePathTest, PathPiecesAreDrawnThroughTheRendererWithTheirHitPoints) {
    const PathPieceDrawer glissando = [](const SmartShape& s, const SmartShapeSegmentPoints& p, bool draw,
                                         SCVLIST<EPOINT>& h) {
        DrawGlissando(s, 0, 0, p, SSSegmentKind::Whole, kPathScale, draw, h, 0);
    };
    const PathPieceDrawer slide = [](const SmartShape& s, const SmartShapeSegmentPoints& p, bool draw,
                                     SCVLIST<EPOINT>& h) {
        DrawTabSlide(s, 0, 0, p, SSSegmentKind::Whole, kPathScale, draw, h, 0);
    };
    const PathPieceDrawer bendHat = [](const SmartShape& s, const SmartShapeSegmentPoints& p, bool draw,
                                       SCVLIST<EPOINT>& h) {
        DrawBendHat(s, 0, 0, p, SSSegmentKind::Whole, kPathScale, 1, draw, h, 0);
    };
    const PathPieceDrawer bendCurve = [](const SmartShape& s, const SmartShapeSegmentPoints& p, bool draw,
                                         SCVLIST<EPOINT>& h) {
        DrawBendCurve(s, 0, 0, p, SSSegmentKind::Whole, kPathScale, 1, 2, draw, h, 0);
    };
    const PathPieceDrawer customLine = [](const SmartShape& s, const SmartShapeSegmentPoints& p, bool draw,
                                          SCVLIST<EPOINT>& h) {
        DrawCustomLine(s, 0, 0, p, SSSegmentKind::Whole, kPathScale, draw, h, 0);
    };
    struct Case {
        const char* name;
        PathPieceDrawer drawer;
        int16_t type;
        bool draw;
    } cases[] = {
        {"Glissando", glissando, SmartShapeType::Glissando, true},
        {"TabSlide", slide, SmartShapeType::TabSlide, true},
        {"BendHat", bendHat, SmartShapeType::BendHat, true},
        {"BendCurve", bendCurve, SmartShapeType::BendCurve, true},
        {"MeasuredBendHat", bendHat, SmartShapeType::BendHat, false},
        {"CustomLineWithoutItsStyle", customLine, SmartShapeType::CustomLine, true},
    };
    std::string dump;
    for (const Case& c : cases) {
        SCVLIST<EPOINT> hitPoints;
        DISPLIST recorded;
        recorded.BeginRecording(100);
        c.drawer(PathTestShape(c.type, true, 0), PathPiecePoints(), c.draw, hitPoints);
        recorded.EndRecording();
        dump += recorded.Dump(c.name) + "hit points:";
        for (int i = 0; i < hitPoints.GetSize(); ++i)
            dump += " (" + std::to_string(hitPoints[i].x) + ", " + std::to_string(hitPoints[i].y) + ")";
        dump += "\n";
    }
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/SmartShapePathPieces.txt");
}

} // namespace

namespace {

// A piece is drawn outside the screen only when it can touch the area being drawn, widened by half its pen.
TEST(SmartShapeVisibilityTest, APieceIsVisibleWhenItCanTouchTheDrawnArea) {
    GState& g = GetGState();
    g.uniformZoom = 100;
    g.visibleLeft = 0, g.visibleTop = 1000, g.visibleRight = 1000, g.visibleBottom = 0;
    struct Case {
        SmartShapeEndPoint start, end;
        float pen;
        bool visible;
    } cases[] = {
        {{100, 500, 0, 1}, {400, 500, 0, 1}, 0, true},    {{100, 1100, 0, 1}, {400, 1200, 0, 1}, 0, false},
        {{1100, 500, 0, 1}, {1200, 500, 0, 1}, 0, false}, {{100, 1003, 0, 1}, {400, 1003, 0, 1}, 8, true},
        {{100, 1003, 0, 1}, {400, 1003, 0, 1}, 2, false}, {{-300, -50, 0, 1}, {1300, 1500, 0, 1}, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSmartShapePieceVisible(c.start, c.end, c.pen), c.visible)
            << c.start.x << "," << c.start.y << " " << c.end.x << "," << c.end.y;
}

} // namespace
