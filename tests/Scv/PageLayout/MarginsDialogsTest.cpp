// The two margins dialogs of the page layout tool answer their common messages alike: each opens with its apply
// boxes as the user left them (all checked at first, the page dialog's page field at 1), Cancel hides it, and the
// boxes are kept when the tool closes the dialog.

#include "Tools/ToolTestHost.h"

#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PageLayout/PageLayoutDialogs.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace margins_dialogs_test {

class MarginsDialogsTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        ASSERT_EQ(LoadResourceLibrary(), 0);
        ASSERT_TRUE(SelectToolByID(kCmdPageLayoutTool));
        // The dialogs' templates come from the resource library, as the program sets at start-up.
        savedResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
    }
    void TearDown() override {
        ClosePageLayoutDialogs();
        AfxSetResourceHandle(savedResources);
        ToolWindowTest::TearDown();
    }
    HINSTANCE savedResources = nullptr;
};

TEST_F(MarginsDialogsTest, BoxesAreKeptCancelHidesAndThePageFieldStartsAtOne) {
    struct Case {
        const char* name;
        void (*show)();
        HWND (*get)();
        std::vector<int> boxes;
        int pageField; // 0: none
    };
    const Case cases[] = {
        {"system margins", ShowSystemMarginsDialog, GetSystemMarginsDialog, {1128, 1129, 1130, 1131, 1132}, 0},
        {"page margins", ShowPageMarginsDialog, GetPageMarginsDialog, {1002, 1003, 1004, 1005}, 1053},
    };
    for (const Case& c : cases) {
        c.show();
        HWND dialog = c.get();
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_TRUE(IsWindowVisible(dialog)) << c.name;
        for (const int box : c.boxes)
            EXPECT_EQ(IsDlgButtonChecked(dialog, box), BST_CHECKED) << c.name << " " << box;
        if (c.pageField) {
            EXPECT_EQ(GetDlgItemInt(dialog, c.pageField, nullptr, TRUE), 1u) << c.name;
        }
        CheckDlgButton(dialog, c.boxes[1], BST_UNCHECKED);
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_FALSE(IsWindowVisible(dialog)) << c.name;
        // The tool closes the dialog; made again, it shows the boxes as they were left.
        ClosePageLayoutDialogs();
        c.show();
        dialog = c.get();
        ASSERT_NE(dialog, nullptr) << c.name;
        for (size_t i = 0; i < c.boxes.size(); ++i)
            EXPECT_EQ(IsDlgButtonChecked(dialog, c.boxes[i]), i == 1 ? BST_UNCHECKED : BST_CHECKED)
                << c.name << " " << c.boxes[i];
    }
}

} // namespace margins_dialogs_test
