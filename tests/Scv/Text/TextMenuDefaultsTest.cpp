// The text menus with no block edited: their commands change the document's defaults for new text, each in one
// undoable step (none when nothing changes), the commands that need a block do nothing, and the menu items show the
// defaults; on selected blocks they change each block's whole text or its definition.

#include "Scv/Text/TextMenus.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/TextPlacementOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Scv/Text/EditTextBlock.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Sends the text menu's commands where no block is being edited and reads the outcome from the
// document options, the default font, the stored blocks and the undo counter. Command and State
// pass a null block, which makes the menu functions work on the defaults; TextMenuCommandOnBlocks
// takes a list of block numbers instead. Tests note the last undo step number before acting, so
// that they can tell one step from none. The test at the end works on a TextStyle alone, with no
// document behind it.
class TextMenuDefaultsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1);
        SetDefaultFont(kTextBlockFontKind, 1, 12, 0);
        SaveDocumentOptions();
    }
    static bool Command(UINT command) { return DoTextMenuCommand(command, nullptr, kTextBlockFontKind, nullptr); }
    // A command the menu doesn't know is reported as a failure together with its number, but the
    // state is still returned, so the test goes on.
    static TextMenuItemState State(UINT command) {
        TextMenuItemState state;
        EXPECT_TRUE(GetTextMenuItemState(command, nullptr, state)) << command;
        return state;
    }
    static MENSORFONT DefaultFont() {
        MENSORFONT font;
        GetDefaultFont(kTextBlockFontKind, font);
        return font;
    }
};

TEST_F(TextMenuDefaultsTest, AJustificationChangesTheDefaultInOneStepAndTheSameOneRecordsNothing) {
    // The test starts from justification 0, so that choosing 2 is a real change.
    ASSERT_EQ(GetDocOptions().textBlockJustification, 0);
    const uint32_t before = GetLastUndoStepNumber();
    // The justification commands are numbered in a row: the offset from the first is the value
    // stored, here 2.
    EXPECT_TRUE(Command(kCmdTextJustificationLeft + 2));
    EXPECT_EQ(GetDocOptions().textBlockJustification, 2);
    EXPECT_EQ(GetLastUndoStepNumber(), before + 1);
    EXPECT_EQ(State(kCmdTextJustificationLeft + 2).checked, 1);
    EXPECT_EQ(State(kCmdTextJustificationLeft).checked, 0);

    // The command still answers true, as it was handled; only the undo counter shows that nothing
    // was recorded.
    EXPECT_TRUE(Command(kCmdTextJustificationLeft + 2));
    EXPECT_EQ(GetLastUndoStepNumber(), before + 1) << "choosing the default again records nothing";

    TextBlockDef definition;
    // SetDefaults copies the document's default into the flag bits of the new definition.
    definition.SetDefaults();
    EXPECT_EQ(definition.flag & TextBlockFlag::JustificationMask, 2) << "a new text block takes it";

    // One undo is enough to reach 0 because the repeated choice added no step in between.
    UndoStep();
    EXPECT_EQ(GetDocOptions().textBlockJustification, 0);
}

TEST_F(TextMenuDefaultsTest, WordWrapTurnsTheDefaultOver) {
    // The starting value is read rather than assumed, so the test holds whichever way the default
    // is set.
    const bool wrap = GetDocOptions().textBlockWordWrap;
    EXPECT_EQ(State(kCmdTextWordWrap).checked, wrap ? 1 : 0);
    EXPECT_TRUE(Command(kCmdTextWordWrap));
    EXPECT_EQ(GetDocOptions().textBlockWordWrap, !wrap);
    EXPECT_EQ(State(kCmdTextWordWrap).checked, wrap ? 0 : 1);
}

