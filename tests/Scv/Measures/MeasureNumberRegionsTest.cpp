// The measure-number regions dialog: the list shows each region's measures and numbers, the items show the current
// region's settings for the score or the parts, OK writes the edited list back as one edit, and regions are added
// and deleted.

#include "Scv/Measures/MeasureNumberRegions.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace Item = MeasNumbRegionsDialog::Item;

// Each test starts from eight measures on one staff with two saved regions that meet at measure 5,
// so the tests share the same list of two lines and can name regions by index 0 and 1.
class MeasureNumberRegionsTest : public ProgramDialogTest<ScoreTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        ScoreBuilder().Measures(8).Staff(1);
        MeasNumbRegionListEditor list;
        MeasNumbRegion region;
        region.InitDefault();
        // The end is one past the last measure covered: 5 here is listed as "measures 1 to 4", and
        // the dialog's last-measure item shows one less than the stored value.
        region.endMeas = 5;
        list.AppendRegion(region);
        region.startMeas = 5;
        region.endMeas = 9;
        // The offset is added to a count that starts at 1 in the region's first measure, so
        // measure 5 is numbered 1 + 10 = 11 and measure 8 is numbered 14.
        region.offset = 10;
        std::u16string prefix = u"B";
        // Copies the letter without a terminating zero, so the rest of the array has to be zero
        // already for the prefix to read back as "B".
        std::copy(prefix.begin(), prefix.end(), region.prefix);
        list.AppendRegion(region);
        list.Save();
    }
    static std::u16string Text(HWND dialog, int item) { return DialogItemText(dialog, item, 160); }
    // LB_GETTEXT is given no buffer size, so a list line must fit in these 160 characters, its
    // terminating zero included.
    static std::u16string Line(HWND dialog, int line) {
        WCHAR text[160] = {};
        SendDlgItemMessageW(dialog, Item::List, LB_GETTEXT, WPARAM(line), LPARAM(text));
        return text;
    }
    // Setting the text moves no focus, so the kill-focus notification is sent by hand; it is what
    // makes the dialog take the value, as the list line changing after a typed prefix shows.
    static void Type(HWND dialog, int item, const std::u16string& text) {
        SetDlgItemTextW(dialog, item, text.c_str());
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(item, EN_KILLFOCUS), 0);
    }
    // LB_SETCURSEL does not notify the parent, so the selection change has to be sent separately
    // before the items show the picked region.
    static void Pick(HWND dialog, int line) {
        SendDlgItemMessageW(dialog, Item::List, LB_SETCURSEL, WPARAM(line), 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Item::List, LBN_SELCHANGE), 0);
    }
    // Opens the dialog with a robot that runs the test's steps inside it and then presses the
    // given button. The result is the dialog's own: true after OK changed the regions, false after
    // Cancel.
    bool Run(int button, std::function<void(HWND)> act) {
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, MeasNumbRegionsDialog::kTemplate);
            act(dialog);
            // Posted rather than sent, so the button is handled by the dialog's message loop after
            // the robot has returned and the dialog is not closed beneath it.
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        return RunMeasureNumberRegionsDialog(nullptr);
    }
    // Reads through a new list editor, so the tests see what was written back and not what the
    // dialog held. The result of GetRegion is not checked; with an empty list the region returned
    // is one that is not present.
    static MeasNumbRegion Stored(int index) {
        MeasNumbRegionListEditor list(0, true);
        MeasNumbRegion region;
        list.GetRegion(index, region);
        return region;
    }
};

