// The keyboard of the MIDI window's note ruler: seven white keys of 3 or 4 pixels an octave of 24, separators across
// the strip, doubled over two thirds of it where a black key lies between two white keys; nothing outside the clip.

#include "Scv/MidiTool/KeyboardRuler.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr RECT kStrip{10, 60, 40, 140};
constexpr int32_t kMiddleC = 100;

// The separators across the strip by y, each with whether it is doubled.
std::map<int32_t, bool> Separators(const MidiGraphMarks& marks) {
    std::map<int32_t, bool> separators;
    for (const MidiGraphMark& m : marks)
        if (m.y1 == m.y2 && m.x1 == kStrip.left && m.x2 == kStrip.right)
            separators.emplace(m.y1, false);
    for (const MidiGraphMark& m : marks)
        if (m.y1 == m.y2 && m.x1 == kStrip.left && m.x2 == kStrip.left + (kStrip.right - kStrip.left) * 2 / 3 &&
            separators.count(m.y1 + 1))
            separators[m.y1 + 1] = true;
    return separators;
}

TEST(KeyboardRuler, WhiteKeysOfThreeOrFourPixelsAnOctaveOf24) {
    MidiGraphMarks marks;
    DrawKeyboardRuler(marks, RECT{0, 0, 200, 200}, kStrip, kMiddleC);
    const std::map<int32_t, bool> separators = Separators(marks);
    // From middle C up: C 3, D 4, E 3, F 3, G 4, A 4, B 3 pixels; down: B 3, A 4, G 4, F 3, E 3, D 4, C 3.
    const std::map<int32_t, bool> octave = {{76, false}, {79, true},   {83, true},   {87, true},  {90, false},
                                            {93, true},  {97, true},   {100, false}, {103, true}, {107, true},
                                            {111, true}, {114, false}, {117, true},  {121, true}, {124, false}};
    for (const auto& [y, doubled] : octave) {
        ASSERT_EQ(separators.count(y), 1u) << "a separator at " << y;
        EXPECT_EQ(separators.at(y), doubled) << "the separator at " << y;
    }
    // Every separator lies inside the strip, and the right edge is closed from its top to its bottom.
    EXPECT_GE(separators.begin()->first, kStrip.top);
    EXPECT_LE(separators.rbegin()->first, kStrip.bottom);
    int32_t edge = 0;
    for (const MidiGraphMark& m : marks)
        if (m.x1 == kStrip.right && m.x2 == kStrip.right)
            edge += std::abs(m.y2 - m.y1);
    EXPECT_EQ(edge, separators.rbegin()->first - kStrip.top);
}

TEST(KeyboardRuler, NothingOutsideTheClip) {
    MidiGraphMarks marks;
    DrawKeyboardRuler(marks, RECT{50, 0, 200, 200}, kStrip, kMiddleC);
    EXPECT_TRUE(marks.empty());
    DrawKeyboardRuler(marks, RECT{0, 150, 200, 200}, kStrip, kMiddleC);
    EXPECT_TRUE(marks.empty());
}

} // namespace

namespace {

// The keyboard icon: a frame of eight points with cut corners round a box, centred; nothing outside the clip.
TEST(KeyboardRuler, TheKeyboardSymbolIsAFrameOfEightPointsRoundABox) {
    MidiGraphMarks marks;
    DrawKeyboardSymbol(marks, RECT{0, 0, 200, 200}, RECT{20, 20, 40, 40});
    ASSERT_EQ(marks.size(), 12u);
    // The frame closes on itself: each line starts where the one before ended.
    for (size_t i = 0; i < 8; ++i) {
        const MidiGraphMark& line = marks[i];
        const MidiGraphMark& next = marks[(i + 1) % 8];
        EXPECT_EQ(line.x2, next.x1);
        EXPECT_EQ(line.y2, next.y1);
    }
    EXPECT_EQ(marks[0].x1, 23) << "centred: 14 pixels wide in a rectangle of 20";
    EXPECT_EQ(marks[0].y1, 27);
    EXPECT_EQ(marks[8].x1, 25);
    EXPECT_EQ(marks[8].y1, 27);
    MidiGraphMarks none;
    DrawKeyboardSymbol(none, RECT{50, 50, 100, 100}, RECT{20, 20, 40, 40});
    EXPECT_TRUE(none.empty());
}

TEST(KeyboardRuler, TheRubberLineAndTheRemainingTime) {
    MidiGraphMarks marks;
    DrawRubberLine(marks, 40, RECT{0, 0, 20, 10});
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].x1, 10);
    EXPECT_EQ(marks[0].y1, 5);
    EXPECT_EQ(marks[0].x2, 20);
    EXPECT_EQ(marks[0].y2, 5);
    const struct {
        int32_t end, now, left;
    } cases[] = {{100, 40, 60}, {100, 100, 0}, {100, 150, 0}, {0x7FFFFFFF, 5, 0x7FFFFFFF}};
    for (const auto& c : cases)
        EXPECT_EQ(RemainingTime(c.end, c.now), c.left) << c.end << " " << c.now;
}

} // namespace
