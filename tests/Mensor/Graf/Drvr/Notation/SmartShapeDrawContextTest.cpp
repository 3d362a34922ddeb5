// Drawing contexts of smart shapes, their connection tables, the slur contour, the break rule and the matching of
// stored end adjustments.
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SlurGeometry.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "support/Mensor/File/ScoreRecords.h"

#include <gtest/gtest.h>

namespace {

class SmartShapeDrawContextTest : public ScoreTest {};

// With typed false the type number stays in the shape but its valid flag is cleared, giving a
// shape whose type must not be relied on.
SmartShape ShapeOfType(int16_t type, bool typed = true) {
    SmartShape shape(type, 0);
    if (!typed)
        shape.flags &= ~SmartShapeFlag::TypeValid;
    return shape;
}

TEST_F(SmartShapeDrawContextTest, EachShapeGetsTheContextOfItsKind) {
    // The last two rows carry a slur and a glissando type without the valid flag and must fall
    // back to the plain context, so the flag counts before the number does.
    struct Case {
        int16_t type;
        bool typed;
        int32_t kind;
    } cases[] = {{SmartShapeType::SlurDown, true, SSDrawContextKind::Slur},
                 {SmartShapeType::DashedSlurAuto, true, SSDrawContextKind::Slur},
                 {SmartShapeType::BendHat, true, SSDrawContextKind::Slur},
                 {SmartShapeType::TabSlide, true, SSDrawContextKind::TabSlide},
                 {SmartShapeType::Glissando, true, SSDrawContextKind::Glissando},
                 {SmartShapeType::BendCurve, true, SSDrawContextKind::BendCurve},
                 {SmartShapeType::WordExtension, true, SSDrawContextKind::WordExt},
                 {SmartShapeType::LyricHyphen, true, SSDrawContextKind::Hyphen},
                 {SmartShapeType::Crescendo, true, SSDrawContextKind::Plain},
                 {SmartShapeType::SlurUp, false, SSDrawContextKind::Plain},
                 {SmartShapeType::Glissando, false, SSDrawContextKind::Plain}};
    for (const Case& c : cases) {
        std::unique_ptr<SSDRAWCONTEXT> context = CreateDrawContext(ShapeOfType(c.type, c.typed));
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->kind, c.kind) << "type " << c.type << (c.typed ? "" : " untyped");
        // A new context has no side chosen yet (0) and no bend interval (-1), whatever its kind.
        EXPECT_EQ(context->direction, 0);
        EXPECT_EQ(context->bendInterval, -1);
    }
}

TEST_F(SmartShapeDrawContextTest, TheConnectionKeyGivesThePlacementTagAndTheEndsConnectionType) {
    SSDRAWCONTEXT_SLUR slur;
    slur.direction = -1;
    slur.startConnection = 4; // (3, 0, -12)
    slur.endConnection = 7;   // (7, -12, 24)
    // Both values start at -5 to show which ones are written. The second argument selects the end:
    // -1 writes only the placement tag, 0 adds the connection type of the start row and 1 that of
    // the end row. The type comes from the table, so row 4 gives 3, not 4.
    int32_t key[2] = {-5, -5};
    slur.GetConnectionKey(key, -1);
    EXPECT_EQ(key[0], SSPlacementTag::Below);
    EXPECT_EQ(key[1], -5) << "the tag alone";
    slur.GetConnectionKey(key, 0);
    EXPECT_EQ(key[1], 3);
    slur.GetConnectionKey(key, 1);
    EXPECT_EQ(key[1], 7);
    // The plain context has no connection table, so even when asked for an end it writes the tag
    // and leaves the second value alone.
    SSDRAWCONTEXT plain;
    plain.direction = 1;
    int32_t plainKey[2] = {0, -5};
    plain.GetConnectionKey(plainKey, 0);
    EXPECT_EQ(plainKey[0], SSPlacementTag::Above);
    EXPECT_EQ(plainKey[1], -5);
    // A hyphen has no placement either: its tag is 0, and the preset -1 shows that it was really
    // written.
    SSDRAWCONTEXT_HYPHEN hyphen;
    int32_t hyphenKey[2] = {-1, -5};
    hyphen.GetConnectionKey(hyphenKey, 1);
    EXPECT_EQ(hyphenKey[0], 0);
    EXPECT_EQ(hyphenKey[1], -5);
}

