/*
 * Lays out caret text in the fixture's block types and checks the lines, segments, hit tests,
 * drawing, editing and storage that result. Most tests pass text through the fixture's Make, then
 * compare segment fields with hand-counted values or compare two DumpLayout strings. Segment edges
 * and widths are in sub-units, 64 to one MVPU, while baselines, bounds and frame sizes are in
 * whole MVPU. Y rises up the page, so positions below a block's top are negative. The fixture
 * leaves a 96 dpi bitmap drawing open, and a test that draws on another device has to end that
 * drawing first.
 */
#include "TextLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/CaretBuilders.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Util/ProgramFolders.h"
#include "support/ScratchFolder.h"

#include <vector>

namespace {
constexpr int kLeft = 0, kRight = 1, kCentre = 2, kFull = 3;

// Width and height are in MVPU, 288 to the inch, and 0 leaves that side unbounded. Other tests
// pick rows of the table by number, such as kTable[3] for the fully justified text, so a row put
// in the middle changes what they run on.
struct BlockCase {
    const char* name;
    const char16_t* text;
    int16_t width, height;
    int justification;
    MENSORFONT font;
};

// The table of blocks: every justification, a narrow frame, mixed fonts and sizes, a word longer than its frame,
// an empty block and tabs.
const BlockCase kTable[] = {
    {"left", u"Left justified text wraps inside a frame of three inches.", 864, 0, kLeft, {1, 14, 0}},
    {"centre", u"Centred lines share the slack on both sides of the frame.", 864, 0, kCentre, {1, 14, 0}},
    {"right", u"Right justified lines end on the frame's right edge.", 864, 0, kRight, {1, 14, 0}},
    {"full",
     u"Fully justified lines are spread to the frame's width, but the last line is not.",
     864,
     0,
     kFull,
     {1, 14, 0}},
    {"narrow", u"A narrow frame wraps every word", 150, 0, kLeft, {2, 12, 0}},
    {"mixed", u"Small ^size(28)Large ^font(Arial)^size(18)Sans ^size(10)tiny", 0, 0, kLeft, {1, 12, 0}},
    {"longword", u"Incomprehensibilities overflow", 200, 0, kLeft, {1, 16, 0}},
    {"empty", u"", 300, 0, kLeft, {1, 14, 0}},
    {"tabs", u"one\ttwo\tthree\rfour\tfive", 0, 0, kLeft, {3, 12, 0}},
};

// Needs one block for each table row. The blocks are refilled from their caret text on each call,
// so the same vector can be drawn a second time on another device.
void DrawTable(std::vector<ALIGNED_TEXT_BLOCK>& blocks) {
    int32_t y = kPageHeightMVPU - 144;
    for (size_t i = 0; i < std::size(kTable); ++i) {
        const BlockCase& c = kTable[i];
        ALIGNED_TEXT_BLOCK& block = blocks[i];
        block.SetFromCaretText(c.text, c.font, TextColor{}, c.justification, true);
        block.definition.width = c.width;
        block.definition.height = c.height;
        block.definition.flag |= TextBlockFlag::WordWrap;
        block.definition.stdLineLo = 64; // a 1-MVPU border around each block
        block.Layout();
        block.SetAnchor(144, y, TextAlign::LeftOrTop, TextAlign::LeftOrTop);
        block.Place();
        block.Draw(false, nullptr, 0, 0);
        // The bottom is negative, so adding it moves down the page: a bottom of -100 takes y from
        // 3024 to 2884, which leaves 40 MVPU between blocks.
        y += block.bounds.bottom - 40;
    }
}
} // namespace

