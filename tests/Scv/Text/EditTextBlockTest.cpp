// Editing a text block in place: typing, caret moves and selections, clicks, the clipboard, styles, and the editing
// session's undo, checked through the block's caret text after each step.

#include "Scv/Text/EditTextBlock.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/Text/TextMenus.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/FontDialog.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/FontNames.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/Caret.h"
#include "Platform/Mfc/Clipboard.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalMemory.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Key = uint32_t;

// Runs an editing session against an off-screen bitmap, so keys, clicks, clipboard traffic and
// menu commands can be checked without a window. Bind makes a fresh block and puts the caret at
// its end; a test then drives the block and reads back its text, anchor, caret and undo steps.
// Step numbers and captions come from the document's own undo history, so a test notes the number
// before it acts and compares afterwards. The drawing begun in SetUp stays open through the test
// body, and TearDown drops the block before ending it.
class EditTextBlockTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        const char* names[] = {DefaultMusicFontName, "Times New Roman", "Arial"};
        const uint16_t encodings[] = {0x2002, 0x2000, 0x2000};
        // Each name must get the id equal to its loop index, because Bind asks for font 1 by
        // number and relies on that being Times New Roman.
        for (int16_t font = 0; font < 3; ++font)
            ASSERT_EQ(TextFontNames::FindOrAddFontName(encodings[font], names[font], font), font);
        dc = GdiDC::CreateBitmap(400, 300, 96, 96);
        ASSERT_TRUE(dc);
        ASSERT_TRUE(GetGState().BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0));
    }
    void TearDown() override {
        // The block goes first, while drawing is still open on the bitmap it was bound under.
        block.reset();
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so drawing may never have
        // begun; the check keeps EndDrawing from running without its BeginDrawingOn.
        if (CurrentContext() && CurrentContext()->IsDrawing())
            GetGState().EndDrawing();
        ScoreTest::TearDown();
    }
    // A block of the text in a frame 300 MVPU wide, the caret at its end.
    void Bind(const char16_t* text) {
        // A second Bind in the same test builds the new session first and then destroys the old
        // one, so nothing set on the earlier block carries over.
        block = std::make_unique<EDIT_TEXT_BLOCK_SESSION>();
        // The font is id 1 at 12 points with no effects; later checks of size 12 and of plain
        // characters start from these values. A failed ASSERT here leaves only Bind, not the test
        // that called it.
        ASSERT_TRUE(block->BindWideTextForWindow(text, 300, 0, MENSORFONT{1, 12, 0}, 0, false, true));
        block->Activate();
        block->SetSelection(block->GetSize(), block->GetSize(), true, false);
    }
    // Reads the whole text; Selected passes true instead to get just the selection. An empty text
    // may come back as a null pointer, which both turn into an empty string so that comparisons
    // need no special case.
    std::u16string Plain() const {
        ScvUString text;
        block->GetPlainTextU(text, false);
        return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
    }
    std::u16string Selected() const {
        ScvUString text;
        block->GetPlainTextU(text, true);
        return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
    }
    // Sends one key per UTF-16 unit, so a character outside the basic plane arrives as two calls,
    // high half first, and the block has to take both.
    void Type(const std::u16string& text) {
        for (char16_t c : text)
            EXPECT_TRUE(block->HandleKey(c, false, false));
    }
    // The caption of the document's current undo step.
    static int32_t CurrentCaption() {
        // Gives 0 when no current step can be loaded, so a comparison with a caption fails instead
        // of reading an unset header.
        DocUndoInfo step;
        return step.LoadCurrentStep(true) ? step.header.type : 0;
    }
    // The size is in bytes and must include the text's terminator, as the receiver gets no
    // separate length.
    static void PutOnClipboard(UINT format, const void* bytes, size_t size) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        // Emptying removes the formats an earlier copy left. Otherwise Paste could find the old
        // styled data beside the new plain text and take that instead.
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(memory), bytes, size);
        GlobalUnlock(memory);
        // Once this succeeds the system owns the memory, which is why the handle is unlocked
        // beforehand and not freed here.
        SetClipboardData(format, memory);
        CloseClipboard();
    }
    // Declared before block, so that even without TearDown the block would be destroyed before the
    // device context.
    std::unique_ptr<GdiDC> dc;
    std::unique_ptr<EDIT_TEXT_BLOCK_SESSION> block;
};