TEST_F(SmartShapeDrawContextTest, AResetSlurContextIsAsNew) {
    SSDRAWCONTEXT_SLUR slur;
    slur.direction = 1;
    slur.startConnection = 12, slur.endConnection = 13;
    slur.startBox = EHRECT{1, 2, 3, 0};
    slur.contour.Append(EPOINT{4, 5});
    slur.Reset();
    EXPECT_EQ(slur.kind, SSDrawContextKind::Slur);
    EXPECT_EQ(slur.direction, 0);
    EXPECT_EQ(slur.startConnection, 0);
    // The default rows differ: the start returns to row 0 and the end to row 1, so clearing both
    // to zero would not give a new context.
    EXPECT_EQ(slur.endConnection, 1);
    EXPECT_TRUE(IsEmptyRect(slur.startBox));
    EXPECT_TRUE(IsEmptyRect(slur.endBox));
    EXPECT_EQ(slur.contour.GetSize(), 0);
}

TEST_F(SmartShapeDrawContextTest, ResettingTheOptionsRestoresEveryDefaultConnectionTable) {
    const struct {
        int table;
        const SSCONNECTION* defaults;
    } tables[] = {{SSConnectionTable::Slur, kDefaultSlurConnections},
                  {SSConnectionTable::TabSlide, kDefaultTabSlideConnections},
                  {SSConnectionTable::Glissando, kDefaultGlissandoConnections},
                  {SSConnectionTable::BendCurve, kDefaultBendCurveConnections},
                  {SSConnectionTable::WordExtension, kDefaultWordExtConnections}};
    // Only the last row of each table is overwritten, which also shows that the reset reaches the
    // end of the table. All rows are compared afterwards.
    for (const auto& t : tables)
        ASSERT_TRUE(SetConnectionRow(t.table, GetConnectionRowCount(t.table) - 1, SSCONNECTION{99, 98, 97}));
    EXPECT_FALSE(SetConnectionRow(SSConnectionTable::Hyphen, 0, SSCONNECTION{99, 98, 97}))
        << "the hyphen table is fixed";
    ResetDocumentOptions();
    for (const auto& t : tables)
        for (int row = 0; row < GetConnectionRowCount(t.table); ++row) {
            SSCONNECTION live;
            ASSERT_TRUE(GetConnectionRow(t.table, row, live));
            EXPECT_EQ(live.connectionType, t.defaults[row].connectionType) << "table " << t.table << " row " << row;
            EXPECT_EQ(live.xOffset, t.defaults[row].xOffset);
            EXPECT_EQ(live.yOffset, t.defaults[row].yOffset);
        }
    // The glissando table has rows 0 and 1, so 2 is the first index past its end and must be
    // refused.
    SSCONNECTION outside;
    EXPECT_FALSE(GetConnectionRow(SSConnectionTable::Glissando, 2, outside));
}

TEST_F(SmartShapeDrawContextTest, TheSlurContourFollowsTheSpanBetweenTheEnds) {
    // The insets are shares of the span in 1/2048, so 614 is about 30 percent. Longer slurs get a
    // smaller share and a greater height: 461 and 66 at a span of 576, 328 and 88 at 1440.
    // Direction -1 negates the height, while 0 keeps it positive and sets neither of the two side
    // bits in the flags.
    struct Case {
        int32_t span;
        int32_t direction;
        int16_t inset, height;
        uint16_t flags;
    } cases[] = {{30, 1, 614, 16, 0x4200},    {36, 0, 614, 16, 0x4000},   {576, 1, 461, 66, 0x4200},
                 {576, -1, 461, -66, 0x4100}, {1440, 1, 328, 88, 0x4200}, {864, 1, 410, 72, 0x4200}};
    const SmartShape slur = ShapeOfType(SmartShapeType::SlurAuto);
    for (const Case& c : cases) {
        SSDRAWCONTEXT_SLUR context;
        context.direction = c.direction;
        SmartShapeCtlAdj adj;
        ASSERT_TRUE(CalcSlurContour(slur, context, EPOINT{100, 50}, EPOINT{100 + c.span, 50}, adj));
        EXPECT_EQ(adj.x1, c.inset) << "span " << c.span;
        EXPECT_EQ(adj.x2, -c.inset);
        EXPECT_EQ(adj.y1, c.height) << "span " << c.span << " dir " << c.direction;
        EXPECT_EQ(adj.y2, c.height);
        EXPECT_EQ(adj.ctlFlags, c.flags);
    }
    // For a shape that is no slur the call fails and must leave the caller's adjustment as it was.
    SmartShapeCtlAdj untouched{1, 2, 3, 4, 5};
    SSDRAWCONTEXT plain;
    EXPECT_FALSE(CalcSlurContour(ShapeOfType(SmartShapeType::Crescendo), plain, EPOINT{}, EPOINT{500, 0}, untouched));
    EXPECT_EQ(untouched.x1, 1);
}

