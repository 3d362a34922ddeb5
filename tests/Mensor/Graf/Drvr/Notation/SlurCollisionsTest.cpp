// A slur's curve reshaped clear of the obstacles under it.
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeDrawContext.h"
#include "support/Mensor/File/ScoreRecords.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class SlurCollisionsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // The curves here lie off any staff.
        GetDocOptions().slurAvoidStaffLines = false;
    }
};

// A flat slur from (0, 0) to (480, 0) with its control points 60 above the chord.
FBezier FlatSlur(int32_t dir) {
    return FBezier(DPOINT{0, 0}, DPOINT{100, 60.0 * dir}, DPOINT{380, 60.0 * dir}, DPOINT{480, 0});
}

bool SameCurve(const FBezier& a, const FBezier& b) {
    for (int i = 0; i < 4; ++i)
        if (a.p[i].x != b.p[i].x || a.p[i].y != b.p[i].y)
            return false;
    return true;
}

// The box of a notehead in 1/64 MVPU at 100 percent.
EHRECT HeadBox(int32_t x, int32_t y) {
    return EHRECT{x * 64, (y + 12) * 64, (x + 24) * 64, (y - 12) * 64};
}

TEST_F(SlurCollisionsTest, ObstacleBoxesBecomePointsWithTheirClearance) {
    const float scale[2] = {100, 100};
    const DOCOPTIONBLOCK& o = GetDocOptions();
    struct Case {
        int32_t kind;
        bool atEnd;
        int count;
        int32_t margin;
    } cases[] = {{SlurObstacle::Entry, false, 8, o.slurObstacleClearance},
                 {SlurObstacle::Entry, true, 8, 0},
                 {SlurObstacle::Stem, false, 2, o.slurObstacleClearance},
                 {SlurObstacle::Accidental, true, 8, o.slurAccidentalClearance}};
    for (const Case& c : cases) {
        SSDRAWCONTEXT_SLUR context;
        context.AddObstacleBox(c.kind, HeadBox(100, 0), scale, c.atEnd);
        ASSERT_EQ(context.contour.GetSize(), c.count) << "kind " << c.kind;
        int32_t top = INT32_MIN;
        for (int i = 0; i < context.contour.GetSize(); ++i)
            top = std::max(top, context.contour[i].y);
        EXPECT_EQ(top, 12 + c.margin) << "kind " << c.kind;
    }
    SSDRAWCONTEXT_SLUR empty;
    empty.AddObstacleBox(SlurObstacle::Entry, kEmptyHiResRect, scale, false);
    EXPECT_EQ(empty.contour.GetSize(), 0);
}

TEST_F(SlurCollisionsTest, ContourEndsFrameThePointsBetweenThem) {
    SSDRAWCONTEXT_SLUR context;
    for (int32_t x : {300, -20, 120, 480, 600})
        context.contour.Append(EPOINT{x, 10});
    context.AddContourEnds(EPOINT{0, 0}, EPOINT{480, 0});
    ASSERT_EQ(context.contour.GetSize(), 4);
    const int32_t xs[] = {0, 120, 300, 480};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(context.contour[i].x, xs[i]);
}

TEST_F(SlurCollisionsTest, ASlurWithNothingBeyondItsChordStaysAsItIs) {
    for (int32_t dir : {1, -1}) {
        SSDRAWCONTEXT_SLUR context;
        context.direction = dir;
        // A point exactly on the chord and one on the far side are no obstacles.
        context.contour.Append(EPOINT{240, 0});
        context.contour.Append(EPOINT{200, -30 * dir});
        context.AddContourEnds(EPOINT{0, 0}, EPOINT{480, 0});
        FBezier curve = FlatSlur(dir);
        const FBezier before = curve;
        EXPECT_FALSE(context.AvoidCollisions(curve));
        EXPECT_TRUE(SameCurve(curve, before));
    }
}

