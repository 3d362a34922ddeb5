/*
 * Checks the bounding boxes gathered while drawing, the list of areas to repaint, and the Bézier
 * geometry behind slurs and paths. Boxes reach a started recorder through AddBounds or through a
 * context's drawing calls, and they depend on the zoom, pen width and bounds-only flag held in the
 * shared graphics state. Page boxes have y growing upwards, so their top is the larger value. The
 * curve tests work on plain points and need none of that state.
 */
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/Curves.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/GState.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

// Runs on the clean-state fixture because tests here change the shared GState.
class BoundsTest : public CleanStateTest {};

TEST_F(BoundsTest, BoxesAreNormalisedAndStoppingAnEmptyRecorderMergesNothing) {
    BoundsRecorder outer;
    outer.Start(1);
    {
        BoundsRecorder inner;
        inner.Start(2);
        inner.Stop(true);
        EXPECT_TRUE(IsEmptyFloatRect(inner.GetBoundsF()));
    }
    EXPECT_TRUE(IsEmptyFloatRect(outer.GetBoundsF()));
    // The arguments are top, left, bottom, right. Top 10 lies below bottom 20, so the recorder
    // swaps them.
    AddBounds(10, 0, 20, 5);
    FRECT r = outer.GetBoundsF();
    EXPECT_FLOAT_EQ(r.left, 0);
    EXPECT_FLOAT_EQ(r.top, 20);
    EXPECT_FLOAT_EQ(r.right, 5);
    EXPECT_FLOAT_EQ(r.bottom, 10);
    outer.Stop(false);
    AddBounds(100, 100, 200, 200); // no recorder: ignored
}

TEST_F(BoundsTest, BoxesAddedAtAnotherZoomAreRescaled) {
    GState& g = GetGState();
    BoundsRecorder r;
    r.Start(0);
    g.xZoom = g.yZoom = 100;
    AddBounds(10, 0, 0, 10);
    AddBounds(20, 0, 0, 20);
    g.xZoom = g.yZoom = 200;
    // The zoom changed from 100 to 200, so the recorded right edge of 20 is first scaled by
    // 100/200. The new box reaches only 5 and does not widen the result.
    AddBounds(5, 0, 0, 5);
    EXPECT_FLOAT_EQ(r.GetBoundsF().right, 10); // 20 halved, then the third box
    r.Stop(false);
    EXPECT_FLOAT_EQ(r.GetBoundsF().right, 20); // doubled back to zoomed units
}

TEST_F(BoundsTest, RectangleScalingKeepsTheEmptyMarker) {
    RECT empty = EmptyIntRect;
    ScalePageRect(empty, 1, 3);
    EXPECT_TRUE(IsEmptyIntRect(empty));
    RECT r{0, 64, 64, 0};
    // A divisor of 0 leaves the rectangle as it was, while 64 * 1 / 3 below gives 21.
    ScalePageRect(r, 1, 0);
    EXPECT_EQ(r.right, 64);
    ScalePageRect(r, 1, 3);
    EXPECT_EQ(r.top, 21);
    EXPECT_EQ(r.right, 21);
}

TEST_F(BoundsTest, RepaintRectanglesMergeOnlyWhenTheUnionIsNoLarger) {
    UpdateRectList list;
    list.AddRect({0, 0, 10, 10});
    list.AddRect({100, 100, 110, 110});
    EXPECT_EQ(list.Count(), 2);
    // The union with the first rectangle is 10 by 15. It replaces that entry, so the count stays
    // at 2.
    list.AddRect({0, 5, 10, 15}); // union 150 <= 100 + 100
    EXPECT_EQ(list.Count(), 2);
    RECT merged;
    ASSERT_TRUE(list.GetRect(0, &merged));
    EXPECT_EQ(merged.bottom, 15);
    // The union with the second rectangle would be 15 by 15, so this one gets an entry of its own.
    list.AddRect({95, 95, 105, 105}); // union 225 > 100 + 100
    EXPECT_EQ(list.Count(), 3);
    EXPECT_FALSE(list.GetRect(3, &merged));
}

TEST_F(BoundsTest, ATinyPageRectangleRepaintsAtLeastFourDeviceUnits) {
    GetGState().SetScale(100, 100, false, true);
    UpdateRectList list;
    ASSERT_TRUE(list.AddPageRect({0, 1, 1, 0}));
    RECT r;
    list.GetRect(0, &r);
    EXPECT_GE(r.right - r.left, 4);
    // In device units y grows downwards, so here bottom is the larger value, unlike in the page
    // rectangle passed in.
    EXPECT_GE(r.bottom - r.top, 4);
}