TEST_F(SmartShapeDrawContextTest, AStoredEndAdjustmentAppliesAsMadeOrMirroredForTheOtherPlacement) {
    // The flags hold the connection type the adjustment was made for in their low bits, next to
    // the active and placement bits.
    const uint16_t madeAboveOnType1 = SmartShapeAdjFlag::Active | SmartShapeAdjFlag::TagAbove | 1;
    // The result is 0 when the adjustment is not applied, 2 when it is used as made and 3 when it
    // is mirrored. In the first case an adjustment made above on type 1 meets a slur below on type
    // 3, its counterpart, so the y offset 7 becomes -7 and x stays 4. Type 2 is no counterpart, so
    // the second case is dropped.
    struct Case {
        uint16_t flags;
        int32_t direction;
        int32_t endRow;
        int expected;
        int32_t dy;
    } cases[] = {
        {madeAboveOnType1, -1, 5, 3, -7},                                     // below, row type 3: mirrored
        {madeAboveOnType1, -1, 15, 0, 0},                                     // below, row type 2: not applied
        {madeAboveOnType1, 1, 1, 2, 7},                                       // as made
        {static_cast<uint16_t>(SmartShapeAdjFlag::Active | 3), -1, 5, 2, 7},  // any placement, same type
        {static_cast<uint16_t>(SmartShapeAdjFlag::TagAbove | 1), 1, 1, 0, 0}, // not active
    };
    for (const Case& c : cases) {
        SSDRAWCONTEXT_SLUR context;
        context.direction = c.direction;
        context.endConnection = c.endRow;
        EPOINT out{-1, -1};
        EXPECT_EQ(ApplyStoredEndAdjustment(SmartShapeBreakAdj{4, 7, c.flags}, 1, context, out), c.expected)
            << "flags " << c.flags << " row " << c.endRow;
        if (c.expected != 0) {
            EXPECT_EQ(out.x, 4);
            EXPECT_EQ(out.y, c.dy);
        }
    }
}

TEST_F(SmartShapeDrawContextTest, AnOpenSlurEndKeepsClearOfTheStaff) {
    IMTRACKER staff;
    staff.topLine = 1000;
    staff.bottomLine = 904;
    const int16_t clearance = GetDocOptions().slurBreakClearance;
    // The staff reaches from 904 to 1000. A middle piece with a direction is put at the clearance
    // beyond the staff line on its side, whatever its y was. A first or last piece moves only if
    // it is too near: 950 goes up to 1000 plus the clearance, 1100 stays. Without a direction y is
    // kept.
    struct Case {
        int kind;
        int32_t direction;
        int32_t y, expected;
    } cases[] = {{SSSegmentKind::Middle, 1, 500, 1000 + clearance},
                 {SSSegmentKind::Middle, -1, 1500, 904 - clearance},
                 {SSSegmentKind::Middle, 0, 950, 950},
                 {SSSegmentKind::First, 1, 950, 1000 + clearance},
                 {SSSegmentKind::First, 1, 1100, 1100},
                 {SSSegmentKind::Last, -1, 950, 904 - clearance},
                 {SSSegmentKind::Last, 0, 850, 850}};
    for (const Case& c : cases) {
        SSDRAWCONTEXT_SLUR context;
        context.direction = c.direction;
        SmartShapeEndPoint point{200, c.y, 0, 1};
        PlaceSlurBreakEnd(point, true, c.kind, context, staff);
        EXPECT_EQ(point.y, c.expected) << "kind " << c.kind << " dir " << c.direction << " y " << c.y;
        // The left offset is added in every case, even where y is left alone.
        EXPECT_EQ(point.x, 200 + GetDocOptions().slurBreakLeftOffset);
    }
}