TEST_F(EditTextBlockTest, TypingIsOneUndoStepThatUndoesAndRedoesAsAWhole) {
    Bind(u"Hello");
    const uint32_t before = GetLastUndoStepNumber();
    Type(u" wor");
    // Removes the r of "Hello wor", leaving "Hello wo", to which "rld" is then added. A deletion
    // in the middle of typing must not close the typing step.
    EXPECT_TRUE(block->HandleKey(TextEditKey::Backspace, false, false));
    Type(u"rld");
    EXPECT_EQ(Plain(), u"Hello world");
    EXPECT_EQ(block->Caret(), 11);
    EXPECT_EQ(GetLastUndoStepNumber(), before + 1) << "typing and Backspace make one step";
    EXPECT_EQ(CurrentCaption(), TextEditCaption::Typing);
    // Eight keystrokes leave two snapshots, so they are not kept per key.
    EXPECT_EQ(block->SnapshotCount(), 2);

    const uint32_t typing = GetLastUndoStepNumber();
    // UndoTo takes back the step whose number it is given, it does not stop after it; RedoTo takes
    // the same number to bring that step back. The caret returns with the text, to 5.
    ASSERT_TRUE(block->UndoTo(typing));
    EXPECT_EQ(Plain(), u"Hello");
    EXPECT_EQ(block->Caret(), 5);
    EXPECT_TRUE(block->CanRedoEditing());
    ASSERT_TRUE(block->RedoTo(typing));
    EXPECT_EQ(Plain(), u"Hello world");

    block->SetSelection(0, 0, true, false);
    EXPECT_TRUE(block->HandleKey(TextEditKey::Delete, false, false));
    EXPECT_EQ(Plain(), u"ello world");
    EXPECT_EQ(CurrentCaption(), TextEditCaption::DeleteForward);
    // Counting on from the typing step also shows that undoing and redoing it left the step
    // numbering where it was.
    EXPECT_EQ(GetLastUndoStepNumber(), typing + 1);
    // The Delete in between ended the run of typing, so this J cannot join the earlier typing step
    // although both have the same kind.
    Type(u"J");
    EXPECT_EQ(GetLastUndoStepNumber(), typing + 2) << "typing after another command is a new step";
    EXPECT_EQ(Plain(), u"Jello world");
}

TEST_F(EditTextBlockTest, ArrowsHomeAndEndMoveTheCaretAndShiftExtendsTheSelection) {
    // The words occupy 0 to 3, 4 to 7 and 9 to 14, with two blanks at 7 and 8. All of it stands on
    // one line, so Home reaches 0 and End reaches 14.
    Bind(u"one two  three");
    struct Case {
        const char* name;
        // Anchor may be greater than caret. Collapsing goes by position, not by role: with anchor
        // 6 and caret 2, Right ends at 6, the later end, even though that is the anchor.
        int anchor, caret;
        Key key;
        bool shift, ctrl;
        int newAnchor, newCaret;
    } cases[] = {
        {"left", 5, 5, TextEditKey::Left, false, false, 4, 4},
        {"left collapses a selection to its start", 2, 6, TextEditKey::Left, false, false, 2, 2},
        {"right collapses to the end", 6, 2, TextEditKey::Right, false, false, 6, 6},
        {"shift left extends", 5, 5, TextEditKey::Left, true, false, 5, 4},
        {"shift right extends", 5, 6, TextEditKey::Right, true, false, 5, 7},
        {"ctrl left to the word's start", 6, 6, TextEditKey::Left, false, true, 4, 4},
        {"ctrl left from a word's start skips the blanks", 9, 9, TextEditKey::Left, false, true, 4, 4},
        {"ctrl right to the word's end", 5, 5, TextEditKey::Right, false, true, 7, 7},
        {"ctrl right from a word's end to the next word's end", 3, 3, TextEditKey::Right, false, true, 7, 7},
        {"home", 6, 6, TextEditKey::Home, false, false, 0, 0},
        {"shift end", 6, 6, TextEditKey::End, true, false, 6, 14},
        {"ctrl home", 6, 6, TextEditKey::Home, false, true, 0, 0},
        {"left at the start", 0, 0, TextEditKey::Left, false, false, 0, 0},
        {"right at the end", 14, 14, TextEditKey::Right, false, false, 14, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        block->SetSelection(c.anchor, c.caret, true, false);
        // The key counts as handled even where it moves nothing, as in the two cases at the ends
        // of the text.
        EXPECT_TRUE(block->HandleKey(c.key, c.shift, c.ctrl));
        EXPECT_EQ(block->Anchor(), c.newAnchor);
        EXPECT_EQ(block->Caret(), c.newCaret);
    }
    EXPECT_FALSE(block->HandleKey(0x01, false, false)) << "a control character is not taken";
    // The Virtual bit separates key codes from characters: without it 0x70 would be the letter p
    // and would be typed.
    EXPECT_FALSE(block->HandleKey(TextEditKey::Virtual | 0x70, false, false)) << "nor is F1";
    EXPECT_EQ(Plain(), u"one two  three");
}

TEST_F(EditTextBlockTest, TheCaretNeverStopsInsideASurrogatePair) {
    // The clef takes two units, so a is at 0, the pair at 1 and 2, and b at 3. Index 2 is the
    // position the caret must skip, hence the move from 1 to 3.
    Bind(u"a\U0001D11Eb");
    block->SetSelection(1, 1, true, false);
    block->HandleKey(TextEditKey::Right, false, false);
    EXPECT_EQ(block->Caret(), 3);
    block->HandleKey(TextEditKey::Backspace, false, false);
    EXPECT_EQ(Plain(), u"ab") << "Backspace removes the whole pair";
    // Backspace left the caret at 1, between a and b. The two halves arrive in separate calls and
    // must end up next to each other as one pair.
    Type(u"\U0001D11E");
    EXPECT_EQ(Plain(), u"a\U0001D11Eb");
}

TEST_F(EditTextBlockTest, ClicksPlaceTheCaretDoubleClicksSelectWordsAndDragsExtendByWords) {
    Bind(u"alpha beta gamma");
    // Index 8 lies in the middle of beta, which runs from 6 to 10. PositionOfIndex gives points in
    // the coordinates OnMouseDown and DragTo take, so index to point and back must return the same
    // index.
    const FORMATTED_TEXT_BLOCK::Position betaMiddle = block->PositionOfIndex(8, false);
    EXPECT_TRUE(block->OnMouseDown(betaMiddle.point, false, false, 1));
    EXPECT_EQ(block->Caret(), 8);
    EXPECT_EQ(block->Anchor(), 8);
    // The last argument is the click count; 2 selects the word and makes the following drags go
    // word by word.
    EXPECT_TRUE(block->OnMouseDown(betaMiddle.point, false, false, 2));
    EXPECT_EQ(Selected(), u"beta");
    block->DragTo(block->PositionOfIndex(13, false).point);
    EXPECT_EQ(Selected(), u"beta gamma") << "the drag takes whole words";
    // The word first selected stays in the selection whichever way the drag goes: index 13 gives 6
    // to 16, index 2 gives 0 to 10.
    block->DragTo(block->PositionOfIndex(2, false).point);
    EXPECT_EQ(Selected(), u"alpha beta") << "and backwards keeps the first word";
    // A single click ends the word-wise selection, so the Shift click that follows extends by
    // characters, from 1 to 4.
    block->OnMouseDown(block->PositionOfIndex(1, false).point, false, false, 1);
    block->OnMouseDown(block->PositionOfIndex(4, false).point, true, false, 1);
    EXPECT_EQ(Selected(), u"lph") << "Shift extends from the anchor";
}

TEST_F(EditTextBlockTest, CutAndPasteGoThroughTheClipboardInTheFourFormats) {
    Bind(u"Hello world");
    block->SetSelection(6, 11, true, false);
    ASSERT_TRUE(block->Cut());
    EXPECT_EQ(Plain(), u"Hello ");
    EXPECT_EQ(CurrentCaption(), TextEditCaption::Cut);
    // The block's own format numbers 1 to 4 are translated to the system's clipboard formats, and
    // a single Cut has to supply them all.
    for (int format : {1, 2, 3, 4})
        EXPECT_TRUE(IsClipboardFormatAvailable(TextClipboardSystemFormat(format))) << "format " << format;
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The handle still belongs to the clipboard: it is locked to be read and unlocked again, but
    // not freed, and it is used only while the clipboard is open.
    HANDLE plain = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(plain))), u"world");
    GlobalUnlock(plain);
    CloseClipboard();

    block->SetSelection(0, 0, true, false);
    ASSERT_TRUE(block->Paste());
    EXPECT_EQ(Plain(), u"worldHello ");
    EXPECT_EQ(block->Caret(), 5);
    EXPECT_EQ(CurrentCaption(), TextEditCaption::Paste);
    // Takes back the paste alone. The text returns to "Hello " and not to "Hello world", so cut
    // and paste are separate steps.
    ASSERT_TRUE(block->UndoTo(GetLastUndoStepNumber()));
    EXPECT_EQ(Plain(), u"Hello ");
    EXPECT_FALSE(block->Cut()) << "nothing selected";
}

