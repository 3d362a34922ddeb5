// Staves and groups by name: a name block as one plain line, the notation suffix, the fallbacks of unnamed
// staves and groups, the longest name, and the view list ids of the window's view mode.

#include "Scv/Views/StaffNameTexts.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/ScvUString.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ViewLists.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the string from the reported length and not up to a terminator, so a wrong length shows
// up in the comparison as well.
std::u16string Text(const ScvUString& text) {
    return std::u16string(text.GetText(), static_cast<size_t>(text.GetStrLength()));
}

class StaffNameTextsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(2).Staff(1).Staff(2).Staff(3);
    }
    // Gives a staff its full name. The spec holds the number of a text block, so the block is
    // created first. A failing assertion leaves only this helper and not the calling test.
    static void Name(int16_t staff, const std::u16string& full, bool tablature = false) {
        StaffSpec spec(staff);
        spec.fullName = CreateNameTextBlock(full.c_str(), kFullNameFontKind);
        if (tablature)
            spec.flag |= StaffFlag::Tablature;
        ASSERT_TRUE(spec.Save(staff));
    }
    // Returns the text of a staff's name and, where asked, hands back the length the function
    // reported, so that text and count can be checked against each other.
    static std::u16string NameOf(int16_t staff, bool useFallback, int* length = nullptr) {
        ScvUString name;
        const int n = GetStaffNameAt(staff, 1, name, StaffNameFallback::Plain, true, useFallback);
        if (length)
            *length = n;
        return Text(name);
    }
    static constexpr int kFullNameFontKind = 31;
};

TEST_F(StaffNameTextsTest, AStaffIsNamedByItsBlockOnOneLineOrByItsFallback) {
    Name(1, u"Violin\rPrimo");
    Name(2, u"Guitar", true);
    int length = -1;
    // The break is replaced one for one, so the length stays 6 + 1 + 5 = 12.
    EXPECT_EQ(NameOf(1, false, &length), u"Violin Primo") << "the line break becomes a space";
    EXPECT_EQ(length, 12);
    EXPECT_EQ(NameOf(2, false), u"Guitar (alternate notation)") << "another notation style adds the suffix";
    EXPECT_EQ(NameOf(3, true, &length), u"Staff 3");
    EXPECT_EQ(length, 7);
    EXPECT_EQ(NameOf(3, false, &length), u"") << "no fallback asked for";
    EXPECT_EQ(length, 0);

    // The buffer form cuts at its length; the suffix goes in as far as it fits.
    WCHAR small[9] = {};
    // Nine characters of room leave eight for text beside the terminator: the six of "Guitar", the
    // space and the opening bracket. The return value is the length after cutting.
    EXPECT_EQ(GetStaffNameAtW(2, 1, small, 9, StaffNameFallback::Plain, true, false), 8);
    EXPECT_EQ(std::u16string(small), u"Guitar (");
    WCHAR special[32] = {};
    // The fallback kind decides the text here and the staff number does not appear in it. The
    // placeholder staff has its own name, even when the plain fallback is asked for.
    StaffFallbackNameW(4, special, 32, StaffNameFallback::Special);
    EXPECT_EQ(std::u16string(special), u"Special Staff");
    StaffFallbackNameW(kPlaceholderStaff, special, 32, StaffNameFallback::Plain);
    EXPECT_EQ(std::u16string(special), u"Beat Staff");
}

