/*
 * Exercises text-block definitions and the page and measure texts that place them, against the
 * database the fixture provides. A definition holds layout settings and the number of its text; a
 * page or measure text names a definition by block number, so searches can go through either
 * number. The part tests write part definitions first and then switch the current part, because
 * the same Load and Save calls work on the score or on a part depending on that switch. The last
 * test swaps bytes in plain records and needs no fixture.
 */
#include "DatabaseFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Util/Durations.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kCaption = 4100;

class TextBlockRecordsTest : public DatabaseTest {
protected:
    static void LinkParts() {
        for (uint16_t p = 1; p <= 2; ++p)
            PutOther(OtherTag::PartDefinition, p, 0, {1});
    }
    // Reads which words of a page text a part holds itself: -1 marks the part's own word, 0 one
    // that follows the score. One page text spans two incis, so index 1 would start at inci 2. The
    // cast relies on the PageTextAssign manager being a partly shared one.
    static PageTextAssignRecord Mask(int16_t page, int16_t index, uint16_t part) {
        PageTextAssignRecord mask;
        dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(OtherTag::PageTextAssign))
            ->LoadOtherIncisMask(static_cast<uint16_t>(page), static_cast<int16_t>(part),
                                 static_cast<int16_t>(2 * index), 2, &mask, nullptr);
        return mask;
    }
};

TEST_F(TextBlockRecordsTest, NewDefinitionsTakeTheDocumentDefaults) {
    TextBlockDef definition;
    EXPECT_EQ(definition.textTag, TextTag::Block);
    EXPECT_EQ(definition.shapeID, 0);
    EXPECT_EQ(definition.lineSpacing, 100);
    EXPECT_EQ(definition.flag, 0x1A08);
    // The constructor reads the options each time it runs, so changing them affects the next
    // definition built. From 0x1A08 the flag loses 0x1000 and 0x0800, gains 0x0400 and 0x0002, and
    // keeps 0x0200 and 0x0008, which makes 0x060A.
    GetDocOptions().textBlockWordWrap = false;
    GetDocOptions().textBlockPercentSpacing = false;
    GetDocOptions().textBlockJustifyOption = false;
    GetDocOptions().textBlockJustification = 2;
    EXPECT_EQ(TextBlockDef().flag, 0x060A);
}

TEST_F(TextBlockRecordsTest, DefinitionsSaveLoadAndNumberThemselves) {
    TextBlockDef definition;
    definition.width = 300;
    definition.textID = 4;
    // Save(0) picks a number and returns it; a nonzero argument is itself the number to write to.
    EXPECT_EQ(definition.Save(0), 1);
    EXPECT_EQ(TextBlockDef().Save(0), 2);
    EXPECT_EQ(definition.Save(7), 7);
    TextBlockDef loaded;
    ASSERT_TRUE(loaded.Load(7));
    EXPECT_EQ(loaded.width, 300);
    EXPECT_EQ(loaded.textID, 4);
    // A failed Load puts the defaults back, so nothing of definition 7 stays in the object.
    EXPECT_FALSE(loaded.Load(9));
    EXPECT_EQ(loaded.width, 0);
    EXPECT_EQ(loaded.flag, 0x1A08);
    // With 1, 2 and 7 stored, 0 both starts the walk and reports its end. The free number is the
    // first gap, 3, not the one after 7.
    EXPECT_EQ(NextTextBlockId(0), 1);
    EXPECT_EQ(NextTextBlockId(2), 7);
    EXPECT_EQ(NextTextBlockId(7), 0);
    EXPECT_EQ(PreviousTextBlockId(7), 2);
    EXPECT_EQ(GetFreeTextBlockId(), 3);
}

