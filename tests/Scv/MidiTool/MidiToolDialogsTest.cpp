// The MIDI tool's continuous-data kind dialog: a controller is typed by its number or chosen by its name, and the
// two stay in step.

#include "Scv/MidiTool/MidiToolDialogs.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Edits/MidiToolFunctions.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs the continuous-data kind dialog with a robot in the user's place. Each test hands Run a
// callback that types, picks or reads inside the open dialog; Run then presses the given button,
// and the test looks at what came back in the status and controller it passed by reference.
constexpr int kKindTemplate = 57367;
constexpr int kNumberItem = 8, kPopupItem = 9, kProgramRadioItem = 5;

class ContinuousKindDialogTest : public ProgramDialogTest<ScoreTest> {
protected:
    // The robot has to be installed before the dialog is run, because the run call returns only
    // once the dialog has closed. The button is posted rather than sent, so it waits in the queue
    // behind whatever act did. The result is true for OK and false for Cancel.
    bool Run(int16_t& status, int16_t& controller, int button, const std::function<void(HWND)>& act) {
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, kKindTemplate);
            act(dialog);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        return RunContinuousKindDialog(status, controller);
    }
    static std::u16string Text(HWND dialog, int item) { return DialogItemText(dialog, item, 96); }
    static int Selection(HWND dialog) {
        return static_cast<int>(SendDlgItemMessageW(dialog, kPopupItem, CB_GETCURSEL, 0, 0));
    }
    static std::u16string ItemText(HWND dialog, int index) {
        // CB_GETLBTEXT takes no buffer size, so the array must hold the longest item's text and
        // its terminator.
        WCHAR text[96] = {};
        SendDlgItemMessageW(dialog, kPopupItem, CB_GETLBTEXT, static_cast<WPARAM>(index),
                            reinterpret_cast<LPARAM>(text));
        return text;
    }
    // CB_SETCURSEL does not notify the parent of the change, so the helper sends CBN_SELCHANGE
    // itself; without it the number field would not follow the choice.
    static void Choose(HWND dialog, int index) {
        SendDlgItemMessageW(dialog, kPopupItem, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SetFocus(GetDlgItem(dialog, kPopupItem));
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kPopupItem, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, kPopupItem)));
    }
    static void Type(HWND dialog, const char16_t* text) {
        SetFocus(GetDlgItem(dialog, kNumberItem));
        SetDlgItemTextW(dialog, kNumberItem, text);
    }
};

TEST_F(ContinuousKindDialogTest, TheControllersNumberAndItsNameStayInStep) {
    int16_t status = MidiContinuousKind::kController, controller = 7;
    EXPECT_TRUE(Run(status, controller, IDOK, [&](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, Selection(dialog)), u"7 Channel volume");
        const int count = static_cast<int>(SendDlgItemMessageW(dialog, kPopupItem, CB_GETCOUNT, 0, 0));
        EXPECT_EQ(ItemText(dialog, count - 1), u"Other") << "the last item";
        Type(dialog, u"64");
        EXPECT_EQ(ItemText(dialog, Selection(dialog)), u"64 Sustain pedal");
        Type(dialog, u"3");
        EXPECT_EQ(Selection(dialog), count - 1) << "a controller without a name is Other";
        Choose(dialog, count - 1);
        EXPECT_EQ(Text(dialog, kNumberItem), u"3") << "Other leaves the number typed";
        // The item is looked up by its text, so the test does not depend on where the list places
        // it.
        for (int i = 0; i < count; ++i)
            if (ItemText(dialog, i) == u"10 Pan")
                Choose(dialog, i);
        EXPECT_EQ(Text(dialog, kNumberItem), u"10");
    }));
    EXPECT_EQ(status, MidiContinuousKind::kController);
    EXPECT_EQ(controller, 10);
}

TEST_F(ContinuousKindDialogTest, ANumberPastTheLastControllerIsTheLastAndCancelKeepsTheKind) {
    // A negative number ends at 127 just as one that is too large does, while 0 and 127 are kept
    // as typed.
    struct Case {
        const char16_t* typed;
        int16_t stored;
    } cases[] = {{u"300", 127}, {u"-4", 127}, {u"127", 127}, {u"0", 0}};
    for (const Case& c : cases) {
        int16_t status = MidiContinuousKind::kController, controller = 7;
        EXPECT_TRUE(Run(status, controller, IDOK, [&](HWND dialog) { Type(dialog, c.typed); }));
        EXPECT_EQ(controller, c.stored) << c.stored;
    }
    int16_t status = MidiContinuousKind::kController, controller = 7;
    EXPECT_FALSE(Run(status, controller, IDCANCEL, [&](HWND dialog) {
        // Both the kind and the number are changed before Cancel, so neither may leak into the
        // caller's variables.
        CheckRadioButton(dialog, 4, 7, kProgramRadioItem);
        Type(dialog, u"20");
    }));
    EXPECT_EQ(status, MidiContinuousKind::kController);
    EXPECT_EQ(controller, 7);
    // The same radio button, accepted this time, does change the status, which shows that the
    // cancelled run had something to discard.
    EXPECT_TRUE(Run(status, controller, IDOK, [&](HWND dialog) { CheckRadioButton(dialog, 4, 7, kProgramRadioItem); }));
    EXPECT_EQ(status, MidiContinuousKind::kProgramChange);
}

} // namespace
