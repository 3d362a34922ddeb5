// The file information dialog: what it shows of the score, and that OK stores a change as one edit and nothing at
// all when nothing changed.

#include "Scv/ScoreManager/FileInfoDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace Info = FileInfoDialog;

// Runs the dialog without a user: Run installs a robot that acts on the dialog and then presses
// OK, and Stored reads the document afterwards, so a test can compare what was shown with what was
// kept.
class FileInfoDialogTest : public ProgramDialogTest<ScoreTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1);
    }
    bool Run(std::function<void(HWND)> act) {
        // The robot hears of a dialog by its template id and leaves any other than kTemplate
        // alone. act is captured by value, so the robot owns its copy.
        WindowCore::SetDialogRobot([act](HWND dialog, int id) {
            if (id != static_cast<int>(Info::kTemplate))
                return;
            act(dialog);
            // Posted, not sent: the command waits in the message queue, so act's changes are in
            // the fields before OK is handled.
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        return RunFileInfoDialog(nullptr);
    }
    static std::u16string Item(HWND dialog, int id) { return DialogItemText(dialog, id, 256); }
    static std::u16string Stored(CaretToken token) {
        ScvUString text;
        GetFileInfoStringU(text, token);
        // A null text becomes an empty string here, since a std::u16string must not be built from
        // a null pointer.
        return text.GetText() ? text.GetText() : u"";
    }
};

TEST_F(FileInfoDialogTest, TheTypedTitleAndComposerAreStoredAsOneEditAndShownAgain) {
    // The old title goes in before the dirty flag is cleared and the step number read, so this
    // preparation counts in neither check below.
    SetFileInfoString(ScvUString(u"Old"), tti_title, false);
    SetDocumentDirty(kDocumentUnchanged);
    const uint32_t steps = GetLastUndoStepNumber();
    std::u16string shownTitle;
    EXPECT_TRUE(Run([&](HWND dialog) {
        shownTitle = Item(dialog, 9);
        SetDlgItemTextW(dialog, 9, u"Test");
        SetDlgItemTextW(dialog, 10, u"A. Composer");
    }));
    EXPECT_EQ(shownTitle, u"Old");
    EXPECT_EQ(Stored(tti_title), u"Test");
    EXPECT_EQ(Stored(tti_composer), u"A. Composer");
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_EQ(GetDocumentDirty(), kDocumentChanged);
    // A second dialog reads the composer from the document, not from the fields typed into before.
    std::u16string again;
    Run([&](HWND dialog) { again = Item(dialog, 10); });
    EXPECT_EQ(again, u"A. Composer");
}

TEST_F(FileInfoDialogTest, OkWithoutAChangeLeavesNoEditAndTheScoreUnchanged) {
    SetDocumentDirty(kDocumentUnchanged);
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_TRUE(Run([](HWND) {}));
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged);
}

TEST_F(FileInfoDialogTest, TheScoreNameShowsWithoutItsFontCommandsAndATypedNameKeepsThem) {
    // A caret starts a command in the stored name, so a literal one is doubled: stored "Score ^^
    // 1" shows as "Score ^ 1", and typed "Suite ^ 2" is stored as "Suite ^^ 2" behind the same
    // font commands.
    const std::u16string font = u"^font(Font0,0)^size(12)^nfx(0)";
    ASSERT_TRUE(SetScoreName(font + u"Score ^^ 1", true));
    std::u16string shown;
    EXPECT_TRUE(Run([&](HWND dialog) {
        shown = Item(dialog, Info::kScoreName);
        SetDlgItemTextW(dialog, Info::kScoreName, u"Suite ^ 2");
    }));
    EXPECT_EQ(shown, u"Score ^ 1");
    EXPECT_EQ(GetScoreName(), font + u"Suite ^^ 2");
}

} // namespace
