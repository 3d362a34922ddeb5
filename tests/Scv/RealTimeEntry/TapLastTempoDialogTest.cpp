// The last-tempo dialog of tempo recording: the tempo in beats per minute with two decimals and the user's decimal
// separator, read back into hundredths; Cancel leaves the value; a text that is no number reads as 0.

#include "Tools/ToolTestHost.h"

#include "Mensor/Util/LocaleValues.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/RealTimeEntry/TapLastTempoDialog.h"

#include <gtest/gtest.h>

#include <string>

namespace tap_last_tempo_dialog_test {

constexpr int kTemplate = 50198, kTempoItem = 5;

class TapLastTempoDialogTest : public ToolWindowTest {
protected:
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        SetLocaleDecimalSeparator(0);
        ToolWindowTest::TearDown();
    }
    // Answers the dialog with the typed text and the command, keeping what it showed.
    void Answer(const char16_t* typed, int command) {
        WindowCore::SetDialogRobot([this, typed, command](HWND dialog, int templateId) {
            shownTemplate = templateId;
            WCHAR text[32] = {};
            GetDlgItemTextW(dialog, kTempoItem, text, 32);
            shown = text;
            if (typed)
                SetDlgItemTextW(dialog, kTempoItem, typed);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
        });
    }
    int shownTemplate = 0;
    std::u16string shown;
};

TEST_F(TapLastTempoDialogTest, ShowsAndReadsHundredthsInTheUsersLocale) {
    SetLocaleDecimalSeparator(',');
    struct Case {
        const char16_t* typed;
        int command;
        bool confirmed;
        int32_t value;
    };
    const Case cases[] = {{u"120,5", IDOK, true, 12050},
                          {u"96", IDOK, true, 9600},
                          {u"72,125", IDOK, true, 7213},
                          {u"fast", IDOK, true, 0},
                          {u"60", IDCANCEL, false, 12050}};
    for (const Case& c : cases) {
        SVTapLastTempoDlg dialog;
        dialog.SetValue(12050);
        Answer(c.typed, c.command);
        EXPECT_EQ(dialog.DoModal(host->mainWindow), c.confirmed);
        EXPECT_EQ(shownTemplate, kTemplate);
        EXPECT_EQ(shown, u"120,50");
        EXPECT_EQ(dialog.GetValue(), c.value);
    }
}

} // namespace tap_last_tempo_dialog_test