TEST_F(TextBlockRecordsTest, OldTwoLetterCodesNameTheTextTags) {
    TextBlockDef definition;
    // The first letter goes in the high byte, so "ve" is 0x7665. GetTextTag translates a code
    // found in the field, while SetTextTag translates before storing. An unknown value gives 0 in
    // either direction.
    definition.textTag = static_cast<int16_t>(('v' << 8) | 'e');
    EXPECT_EQ(definition.GetTextTag(), TextTag::Verse);
    definition.SetTextTag(static_cast<int16_t>(('r' << 8) | 'p'));
    EXPECT_EQ(definition.textTag, TextTag::Repeat);
    EXPECT_EQ(TextTagToOldCode(TextTag::Bookmark), ('b' << 8) | 'm');
    EXPECT_EQ(TextTagToOldCode(1999), 0);
    EXPECT_EQ(OldCodeToTextTag(0x1234), 0);
}

TEST_F(TextBlockRecordsTest, DuplicatesDeletesAndComparesWithTheirTexts) {
    ASSERT_TRUE(SaveTextZ(TextTag::Block, 1, "^size(12)Hello"));
    TextBlockDef definition;
    definition.textID = 1;
    const uint16_t id = definition.Save(0);
    // The text is copied along with the definition. Text 1 is taken, so the copy gets text 2 and
    // can be edited or deleted apart from the first.
    const uint16_t copy = TextBlockDef::Duplicate(id);
    ASSERT_NE(copy, 0);
    TextBlockDef duplicated(copy);
    EXPECT_EQ(duplicated.textID, 2);
    EXPECT_TRUE(duplicated.HasText());
    EXPECT_FALSE(definition.Differs(definition));
    EXPECT_FALSE(definition.Differs(duplicated)); // equal layout, equal texts
    ASSERT_TRUE(SaveTextZ(TextTag::Block, 2, "Bye"));
    EXPECT_TRUE(definition.Differs(duplicated));
    // Both now name text 1, so the width alone must make them differ. The change stays in memory:
    // the stored copy still names text 2, and that is the text Delete removes with it.
    duplicated.textID = 1;
    duplicated.width = 5;
    EXPECT_TRUE(definition.Differs(duplicated));
    TextBlockDef::Delete(copy);
    EXPECT_FALSE(TextBlockExists(copy));
    EXPECT_FALSE(TextExists(TextTag::Block, 2));
    EXPECT_TRUE(TextExists(TextTag::Block, 1));
}

TEST_F(TextBlockRecordsTest, PageTextsShowOnTheirPagesAndSides) {
    PageTextAssign text;
    text.startPage = 2;
    EXPECT_FALSE(text.ShowsOnPage(1, 1));
    EXPECT_TRUE(text.ShowsOnPage(100, 100));
    text.flag = PageTextFlag::OddSidesOnly;
    EXPECT_TRUE(text.ShowsOnPage(3, 3));
    EXPECT_FALSE(text.ShowsOnPage(4, 4));
    // Page 5 is an odd side, so here the end page is what rules it out. Before this the default
    // end page set no limit, and page 100 showed the text.
    text.endPage = 3;
    EXPECT_FALSE(text.ShowsOnPage(5, 5));
}