// One pass over the table gives both dumps: the layout is read from the blocks and the drawing
// from the display list that recorded them. Both comparisons come before the optional images,
// which lay the same blocks out again.
TEST_F(TextLayoutTest, TheTableOfBlocksLaysOutAndDrawsAsExpected) {
    std::vector<ALIGNED_TEXT_BLOCK> blocks(std::size(kTable));
    DISPLIST list;
    list.BeginRecording(100);
    DrawTable(blocks);
    list.EndRecording();
    std::string dump;
    for (size_t i = 0; i < std::size(kTable); ++i)
        dump += std::string("block ") + kTable[i].name + "\n" + DumpLayout(blocks[i]);
    ExpectTextDump(dump, "BlockTableLayout.txt");
    ExpectTextDump(list.Dump("text blocks"), "BlockTableDrawing.txt");
    if (const char* folder = std::getenv("SCV_TEXT_IMAGES")) {
        ASSERT_TRUE(dc->WritePng(std::string(folder) + "/text-blocks.png"));
        // The state is still drawing on the fixture's bitmap, so that drawing ends before the
        // PDF's begins. TearDown tests IsDrawing and therefore copes with a drawing that is
        // already closed.
        GetGState().EndDrawing();
        const std::string pdf = std::string(folder) + "/text-blocks.pdf";
        // 612 by 792 at 72 dpi is the same 8.5 by 11 inch page as the bitmap's 816 by 1056 at 96
        // dpi, so DrawTable's MVPU positions fit both.
        auto file = GdiDC::CreatePdf(pdf, 612, 792, 72);
        ASSERT_TRUE(file);
        GState& g = GetGState();
        ASSERT_TRUE(g.BeginDrawingOn(file.get(), 100, OutputType::Screen, 0));
        g.SetOrigin(0, 0);
        g.SetPageHeight(792);
        DrawTable(blocks);
        g.EndDrawing();
    }
}

TEST_F(TextLayoutTest, JustifiedLinesFillTheFrameAndOthersStayInside) {
    for (const BlockCase& c : kTable) {
        // An unbounded block has no frame edge to measure against, and left lines have no slack to
        // place, which leaves the centre, right and full rows.
        if (c.width == 0 || c.justification == kLeft)
            continue;
        FORMATTED_TEXT_BLOCK block;
        Make(block, c.text, c.width, c.height, c.justification, c.font);
        for (int s = 0; s < block.segments.GetSize(); ++s) {
            const TEXTSEGMENT& g = block.segments[s];
            EXPECT_LE(+g.width, g.right - g.left) << c.name;
            int32_t spaceExtra, characterExtra;
            const int next = block.segments.NextSegmentStart(s);
            // The last segment has no next start and NextSegmentStart gives -1, so the block's
            // size ends its range instead. LineOffset returns where the text begins and fills in
            // the extra width for each white.
            const int32_t x = block.LineOffset(g, next < 0 ? block.GetSize() : next, spaceExtra, characterExtra);
            if (c.justification == kRight) {
                EXPECT_EQ(x + g.width, +g.right) << c.name;
            }
            // An odd slack cannot be halved evenly: 7 sub-units split into 3 and 4, hence the
            // tolerance of 1.
            if (c.justification == kCentre) {
                EXPECT_LE(std::abs((x - g.left) - (g.right - (x + g.width))), 1) << c.name;
            }
            // The last line and lines ended by a return keep their natural width, so only wrapped
            // lines are tested for spreading.
            if (c.justification == kFull && !(g.flags & (SegmentFlag::TextEnded | SegmentFlag::EndedByCR))) {
                // The widened line ends within one unit per gap of the right edge, never past it.
                const int32_t spread = g.width + spaceExtra * g.whiteCount;
                EXPECT_LE(spread, g.right - g.left) << c.name;
                // The extra is a whole number per white, so the remainder stays unused: a slack of
                // 10 over 3 whites gives 3 each and ends 1 short. With no whites the two checks
                // contradict each other, so a wrapped line in this row must hold at least one.
                EXPECT_GT(spread, g.right - g.left - g.whiteCount) << c.name;
            }
        }
    }
}

// Commands take up no units in the text, so "Large" starts at 6 and the range 6 to 12 covers it
// and its space. Three sizes still make a single segment, whose baseline and bottom come from the
// largest run.
TEST_F(TextLayoutTest, BaselinesOfMixedSizesAlignAndTheLineMakesRoomForTheTallest) {
    FORMATTED_TEXT_BLOCK block;
    Make(block, u"Small ^size(28)Large ^size(10)tiny", 0, 0, kLeft, {1, 12, 0});
    ASSERT_EQ(block.lines.GetSize(), 1);
    ASSERT_EQ(block.segments.GetSize(), 1);
    const TEXTSEGMENT& g = block.segments[0];
    const TextExtent large = block.MeasureRange(6, 12);
    EXPECT_EQ(+g.baseline, -large.ascent); // lowered until the 28-point ascent fits under the top
    EXPECT_EQ(SubUnitsToMVPU(g.bottom), g.baseline - large.descent);
}

