// Shapes run at a page point: what the group walk, the stroke pass and the fill pass draw (display-list dumps),
// the boxes they measure, and the hit tests that run a drawn shape again.
#include "PageLayoutFixture.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/Graf/Drvr/Notation/ShapeDraw.h"
#include "Mensor/Graf/Drvr/Notation/Shapes/ShapeRenderer.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/FontState.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kQuarterTurn = 0x20000000 | 157080; // radian form, pi/2 x 100000
// A placeholder for the box that every start instruction carries. Measuring the shape writes the
// real box over it, so a test that reads a start's box has to measure first.
const HiResRect kEmptyBox;

// An object start at (x, y) with its scales and rotation.
void Start(Shape& s, int32_t x = 0, int32_t y = 0, int32_t xScale = kShapeFullScale, int32_t yScale = kShapeFullScale,
           int32_t rotation = 0) {
    s.AddObjectStart(x, y, kEmptyBox.left, kEmptyBox.top, kEmptyBox.right, kEmptyBox.bottom, xScale, yScale, rotation,
                     0, 0);
}
// Opens a group and leaves it open: the caller adds the objects inside and then the matching
// AddGroupEnd.
void Group(Shape& s, int32_t x, int32_t y, int32_t xScale, int32_t yScale, int32_t rotation = 0) {
    s.AddGroupStart(x, y, kEmptyBox.left, kEmptyBox.top, kEmptyBox.right, kEmptyBox.bottom, xScale, yScale, rotation, 0,
                    0);
}
// Runs the callback on an empty shape and appends the end instruction itself, so callbacks leave
// AddEnd out. The shape comes back unmeasured; its box and place are known only after
// CalcBoundingBox.
Shape Build(const std::function<void(Shape&)>& build) {
    Shape s;
    build(s);
    s.AddEnd();
    return s;
}
// A closed square of side 100 from (0, 0), stroked or filled.
Shape Square(bool filled) {
    // The hit tests below rely on the numbering that results here: 0 is the start, 1 the bottom
    // edge, 2 the right edge, 3 the top edge, 4 the left edge and 5 the fill or stroke. An
    // instruction added in front would shift every expected index.
    return Build([&](Shape& s) {
        Start(s);
        s.AddLine(100, 0);
        s.AddLine(0, 100);
        s.AddLine(-100, 0);
        s.AddLine(0, -100);
        filled ? s.AddFill() : s.AddStroke();
    });
}

std::string BoxText(const HiResRect& b) {
    char text[96];
    // Boxes are held in 1/64 units. The integer division drops the fraction toward zero, so a
    // change smaller than one unit may not show in the expected files.
    std::snprintf(text, sizeof text, "box {%d, %d, %d, %d}\n", b.left / 64, b.top / 64, b.right / 64, b.bottom / 64);
    return text;
}

// Pairs a display-list recording with the shape's measured box, so that one string covers both
// what was drawn and how large it was found to be.
class ShapeRendererTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        BeginBitmap(72);
    }
    // The shape drawn at (x, y): the display list's dump and the measured box.
    std::string Draw(Shape& shape, int32_t x, int32_t y, const char* title) {
        // Passing true makes CalcBoundingBox draw as well as measure, so the call has to sit
        // between BeginRecording and EndRecording. It also writes the box into the shape, which is
        // why the shape is taken by non-const reference.
        DISPLIST list;
        list.BeginRecording(100);
        shape.CalcBoundingBox(x, y, true);
        list.EndRecording();
        return list.Dump(title) + BoxText(shape.boundingBox);
    }
};