TEST_F(EditTextBlockTest, AStyledPasteKeepsItsStylesAndAPlainOneTakesTheInsertionStyle) {
    Bind(u"ab");
    TextStyle bold;
    bold.font.efx = FontEffect::Bold;
    // The mask says which attributes ApplyStyleCommand takes from the style. Only bold is marked,
    // so the default font and size in the style object are not meant to reach the text.
    TEXT_STYLE_MASK mask;
    mask.SetBit(TextStyleBit::Bold, false, false);
    block->SetSelection(0, 1, true, false);
    block->ApplyStyleCommand(TextEditCaption::Style, bold, mask, 0);
    TextStyle style;
    TEXT_STYLE_MASK same;
    block->GetSelectionStyle(style, same);
    EXPECT_TRUE(style.font.efx & FontEffect::Bold);
    block->SetSelection(0, 2, true, false);
    // GetSelectionStyle fills two results: a style, and a mask of the attributes that hold for the
    // whole selection. Here a is bold and b is not, so the style's bold bit means nothing without
    // the mask.
    block->GetSelectionStyle(style, same);
    EXPECT_FALSE(same.GetBit(TextStyleBit::Bold)) << "a mixed selection leaves bold undecided";

    block->SetSelection(0, 1, true, false);
    ASSERT_TRUE(block->CopySelection(false));
    // The character before the caret is plain, so bold at index 2 can only have come from the
    // clipboard.
    block->SetSelection(2, 2, true, false); // after the plain b
    ASSERT_TRUE(block->Paste());
    TextStyle pasted;
    ASSERT_TRUE(block->GetStyleAt(2, &pasted));
    EXPECT_TRUE(pasted.font.efx & FontEffect::Bold) << "the styled format keeps bold";

    const char16_t other[] = u"z";
    PutOnClipboard(CF_UNICODETEXT, other, sizeof(other));
    // The caret stands between the plain b and the bold a just pasted. The new z must follow the
    // character before it, not the one after it.
    block->SetSelection(2, 2, true, false); // after the plain b: the insertion style is plain
    ASSERT_TRUE(block->Paste());
    ASSERT_TRUE(block->GetStyleAt(2, &pasted));
    EXPECT_FALSE(pasted.font.efx & FontEffect::Bold);
    EXPECT_EQ(Plain(), u"abza");
}