TEST_F(StaffNameTextsTest, ANameBlockReadsAsOneLineWithTheSuffixWhenAsked) {
    const int16_t block = CreateNameTextBlock(u"Flute\rAlto", kFullNameFontKind);
    ASSERT_GT(block, 0);
    WCHAR text[64] = {};
    EXPECT_EQ(GetNameBlockTextW(block, false, text, 64), 10);
    EXPECT_EQ(std::u16string(text), u"Flute Alto");
    GetNameBlockTextW(block, true, text, 64);
    EXPECT_EQ(std::u16string(text), u"Flute Alto (alternate notation)");
    EXPECT_EQ(GetNameBlockTextW(block, false, text, 6), 5) << "cut to the buffer less its terminator";
    EXPECT_EQ(std::u16string(text), u"Flute");
    // The suffix belongs to a name, so it is not written on its own when there is no block, even
    // though it was asked for.
    EXPECT_EQ(GetNameBlockTextW(0, true, text, 64), 0) << "a missing block is empty, without the suffix";
    // Empty text makes no block and gives 0, the same number that reads as a missing block above.
    EXPECT_EQ(CreateNameTextBlock(u"", kFullNameFontKind), 0);
}

TEST_F(StaffNameTextsTest, TheLongestNameWinsAndTheFirstOfEqualOnes) {
    WCHAR text[64] = {};
    EXPECT_EQ(GetLongestStaffName(text, 64, true), 0) << "no staff has a name";
    EXPECT_EQ(std::u16string(text), u"Instrument");
    Name(1, u"Oboe");
    Name(2, u"Horn in F");
    Name(3, u"Trumpet B");
    // "Horn in F" and "Trumpet B" both have nine characters, so staff 2 wins by coming first. A
    // comparison that also accepted equal lengths would give 3.
    EXPECT_EQ(GetLongestStaffName(text, 64, true), 2);
    EXPECT_EQ(std::u16string(text), u"Horn in F");
}

TEST_F(StaffNameTextsTest, AGroupIsNamedByItsBlockOrItsNumber) {
    ScvUString name;
    EXPECT_EQ(GetGroupNameText(2, 0, name, true), 7);
    EXPECT_EQ(Text(name), u"Group 2");
    EXPECT_EQ(GetGroupNameText(2, 0, name, false), 0);
    const int16_t block = CreateNameTextBlock(u"Strings", kFullNameFontKind);
    WCHAR text[64] = {};
    // A block takes precedence over the group's number even though the fallback is allowed; the
    // number is used only when the block is 0, as for group 2 above.
    EXPECT_EQ(GetGroupNameW(1, block, text, 64, true), 7);
    EXPECT_EQ(std::u16string(text), u"Strings");
}

TEST_F(StaffNameTextsTest, TheViewListsFollowTheViewModeOfTheCurrentWindow) {
    // These two checks have to come before a view is made current, since they show the defaults.
    EXPECT_EQ(GetThirdViewList(), kDefaultThirdViewList) << "before any window was active";
    EXPECT_EQ(GetScrollViewList(), kDefaultScrollViewList);
    ScoreView view;
    SetCurrentViewState(&view);
    SetScrollViewList(5);
    SetThirdViewList(9);
    const struct {
        int mode;
        int32_t pageOptions;
        int16_t list;
    } cases[] = {{ViewMode::Page, 0, 0},  {ViewMode::Page, 1, static_cast<int16_t>(0xFFF8)},
                 {ViewMode::Page, 2, 0},  {ViewMode::Scroll, 1, 5},
                 {ViewMode::Third, 0, 9}, {ViewMode::Overview, 0, 0}};
    // The page options matter in page view only: option 1 gives the list 0xFFF8, which is -8 in 16
    // signed bits, while the same option in scroll view still gives that view's list 5. The
    // overview uses list 0.
    for (const auto& c : cases) {
        view.viewMode = c.mode;
        SetPageDrawOptions(c.pageOptions);
        EXPECT_EQ(GetViewModeList(), c.list) << "mode " << c.mode << ", page options " << c.pageOptions;
    }
    // Scroll view's own list is 5, so reading 9 here shows that the ID comes from the current view
    // list.
    SetCurrentViewList(9);
    EXPECT_EQ(GetScrollViewListID(), 9u) << "layout and regions read the current view list";
    // The view is a local object and only its address was registered, so it is taken out before it
    // goes out of scope.
    SetCurrentViewState(nullptr);
}

} // namespace
