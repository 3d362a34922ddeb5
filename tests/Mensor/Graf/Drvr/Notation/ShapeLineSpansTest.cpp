// The stretches of a line inside a frame shape, from the shape's drawn outline, and a text block that flows inside
// the shape of its definition.
#include "PageLayoutFixture.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/Graf/Drvr/Layout/Pages/ShapeLineSpans.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// A closed outline through the points (relative steps from (0, 0)), stroked, measured at the origin.
Shape Outline(std::initializer_list<std::pair<int32_t, int32_t>> steps) {
    Shape s;
    const HiResRect none;
    s.AddObjectStart(0, 0, none.left, none.top, none.right, none.bottom, kShapeFullScale, kShapeFullScale, 0, 0, 0);
    for (const auto& [dx, dy] : steps)
        s.AddLine(dx, dy);
    s.AddStroke();
    s.AddEnd();
    s.CalcBoundingBox(0, 0, false);
    return s;
}

class ShapeLineSpansTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        BeginBitmap(72);
    }
};

} // namespace

TEST_F(ShapeLineSpansTest, ALineCrossingAShapeGivesItsInsideStretchesNarrowedByTheMargin) {
    // A box 0-400 wide, 0 to -200 high, and a U whose two arms rise from -200 to 0 with a gap 100-300 above -100.
    Shape box = Outline({{400, 0}, {0, -200}, {-400, 0}, {0, 200}});
    Shape u = Outline({{100, 0}, {0, -100}, {200, 0}, {0, 100}, {100, 0}, {0, -200}, {-400, 0}, {0, 200}});
    struct Case {
        const char* name;
        Shape* shape;
        int32_t y, margin64;
        std::vector<std::pair<int32_t, int32_t>> spans;
    } cases[] = {
        {"across the box", &box, -100, 0, {{0, 400}}},
        {"along the box's top edge", &box, 0, 0, {{0, 400}}},
        {"with a margin of 10", &box, -100, 640, {{10, 390}}},
        {"a margin wider than half the box", &box, -100, 64 * 250, {}},
        {"above the box", &box, 10, 0, {}},
        {"below the box", &box, -201, 0, {}},
        {"through both arms", &u, -50, 0, {{0, 100}, {300, 400}}},
        {"under the arms", &u, -150, 0, {{0, 400}}},
    };
    for (const Case& c : cases) {
        TEXT_SPAN_LIST spans;
        spans.Append(TEXTISECT{-1, -1});
        EXPECT_EQ(GetShapeLineSpans(*c.shape, c.y, c.margin64, spans), static_cast<int>(c.spans.size())) << c.name;
        ASSERT_EQ(spans.GetSize(), static_cast<int>(c.spans.size()) + 1) << c.name << ": spans are appended";
        for (size_t i = 0; i < c.spans.size(); ++i) {
            EXPECT_EQ(spans[static_cast<int>(i) + 1].left, c.spans[i].first) << c.name;
            EXPECT_EQ(spans[static_cast<int>(i) + 1].right, c.spans[i].second) << c.name;
        }
    }
    Shape empty;
    TEXT_SPAN_LIST none;
    EXPECT_EQ(GetShapeLineSpans(empty, 0, 0, none), 0) << "no outline";
    EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(ShapeLineSpansTest, TheTextOfABlockFramedByAShapeFlowsInsideTheShape) {
    // A right triangle, 400 wide along its top and 400 high: at the height y it holds 0 .. 400 + y.
    constexpr int16_t kTriangle = 7;
    ASSERT_TRUE(Outline({{400, 0}, {-400, -400}, {0, 400}}).Save(kTriangle));
    const char16_t* text = u"Words flow inside the shape of the frame, each line ending where its outline crosses the "
                           u"line, so that the lines grow shorter toward the triangle's lower corner.";
    auto layout = [&](int16_t shape, bool normalised = true) {
        FORMATTED_TEXT_BLOCK block;
        block.SetFromCaretText(text, MENSORFONT{1, 12, 0}, TextColor{}, 0, true);
        block.definition.width = 400;
        block.definition.shapeID = shape;
        block.definition.flag |= TextBlockFlag::WordWrap;
        if (!normalised)
            block.definition.flag &= static_cast<uint16_t>(~TextBlockFlag::FirstLineFromAscent);
        block.LoadFrameShape();
        block.Layout();
        return block;
    };
    const FORMATTED_TEXT_BLOCK shaped = layout(kTriangle), boxed = layout(0);
    ASSERT_NE(shaped.frameShape, nullptr);
    EXPECT_EQ(boxed.frameShape, nullptr);
    EXPECT_EQ(shaped.frame.right, 400);
    EXPECT_EQ(shaped.frame.bottom, -400) << "the frame is the shape's box";
    EXPECT_TRUE(shaped.AlignmentApplies()) << "a normalised shape is aligned like a rectangle";
    EXPECT_FALSE(layout(kTriangle, false).AlignmentApplies());
    EXPECT_TRUE(layout(0, false).AlignmentApplies());
    ASSERT_GT(shaped.lines.GetSize(), 3);
    ASSERT_GT(boxed.lines.GetSize(), 3);
    const int32_t shapedFourth = shaped.segments[shaped.lines[3]].start;
    const int32_t boxedFourth = boxed.segments[boxed.lines[3]].start;
    EXPECT_LT(shapedFourth, boxedFourth) << "the narrowing lines hold less of the text";
    int inside = 0;
    for (int s = 0; s < shaped.segments.GetSize(); ++s) {
        const TEXTSEGMENT segment = shaped.segments[s];
        // Below the shape the frame is open (and those lines are not drawn).
        if (segment.width == 0 || segment.baseline < -400)
            continue;
        ++inside;
        const int32_t right = SubUnitsToMVPU(segment.left + segment.width), limit = 400 + segment.baseline;
        EXPECT_LE(right, limit) << "segment " << s << " stays inside the triangle at its baseline";
    }
    EXPECT_GT(inside, 3);

    // A copy owns a shape of its own; a shape that cannot be loaded leaves the frame rectangular.
    FORMATTED_TEXT_BLOCK copy = shaped;
    ASSERT_NE(copy.frameShape, nullptr);
    EXPECT_NE(copy.frameShape.get(), shaped.frameShape.get());
    FORMATTED_TEXT_BLOCK missing = layout(kTriangle + 1);
    EXPECT_EQ(missing.frameShape, nullptr);
    EXPECT_EQ(missing.frame.right, 400);
    EXPECT_EQ(missing.lines.GetSize(), boxed.lines.GetSize());
}