// Each shape of the table is drawn at (1000, 2000); all dumps are kept in one expected file.
TEST_F(ShapeRendererTest, ShapesDrawTheirObjectsAtTheirScalesAndRotations) {
    // The order of the entries is the order of the dumps in the expected file, so moving, renaming
    // or adding a case changes that file too.
    const std::vector<std::pair<const char*, Shape>> cases = {
        {"line at half width", Build([](Shape& s) {
             // Full scale is 1000, so 500 across turns the 100 long line into one of 50.
             Start(s, 0, 0, 500);
             s.AddLine(100, 0);
             s.AddStroke();
         })},
        {"line turned a quarter about the object start", Build([](Shape& s) {
             // The object start lies 10 off the shape's origin, so a turn about the origin instead
             // of the object start would land elsewhere and change the dump.
             Start(s, 10, 0, 1000, 1000, kQuarterTurn);
             s.AddLine(100, 0);
             s.AddStroke();
         })},
        {"group at half holding an object at half", Build([](Shape& s) {
             // The two scales multiply: 400 x 0.5 x 0.5 = 100. If one of them were dropped, the
             // line would come out 200 long.
             Group(s, 0, 0, 500, 500);
             Start(s, 0, 0, 500, 500);
             s.AddLineWidth(64);
             s.AddLine(400, 0);
             s.AddStroke();
             s.AddGroupEnd();
         })},
        {"black triangle", Build([](Shape& s) {
             Start(s);
             s.AddLine(100, 0);
             s.AddLine(0, 100);
             s.AddLine(-100, 0);
             s.AddFill();
         })},
        {"white triangle outlined 1 MVPU", Build([](Shape& s) {
             Start(s);
             // White and the line width are set ahead of the path and have to hold until the fill
             // at the end, which draws both the interior and the outline.
             s.AppendOp(ShapeOp::White);
             s.AddLineWidth(64);
             s.AddLine(100, 0);
             s.AddLine(0, 100);
             s.AddLine(-100, 0);
             s.AddFill();
         })},
        {"filled rectangle without lines", Build([](Shape& s) {
             // There is no path here for the fill to close; the rectangle instruction alone has to
             // supply the area.
             Start(s);
             s.AddRectangle(40, 20);
             s.AddFill();
         })},
        {"stroked ellipse and rectangle, closed path", Build([](Shape& s) {
             Start(s);
             s.AddEllipse(60, 30);
             s.AddRectangle(20, 10);
             s.AddLine(50, 0);
             s.AddLine(0, 50);
             s.AddClosePath();
             s.AddStroke();
         })},
        {"dashed curve", Build([](Shape& s) {
             Start(s);
             s.AddDash(8, 4);
             s.AddCurve(20, 40, 80, 40, 100, 0);
             s.AddStroke();
         })},
        {"hidden object",
         [] {
             Shape s = Build([](Shape& b) {
                 Start(b);
                 b.AddLine(100, 0);
                 b.AddStroke();
             });
             // The flag is set on the start, instruction 0, and hides the whole object, its line
             // and stroke included. It is put in after building because Start has no parameter for
             // it.
             s.Instructions()[0].flag = 1;
             return s;
         }()},
    };
    std::string dump;
    for (const auto& [title, shape] : cases) {
        // The elements of the initializer list are const, while drawing writes the measured box
        // into the shape, so each case is drawn from a copy.
        Shape copy = shape;
        dump += Draw(copy, 1000, 2000, title);
    }
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/ShapeRenderer.txt");
}

TEST_F(ShapeRendererTest, TheMeasuredBoxIsAtFullSizeAndWrittenIntoTheStart) {
    // A shape without instructions measures as a box of no size at the given point, in 1/64 units,
    // and not as an inverted or stale one.
    Shape empty;
    EXPECT_EQ(empty.CalcBoundingBox(7, 9, false), 0);
    EXPECT_EQ(empty.boundingBox, (HiResRect{7 * 64, 9 * 64, 7 * 64, 9 * 64}));

    Shape line = Build([](Shape& s) {
        Start(s, 10, 20);
        // With no line width the box is exactly that of the end points: x from 10 to 10 + 100 =
        // 110 and y from 20 to 20 + 50 = 70. As y grows upward, 70 is the top.
        s.AddLineWidth(0);
        s.AddLine(100, 50);
        s.AddStroke();
    });
    line.CalcBoundingBox(0, 0, false);
    EXPECT_EQ(line.boundingBox, (HiResRect{10 * 64, 70 * 64, 110 * 64, 20 * 64}));
    EXPECT_EQ(line.GetWidth(), 100);
    // Measuring stores the result twice, in the shape's own box and in the start instruction, and
    // the two have to agree.
    HiResRect start;
    line.GetObjectBounds(0, start);
    EXPECT_EQ(start, line.boundingBox);

    // The horizontal zoom is doubled while the vertical one stays. The measured width must remain
    // 100, with the zoom kept separately in zoomHorizontal.
    GetGState().SetScale(200, 100, false, true);
    line.CalcBoundingBox(0, 0, false);
    EXPECT_EQ(line.GetWidth(), 100) << "at 200 % across the box is kept at 100 %";
    EXPECT_FLOAT_EQ(line.zoomHorizontal, 200);
}

