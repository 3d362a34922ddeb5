/*
 * Checks the segment list and the line list directly, without fonts or a device. Segments are
 * ordered by the text index where they start, and each line entry is the index of its first
 * segment, so a line list is of use only while bound to a segment list. The tests cover searching,
 * shifting and editing these lists and converting between sub-units and MVPU.
 */
#include "Mensor/Nutx/TextSegments.h"

#include <gtest/gtest.h>

namespace {
// Only the starts are set and the other fields keep their defaults. Starts are appended as given,
// so equal ones are possible.
TEXT_SEGMENT_LIST Starts(std::initializer_list<int32_t> starts) {
    TEXT_SEGMENT_LIST list;
    for (int32_t s : starts) {
        TEXTSEGMENT g;
        g.start = s;
        list.Append(g);
    }
    return list;
}
} // namespace

TEST(TextSegmentsTest, FindSegmentTakesTheLastStartAtOrBeforeTheIndex) {
    // The two segments at 5 show what the flag does: index 5 or 8 finds segment 1 with true and
    // segment 2 with false.
    const TEXT_SEGMENT_LIST list = Starts({2, 5, 5, 9});
    struct Case {
        int32_t index;
        bool first;
        int expected;
    } cases[] = {{-5, true, -1}, {0, true, -1}, {1, false, -1}, {2, true, 0}, {4, true, 0},  {5, true, 1},
                 {5, false, 2},  {8, true, 1},  {8, false, 2},  {9, true, 3}, {100, true, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(list.FindSegment(c.index, c.first), c.expected) << c.index << " " << c.first;
    // When the list starts at 0, a negative index counts as 0. When it starts at 2, an index below
    // 2 has no segment and gives -1.
    EXPECT_EQ(Starts({0, 4}).FindSegment(-5, true), Starts({0, 4}).FindSegment(0, true));
    EXPECT_EQ(TEXT_SEGMENT_LIST().FindSegment(3, true), -1);
    EXPECT_EQ(TEXT_SEGMENT_LIST().SegmentHolding(3), nullptr);
}

TEST(TextSegmentsTest, ShiftingStartsAfterADeletionNeverPassesTheDeletionPoint) {
    TEXT_SEGMENT_LIST list = Starts({0, 4, 6, 10});
    // Starts after 3 move back by 4 but stop at 3: 4 and 6 both become 3, and 10 becomes 6.
    list.ShiftStarts(3, -4); // units 3..7 deleted
    EXPECT_EQ(+list[0].start, 0);
    EXPECT_EQ(+list[1].start, 3);
    EXPECT_EQ(+list[2].start, 3);
    EXPECT_EQ(+list[3].start, 6);
    TEXT_SEGMENT_LIST all = Starts({0, 4});
    all.ShiftStarts(-1, 2);
    EXPECT_EQ(+all[0].start, 2);
    TEXT_SEGMENT_LIST before = Starts({5, 8});
    before.ShiftStarts(2, 3); // before the first segment: nothing
    EXPECT_EQ(+before[0].start, 5);
    EXPECT_EQ(+before[1].start, 8);
}

TEST(TextSegmentsTest, SetLineBottomTakesTheLowestRoundedBottom) {
    TEXT_SEGMENT_LIST list = Starts({0, 3});
    list[0].bottom = -666; // -10.4 MVPU
    list[1].bottom = -806; // -12.6 MVPU
    // Each bottom is rounded before the lowest is taken, -10 and -13 here, and the result is
    // written back to both segments as -832 sub-units.
    EXPECT_EQ(list.SetLineBottom(0, 5, true, 0), -13);
    EXPECT_EQ(+list[0].bottom, -13 * 64);
    EXPECT_EQ(+list[1].bottom, -13 * 64);
    EXPECT_EQ(list.SetLineBottom(3, 2, true, 7), 7); // empty range
}

TEST(TextSegmentsTest, ConversionsRoundHalvesAwayFromZeroAndKeepSentinels) {
    struct Case {
        int32_t sub, whole;
    } cases[] = {
        {32, 1}, {31, 0}, {-32, -1}, {-31, 0}, {64 * 7 + 33, 8}, {kEmptyLow, kEmptyLow}, {kEmptyHigh, kEmptyHigh}};
    for (const Case& c : cases)
        EXPECT_EQ(SubUnitsToMVPU(c.sub), c.whole) << c.sub;
    // The edges are multiplied by 64, except a sentinel, which passes through unchanged. The
    // baseline stays in MVPU and the width is left at 0.
    const TEXTSEGMENT s = TEXTSEGMENT::FromMVPU(3, 10, kEmptyHigh, 20, -5, -4);
    EXPECT_EQ(+s.left, 640);
    EXPECT_EQ(+s.top, kEmptyHigh);
    EXPECT_EQ(+s.bottom, -320);
    EXPECT_EQ(+s.baseline, -4);
    EXPECT_EQ(+s.width, 0);
}

TEST(TextSegmentsTest, ListEditsCheckTheirIndexes) {
    TEXT_SEGMENT_LIST list = Starts({0, 4});
    EXPECT_FALSE(list.DeleteSegments(2, 1));
    EXPECT_FALSE(list.DeleteSegments(-1, 1));
    EXPECT_TRUE(list.DeleteSegments(1, 9)); // cut to the end
    EXPECT_EQ(list.GetSize(), 1);
    // Inserting at 3 into a list of one segment first fills places 1 and 2, which makes four in
    // all.
    EXPECT_TRUE(list.InsertSegments(3, 1, nullptr)); // the gap fills with default segments
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list[1], TEXTSEGMENT());
    TEXTSEGMENT out;
    EXPECT_FALSE(list.SegmentAt(4, out));
    EXPECT_EQ(list.NextSegmentStart(3), -1);
    int32_t width, left, right;
    TEXT_SEGMENT_LIST().Widest(width, left, right);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(left, kEmptyLow);
    EXPECT_EQ(right, kEmptyHigh);
}

TEST(TextSegmentsTest, PointsFindTheirLineAndSegment) {
    TEXT_SEGMENT_LIST segments;
    segments.Append(TEXTSEGMENT::FromMVPU(0, 0, 0, 100, -20, -15));
    segments.Append(TEXTSEGMENT::FromMVPU(5, 120, 0, 200, -20, -15));
    segments.Append(TEXTSEGMENT::FromMVPU(9, 0, -20, 200, -40, -35));
    TEXT_LINE_LIST lines;
    lines.Bind(&segments);
    lines.Append(0);
    lines.Append(2);
    struct Case {
        POINT point;
        int line, segment;
    } cases[] = {{{50, 30}, 0, 0},   {{150, 30}, 0, 1}, {{150, -10}, 0, 1},
                 {{-10, -10}, 0, 0}, {{50, -25}, 1, 2}, {{50, -500}, 1, 2}};
    for (const Case& c : cases) {
        // Starting from -2, a value the search would not give, shows up a result that was never
        // written.
        int line = -2, segment = -2;
        // A point outside goes to the nearest line: above to the first, below to the last. Its x
        // then picks the segment.
        EXPECT_TRUE(lines.FindLineAtPoint(c.point, line, segment, nullptr));
        EXPECT_EQ(line, c.line) << c.point.x << "," << c.point.y;
        EXPECT_EQ(segment, c.segment) << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(lines.LineOfSegment(1), 0);
    EXPECT_EQ(lines.LineOfSegment(2), 1);
    EXPECT_EQ(TEXT_LINE_LIST().LineOfSegment(0), -1);
    lines.ShiftLines(0, 3);
    EXPECT_EQ(lines[0], 0);
    EXPECT_EQ(lines[1], 5);
}

TEST(TextSegmentsTest, ACopiedLineListKeepsItsOwnBinding) {
    TEXT_SEGMENT_LIST a, b;
    TEXT_LINE_LIST first;
    first.Bind(&a);
    first.Append(0);
    TEXT_LINE_LIST second;
    second.Bind(&b);
    // Assignment copies the entries but keeps the target's binding, while copy construction leaves
    // the new list unbound, so its owner has to call Bind.
    second = first;
    EXPECT_EQ(second.Segments(), &b);
    EXPECT_EQ(second.GetSize(), 1);
    TEXT_LINE_LIST copy(first);
    EXPECT_EQ(copy.Segments(), nullptr);
}