// Each block below holds one rule of its own: empty text, a final return, fixed spacing, a frame
// that is too low, and a text exactly as wide as its frame.
TEST_F(TextLayoutTest, EdgeLayoutsFollowTheirRules) {
    FORMATTED_TEXT_BLOCK empty;
    Make(empty, u"", 300, 0, kLeft);
    ASSERT_EQ(empty.lines.GetSize(), 1);
    ASSERT_EQ(empty.segments.GetSize(), 1);
    EXPECT_EQ(+empty.segments[0].left, 0);
    EXPECT_EQ(+empty.segments[0].right, 300 * 64);

    FORMATTED_TEXT_BLOCK trailing;
    // The return is unit 3, so the line it opens starts at 4, which is also the text's size: a
    // second line exists although it has no characters.
    Make(trailing, u"one\r", 0, 0, kLeft);
    ASSERT_EQ(trailing.lines.GetSize(), 2);
    EXPECT_EQ(+trailing.segments[0].flags & SegmentFlag::EndedByCR, SegmentFlag::EndedByCR);
    EXPECT_EQ(+trailing.segments[1].start, 4);

    FORMATTED_TEXT_BLOCK fixed;
    Make(fixed, u"a\rb\rc", 0, 0, kLeft);
    // No Layout call follows, so SetLineSpacing has to lay the block out again itself. With a
    // spacing of 60 each line reaches 48 above its baseline and 12 below: the first runs from -12
    // to -72, and the second begins at -72, so lines meet without a gap.
    fixed.SetLineSpacing(false, 60);
    ASSERT_EQ(fixed.segments.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(+fixed.segments[i].baseline, -60 * (i + 1));
        EXPECT_EQ(SubUnitsToMVPU(fixed.segments[i].top), -60 * (i + 1) + 48);
        EXPECT_EQ(SubUnitsToMVPU(fixed.segments[i].bottom), -60 * (i + 1) - 12);
    }

    FORMATTED_TEXT_BLOCK overfull;
    Make(overfull, u"one two three four five six seven", 100, 40, kLeft);
    const TEXTSEGMENT& last = overfull.segments[overfull.segments.GetSize() - 1];
    EXPECT_LT(+last.start, overfull.GetSize()); // the rest is kept in a trailing line below the frame
    EXPECT_LT(SubUnitsToMVPU(last.top), -40);

    FORMATTED_TEXT_BLOCK exact;
    Make(exact, u"ab", 0, 0, kLeft);
    const int32_t width = exact.segments[0].width;
    // The same block is filled twice, first unbounded to learn the width of "ab", then with that
    // width as its frame. The width is copied out beforehand because the second layout replaces
    // the segments.
    Make(exact, u"ab ab", static_cast<int16_t>(SubUnitsToMVPU(width)), 0, kLeft);
    EXPECT_GE(exact.lines.GetSize(), 2); // a unit ending exactly on the edge goes to the next line
}

// Frames narrower than a letter, a zero font size and texts of nothing but whites or returns could
// keep a wrapping loop from advancing. The checks are general invariants, not exact positions, so
// they hold for every case.
TEST_F(TextLayoutTest, DegenerateBlocksGiveAFiniteLayout) {
    struct Case {
        const char16_t* text;
        int16_t width, height;
        MENSORFONT font;
    } cases[] = {
        {u"Wider than the frame", 1, 0, {1, 14, 0}}, {u"Zero size", 300, 0, {1, 0, 0}}, {u"     ", 100, 0, {1, 14, 0}},
        {u"\r\r\r\r", 100, 0, {1, 14, 0}},           {u"\r\r\r\r", 100, 0, {1, 0, 0}},  {u"\t\t\t", 2, 10, {1, 14, 0}},
    };
    for (const Case& c : cases) {
        FORMATTED_TEXT_BLOCK block;
        Make(block, c.text, c.width, c.height, kLeft, c.font);
        EXPECT_GE(block.lines.GetSize(), 1);
        // Four returns may give at most five segments, one for each return and one for the empty
        // line after the last. A layout that kept adding segments without consuming text would
        // break this bound.
        EXPECT_LE(block.segments.GetSize(), block.GetSize() + 1);
        for (int i = 1; i < block.segments.GetSize(); ++i)
            EXPECT_LE(+block.segments[i - 1].start, +block.segments[i].start);
        // A line entry is the index of its first segment, so each one must point into the segment
        // list.
        for (int i = 0; i < block.lines.GetSize(); ++i)
            EXPECT_TRUE(block.segments.Holds(block.lines[i]));
    }
}

