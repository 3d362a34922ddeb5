// The start without a file and the launch window: the window greets a start without files, its choice is carried
// out once it has closed, it lists the recent files; the start action and the q switch ask for other ways.

#include "ProgramFixture.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Shell/LaunchWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace Launch = LaunchWindow;

// Runs the program with a dialog robot installed, so that a dialog is answered from inside the
// very call that shows it. Answer has to come before the Start or Command that opens the window,
// and the callback given to it inspects or operates the window while it is up. What the choice led
// to is checked after that call returns, by the documents then open or the file questions
// recorded.
class LaunchWindowTest : public DialogRobotTest<ProgramTest> {
protected:
    // Every dialog shown is noted and answered: the launch window by the action, the others cancelled.
    void Answer(std::function<void(HWND)> onLaunch) {
        // The robot keeps its own copy of onLaunch because it runs after Answer has returned.
        // Locals that a test's callback captures by reference must still be alive whenever a
        // dialog opens.
        WindowCore::SetDialogRobot([this, onLaunch](HWND dialog, int id) {
            shown.push_back(id);
            if (id == static_cast<int>(Launch::kTemplate))
                onLaunch(dialog);
            else
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    }
    // The click is posted, not sent, so the callback can finish before the window handles the
    // button and closes.
    static void Press(HWND dialog, int button) {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
    }
    // Template ids in the order the dialogs appeared. Answer does not empty it, so a test that
    // starts the program repeatedly has to clear it.
    std::vector<int> shown;
};

TEST_F(LaunchWindowTest, AStartWithoutFilesShowsTheWindowAndItsChoiceRunsAfterItClosed) {
    // Both begin with the value the test rejects, so a callback that never ran could not pass.
    bool documentWhileShown = true, saveEnabledWhileShown = true;
    Answer([&](HWND dialog) {
        documentWhileShown = CountDocumentSlots(true) > 0;
        saveEnabledWhileShown = FileToolbarEnables(*Main(), kCmdFileSave);
        Press(dialog, Launch::kNewDefault);
    });
    ASSERT_TRUE(Start({}, true));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), static_cast<int>(Launch::kTemplate)), 1);
    EXPECT_FALSE(documentWhileShown);
    EXPECT_FALSE(saveEnabledWhileShown) << "the bars show that there is nothing to save";
    EXPECT_EQ(CountDocumentSlots(true), 1) << "New Default Document opened a score once the window was gone";
}

TEST_F(LaunchWindowTest, CloseCancelAndTheNothingButtonLeadToNoAction) {
    ASSERT_TRUE(Start());
    for (int button : {static_cast<int>(IDCANCEL), Launch::kClose, Launch::kNothing}) {
        Answer([button](HWND dialog) { Press(dialog, button); });
        Command(kCmdWindowLaunchWindow);
        EXPECT_EQ(CountDocumentSlots(true), 0) << button;
    }
}

TEST_F(LaunchWindowTest, TheRecentListOpensTheChosenFileAndItsPromptKeepsTheWindowOpen) {
    ASSERT_TRUE(Start());
    const std::u16string first = WriteTwoPageScore("first.mus"), second = WriteTwoPageScore("second.mus");
    app->AddToRecentFileList(first.c_str());
    app->AddToRecentFileList(second.c_str());
    std::vector<std::u16string> entries;
    bool stayed = false;
    Answer([&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, Launch::kRecent);
        // Row 0 is the heading and row 1 the prompt, with the files after them: two files make
        // four rows, and first.mus, added earlier, is row 3.
        for (int i = 0; i < static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)); ++i) {
            WCHAR text[MAX_PATH] = {};
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
        }
        // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE of a user's choice is sent
        // by hand. Sending makes the result readable on the next line.
        auto choose = [&](int entry) {
            SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Launch::kRecent, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo));
        };
        // The heading is tried first, since choosing a file ends the window.
        choose(0);
        stayed = IsWindow(dialog) && SendMessageW(combo, CB_GETCURSEL, 0, 0) == 1;
        choose(3);
    });
    Command(kCmdWindowLaunchWindow);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[2], u"second.mus") << "the newest file comes first";
    EXPECT_EQ(entries[3], u"first.mus");
    EXPECT_TRUE(stayed) << "the heading selects the prompt again";
    ASSERT_EQ(CountDocumentSlots(true), 1);
    EDOCREC opened;
    ASSERT_TRUE(GetDocumentRecord(opened, GetNextOpenDocument(0)));
    EXPECT_EQ(std::u16string(opened.file.path), first);
}

TEST_F(LaunchWindowTest, TheStartActionAndTheQSwitchAskForAnotherWay) {
    // expectedDialog is a marker, not a template id: 0 expects the default document, -1 expects a
    // recorded file question.
    const struct {
        std::vector<std::string> switches;
        const char* action;
        int expectedDialog;
    } cases[] = {
        {{}, "2", 0},      // the default file, no window
        {{}, "4", -1},     // the Open dialog
        {{"-q"}, "0", -1}, // one Open dialog, no window
    };
    for (const auto& c : cases) {
        // The action is the ninth of the ten values, so the first case writes eight zeros, then 2,
        // then 0. The file must be in place before Start.
        folder.Write("scorvo.INI",
                     std::string("[Program Options]\nMaxProgOpts=465\ng260=0 0 0 0 0 0 0 0 ") + c.action + " 0\n");
        shown.clear();
        Answer([](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
        ASSERT_TRUE(Start(c.switches, true));
        EXPECT_EQ(std::count(shown.begin(), shown.end(), static_cast<int>(Launch::kTemplate)), 0) << c.action;
        if (c.expectedDialog == 0)
            EXPECT_EQ(CountDocumentSlots(true), 1) << "the start action opened the default document";
        else
            EXPECT_FALSE(dynamic_cast<RecordingUiService&>(GetUiService()).fileQuestions.empty()) << c.action;
        // The action is carried out at a start, so each case needs a new one.
        Stop();
    }
}

} // namespace
