// Grids and guides: the guide lists kept in order through adds, moves and deletes, moves clamped to the page, the
// nearest-guide search, positions written and read as word pairs, colours as 16-bit channels; and the split points
// of a measure stored and read back with their limit of 24, with the strip geometry of the split-point window.

#include "Scv/Tools/GridsAndGuides.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/Measures/MeasureWindows.h"
#include "support/CleanState.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace grids_and_guides_test {

// The positions come out in the order of the list, so comparing them with a literal checks the
// sorting as well as the values.
std::vector<int32_t> Positions(const GridsAndGuides& gg, int kind) {
    std::vector<int32_t> out;
    for (const Guide& g : gg.Guides(kind))
        out.push_back(g.position);
    return out;
}

// Other tests here build on these values, such as the spacing of 4608 that an untouched field
// still has after a trip through the document.
TEST(GridsAndGuides, DefaultsAreThoseOfANewProgram) {
    GridsAndGuides gg;
    EXPECT_EQ(gg.gridSpacingX, 4608);
    EXPECT_EQ(gg.bandHalfWidth, 2304);
    EXPECT_EQ(gg.guideStyle, GuideStyle::Dashed);
    EXPECT_EQ(gg.gridStyle, 4);
    EXPECT_EQ(gg.gridItems[0], 1);
    EXPECT_EQ(gg.GuideCount(GuideList::Horizontal), 0);
}

TEST(GridsAndGuides, ANewGuideGoesBeforeTheFirstNotLessAndIsSelected) {
    GridsAndGuides gg;
    gg.AddGuide(300, GuideList::Horizontal);
    gg.AddGuide(100, GuideList::Horizontal);
    // The old guide at 100 is deselected so that it can be told from the new one at the same
    // position: after the insert, the selected one is the new guide.
    gg.Guides(GuideList::Horizontal)[0].selected = false;
    const int index = gg.AddGuide(100, GuideList::Horizontal);
    EXPECT_EQ(index, 0) << "before the guide already at the same position";
    EXPECT_TRUE(gg.Guides(GuideList::Horizontal)[0].selected);
    EXPECT_FALSE(gg.Guides(GuideList::Horizontal)[1].selected);
    EXPECT_EQ(Positions(gg, GuideList::Horizontal), (std::vector<int32_t>{100, 100, 300}));
    EXPECT_EQ(gg.GuideCount(GuideList::Horizontal), 3);
    EXPECT_EQ(gg.GuideCount(GuideList::Vertical), 0);
}

// The last argument is the far edge of the page, and positions are limited to 0 up to it. The
// guide at 1000 moved by 9000 would reach 10000 and stops at 8000, now behind the one at 5000;
// moved back by 20000 it stops at 0 and is first again.
TEST(GridsAndGuides, MovesStopAtThePageEdgesAndTheListStaysInOrder) {
    GridsAndGuides gg;
    gg.AddGuide(1000, GuideList::Vertical);
    gg.AddGuide(5000, GuideList::Vertical);
    // Adding leaves every guide selected, so the selection is set anew to make only the guide at
    // 1000 move.
    for (Guide& g : gg.Guides(GuideList::Vertical))
        g.selected = g.position == 1000;
    ASSERT_TRUE(gg.MoveSelectedGuides(GuideList::Vertical, 9000, 8000));
    EXPECT_EQ(Positions(gg, GuideList::Vertical), (std::vector<int32_t>{5000, 8000})) << "overtaken, then sorted";
    EXPECT_TRUE(gg.verticalChanged);
    EXPECT_FALSE(gg.horizontalChanged);
    ASSERT_TRUE(gg.MoveSelectedGuides(GuideList::Vertical, -20000, 8000));
    EXPECT_EQ(Positions(gg, GuideList::Vertical), (std::vector<int32_t>{0, 5000})) << "a move past 0 stops at 0";
    // The answer says whether a position really changed. The selected guide already lies at 0, so
    // after the limit there is no move left.
    EXPECT_FALSE(gg.MoveSelectedGuides(GuideList::Vertical, -5, 8000)) << "nothing moves below 0";
    // The list is already in order here, and sorting it still answers true.
    EXPECT_TRUE(gg.SortGuides(GuideList::Vertical));
}