// A stored text may hold any number in its commands: the style takes it within its range, so that the layout's
// sums stay whole numbers (a sanitizer build stops at one that does not).
TEST_F(TextLayoutTest, OutsizedSpacingFromAStoredTextIsHeldToItsRange) {
    const std::u16string binary = u"^\x88\x08\x0D\x0D\x02\x09\x05\x01\x01y"; // tracking 0x7CC18400
    FORMATTED_TEXT_BLOCK block;
    // The joined string is a temporary that lives until the end of this whole call, which keeps
    // the pointer from c_str valid while Make reads it.
    Make(block,
         (u"^tracking(2100000000)wide words here ^tracking(-2100000000)x ^superscript(2100000000)y"
          u"^baseline(-2100000000)z ^superscript(-2100000000)w" +
          binary)
             .c_str(),
         300, 0, kLeft);
    EXPECT_GE(block.lines.GetSize(), 1);
    // Each pair holds a running least and greatest value. They start at the opposite extremes so
    // that the first style read replaces both.
    int64_t tracking[2] = {INT64_MAX, INT64_MIN}, shift[2] = {INT64_MAX, INT64_MIN};
    for (int i = 0; i < block.GetSize(); ++i) {
        TextStyle style;
        ASSERT_TRUE(block.GetStyleAt(i, &style));
        tracking[0] = std::min<int64_t>(tracking[0], style.tracking);
        tracking[1] = std::max<int64_t>(tracking[1], style.tracking);
        for (int64_t value : {int64_t{style.superscript}, int64_t{style.baselineShiftMVPU}}) {
            shift[0] = std::min(shift[0], value);
            shift[1] = std::max(shift[1], value);
        }
    }
    // Equality with the limits shows that an outsized number is brought to the nearest end of its
    // range and not dropped, since a dropped one would leave the extreme short of the limit.
    EXPECT_EQ(tracking[0], kLeastTextTracking);
    EXPECT_EQ(tracking[1], kMostTextTracking);
    EXPECT_EQ(shift[0], -kLargestTextShift);
    EXPECT_EQ(shift[1], kLargestTextShift);
    // The positions are discarded, as the calls are made only to run the sums over every index,
    // including the one after the last unit.
    for (int i = 0; i <= block.GetSize(); ++i)
        (void)block.PositionOfIndex(i, false);
}

// The index equal to the size is included, because a caret can stand after the last unit. The
// chosen rows cover the four justifications, mixed sizes and tabs.
TEST_F(TextLayoutTest, EveryCharacterPositionRoundTripsThroughAPagePoint) {
    const BlockCase cases[] = {kTable[0], kTable[1], kTable[2], kTable[3], kTable[5], kTable[8]};
    for (const BlockCase& c : cases) {
        ALIGNED_TEXT_BLOCK block;
        Make(block, c.text, c.width, c.height, c.justification, c.font);
        // The block sits away from the origin, so the round trip succeeds only if both calls treat
        // the block's position alike.
        block.SetAnchor(500, 2000, TextAlign::LeftOrTop, TextAlign::LeftOrTop);
        block.Place();
        for (int i = 0; i <= block.GetSize(); ++i) {
            const auto p = block.PositionOfIndex(i, false);
            bool past = false;
            EXPECT_EQ(block.CharIndexFromPoint(p.point, true, &past), i) << c.name << " at " << i;
        }
    }
}

