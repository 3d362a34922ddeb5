// The question about hidden music of older files: it opens with the choice the option to leave hidden music
// unconverted gives, and OK records the choice; Cancel keeps the answer before.

#include "Scv/ScoreDialogs/HiddenMusicDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Options/HiddenMusicOptions.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class HiddenMusicDialogTest : public DialogRobotTest<CleanStateTest> {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        CDialog::SetTemplateModule(ResourceLibraryHandle);
    }
    // Runs the question as the upgrade does, the robot acting on the dialog; what the radio buttons showed.
    std::pair<bool, bool> Ask(std::function<void(HWND)> act) {
        std::pair<bool, bool> shown;
        WindowCore::SetDialogRobot([&](HWND window, int templateId) {
            EXPECT_EQ(templateId, static_cast<int>(HiddenMusic::kTemplate));
            shown = {IsDlgButtonChecked(window, HiddenMusic::kLeaveUnconverted) == BST_CHECKED,
                     IsDlgButtonChecked(window, HiddenMusic::kConvert) == BST_CHECKED};
            act(window);
        });
        AskLeaveHiddenMusicUnconverted();
        return shown;
    }
};

TEST_F(HiddenMusicDialogTest, TheQuestionOpensWithTheOptionsChoiceAndOkRecordsTheChoice) {
    SetSkipHiddenMusic(true);
    EXPECT_EQ(Ask([](HWND d) { PostMessageW(d, WM_COMMAND, IDOK, 0); }), (std::pair{true, false}));
    EXPECT_TRUE(GetHiddenMusicAnswer());

    SetSkipHiddenMusic(false);
    EXPECT_EQ(Ask([](HWND d) { PostMessageW(d, WM_COMMAND, IDOK, 0); }), (std::pair{false, true}));
    EXPECT_FALSE(GetHiddenMusicAnswer());
}

TEST_F(HiddenMusicDialogTest, CancelKeepsThePreviousAnswer) {
    SetHiddenMusicAnswer(true);
    WindowCore::SetDialogRobot([](HWND d, int) {
        CheckRadioButton(d, HiddenMusic::kLeaveUnconverted, HiddenMusic::kConvert, HiddenMusic::kConvert);
        PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    SVHiddenMusicDialog dialog(nullptr);
    dialog.DoModal();
    EXPECT_TRUE(GetHiddenMusicAnswer());
}

} // namespace
