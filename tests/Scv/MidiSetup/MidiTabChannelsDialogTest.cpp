// MIDI > Tablature Channels: the strings' channels as typed (kept within 1-128, stored from 0) and the switch that
// lets the strings be read on channels of their own.

#include "Scv/MidiSetup/MidiTabChannelsDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace Ids = MidiTabChannels;

// Run opens the dialog and lets a test act on it before the closing button. The helpers send the
// focus and click notifications that a user's typing and clicking would cause.
class MidiTabChannelsDialogTest : public ProgramDialogTest<CleanStateTest> {
protected:
    void Run(int button, std::function<void(HWND)> act) {
        // References are enough here because the dialog opens and closes inside this call, while
        // act and button still exist.
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, static_cast<int>(Ids::kTemplate));
            act(dialog);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        RunMidiTabChannelsDialog(nullptr);
    }
    static std::u16string Text(HWND dialog, int item) { return DialogItemText(dialog, item, 64); }
    // The user types into a string's edit and leaves it.
    static void TypeAndLeave(HWND dialog, int string, const char16_t* text) {
        // Setting text from code moves no focus, so the two focus notifications are sent by hand
        // around it. Without them the dialog would not learn which string is current or that its
        // typing is finished.
        const int id = Ids::StringEdit(string);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_SETFOCUS), 0);
        SetDlgItemTextW(dialog, id, text);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), 0);
    }
    static void Click(HWND dialog, int item, bool check) {
        // CheckDlgButton changes the mark without notifying the dialog. The mark is set first so
        // that the click handler finds the new state.
        CheckDlgButton(dialog, item, check ? BST_CHECKED : BST_UNCHECKED);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0);
    }
};

TEST_F(MidiTabChannelsDialogTest, TypedChannelsAreKeptWithinRangeAndStoredFromZero) {
    // A stored channel is one less than the channel shown. 0 is raised to 1 and stored as 0, 200
    // is lowered to 128 and stored as 127, and 6 passes unchanged and is stored as 5.
    const struct {
        int string;
        const char16_t* typed;
        const char16_t* shown;
        uint8_t stored;
    } cases[] = {{1, u"0", u"1", 0}, {2, u"200", u"128", 127}, {3, u"6", u"6", 5}, {24, u"16", u"16", 15}};
    std::u16string listenLabel;
    Run(IDOK, [&](HWND dialog) {
        // The switch has to be on before typing, since with it off OK leaves the strings' channels
        // as they were.
        Click(dialog, Ids::kStringChannelsOn, true);
        for (const auto& c : cases) {
            TypeAndLeave(dialog, c.string, c.typed);
            EXPECT_EQ(Text(dialog, Ids::StringEdit(c.string)), c.shown) << c.string;
        }
        // Read while the dialog is open, as its controls are gone once Run returns.
        listenLabel = Text(dialog, Ids::kListen);
    });
    EXPECT_EQ(listenLabel, u"Listen: String 24") << "the string typed in last is the current one";
    EXPECT_TRUE(GetStringChannelsEnabled());
    for (const auto& c : cases)
        EXPECT_EQ(GetStringChannel(c.string), c.stored) << c.string;
}

TEST_F(MidiTabChannelsDialogTest, WithTheSwitchOffOnlyTheOffStateIsStoredAndTheStringsAreGreyed) {
    SetStringChannelsEnabled(true);
    // Stored 4 is channel 5 to the user.
    SetStringChannel(1, 4);
    bool editEnabled = true, listenEnabled = true;
    std::u16string shown;
    Run(IDOK, [&](HWND dialog) {
        shown = Text(dialog, Ids::StringEdit(1));
        Click(dialog, Ids::kStringChannelsOn, false);
        editEnabled = IsWindowEnabled(GetDlgItem(dialog, Ids::StringEdit(1)));
        listenEnabled = IsWindowEnabled(GetDlgItem(dialog, Ids::kListen));
        // Code can still put text into a greyed edit. If OK stored the strings now, 9 would
        // replace the 4 with 8.
        SetDlgItemTextW(dialog, Ids::StringEdit(1), u"9");
    });
    EXPECT_EQ(shown, u"5") << "channels are shown from 1";
    EXPECT_FALSE(editEnabled);
    EXPECT_FALSE(listenEnabled);
    EXPECT_FALSE(GetStringChannelsEnabled());
    EXPECT_EQ(GetStringChannel(1), 4);
    // The first run left the switch off, so ticking it here and cancelling would show any early
    // store.
    Run(IDCANCEL, [&](HWND dialog) { Click(dialog, Ids::kStringChannelsOn, true); });
    EXPECT_FALSE(GetStringChannelsEnabled()) << "Cancel changes nothing";
}

} // namespace