TEST_F(SlurCollisionsTest, ASlurLiftsClearOfAHighNoteUnderIt) {
    const float scale[2] = {100, 100};
    for (bool controlsFirst : {true, false}) {
        GetDocOptions().slurRaiseControlsFirst = controlsFirst;
        for (int32_t dir : {1, -1}) {
            SCOPED_TRACE(testing::Message() << "controls first " << controlsFirst << ", dir " << dir);
            SSDRAWCONTEXT_SLUR context;
            context.direction = dir;
            // A notehead in the middle that reaches past the flat curve.
            context.AddObstacleBox(SlurObstacle::Entry, HeadBox(228, 50 * dir), scale, false);
            context.AddContourEnds(EPOINT{0, 0}, EPOINT{480, 0});
            FBezier curve = FlatSlur(dir);
            const EPOINT* points = context.contour.GetPointer(0);
            ASSERT_FALSE(SlurClearanceTest(curve, points, context.contour.GetSize(), dir, nullptr));
            EXPECT_TRUE(context.AvoidCollisions(curve));
            EXPECT_TRUE(SlurClearanceTest(curve, points, context.contour.GetSize(), dir, nullptr));
            // The curve went further out on its own side.
            EXPECT_GT(dir * (curve.p[1].y + curve.p[2].y), 120);
        }
    }
}

// The farthest reach of the curve on its side and where along it that is.
DPOINT SlurPeak(const FBezier& curve, int32_t dir) {
    DPOINT peak{0, -1e9};
    for (int i = 0; i <= 200; ++i) {
        const double t = i / 200.0, u = 1 - t;
        const double x = u * u * u * curve.p[0].x + 3 * u * u * t * curve.p[1].x + 3 * u * t * t * curve.p[2].x +
                         t * t * t * curve.p[3].x;
        const double y = u * u * u * curve.p[0].y + 3 * u * u * t * curve.p[1].y + 3 * u * t * t * curve.p[2].y +
                         t * t * t * curve.p[3].y;
        if (dir * y > peak.y)
            peak = DPOINT{x, dir * y};
    }
    return peak;
}

TEST_F(SlurCollisionsTest, ASlurClearsAHighNoteCloselyWithItsPeakTowardIt) {
    const float scale[2] = {100, 100};
    constexpr int32_t kSpace = 24, kHeadTop = 82;
    // A high notehead near the start, in the middle and near the end of a slur twenty spaces wide.
    struct Case {
        int32_t headX;
        double peakFrom, peakTo;
    } cases[] = {{60, 0, 200}, {228, 160, 320}, {396, 280, 480}};
    for (const Case& c : cases)
        for (int32_t dir : {1, -1}) {
            SCOPED_TRACE(testing::Message() << "head at " << c.headX << ", dir " << dir);
            SSDRAWCONTEXT_SLUR context;
            context.direction = dir;
            context.AddObstacleBox(SlurObstacle::Entry, HeadBox(c.headX, 70 * dir), scale, false);
            context.AddContourEnds(EPOINT{0, 0}, EPOINT{480, 0});
            FBezier curve = FlatSlur(dir);
            EXPECT_TRUE(context.AvoidCollisions(curve));
            EXPECT_TRUE(
                SlurClearanceTest(curve, context.contour.GetPointer(0), context.contour.GetSize(), dir, nullptr));
            const DPOINT peak = SlurPeak(curve, dir);
            // Clear of the head by its margin and at most a space more (the even curve stood nearly three spaces
            // over a head near an end); the highest point over the head's side.
            EXPECT_LE(peak.y - kHeadTop, kSpace * 7 / 4);
            EXPECT_GE(peak.x, c.peakFrom);
            EXPECT_LE(peak.x, c.peakTo);
        }
}

TEST_F(SlurCollisionsTest, ASteepChordTurnsToTheMaximumAngleOnlyWhenSomethingLiesBeyondIt) {
    SSDRAWCONTEXT_SLUR context;
    context.direction = 1;
    FBezier steep(DPOINT{0, 0}, DPOINT{20, 120}, DPOINT{80, 200}, DPOINT{100, 200});
    context.LimitAngle(steep, 1);
    const double angle = std::atan2(steep.p[3].y - steep.p[0].y, steep.p[3].x - steep.p[0].x) * 180 / Pi;
    EXPECT_NEAR(angle, GetDocOptions().slurMaxAngle / 100.0, 0.01);
    SSDRAWCONTEXT_SLUR empty;
    empty.direction = 1;
    empty.AddContourEnds(EPOINT{0, 0}, EPOINT{100, 200});
    FBezier untouched(DPOINT{0, 0}, DPOINT{20, 120}, DPOINT{80, 200}, DPOINT{100, 200});
    const FBezier before = untouched;
    EXPECT_FALSE(empty.AvoidCollisions(untouched));
    EXPECT_TRUE(SameCurve(untouched, before));
}

} // namespace