TEST_F(EditTextBlockTest, PastedTextIsCleanedOrRefusedBeforeItEntersTheText) {
    // Starts with an empty block, so the first round also selects and deletes in a text of length
    // zero.
    Bind(u"");
    struct Case {
        const char* name;
        std::u16string clipboard;
        // The expected lengths show how each rule counts: a return with its line feed gives one
        // return, while each lone surrogate half is replaced by one character and not dropped.
        std::u16string text;
    } cases[] = {
        {"control characters go, tab and return stay", u"a\x01\tb\x1F\r", u"a\tb\r"},
        {"line feeds become returns", u"x\r\ny\nz", u"x\ry\rz"},
        {"lone surrogates become the replacement character", u"p\xD834q\xDD1E", u"p\uFFFDq\uFFFD"},
        {"a pair stays", u"\U0001D11E", u"\U0001D11E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts from an empty text, otherwise the previous round's result would stand
        // before the paste.
        block->SelectAll();
        block->HandleKey(TextEditKey::Delete, false, false);
        PutOnClipboard(CF_UNICODETEXT, c.clipboard.c_str(), (c.clipboard.size() + 1) * sizeof(char16_t));
        ASSERT_TRUE(block->Paste());
        EXPECT_EQ(Plain(), c.text);
    }
    // This makes 1,048,576 characters of two bytes each. The refusal must come before anything is
    // changed, so the text is still the clef from the last case and no step has been added.
    const std::u16string huge(1 << 20, u'x');
    PutOnClipboard(CF_UNICODETEXT, huge.c_str(), (huge.size() + 1) * sizeof(char16_t));
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_FALSE(block->Paste()) << "a megabyte of text is refused";
    EXPECT_EQ(Plain(), u"\U0001D11E");
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "a refused paste leaves no step";
    const char bytes[] = "r\x02s\n";
    // The 8-bit format passes through the same cleaning: the control character goes and the line
    // feed becomes a return. The text replaces the selected clef.
    PutOnClipboard(CF_TEXT, bytes, sizeof(bytes));
    block->SelectAll();
    ASSERT_TRUE(block->Paste());
    EXPECT_EQ(Plain(), u"rs\r");
}

TEST_F(EditTextBlockTest, TheTextMenusChangeSizeStyleAndJustificationOfTheEditedBlock) {
    Bind(u"abcd");
    // Both helpers load the style anew on each call, so a check sees the run as it is after the
    // latest command. The index names a character, not a caret position.
    auto efx = [&](int index) {
        TextStyle style;
        EXPECT_TRUE(block->GetStyleAt(index, &style));
        return style.font.efx;
    };
    auto size = [&](int index) {
        TextStyle style;
        EXPECT_TRUE(block->GetStyleAt(index, &style));
        return style.font.size;
    };
    block->SetSelection(0, 2, true, false);
    EXPECT_TRUE(DoTextMenuCommand(kCmdTextStyleBold, block.get(), 8, nullptr));
    EXPECT_EQ(CurrentCaption(), TextEditCaption::Style);
    // Only the first two of four characters are bold now. The toggle decides by the whole
    // selection: mixed turns everything on, and just when all of it is bold does the next command
    // turn it off.
    block->SetSelection(0, 4, true, false);
    EXPECT_TRUE(DoTextMenuCommand(kCmdTextStyleBold, block.get(), 8, nullptr));
    EXPECT_TRUE(efx(3) & FontEffect::Bold) << "bold on a partly bold selection makes all of it bold";
    EXPECT_TRUE(DoTextMenuCommand(kCmdTextStyleBold, block.get(), 8, nullptr));
    EXPECT_FALSE(efx(0) & FontEffect::Bold) << "and on an all-bold one removes it";

    block->SetSelection(0, 1, true, false);
    EXPECT_TRUE(DoTextMenuCommand(kCmdTextSize3, block.get(), 8, nullptr)); // 3 points
    block->SetSelection(0, 4, true, false);
    // The sizes are 3 and 12 at this point, so a relative change must work on each run by itself:
    // 3 becomes 4 and 12 becomes 13, rather than both getting one common size.
    EXPECT_TRUE(DoTextMenuCommand(kCmdTextSizeLarger, block.get(), 8, nullptr));
    EXPECT_EQ(CurrentCaption(), TextEditCaption::Size);
    EXPECT_EQ(size(0), 4);
    EXPECT_EQ(size(3), 13) << "each run grows by one point";
    // From 4 the first character goes 3, 2, 1 and then stays at 1 for the last two commands.
    for (int i = 0; i < 5; ++i)
        DoTextMenuCommand(kCmdTextSizeSmaller, block.get(), 8, nullptr);
    EXPECT_EQ(size(0), 1) << "never below 1";

    TextStyle fixed;
    fixed.font.efx = FontEffect::Absolute | FontEffect::Italic | FontEffect::Underline;
    TEXT_STYLE_MASK mask;
    mask.SetBit(TextStyleBit::Absolute, false, false);
    mask.SetBit(TextStyleBit::Italic, false, false);
    mask.SetBit(TextStyleBit::Underline, false, false);
    block->ApplyStyleCommand(TextEditCaption::Style, fixed, mask, 0);
    EXPECT_TRUE(DoTextMenuCommand(kCmdTextStylePlain, block.get(), 8, nullptr));
    // Compared for equality and not by a single bit, so that a leftover italic or underline would
    // fail the check.
    EXPECT_EQ(efx(2), FontEffect::Absolute) << "plain keeps the fixed size only";

    const uint32_t steps = GetLastUndoStepNumber();
    // The command is still reported as handled when the block already has this justification; only
    // the undo step is left out.
    EXPECT_TRUE(DoTextMenuCommand(kCmdTextJustificationLeft, block.get(), 8, nullptr));
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "the justification it has records nothing";
    // The justification commands have consecutive ids, and the offset from the first one is the
    // value stored, here 2.
    EXPECT_TRUE(DoTextMenuCommand(kCmdTextJustificationLeft + 2, block.get(), 8, nullptr));
    EXPECT_EQ(block->GetJustification(), 2);
    EXPECT_EQ(CurrentCaption(), TextEditCaption::Justification);

    block->SetSelection(1, 1, true, false);
    EXPECT_TRUE(DoTextMenuCommand(kCmdTextHardSpace, block.get(), 8, nullptr));
    // Goes in behind the hard space, which shows that each insert leaves the caret after itself.
    EXPECT_TRUE(DoTextMenuCommand(kCmdTextHardHyphen, block.get(), 8, nullptr));
    EXPECT_EQ(Plain(), u"a\u00A0\u2011bcd");
    // False does not mean ignored here, since the next check finds everything selected. A caller
    // cannot tell this result from that of a missing block.
    EXPECT_FALSE(DoTextMenuCommand(kCmdTextSelectAll, block.get(), 8, nullptr));
    EXPECT_EQ(Selected(), Plain());
    EXPECT_FALSE(DoTextMenuCommand(kCmdTextHardSpace, nullptr, 8, nullptr)) << "no edited block: not handled";
}

TEST_F(EditTextBlockTest, TheSymbolCommandPutsTheCharacterChosenInTheSymbolDialogInPlaceOfTheSelection) {
    Bind(u"abcd");
    block->SetSelection(0, 1, true, false);
    int shown = 0;
    // The robot has to be set before the command, which does not return until its dialog has
    // closed.
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        shown = templateId;
        // The dialog opens on the selection's first character; the next one to the right is chosen.
        SendMessageW(dialog, WM_KEYDOWN, VK_RIGHT, 0);
        // Posted and not sent, so the dialog handles OK from its own message loop after the robot
        // has returned; the arrow key is sent and has taken effect by then.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(DoTextMenuCommand(kCmdTextSymbol, block.get(), 8, nullptr));
    // The robot refers to local variables of this test, so it must be removed before they go out
    // of scope. It would also answer dialogs opened later.
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(shown, static_cast<int>(SymbolSelect::kTemplate));
    EXPECT_EQ(Plain(), u"bbcd");
    // The chosen character replaces the selection the way a paste does and is recorded under that
    // caption.
    EXPECT_EQ(CurrentCaption(), TextEditCaption::Paste);

    WindowCore::SetDialogRobot([](HWND dialog, int) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    block->SetSelection(0, 1, true, false);
    DoTextMenuCommand(kCmdTextSymbol, block.get(), 8, nullptr);
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(Plain(), u"bbcd") << "a cancelled choice inserts nothing";
}

TEST_F(EditTextBlockTest, TheFontCommandAppliesWhatTheFontDialogFixedToTheSelection) {
    Bind(u"abcd");
    block->SetSelection(1, 3, true, false);
    std::u16string sample;
    WindowCore::SetDialogRobot([&](HWND dialog, int) {
        WCHAR text[16] = {};
        GetDlgItemTextW(dialog, FontDialogItem::Sample, text, 16);
        sample = text;
        // A start index of -1 makes the combo box search from its first entry. If the face is
        // missing, the selection stays as it was and the comparison of font ids below fails.
        SendDlgItemMessageW(dialog, FontDialogItem::Face, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(u"Liberation Mono"));
        SetDlgItemTextW(dialog, FontDialogItem::Size, u"18");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(DoTextMenuCommand(kCmdTextFont, block.get(), 8, nullptr));
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(sample, u"b") << "the selection's first character";
    EXPECT_EQ(CurrentCaption(), TextEditCaption::Font);
    // The command changes the style of the range but must leave the range itself selected, so that
    // further commands act on the same text.
    EXPECT_EQ(block->Anchor(), 1);
    EXPECT_EQ(block->Caret(), 3);
    // Index 0 lies before the selection, 1 is its first character and 3 the first one after it, so
    // both borders are checked.
    TextStyle first, second, after;
    ASSERT_TRUE(block->GetStyleAt(0, &first));
    ASSERT_TRUE(block->GetStyleAt(1, &second));
    ASSERT_TRUE(block->GetStyleAt(3, &after));
    EXPECT_EQ(second.font.size, 18);
    EXPECT_NE(second.font.font, first.font.font);
    EXPECT_EQ(first.font.size, 12) << "outside the selection nothing changes";
    EXPECT_EQ(after.font.size, 12);
}

TEST_F(EditTextBlockTest, InsertsGoInAtTheCaretAsOneStepAndTheSizeDialogSetsSizeAndFixedSize) {
    Bind(u"Page ");
    const uint32_t before = GetLastUndoStepNumber();
    EXPECT_TRUE(DoTextMenuCommand(29622, block.get(), 8, nullptr));
    EXPECT_EQ(GetLastUndoStepNumber(), before + 1);
    EXPECT_EQ(CurrentCaption(), TextEditCaption::Insert);
    // The encoded text spells out inserts and styles as codes, so it can tell an insert from the
    // same characters typed by hand.
    ScvUString encoded;
    block->GetEncodedTextU(encoded, false);
    const std::u16string text = encoded.GetText();
    EXPECT_NE(text.find(u"^page("), std::u16string::npos) << "the page insert, not its letters";
    EXPECT_EQ(block->Caret(), block->GetSize()) << "the caret after the insert";
    EXPECT_TRUE(block->CanUndoEditing());
    ASSERT_TRUE(block->UndoTo(GetLastUndoStepNumber()));
    EXPECT_EQ(Plain(), u"Page ");

    // A selection of two sizes, neither fixed: the field starts empty; the user decides only the box.
    block->SetSelection(0, 1, true, false);
    // Makes the P 18 points and leaves the rest at 12, so that the size field has no common value
    // to show.
    ASSERT_TRUE(DoTextMenuCommand(kCmdTextSize3 + 7, block.get(), 8, nullptr)); // 18 points
    block->SelectAll();
    int opened = 0;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        ++opened;
        EXPECT_EQ(templateId, TextSizeDialog::kTemplate);
        EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(dialog, TextSizeDialog::kSizeField)), 0);
        EXPECT_EQ(IsDlgButtonChecked(dialog, TextSizeDialog::kFixedBox), static_cast<UINT>(BST_UNCHECKED));
        // Only the box is changed. The dialog must apply just what the user decided, so the empty
        // size field may not be read as a size of 0.
        CheckDlgButton(dialog, TextSizeDialog::kFixedBox, BST_CHECKED);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(DoTextMenuCommand(kCmdTextSizeOther, block.get(), 8, nullptr));
    TextStyle first, last;
    ASSERT_TRUE(block->GetStyleAt(0, &first));
    ASSERT_TRUE(block->GetStyleAt(4, &last));
    EXPECT_EQ(first.font.size, 18) << "an empty field leaves each size";
    EXPECT_EQ(last.font.size, 12);
    EXPECT_TRUE(first.font.efx & FontEffect::Absolute);
    EXPECT_TRUE(last.font.efx & FontEffect::Absolute);

    // The whole text is still selected, and since every run is now fixed the box opens checked.
    // 99999 does not fit in a signed 16-bit size and is held at 32767, not wrapped.
    WindowCore::SetDialogRobot([&](HWND dialog, int) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, TextSizeDialog::kFixedBox), static_cast<UINT>(BST_CHECKED));
        SetDlgItemTextW(dialog, TextSizeDialog::kSizeField, u"99999");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(DoTextMenuCommand(kCmdTextSizeOther, block.get(), 8, nullptr));
    ASSERT_TRUE(block->GetStyleAt(0, &first));
    EXPECT_EQ(first.font.size, 32767) << "the size is kept to 16 bits";
    WindowCore::SetDialogRobot(nullptr);
    // Only the first robot counts, so 1 shows that its checks ran, and ran once.
    EXPECT_EQ(opened, 1);

    const uint32_t steps = GetLastUndoStepNumber();
    WindowCore::SetDialogRobot([](HWND dialog, int) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    // A cancelled dialog still counts as a handled command; whether anything changed has to be
    // read from the undo step number.
    EXPECT_TRUE(DoTextMenuCommand(kCmdTextSymbol, block.get(), 8, nullptr));
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "a cancelled symbol choice records nothing";
}

// A block edited in a view-less window of the window core, 10 device units in from its top-left corner.
class EditTextBlockOnScreenTest : public EditTextBlockTest {
protected:
    void SetUp() override {
        EditTextBlockTest::SetUp();
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"ScvEditedTextTest";
        // The class is not unregistered again, so for later tests in the same process this call
        // fails because the name exists. Its result is ignored, and the window can be created all
        // the same.
        RegisterClassW(&wc);
        window = CreateWindowExW(0, u"ScvEditedTextTest", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(window);
    }
    void TearDown() override {
        // The block must go while its window still exists, since its caret, highlights and outline
        // are shown there. The base TearDown resets it again, which does nothing to an empty
        // pointer.
        block.reset();
        DestroyWindow(window);
        // The drag loop is set globally and would otherwise serve the tests that follow.
        SetTextDragLoop(nullptr);
        EditTextBlockTest::TearDown();
    }
    void BindOnScreen(const char16_t* text, int32_t frameMode) {
        Bind(text);
        // Bind has already activated the block without a view. It is deactivated before the view
        // and frame mode change, and activating it again shows the caret and outline in the window
        // under the new settings.
        block->Deactivate();
        view.window = window;
        view.originX = view.originY = 10;
        block->SetEditView(view);
        block->frameMode = frameMode;
        block->Activate();
    }
    // Expected positions go through the same view mapping as the drawing. At a wrapped line's
    // break one index has two places; beforeBreak picks the end of the upper line over the start
    // of the lower.
    int DeviceX(int index, bool beforeBreak = false) {
        return view.ToDevice(block->PositionOfIndex(index, beforeBreak).point.x, 0).x;
    }
    // The points a drag passes through, which the drag loop of this test hands to the block.
    static inline std::vector<POINT> dragPoints;
    static void TestDragLoop(HWND, POINT, TextDragMoved moved, void* data) {
        for (POINT p : dragPoints)
            moved(p, data);
    }
    // Must come before the mouse press: OnViewMouseDown runs the whole drag before it returns, so
    // there is no moment afterwards to supply points.
    void QueueDrag(POINT to) {
        dragPoints = {to};
        SetTextDragLoop(&TestDragLoop);
    }
    HWND window = nullptr;
    TextEditView view;
};

TEST_F(EditTextBlockOnScreenTest, TheCaretFollowsTheSelectionAndASelectionIsHighlighted) {
    BindOnScreen(u"Hello world", EDIT_TEXT_BLOCK::kFrameWindow);
    RECT caret{};
    ASSERT_TRUE(WindowCore::CaretShownOn(window, caret));
    EXPECT_EQ(caret.left, DeviceX(11));
    const auto at = block->PositionOfIndex(11, false);
    EXPECT_EQ(caret.top, view.ToDevice(0, at.lineTop).y);
    // The line's height is top minus bottom because page coordinates grow upwards, whereas device
    // coordinates grow downwards.
    EXPECT_EQ(caret.bottom - caret.top, view.ToDeviceSize(at.lineTop - at.lineBottom));
    RECT outline{};
    EXPECT_FALSE(WindowCore::OutlineRectOf(window, outline)) << "a block in a window of its own has no outline";

    // Left with Ctrl goes from 11 to the start of world at 6, and Shift with End then selects 6 to
    // 11. Caret and highlight are alternatives: an empty selection shows one, a range the other.
    EXPECT_TRUE(block->HandleKey(TextEditKey::Left, false, true));
    ASSERT_TRUE(WindowCore::CaretShownOn(window, caret));
    EXPECT_EQ(caret.left, DeviceX(6));

    EXPECT_TRUE(block->HandleKey(TextEditKey::End, true, false));
    EXPECT_FALSE(WindowCore::CaretShownOn(window, caret)) << "a selection shows no caret";
    auto lit = WindowCore::HighlightRectsOf(window);
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_EQ(lit[0].left, DeviceX(6));
    EXPECT_EQ(lit[0].right, DeviceX(11) + 1) << "widened by one unit";

    // The first letter replaces the selected word, and as "there" is as long as "world" the caret
    // is back at 11.
    Type(u"there");
    EXPECT_EQ(Plain(), u"Hello there");
    EXPECT_TRUE(WindowCore::HighlightRectsOf(window).empty());
    ASSERT_TRUE(WindowCore::CaretShownOn(window, caret));
    EXPECT_EQ(caret.left, DeviceX(11));

    block->Deactivate();
    EXPECT_FALSE(WindowCore::CaretShownOn(window, caret));
    EXPECT_TRUE(WindowCore::HighlightRectsOf(window).empty());
}

TEST_F(EditTextBlockOnScreenTest, ASelectionOverWrappedLinesIsHighlightedLineByLine) {
    BindOnScreen(u"one two three four five six seven eight nine ten", EDIT_TEXT_BLOCK::kFrameWindow);
    ASSERT_GT(block->segments.GetSize(), 1) << "the text wraps in 300 MVPU";
    block->SelectAll();
    const auto lit = WindowCore::HighlightRectsOf(window);
    ASSERT_EQ(static_cast<int>(lit.size()), block->segments.GetSize());
    EXPECT_EQ(lit.front().left, DeviceX(0));
    // Asked for as the position before a break, so that it is measured at the end of the last
    // line; the added unit is the same widening as for a single line.
    EXPECT_EQ(lit.back().right, DeviceX(block->GetSize(), true) + 1);
    for (size_t i = 1; i < lit.size(); ++i)
        EXPECT_GE(lit[i].top, lit[i - 1].bottom - 1) << "line " << i << " lies below the one before";
}

TEST_F(EditTextBlockOnScreenTest, OnThePageTheFrameShowsAnOutlineWhoseEdgesAndCornersAreGrabbed) {
    BindOnScreen(u"Hello", EDIT_TEXT_BLOCK::kFramePage);
    RECT outline{};
    ASSERT_TRUE(WindowCore::OutlineRectOf(window, outline));
    const RECT r = block->FrameOutlineRect();
    EXPECT_EQ(outline.left, r.left);
    // The outline lies outside the text frame by the handle margin on each side, so its width is
    // the 300 MVPU in device units plus two margins.
    EXPECT_EQ(r.right - r.left, view.ToDeviceSize(300) + 2 * block->HandleMargin());
    const LONG midY = (r.top + r.bottom) / 2, midX = (r.left + r.right) / 2;
    struct Case {
        POINT at;
        // An edge still counts when the point is a few units off it, and a corner is the
        // combination of its two edges' bits, which lets a drag change both directions at once.
        int hit;
    } cases[] = {
        {{midX, midY}, FrameHit::Inside},
        {{r.left - 2, midY}, FrameHit::Left},
        {{r.right + 2, midY}, FrameHit::Right},
        {{midX, r.top - 1}, FrameHit::Top},
        {{midX, r.bottom + 3}, FrameHit::Bottom},
        {{r.left - 1, r.top - 1}, FrameHit::Left | FrameHit::Top},
        {{r.right + 1, r.bottom + 1}, FrameHit::Right | FrameHit::Bottom},
        {{r.left - 20, midY}, FrameHit::Outside},
    };
    for (const Case& c : cases)
        EXPECT_EQ(block->FrameHitTest(c.at), c.hit) << c.at.x << "," << c.at.y;
    EXPECT_TRUE(block->UpdateCursor(POINT{r.left - 1, r.top - 1}));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32642)));
    // False says the point is not the block's, so the caller is left to choose the cursor.
    EXPECT_FALSE(block->UpdateCursor(POINT{r.left - 20, midY}));

    block->frameMode = EDIT_TEXT_BLOCK::kFrameWindow;
    EXPECT_EQ(block->FrameHitTest(POINT{r.left - 2, midY}), FrameHit::Outside) << "no handles in a window";
    // The outline was put up in page mode; deactivating has to remove it although the mode has
    // been switched since.
    block->Deactivate();
    EXPECT_FALSE(WindowCore::OutlineRectOf(window, outline));
}

