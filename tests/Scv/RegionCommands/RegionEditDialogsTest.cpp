// The dialogs of the region commands that look at the score: the layer mapping that needs a layer, the
// multiple-paste counts, and the edit filter that pastes use.
#include "Scv/RegionCommands/RegionEditDialogs.h"

#include "Scv/Edits/EditFilter.h"
#include "Scv/RegionCommands/EditFilterDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/Mensor/ScoreBuilder.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// A copy of a field of a packed record, which a reference must not bind to.
template <class T> T Value(T value) {
    return value;
}

class RegionEditDialogsTest : public DialogRobotTest<ScoreTest> {
protected:
    // Each dialog, by its template, is handed to the step of that template.
    void Robot(std::map<int, std::function<void(HWND)>> steps) {
        WindowCore::SetDialogRobot([steps](HWND dialog, int templateId) {
            if (auto it = steps.find(templateId); it != steps.end())
                it->second(dialog);
        });
    }
    static void Post(HWND dialog, int id, WORD code = 0) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), 0); }
};

// Without a layer chosen OK is refused with the alert and the dialog stays open; a chosen layer closes it.
TEST_F(RegionEditDialogsTest, TheLayerDialogNeedsALayer) {
    using namespace LayerMappingDialog;
    ScoreBuilder().Measures(1).Staff(1);
    std::vector<int> targetsShown;
    Robot({{kTemplate, [&](HWND d) {
                for (int j = 0; j < 4; ++j)
                    targetsShown.push_back(GetDlgComboSelection(d, kFirstCheck + 2 * j + 1));
                Post(d, IDOK);
                PostMessageW(GetDlgItem(d, kFirstCheck + 4), BM_SETCHECK, BST_CHECKED, 0);
                Post(d, IDOK);
            }}});
    int16_t targets[4] = {};
    uint8_t selections[4] = {};
    uint8_t mode = 1;
    // The first OK finds no box checked and shows the alert; the second finds layer 3.
    const bool ok = RunLayerMappingDialog(targets, selections, &mode);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(u"at least one layer"), std::u16string::npos);
    EXPECT_EQ(targetsShown, (std::vector<int>{2, 1, 4, 3}));
    ASSERT_TRUE(ok);
    EXPECT_EQ(selections[2], 1);
    EXPECT_EQ(selections[0] + selections[1] + selections[3], 0);
    EXPECT_EQ(targets[2], 3) << "layer 3 goes to layer 4";
    EXPECT_EQ(targets[0], 0) << "an unchosen layer keeps its place";
    EXPECT_EQ(mode, 1);
}

// Counts of 0 and 1 are stored as 1; a typed count checks its radio.
TEST_F(RegionEditDialogsTest, MultiplePasteCountsBelowTwoAreOne) {
    using namespace MultiplePasteDialog;
    const MultiplePasteRecord first = GetMultiplePasteRecord();
    EXPECT_EQ(first.countA, 1);
    EXPECT_EQ(first.countB, 1);
    Robot({{kTemplate, [&](HWND d) {
                SetDlgItemShort(d, kCountA, 0);
                SetDlgItemShort(d, kCountB, 5);
                CheckRadioButton(d, kOnceA, kChoiceA, kChoiceA);
                CheckRadioButton(d, kOnceB, kChoiceB, kChoiceB);
                Post(d, IDOK);
            }}});
    EXPECT_TRUE(RunMultiplePasteDialog(nullptr, false));
    const MultiplePasteRecord& r = GetMultiplePasteRecord();
    EXPECT_EQ(Value(r.countA), 1);
    EXPECT_EQ(Value(r.countB), 5);
    EXPECT_EQ(Value(r.choiceA), 1);
    EXPECT_EQ(Value(r.choiceB), 1);
    Robot({{kTemplate, [&](HWND d) {
                SetDlgItemShort(d, kCountB, 1);
                Post(d, IDCANCEL);
            }}});
    EXPECT_FALSE(RunMultiplePasteDialog(nullptr, false));
    EXPECT_EQ(GetMultiplePasteRecord().countB, 5) << "Cancel keeps the record";
}

