// The zoom ladder, the zoom dialog and the view-mode check of editing commands.

#include "ProgramFixture.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Platform/Mfc/Dialogs.h"
#include "Scv/Win/Shell/ZoomSteps.h"

#include <gtest/gtest.h>

// A percentage between two rungs goes to the neighbour on either side: 126 gives 150 and 125.
// Beyond the ends the step outward stays put, 1200 up and 5 down, while the step inward reaches
// the nearest end, 1000 or 10.
TEST(ZoomLadder, StepsGoToTheNextRungOrStay) {
    const struct {
        int16_t percent, next, previous;
    } cases[] = {{100, 125, 75}, {99, 100, 75}, {1000, 1000, 900}, {1200, 1200, 1000},
                 {10, 25, 10},   {5, 10, 5},    {126, 150, 125}};
    for (const auto& c : cases) {
        EXPECT_EQ(NextZoomStep(c.percent), c.next) << c.percent;
        EXPECT_EQ(PreviousZoomStep(c.percent), c.previous) << c.percent;
    }
    // Zoom in walks the whole ladder from its first rung.
    int16_t percent = kZoomLadder.front();
    for (size_t i = 1; i < kZoomLadder.size(); ++i)
        EXPECT_EQ(percent = NextZoomStep(percent), kZoomLadder[i]);
}

// Starts the program without a document, which the view test needs for its first check.
class ZoomStepsTest : public DialogRobotTest<ProgramTest> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
    }
    // Runs the zoom dialog from the percentage, typing the characters one by one and pressing the button.
    static int32_t Ask(int16_t percent, const char* typed, int button, std::string* shown = nullptr) {
        // The arguments are captured by value because the robot stays installed after Ask has
        // returned.
        WindowCore::SetDialogRobot([typed, button, shown](HWND dialog, int) {
            HWND field = GetDlgItem(dialog, 10);
            WCHAR text[16] = {};
            GetWindowTextW(field, text, 16);
            if (shown)
                *shown = Narrow(CString(text));
            SetWindowTextW(field, u"");
            // Sent as typed characters so that the field's length limit applies; setting the text
            // directly would pass it by.
            for (const char* c = typed; *c; ++c)
                SendMessageW(field, WM_CHAR, static_cast<WPARAM>(*c), 0);
            SendMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        return AskZoomPercentage(nullptr, percent);
    }
};

TEST_F(ZoomStepsTest, TheZoomDialogTakesFourDigitsWithinFiveToAThousand) {
    std::string shown;
    // OK puts 1 in the high word and the percentage in the low word, here 3 raised to the minimum
    // of 5. Cancel returns the old percentage with the high word 0.
    EXPECT_EQ(Ask(150, "3", IDOK, &shown), (1 << 16) | 5);
    EXPECT_EQ(shown, "150") << "the dialog shows the current percentage";
    EXPECT_EQ(Ask(150, "4000", IDOK), (1 << 16) | 1000);
    EXPECT_EQ(Ask(150, "12345", IDOK), (1 << 16) | 1000) << "a fifth digit cannot be typed: 1234";
    EXPECT_EQ(Ask(150, "250", IDOK), (1 << 16) | 250);
    EXPECT_EQ(Ask(150, "250", IDCANCEL), 150) << "Cancel keeps the percentage";
}

// The result is 0 without a window, 1 when the view was updated, and otherwise the current view
// mode, which tells the caller why nothing was done.
TEST_F(ZoomStepsTest, EditingCommandsUpdateTheViewOnlyInTheModesTheyAskFor) {
    EXPECT_EQ(SwitchViewIfNeeded(ViewRequest::Always), 0) << "no window to update";
    ASSERT_NE(Open(WriteTwoPageScore("song.mus")), nullptr);
    EXPECT_EQ(SwitchViewIfNeeded(ViewRequest::PageView), 1) << "page view updated";
    EXPECT_EQ(SwitchViewIfNeeded(ViewRequest::ScrollViews), ViewMode::Page) << "nothing to do in page view";
    // This command leaves page view for scroll view, as the next result shows.
    Command(10602);
    EXPECT_EQ(SwitchViewIfNeeded(ViewRequest::PageView), ViewMode::Scroll);
    EXPECT_EQ(SwitchViewIfNeeded(ViewRequest::ScrollViewsToo), 1);
    EXPECT_EQ(SwitchViewIfNeeded(ViewRequest::Always), 1);
}
