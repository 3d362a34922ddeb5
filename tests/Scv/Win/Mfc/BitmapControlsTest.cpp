// The bitmap button and bitmap control window classes.

#include "Scv/Win/Mfc/BitmapControls.h"

#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/Modules.h"

#include "support/CleanState.h"

#include <vector>

// Declared outside the unnamed namespace, since inside it this would name a separate function with
// internal linkage.
void InstallTestDialogs();

namespace {

// Each WM_COMMAND the parent gets, as control id and notification code. It sits at file scope
// because the window procedure has no access to the fixture, and SetUp empties it so that the
// counts in a test start at zero.
std::vector<std::pair<WORD, WORD>> commands;

LRESULT ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND)
        commands.push_back({LOWORD(w), HIWORD(w)});
    return DefWindowProcW(h, m, w, l);
}

class BitmapControlsTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        InstallTestDialogs();
        commands.clear();
        // The control classes must be registered before a test calls Button, or CreateWindowExW
        // returns null.
        EXPECT_EQ(RegisterBitmapControlClasses(GetModuleHandleW(nullptr)), 1);
        WNDCLASSW wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = u"ScvTestParent";
        RegisterClassW(&wc);
        parent = CreateWindowExW(0, u"ScvTestParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
    }
    // For a child window the menu argument carries the control id, which returns in the low word
    // of WM_COMMAND. Buttons are 60 by 30, so tests that place several side by side pass their own
    // x.
    HWND Button(const char16_t* text, DWORD style, int id, int x = 10) {
        return CreateWindowExW(0, u"RVBmpBtn", text, WS_CHILD | WS_VISIBLE | style, x, 10, 60, 30, parent,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }
    // Coordinates are relative to the button. The wParam of a mouse message tells which buttons
    // are still down, hence 0 for the release.
    static void Mouse(HWND button, UINT message, int x, int y) {
        SendMessageW(button, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
    HWND parent = nullptr;
};

} // namespace

TEST(BitmapControlText, TheWindowTextNamesTheBitmapAndTheLabel) {
    struct Case {
        const char* text;
        const char* bitmap;
        bool library;
        const char* label;
        int mnemonicIndex;
        int mnemonic;
    };
    // "-M" takes the bitmap from the resource library and "-m" does not; text before the first
    // switch is ignored. The mnemonic's index counts in the label once the & is gone: in "Fast
    // forward now" the f is at 5, and its key is reported as the capital 'F'. Without an & the
    // index is -1 and the key 0.
    const Case cases[] = {
        {"-M 1234 -t &Play", "1234", true, "Play", 0, 'P'},
        {"-m stop", "stop", false, "", -1, 0},
        {"skipped -t Fast &forward now", "", false, "Fast forward now", 5, 'F'},
        {"", "", false, "", -1, 0},
    };
    for (const Case& c : cases) {
        BitmapControlText t = ParseBitmapControlText(c.text);
        EXPECT_EQ(t.bitmapName, c.bitmap) << c.text;
        EXPECT_EQ(t.fromResourceLibrary, c.library) << c.text;
        EXPECT_EQ(t.label, c.label) << c.text;
        EXPECT_EQ(t.mnemonicIndex, c.mnemonicIndex) << c.text;
        EXPECT_EQ(BitmapButtonMnemonic(c.text), c.mnemonic) << c.text;
    }
    EXPECT_EQ(ParseBitmapControlText("-t " + std::string(100, 'a')).label.size(), 63u) << "labels are cut at 63";
}

TEST_F(BitmapControlsTest, ReleasingOutsideSendsNothingAndComingBackClicks) {
    HWND b = Button(u"-t Go", BS_PUSHBUTTON, 7);
    Mouse(b, WM_LBUTTONDOWN, 5, 5);
    // The capture keeps mouse messages coming to the button while the pointer is outside it.
    EXPECT_EQ(GetCapture(), b);
    // The button is 60 wide, so x = 100 lies outside while the mouse button is still held.
    Mouse(b, WM_MOUSEMOVE, 100, 5);
    EXPECT_TRUE(BmpBtnGetState(b) & BitmapButtonState::Outside);
    Mouse(b, WM_LBUTTONUP, 100, 5);
    EXPECT_TRUE(commands.empty());
    Mouse(b, WM_LBUTTONDOWN, 5, 5);
    Mouse(b, WM_MOUSEMOVE, 100, 5);
    // Moving back in has to clear the Outside state, or the release below would send nothing, like
    // the first one.
    Mouse(b, WM_MOUSEMOVE, 6, 6);
    Mouse(b, WM_LBUTTONUP, 6, 6);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], std::make_pair(WORD{7}, BN_CLICKED));
    Mouse(b, WM_LBUTTONDBLCLK, 5, 5);
    Mouse(b, WM_LBUTTONUP, 5, 5);
    // Only the last command is compared, so this does not settle whether a plain click is sent as
    // well.
    EXPECT_EQ(commands.back(), std::make_pair(WORD{7}, BN_DOUBLECLICKED));
}