TEST(GridsAndGuides, TheNearestGuideWithinTheDistanceLaterOnesWinningTies) {
    GridsAndGuides gg;
    for (int32_t p : {10, 30, 90})
        gg.AddGuide(p, GuideList::Horizontal);
    struct Case {
        int32_t at, distance;
        int found;
    };
    // At 20 the guides at 10 and 30 are equally near, and the later one, index 1, is found. At 60
    // both neighbours are 30 away: a distance of 15 finds none, while 30 finds index 2, so a guide
    // exactly at the distance still counts.
    for (const Case& c : {Case{20, 15, 1}, Case{12, 15, 0}, Case{60, 15, -1}, Case{60, 30, 2}, Case{200, 1000, 2}})
        EXPECT_EQ(gg.FindNearestGuide(c.at, GuideList::Horizontal, c.distance), c.found) << c.at << " " << c.distance;
}

TEST(GridsAndGuides, PositionsTravelAsLowAndHighWords) {
    GridsAndGuides gg;
    gg.AddGuide(0x12345, GuideList::Horizontal);
    gg.AddGuide(70, GuideList::Horizontal);
    // The caller provides the room, two words for each guide. 0x12345 is split into the low word
    // 0x2345 and the high word 1; this is the reverse of the document block, where the high word
    // comes first.
    std::vector<int16_t> words(4);
    gg.GetGuidePositions(words.data(), GuideList::Horizontal);
    EXPECT_EQ(words, (std::vector<int16_t>{70, 0, 0x2345, 1}));
    GridsAndGuides other;
    // The count is in guides, not in words: 2 here stands for four words.
    other.SetGuidePositions(words.data(), 2, GuideList::Vertical);
    EXPECT_EQ(Positions(other, GuideList::Vertical), (std::vector<int32_t>{70, 0x12345}));
    EXPECT_EQ(other.GuideCount(GuideList::Vertical), 2);
    // Guides set from words come in unselected, unlike those added one by one.
    EXPECT_FALSE(other.Guides(GuideList::Vertical)[0].selected);
}

TEST(GridsAndGuides, DeletingSelectedGuidesOrOnlyDeselectingThem) {
    GridsAndGuides gg;
    gg.AddGuide(10, GuideList::Horizontal);
    gg.AddGuide(20, GuideList::Horizontal);
    gg.Guides(GuideList::Horizontal)[0].selected = false;
    // With false as the last argument the guides stay and only lose their selection. The answer is
    // true because the guide at 20 was still selected, and the same call finds nothing to do
    // afterwards.
    EXPECT_TRUE(gg.DeleteSelectedGuides(GuideList::Horizontal, false));
    EXPECT_EQ(gg.GuideCount(GuideList::Horizontal), 2);
    EXPECT_FALSE(gg.DeleteSelectedGuides(GuideList::Horizontal, true)) << "none is selected any more";
    gg.Guides(GuideList::Horizontal)[1].selected = true;
    EXPECT_TRUE(gg.DeleteSelectedGuides(GuideList::Horizontal, true));
    EXPECT_EQ(Positions(gg, GuideList::Horizontal), (std::vector<int32_t>{10}));
    EXPECT_EQ(gg.GuideCount(GuideList::Horizontal), 1);
}

// An 8-bit channel is shifted up by eight bits, 0x12 to 0x1200, and comes back by dropping the low
// byte. A COLORREF has red in its lowest byte, so the three read in reverse as 0x563412.
TEST(GridsAndGuides, ColoursKeepEachChannelInItsHighByte) {
    GridsAndGuides gg;
    gg.SetGuideColor(0x12, 0x34, 0x56);
    EXPECT_EQ(gg.guideColor.red, 0x1200);
    EXPECT_EQ(gg.guideColor.blue, 0x5600);
    EXPECT_EQ(gg.GetGuideColor(), COLORREF{0x563412});
}

// The point is filled in and the corrections are zero even when the answer is false, so the caller
// can go on with the result in either case.
TEST(GridsAndGuides, WithoutAPageOrAViewAPointStaysWhereItIs) {
    PointCorrection out;
    EXPECT_FALSE(KeepPointOnPage(40, 50, 0, out));
    EXPECT_EQ(out.point.x, 40);
    EXPECT_EQ(out.pageDX, 0);
    SnapPointUnchanged(7, 8, out);
    EXPECT_EQ(out.point.y, 8);
    EXPECT_EQ(out.deviceDY, 0);
}