TEST_F(BoundsTest, BoundsOnlyLineAddsItsBoxWidenedByHalfThePen) {
    GState& g = GetGState();
    g.SetOutputType(OutputType::Screen);
    EGraphicsContext& c = *g.current;
    c.pen.width = 4;
    // Makes the drawing calls below report their boxes to the active recorder.
    g.boundsOnly = true;
    BoundsRecorder r;
    r.Start(0);
    c.LineWithBounds(0, 0, 100, 0);
    FRECT box = r.GetBoundsF();
    EXPECT_FLOAT_EQ(box.left, -2);
    EXPECT_FLOAT_EQ(box.top, 2);
    EXPECT_FLOAT_EQ(box.right, 102);
    EXPECT_FLOAT_EQ(box.bottom, -2);
    r.Stop(false);

    BoundsRecorder beam;
    beam.Start(0);
    c.BeamWithBounds(0, 10, 50, 20, 6, 0, 0, 0);
    FRECT b = beam.GetBoundsF();
    EXPECT_FLOAT_EQ(b.top, 20);
    // The lower end at y 10 less the thickness of 6 gives 4. The pen's half width is not added to
    // a beam.
    EXPECT_FLOAT_EQ(b.bottom, 4);
    beam.Stop(false);

    BoundsRecorder poly;
    poly.Start(0);
    c.pen.width = 1.9f;
    DPointList one;
    one.SetSize(1);
    c.PolylineOrBounds(one);
    // A single point draws no line, so it adds no box.
    EXPECT_TRUE(IsEmptyFloatRect(poly.GetBoundsF()));
    DPointList two;
    two.SetSize(2);
    two[1] = {10, 10};
    c.PolylineOrBounds(two);
    // Half of 1.9 is 0.95, but the box grows by a whole unit: 0 - 1 on the left and 10 + 1 at the
    // top.
    EXPECT_FLOAT_EQ(poly.GetBoundsF().left, -1);
    EXPECT_FLOAT_EQ(poly.GetBoundsF().top, 11);
    poly.Stop(false);
}

TEST(CurveTest, ASlurBendingLeftGetsItsInnerCurve) {
    FSlur slur(FBezier({0, 0}, {250, 200}, {750, 200}, {1000, 0}), 0, 20, 0, 20, 4);
    EXPECT_TRUE(slur.bendsLeft);
    // The inner curve runs backwards, from the slur's end to its start, so both curves form one
    // outline. The tip is moved 4 units at right angles to the end direction (250, -200), whose
    // length is about 320: x is 1000 - 4 * 200 / 320 = 997.5 and y is -4 * 250 / 320 = -3.12.
    EXPECT_NEAR(slur.q[0].x, 997.50, 0.01);
    EXPECT_NEAR(slur.q[0].y, -3.12, 0.01);
    EXPECT_NEAR(slur.q[1].x, 750, 1e-6);
    // The inner control points lie 20 below the outer ones: 200 - 20 = 180.
    EXPECT_NEAR(slur.q[1].y, 180, 1e-6);
    EXPECT_NEAR(slur.q[2].x, 250, 1e-6);
    EXPECT_NEAR(slur.q[2].y, 180, 1e-6);
    EXPECT_NEAR(slur.q[3].x, 2.50, 0.01);
    EXPECT_NEAR(slur.q[3].y, -3.12, 0.01);
}

TEST(CurveTest, LengthsModesAndPaths) {
    DPOINT straight[4] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    EXPECT_DOUBLE_EQ(ArcLength(straight, 0.01), 30);
    FBezier relative({10, 10}, {5, 0}, {5, 0}, {5, 0}, BezierMode::Relative);
    relative.SetMode(BezierMode::Absolute);
    EXPECT_EQ(relative.p[1], (DPOINT{15, 10}));
    // Each relative offset counts from the point before it, so three steps of 5 lead from 10 to
    // 25.
    EXPECT_EQ(relative.p[3], (DPOINT{25, 10}));

    ePolyCurve path;
    // A curve needs a current point, so on an empty path it is refused and nothing is added.
    EXPECT_FALSE(path.CurveTo({1, 1}, {2, 2}, {3, 3}));
    EXPECT_EQ(path.GetCount(), 0);
    path.MoveTo({1, 1});
    // A move directly after a move replaces it.
    path.MoveTo({2, 2});
    EXPECT_EQ(path.GetCount(), 1);
    EXPECT_EQ(path.GetLastPoint(), (DPOINT{2, 2}));
    path.LineTo({5, 6});
    path.CurveTo({7, 9}, {8, -1}, {10, 2});
    DRECT r{};
    path.GetBounds(r);
    // The bounds take in the control points (7, 9) and (8, -1), so they can be larger than the
    // drawn curve.
    EXPECT_EQ(r.top, 9);
    EXPECT_EQ(r.bottom, -1);
    EXPECT_EQ(r.right, 10);
    path.MoveTo({0, 0});
    path.TrimTrailingMoves();
    EXPECT_EQ(path.GetCount(), 3);
    ePolyCurve moves;
    moves.LineTo({1, 1});
    EXPECT_EQ(moves.GetCount(), 1);
    ePolyCurve only;
    only.MoveTo({1, 1});
    only.TrimTrailingMoves();
    EXPECT_EQ(only.GetCount(), 0);
}

TEST(CurveTest, SplittingAndTheParameterAtALength) {
    DPOINT straight[4] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    int32_t half = 15;
    // The length is passed by reference and comes back as the part the curve could not cover, here
    // 15 - 15 = 0.
    double t = ParameterAtLength(straight, half);
    EXPECT_NEAR(t, 0.5, 1e-9);
    EXPECT_EQ(half, 0);
    int32_t beyond = 40;
    EXPECT_NEAR(ParameterAtLength(straight, beyond), 1, 1e-9);
    EXPECT_EQ(beyond, 10); // the curve covers 30 of 40
    DPOINT curve[4] = {{0, 0}, {10, 30}, {40, 30}, {50, 0}};
    DPOINT first[4];
    DPOINT rest[4] = {curve[0], curve[1], curve[2], curve[3]};
    // The second part overwrites the input array, which is why a copy of the curve is passed. The
    // parts meet at parameter 0.25, the point (10.625, 16.875).
    SplitAt(rest, 0.25, first);
    EXPECT_EQ(first[0], curve[0]);
    EXPECT_EQ(first[3], rest[0]);
    EXPECT_EQ(rest[3], curve[3]);
    EXPECT_NEAR(ArcLength(first, 1e-6) + ArcLength(rest, 1e-6), ArcLength(curve, 1e-6), 1e-3);
}
