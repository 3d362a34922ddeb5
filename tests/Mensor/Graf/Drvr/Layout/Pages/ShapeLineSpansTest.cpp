/*
 * Checks where a horizontal line runs inside a closed outline. Each outline is built from plain
 * points together with its bounds in 64ths, and a table of lines and margins is then run over a
 * box and a U shape. The spans found are compared with the expected left and right ends, and the
 * list passed in must keep what it already held.
 */
#include "Mensor/Graf/Drvr/Layout/Pages/ShapeLineSpans.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Both forms must agree, so the bounds are worked out from the points. Heights grow upwards, hence
// the maximum for the top and the minimum for the bottom.
ShapeOutline Outline(std::vector<POINT> points) {
    ShapeOutline shape;
    shape.points = std::move(points);
    for (const POINT& p : shape.points) {
        shape.bounds64.left = std::min<LONG>(shape.bounds64.left, p.x * 64);
        shape.bounds64.right = std::max<LONG>(shape.bounds64.right, p.x * 64);
        shape.bounds64.top = std::max<LONG>(shape.bounds64.top, p.y * 64);
        shape.bounds64.bottom = std::min<LONG>(shape.bounds64.bottom, p.y * 64);
    }
    return shape;
}

} // namespace

TEST(ShapeLineSpansTest, ALineCrossingAShapeGivesItsInsideStretchesNarrowedByTheMargin) {
    // A box 0-400 wide, 0 to -200 high, and a U whose two arms rise from -200 to 0 with a gap 100-300 above -100.
    const ShapeOutline box = Outline({{0, 0}, {400, 0}, {400, -200}, {0, -200}});
    const ShapeOutline u =
        Outline({{0, 0}, {100, 0}, {100, -100}, {300, -100}, {300, 0}, {400, 0}, {400, -200}, {0, -200}});
    // The margin is in 64ths and narrows a span at both ends: 640 is 10, so 0-400 becomes 10-390.
    // A margin of 250 would put the left end at 250 and the right at 150, so no span is left.
    struct Case {
        const char* name;
        const ShapeOutline* shape;
        int32_t y, margin64;
        std::vector<std::pair<int32_t, int32_t>> spans;
    } cases[] = {
        {"across the box", &box, -100, 0, {{0, 400}}},
        {"with a margin of 10", &box, -100, 640, {{10, 390}}},
        {"a margin wider than half the box", &box, -100, 64 * 250, {}},
        {"above the box", &box, 10, 0, {}},
        {"below the box", &box, -201, 0, {}},
        {"through both arms", &u, -50, 0, {{0, 100}, {300, 400}}},
        {"under the arms", &u, -150, 0, {{0, 400}}},
    };
    for (const Case& c : cases) {
        // One entry is put in beforehand. The return value counts only the new spans, which
        // therefore start at index 1.
        std::vector<LineSpan> spans{{-1, -1}};
        EXPECT_EQ(GetShapeLineSpans(*c.shape, c.y, c.margin64, spans), static_cast<int>(c.spans.size())) << c.name;
        ASSERT_EQ(spans.size(), c.spans.size() + 1) << c.name << ": spans are appended";
        for (size_t i = 0; i < c.spans.size(); ++i) {
            EXPECT_EQ(spans[i + 1].left, c.spans[i].first) << c.name;
            EXPECT_EQ(spans[i + 1].right, c.spans[i].second) << c.name;
        }
    }
    std::vector<LineSpan> none;
    EXPECT_EQ(GetShapeLineSpans(ShapeOutline{}, 0, 0, none), 0) << "no outline";
    EXPECT_TRUE(none.empty());
}