TEST_F(TextLayoutTest, ClicksOutsideTheTextLandOnTheNearestLineEnds) {
    FORMATTED_TEXT_BLOCK block;
    Make(block, u"first line\rsecond", 1000, 0, kLeft);
    bool past = false;
    EXPECT_EQ(block.CharIndexFromPoint(POINT{5, 100}, true, &past), 0); // above: the first line
    EXPECT_FALSE(past);
    const auto firstLine = block.PositionOfIndex(0, false);
    // The return is unit 10 and "second" starts at 11. A click right of the first line gives 10
    // when the second argument is true, which stays before the return, and 11 with past set when
    // it is false.
    EXPECT_EQ(block.CharIndexFromPoint(POINT{990, firstLine.point.y}, true, &past), 10);
    EXPECT_EQ(block.CharIndexFromPoint(POINT{990, firstLine.point.y}, false, &past), 11);
    EXPECT_TRUE(past);
    // Index 11 is both the end of the first line and the start of the second. The flag picks the
    // side, and CharIndexFromPoint's past result tells a caller which one a click meant.
    const auto end = block.PositionOfIndex(11, true); // the end of the first line, not the next line's start
    EXPECT_EQ(end.segment, 0);
    EXPECT_EQ(block.PositionOfIndex(11, false).segment, 1);
}

TEST_F(TextLayoutTest, AnEmptyBlockHasACaretOneLineHighAtItsTopLeft) {
    ALIGNED_TEXT_BLOCK block;
    block.SetFromCaretText(u"", {1, 14, 0}, TextColor{}, kLeft, true);
    // A layout always leaves at least one line, so the lists are emptied by hand to reach the
    // state without any. The position then reports segment -1 but still has a caret height.
    block.segments.SetSize(0);
    block.lines.SetSize(0);
    const auto p = block.PositionOfIndex(0, false);
    EXPECT_EQ(p.segment, -1);
    EXPECT_EQ(p.lineTop, block.bounds.top);
    EXPECT_LT(p.lineBottom, p.lineTop);
}

// InsertText replaces the units from one index up to another and updates the existing lines. A
// copy given a full Layout serves as the reference, so a line left stale by the edit shows up as a
// difference between the dumps.
TEST_F(TextLayoutTest, EditsLayOutAgainAsAFullLayoutWould) {
    struct Case {
        int from, to;
        const char16_t* text;
    } cases[] = {{0, 0, u"Inserted at the start "},
                 {30, 30, u" in the middle"},
                 {5, 25, u""},
                 {0, 0x7FFF, u""},
                 {12, 12, u"\r"},
                 {40, 45, u"replaced"}};
    for (const Case& c : cases) {
        FORMATTED_TEXT_BLOCK edited;
        Make(edited, u"A paragraph long enough to wrap over several lines of a narrow frame, with words.", 400, 0,
             kLeft);
        // Equal indexes insert without removing, and an empty text only removes. The end 0x7FFF is
        // cut to the block's size, which makes that case delete everything.
        edited.InsertText(c.from, std::min(c.to, edited.GetSize()), nullptr, nullptr, c.text, 1, 0);
        FORMATTED_TEXT_BLOCK fresh = edited;
        fresh.Layout();
        EXPECT_EQ(DumpLayout(edited), DumpLayout(fresh)) << c.from << " " << c.to;
    }
    // Removing the tallest run of a middle line lets it and the lines below move up again.
    FORMATTED_TEXT_BLOCK mixed;
    Make(mixed, u"first\rsecond\rthird ^size(36)TALL^size(14) x\rfourth", 0, 0, kLeft);
    // "first" and "second" with their returns take units 0 to 12 and "third " takes 13 to 18, so
    // TALL covers 19 to 22. Segment 3 is the line "fourth" below it.
    const int tall = 19;
    const int32_t before = mixed.segments[3].baseline;
    mixed.InsertText(tall, tall + 4, nullptr, nullptr, u"", 1, 0);
    FORMATTED_TEXT_BLOCK fresh = mixed;
    fresh.Layout();
    EXPECT_EQ(DumpLayout(mixed), DumpLayout(fresh));
    EXPECT_GT(+mixed.segments[3].baseline, before);
}

