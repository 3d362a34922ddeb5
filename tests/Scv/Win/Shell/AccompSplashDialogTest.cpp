// The note before accompaniment files are prepared: OK with "do not show again" checked turns the note off, OK
// with it clear keeps it on, Cancel writes nothing.

#include "ProgramFixture.h"

#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Wizards/AccompSplashDialog.h"

#include <gtest/gtest.h>

namespace accomp_splash_test {

class AccompSplashDialogTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
    }
    // Runs the note with the box set as asked, closed by the button; the setting as written ("unset" for none).
    std::string Run(bool doNotShow, int button, int before) {
        if (before < 0)
            WriteSettingString(Setting::TKSAccompSplash, nullptr);
        else
            WriteSettingBool(Setting::TKSAccompSplash, before);
        int shown = 0;
        WindowCore::SetDialogRobot([&](HWND d, int templateId) {
            shown = templateId;
            CheckDlgButton(d, AccompSplash::kDoNotShowAgain, doNotShow ? BST_CHECKED : BST_UNCHECKED);
            PostMessageW(d, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        TutorioAccompSplashDialog dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), button);
        WindowCore::SetDialogRobot(nullptr);
        EXPECT_EQ(shown, static_cast<int>(AccompSplash::kTemplate));
        const int stored = ReadSettingInt(Setting::TKSAccompSplash, -1);
        return stored < 0 ? "unset" : stored ? "show" : "hide";
    }
};

TEST_F(AccompSplashDialogTest, OkWritesTheNegatedBoxAndCancelNothing) {
    const struct {
        bool doNotShow;
        int button;
        int before;
        const char* after;
    } cases[] = {
        {true, IDOK, 1, "hide"}, {false, IDOK, 0, "show"}, {true, IDCANCEL, 1, "show"}, {true, IDCANCEL, -1, "unset"}};
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.doNotShow, c.button, c.before), c.after) << c.doNotShow << " " << c.button << " " << c.before;
    WriteSettingString(Setting::TKSAccompSplash, nullptr);
    EXPECT_TRUE(ShouldShowAccompSplash()) << "shown until the user asks otherwise";
    WriteSettingBool(Setting::TKSAccompSplash, 0);
    EXPECT_FALSE(ShouldShowAccompSplash());
}

} // namespace accomp_splash_test