TEST_F(BitmapControlsTest, TheMnemonicClicksWithFocusOrWhenTheFocusArrivesWhileItIsHeld) {
    HWND b = Button(u"-t &Play", BS_PUSHBUTTON, 8);
    HWND other = Button(u"-t Other", BS_PUSHBUTTON, 9, 100);
    SetFocus(b);
    SendMessageW(b, WM_KEYDOWN, 'P', 0);
    ASSERT_EQ(commands.size(), 1u);
    SetFocus(other);
    // The key must be down before the focus moves, because the button looks at it when the focus
    // arrives; no WM_KEYDOWN is sent to it here.
    WindowCore::SetKeyDown('P', true);
    SetFocus(b);
    WindowCore::SetKeyDown('P', false);
    EXPECT_EQ(commands.size(), 2u);
    // The space bar acts in two steps, pushing on key down and clicking on key up, whereas the
    // mnemonic clicks on key down.
    SendMessageW(b, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(BmpBtnGetState(b) & BitmapButtonState::Pushed);
    SendMessageW(b, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(commands.size(), 3u);
}

TEST_F(BitmapControlsTest, TheRecordsFieldsAreReadAndWrittenAndAWindowWithoutOneKeepsNothing) {
    HWND b = Button(u"-t &Stop", BS_DEFPUSHBUTTON, 10);
    EXPECT_EQ(BmpBtnGetMnemonic(b), 'S') << "taken from the text at creation";
    EXPECT_EQ(BmpBtnGetState(b), BitmapButtonState::Default);
    BmpBtnSetState(b, BitmapButtonState::Checked);
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), 1);
    BmpBtnSetMnemonic(b, 'X');
    SetFocus(b);
    SendMessageW(b, WM_KEYDOWN, 'X', 0);
    EXPECT_EQ(commands.size(), 1u) << "the mnemonic set clicks";
    // A made-up handle that is only stored and compared. The 0 in the lParam of WM_SETFONT asks
    // for no redraw, and the handle is taken out again below.
    auto* font = reinterpret_cast<HFONT>(intptr_t{0x40});
    SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    EXPECT_EQ(BmpBtnGetFont(b), font);
    BmpBtnSetFont(b, nullptr);
    EXPECT_EQ(SendMessageW(b, WM_GETFONT, 0, 0), 0);
    EXPECT_EQ(BmpBtnGetBitmap(b), nullptr);

    // The parent belongs to another window class and has no button record: the setters must leave
    // it alone and the getters answer with zero or null.
    BmpBtnSetState(parent, BitmapButtonState::Pushed);
    BmpBtnSetMnemonic(parent, 'Q');
    EXPECT_EQ(BmpBtnGetState(parent), 0);
    EXPECT_EQ(BmpBtnGetMnemonic(parent), 0);
    EXPECT_EQ(BmpBtnGetFont(parent), nullptr);
}

// A group runs from a button with WS_GROUP up to the next one that has it, so A, B and C belong
// together and D starts another.
TEST_F(BitmapControlsTest, CheckingAnAutoRadioButtonUnchecksTheOthersOfItsGroup) {
    HWND a = Button(u"-t A", BS_AUTORADIOBUTTON | WS_GROUP, 1, 10);
    HWND b = Button(u"-t B", BS_AUTORADIOBUTTON, 2, 80);
    HWND c = Button(u"-t C", BS_AUTORADIOBUTTON, 3, 150);
    HWND nextGroup = Button(u"-t D", BS_AUTORADIOBUTTON | WS_GROUP, 4, 220);
    SendMessageW(a, BM_SETCHECK, 1, 0);
    SendMessageW(nextGroup, BM_SETCHECK, 1, 0);
    ClickBitmapButton(c);
    EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessageW(nextGroup, BM_GETCHECK, 0, 0), 1) << "another group keeps its check";
    // The tab stop moves with the check, so the Tab key enters the group at its checked button.
    EXPECT_TRUE(GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongW(a, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(SendMessageW(a, WM_GETDLGCODE, 0, 0), DLGC_RADIOBUTTON);
}

TEST_F(BitmapControlsTest, APressedButtonIsDrawnInverted) {
    HWND b = Button(u"-t X", BS_AUTOCHECKBOX, 5);
    UpdateWindow(b);
    DWORD face = GetSysColor(COLOR_BTNFACE);
    // A system colour has red in its lowest byte, while the backing pixel has it in the third:
    // 0x112233 becomes 0x332211.
    auto rgb = [](DWORD bgr) { return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF); };
    EXPECT_EQ(WindowCore::BackingPixel(b, 10, 25), rgb(face));
    ClickBitmapButton(b);
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), 1) << "an auto check box checks itself";
    // The exclusive or flips every colour bit, so 0xC0C0C0 would turn into 0x3F3F3F. No
    // UpdateWindow follows the click, so the new look has to be there without one.
    EXPECT_EQ(WindowCore::BackingPixel(b, 10, 25), rgb(face) ^ 0xFFFFFFu) << "a checked button looks pressed";
    EXPECT_EQ(SendMessageW(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON);
}

TEST_F(BitmapControlsTest, TheBitmapControlShowsItsLabelAsItsText) {
    HWND c = CreateWindowExW(0, u"RVBmpCtl", u"-M 77 -t Caption", WS_CHILD | WS_VISIBLE, 0, 0, 40, 40, parent, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(c);
    WCHAR text[32];
    GetWindowTextW(c, text, 32);
    // The control replaces its creation text with the label alone; the switches and the bitmap's
    // name can no longer be read back from it.
    EXPECT_EQ(std::u16string(text), u"Caption");
    UnregisterBitmapControlClasses(GetModuleHandleW(nullptr));
    // One call removes both classes: the window above was an RVBmpCtl, yet an RVBmpBtn can no
    // longer be created either.
    EXPECT_EQ(CreateWindowExW(0, u"RVBmpBtn", u"", WS_CHILD, 0, 0, 1, 1, parent, nullptr, nullptr, nullptr), nullptr);
}