TEST_F(TextLayoutTest, AlignedBlocksSitOnTheirAnchor) {
    struct Case {
        int32_t horizontal, vertical;
        // 0 expects the origin on the anchor, -1 a shift by the whole size and -2 a shift by the
        // middle of the bounds. The alignments 7 and 9 match no known value and must act as left
        // and top.
        int32_t dx, dy; // origin minus anchor in bounds units
    } cases[] = {{TextAlign::LeftOrTop, TextAlign::LeftOrTop, 0, 0},
                 {TextAlign::RightOrBottom, TextAlign::RightOrBottom, -1, -1},
                 {TextAlign::Center, TextAlign::Center, -2, -2},
                 {7, 9, 0, 0}};
    for (const Case& c : cases) {
        ALIGNED_TEXT_BLOCK block;
        Make(block, u"Anchored", 0, 0, kLeft);
        block.SetAnchor(1000, 1000, c.horizontal, c.vertical);
        block.Place();
        const int32_t w = block.bounds.right - block.bounds.left, h = block.bounds.top - block.bounds.bottom;
        // Bounds from 0 to 300 put the origin at 700 when right aligned and at 850 when centred.
        // Vertically the signs turn round: bounds from 0 down to -50 give 1050 for bottom and 1025
        // for centre.
        const int32_t ex = c.dx == 0 ? 0 : c.dx == -1 ? -w : -(block.bounds.left + block.bounds.right) / 2;
        const int32_t ey = c.dy == 0 ? 0 : c.dy == -1 ? h : -(block.bounds.top + block.bounds.bottom) / 2;
        EXPECT_EQ(block.originX - 1000, ex) << c.horizontal;
        EXPECT_EQ(block.originY - 1000, ey) << c.vertical;
    }
}

TEST_F(TextLayoutTest, BordersGrowTheBoundsByInsetAndLineWidth) {
    FORMATTED_TEXT_BLOCK block;
    Make(block, u"Boxed", 200, 100, kLeft);
    for (int32_t width : {64, 128}) {
        block.definition.stdLineLo = static_cast<int16_t>(width);
        DISPLIST list;
        list.BeginRecording(100);
        block.DrawBorder(0, 0);
        list.EndRecording();
        const std::string dump = list.Dump("border");
        // The width is in sub-units, so 64 gives 1 and the 200 by 100 frame is drawn as -1, 1,
        // 201, -101. At 128 each side moves out by 2.
        const int32_t g = width / 64;
        char expected[160];
        std::snprintf(expected, sizeof expected, "l = %d.00, t = %d.00, r = %d.00, b = %d.00", -g, g, 200 + g,
                      -100 - g);
        EXPECT_NE(dump.find(expected), std::string::npos) << dump;
    }
}

