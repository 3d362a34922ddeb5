// Window positions read back are put on the desktop; the view mode of new windows is one the window knows.

#include "PrefsTest.h"

#include "Scv/Win/Prefs/WindowPositions.h"

#include <gtest/gtest.h>

namespace {

class WindowPositionsTest : public PrefsTest {};

constexpr SettingID kPosition = Setting::ScoreManagerWindowPos;

TEST_F(WindowPositionsTest, PositionsArePutOnTheDesktop) {
    // A stored position is left, top, right, bottom. 900 700 1100 800 is 200 by 100 and wholly
    // outside, so it is moved to end at 800 600 and starts at 600 500; one partly outside keeps
    // its corner and is cut instead. With two numbers, or a size of 0, the current 100 by 50 is
    // used: 20 + 100 = 120 and 30 + 50 = 80. The extreme numbers span more than an int can hold,
    // so their width must not be worked out in one.
    const RECT desktop{0, 0, 800, 600};
    const RECT current{10, 10, 110, 60}; // 100 x 50
    struct Case {
        const char* stored;
        bool oversize;
        bool found;
        RECT expected;
    } cases[] = {
        {"50 60 250 160", false, true, {50, 60, 250, 160}},
        {"900 700 1100 800", false, true, {600, 500, 800, 600}}, // wholly beyond the lower right: ends there
        {"700 550 900 650", false, true, {700, 550, 800, 600}},  // partly beyond: kept and cut
        {"700 550 900 650", true, true, {700, 550, 900, 650}},   // ... unless oversize is allowed
        {"-300 -200 -100 -100", false, true, {0, 0, 200, 100}},  // above and left: moved on
        {"250 160 50 60", false, true, {50, 60, 250, 160}},      // put in order
        {"20 30", false, true, {20, 30, 120, 80}},               // the current size
        {"20 30 0 0", false, true, {20, 30, 120, 80}},
        {"-5000 -5000 5000 5000", false, true, {0, 0, 800, 600}}, // larger than the desktop
        {"2147483647 2147483647 -2147483648 -2147483648", false, true, {0, 0, 800, 600}},
        {"20", false, false, {}},
        {"", false, false, {}},
        {"x 1 2 3", false, false, {}},
    };
    for (const Case& c : cases) {
        WriteSettings(std::string("[Score Manager]\nWindowPos=") + c.stored + "\n");
        RECT placed{};
        ASSERT_EQ(ReadWindowPosition(kPosition, current, desktop, c.oversize, placed), c.found) << c.stored;
        // Without a position the rectangle has no expected content, so it is not compared.
        if (!c.found)
            continue;
        EXPECT_EQ(placed.left, c.expected.left) << c.stored;
        EXPECT_EQ(placed.top, c.expected.top) << c.stored;
        EXPECT_EQ(placed.right, c.expected.right) << c.stored;
        EXPECT_EQ(placed.bottom, c.expected.bottom) << c.stored;
    }
}

TEST_F(WindowPositionsTest, AWindowGoesBackWhereItWasSavedOnTheScreen) {
    // The window is 390 by 225, the size of the position stored below (1290 - 900 and 825 - 600),
    // so restoring it amounts to a pure move.
    HWND window = CreateWindowExW(0, WC_STATIC, u"", WS_POPUP, 10, 10, 390, 225, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    WriteSettings("[Score Manager]\nWindowPos=900 600 1290 825\n");
    RestoreWindowPosition(window, kPosition, false);
    RECT placed{};
    GetWindowRect(window, &placed);
    EXPECT_EQ(placed.left, 900);
    EXPECT_EQ(placed.top, 600);
    EXPECT_EQ(placed.right, 1290);
    EXPECT_EQ(placed.bottom, 825) << "the screen, not an empty desktop, holds it";
    SaveWindowPosition(window, kPosition);
    EXPECT_NE(Settings().find("WindowPos=900 600 1290 825"), std::string::npos) << "saved as it stands";
    DestroyWindow(window);
}

TEST_F(WindowPositionsTest, NewWindowsGetAViewModeTheyKnow) {
    // The known modes are 0, 1 and 3. The 2 between them is not one, so a plain range check would
    // let it through; it falls back to 0 like the negative, the too large and the missing value.
    struct Case {
        const char* stored;
        int expected;
    } cases[] = {{nullptr, 0}, {"0", 0}, {"1", 1}, {"3", 3}, {"2", 0}, {"-1", 0}, {"99", 0}};
    for (const Case& c : cases) {
        WriteSettings(c.stored ? std::string("[Settings]\nNewWinScroll=") + c.stored + "\n" : "");
        EXPECT_EQ(GetDefaultViewMode(), c.expected) << (c.stored ? c.stored : "missing");
    }
}

} // namespace