TEST_F(ShapeRendererTest, HitTestsRunTheShapeAtItsLastPlace) {
    Shape open = Square(false), filled = Square(true);
    // Nothing is drawn here, yet this call is needed: the hit tests take the place from the last
    // measurement. Both squares now cover 100 to 200 in x and y.
    open.CalcBoundingBox(100, 100, false);
    filled.CalcBoundingBox(100, 100, false);
    // The expected value is the index of the instruction that was hit, or -1. At the corner (100,
    // 100) edges 1 and 4 meet and the later one is reported. The top edge is at 200, so y = 203 is
    // reached with a tolerance of 3 but not of 2. For a filled outline the tolerance does not
    // widen the area: a point 3 outside misses even with 5.
    struct Case {
        const char* what;
        Shape* shape;
        int32_t x, y, tolerance;
        int16_t expected;
    } cases[] = {
        {"inside a filled outline: its start", &filled, 150, 150, 0, 0},
        {"inside an open outline: nothing", &open, 150, 150, 0, -1},
        {"on the right edge: that line", &open, 200, 150, 0, 2},
        {"on a corner, no tolerance", &open, 100, 100, 0, 4},
        {"three off the top edge, tolerance 3", &open, 150, 203, 3, 3},
        {"three off the top edge, tolerance 2", &open, 150, 203, 2, -1},
        {"near a filled outline's edge, outside", &filled, 203, 150, 5, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shape->HitTestPoint(c.x, c.y, c.tolerance), c.expected) << c.what;

    SCVLIST<int32_t> crossings;
    EXPECT_EQ(open.FindLineCrossings(crossings, 150), 2);
    ASSERT_EQ(crossings.GetSize(), 2);
    EXPECT_EQ(crossings[0], 100);
    EXPECT_EQ(crossings[1], 200);

    // The 77 shows whether y was written. To the right of the square (x = 250) the call fails and
    // leaves y alone; to the left (x = 50) it succeeds with 0; through the square (x = 150) both
    // horizontal edges are met and the bottom one, drawn first, gives 100.
    int32_t y = 77;
    EXPECT_FALSE(open.FindYIntercept(250, y));
    EXPECT_EQ(y, 77);
    EXPECT_TRUE(open.FindYIntercept(50, y));
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(open.FindYIntercept(150, y));
    EXPECT_EQ(y, 100) << "the first crossing in drawing order: the bottom edge";

    // The rectangle test looks at the end points of lines. The first rectangle cuts the bottom
    // edge between x = 140 and 160, but the edge ends at 100 and 200, so it is no hit; the second
    // one holds the corner (200, 100).
    EXPECT_FALSE(open.HitTestRect(RECT{140, 120, 160, 80})) << "across a line, neither end inside";
    EXPECT_TRUE(open.HitTestRect(RECT{190, 110, 210, 90})) << "one end point inside";

    // The ellipse fills a box 60 wide and 40 high from the object start, so its centre is at x =
    // 30. The vertical line there also meets the bottom at 0, but the top is what comes back.
    Shape ellipse = Build([](Shape& s) {
        Start(s);
        s.AddEllipse(60, 40);
        s.AddStroke();
    });
    ellipse.CalcBoundingBox(0, 0, false);
    EXPECT_TRUE(ellipse.FindYIntercept(30, y));
    EXPECT_EQ(y, 40) << "the vertical line through the centre meets the top";
}

TEST_F(ShapeRendererTest, TheLaterOfTwoOverlappingObjectsIsHit) {
    // The instructions are start 0, rectangle 1, fill 2, start 3, rectangle 4, fill 5. The point
    // (75, 75) lies in both squares, 0 to 100 and 50 to 150, and the later one wins. A filled
    // rectangle answers with its own index, unlike an outline of lines, which answers with its
    // start.
    Shape two = Build([](Shape& s) {
        Start(s);
        s.AddRectangle(100, 100);
        s.AddFill();
        Start(s, 50, 50);
        s.AddRectangle(100, 100);
        s.AddFill();
    });
    two.CalcBoundingBox(0, 0, false);
    EXPECT_EQ(two.HitTestPoint(75, 75, 0), 4) << "the second object's filled rectangle";
    EXPECT_EQ(two.HitTestPoint(25, 25, 0), 1);
}

TEST_F(ShapeRendererTest, AStoredShapeDrawsAtItsPlaceAndScale) {
    Shape square = Square(false);
    // Save returns the number the shape was stored under. Number 6 is never stored in this test,
    // so the calls below that ask for it meet a missing shape.
    ASSERT_EQ(square.Save(5), 5);
    const RECT full = DrawShapeAt(nullptr, 300, 400, 5, nullptr, false, 100, 100);
    EXPECT_EQ(full.left, 300);
    EXPECT_EQ(full.right - full.left, 100);
    // A shape that cannot be found still gives a usable rectangle: it keeps the requested left
    // position and has no width.
    const RECT missing = DrawShapeAt(nullptr, 300, 400, 6, nullptr, false, 100, 100);
    EXPECT_EQ(missing.left, 300);
    EXPECT_EQ(missing.right, 300);
    const RECT none = DrawShapeAtScale(0, 0, 6, nullptr, false, 100, 100);
    EXPECT_EQ(none.right, 0);
}

TEST_F(ShapeRendererTest, WrappingInAGroupKeepsTheDrawing) {
    Shape shape = Square(false);
    // The shape must be measured before it is wrapped, since the new group start takes over the
    // box known at that moment.
    shape.CalcBoundingBox(0, 0, false);
    const HiResRect before = shape.boundingBox;
    shape.WrapInGroup();
    EXPECT_EQ(shape.Instructions()[0].tag, ShapeOp::StartGroup);
    EXPECT_EQ(shape.Instructions()[shape.GetInstructionCount() - 1].tag, ShapeOp::EndGroup);
    HiResRect group;
    // Index 0 is now the group start and no longer the object start. It has to hold the box
    // already, before the second measurement below shows that the group does not move or scale
    // anything.
    shape.GetObjectBounds(0, group);
    EXPECT_EQ(group, before);
    shape.CalcBoundingBox(0, 0, false);
    EXPECT_EQ(shape.boundingBox, before);
}

TEST_F(ShapeRendererTest, TheDesignerIsToldOfEveryDrawnPoint) {
    std::vector<std::string> points;
    // The hook is shared by all shapes and captures the local vector by reference, so it has to be
    // removed again before the test ends.
    SetShapePointHook([&](const ShapePointHookArgs& a) {
        points.push_back(std::to_string(a.instruction) + ":" + std::to_string(a.point) + "@" + std::to_string(a.x) +
                         "," + std::to_string(a.y));
    });
    Shape shape = Build([](Shape& s) {
        Start(s, 10, 10);
        s.AddMove(5, 0);
        s.AddCurve(0, 10, 10, 10, 10, 0);
        s.AddStroke();
    });
    shape.CalcBoundingBox(0, 0, false);
    SetShapePointHook(nullptr);
    // Each entry reads instruction:point@x,y. The start at (10, 10) reports nothing; the move by
    // (5, 0) gives (15, 10). Each curve step counts from the point before it: (0, 10) gives (15,
    // 20), (10, 10) gives (25, 30) and (10, 0) gives (35, 30).
    EXPECT_EQ(points, (std::vector<std::string>{"1:0@15,10", "2:0@15,20", "2:1@25,30", "2:2@35,30"}));
}

// A line of repeated characters fits as many as round(length / width) between its ends; the characters of "dc" run
// on and a line feed brings the next back under the first.
TEST_F(ShapeRendererTest, CharactersAndCharacterLinesAdvanceAlongTheirLine) {
    constexpr MENSORFONT kMusicFont{0, 24, 0};
    constexpr int32_t kWhole = 'w';
    // The width is measured in the current font, so the font must be set first, and it has to be
    // the same one that AddFont puts into the shapes below.
    SetCurrentFont(kMusicFont);
    const double width = GetCharWidth(*CurrentContext(), kWhole, 0);
    ASSERT_GT(width, 1);
    // A whole number of widths and one halfway between two counts. The length is rounded to an
    // integer first, which can push the halfway case to either side, so the expected count is
    // worked out from the rounded length and not from 10.5.
    for (const double lengthInWidths : {10.0, 10.5}) {
        const auto length = static_cast<int32_t>(std::lround(lengthInWidths * width));
        Shape line = Build([&](Shape& s) {
            Start(s);
            s.AddFont(kMusicFont.font, kMusicFont.size, kMusicFont.efx);
            s.AddCharLine(length, 0, 0, 0, kWhole);
            s.AddStroke();
        });
        const std::string dump = Draw(line, 0, 0, "character line");
        EXPECT_EQ(CountOccurrences(dump, "DLDATA_DRAWCHAR"), static_cast<int>(std::lround(length / width)))
            << lengthInWidths;
    }

    std::vector<RECT> boxes;
    // The hook is called for drawn characters only: four are added below, but the line feed (10)
    // draws nothing, so three boxes arrive.
    SetShapeCharacterHook([&](int16_t, const RECT& box) { boxes.push_back(box); });
    Shape text = Build([&](Shape& s) {
        Start(s, 100, 500);
        s.AddFont(kMusicFont.font, kMusicFont.size, kMusicFont.efx);
        s.AddDrawChar(kWhole);
        s.AddDrawChar(kWhole);
        s.AddDrawChar(10);
        s.AddDrawChar(kWhole);
        s.AddStroke();
    });
    text.CalcBoundingBox(0, 0, true);
    SetShapeCharacterHook(nullptr);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].left, 100);
    // Box edges are integers while the character width is fractional, hence the tolerance of one
    // unit.
    EXPECT_NEAR(boxes[1].left, 100 + width, 1);
    EXPECT_EQ(boxes[2].left, 100) << "after the line feed";
    EXPECT_LT(boxes[2].bottom, boxes[0].bottom);
}