// SelectGuide answers whether any selection changed, in either list. Both guides start selected,
// so the first plain click changes only the horizontal one, and the same click again changes
// nothing. With true as the last argument the guide is toggled and the others are left as they
// are.
TEST(GridsAndGuides, AClickSelectsOneGuideAloneOrTogglesItWithTheOthersKept) {
    GridsAndGuides gg;
    gg.AddGuide(10, GuideList::Horizontal);
    gg.AddGuide(20, GuideList::Vertical);
    EXPECT_TRUE(gg.AnySelected(GuideList::Horizontal));
    EXPECT_TRUE(gg.SelectGuide(0, GuideList::Vertical, false)) << "the horizontal guide loses its selection";
    EXPECT_FALSE(gg.AnySelected(GuideList::Horizontal));
    EXPECT_FALSE(gg.SelectGuide(0, GuideList::Vertical, false)) << "already the only one selected";
    EXPECT_TRUE(gg.SelectGuide(0, GuideList::Horizontal, true));
    EXPECT_TRUE(gg.AnySelected(GuideList::Horizontal) && gg.AnySelected(GuideList::Vertical));
    EXPECT_TRUE(gg.SelectGuide(0, GuideList::Vertical, true));
    EXPECT_FALSE(gg.AnySelected(GuideList::Vertical)) << "toggled off";
    EXPECT_FALSE(gg.SelectGuide(3, GuideList::Vertical, false)) << "no such guide";
}

// The document keeps the settings as 58 words in the order of the fields, 32-bit values high word first, and the
// positions of each list (horizontal guides first).
TEST(GridsAndGuides, TheDocumentBlockHoldsTheFieldsInOrderAndBringsThemBack) {
    GridsAndGuides gg;
    gg.showGrid = 1;
    // The grid item switches fill words 2 to 18, so number 16, the last, is checked as word 18.
    gg.gridItems[16] = 0;
    gg.guideFlags = 3;
    gg.gridSpacingX = 0x12345;
    gg.bandHalfWidth = 100;
    gg.SetGridColor(0x11, 0x22, 0x33);
    gg.guideStyle = GuideStyle::Dotted;
    // Adding does not limit a position, only moving does, so a negative one must survive the trip.
    // 70000 does not fit in 16 bits and shows that the positions are kept whole.
    gg.AddGuide(-5, GuideList::Horizontal);
    gg.AddGuide(70000, GuideList::Horizontal);
    gg.AddGuide(640, GuideList::Vertical);
    // Set by hand to show that storing clears the mark, since the document then agrees with the
    // list.
    gg.horizontalChanged = true;
    DOCOPTIONBLOCK options;
    gg.StoreInDocument(options);
    const int16_t* w = options.gridAndGuides;
    EXPECT_EQ(w[0], 1) << "show grid";
    EXPECT_EQ(w[18], 0) << "the last grid item switch";
    EXPECT_EQ(w[23], 3) << "guide flags";
    EXPECT_EQ(w[42], 2) << "horizontal count";
    EXPECT_EQ(w[43], 1) << "vertical count";
    // 0x12345 is kept with the high word 1 first and then 0x2345. The band's half width follows
    // the same rule in words 48 and 49, so a value of 100 is found in the second of them.
    EXPECT_EQ(w[44], 1) << "spacing, high word";
    EXPECT_EQ(w[45], 0x2345) << "spacing, low word";
    EXPECT_EQ(w[49], 100);
    EXPECT_EQ(w[50], 0x1100) << "grid red";
    EXPECT_EQ(w[57], GuideStyle::Dotted);
    EXPECT_EQ(options.guides[0], (std::vector<int32_t>{-5, 70000}));
    EXPECT_EQ(options.guides[1], (std::vector<int32_t>{640}));
    EXPECT_FALSE(gg.horizontalChanged) << "stored";

    GridsAndGuides back;
    back.LoadFromDocument(options);
    EXPECT_EQ(back.showGrid, 1);
    EXPECT_EQ(back.gridItems, gg.gridItems);
    EXPECT_EQ(back.gridSpacingX, 0x12345);
    EXPECT_EQ(back.gridSpacingY, 4608);
    EXPECT_EQ(back.GetGridColor(), gg.GetGridColor());
    EXPECT_EQ(back.guideStyle, GuideStyle::Dotted);
    EXPECT_EQ(Positions(back, GuideList::Horizontal), (std::vector<int32_t>{-5, 70000}));
    EXPECT_EQ(back.GuideCount(GuideList::Vertical), 1);
    EXPECT_FALSE(back.AnySelected(GuideList::Horizontal)) << "guides come back unselected";
}

