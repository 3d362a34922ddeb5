// The thin helpers of the expressive-playback dialogs: the plug-in's string lists, placing windows, fitting a text to
// a width, and list boxes by item.

#include "Scv/PlugIns/VivenzaPlayback/dialogs/DialogControls.h"

#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vzp;

constexpr char kStyleNames[] = "Standard|Baroque|Classical|Romantic|21st Century|Marching Band|Viennese Waltz|Light "
                               "Waltz|Funk|Jazz|Latin|Pop|Reggae|Rock|Samba| ";

TEST(DialogHelpers, StringListItemsAndCounts) {
    const struct {
        const char* entry;
        int32_t n;
        const char* item;
    } items[] = {{kStyleNames, 16, " "},
                 {kStyleNames, 17, ""},
                 {kStyleNames, 1, "Standard"},
                 {"Name|Actions|Filter", 1, "Name"},
                 {"Name|Actions|Filter", 3, "Filter"},
                 {"Name|Actions|Filter", 0, "Name|Actions|Filter"},
                 {"Name|Actions|Filter", -1, ""},
                 {"Caf<233>|Bar", 1, "Caf\xE9"},
                 // A Japanese entry is split at "=": its "|" is an ordinary byte.
                 {"\x93\xFA\x96\x7B\x8C\xEA|a=\x89\xB9", 1, "\x93\xFA\x96\x7B\x8C\xEA|a"},
                 {"\x93\xFA\x96\x7B\x8C\xEA|a=\x89\xB9", 2, "\x89\xB9"}};
    for (const auto& c : items)
        EXPECT_EQ(StringListField(DynString(c.entry), c.n).Text(), c.item) << c.entry << " item " << c.n;
    const struct {
        const char* entry;
        int count;
    } counts[] = {{kStyleNames, 16}, {"a|b|", 2}, {"|a", 1}, {"", 0}, {"Name|Actions|Filter", 3}};
    for (const auto& c : counts)
        EXPECT_EQ(StringListFieldCount(DynString(c.entry)), c.count) << c.entry;
    DynString none;
    StringListItem(none, 0, 1);
    EXPECT_TRUE(none.IsEmpty()) << "no line lists are shipped";
    EXPECT_EQ(StringListCount(-3), 0);
}

class DialogHelpersWindows : public ::testing::Test {
protected:
    void SetUp() override {
        dialog = CreateWindowExW(0, u"Static", u"", WS_VISIBLE, 50, 50, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(dialog);
    }
    void TearDown() override { DestroyWindow(dialog); }
    HWND Child(const char16_t* kind, int32_t id, const char16_t* text = u"") {
        return CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE, 10, 20, 120, 80, dialog,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    }
    static std::vector<LONG> Place(HWND window) {
        RECT r{};
        WindowBounds(window, r);
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    HWND dialog = nullptr;
};

TEST_F(DialogHelpersWindows, PlacingKeepsAZeroPositionOrSize) {
    HWND item = Child(u"Static", 7);
    ASSERT_TRUE(item);
    const std::vector<LONG> before = Place(item);
    PlaceItem(dialog, 7, 0, 0, 60, 30);
    EXPECT_EQ(Place(item), (std::vector<LONG>{before[0], before[1], 60, 30})) << "(0, 0) keeps the position";
    PlaceWindow(item, 5, 6, 0, 0);
    EXPECT_EQ(Place(item), (std::vector<LONG>{55, 56, 60, 30})) << "a size of (0, 0) keeps the size";
    EXPECT_EQ(WindowHeight(item), 30);
    PlaceItem(dialog, 99, 1, 1, 1, 1);
    RECT none{1, 1, 1, 1};
    ItemBounds(dialog, 99, none);
    EXPECT_EQ(none.right, 0) << "an item that does not exist has no bounds";
    SetItemTitle(7, DynString("Tempo"), dialog);
    EXPECT_EQ(WindowTitle(item).Text(), "Tempo");
    EXPECT_EQ(TitleLength(dialog, 7), 5);
    EXPECT_EQ(DialogItem(7, dialog), item);
    EXPECT_EQ(ControlId(item), 7);
}

TEST_F(DialogHelpersWindows, ATextIsFittedToAWidth) {
    HWND item = Child(u"Static", 8);
    DynString text("A name far too long to stand in a narrow column of the list");
    const int width = FitTextToWidth(text, 100, item);
    ASSERT_NE(text.Text().find("..."), std::string::npos);
    DynString kept(text.Text().substr(0, text.Text().find("...")));
    DynString measured = kept;
    EXPECT_LE(FitTextToWidth(measured, 1000, item), 80) << "what stands before the dots fits into 80 pixels";
    EXPECT_LE(width, 100);
    DynString shortText("Oboe");
    const int shortWidth = FitTextToWidth(shortText, 100, item);
    EXPECT_LT(shortWidth, 100);
    EXPECT_EQ(shortText.Text().rfind("Oboe", 0), 0u);
    EXPECT_GT(shortText.Length(), 4) << "padded with spaces toward the width";
}

TEST_F(DialogHelpersWindows, ListBoxesByItem) {
    HWND list = Child(u"ListBox", 9);
    ASSERT_TRUE(list);
    AddListBoxItem(list, DynString("one"));
    AddListBoxItem(list, DynString("two"));
    SelectItemInListBox(9, dialog, 1);
    EXPECT_EQ(ListBoxSelection(list), 1);
    EXPECT_TRUE(HasFocusWindow(list));
    ResetListBox(list);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 16);
    HWND combo = Child(u"ComboBox", 10);
    AddComboBoxItem(combo, DynString("a"));
    ResetComboBox(10, dialog);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
}

} // namespace