TEST_F(TextBlockRecordsTest, PageTextsLoadAppendMoveAndDelete) {
    EXPECT_EQ(PageTextAssign::Append(3), 0);
    PageTextAssign text;
    text.block = 4;
    text.startPage = text.endPage = 3;
    text.xdisp = 10;
    ASSERT_TRUE(text.Save(3, 0, false, 0));
    int16_t count = 0;
    PageTextAssign loaded;
    ASSERT_TRUE(loaded.Load(3, 0, &count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(loaded.block, 4);
    EXPECT_FALSE(loaded.Load(3, 1));
    EXPECT_EQ(loaded.block, 0);
    MovePageTexts(3, 5);
    EXPECT_FALSE(PageTextAssignExists(3, 0));
    ASSERT_TRUE(loaded.Load(5, 0));
    EXPECT_EQ(loaded.startPage, 5);
    EXPECT_EQ(loaded.endPage, 5);
    // Page 0 with index -1 stands before the first text. LoadNext writes the place it found back
    // into both variables, so the next call continues from there.
    int16_t page = 0, index = -1;
    ASSERT_TRUE(loaded.LoadNext(page, index));
    EXPECT_EQ(page, 5);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(loaded.LoadNext(page, index));
    // Either number is enough for a match: block 4 is found although text 99 is not its text, and
    // below, block 9 is found through text 1 once definition 4 names it.
    EXPECT_TRUE(FindPageTextForBlock(4, TextTag::Block, 99));
    EXPECT_TRUE(IsTextBlockInUse(4));
    EXPECT_TRUE(IsTextBlockInUse(6)); // a missing definition counts as block text 0, as does block 4's
    TextBlockDef definition;
    definition.textID = 1;
    definition.Save(4);
    EXPECT_FALSE(IsTextBlockInUse(6));
    EXPECT_TRUE(FindPageTextForBlock(9, TextTag::Block, 1));
    DeletePageTextAssign(5, -1);
    EXPECT_FALSE(PageTextAssignExists(5, 0));
}

TEST_F(TextBlockRecordsTest, APartThatMovesAPageTextOverridesOnlyThePosition) {
    LinkParts();
    PageTextAssign text;
    text.block = 1;
    text.xdisp = 10;
    text.ydisp = 20;
    text.startPage = 1;
    ASSERT_TRUE(text.Save(1, PageTextAssign::Append(1), false, 0));
    SetCurrentPart(1, false);
    ASSERT_TRUE(text.Load(1, 0));
    // Only xdisp changes, yet the mask shows ydisp as the part's own too: the two offsets leave
    // the score as a pair.
    text.xdisp = 50;
    ASSERT_TRUE(text.Save(1, 0, false, 0));
    const PageTextAssignRecord mask = Mask(1, 0, 1);
    EXPECT_EQ(mask.xdisp, -1);
    EXPECT_EQ(mask.ydisp, -1);
    EXPECT_EQ(mask.rightpgXdisp, 0);
    EXPECT_EQ(mask.flag, 0);
    EXPECT_EQ(GetPageTextLinkState(1, 0) == 2, false); // block and page range still follow the score
    SetCurrentPart(0, false);
    ASSERT_TRUE(text.Load(1, 0));
    EXPECT_EQ(text.xdisp, 10);
    // A later change in the score must still reach the part's block, while the part's xdisp of 50
    // keeps covering the score's 10.
    text.block = 3;
    ASSERT_TRUE(text.Save(1, 0, false, 0));
    SetCurrentPart(1, false);
    ASSERT_TRUE(text.Load(1, 0));
    EXPECT_EQ(text.block, 3);
    EXPECT_EQ(text.xdisp, 50);
}

TEST_F(TextBlockRecordsTest, MeasureTextsInARangeAreDeleted) {
    for (int16_t position : {50, 150, 300, -1}) {
        MeasTextAssign text;
        text.block = 1;
        text.position = position;
        ASSERT_TRUE(text.Save(1, 2, MeasTextAssign::Append(1, 2), false));
    }
    EXPECT_EQ(CountMeasTextAssigns(1, 2), 4);
    // This takes the text at 150. The range 0 to 10 then takes the one at -1, and the rest closes
    // up, so 300 is found at index 1 behind 50.
    EXPECT_TRUE(DeleteMeasTextsInRange(1, 2, 100, 200));
    EXPECT_EQ(CountMeasTextAssigns(1, 2), 3);
    EXPECT_TRUE(DeleteMeasTextsInRange(1, 2, 0, 10)); // the text at the start of the music
    MeasTextAssign text;
    ASSERT_TRUE(text.Load(1, 2, 1));
    EXPECT_EQ(text.position, 300);
    EXPECT_TRUE(FindMeasTextForBlock(1, TextTag::Block, 0));
    EXPECT_TRUE(DeleteMeasTextsInRange(1, 2, 0, kEndOfMeasure));
    EXPECT_EQ(CountMeasTextAssigns(1, 2), 0);
    EXPECT_FALSE(DeleteMeasTextsInRange(1, 2, 0, kEndOfMeasure));
}

TEST_F(TextBlockRecordsTest, AMeasureTextHiddenInAPartStaysInTheScore) {
    LinkParts();
    MeasTextAssign text;
    text.block = 2;
    text.xdisp = 7;
    ASSERT_TRUE(text.Save(1, 1, MeasTextAssign::Append(1, 1), false));
    SetCurrentPart(2, false);
    // Hiding gives the part its own block of 0 and leaves xdisp as it was; the score's record
    // keeps block 2.
    MeasTextAssign::HideInPart(1, 1, 0);
    ASSERT_TRUE(text.Load(1, 1, 0));
    EXPECT_EQ(text.block, 0);
    EXPECT_EQ(text.xdisp, 7);
    EXPECT_EQ(GetMeasTextLinkState(1, 1, 0), 2);
    SetCurrentPart(0, false);
    ASSERT_TRUE(text.Load(1, 1, 0));
    EXPECT_EQ(text.block, 2);
}

TEST_F(TextBlockRecordsTest, ShapesOfDefinitionsAreReplacedShiftedAndCleared) {
    // These become definitions 1, 2 and 3. Replacing turns shape 5 into 6, and shifting from 4 by
    // 10 turns that into 16, while shape 3 lies below the start and stays.
    for (int16_t shape : {0, 3, 5}) {
        TextBlockDef definition;
        definition.shapeID = shape;
        definition.Save(0);
    }
    EXPECT_TRUE(IsShapeUsedByTextBlock(5));
    EXPECT_TRUE(ReplaceTextBlockShape(5, 6));
    EXPECT_FALSE(IsShapeUsedByTextBlock(5));
    EXPECT_TRUE(ShiftTextBlockShapes(4, 10));
    EXPECT_EQ(TextBlockDef(3).shapeID, 16);
    EXPECT_EQ(TextBlockDef(2).shapeID, 3);
    EXPECT_TRUE(ClearTextBlockShape(3));
    EXPECT_EQ(TextBlockDef(2).shapeID, 0);
    // Shape 0 means no shape, so there is nothing to clear although definitions hold that value.
    EXPECT_FALSE(ClearTextBlockShape(0));
    EXPECT_FALSE(ReplaceTextBlockShape(7, 7));
}

TEST_F(TextBlockRecordsTest, EditsUndoAndRedoByteExactlyInPartsToo) {
    LinkParts();
    PageTextAssign text;
    text.block = 1;
    ASSERT_TRUE(text.Save(2, PageTextAssign::Append(2), false, 0));
    const std::string before = Dump();
    // The edits made in the score and in part 1 form one step, so a single undo must take all of
    // them back and a single redo must restore them.
    ASSERT_NE(StartEditTransaction(kCaption), 0u);
    TextBlockDef definition;
    definition.textID = 1;
    definition.Save(0);
    SetCurrentPart(1, false);
    ASSERT_TRUE(text.Load(2, 0));
    text.ydisp = 40;
    text.SetHidden(true);
    ASSERT_TRUE(text.Save(2, 0, false, 0));
    MeasTextAssign measure;
    measure.block = 1;
    measure.Save(3, 4, MeasTextAssign::Append(3, 4), false);
    SetCurrentPart(0, false);
    ASSERT_TRUE(EndEditTransaction(false, true));
    const std::string after = Dump();
    ASSERT_NE(before, after);
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(Dump(), before);
    ASSERT_TRUE(RedoToStep(0));
    EXPECT_EQ(Dump(), after);
}

TEST(TextBlockRecordBytes, SwapsExchangeTheBytesOfEveryWord) {
    MeasTextAssignRecord record{0x0102, 0x0304, 0x0506, 0x0708, 0x090A};
    SwapMeasTextBytes(record);
    EXPECT_EQ(record.block, 0x0201);
    EXPECT_EQ(record.flag, 0x0A09);
    TextBlockDef definition;
    // A new definition's tag is TextTag::Block, 0x07D4, which swaps to 0xD407. The cast is needed
    // because that value is negative as an int16_t.
    SwapTextBlockDefBytes(definition);
    EXPECT_EQ(definition.textTag, static_cast<int16_t>(0xD407));
}

} // namespace
