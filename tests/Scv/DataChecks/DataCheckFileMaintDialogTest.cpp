// The switches of the file maintenance check: every switch is on at start, the dialog shows them, OK stores the
// boxes and Cancel leaves the switches as they were.

#include "Scv/DataChecks/DataCheckFileMaintDialog.h"

#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <array>

namespace data_check_file_maint_test {

using Flags = std::array<uint8_t, DataCheckFileMaint::kSwitches>;

class DataCheckFileMaintDialogTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        ASSERT_EQ(LoadResourceLibrary(), 0);
        CDialog::SetTemplateModule(ResourceLibraryHandle);
    }
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        CDialog::SetTemplateModule(nullptr);
        CleanStateTest::TearDown();
    }
    // The dialog run with the boxes at `boxes` and closed with the button; the boxes it opened with.
    Flags Run(const Flags& boxes, int button) {
        Flags shown{};
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            ASSERT_EQ(templateId, static_cast<int>(DataCheckFileMaint::kTemplate));
            for (int i = 0; i < DataCheckFileMaint::kSwitches; ++i) {
                const int box = DataCheckFileMaint::kBoxes[i];
                shown[static_cast<size_t>(i)] = IsDlgButtonChecked(dialog, box) == BST_CHECKED ? 1 : 0;
                CheckDlgButton(dialog, box, boxes[static_cast<size_t>(i)] ? BST_CHECKED : BST_UNCHECKED);
            }
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        SVDataCheckFileMaintDialog dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), button);
        return shown;
    }
};

TEST_F(DataCheckFileMaintDialogTest, OkStoresTheBoxesAndCancelLeavesTheSwitches) {
    const Flags allOn{1, 1, 1, 1, 1, 1}, some{0, 1, 1, 0, 1, 0}, none{};
    EXPECT_EQ(DataCheckFileMaintFlags(), allOn) << "every switch is on at start";
    EXPECT_EQ(Run(some, IDOK), allOn);
    EXPECT_EQ(DataCheckFileMaintFlags(), some);
    EXPECT_EQ(Run(none, IDCANCEL), some) << "the dialog shows the switches";
    EXPECT_EQ(DataCheckFileMaintFlags(), some);
}

} // namespace data_check_file_maint_test
