// Menu items of the main window and pen descriptions.

#include "Scv/Win/Mfc/WindowMenuHelpers.h"

#include "support/RecordingUiService.h"

#include "support/CleanState.h"

// Runs the menu helpers against a real menu on a small popup window and compares pen descriptions
// by value. The fixture registers a window class, creates the window and installs its own UI
// service, so a helper given a null window finds this one through MainWindow(). The second test
// needs none of that and stands outside the fixture.
void InstallTestDialogs();

namespace {
class MainUi : public RecordingUiService {
public:
    HWND main = nullptr;
    HWND MainWindow() override { return main; }
};
} // namespace

class WindowMenuHelpersTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        InstallTestDialogs();
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"ScvTestMenuFrame";
        RegisterClassW(&wc);
        mainUi.main =
            CreateWindowExW(0, u"ScvTestMenuFrame", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        SetUiService(&mainUi);
    }
    void TearDown() override {
        // The service is a member of the fixture, so it is withdrawn before the fixture goes and
        // the pointer is left dangling.
        SetUiService(nullptr);
        CleanStateTest::TearDown();
    }
    MainUi mainUi;
};

TEST_F(WindowMenuHelpersTest, ANullWindowMeansTheMainWindowsMenu) {
    EXPECT_EQ(EnableMenuItemOf(nullptr, 5, false), nullptr) << "no menu yet";
    EXPECT_FALSE(IsMenuItemEnabled(5));
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 5, u"Five");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"File");
    SetMenu(mainUi.main, bar);
    EXPECT_EQ(MenuItemCount(bar), 1);
    // Unlike the helpers around it, the count does not fall back to the main window: null gives 0
    // although the bar is already set there.
    EXPECT_EQ(MenuItemCount(nullptr), 0);
    EXPECT_TRUE(IsMenuItemEnabled(5));
    // Item 5 sits in the File popup, yet the bar is returned: the search by command reaches into
    // submenus.
    EXPECT_EQ(EnableMenuItemOf(nullptr, 5, false), bar);
    EXPECT_FALSE(IsMenuItemEnabled(5));
    CheckMenuItemOf(nullptr, 5, true);
    EXPECT_TRUE(GetMenuState(bar, 5, MF_BYCOMMAND) & MF_CHECKED);
    SetMenuItemTextOf(nullptr, 5, 100);
    WCHAR text[64];
    GetMenuStringW(bar, 5, text, 64, MF_BYCOMMAND);
    EXPECT_EQ(std::u16string(text), u"Notes from the string table");
}

TEST(PenSpec, StockPensCompareByIdOthersByTheirLooks) {
    // With 1 in front, only the second number counts: 7 against 7 is equal despite 3, 9, 9 behind
    // it, and 7 against 8 differs. With 0 in front, the second number is ignored (0 against 99)
    // and the last three decide.
    PenSpec stockA{1, 7, 0, 0, 0}, stockB{1, 7, 3, 9, 9}, stockC{1, 8, 0, 0, 0};
    PenSpec penA{0, 0, 1, 2, 0xFF}, penB{0, 99, 1, 2, 0xFF}, penC{0, 0, 1, 3, 0xFF};
    EXPECT_EQ(PenSpecDiffers(stockA, stockB), 0);
    EXPECT_EQ(PenSpecDiffers(stockA, stockC), 1);
    EXPECT_EQ(PenSpecDiffers(penA, penB), 0);
    EXPECT_EQ(PenSpecDiffers(penA, penC), 1);
    EXPECT_EQ(PenSpecDiffers(stockA, penA), 1);
}
