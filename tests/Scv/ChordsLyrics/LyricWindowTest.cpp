// The lyric window opened from the Lyrics menu: while its pane has the focus the Edit menu's Cut, Copy, Paste and
// Select All edit the pane's text, which is written back into the document's lyric.
#include "Tools/ToolTestHost.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/ChordsLyrics/LyricTool.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/PageView.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

namespace {

class LyricWindowTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(1).Staff(1).Layer(1, 1, 0, std::vector<EntrySpec>(4, Note(QUARTER, {0})));
        host->viewMode = ViewMode::Page;
        DrawPageOneIntoReports();
        const std::u16string verse = u"one two three";
        ASSERT_TRUE(SaveTextW(static_cast<uint16_t>(CurrentLyricTextTag()), 1,
                              ScvUString(verse.c_str(), static_cast<int>(verse.size()))));
        ASSERT_TRUE(SelectToolByID(kCmdLyricTool));
        ASSERT_TRUE(host->manager.OnCmdMsg(kCmdLyricsEditLyrics, CN_COMMAND, nullptr));
        ASSERT_TRUE(IsLyricWindowActive());
    }
    void TearDown() override {
        HideLyricWindow();
        ToolWindowTest::TearDown();
    }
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
    static std::u16string StoredVerse() { return LoadLyricCaretText(CurrentLyricTextTag(), 1, nullptr); }
    static std::u16string PaneText() {
        WCHAR text[200]{};
        GetDlgItemTextW(GetParent(GetFocus()), 5, text, 200);
        return text;
    }
};

TEST_F(LyricWindowTest, TheEditMenuCopiesAndPastesThePanesText) {
    // The window selects the current syllable; Select All takes the whole verse.
    EXPECT_TRUE(Enabled(kCmdEditSelectAll));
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
    ASSERT_TRUE(Menu(kCmdEditPaste));
    EXPECT_EQ(PaneText(), u"one two threeone two three");
    // The pasted text reaches the document's verse when it is written back.
    EXPECT_EQ(StoredVerse(), u"one two three");
    CommitLyricWindowText(true);
    // Written back with the lyric's font ahead of it.
    EXPECT_TRUE(StoredVerse().ends_with(u"one two threeone two three"));
}

TEST_F(LyricWindowTest, WithTheFocusInTheScoreTheEditMenuLeavesThePaneAlone) {
    ASSERT_TRUE(Menu(kCmdEditSelectAll));
    ASSERT_TRUE(Menu(kCmdEditCopy));
    SetFocus(host->view);
    EXPECT_FALSE(IsLyricWindowActive());
    EXPECT_FALSE(Enabled(kCmdEditCut)) << "no syllable is being typed in the score";
    EXPECT_FALSE(Enabled(kCmdEditPaste));
    Menu(kCmdEditPaste);
    CommitLyricWindowText(true);
    EXPECT_EQ(StoredVerse(), u"one two three");
}

} // namespace
