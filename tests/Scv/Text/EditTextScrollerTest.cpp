// The edit-text control: keys, edit commands and its own undo on a loaded text, the read-only control, storing the
// text under a number of its tag, and the display kind of each text kind.

#include "Scv/Text/EditTextScroller.h"

#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Output/FontNames.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ScvUString.h"
#include "Scv/Text/EditTextBlock.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives an EDIT_TEXT_SCROLLER through text loads, keys and commands, then compares the plain text
// read back from its block. SetUp registers a face as font 1, which the MENSORFONT{1, 12, 0} of
// the tests refers to, and attaches the control as editable. A test that needs a read-only control
// attaches it again before loading a text. The last two tests leave the control alone and check
// free functions: the display kind of a text kind and the text-modified mark.
class EditTextScrollerTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ASSERT_EQ(TextFontNames::FindOrAddFontName(0x2000, "Times New Roman", 1), 1);
        scroller.Attach(nullptr, 5, 0, nullptr, nullptr, true, -1);
    }
    // GetText may give null, and a std::u16string must not be built from a null pointer, so that
    // case becomes an empty string.
    std::u16string Plain() {
        ScvUString text;
        scroller.GetBlock()->GetPlainTextU(text, false);
        return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
    }
    EDIT_TEXT_SCROLLER scroller;
};

constexpr uint32_t kBack = TextEditKey::Backspace, kLeft = TextEditKey::Left, kHome = TextEditKey::Home,
                   kDel = TextEditKey::Delete;

// A step is a key (with Shift) or a command (key 0).
struct Step {
    // The loop looks at the command first, so the key counts only when the command is zero.
    uint32_t key;
    bool shift;
    UINT command;
};

struct EditCase {
    const char* name;
    bool editable;
    std::vector<Step> steps;
    std::u16string expected;
};

