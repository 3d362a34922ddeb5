// The lyric window opened from the Lyrics menu: while its pane has the focus the Edit menu's Cut, Copy, Paste and
// Select All edit the pane's text, which is written back into the document's lyric.
#include "Tools/ToolTestHost.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Media/MmTimer.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/ChordsLyrics/LyricTool.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/PageView.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

namespace {

// One measure of four quarter notes and a verse of three words, with the lyric window open and the
// focus in its pane. The tests type or send menu commands, then compare the pane's text with the
// verse in the document, which stay apart until a write-back.
class LyricWindowTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        // One note more than the verse has words, so the last note can show that it gets no
        // syllable.
        b.Measures(1).Staff(1).Layer(1, 1, 0, std::vector<EntrySpec>(4, Note(QUARTER, {0})));
        host->viewMode = ViewMode::Page;
        DrawPageOneIntoReports();
        const std::u16string verse = u"one two three";
        // The verse is stored before the window is opened, so the window has it to show from the
        // start.
        ASSERT_TRUE(SaveTextW(static_cast<uint16_t>(CurrentLyricTextTag()), 1,
                              ScvUString(verse.c_str(), static_cast<int>(verse.size()))));
        ASSERT_TRUE(SelectToolByID(kCmdLyricTool));
        ASSERT_TRUE(host->manager.OnCmdMsg(kCmdLyricsEditLyrics, CN_COMMAND, nullptr));
        ASSERT_TRUE(IsLyricWindowActive());
    }
    void TearDown() override {
        // The window is hidden first, while the host it was opened from is still there.
        HideLyricWindow();
        ToolWindowTest::TearDown();
    }
    // Asks for the command's state as a menu does before it opens. A command that nothing answers
    // is recorded as a failure, so it cannot pass for a disabled one.
    bool Enabled(UINT command) {
        RecordingCmdUI ui;
        ui.m_nID = command;
        EXPECT_TRUE(host->manager.OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &ui));
        return ui.enabled;
    }
    // Select All reaches the current tool from the score window's frame; the other Edit commands through the tool
    // manager.
    bool Menu(UINT command) {
        if (command != kCmdEditSelectAll)
            return host->manager.OnCmdMsg(command, CN_COMMAND, nullptr);
        TM_MENU_DATA record(static_cast<int32_t>(command), true);
        return GetCurrentTool().OnMenuCommand(&record);
    }
    // Found through the focus, so it gives the lyric window only while one of its controls has the
    // focus. A test that hides the window has to fetch the handle beforehand.
    static HWND Window() { return GetParent(GetFocus()); }
    // Typed into the pane, which has the focus, as keys are.
    static void TypeIntoPane(std::u16string_view text) {
        // Control 5 is the pane. Each character goes in as its own message, and the first one
        // replaces whatever is selected.
        const HWND pane = GetDlgItem(Window(), 5);
        for (char16_t c : text)
            SendMessageW(pane, WM_CHAR, c, 0);
    }
    // The document's text, not the pane's. After a write-back it can have the font ahead of the
    // words, which is why some checks look only at its end.
    static std::u16string StoredVerse() { return LoadLyricCaretText(CurrentLyricTextTag(), 1, nullptr); }
    static std::u16string PaneText() {
        // Room for 199 characters and the closing zero; a longer text would come back cut off.
        WCHAR text[200]{};
        GetDlgItemTextW(GetParent(GetFocus()), 5, text, 200);
        return text;
    }
};

TEST_F(LyricWindowTest, TheEditMenuCopiesAndPastesThePanesText) {
    // The window selects the current syllable; Select All takes the whole verse.
    EXPECT_TRUE(Enabled(kCmdEditSelectAll));
    // Must be asked before the first copy, since Paste is enabled from then on.
    EXPECT_FALSE(Enabled(kCmdEditPaste)) << "nothing copied yet";
    ASSERT_TRUE(Menu(kCmdEditSelectAll));
    EXPECT_TRUE(Enabled(kCmdEditCopy));
    EXPECT_TRUE(Enabled(kCmdEditCut));
    ASSERT_TRUE(Menu(kCmdEditCopy));
    EXPECT_EQ(PaneText(), u"one two three") << "a copy leaves the text alone";
    ASSERT_TRUE(Menu(kCmdEditCut));
    EXPECT_EQ(PaneText(), u"");
    EXPECT_FALSE(Enabled(kCmdEditCopy)) << "nothing is selected";
    EXPECT_TRUE(Enabled(kCmdEditPaste));
    ASSERT_TRUE(Menu(kCmdEditPaste));
    // The first paste leaves the caret behind its text, so the second one follows directly and
    // without a space, as in "threeone".
    ASSERT_TRUE(Menu(kCmdEditPaste));
    EXPECT_EQ(PaneText(), u"one two threeone two three");
    // The pasted text reaches the document's verse when it is written back.
    EXPECT_EQ(StoredVerse(), u"one two three");
    CommitLyricWindowText(true);
    // Written back with the lyric's font ahead of it.
    EXPECT_TRUE(StoredVerse().ends_with(u"one two threeone two three"));
}