TEST_F(TextLayoutTest, BlocksSaveAndLoadThroughTheDocument) {
    FORMATTED_TEXT_BLOCK block;
    Make(block, u"Stored ^size(20)text", 500, 0, kCentre);
    ASSERT_TRUE(block.SaveTextBlock());
    ASSERT_NE(block.blockId, 0);
    ASSERT_NE(block.definition.textID, 0);
    FORMATTED_TEXT_BLOCK loaded;
    ASSERT_TRUE(loaded.LoadTextBlockCurrent(block.blockId));
    ScvUString a, b;
    block.GetTextU(a);
    loaded.GetTextU(b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(loaded.GetJustification(), kCentre);
    EXPECT_EQ(loaded.definition.width, 500);
    EXPECT_GT(loaded.segments.GetSize(), 0);

    // The number and tag are read before the save, because saving an emptied block sets its textID
    // to 0 and the old text could no longer be looked up.
    const int16_t number = loaded.definition.textID;
    const uint16_t tag = static_cast<uint16_t>(loaded.definition.GetTextTag());
    loaded.SetTextKeepFormat(u"");
    ASSERT_TRUE(loaded.SaveTextBlock());
    EXPECT_EQ(loaded.definition.textID, 0);
    EXPECT_EQ(GetTextBytes(tag, static_cast<uint16_t>(number)), nullptr);
    FORMATTED_TEXT_BLOCK reloaded;
    // Only the text record goes away. The block keeps its id and loads again as an empty text with
    // one line.
    ASSERT_TRUE(reloaded.LoadTextBlockCurrent(loaded.blockId));
    EXPECT_EQ(reloaded.GetSize(), 0);
    EXPECT_EQ(reloaded.lines.GetSize(), 1);

    FORMATTED_TEXT_BLOCK missing;
    EXPECT_FALSE(missing.LoadTextBlockCurrent(999));
    EXPECT_EQ(missing.blockId, 0);
    EXPECT_EQ(missing.GetSize(), 0);
}

TEST_F(TextLayoutTest, CopiesAreDeepAndEqualWhateverTheirTextTag) {
    auto* block = new FORMATTED_TEXT_BLOCK;
    Make(*block, u"copied", 0, 0, kLeft);
    FORMATTED_TEXT_BLOCK copy(*block);
    EXPECT_TRUE(copy.IsEqual(*block));
    copy.definition.textTag = 2005;
    EXPECT_TRUE(copy.IsEqual(*block));
    // With the source gone, a copy that still shared its lists would be left with dangling
    // pointers. The copy's lines must refer to the copy's own segments.
    delete block;
    EXPECT_EQ(copy.lines.Segments(), &copy.segments);
    copy.MoveBy(5, 0);
    FORMATTED_TEXT_BLOCK other = copy;
    EXPECT_TRUE(other.IsEqual(copy));
    other.MoveBy(1, 0);
    EXPECT_FALSE(other.IsEqual(copy));
}

// Both functions return the x where the text ends, and that x must be the same whether the last
// argument is true or false.
TEST_F(TextLayoutTest, NumbersAndDecimalFractionsDrawInTheCurrentFont) {
    GetDocOptions().decimals = 2;
    SetCurrentFont({1, 12, 0});
    DISPLIST list;
    list.BeginRecording(100);
    const int32_t after = DrawNumber(-305, 100, 500, true);
    EXPECT_EQ(DrawNumber(-305, 100, 500, false), after);
    EXPECT_GT(after, 100);
    // 1 and 7/4 make 2.75, drawn as '2' and '.75'. Below, -1 and 5/4 carry away from zero to
    // -2.25, and 3 and 1/3 are cut to two decimals as '.33'.
    EXPECT_EQ(DrawDecimalFraction(1, 7, 4, 100, 400, true), DrawDecimalFraction(1, 7, 4, 100, 400, false));
    DrawDecimalFraction(-1, 5, 4, 100, 300, true);
    DrawDecimalFraction(3, 1, 3, 100, 200, true);
    // A zero denominator draws nothing and returns x unchanged; the last check of the test looks
    // for the absence of anything at that position.
    EXPECT_EQ(DrawDecimalFraction(3, 1, 0, 100, 100, true), 100);
    list.EndRecording();
    const std::string dump = list.Dump("numbers");
    for (const char* text : {"'-305' at 100", "'2' at 100.00, 400", "'.75'", "'-2' at 100.00, 300", "'.25'", "'.33'"})
        EXPECT_NE(dump.find(text), std::string::npos) << text << "\n" << dump;
    EXPECT_EQ(dump.find("100.00, 100.00"), std::string::npos);
}

TEST_F(TextLayoutTest, OutOfRangeIndexesAreClampedAndAnEmptiedBlockStaysConsistent) {
    FORMATTED_TEXT_BLOCK block;
    Make(block, u"Some words\rand more words to wrap", 300, 0, kLeft);
    EXPECT_EQ(block.PositionOfIndex(-5, false).point.x, block.PositionOfIndex(0, false).point.x);
    EXPECT_EQ(block.PositionOfIndex(1000, false).point.x, block.PositionOfIndex(block.GetSize(), false).point.x);
    bool past = false;
    // Far points are brought into the bounds: left of the last line is its start, right of the first its end.
    EXPECT_EQ(block.CharIndexFromPoint(POINT{-10000, -10000}, false, &past),
              block.SegmentStartOf(block.GetSize(), false));
    EXPECT_FALSE(past);
    EXPECT_EQ(block.CharIndexFromPoint(POINT{10000, 10000}, false, &past), 11);
    EXPECT_TRUE(past);
    EXPECT_EQ(block.CharIndexFromPoint(POINT{10000, 10000}, true, &past), 10);
    EXPECT_FALSE(block.DrawSegment(block.segments, block.segments.GetSize(), false, -1, nullptr, 0, 0));
    EXPECT_FALSE(block.DrawSegment(block.segments, -1, false, -1, nullptr, 0, 0));
    EXPECT_EQ(block.SegmentEndOf(1000, false), block.GetSize());
    int unit, word, next;
    bool explicitBreak;
    // The index is brought up to 0, and 4 is where the word "Some" ends.
    block.WordAt(-3, unit, word, next, explicitBreak);
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(word, 4);

    // An emptied block keeps one line and one segment starting at 0, which gives the next
    // insertion a line to work on.
    block.InsertText(0, block.GetSize(), nullptr, nullptr, u"", 1, 0);
    EXPECT_EQ(block.GetSize(), 0);
    ASSERT_EQ(block.lines.GetSize(), 1);
    ASSERT_EQ(block.segments.GetSize(), 1);
    EXPECT_EQ(+block.segments[0].start, 0);
    EXPECT_EQ(block.lines[0], 0);
    block.InsertText(0, 0, nullptr, nullptr, u"again", 1, 0);
    FORMATTED_TEXT_BLOCK fresh = block;
    fresh.Layout();
    EXPECT_EQ(DumpLayout(block), DumpLayout(fresh));
}

// Line breaks must not depend on the device's resolution or zoom, otherwise a text would wrap
// differently on screen and when nothing is being drawn.
TEST_F(TextLayoutTest, LayoutIsTheSameWithAndWithoutADeviceDrawing) {
    FORMATTED_TEXT_BLOCK drawing;
    Make(drawing, kTable[3].text, kTable[3].width, 0, kFull);
    GetGState().EndDrawing();
    ASSERT_FALSE(CurrentContext() && CurrentContext()->IsDrawing());
    FORMATTED_TEXT_BLOCK idle;
    Make(idle, kTable[3].text, kTable[3].width, 0, kFull);
    EXPECT_EQ(DumpLayout(idle), DumpLayout(drawing));
    for (float zoom : {50.0f, 200.0f}) {
        auto other = GdiDC::CreateBitmap(200, 200, 96, 96);
        ASSERT_TRUE(GetGState().BeginDrawingOn(other.get(), zoom, OutputType::Screen, 0));
        FORMATTED_TEXT_BLOCK zoomed;
        Make(zoomed, kTable[3].text, kTable[3].width, 0, kFull);
        // The drawing ends before the bitmap goes out of scope at the end of each pass, so the
        // state never draws on a freed device.
        GetGState().EndDrawing();
        EXPECT_EQ(DumpLayout(zoomed), DumpLayout(drawing)) << zoom;
    }
}

TEST_F(TextLayoutTest, MarkingCategoriesSortStylesIntoTextAndMusicFonts) {
    ScratchFolder folder;
    const std::u16string path = folder.Path().u16string();
    ASSERT_TRUE(SetProgramFolderPath(kFolderConfigFiles, 0, path.c_str()));
    // The stream is a temporary that closes at the end of this statement, so the list is fully
    // written before it is read. The cache is cleared next to drop names read earlier, and again
    // at the end so that this list does not reach other tests.
    std::ofstream(folder.Path() / "SymbolFonts.txt") << "Symbol\nBopfaceText\n";
    ClearSymbolFontCache();
    MarkingCategoryFonts category;
    category.textFont = {2, 10, 0};
    category.musicFont = {0, 20, 0};
    for (bool music : {true, false}) {
        category.hasMusicFont = music;
        FORMATTED_TEXT_BLOCK block;
        // The letters are units 0, 1 and 2, one for each font. Only the b in Symbol takes the
        // music font, and it falls back to the text font when the category has none.
        Make(block, u"a^font(Symbol)b^font(BopfaceText)c", 0, 0, kLeft);
        block.ClassifyCategoryFonts(category);
        TextStyle a, b, c;
        ASSERT_TRUE(block.GetStyleAt(0, &a));
        ASSERT_TRUE(block.GetStyleAt(1, &b));
        ASSERT_TRUE(block.GetStyleAt(2, &c));
        EXPECT_EQ(MENSORFONT(a.font).font, 2);
        EXPECT_EQ(MENSORFONT(b.font).font, music ? 0 : 2) << music;
        EXPECT_EQ(MENSORFONT(b.font).size, music ? 20 : 10) << music;
        EXPECT_EQ(MENSORFONT(c.font).font, 2) << music; // always a text face, though the list names it
    }
    ClearSymbolFontCache();
}
