// The dialog that waits for one key: its prompt shown, the first key (on the dialog or one of its buttons) recorded
// with the modifiers held, Esc closing it as Cancel and any other key as OK.

#include "Scv/SimpleEntry/SimpleWaitForKeyDialog.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class SimpleWaitForKeyDialogTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        WindowCore::ResetKeyState();
        ASSERT_EQ(LoadResourceLibrary(), 0);
        CDialog::SetTemplateModule(ResourceLibraryHandle);
    }
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        CDialog::SetTemplateModule(nullptr);
        WindowCore::ResetKeyState();
        CleanStateTest::TearDown();
    }
    // The dialog run with the key sent to the item (0: the dialog itself); its answer.
    intptr_t Press(SVSimpleWaitforKeyDlg& dialog, int item, int key) {
        WindowCore::SetDialogRobot([this, item, key](HWND window, int templateId) {
            EXPECT_EQ(templateId, static_cast<int>(SimpleWaitForKey::kTemplate));
            WCHAR text[128] = {};
            GetDlgItemTextW(window, SimpleWaitForKey::kPromptItem, text, 128);
            prompt = text;
            HWND target = item ? GetDlgItem(window, item) : window;
            SendMessageW(target, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
        });
        return dialog.DoModal();
    }
    std::u16string prompt;
};

TEST_F(SimpleWaitForKeyDialogTest, AKeyOnAButtonIsRecordedWithItsModifiers) {
    SVSimpleWaitforKeyDlg dialog(LibraryString::DefaultShortcutTable, nullptr);
    WindowCore::SetKeyDown(VK_SHIFT, true);
    EXPECT_EQ(Press(dialog, IDOK, 'A'), IDOK);
    EXPECT_EQ(prompt, u"Default") << "the prompt's text";
    EXPECT_EQ(dialog.key.key, kVirtualKeyMark | 'A');
    EXPECT_TRUE(dialog.key.shift);
    EXPECT_FALSE(dialog.key.ctrl);
}

TEST_F(SimpleWaitForKeyDialogTest, EscapeCancelsFromTheButtonOrTheDialog) {
    for (int item : {IDCANCEL, IDOK, 0}) {
        SVSimpleWaitforKeyDlg dialog(LibraryString::DefaultShortcutTable, nullptr);
        EXPECT_EQ(Press(dialog, item, VK_ESCAPE), IDCANCEL) << item;
        EXPECT_EQ(dialog.key.key, kVirtualKeyMark | VK_ESCAPE) << item;
    }
    SVSimpleWaitforKeyDlg dialog(LibraryString::DefaultShortcutTable, nullptr);
    EXPECT_EQ(Press(dialog, 0, VK_F1 + 4), IDOK);
    EXPECT_EQ(dialog.key.key, kVirtualKeyMark | (VK_F1 + 4));
}

} // namespace