// A line with arrowheads at both ends is drawn 12 units inside its ends; each arrowhead (here the stored shape 7:
// a filled triangle pointing along +x with its tip at its origin) is drawn turned toward its end with its tip on it.
TEST_F(ShapeRendererTest, ArrowheadsSitOnTheTrueEndsOfAShortenedLine) {
    // From the origin the path runs to (-20, 10), then (-20, -10) and back to (0, 0), which puts
    // the tip on the origin, the point that is placed on the line's end.
    Shape head = Build([](Shape& s) {
        Start(s);
        s.AddLine(-20, 10);
        s.AddLine(0, -20);
        s.AddLine(20, 10);
        s.AddFill();
    });
    // The line refers to its arrowheads by number, so the head must be stored before the line is
    // drawn.
    ASSERT_EQ(head.Save(7), 7);
    const int16_t arrows[6] = {2, 2, 7, 0, 7, 0};
    Shape line = Build([&](Shape& s) {
        Start(s);
        s.AddArrowheads(arrows);
        s.AddLine(200, 0);
        s.AddStroke();
    });
    // The line's true ends are at x = 1000 and 1200. Shortened by 12 at each end, its stroke runs
    // from 1012 to 1188, while the two tips stay on the true ends.
    const std::string dump = Draw(line, 1000, 1000, "arrows");
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/ShapeArrowheads.txt");
    EXPECT_EQ(CountOccurrences(dump, "DLDATA_POLYCURVE"), 3) << "the line and two arrowheads";
}

} // namespace

namespace {

// An older shape that opens with a line gets a start in front, which takes the box the upgraded shape measures.
TEST_F(ShapeRendererTest, AnUpgradedShapesAddedStartTakesItsMeasuredBox) {
    // The instructions are put together by hand because the shape has to begin with a line and
    // carry the older revision number, which a shape made with Start would not.
    Shape old;
    PATHINST line;
    line.tag = ShapeOp::RelLine;
    line.revNum = 1;
    line.numData = 2;
    old.InsertInstruction(0, &line);
    old.Operands()[0].l = 100;
    old.Operands()[0].f = 100;
    PATHINST stroke;
    stroke.tag = ShapeOp::Stroke;
    stroke.revNum = 1;
    old.AppendInstruction(&stroke);
    old.AddEnd();
    // The upgrade inserts the start at index 0 and moves the line behind it. No measurement is
    // requested in this test, so the box read below has to come from the upgrade itself.
    ASSERT_TRUE(old.UpgradeInstructionRevisions());
    ASSERT_EQ(old.Instructions()[0].tag, ShapeOp::StartObject);
    HiResRect box;
    old.GetObjectBounds(0, box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 100 * 64);
}

} // namespace