TEST_F(EditTextBlockOnScreenTest, ADraggedEdgeStopsShortOfTheOppositeOneAndFollowsTheAlignment) {
    BindOnScreen(u"Hello", EDIT_TEXT_BLOCK::kFramePage);
    const RECT r = block->FrameOutlineRect();
    // The left edge is pulled 40 units past the right one. It stops 5 units before it, and the
    // right edge does not move, so the rectangle can never turn inside out.
    const RECT past = block->DraggedOutline(r, POINT{r.left, 0}, POINT{r.right + 40, 0}, FrameHit::Left);
    EXPECT_EQ(past.left, r.right - 5);
    EXPECT_EQ(past.right, r.right);
    const RECT moved = block->DraggedOutline(r, POINT{0, 0}, POINT{7, -3}, FrameHit::Inside);
    EXPECT_EQ(moved.left, r.left + 7);
    EXPECT_EQ(moved.bottom, r.bottom - 3);

    EXPECT_FALSE(block->ApplyFrameRect(r, true)) << "an unchanged outline changes nothing";
    EXPECT_TRUE(block->ApplyFrameRect(past, true));
    // The 5 device units left still include the handle margins, so hardly any width remains for
    // the text and the lower limit of 1 applies.
    EXPECT_EQ(block->definition.width, 1) << "a frame narrower than one unit is stored as one";

    // Right aligned: the left edge changes only the width, the right edge moves the anchor.
    BindOnScreen(u"Hello", EDIT_TEXT_BLOCK::kFramePage);
    block->horizontalAlignment = TextAlign::RightOrBottom;
    const int32_t anchor = block->anchorX;
    RECT wider = block->FrameOutlineRect();
    // Thirty device units are about 90 MVPU in this view, hence an expected width near 390; the
    // tolerance of 3 covers rounding to whole device units.
    wider.left -= 30;
    ASSERT_TRUE(block->ApplyFrameRect(wider, true));
    EXPECT_EQ(block->anchorX, anchor);
    EXPECT_NEAR(block->definition.width, 300 + 30 * 3, 3);
    // Layout and Place bring the block's geometry up to the new width before the outline is read
    // again; the next drag starts from that outline.
    block->Layout();
    block->Place();
    RECT further = block->FrameOutlineRect();
    further.right += 30;
    ASSERT_TRUE(block->ApplyFrameRect(further, true));
    // The handle margin is taken off first, because the anchor is at the edge of the text frame
    // and not at the outline.
    EXPECT_EQ(block->anchorX, view.ToPage(POINT{further.right - block->HandleMargin(), 0}).x);
    EXPECT_NE(block->anchorX, anchor);
}

