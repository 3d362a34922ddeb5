// The text report dialog driven by the dialog robot: its caption, its result, the scrolled text of a long report,
// and the playback-order report's runs of measures through a repeat.

#include "Scv/Text/TextReportDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Text/EditTextScroller.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs the text report dialog without a user and checks what it shows and returns, then checks the
// text that lists playback order. SetUp gives the tests a score of five measures on one staff,
// which the playback test relies on. The dialog tests go through Run, which installs a robot, lets
// the test's script inspect the open window and then posts the closing command. What a script
// needs later it copies into the test's locals, since the dialog has closed when Run returns.
class TextReportDialogTest : public DialogRobotTest<ScoreTest> {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(5).Staff(1);
    }
    // Runs the report: the script looks at the dialog, then the command closes it.
    bool Run(const std::string& title, const std::string& text, std::function<void(HWND)> script, int command) {
        // The robot must be set before the dialog runs, because that call returns only after the
        // dialog closes. The command is posted, not sent, so it waits in the queue until the
        // script and the robot have finished.
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, static_cast<int>(TextReport::kTemplate));
            script(dialog);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
        });
        return TextReportDialog(title, text).Run();
    }
    static std::u16string Caption(HWND dialog) {
        // Room for 127 characters and the terminator, so a title of 79 or 80 is not cut here.
        WCHAR caption[128] = {};
        GetWindowTextW(dialog, caption, 128);
        return caption;
    }
    static int ScrollPosition(HWND dialog) {
        return static_cast<int>(SendDlgItemMessageW(dialog, TextReport::kScrollBar, SBM_GETPOS, 0, 0));
    }
};

TEST_F(TextReportDialogTest, OkAndCancelGiveTheResultAndATitleOf79CharactersIsShownWhole) {
    const std::string title(79, 'T');
    std::u16string shown;
    EXPECT_TRUE(Run(
        title, "A short report.", [&](HWND dialog) { shown = Caption(dialog); }, IDOK));
    EXPECT_EQ(shown, std::u16string(79, u'T'));
    EXPECT_FALSE(Run(
        "Report", "A short report.", [](HWND) {}, IDCANCEL));
}

TEST_F(TextReportDialogTest, ATitleThatDoesNotFitTheCaptionIsReportedAndTheTemplatesCaptionStays) {
    std::u16string shown;
    EXPECT_TRUE(Run(
        std::string(80, 'T'), "Text", [&](HWND dialog) { shown = Caption(dialog); }, IDOK));
    // The title passed was all T's, so this caption can only come from the template.
    EXPECT_EQ(shown, u"Report");
    ASSERT_EQ(ui->messages.size(), 1u) << "the overrun is reported";
}

TEST_F(TextReportDialogTest, ALongReportScrollsAndAShortOneDoesNot) {
    std::string longText;
    for (int line = 1; line <= 80; ++line)
        longText += "Line " + std::to_string(line) + "\r";
    Run(
        "Report", longText,
        [&](HWND dialog) {
            HWND bar = GetDlgItem(dialog, TextReport::kScrollBar);
            EXPECT_TRUE(IsWindowEnabled(bar));
            EXPECT_EQ(ScrollPosition(dialog), 0);
            SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(bar));
            // The size of a page is not fixed here; later positions are only compared with this
            // one.
            const int page = ScrollPosition(dialog);
            EXPECT_GT(page, 0);
            SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar));
            EXPECT_GT(ScrollPosition(dialog), page);
            // Far beyond the 80 lines, yet small enough for the 16-bit high word of the parameter.
            SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30000), reinterpret_cast<LPARAM>(bar));
            const int end = ScrollPosition(dialog);
            SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(bar));
            EXPECT_EQ(ScrollPosition(dialog), end) << "the last position holds";
            SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), reinterpret_cast<LPARAM>(bar));
            EXPECT_EQ(ScrollPosition(dialog), 0);
        },
        IDOK);
    Run(
        "Report", "One line.",
        [&](HWND dialog) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, TextReport::kScrollBar))); }, IDOK);
}

TEST_F(TextReportDialogTest, ThePlaybackOrderListsRunsOfConsecutiveMeasures) {
    EXPECT_EQ(PlaybackOrderText(TextReport::kMostReportedMeasures), "1-5");
    // A forward repeat at measure 2 and a backward repeat at the end of measure 3, taken on the first pass.
    MSPEC forward(2);
    // Or-ing the flag in leaves the measure's other flags as they are.
    forward.meflag |= MeasureFlag::ForwardRepeat;
    ASSERT_TRUE(forward.Save());
    RepeatBack back;
    back.words[RepeatBack::kFlagWord] = static_cast<int16_t>(2 << 10);
    back.actuate() = 2;
    ASSERT_TRUE(back.Save(3));
    MSPEC backward(3);
    backward.meflag |= MeasureFlag::BackwardRepeat;
    ASSERT_TRUE(backward.Save());
    // Played are 1, 2, 3, 2, 3, 4, 5; the step from 3 back to 2 ends the first run.
    EXPECT_EQ(PlaybackOrderText(TextReport::kMostReportedMeasures), "1-3, 2-5");
    // Four measures are 1, 2, 3, 2, so the last run holds one measure and is written without a
    // dash.
    EXPECT_EQ(PlaybackOrderText(4), "1-3, 2") << "only as many measures as asked are followed";
}

} // namespace
