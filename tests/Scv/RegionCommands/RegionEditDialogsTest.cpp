// The dialogs of the region commands that look at the score: the layer mapping that needs a layer, and the
// multiple-paste counts.
#include "Scv/RegionCommands/RegionEditDialogs.h"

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

} // namespace
