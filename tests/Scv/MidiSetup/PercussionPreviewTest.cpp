// The percussion note preview: a staff of four spaces centred in its rectangle, staff positions in half spaces from
// the first ledger line below it, and the ledger lines a position needs; drawn, the lines and the note show.
#include "Scv/MidiSetup/PercussionPreview.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the geometry of the percussion preview first and its pixels after that. The first two
// tests call the helpers that count ledger lines and turn a staff position into a y; the last
// paints into a small bitmap and reads pixels back at places worked out with the same helpers.
TEST(PercussionPreviewTest, PositionsNeedLedgerLinesBeyondTheStaffOnly) {
    struct Case {
        int16_t position;
        int ledgers;
    };
    // The sign tells the side: lines above the staff count up from 1, those below it down from -1.
    // Positions 13 and -1 lie just beyond a ledger line, so they need no more lines than 12 and 0.
    for (const Case c :
         {Case{12, 1}, {13, 1}, {14, 2}, {11, 0}, {10, 0}, {6, 0}, {2, 0}, {1, 0}, {0, -1}, {-1, -1}, {-2, -2}})
        EXPECT_EQ(PercussionLedgerLines(c.position), c.ledgers) << c.position;
}

TEST(PercussionPreviewTest, TheStaffIsCentredAndPositionsStepByHalfASpace) {
    const RECT rect{0, 10, 40, 90};
    const double space = 8;
    const PercussionPreviewLines lines = PercussionPreviewLinesIn(rect, space);
    EXPECT_DOUBLE_EQ(lines.topLine, 10 + (80 - 32) / 2.0);
    // With the top line at 34 the base is 74, and each position up takes off 4 pixels, so position
    // 7 lands at 74 - 28 = 46.
    EXPECT_DOUBLE_EQ(lines.base, lines.topLine + 5 * space) << "position 0 a space below the bottom line";
    EXPECT_DOUBLE_EQ(PercussionPositionY(lines, space, 10), lines.topLine) << "the top line";
    EXPECT_DOUBLE_EQ(PercussionPositionY(lines, space, 2), lines.topLine + 4 * space) << "the bottom line";
    EXPECT_DOUBLE_EQ(PercussionPositionY(lines, space, 7), lines.topLine + 1.5 * space);
}

TEST(PercussionPreviewTest, ASquareNoteAndItsLedgerLineAreDrawnOnTheStaff) {
    const std::unique_ptr<GdiDC> dc = GdiDC::CreateBitmap(40, 80);
    ASSERT_TRUE(dc);
    dc->FillRect(0, 0, 40, 80, 0xFFFFFF);
    const PercussionPreviewLines lines =
        DrawPercussionStaffPreview(*dc, RECT{0, 0, 40, 80}, 8, 12, 0, nullptr, true, true);
    auto dark = [&](int x, double y) { return (dc->GetPixel(x, static_cast<int>(y)) & 0xFF) < 0x80; };
    // Here the top line is at 24 and position 12 at 64 - 48 = 16, so the last check probes y 20,
    // midway between them.
    EXPECT_TRUE(dark(2, lines.topLine + 0.5)) << "a staff line at the left edge";
    EXPECT_TRUE(dark(20, PercussionPositionY(lines, 8, 12))) << "the note on its ledger line";
    EXPECT_TRUE(dark(14, PercussionPositionY(lines, 8, 12) + 0.5)) << "the ledger line beside the note";
    EXPECT_FALSE(dark(2, PercussionPositionY(lines, 8, 12) + 0.5)) << "the ledger line only under the note";
    EXPECT_FALSE(dark(14, (PercussionPositionY(lines, 8, 12) + lines.topLine) / 2)) << "nothing below the ledger";
}

} // namespace