TEST_F(TextMenuDefaultsTest, StyleAndSizeCommandsChangeTheFontKindsDefaultFont) {
    // The size items are numbered in a row from kCmdTextSize3; offset 5 is the 12-point item, and
    // offset 8, used further down, is 24 points.
    EXPECT_EQ(State(kCmdTextSize3 + 5).checked, 1) << "12 points";
    EXPECT_EQ(State(kCmdTextStyleBold).checked, 0);
    // Plain is checked exactly while no style is set: it goes off as soon as bold comes on.
    EXPECT_EQ(State(kCmdTextStylePlain).checked, 1);

    EXPECT_TRUE(Command(kCmdTextStyleBold));
    EXPECT_EQ(DefaultFont().efx, FontEffect::Bold);
    EXPECT_EQ(State(kCmdTextStyleBold).checked, 1);
    EXPECT_EQ(State(kCmdTextStylePlain).checked, 0);
    EXPECT_TRUE(Command(kCmdTextStyleBold));
    EXPECT_EQ(DefaultFont().efx, 0) << "bold on a bold default takes it off";

    // Larger adds one point, 12 to 13. No item of the menu stands for 13, so the check moves to
    // the item for other sizes.
    EXPECT_TRUE(Command(kCmdTextSizeLarger));
    EXPECT_EQ(DefaultFont().size, 13);
    EXPECT_EQ(State(kCmdTextSizeOther).checked, 1) << "a size without its own item";
    // One point is the lowest size, and the two effects together let the plain command show which
    // of them it removes.
    SetDefaultFont(kTextBlockFontKind, 1, 1, FontEffect::Absolute | FontEffect::Italic);
    SaveDocumentOptions();
    EXPECT_TRUE(Command(kCmdTextSizeSmaller));
    EXPECT_EQ(DefaultFont().size, 1) << "never below one point";
    // Plain takes italic away but leaves Absolute, which says how the size is meant and isn't a
    // style.
    EXPECT_TRUE(Command(kCmdTextStylePlain));
    EXPECT_EQ(DefaultFont().efx, FontEffect::Absolute) << "plain keeps the fixed size";

    // Undoing the plain command alone brings italic back, with Absolute still there.
    UndoStep();
    EXPECT_EQ(DefaultFont().efx, FontEffect::Absolute | FontEffect::Italic) << "each change is one step";
}

TEST_F(TextMenuDefaultsTest, AlignmentCommandsSetTheDefaultPlacementOfPageTexts) {
    struct Case {
        UINT command;
        int horizontal, vertical;
        bool edges;
    };
    // The rows build on one another: each expects what all the rows before it have left. Bottom,
    // for example, changes only the vertical value and keeps the 2 that Center set, and Left keeps
    // both the vertical 2 and the page edges. Moving a row changes what the later ones must
    // expect.
    const Case cases[] = {
        {kCmdTextAlignmentRight, 1, 0, false},           {kCmdTextAlignmentCenter, 2, 0, false},
        {kCmdTextAlignmentBottom, 2, 1, false},          {kCmdTextAlignmentMiddle, 2, 2, false},
        {kCmdTextAlignmentFromPageEdges, 2, 2, true},    {kCmdTextAlignmentLeft, 0, 2, true},
        {kCmdTextAlignmentFromPageMargins, 0, 2, false}, {kCmdTextAlignmentTop, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Command(c.command));
        const auto flags = static_cast<uint16_t>(GetDocOptions().defaultPageTextFlags);
        // The shifts bring each field down to a small number: the horizontal one starts at bit 2,
        // the vertical one at bit 8.
        EXPECT_EQ((flags & PageTextFlag::HAlignEvenMask) >> 2, c.horizontal) << c.command;
        EXPECT_EQ((flags & PageTextFlag::VAlignMask) >> 8, c.vertical) << c.command;
        EXPECT_EQ((flags & PageTextFlag::HPageEdge) != 0, c.edges) << c.command;
        EXPECT_EQ((flags & PageTextFlag::VPageEdge) != 0, c.edges) << "both edge flags together";
        EXPECT_EQ(State(c.command).checked, 1) << c.command;
    }
    // The last horizontal command was Left, so Right must have lost its check.
    EXPECT_EQ(State(kCmdTextAlignmentRight).checked, 0);
    EXPECT_FALSE(State(kCmdTextAlignmentLeft).enabled) << "alignment is offered in page view only";
}

// A block holding the text in the defaults' font.
uint16_t MakeBlock(const char16_t* text) {
    // Saving under 0 asks for a new number, and the text is then stored under that same number,
    // which ties it to its definition.
    const uint16_t id = TextBlockDef().Save(0);
    STYLED_TEXT_STREAM stream;
    stream.SetTextW(text);
    EXPECT_TRUE(stream.SaveBlockText(id));
    return id;
}

TextStyle StyleAt(uint16_t block, int position) {
    STYLED_TEXT_STREAM stream;
    TextStyle style;
    // A missing or empty text gives no positive count and fails here, before its style is looked
    // at.
    EXPECT_GT(stream.LoadBlockText(block), 0);
    EXPECT_TRUE(stream.GetStyleAt(position, &style));
    return style;
}

