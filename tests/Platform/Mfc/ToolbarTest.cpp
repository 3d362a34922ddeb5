// The toolbar control: its buttons and separators, a click on an enabled button telling the parent its command, and
// the tip the parent gives for the button the mouse comes onto.

#include "WindowTestSupport.h"

#include "Platform/Mfc/WindowInternals.h"

#include <QWidget>

#include <cstring>
#include <string>

using ToolbarTest = WindowTest;

namespace {

// The bar is a single widget for all its buttons, so it has one tip, which changes as the mouse
// goes from button to button.
std::u16string BarTip(HWND window) {
    return WindowCore::Find(window)->widget->toolTip().toStdU16String();
}

TBBUTTON BarButton(int image, int command) {
    TBBUTTON button{};
    button.iBitmap = image;
    button.idCommand = command;
    // The rest of the structure is zero, and a zero state would mean a disabled button that tells
    // nothing when clicked.
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_BUTTON;
    return button;
}

} // namespace

TEST_F(ToolbarTest, ButtonsTellTheirCommandsAndTheParentGivesTheirTips) {
    HWND owner = MakeWindow(0, 0, 300, 200);
    // The bar is created with no size at all; TB_AUTOSIZE gives it one below.
    HWND bar = CreateWindowExW(0, TOOLBARCLASSNAME, u"", WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT, 0, 0,
                               0, 0, owner, reinterpret_cast<HMENU>(static_cast<intptr_t>(40)), nullptr, nullptr);
    ASSERT_TRUE(IsWindow(bar));
    TBBUTTON separator{};
    // In a separator this field is its width in pixels, not an image index.
    separator.iBitmap = 16;
    separator.fsStyle = BTNS_SEP;
    const TBBUTTON buttons[] = {BarButton(0, 501), separator, BarButton(1, 502)};
    EXPECT_TRUE(SendMessageW(bar, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons)));
    // The button size is set before TB_AUTOSIZE, which works out the bar's height from it: 32 for
    // the button gives the 36 checked below.
    SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(32, 32));
    SendMessageW(bar, TB_AUTOSIZE, 0, 0);
    EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 3);
    // The index counts separators too: 501 is at 0, the separator at 1 and 502 at 2.
    EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 502, 0), 2);
    EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 0, 0), -1) << "a separator has no command";
    RECT place{};
    GetClientRect(bar, &place);
    EXPECT_EQ(place.right, 300) << "across the parent";
    EXPECT_EQ(place.bottom, 36);

    // The parent answers the tip request with the command's name.
    handler = [bar](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& answer) {
        if (message != WM_NOTIFY)
            return false;
        auto* request = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        // The cast is made for any WM_NOTIFY, so only the common header may be read until the code
        // shows that this is a tip request from the bar.
        if (request->hdr.code != TTN_GETDISPINFOA || request->hdr.hwndFrom != bar)
            return false;
        // The text goes into the request's own array, which easily holds these short words. For a
        // tip request idFrom is the button's command.
        std::strcpy(request->szText, request->hdr.idFrom == 501 ? "Play" : "Stop");
        answer = 0;
        return true;
    };
    // Button 1 from x 2, the separator 16 wide, button 2 from x 50.
    SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(BarTip(bar), u"Play");
    // With buttons 32 wide the first covers x 2 to 34, the separator 34 to 50 and the second
    // button 50 to 82, so 60 is on the second and 40 on the separator.
    SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(60, 10));
    EXPECT_EQ(BarTip(bar), u"Stop");
    SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(40, 10));
    EXPECT_EQ(BarTip(bar), u"") << "no tip over a separator";
    // Three moves but two requests: over the separator the bar clears its tip without asking the
    // parent.
    EXPECT_EQ(Of(WM_NOTIFY).size(), 2u);

    // A release alone is enough for the command here; no press is sent before it.
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(60, 10));
    ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(Of(WM_COMMAND)[0].wParam, MAKEWPARAM(502, BN_CLICKED));
    EXPECT_EQ(Of(WM_COMMAND)[0].lParam, reinterpret_cast<LPARAM>(bar));

    // A disabled button tells nothing.
    EXPECT_TRUE(SendMessageW(bar, TB_ENABLEBUTTON, 502, FALSE));
    EXPECT_FALSE(SendMessageW(bar, TB_ISBUTTONENABLED, 502, 0));
    EXPECT_FALSE(SendMessageW(bar, TB_ENABLEBUTTON, 999, TRUE)) << "no such button";
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(60, 10));
    // One release on the disabled button and one on the separator; the count stays at the single
    // command from before.
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(40, 10));
    EXPECT_EQ(Of(WM_COMMAND).size(), 1u);
    handler = nullptr;
}
