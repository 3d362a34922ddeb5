// The name of a configuration file's section: an existing section's name, with or without the file's prefix, asks
// before it is replaced; an empty name and the reserved one are refused and the dialog stays.

#include "ProgramFixture.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Wizards/ConfigSectionDialog.h"
#include "support/RecordingUiService.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace config_section_dialog_test {

// Runs the section-name dialog on a small file and plays the user through a dialog robot. Messages
// and questions go to a recording service that replies from a queue of answers, so they can be
// counted between two presses of OK. A refused name or a No leaves the dialog open, which lets one
// action press OK several times until a name is taken.
class ConfigSectionDialogTest : public DialogRobotTest<ProgramTest> {
protected:
    void SetUp() override {
        DialogRobotTest<ProgramTest>::SetUp();
        ASSERT_TRUE(Start());
        // One section carries the prefix and one does not, so both ways of finding an existing
        // name are covered.
        folder.Write("ensembles.txt", "[Ensemble Quartet]\nName=Quartet\n[Trio]\nName=Trio\n");
    }
    // The dialog on the file, driven by the action; its result.
    intptr_t Run(const std::string& proposed, std::function<void(HWND)> action) {
        WindowCore::SetDialogRobot([action](HWND dialog, int) { action(dialog); });
        SaveConfigFileSectionAs dialog(proposed, "Ensemble ", LibraryString::ConfigSectionReplaceQuestion,
                                       "Create New Ensemble", LibraryString::ConfigSectionReservedAlert,
                                       ConfigSectionIds::kTemplate, kvLib::kvFile(folder.File("ensembles.txt").c_str()),
                                       nullptr);
        const intptr_t result = dialog.DoModal();
        // The name is read from the dialog object, which outlives its window.
        chosen = dialog.name;
        return result;
    }
    static void Name(HWND dialog, const std::u16string& text) {
        SetDlgItemTextW(dialog, ConfigSectionIds::kName, text.c_str());
    }
    // Sent, so any message or question has been recorded by the time this returns.
    static void Ok(HWND dialog) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
    RecordingUiService& Ui() const { return dynamic_cast<RecordingUiService&>(GetUiService()); }
    std::string chosen;
};

TEST_F(ConfigSectionDialogTest, TheReservedAndTheEmptyNameAreRefusedAndTheDialogStays) {
    std::u16string shown;
    // Three presses of OK: the box opens empty and is refused, the reserved name is refused, and
    // Duo is taken. That makes two messages.
    EXPECT_EQ(Run("Create New Ensemble",
                  [&](HWND dialog) {
                      shown = DialogItemText(dialog, ConfigSectionIds::kName, 64);
                      Ok(dialog);
                      Name(dialog, u"Create New Ensemble");
                      Ok(dialog);
                      Name(dialog, u"Duo");
                      Ok(dialog);
                  }),
              IDOK);
    EXPECT_EQ(shown, u"") << "the reserved name is no proposal";
    ASSERT_EQ(Ui().messages.size(), 2u);
    EXPECT_NE(Ui().messages[0].text.find(u"\"Create New Ensemble\""), std::u16string::npos);
    EXPECT_EQ(chosen, "Duo");
}

TEST_F(ConfigSectionDialogTest, AnExistingSectionWithOrWithoutThePrefixIsReplacedOnlyWhenTheUserSaysYes) {
    for (const char* name : {"Quartet", "Trio"}) {
        SCOPED_TRACE(name);
        Ui().messages.clear();
        // Answers are used in order: the first OK gets No, the second Yes.
        Ui().answers = {IDNO, IDYES};
        int questionsAfterNo = -1;
        EXPECT_EQ(Run(name,
                      [&](HWND dialog) {
                          Ok(dialog);
                          // Counted between the presses, to show that the first OK asked once and
                          // did not close the dialog.
                          questionsAfterNo = static_cast<int>(Ui().messages.size());
                          Ok(dialog);
                      }),
                  IDOK);
        EXPECT_EQ(questionsAfterNo, 1) << "No keeps the dialog";
        EXPECT_EQ(Ui().messages.size(), 2u);
        EXPECT_EQ(chosen, name);
    }
    Ui().messages.clear();
    EXPECT_EQ(Run("Duo", [](HWND dialog) { Ok(dialog); }), IDOK);
    EXPECT_TRUE(Ui().messages.empty()) << "a new name is taken at once";
}

} // namespace config_section_dialog_test