TEST_F(TextMenuDefaultsTest, OnSelectedBlocksACommandChangesEachWholeTextOrDefinitionInOneStep) {
    const std::vector<uint16_t> blocks = {MakeBlock(u"Fine"), MakeBlock(u"Coda")};
    TextBlockDef first(blocks[0]);
    // Only the first block is given word wrap explicitly, since the command takes its direction
    // from that block.
    first.flag |= TextBlockFlag::WordWrap;
    ASSERT_NE(first.Save(blocks[0]), 0);
    // Counted after the blocks are made, so that saving them doesn't enter into the comparison.
    const uint32_t before = GetLastUndoStepNumber();
    EXPECT_TRUE(TextMenuCommandOnBlocks(nullptr, kCmdTextStyleBold, blocks));
    EXPECT_TRUE(TextMenuCommandOnBlocks(nullptr, kCmdTextSize3 + 8, blocks));
    EXPECT_TRUE(TextMenuCommandOnBlocks(nullptr, kCmdTextJustificationLeft + 2, blocks));
    EXPECT_TRUE(TextMenuCommandOnBlocks(nullptr, kCmdTextWordWrap, blocks));
    // Four commands on two blocks make four steps, not eight: a command changes all its blocks
    // within one step.
    EXPECT_EQ(GetLastUndoStepNumber(), before + 4);
    for (uint16_t block : blocks) {
        // Positions 0 and 3 are the first and last letters of the four-letter texts, which shows
        // that the style reaches from end to end.
        for (int position : {0, 3}) {
            const TextStyle style = StyleAt(block, position);
            EXPECT_TRUE(style.font.efx & FontEffect::Bold) << block << " at " << position;
            EXPECT_EQ(style.font.size, 24) << block << " at " << position;
        }
        const TextBlockDef definition(block);
        EXPECT_EQ(definition.flag & TextBlockFlag::JustificationMask, 2) << block;
        EXPECT_FALSE(definition.flag & TextBlockFlag::WordWrap) << "the first block's word wrap turned over for all";
    }
    EXPECT_EQ(DefaultFont().efx, 0) << "the defaults stay";
    // While blocks are selected the menu checks no justification and no word wrap: the blocks may differ.
    for (UINT command : {kCmdTextJustificationLeft, kCmdTextWordWrap, kCmdTextJustifyOption}) {
        TextMenuItemState state;
        // The last argument says that blocks are selected; without it the state would follow the
        // document's defaults, as the check after the loop shows.
        ASSERT_TRUE(GetTextMenuItemState(command, nullptr, state, true));
        EXPECT_EQ(state.checked, 0) << command;
    }
    EXPECT_EQ(State(kCmdTextJustificationLeft).checked, 1) << "without them, the default's";
    EXPECT_EQ(GetDocOptions().textBlockJustification, 0);
    // The two undos take back word wrap and then justification, the latest steps. Size was changed
    // earlier, so the 24 points must still be there.
    UndoStep();
    UndoStep();
    EXPECT_EQ(TextBlockDef(blocks[1]).flag & TextBlockFlag::JustificationMask, 0);
    EXPECT_EQ(StyleAt(blocks[1], 0).font.size, 24) << "each change is one step";
    // A command for an edited block only, or no blocks: left to the caller.
    EXPECT_FALSE(TextMenuCommandOnBlocks(nullptr, kCmdTextHardSpace, blocks));
    // An empty list answers false even for a command that blocks do accept.
    EXPECT_FALSE(TextMenuCommandOnBlocks(nullptr, kCmdTextStyleBold, {}));
}

TEST_F(TextMenuDefaultsTest, CommandsThatNeedABlockDoNothingWithoutOne) {
    const uint32_t before = GetLastUndoStepNumber();
    // Refusal and menu state must agree: each of these answers false when sent and is also shown
    // as disabled.
    for (UINT command : {kCmdTextHardSpace, kCmdTextHardHyphen, kCmdTextSymbol, 29625}) {
        EXPECT_FALSE(Command(command)) << command;
        EXPECT_FALSE(State(command).enabled) << command;
    }
    EXPECT_EQ(GetLastUndoStepNumber(), before);
    EXPECT_FALSE(State(29637).enabled) << "the value insert is never offered";
    EXPECT_FALSE(State(kCmdTextFrameItemFirst).enabled) << "frame items need one selected text";
    EXPECT_FALSE(State(kCmdTextBlockList).enabled) << "the document holds no text block";
    TextMenuItemState unrelated;
    // For a command that isn't of the text menus the function answers false and leaves the item to
    // others, instead of reporting it as disabled.
    EXPECT_FALSE(GetTextMenuItemState(10003, nullptr, unrelated));
}