TEST_F(MeasureNumberRegionsTest, TheListShowsEachRegionAndTheItemsTheCurrentOne) {
    // The edit made here shows in the list at once, yet Cancel drops it: the dialog changes its
    // own list and leaves the stored one alone until OK.
    EXPECT_FALSE(Run(IDCANCEL, [](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageW(dialog, Item::List, LB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(Line(dialog, 0), u"1: measures 1 to 4 (1 to 4)");
        EXPECT_EQ(Line(dialog, 1), u"2: measures 5 to 8 (B11 to B14)");
        EXPECT_EQ(Text(dialog, Item::StartMeasure), u"1");
        Pick(dialog, 1);
        EXPECT_EQ(Text(dialog, Item::Number), u"2");
        EXPECT_EQ(Text(dialog, Item::StartMeasure), u"5");
        EXPECT_EQ(Text(dialog, Item::LastMeasure), u"8");
        // The item shows the first number and not the stored offset: 10 + 1 = 11.
        EXPECT_EQ(Text(dialog, Item::StartNumber), u"11");
        EXPECT_EQ(Text(dialog, Item::Prefix), u"B");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, Item::PartsFollowScore))) << "the score's settings";
        Type(dialog, Item::Prefix, u"C");
        EXPECT_EQ(Line(dialog, 1), u"2: measures 5 to 8 (C11 to C14)");
    }));
    EXPECT_EQ(std::u16string(Stored(1).prefix), u"B") << "Cancel writes nothing";
}

TEST_F(MeasureNumberRegionsTest, OkWritesTheEditedRegionsAsOneEdit) {
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_TRUE(Run(IDOK, [](HWND dialog) {
        Pick(dialog, 1);
        Type(dialog, Item::StartNumber, u"1");
        Type(dialog, Item::Suffix, u"'");
        // Neither this call nor the combo box message below notifies the dialog, so both values
        // reach the region only if OK reads the items again before writing.
        CheckDlgButton(dialog, Item::AtSystemStart, BST_UNCHECKED);
        // The combo box counts from 0 and the view choice from 1, so entry 1 is read back as
        // choice 2.
        SendDlgItemMessageW(dialog, Item::Views, CB_SETCURSEL, 1, 0);
    }));
    const MeasNumbRegion region = Stored(1);
    EXPECT_EQ(region.offset, 0) << "a first number below 2 stores no offset";
    EXPECT_EQ(std::u16string(region.suffix), u"'");
    EXPECT_EQ(GetRegionViews(region), 2);
    EXPECT_FALSE(region.GetData().flags & MeasNumbScorePartData::kAtSystemStart);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    DocUndoInfo step;
    ASSERT_TRUE(step.LoadCurrentStep(true));
    // The undo record carries a string id as its type, here that of the dialog's caption.
    EXPECT_EQ(step.header.type, LibraryString::MeasureNumberRegionsCaption);
}

TEST_F(MeasureNumberRegionsTest, RegionsAreAddedAfterTheLastAndDeleted) {
    EXPECT_TRUE(Run(IDOK, [](HWND dialog) {
        // Add makes the new region the current one, which is why its start measure can be read
        // straight away and why the first line must be picked again before Delete.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Item::Add, BN_CLICKED), 0);
        EXPECT_EQ(SendDlgItemMessageW(dialog, Item::List, LB_GETCOUNT, 0, 0), 3);
        // The last region ends before measure 9, so the new one starts there even though the score
        // has only eight measures.
        EXPECT_EQ(Text(dialog, Item::StartMeasure), u"9") << "the new region takes over from the last one's end";
        Pick(dialog, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Item::Delete, BN_CLICKED), 0);
        EXPECT_EQ(SendDlgItemMessageW(dialog, Item::List, LB_GETCOUNT, 0, 0), 2);
    }));
    // With the first region gone the others move down one index: the old second is now 0 and the
    // added one is 1.
    EXPECT_EQ(Stored(0).startMeas, 5);
    EXPECT_EQ(Stored(1).startMeas, 9);
}

