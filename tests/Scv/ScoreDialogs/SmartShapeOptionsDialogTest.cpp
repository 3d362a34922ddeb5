// The smart-shape options dialog: the document's options are shown in the dialog's unit, a typed value survives a
// change of unit, and a confirmed change is one undoable edit.

#include "Scv/ScoreDialogs/SmartShapeOptionsDialog.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace I = SmartShapeOptions;

class SmartShapeOptionsDialogTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        CDialog::SetTemplateModule(ResourceLibraryHandle);
        SmartShapeOptionsUnit() = MeasurementUnit::Mvpu;
    }
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        CDialog::SetTemplateModule(nullptr);
        ScoreTest::TearDown();
    }
    static std::u16string Text(HWND dialog, int item) {
        WCHAR text[64] = {};
        GetDlgItemTextW(dialog, item, text, 64);
        return text;
    }
    static void SelectUnit(HWND dialog, int unit) {
        SendDlgItemMessageW(dialog, I::kUnitPopup, CB_SETCURSEL, unit - 1, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(I::kUnitPopup, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, I::kUnitPopup)));
    }
    bool Run(int button, std::function<void(HWND)> act) {
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, static_cast<int>(I::kTemplate));
            act(dialog);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        return RunSmartShapeOptionsDialog();
    }
};

TEST_F(SmartShapeOptionsDialogTest, ATypedValueSurvivesAChangeOfUnitAndOkStoresIt) {
    DOCOPTIONBLOCK& o = GetDocOptions();
    o.smartDashLength = 18;
    o.smartHookLength = 12;
    o.toolT141C11W3 = false;
    ASSERT_TRUE(SaveDocumentOptions());
    std::u16string hookShown, dashInPoints;
    EXPECT_TRUE(Run(IDOK, [&](HWND dialog) {
        hookShown = Text(dialog, I::kHookLength);
        SetDlgItemTextW(dialog, I::kHookLength, u"24");
        SelectUnit(dialog, MeasurementUnit::Points);
        dashInPoints = Text(dialog, I::kDashLength);
        SelectUnit(dialog, MeasurementUnit::Mvpu);
        CheckDlgButton(dialog, I::kHorizontalHairpins, BST_CHECKED);
    }));
    EXPECT_EQ(hookShown, u"12");
    EXPECT_NE(dashInPoints, u"18");
    EXPECT_EQ(o.smartHookLength, 24);
    EXPECT_EQ(int32_t{o.smartDashLength}, 18) << "a unit shows the value, it does not change it";
    EXPECT_TRUE(o.toolT141C11W3);
    EXPECT_EQ(SmartShapeOptionsUnit(), MeasurementUnit::Mvpu);

    // The change is one edit: undoing it gives the old values back.
    UndoStep();
    EXPECT_EQ(o.smartHookLength, 12);
    EXPECT_FALSE(o.toolT141C11W3);
}

TEST_F(SmartShapeOptionsDialogTest, CancelAndUnchangedValuesMakeNoEdit) {
    GetDocOptions().smartHookLength = 12;
    EXPECT_FALSE(Run(IDCANCEL, [](HWND dialog) { SetDlgItemTextW(dialog, I::kHookLength, u"40"); }));
    EXPECT_FALSE(Run(IDOK, [](HWND) {}));
    EXPECT_EQ(GetDocOptions().smartHookLength, 12);
}

} // namespace