TEST_F(EditTextScrollerTest, KeysAndCommandsEditTheTextAsTheControlAllows) {
    const EditCase cases[] = {
        {"typing at the end", true, {{'!', false, 0}, {'!', false, 0}}, u"Allegro!!"},
        {"backspace and delete", true, {{kBack, false, 0}, {kHome, false, 0}, {kDel, false, 0}}, u"llegr"},
        {"a shift selection replaced", true, {{kLeft, true, 0}, {kLeft, true, 0}, {'a', false, 0}}, u"Allega"},
        {"select all then type", true, {{0, false, kCmdEditSelectAll}, {'q', false, 0}}, u"q"},
        {"undo takes back the typing", true, {{'x', false, 0}, {0, false, kCmdEditUndo}}, u"Allegro"},
        {"redo makes it again",
         true,
         {{kDel, false, 0}, {kBack, false, 0}, {0, false, kCmdEditUndo}, {0, false, kCmdEditRedo}},
         u"Allegr"},
        {"read-only refuses typing and deleting", false, {{'x', false, 0}, {kBack, false, 0}}, u"Allegro"},
        {"read-only moves and selects", false, {{kLeft, true, 0}, {0, false, kCmdEditSelectAll}}, u"Allegro"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Attaching again for each case sets whether it may edit, and the load after it replaces
        // the text the case before left behind.
        scroller.Attach(nullptr, 5, 0, nullptr, nullptr, c.editable, -1);
        ASSERT_TRUE(scroller.LoadString(u"Allegro", EditTextTag::KindEight, 8, MENSORFONT{1, 12, 0}));
        EDIT_TEXT_BLOCK_SESSION& block = *scroller.GetBlock();
        // Both ends at the text's size put an empty selection after the last letter. From there
        // Backspace makes "Allegr", and Home with Delete makes "llegr"; two Shift+Left select
        // "ro", which typing 'a' replaces to give "Allega".
        block.SetSelection(block.GetSize(), block.GetSize(), false, false);
        for (const Step& step : c.steps) {
            if (step.command)
                scroller.Command(step.command);
            else
                scroller.KeyDown(step.key, step.shift, false);
        }
        EXPECT_EQ(Plain(), c.expected);
    }
}

TEST_F(EditTextScrollerTest, ReadOnlyControlAnswersFalseForTypingButTakesArrows) {
    scroller.Attach(nullptr, 5, 0, nullptr, nullptr, false, -1);
    ASSERT_TRUE(scroller.LoadString(u"Lento", EditTextTag::KindEight, 8, MENSORFONT{1, 12, 0}));
    EXPECT_FALSE(scroller.KeyDown('x', false, false));
    EXPECT_FALSE(scroller.Command(kCmdEditPaste));
    EXPECT_FALSE(scroller.Command(kCmdEditCut));
    // Moving the caret changes no text, so a read-only control still takes the key.
    EXPECT_TRUE(scroller.KeyDown(TextEditKey::Right, false, false));
}

TEST_F(EditTextScrollerTest, UndoAfterTheLastTextStepDoesNothing) {
    ASSERT_TRUE(scroller.LoadString(u"ab", EditTextTag::KindEight, 8, MENSORFONT{1, 12, 0}));
    EDIT_TEXT_BLOCK_SESSION& block = *scroller.GetBlock();
    block.SetSelection(2, 2, false, false);
    ASSERT_TRUE(scroller.KeyDown('c', false, false));
    // The only step is the typed 'c': undo turns "abc" back into "ab". The next undo answers
    // false, which shows that loading the text left no step of its own to take back.
    EXPECT_TRUE(scroller.Command(kCmdEditUndo));
    EXPECT_EQ(Plain(), u"ab");
    EXPECT_FALSE(scroller.Command(kCmdEditUndo));
    EXPECT_EQ(Plain(), u"ab");
}

TEST_F(EditTextScrollerTest, SavingGivesANewTextANumberOfItsTagAndKeepsIt) {
    ASSERT_TRUE(scroller.LoadString(u"Presto", EditTextTag::KindEight, 8, MENSORFONT{1, 12, 0}));
    // Zero means the text has no number yet; the first save assigns one and later saves write
    // under the same one.
    EXPECT_EQ(scroller.TextNumber(), 0);
    const uint16_t number = scroller.SaveText();
    ASSERT_NE(number, 0);
    EXPECT_TRUE(TextExists(EditTextTag::KindEight, number));
    scroller.KeyDown('!', false, false);
    EXPECT_EQ(scroller.SaveText(), number);
    // Loading by number reads the stored text back, which proves that the second save wrote the
    // typed '!'. The check only looks for the mark somewhere, because no caret position was set
    // before typing.
    ASSERT_TRUE(scroller.LoadTaggedText(number, EditTextTag::KindEight, 8, MENSORFONT{1, 12, 0}, false));
    EXPECT_NE(Plain().find(u"!"), std::u16string::npos);
}

TEST_F(EditTextScrollerTest, DisplayKindFollowsTheTextKind) {
    const struct {
        int kind;
        uint16_t tag;
        int display;
    } cases[] = {{0, 2004, 31}, {2, 2004, 31}, {3, 2004, 32}, {4, 2004, 33}, {5, 2004, 39},  {6, 2001, 9},
                 {6, 2002, 10}, {6, 2003, 11}, {7, 2005, 8},  {8, 2006, 15}, {10, 2009, 16}, {11, 2004, 8}};
    // Only kind 6 is tried with several tags, and there the tag decides: 2001, 2002 and 2003 give
    // 9, 10 and 11. Different kinds may share a display kind, as 0 and 2 share 31.
    for (const auto& c : cases)
        EXPECT_EQ(DisplayKindOfTextKind(c.kind, c.tag), c.display) << c.kind << " " << c.tag;
}

TEST_F(EditTextScrollerTest, TextModifiedMarkKeepsTheFirstUndoNumberUntilCleared) {
    // Clearing first makes the test independent of a mark that was set earlier.
    SetTextModified(false, true, 0);
    EXPECT_FALSE(IsTextModified());
    MarkTextModified();
    EXPECT_TRUE(IsTextModified());
    const uint32_t first = GetTextModifiedUndoNumber();
    MarkTextModified();
    // A second mark must leave the number of the first in place; clearing puts both number and
    // time back to zero.
    EXPECT_EQ(GetTextModifiedUndoNumber(), first);
    SetTextModified(false, true, 0);
    EXPECT_FALSE(IsTextModified());
    EXPECT_EQ(GetTextModifiedUndoNumber(), 0u);
    EXPECT_EQ(GetTextModifiedTime(), 0u);
}

} // namespace