TEST_F(SmartShapeDrawContextTest, MeasureAttachedShapesTakeThePlacementOfTheirType) {
    const struct {
        int16_t type;
        int32_t direction;
    } cases[] = {
        {SmartShapeType::SlurAuto, 0}, {SmartShapeType::SlurDown, -1},          {SmartShapeType::SlurUp, 1},
        {SmartShapeType::OctaveUp, 1}, {SmartShapeType::SolidBracketBelow, -1}, {SmartShapeType::Crescendo, 0}};
    for (const auto& c : cases) {
        const SmartShape shape = ShapeOfType(c.type);
        // Starting from false makes sure that the call itself reports success.
        bool ok = false;
        std::unique_ptr<SSDRAWCONTEXT> context = MakeDrawContext(shape, 1, nullptr, nullptr, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(context->direction, c.direction) << "type " << c.type;
    }
}

// Each piece of a shape over several systems takes its own stored control points: the single adjustment on one
// system, the start term's on the first, the centre record's in the middle and the end term's on the last; one
// made for the other placement is used with its heights negated.
TEST_F(SmartShapeDrawContextTest, EachPieceTakesTheControlPointsStoredForIt) {
    // Each record gets its own pair of numbers, 1 and 11, 2 and 12 and so on, so the values that
    // come back tell which record was used.
    SmartShape hairpin = ShapeOfType(SmartShapeType::Crescendo);
    const uint16_t active = SmartShapeAdjFlag::Active;
    hairpin.singleCtlAdj = SmartShapeCtlAdj{1, 11, 0, 0, static_cast<uint16_t>(active | SmartShapeAdjFlag::TagAbove)};
    hairpin.startTerm.segCtlAdj = SmartShapeCtlAdj{2, 12, 0, 0, active};
    hairpin.endTerm.segCtlAdj = SmartShapeCtlAdj{3, 13, 0, 0, active};
    CenterShape center;
    center.ctlAdj = SmartShapeCtlAdj{4, 14, 0, 0, active};
    // The single adjustment was made for a shape above, so direction -1 turns 11 into -11 but
    // keeps x. The last case has no centre record: the call reports that nothing was stored and
    // fills in the default control point.
    const struct {
        int kind;
        int32_t direction;
        const CenterShape* center;
        int32_t x1, y1;
        bool stored;
    } cases[] = {{SSSegmentKind::Whole, 1, nullptr, 1, 11, true},
                 {SSSegmentKind::Whole, -1, nullptr, 1, -11, true},
                 {SSSegmentKind::First, 0, nullptr, 2, 12, true},
                 {SSSegmentKind::Middle, 0, &center, 4, 14, true},
                 {SSSegmentKind::Last, 0, nullptr, 3, 13, true},
                 {SSSegmentKind::Middle, 0, nullptr, 0, GetDocOptions().toolT141C11W0, false}};
    for (const auto& c : cases) {
        SSDRAWCONTEXT context;
        context.direction = c.direction;
        SmartShapeSegmentPoints points;
        EXPECT_EQ(GetCtlAdjForSegment(hairpin, c.kind, c.center, context, points), c.stored);
        EXPECT_EQ(points.ctl[0], c.x1) << "kind " << c.kind << " dir " << c.direction;
        EXPECT_EQ(points.ctl[1], c.y1) << "kind " << c.kind << " dir " << c.direction;
    }
    // Slur insets are in 1/2048 of the span between the ends.
    SmartShape slur = ShapeOfType(SmartShapeType::SlurUp);
    // Without this flag the span is the horizontal distance alone, 1124 - 100 = 1024. The ends
    // differ by 300 in height to make that visible: measured along the chord the span would be
    // about 1067 and the inset about 213 instead of 205.
    slur.flags &= ~SmartShapeFlag::SpanByDistance;
    SSDRAWCONTEXT_SLUR context;
    context.direction = 1;
    SmartShapeSegmentPoints points;
    points.start = SmartShapeEndPoint{100, 0, 0, 1};
    points.end = SmartShapeEndPoint{1124, 300, 0, 1};
    // No adjustment is stored in this slur, so the call returns false, yet the points are still
    // filled from the computed contour. Only the insets are scaled by the span; the height 72 is
    // used as it is.
    EXPECT_FALSE(GetCtlAdjForSegment(slur, SSSegmentKind::Whole, nullptr, context, points));
    EXPECT_EQ(points.ctl[0], 205) << "410 of 2048 of 1024";
    EXPECT_EQ(points.ctl[2], -205);
    EXPECT_EQ(points.ctl[1], 72);
}

} // namespace