TEST_F(EditTextBlockOnScreenTest, TheMouseResizesTheFrameByItsEdgeAndSelectsTextInside) {
    BindOnScreen(u"Hello world", EDIT_TEXT_BLOCK::kFramePage);
    const RECT r = block->FrameOutlineRect();
    const POINT edge{r.right + 1, (r.top + r.bottom) / 2};
    // The press lands one unit outside the edge, and the drag is measured from there, so the edge
    // moves by 30 units, not 31.
    QueueDrag(POINT{edge.x + 30, edge.y});
    ASSERT_TRUE(block->OnViewMouseDown(edge, false, false, 1));
    EXPECT_EQ(block->frameMoved, 1);
    EXPECT_NEAR(block->definition.width, 390, 3);
    RECT outline{};
    ASSERT_TRUE(WindowCore::OutlineRectOf(window, outline));
    EXPECT_EQ(outline.right, block->FrameOutlineRect().right);

    // The outline is read again because the frame has been resized; the point lies just inside it,
    // at the first letter, so this press selects text and does not grab an edge.
    const POINT start{DeviceX(0) + 1, block->FrameOutlineRect().top + 5};
    QueueDrag(POINT{DeviceX(5), start.y});
    ASSERT_TRUE(block->OnViewMouseDown(start, false, false, 1));
    EXPECT_EQ(Selected(), u"Hello") << "the drag extended the selection";
    // Uses the outline from before the resize, but 200 units is still far beyond an edge that
    // moved by about 30. A press out there is not taken.
    EXPECT_FALSE(block->OnViewMouseDown(POINT{r.right + 200, edge.y}, false, false, 1));
}

} // namespace