TEST(GridsAndGuides, ABlockNoDrawingCanUseGivesTheDefaultsInItsPlace) {
    GridsAndGuides defaults;
    struct Case {
        const char* what;
        int word;
        int16_t value;
    };
    // A word of -1 stands for a block that is left as constructed. The other cases take a good
    // block and spoil one word: -1 in word 48, the high word of the band, makes the whole 32-bit
    // value negative.
    for (const Case& c :
         {Case{"a block never written", -1, 0}, Case{"no grid spacing", 45, 0}, Case{"a negative band", 48, -1},
          Case{"an unknown guide style", 57, 9}, Case{"an unknown grid style", 56, 0}}) {
        DOCOPTIONBLOCK options;
        if (c.word >= 0) {
            GridsAndGuides().StoreInDocument(options);
            options.gridAndGuides[c.word] = c.value;
            // The spacing is 32 bits wide, so its high word must be zero too for the value to be
            // zero. In the other cases this changes nothing, as 4608 fits in the low word.
            options.gridAndGuides[44] = 0;
        }
        GridsAndGuides gg;
        // Given a value other than the default first, so that the check below shows the load
        // really set the field.
        gg.showGuides = 1;
        gg.LoadFromDocument(options);
        EXPECT_EQ(gg.showGuides, 0) << c.what;
        EXPECT_EQ(gg.gridSpacingX, defaults.gridSpacingX) << c.what;
        EXPECT_EQ(gg.bandHalfWidth, defaults.bandHalfWidth) << c.what;
        EXPECT_EQ(gg.guideStyle, defaults.guideStyle) << c.what;
        EXPECT_EQ(gg.gridStyle, defaults.gridStyle) << c.what;
        EXPECT_EQ(gg.GetGuideColor(), c.word < 0 ? defaults.GetGuideColor() : gg.GetGuideColor()) << c.what;
    }
    DOCOPTIONBLOCK unsorted;
    GridsAndGuides().StoreInDocument(unsorted);
    // The count words of this block still say that there are no guides. All three are read
    // nevertheless, so the length of the list decides and not the count.
    unsorted.guides[1] = {300, 100, 200};
    GridsAndGuides gg;
    gg.LoadFromDocument(unsorted);
    EXPECT_EQ(Positions(gg, GuideList::Vertical), (std::vector<int32_t>{100, 200, 300})) << "kept in order";
}

// The guides of the program follow the current document's records: written by a guide command inside one undoable
// step, and read back when the records are read again (here by the undo).
class GuideRecordsTest : public CleanStateTest {
protected:
    // An ASSERT that fails in here keeps the test body from running, so the tests can take a
    // current document for granted.
    void SetUp() override {
        CleanStateTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        ScoreBuilder().Measures(1).Staff(1);
        // As a file read leaves them: read, then written back.
        LoadDocumentOptions();
        SaveDocumentOptions();
    }
};

// The two guides are added straight to the list, which writes no record and makes no undo step.
// The first command then stores the whole list, and each command adds exactly one step.
TEST_F(GuideRecordsTest, ACommandIsOneUndoableStepOfTheDocumentsRecords) {
    GridsAndGuides& gg = GetGridsAndGuides();
    ASSERT_EQ(gg.GuideCount(GuideList::Horizontal), 0);
    gg.AddGuide(1000, GuideList::Horizontal);
    gg.AddGuide(2000, GuideList::Horizontal);
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(RunGuideCommand(nullptr, kCmdViewGuidesShowGuides));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    int32_t stored[2] = {};
    ASSERT_GT(LoadOtherMultiInci(OtherTag::Guides, 1, 0, stored, sizeof stored), 0);
    EXPECT_EQ(stored[0], 1000);
    EXPECT_EQ(stored[1], 2000);
    // Both guides were selected by being added, so the first is deselected to make the delete
    // command take only the one at 2000.
    gg.Guides(GuideList::Horizontal)[0].selected = false;
    ASSERT_TRUE(RunGuideCommand(nullptr, kCmdViewGuidesDeleteSelectedGuides));
    EXPECT_EQ(Positions(gg, GuideList::Horizontal), (std::vector<int32_t>{1000}));
    int16_t block[58] = {};
    LoadOtherMultiInci(OtherTag::OptionBlock88, kOptionBlockCmper, 0, block, sizeof block);
    EXPECT_EQ(block[42], 1) << "the count the list holds";
    EXPECT_EQ(block[22], 1) << "guides shown";

    EXPECT_EQ(GetLastUndoStepNumber(), steps + 2);
    // The first undo goes back to the records the show command wrote, with both guides. The second
    // goes back to before that command, and as the guides had reached the records only through it,
    // they leave the list as well.
    UndoStep();
    EXPECT_EQ(Positions(gg, GuideList::Horizontal), (std::vector<int32_t>{1000, 2000})) << "read back by the undo";
    UndoStep();
    EXPECT_EQ(gg.GuideCount(GuideList::Horizontal), 0) << "the document had none";
    EXPECT_EQ(gg.showGuides, 0);
}

class SplitPointsTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        // The second measure is never given points, so it shows that saving those of the first
        // does not touch it.
        ScoreBuilder().Measures(2).Staff(1);
    }
};

TEST_F(SplitPointsTest, AtMostTwentyFourAreStoredAndAMeasureWithoutPointsKeepsNone) {
    EXPECT_TRUE(LoadSplitPoints(1).empty());
    std::vector<int16_t> many;
    // The points run from 100 to 2500, so the last one kept must be the 24th, 2400: the surplus is
    // cut from the end.
    for (int16_t i = 1; i <= 25; ++i)
        many.push_back(static_cast<int16_t>(i * 100));
    SaveSplitPoints(1, many);
    const std::vector<int16_t> loaded = LoadSplitPoints(1);
    ASSERT_EQ(loaded.size(), 24u) << "the 25th is not saved";
    EXPECT_EQ(loaded.back(), 2400);
    // Saving replaces what was there. Two points after 24 must come back as two, with nothing left
    // of the longer list, and an empty list removes them all.
    SaveSplitPoints(1, {512, 1024});
    EXPECT_EQ(LoadSplitPoints(1), (std::vector<int16_t>{512, 1024}));
    SaveSplitPoints(1, {});
    EXPECT_TRUE(LoadSplitPoints(1).empty());
    EXPECT_TRUE(LoadSplitPoints(2).empty());
}

// The conversion is a plain proportion: 2048 of 4096 is half, and half of a strip 400 wide is 200.
// A strip of width 0 must be caught before the division.
TEST(SplitStrip, PointsAndStripPlacesConvertBothWays) {
    EXPECT_EQ(SplitPointToStripX(2048, 400, 4096), 200);
    EXPECT_EQ(StripXToSplitPoint(200, 400, 4096), 2048);
    EXPECT_EQ(StripXToSplitPoint(10, 0, 4096), 0) << "no strip, no position";
}

TEST(SplitStrip, APointCannotBeDraggedOntoItsNeighbours) {
    const std::vector<int32_t> xs{50, 120, 300};
    // Half of the last argument, 8 / 2 = 4, is kept free on either side: between neighbours at 50
    // and 300 the middle point may go from 54 to 296. The first point may go down to 0, and the
    // last up to 400 - 4 - 1 = 395.
    const SplitDragLimits middle = SplitPointLimits(xs, 1, 400, 8);
    EXPECT_EQ(middle.left, 54);
    EXPECT_EQ(middle.right, 296);
    EXPECT_EQ(SplitPointLimits(xs, 0, 400, 8).left, 0);
    EXPECT_EQ(SplitPointLimits(xs, 2, 400, 8).right, 395);
}

// The answer is the index at which the new point keeps the list in order: 80 lies between 50 and
// 120 and gets 1, 399 lies behind both and gets 2, and an empty list gives 0. Both ends of the
// strip itself, 0 and 400, are refused with -1.
TEST(SplitStrip, ADoubleClickAtEitherEndAddsNothing) {
    const std::vector<int32_t> xs{50, 120};
    EXPECT_EQ(SplitInsertIndex(xs, 0, 400), -1);
    EXPECT_EQ(SplitInsertIndex(xs, 400, 400), -1);
    EXPECT_EQ(SplitInsertIndex(xs, 80, 400), 1);
    EXPECT_EQ(SplitInsertIndex(xs, 399, 400), 2);
    EXPECT_EQ(SplitInsertIndex({}, 10, 400), 0);
}

} // namespace grids_and_guides_test
