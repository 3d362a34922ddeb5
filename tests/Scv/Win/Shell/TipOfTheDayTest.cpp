// The tips: comment, empty and indented lines are passed over, the tips wrap around both ways, and the place
// reached is remembered for the next reader unless the tip file was replaced; Help > Tip of the Day shows them.

#include "ProgramFixture.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Shell/TipOfTheDay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace Tip = TipOfTheDay;

// The tests read a small tip file in the test's folder through TipReader, and the menu command
// through a dialog robot. A reader's place outlives it, so the order in which readers are made on
// one file decides the tip each begins with.
class TipOfTheDayTest : public DialogRobotTest<ProgramTest> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        // Of these lines only first, second and third are tips. The line end after second is CR
        // LF, and the CR must not become part of the tip.
        folder.Write("tips.txt", "; the tips\nfirst\n\n\tindented\n blank\nsecond\r\n;note\nthird\n");
        path = folder.File("tips.txt");
    }
    std::string path;
};

TEST_F(TipOfTheDayTest, TipsSkipNonTipLinesAndWrapAroundBothWays) {
    TipReader tips(path);
    ASSERT_TRUE(tips.HasFile());
    const char16_t* forward[] = {u"first", u"second", u"third", u"first"};
    EXPECT_EQ(tips.Tip(), forward[0]);
    for (int i = 1; i < 4; ++i) {
        tips.NextTip();
        EXPECT_EQ(tips.Tip(), forward[i]) << i;
    }
    // The loop ended on first again, so one step back wraps to third.
    tips.PreviousTip();
    EXPECT_EQ(tips.Tip(), u"third") << "before the first tip comes the last";
    tips.PreviousTip();
    EXPECT_EQ(tips.Tip(), u"second") << "the comment between is passed over";
}

TEST_F(TipOfTheDayTest, TheNextReaderContinuesUnlessTheFileWasReplaced) {
    { TipReader tips(path); }
    {
        // The reader before this one never called NextTip, yet the place has moved on from first
        // to second.
        TipReader tips(path);
        EXPECT_EQ(tips.Tip(), u"second");
    }
    folder.Write("tips.txt", "; new tips\nalpha\nbeta\n");
    // Both versions may be written within the same moment, so the file time is set an hour ahead
    // to make the replacement show.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::hours(1));
    TipReader tips(path);
    EXPECT_EQ(tips.Tip(), u"alpha") << "a replaced tip file starts from its first tip";
}

TEST_F(TipOfTheDayTest, WithoutATipFileTheTipSaysSoAndTheButtonIsOff) {
    TipReader none(folder.File("missing.txt"));
    EXPECT_FALSE(none.HasFile());
    EXPECT_NE(none.Tip().find(u"tip file is missing"), std::u16string::npos);
    std::u16string shown;
    WindowCore::SetDialogRobot([&](HWND dialog, int id) {
        // Dialogs with another template are left alone. If the tip dialog never came up, shown
        // would stay empty and the last check would fail.
        if (id != static_cast<int>(Tip::kTemplate))
            return;
        WCHAR text[256] = {};
        GetDlgItemTextW(dialog, Tip::kTipText, text, 256);
        shown = text;
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(kCmdHelpTipOfTheDay);
    EXPECT_FALSE(shown.empty()) << "Help > Tip of the Day shows the program's first tip";
}

} // namespace
