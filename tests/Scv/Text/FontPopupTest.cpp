// The popup of installed fonts: sorted without repeats, a document font selected in it or listed in its place.

#include "Scv/Text/FontPopup.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Fills an SVFontPopup from the installed fonts and checks its order, its selection and how it
// takes in a font that isn't installed. The popup works on a real combo box, so SetUp creates a
// window with one as its child, and the test attaches the popup to it by window and control number
// before anything else. Items and SelectedText read the list back through the popup itself.
class FontPopupTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"ScvFontPopupTest";
        ASSERT_NE(RegisterClassW(&wc), 0);
        window =
            CreateWindowExW(0, u"ScvFontPopupTest", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        // For a child window the menu argument carries the control number, which is how the popup
        // can find the combo box in its parent.
        CreateWindowExW(0, WC_COMBOBOX, u"", WS_CHILD | CBS_DROPDOWNLIST, 10, 10, 200, 100, window,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(kCombo)), nullptr, nullptr);
    }
    void TearDown() override {
        // Destroying the parent destroys the combo box with it.
        DestroyWindow(window);
        ScoreTest::TearDown();
    }
    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        // Positions in the popup run from 1 up to and including the count, not from 0.
        for (int p = 1; p <= popup.GetCount(); ++p) {
            char text[100] = {};
            popup.GetItemText(p, text, sizeof text);
            items.emplace_back(text);
        }
        return items;
    }
    std::string SelectedText() const {
        char text[100] = {};
        popup.GetItemText(popup.GetSelection(), text, sizeof text);
        return text;
    }
    static constexpr int kCombo = 5;
    HWND window = nullptr;
    SVFontPopup popup;
};

TEST_F(FontPopupTest, TheInstalledFacesAreListedSortedOnceAndADocumentFontIsSelectedOrInsertedInPlace) {
    popup.AttachFontList(window, kCombo);
    EXPECT_TRUE(popup.IsFilled());
    const std::vector<std::string> items = Items();
    ASSERT_GE(items.size(), 3u);
    // The order ignores case, so the check uses CompareNoCase; a plain string comparison would put
    // capitals before small letters.
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(),
                               [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; }));
    EXPECT_EQ(std::adjacent_find(items.begin(), items.end()), items.end()) << "each face once";
    EXPECT_NE(std::find(items.begin(), items.end(), "Liberation Sans"), items.end());

    const int16_t sans = FontNameToNum("Liberation Sans", 1);
    ASSERT_GT(sans, 0);
    EXPECT_TRUE(popup.SelectFontNumber(sans));
    EXPECT_EQ(SelectedText(), "Liberation Sans");
    EXPECT_EQ(popup.GetSelectedFontNumber(), sans);

    // The font table gives a number to a name whether or not the face is installed; selecting that
    // number makes the popup add an entry.
    const int16_t missing = FontNameToNum("Kaiser Fraktur", 1);
    EXPECT_TRUE(popup.SelectFontNumber(missing));
    EXPECT_EQ(SelectedText(), "Kaiser Fraktur") << "a font not installed is listed in its place";
    const std::vector<std::string> after = Items();
    const auto at = std::find(after.begin(), after.end(), "Kaiser Fraktur");
    ASSERT_NE(at, after.end());
    // The neighbour above must sort lower, so the new name was put in by order and not simply
    // placed at the top.
    EXPECT_LT(CompareNoCase(at[-1], "Kaiser Fraktur"), 0);
    EXPECT_EQ(popup.GetSelectedFontNumber(), missing);
}

} // namespace