TEST_F(LyricWindowTest, WithTheFocusInTheScoreTheEditMenuLeavesThePaneAlone) {
    // Something is copied first, so that Paste being disabled below comes from where the focus is
    // and not from having nothing to paste.
    ASSERT_TRUE(Menu(kCmdEditSelectAll));
    ASSERT_TRUE(Menu(kCmdEditCopy));
    SetFocus(host->view);
    EXPECT_FALSE(IsLyricWindowActive());
    EXPECT_FALSE(Enabled(kCmdEditCut)) << "no syllable is being typed in the score";
    EXPECT_FALSE(Enabled(kCmdEditPaste));
    Menu(kCmdEditPaste);
    // Written back so that a change to the pane would show up in the document. The verse is still
    // exactly the one from SetUp, without even a font ahead of it.
    CommitLyricWindowText(true);
    EXPECT_EQ(StoredVerse(), u"one two three");
}

TEST_F(LyricWindowTest, ClosedInClickAssignmentTheToolGoesOnTyping) {
    struct Case {
        LyricWindowShowing how;
        int modeAfter;
    };
    // Mode 0 is click assignment and mode 1 typing. Closing the window goes over to typing, unless
    // keepMode holds the mode as it was.
    const Case cases[] = {{{.show = false}, 1}, {{.show = false, .keepMode = true}, 0}};
    for (const Case& c : cases) {
        // Chosen again on each pass, since the first case leaves the tool in mode 1.
        ASSERT_TRUE(host->manager.OnCmdMsg(kCmdLyricsClickAssignment, CN_COMMAND, nullptr));
        ASSERT_EQ(GetLyricToolState().mode, 0);
        ASSERT_TRUE(IsLyricWindowShown()) << "click assignment shows the window";
        // The handle is taken while the window has the focus, because the buttons are read after
        // it is hidden. Button 16 belongs to click assignment, button 15 to typing.
        const HWND window = Window();
        ASSERT_TRUE(window);
        EXPECT_EQ(IsDlgButtonChecked(window, 16), BST_CHECKED);
        ShowLyricWindow(c.how);
        EXPECT_FALSE(IsLyricWindowShown());
        EXPECT_EQ(GetLyricToolState().mode, c.modeAfter);
        EXPECT_EQ(IsDlgButtonChecked(window, 15), c.modeAfter == 1 ? BST_CHECKED : BST_UNCHECKED)
            << "the typing button follows the mode";
        ShowLyricWindow();
    }
    // The window's close button is the first case.
    ASSERT_TRUE(host->manager.OnCmdMsg(kCmdLyricsClickAssignment, CN_COMMAND, nullptr));
    // The close button arrives as IDCANCEL and carries no keepMode, so the tool ends in mode 1 as
    // in the first case.
    SendMessageW(Window(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsLyricWindowShown());
    EXPECT_EQ(GetLyricToolState().mode, 1);
}

TEST_F(LyricWindowTest, TypingIsWrittenBackASecondAfterItStops) {
    // The clock is set in thousandths of a millisecond and advanced in milliseconds. It is
    // installed before the typing, so that the key's time and the tick's are read from the same
    // clock.
    ManualMmClock clock{10'000'000};
    SetMmClock(&clock);
    const std::u16string before = StoredVerse();
    TypeIntoPane(u"x");
    clock.Advance(900);
    LyricWindowTick();
    EXPECT_EQ(StoredVerse(), before) << "typing a moment ago waits";
    TypeIntoPane(u"y");
    // 1800 ms after the "x" but only 900 after the "y": the wait counts from the last key, so
    // nothing is written yet.
    clock.Advance(900);
    LyricWindowTick();
    EXPECT_EQ(StoredVerse(), before) << "typing on postpones the write-back";
    // Now 1100 ms have passed since the "y", more than the second it waits for.
    clock.Advance(200);
    LyricWindowTick();
    const std::u16string typed = PaneText();
    EXPECT_NE(typed.find(u"xy"), std::u16string::npos);
    EXPECT_TRUE(StoredVerse().ends_with(typed)) << "a second after the last key the text is the lyric's";
    // The clock is local to this test, so the shared pointer to it is cleared before it goes out
    // of scope.
    SetMmClock(nullptr);
}

TEST_F(LyricWindowTest, ADeletedWordTakesItsAssignmentWithIt) {
    const TGRAF frame = LoadedLayer(1, 1, 0);
    std::vector<int32_t> notes;
    for (int i = 0; i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid(); ++i)
        notes.push_back(frame.GetEntry(i)->entnum);
    ASSERT_EQ(notes.size(), 4u);
    for (int16_t s = 1; s <= 3; ++s) {
        // Syllable s of verse 1 goes to the s-th note, which leaves the fourth note without one.
        LyricAssign a;
        a.rawTextNum() = 1;
        a.syll() = s;
        ASSERT_TRUE(AddLyricAssignment(CurrentLyricTag(), notes[static_cast<size_t>(s - 1)], a));
    }
    // One character for each note: the number of its syllable, or a dash when it has no assignment
    // for verse 1.
    const auto syllables = [&] {
        std::string out;
        for (int32_t e : notes) {
            LyricAssign a;
            out += FindLyricAssignment(CurrentLyricTag(), e, 1, &a) >= 0 ? std::to_string(a.syll()) : "-";
        }
        return out;
    };
    ASSERT_EQ(syllables(), "123-");
    ASSERT_TRUE(Menu(kCmdEditSelectAll));
    // The first key replaces the selected verse, so "two" is gone and "three" becomes the second
    // word.
    TypeIntoPane(u"one three");
    CommitLyricWindowText(true);
    // The first note keeps syllable 1, the second loses its assignment, and the third's goes from
    // 3 to 2, so "three" still stands under the note it had. The fourth stays empty.
    EXPECT_EQ(syllables(), "1-2-") << "each word stays under its note";
}

// Typing that waits for its write-back belongs to the score it was typed in: with another score current by then, the
// text goes into the first score's verse and the other's stays as it was.
TEST_F(LyricWindowTest, TypingWaitingWhenAnotherScoreBecomesCurrentGoesIntoItsOwnScore) {
    ManualMmClock clock{10'000'000};
    SetMmClock(&clock);
    const int16_t first = GetCurrentDocumentNumber();
    TypeIntoPane(u"x");
    EXPECT_TRUE(IsTextChangePending());
    // The clock's 10'000'000 divided by 1000.
    EXPECT_EQ(LastTextChangeTime(), 10'000) << "the millisecond clock";
    const int16_t second = CreateDocumentSlot();
    ASSERT_GT(second, 0);
    ASSERT_NE(second, first);
    // Made current while the "x" still waits. From here on the builder, SaveTextW and StoredVerse
    // all work on the second score.
    SetCurrentDocument(second);
    ScoreBuilder().Measures(1).Staff(1);
    const std::u16string other = u"alpha beta";
    ASSERT_TRUE(SaveTextW(static_cast<uint16_t>(CurrentLyricTextTag()), 1,
                          ScvUString(other.c_str(), static_cast<int>(other.size()))));
    // Read back once saved, so that the comparison after the tick is with the text as the store
    // returns it.
    const std::u16string otherStored = StoredVerse();
    // 1100 ms are past the one-second wait, so the tick writes the text back while the second
    // score is current.
    clock.Advance(1100);
    LyricWindowTick();
    EXPECT_FALSE(IsTextChangePending());
    EXPECT_EQ(GetCurrentDocumentNumber(), second) << "the score shown stays current";
    EXPECT_EQ(StoredVerse(), otherStored) << "the other score's verse is left alone";
    // StoredVerse reads the current score, so the first one has to be made current again to look
    // for the "x".
    SetCurrentDocument(first);
    EXPECT_NE(StoredVerse().find(u"x"), std::u16string::npos) << "the typing is its own score's";
    SetMmClock(nullptr);
}

} // namespace