TEST_F(TextMenuDefaultsTest, TheAttachCommandsSetTheProgramOptionForNewTextsWithoutAStep) {
    const uint32_t before = GetLastUndoStepNumber();
    // The list goes to measures, to the page and back to measures, so the option is switched in
    // both directions and finishes on measures.
    for (UINT command :
         {kCmdTextNewTextAttachedToMeasures, kCmdTextNewTextAttachedToThePage, kCmdTextNewTextAttachedToMeasures}) {
        EXPECT_TRUE(Command(command));
        EXPECT_EQ(NewTextAttachesToMeasure(), command == kCmdTextNewTextAttachedToMeasures);
        // The two items exclude each other: the one just chosen is checked and the other is not.
        EXPECT_EQ(State(command).checked, 1) << command;
        EXPECT_EQ(State(command == kCmdTextNewTextAttachedToThePage ? kCmdTextNewTextAttachedToMeasures
                                                                    : kCmdTextNewTextAttachedToThePage)
                      .checked,
                  0);
    }
    EXPECT_EQ(GetLastUndoStepNumber(), before) << "a program option, not the document";
    EXPECT_FALSE(State(kCmdTextNewTextAttachedToThePage).enabled) << "offered in page view only";
}

} // namespace

// The style of a whole text (a lyric's opening style) takes the same commands: only the attribute a command names
// changes, and the state of each item follows the style.
TEST(TextStyleCommandTest, ACommandChangesOnlyItsAttributeOfTheStyle) {
    // The style is a plain local object, so the commands act on it directly and no undo step or
    // default is involved.
    TextStyle style;
    style.font.font = 3;
    style.font.size = 12;
    bool changed = false;
    int32_t caption = 0;
    ASSERT_TRUE(TextStyleCommand(nullptr, kCmdTextSize3 + 8, style, changed, caption));
    EXPECT_TRUE(changed);
    // The caption tells the caller which kind of change was made, size or style, and follows each
    // command.
    EXPECT_EQ(caption, TextEditCaption::Size);
    EXPECT_EQ(style.font.size, 24);
    ASSERT_TRUE(TextStyleCommand(nullptr, kCmdTextSizeSmaller, style, changed, caption));
    EXPECT_EQ(style.font.size, 23) << "smaller takes a point off";
    ASSERT_TRUE(TextStyleCommand(nullptr, kCmdTextStyleItalic, style, changed, caption));
    EXPECT_EQ(caption, TextEditCaption::Style);
    EXPECT_EQ(style.font.efx, FontEffect::Italic);
    EXPECT_EQ(style.font.font, 3) << "the face stays";

    TextMenuItemState state;
    // The menu state is read from the style passed in: italic is set, so its item is checked and
    // plain is not.
    ASSERT_TRUE(GetTextStyleMenuItemState(kCmdTextStyleItalic, style, state));
    EXPECT_EQ(state.checked, 1);
    ASSERT_TRUE(GetTextStyleMenuItemState(kCmdTextStylePlain, style, state));
    EXPECT_EQ(state.checked, 0);
    ASSERT_TRUE(GetTextStyleMenuItemState(kCmdTextSizeOther, style, state));
    EXPECT_EQ(state.checked, 1) << "23 points is no size of the menu";
    ASSERT_TRUE(GetTextStyleMenuItemState(kCmdTextFont, style, state));
    // Choosing a font is neither on nor off, which -1 expresses, apart from the 0 and 1 of the
    // items that can be checked.
    EXPECT_EQ(state.checked, -1);

    // The copy is taken so that a refused command can be shown to leave the size alone. Word wrap
    // belongs to a block, not to a style, so both functions answer false for it.
    const TextStyle kept = style;
    EXPECT_FALSE(TextStyleCommand(nullptr, kCmdTextWordWrap, style, changed, caption));
    EXPECT_FALSE(GetTextStyleMenuItemState(kCmdTextWordWrap, style, state));
    EXPECT_EQ(style.font.size, kept.font.size);
    EXPECT_TRUE(IsTextStyleCommand(kCmdTextStyleHidden));
    EXPECT_FALSE(IsTextStyleCommand(kCmdTextStyleStrikeout)) << "the lyric menu offers no strikeout";
}
