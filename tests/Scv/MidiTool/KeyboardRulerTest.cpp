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
