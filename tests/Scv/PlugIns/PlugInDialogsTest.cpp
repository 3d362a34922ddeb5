// The control services of the plug-in API on a dialog of the resource library (the assertion report: a static text,
// a popup and two check boxes): numbers read from texts, texts cut to the caller's buffer, check states and popup
// entries by the control's kind, and the program's message box with the caller's text.

#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/ScoreDialogs/Selectors/SelectDialog.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/RecordingUiService.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr WORD kTemplate = 418;
constexpr int kText = 102, kPopup = 8, kCheck = 103;

class PlugInDialogsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        dialog = CreateModelessDialog(nullptr, kTemplate, DefaultDialogCallback, nullptr, ResourceLibraryHandle);
        ASSERT_NE(dialog, nullptr);
        for (const char16_t* entry : {u"one", u"two", u"three"})
            SendDlgItemMessageW(dialog, kPopup, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    }
    void TearDown() override {
        if (dialog)
            CloseModelessWindow(dialog);
        ScoreTest::TearDown();
    }
    HWND dialog = nullptr;
};

TEST_F(PlugInDialogsTest, ANumberIsReadFromTheTextWithItsSignAndStopsAtTheFirstOtherCharacter) {
    SX_SetDlgString(dialog, kText, "  -42", kPlugInHostVersion);
    EXPECT_EQ(SX_GetDlgItemVal(dialog, kText, 3, kPlugInHostVersion), -42);
    SX_SetDlgString(dialog, kText, "12ab", kPlugInHostVersion);
    EXPECT_EQ(SX_GetDlgItemVal(dialog, kText, 3, kPlugInHostVersion), 12);
    // By the control's kind the text must be a valid number; the text is copied all the same.
    SX_SetDlgString(dialog, kText, "7x", kPlugInHostVersion);
    char buffer[8] = {};
    EXPECT_EQ(SX_GetDlgCntlVal(dialog, kText, buffer, sizeof buffer, kPlugInHostVersion), 0);
    EXPECT_STREQ(buffer, "7x");
    SX_SetDlgCntlVal(dialog, kText, nullptr, -5, kPlugInHostVersion);
    EXPECT_EQ(SX_GetDlgCntlVal(dialog, kText, nullptr, 0, kPlugInHostVersion), -5);
}

TEST_F(PlugInDialogsTest, ATextLongerThanTheBufferIsCutWithoutItsTerminator) {
    SX_SetDlgString_UTF16(dialog, kText, u"abcde", kPlugInHostVersion);
    char buffer[6] = {'#', '#', '#', '#', '#', '#'};
    SX_GetDlgCntlVal(dialog, kText, buffer, 4, kPlugInHostVersion);
    EXPECT_EQ(std::memcmp(buffer, "abcd##", 6), 0);
    char16_t wide[8] = {};
    SX_GetDlgString_UTF16(dialog, kText, wide, 8, kPlugInHostVersion);
    EXPECT_EQ(std::u16string(wide), u"abcde");
}

TEST_F(PlugInDialogsTest, CheckBoxesAndPopupsTakeTheirValuesByKind) {
    SX_SetDlgCntlVal(dialog, kCheck, nullptr, 1, kPlugInHostVersion);
    EXPECT_EQ(SX_GetDlgItemVal(dialog, kCheck, 1, kPlugInHostVersion), 1);
    EXPECT_EQ(SX_GetDlgCntlVal(dialog, kCheck, nullptr, 0, kPlugInHostVersion), 1);
    SX_SetDlgItemVal(dialog, kCheck, 2, 0, kPlugInHostVersion);
    EXPECT_EQ(SX_GetDlgItemVal(dialog, kCheck, 5, kPlugInHostVersion), 0);
    SX_SetDlgCntlVal(dialog, kPopup, nullptr, 3, kPlugInHostVersion);
    EXPECT_EQ(SX_GetDlgItemVal(dialog, kPopup, 0, kPlugInHostVersion), 3);
    SX_SetDlgItemVal(dialog, kPopup, 0, 1, kPlugInHostVersion);
    EXPECT_EQ(SX_GetDlgCntlVal(dialog, kPopup, nullptr, 0, kPlugInHostVersion), 1);
    EXPECT_EQ(SX_GetDlgCntl(dialog, 9999, kPlugInHostVersion), nullptr);
    EXPECT_EQ(SX_GetDlgItemVal(dialog, 9999, 3, kPlugInHostVersion), 0) << "a missing item gives 0";
}

TEST_F(PlugInDialogsTest, TheMessageBoxShowsTheCallersTextAndNothingWithoutOne) {
    auto* ui = dynamic_cast<RecordingUiService*>(&GetUiService());
    ASSERT_NE(ui, nullptr);
    ui->messages.clear();
    EXPECT_EQ(SX_AlertMessage_UTF16(nullptr, MB_OK, 0, nullptr, kPlugInHostVersion), 0);
    EXPECT_TRUE(ui->messages.empty());
    SX_AlertMessage(nullptr, MB_OK, 0, "Done with 100%% of it", kPlugInHostVersion);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, u"Done with 100% of it") << "the text is the box's format";
}

} // namespace

// The articulation picker: the definition asked for preselected, the chosen one written back; a kind with no picker
// answers 0 and leaves the id.
TEST_F(PlugInDialogsTest, PickerKindOneChoosesAnArticulationDefinition) {
    for (int16_t number : {1, 2}) {
        ArticDef definition;
        definition.SetMainChar(0xE4A0 + number);
        ASSERT_TRUE(definition.Save(number));
    }
    WindowCore::SetDialogRobot([](HWND window, int templateId) {
        if (templateId == static_cast<int>(SelectItems::kTemplate))
            SendMessageW(window, WM_KEYDOWN, VK_RIGHT, 0);
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    });
    uint16_t id = 1;
    int16_t flag = 7;
    EXPECT_EQ(SX_SelectionDialog(nullptr, 1, &id, &flag, kPlugInHostVersion), 1);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(flag, 0) << "nothing edited";
    EXPECT_EQ(SX_SelectionDialog(nullptr, 7, &id, &flag, kPlugInHostVersion), 0);
    EXPECT_EQ(id, 2);
    WindowCore::SetDialogRobot(nullptr);
}
