// The generator's error dialog: the four lines joined into its label, OK (or Enter on it) closing it, its place over
// the main window or at its designed place, and one line through the user-interface service without a screen.

#include "rhythmsection/ErrorDialog.h"

#include "support/CleanState.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rhythm::TDlg_Error;

class ErrorDialogTest : public CleanStateTest {
protected:
    void TearDown() override {
        // The robot is set for the whole program and its lambdas hold references to locals of the
        // test, so it must be cleared before another dialog could call it.
        WindowCore::SetDialogRobot({});
        CleanStateTest::TearDown();
    }
    struct Shown {
        int templateId = 0;
        std::u16string caption, label;
        RECT place{};
    };
};

TEST_F(ErrorDialogTest, TheFormShowsTheJoinedLinesAndEnterClosesItWithOK) {
    Shown shown;
    WindowCore::SetDialogRobot([&shown](HWND dialog, int templateId) {
        shown.templateId = templateId;
        WCHAR text[512] = {};
        GetWindowTextW(dialog, text, 512);
        shown.caption = text;
        GetDlgItemTextW(dialog, TDlg_Error::Msg_label, text, 512);
        shown.label = text;
        GetWindowRect(dialog, &shown.place);
        // The form is modal, so the robot has to close it or ShowErrorMessage would not return.
        // The key is posted, not sent, so the dialog's own message loop handles it after the robot
        // has read everything.
        PostMessageW(GetDlgItem(dialog, TDlg_Error::OK), WM_KEYDOWN, VK_RETURN, 1);
    });
    rhythm::ShowErrorMessage("Chord error in", "measure 3", "", "");
    EXPECT_EQ(shown.templateId, TDlg_Error::kTemplateId);
    EXPECT_EQ(shown.caption, u"Error");
    // One space stands between each two of the four lines, so the two empty ones at the end leave
    // two spaces.
    EXPECT_EQ(shown.label, u"Chord error in measure 3  ");
    // No main window: the designed place.
    EXPECT_EQ(shown.place.left, TDlg_Error::kDesignedLeft);
    EXPECT_EQ(shown.place.top, TDlg_Error::kDesignedTop);
    EXPECT_TRUE(ui->messages.empty()) << "the form, not a message box";
    // The caller's main window waits while the form is up.
    ui->hasMainWindow = true;
    bool mainWaited = false;
    WindowCore::SetDialogRobot([this, &mainWaited](HWND dialog, int) {
        // The state of the main window has to be read inside the robot, because by the time
        // RunErrorDialog returns the window is enabled again.
        mainWaited = !ui->mainEnabled;
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    rhythm::RunErrorDialog();
    EXPECT_TRUE(mainWaited);
    EXPECT_TRUE(ui->mainEnabled) << "and takes input again after it";
    ui->hasMainWindow = false;
    EXPECT_TRUE(rhythm::RunErrorDialog()) << "closed with OK";
    WindowCore::SetDialogRobot([](HWND dialog, int) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_FALSE(rhythm::RunErrorDialog()) << "closed otherwise";
}

TEST_F(ErrorDialogTest, OneTextAndThreeEmptyLinesEndInThreeSpacesCutTo255) {
    // Three separators remain even when the lines they part are empty. In the next check the 300
    // characters alone pass the limit, so the other lines are lost altogether.
    EXPECT_EQ(rhythm::JoinErrorMessage("Out of room", "", "", ""), "Out of room   ");
    EXPECT_EQ(rhythm::JoinErrorMessage(std::string(300, 'x'), "b", "c", "d").size(), 255u);
}

TEST_F(ErrorDialogTest, TheFormIsCentredOverTheMainWindowRoundingTowardZero) {
    const struct {
        RECT main;
        int w, h;
        POINT corner;
    } cases[] = {{{0, 0, 1000, 600}, 333, 151, {333, 224}},
                 {{100, 50, 300, 150}, 301, 201, {100 + (200 - 301) / 2, 50 + (100 - 201) / 2}},
                 {{-400, 0, 0, 300}, 100, 100, {-250, 100}}};
    // In the first case (1000 - 333) / 2 is 333 and (600 - 151) / 2 is 224. In the second the form
    // is larger than the window: (200 - 301) / 2 is -50, which puts the left edge at 50, where
    // rounding down would give 49. The third has a window left of the origin: -400 + 150 is -250.
    for (const auto& c : cases) {
        const POINT p = rhythm::CenteredOver(c.main, c.w, c.h);
        EXPECT_EQ(p.x, c.corner.x) << c.w;
        EXPECT_EQ(p.y, c.corner.y) << c.h;
    }
    EXPECT_EQ(rhythm::CenteredOver({100, 50, 300, 150}, 301, 201).x, 50) << "-100.5 rounds to -100";
}

TEST_F(ErrorDialogTest, WithoutAScreenTheMessageGoesToTheService) {
    // No robot is set here. The joined text and the caption are the same ones that the form shows.
    rhythm::ShowErrorMessage("Chord error", "", "", "");
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, u"Chord error   ");
    EXPECT_EQ(ui->messages[0].caption, u"Error");
}

} // namespace