// A filter that chooses nothing shows everything; OK makes the boxes the user's filter, used as the use box says;
// Clear All clears every kind but the clefs; Cancel changes nothing.
TEST_F(RegionEditDialogsTest, TheEditFilterDialogSetsTheFilterPastesUse) {
    using namespace EditFilterDialog;
    ScoreBuilder().Measures(1).Staff(1);
    std::vector<int> shown;
    Robot({{kTemplate, [&](HWND d) {
                for (int id : {kUseFilter, kEntries, kClefKeep, kClefChanges, kFirstAttribute + MeasureAttribute::Tempo,
                               kFirstItem + MeasureItem::Graphics, kFirstDetail + kKindLyrics})
                    shown.push_back(IsDlgItemChecked(d, id));
                CheckDlgButton(d, kUseFilter, BST_CHECKED);
                CheckRadioButton(d, kClefKeep, kClefAll, kClefKeep);
                CheckDlgButton(d, kFirstAttribute + MeasureAttribute::Tempo, BST_UNCHECKED);
                CheckDlgButton(d, kFirstDetail + kKindLyrics, BST_UNCHECKED);
                Post(d, IDOK);
            }}});
    ASSERT_TRUE(RunEditFilterDialog(nullptr));
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 1, 1, 1, 1}));
    ASSERT_TRUE(GetUseEditFilter());
    const EditFilter* used = GetCurrentEditFilter();
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->entries.clefMode, PasteClefMode::Keep);
    EXPECT_EQ(used->entries.entriesOn, 1);
    EXPECT_EQ(used->measureItemKinds[MeasureAttribute::Tempo], 0);
    EXPECT_EQ(used->measureItemKinds[MeasureAttribute::Key], 1);
    EXPECT_EQ(used->secondListKinds[MeasureItem::Graphics], 1);
    EXPECT_EQ(used->detailKinds[kKindLyrics], 0);
    EXPECT_EQ(used->detailKinds[kKindArticulations], 1);
    for (const EntryDetailKind& row : used->detailRows)
        EXPECT_NE(Value(row.tags[0]), Value(EntryDetailKinds[kKindLyrics].tags[0]))
            << "the rows a paste reads follow the boxes";

    Robot({{kTemplate, [&](HWND d) {
                Post(d, kSelectNone);
                CheckDlgButton(d, kUseFilter, BST_UNCHECKED);
                Post(d, IDCANCEL);
            }}});
    EXPECT_FALSE(RunEditFilterDialog(nullptr));
    EXPECT_TRUE(GetUseEditFilter()) << "Cancel keeps the filter in use";
    EXPECT_EQ(GetUserEditFilter().entries.entriesOn, 1);

    shown.clear();
    Robot({{kTemplate, [&](HWND d) {
                shown.push_back(IsDlgItemChecked(d, kClefKeep));
                PostMessageW(d, WM_COMMAND, MAKEWPARAM(kSelectNone, BN_CLICKED), 0);
                CheckDlgButton(d, kUseFilter, BST_UNCHECKED);
                Post(d, IDOK);
            }}});
    ASSERT_TRUE(RunEditFilterDialog(nullptr));
    EXPECT_EQ(shown, (std::vector<int>{1})) << "the dialog shows the user's filter";
    EXPECT_FALSE(GetUseEditFilter());
    EXPECT_EQ(GetCurrentEditFilter(), nullptr) << "a paste takes everything again";
    const EditFilter& kept = GetUserEditFilter();
    EXPECT_EQ(kept.entries.entriesOn, 0);
    EXPECT_EQ(kept.measureItemKinds[MeasureAttribute::Key], 0);
    EXPECT_EQ(kept.secondListKinds[MeasureItem::Graphics], 0);
    EXPECT_EQ(kept.detailKinds[kKindArticulations], 0);
    EXPECT_EQ(kept.entries.clefMode, PasteClefMode::Keep) << "Clear All leaves the clefs";
}

} // namespace
