// The tab control: tabs inserted in order, the first current; a click on another tab asks the parent first, which
// may refuse, and tells it afterwards; TCM_SETCURSEL changes the tab without telling anyone.

#include "WindowTestSupport.h"

#include "Platform/Mfc/WindowFonts.h"

#include <string>
#include <vector>

using TabControlTest = WindowTest;

namespace {

constexpr int kTabsId = 40;

// pszText points to writable text, so the literal goes through a local string. It lives until the
// send has returned, which is as long as the pointer is lent.
void Insert(HWND tabs, int at, const char16_t* text) {
    std::u16string shown = text;
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = shown.data();
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
}

// A click in the tab strip at x.
void ClickAt(HWND tabs, int x) {
    // Only the press is sent; the control changes its tab on the press without waiting for a
    // release.
    SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 6));
}

} // namespace

// Three clicks on the second tab: refused, allowed, and then on a tab that is already current.
TEST_F(TabControlTest, AClickChangesTheTabWhenTheParentAllowsItAndTellsItAfterwards) {
    HWND parent = MakeWindow(0, 0, 300, 200);
    HWND tabs = CreateWindowExW(0, WC_TABCONTROL, nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 280, 180, parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kTabsId)), nullptr, nullptr);
    ASSERT_TRUE(IsWindow(tabs));
    Insert(tabs, 0, u"Fonts");
    Insert(tabs, 1, u"Texts");
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
    // The first tab inserted became the current one without any TCM_SETCURSEL.
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);

    std::vector<UINT> codes;
    bool refuse = true;
    // The lambda refers to locals of this test, so it has to be taken off again before they go out
    // of scope.
    handler = [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message != WM_NOTIFY)
            return false;
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        EXPECT_EQ(header->hwndFrom, tabs);
        EXPECT_EQ(header->idFrom, static_cast<uintptr_t>(kTabsId));
        codes.push_back(header->code);
        // A non-zero answer to TCN_SELCHANGING refuses the change. For TCN_SELCHANGE the result is
        // zero, as the change has already happened.
        result = header->code == TCN_SELCHANGING && refuse;
        return true;
    };
    HDC dc = GetDC(tabs);
    SIZE fonts{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, u"Fonts", 5, &fonts));
    ReleaseDC(tabs, dc);
    // The tab's width depends on the font, so the first label is measured and 20 pixels are added
    // to step over its padding onto the second tab.
    const int second = fonts.cx + 20;
    ClickAt(tabs, second);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0) << "the parent refused the change";
    refuse = false;
    ClickAt(tabs, second);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
    ClickAt(tabs, second);
    // The refused click gives the first code, the allowed one the next two, and the third click
    // none.
    EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGING, TCN_SELCHANGE}))
        << "a click on the current tab tells nothing";

    codes.clear();
    // The message answers the tab that was current before, here 1.
    EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
    // With two tabs the indices are 0 and 1, so 2 is the first one refused.
    EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 2, 0), -1) << "no such tab";
    EXPECT_TRUE(codes.empty());
    handler = nullptr;
}