TEST_F(MeasureNumberRegionsTest, TheTabsShowTheScoresOrThePartsSettings) {
    EXPECT_TRUE(Run(IDOK, [](HWND dialog) {
        const HWND tabs = GetDlgItem(dialog, Item::Settings);
        ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
        EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0) << "the score's tab first";
        SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
        // TCM_SETCURSEL changes the tab without a notification, so the selection-change notice is
        // built and sent by hand to make the dialog swap its items.
        NMHDR header{tabs, static_cast<UINT_PTR>(Item::Settings), TCN_SELCHANGE};
        SendMessageW(dialog, WM_NOTIFY, static_cast<WPARAM>(Item::Settings), reinterpret_cast<LPARAM>(&header));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, Item::PartsFollowScore))) << "the parts' settings";
        // The link to the score is cleared, with its click, before the top-staff box is ticked, so
        // that the tick belongs to the parts' settings alone.
        CheckDlgButton(dialog, Item::PartsFollowScore, BST_UNCHECKED);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Item::PartsFollowScore, BN_CLICKED), 0);
        CheckDlgButton(dialog, Item::TopStaff, BST_CHECKED);
    }));
    const MeasNumbRegion region = Stored(0);
    MeasNumbScorePartData score, part;
    // The region keeps the two settings as separate blocks, which are copied into structures here
    // so that both can be compared whichever tab was shown last.
    std::memcpy(&score, region.scoreData, sizeof score);
    std::memcpy(&part, region.partData, sizeof part);
    EXPECT_TRUE(part.flags & MeasNumbScorePartData::kTopStaff) << "the parts' block took the change";
    EXPECT_FALSE(score.flags & MeasNumbScorePartData::kTopStaff) << "the score's did not";
}

TEST_F(MeasureNumberRegionsTest, TheItemsOfABoxFollowItAndNoRegionLeavesNothingToEdit) {
    EXPECT_TRUE(Run(IDOK, [](HWND dialog) {
        auto enabled = [dialog](int item) { return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE; };
        // Box, the items that follow it.
        for (const auto& [box, items] : std::vector<std::pair<int, std::vector<int>>>{
                 {Item::AtSystemStart, {Item::StartEnclosed}},
                 {Item::EveryN, {Item::Interval, Item::StartWith, Item::MultipleEnclosed}},
                 {Item::RestRanges, {Item::LeftBracket, Item::RightBracket}}})
            for (bool on : {true, false}) {
                // The box is set first and the click sent after it, because the handler has to
                // find the new state when it enables or disables the items. Ticking comes before
                // clearing, so both directions are checked.
                CheckDlgButton(dialog, box, on ? BST_CHECKED : BST_UNCHECKED);
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(box, BN_CLICKED), 0);
                for (int item : items)
                    EXPECT_EQ(enabled(item), on) << box << " " << item;
            }
        // Nothing is picked between the two deletions: after the first, the remaining region
        // becomes the current one and the second deletes it.
        for (int i = 0; i < 2; ++i)
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Item::Delete, BN_CLICKED), 0);
        // An empty list still fills the measure items, with 1 to 999, while the settings checked
        // below are disabled.
        EXPECT_EQ(Text(dialog, Item::StartMeasure), u"1");
        EXPECT_EQ(Text(dialog, Item::LastMeasure), u"999");
        for (int item : {Item::StartNumber, Item::Prefix, Item::Style, Item::AtSystemStart, Item::Interval})
            EXPECT_FALSE(enabled(item)) << item;
    }));
    EXPECT_FALSE(Stored(0).IsPresent());
}

TEST(MeasureNumberRegionViews, TheChoiceSetsTheTwoHiddenBits) {
    MeasNumbRegion region;
    // The order ends at 1 on purpose: choices 2 and 3 each set a hidden bit first, so the check
    // after the loop proves that choice 1 clears what they left.
    for (int choice : {2, 3, 1}) {
        SetRegionViews(region, choice);
        EXPECT_EQ(GetRegionViews(region), choice);
    }
    EXPECT_EQ(region.flag2 & (MeasNumbRegion::kHiddenInPageView | MeasNumbRegion::kHiddenInScrollView), 0);
}

} // namespace
