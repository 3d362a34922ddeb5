/*
 * Puts questions to the user through the message box calls and the UiService interface, with a
 * recording service in place of real windows. The service logs each message and answers from its
 * queue or with the default button. The last test removes the service and must put it back.
 */
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/UserInterface.h"
#include "support/CleanState.h"

class UiServiceTest : public CleanStateTest {};

TEST_F(UiServiceTest, RecordingServiceAnswersTheDefaultButtonAndKeepsTheText) {
    struct Case {
        // The MB_DEFBUTTON flag picks by position in the button set: the third of Yes, No, Cancel
        // is Cancel. Without the flag it is the first.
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
    // A queued answer goes before the default, which would be Yes for these buttons.
    ui->answers = {IDNO};
    EXPECT_EQ(MessageBoxA(nullptr, "caf\xE9", "t", MB_YESNO), IDNO);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, u"caf\u00E9");
}

TEST_F(UiServiceTest, MainWindowsAreDisabledExceptTheOwnerAndEnabledAgain) {
    ui->hasMainWindow = true;
    ui->hasInstrumentListWindow = true;
    // The main window is the owner and stays enabled, so the mask holds just 0x10, the instrument
    // list's bit. EnableMainWindows later needs this mask to know what to turn on again.
    unsigned mask = ui->DisableMainWindows(RecordingUiService::MainHandle());
    EXPECT_EQ(mask, 0x10u);
    EXPECT_TRUE(ui->mainEnabled);
    EXPECT_FALSE(ui->instrumentListEnabled);
    ui->EnableMainWindows(mask);
    EXPECT_TRUE(ui->instrumentListEnabled);
}

// Without a service a question is a fault of the process's set-up: each fails the check and gets its default.
TEST_F(UiServiceTest, WithoutAServiceEveryQuestionFailsTheCheckAndGetsItsDefault) {
    // Static because the handler is a lambda without captures, passed as a plain function. It is
    // set to 0 separately so that a repeated run starts afresh.
    static int failures;
    failures = 0;
    SetUiService(nullptr);
    const CheckFailureHandler previous = SetCheckFailureHandler([](const char*, const char*, int) { ++failures; });
    UiService& none = GetUiService();
    EXPECT_EQ(none.MessageBox(nullptr, u"text", u"caption", MB_YESNO | MB_DEFBUTTON2), IDNO);
    FileChoice choice;
    EXPECT_FALSE(none.ChooseFile(nullptr, FileQuestion{}, choice));
    std::u16string chosen;
    EXPECT_FALSE(none.ChooseFolder(nullptr, u"", u"", chosen));
    EXPECT_FALSE(none.AskContinueOrRetry(u"again?"));
    EXPECT_EQ(none.OpenProgressWindow(nullptr, u"", u""), nullptr);
    SetCheckFailureHandler(previous);
    // One failure for each of the five questions; GetUiService itself adds none.
    EXPECT_EQ(failures, 5);
    // Installing one answers again; the one installed before is given back.
    RecordingUiService recording;
    EXPECT_EQ(SetUiService(&recording), nullptr);
    EXPECT_EQ(&GetUiService(), &recording);
    // The fixture's service must be back before recording goes out of scope, or the installed
    // pointer would dangle.
    EXPECT_EQ(SetUiService(ui), &recording);
}
