#include "Platform/Win32/UserInterface.h"
#include "support/CleanState.h"

class UiServiceTest : public CleanStateTest {};

TEST_F(UiServiceTest, RecordingServiceAnswersTheDefaultButtonAndKeepsTheText) {
    struct Case {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNOCANCEL, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", c.type), c.answer) << c.type;
    ASSERT_EQ(ui->messages.size(), std::size(cases));
    EXPECT_EQ(ui->messages[0].text, u"text");
    EXPECT_EQ(ui->messages[0].caption, u"caption");
}

TEST_F(UiServiceTest, AnsiMessageBoxConvertsThroughTheAnsiCodePage) {
    ui->answers = {IDNO};
    EXPECT_EQ(MessageBoxA(nullptr, "caf\xE9", "t", MB_YESNO), IDNO);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, u"caf\u00E9");
}

TEST_F(UiServiceTest, MainWindowsAreDisabledExceptTheOwnerAndEnabledAgain) {
    ui->hasMainWindow = true;
    ui->hasInstrumentListWindow = true;
    unsigned mask = ui->DisableMainWindows(RecordingUiService::MainHandle());
    EXPECT_EQ(mask, 0x10u);
    EXPECT_TRUE(ui->mainEnabled);
    EXPECT_FALSE(ui->instrumentListEnabled);
    ui->EnableMainWindows(mask);
    EXPECT_TRUE(ui->instrumentListEnabled);
}
