// The MIDI Setup dialog reached as the program reaches it: its device lists from the ports, OK writing the rows to
// the driver's settings file and rebinding the ports, Cancel leaving both, a device chosen twice refused, and the
// dialog without the ALSA sequencer.

#include "ProgramFixture.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/MidiPorts.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Media/LoopbackMidi.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/IniProfile.h"
#include "Scv/MidiSetup/PatchMenus.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Works the dialog against a loopback backend with two inputs and two outputs, so that names,
// order and device numbers are known. The fixture starts the program and the driver on that
// backend; RunSetup then issues the menu command and lets a robot operate the controls. Outcomes
// are read from three places: the settings file, the driver's port table and the loopback's open
// ports. Control ids count rows from 0 (inputs from 10, outputs from 50, their channels from 60),
// while the setting keys count from 1, so item 51 belongs to OutName2.
constexpr int kSetupDialog = 21500;

// Reads a combo box entry by entry through its messages. CB_GETLBTEXT takes no buffer size, so an
// entry must fit in 255 characters and the terminator. If the count comes back as an error, it is
// negative and the list is empty.
std::vector<std::u16string> ListItems(HWND dialog, int id) {
    std::vector<std::u16string> items;
    const auto count = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        WCHAR text[256] = {};
        SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

// With nothing selected CB_GETCURSEL answers -1, and the result is an empty string, which stays
// distinct from the selectable entry (none).
std::u16string Selected(HWND dialog, int id) {
    const auto index = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    return index < 0 ? std::u16string() : ListItems(dialog, id)[size_t(index)];
}

std::u16string ItemText(HWND dialog, int id) {
    return DialogItemText(dialog, id, 64);
}

// The default is empty too, so a key that is absent and one that was cleared read the same.
std::u16string PortSetting(const char16_t* key) {
    WCHAR text[256] = {};
    GetPrivateProfileStringW(u"MMEDRVR", key, u"", text, 256, MidiSettingsPath());
    return text;
}

// Returns the raw bytes of the whole file, so a comparison of before and after covers every key
// and not just those a test asks for by name.
std::string SettingsFileText() {
    const std::u16string path = MidiSettingsPath();
    std::ifstream file(std::string(path.begin(), path.end()), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

class MidiSetupDialogTest : public ProgramTest {
protected:
    // The ports are added before the driver starts so that it finds them. Devices are numbered
    // from 0 in the order of adding: Synth Out is output 0 and Module Out is output 1.
    void SetUp() override {
        ProgramTest::SetUp();
        midi.AddInput("Keys In");
        midi.AddInput("Pads In");
        midi.AddOutput("Synth Out");
        midi.AddOutput("Module Out");
        SetMidiBackend(&midi);
        ASSERT_TRUE(Start());
        ASSERT_TRUE(StartMIDIDriver(true));
        // Start-up messages are dropped here, so the tests count from zero.
        ui->messages.clear();
    }
    // The driver is stopped while its backend is still installed, and the backend is withdrawn
    // before the fixture's loopback member is destroyed.
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        StopMidiDriver();
        SetMidiBackend(nullptr);
        ProgramTest::TearDown();
    }
    // Runs MIDI > MIDI Setup with the robot; the number of times the dialog showed.
    int RunSetup(const std::function<void(HWND)>& robot) {
        int shown = 0;
        // The lambda refers to locals of this call, so it must be removed again before returning.
        // The robot passed in has to close the dialog itself, since nothing here sends OK or
        // Cancel.
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            if (templateId != kSetupDialog)
                return;
            ++shown;
            robot(dialog);
        });
        Command(11801);
        WindowCore::SetDialogRobot(nullptr);
        return shown;
    }
    LoopbackMidi midi;
};

TEST_F(MidiSetupDialogTest, TheRowsListTheDevicesAndShowThePortsAsTheSettingsGiveThem) {
    const int shown = RunSetup([](HWND dialog) {
        EXPECT_EQ(ListItems(dialog, 10), (std::vector<std::u16string>{u"Keys In", u"Pads In", u"(none)"}));
        const std::vector<std::u16string> outputs = ListItems(dialog, 57);
        // Entries 0 and 1 are the devices, 2 the mapper, 3 to 10 the synthesizer and 11 none. The
        // assertion also keeps the indexing below inside the list.
        ASSERT_EQ(outputs.size(), 12u) << "two devices, the mapper, eight synthesizer ports, none";
        EXPECT_EQ(outputs[0], u"Synth Out");
        EXPECT_EQ(outputs[2], u"Default MIDI Output Device");
        EXPECT_EQ(outputs[3], u"Tutorio SoftSynth 1");
        EXPECT_EQ(outputs[11], u"(none)");
        EXPECT_EQ(SendDlgItemMessageW(dialog, 50, CB_GETITEMDATA, 2, 0), -1) << "the mapper's device number";
        // Synthesizer ports have negative device numbers that rise by one: the first is -32767,
        // and the second is the -32766 that the Cancel test expects on output port 1.
        EXPECT_EQ(SendDlgItemMessageW(dialog, 50, CB_GETITEMDATA, 3, 0), -32767);
        EXPECT_EQ(Selected(dialog, 10), u"Keys In") << "each input device on the port of its number";
        EXPECT_EQ(Selected(dialog, 11), u"Pads In");
        EXPECT_EQ(Selected(dialog, 12), u"(none)");
        EXPECT_EQ(Selected(dialog, 50), u"Tutorio SoftSynth 1") << "output ports default to the synthesizer's";
        EXPECT_EQ(Selected(dialog, 57), u"Tutorio SoftSynth 8");
        // Item 62 is the third output row. Two ports of 16 channels come before it, so it starts
        // at 2 * 16 + 1 = 33.
        EXPECT_EQ(ItemText(dialog, 62), u"33") << "channels shown from 1";
        EXPECT_EQ(ItemText(dialog, 201), u"Show &Advanced >>");
        EXPECT_EQ(IsDlgButtonChecked(dialog, 1008), UINT(BST_CHECKED));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 10))) << "input names follow the devices";
        CheckDlgButton(dialog, 1008, BST_UNCHECKED);
        // CheckDlgButton changes the tick without notifying the dialog, so the command is sent by
        // hand to make it enable the input lists.
        SendMessageW(dialog, WM_COMMAND, 1008, 0);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 10)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 60))) << "the channels are advanced";
        RECT collapsed{};
        GetClientRect(dialog, &collapsed);
        SendMessageW(dialog, WM_COMMAND, 201, 0);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 60)));
        RECT expanded{};
        GetClientRect(dialog, &expanded);
        EXPECT_GT(expanded.right, collapsed.right) << "the advanced columns widen the dialog";
        RECT column{};
        GetWindowRect(GetDlgItem(dialog, 1207), &column);
        // GetWindowRect gives screen coordinates. The right and bottom members lie together like a
        // POINT, so this converts that corner for comparison with the client width.
        ScreenToClient(dialog, reinterpret_cast<POINT*>(&column.right));
        EXPECT_LE(column.right, expanded.right) << "and lie inside it";
        EXPECT_EQ(ItemText(dialog, 201), u"Hide &Advanced <<");
        SendMessageW(dialog, WM_COMMAND, 201, 0);
        EXPECT_NE(ItemText(dialog, 200), u"") << "the driver's version";
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ui->messages.size(), 0u);
}

TEST_F(MidiSetupDialogTest, OkWritesTheRowsAndRebindsThePortsAndCancelLeavesBoth) {
    // Both runs below make the same choices, so they differ only in the button that ends the
    // dialog.
    const auto choose = [](HWND dialog) {
        SendDlgItemMessageW(dialog, 10, CB_SETCURSEL, 1, 0); // Pads In
        SendDlgItemMessageW(dialog, 11, CB_SETCURSEL, 2, 0); // none
        SendDlgItemMessageW(dialog, 51, CB_SETCURSEL, 1, 0); // Module Out
        // A port spans 16 of the 128 channels, so the highest first channel is 128 - 16 + 1 = 113.
        SetDlgItemInt(dialog, 61, 500, TRUE);                // limited to 113
        // The two ticks on the second output row come back below as OutMatch2 and
        // OutEnableTxMidiSync2, while OutEnableTxMTC2 stays 0.
        CheckDlgButton(dialog, 1001, BST_CHECKED);
        CheckDlgButton(dialog, 1101, BST_CHECKED);
        // The setting stores the offset within the radio group: 31 - 30 gives SyncMaster 1.
        CheckRadioButton(dialog, 30, 37, 31);
        CheckDlgButton(dialog, 150, BST_CHECKED);
        // SetDlgItemInt takes an unsigned value; with TRUE it reads the bits as signed again and
        // shows -5.
        SetDlgItemInt(dialog, 151, UINT(-5), TRUE);
    };
    const std::string before = SettingsFileText();
    EXPECT_EQ(RunSetup([&](HWND dialog) {
                  choose(dialog);
                  SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
              }),
              1);
    EXPECT_EQ(SettingsFileText(), before) << "Cancel writes nothing";
    EXPECT_EQ(GetMidiOutPort(1).device, -32766) << "and binds nothing";
    EXPECT_FALSE(midi.IsOutputOpen(1));

    EXPECT_EQ(RunSetup([&](HWND dialog) {
                  choose(dialog);
                  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                  // OK was sent, not posted, so it has been handled by now and a refusal would
                  // already have left its message.
                  EXPECT_TRUE(ui->messages.empty());
              }),
              1);
    EXPECT_EQ(PortSetting(u"InName1"), u"Pads In");
    EXPECT_EQ(PortSetting(u"InName2"), u"") << "no device: the port is cleared";
    EXPECT_EQ(PortSetting(u"OutName2"), u"Module Out");
    EXPECT_EQ(PortSetting(u"OutBase2"), u"113") << "the port's channels stay among the 128";
    EXPECT_EQ(PortSetting(u"OutMatch2"), u"1");
    EXPECT_EQ(PortSetting(u"OutEnableTxMidiSync2"), u"1");
    EXPECT_EQ(PortSetting(u"OutEnableTxMTC2"), u"0");
    EXPECT_EQ(PortSetting(u"OutName1"), u"Tutorio SoftSynth 1");
    EXPECT_EQ(PortSetting(u"OutBase3"), u"33");
    EXPECT_EQ(PortSetting(u"SyncMaster"), u"1");
    EXPECT_EQ(PortSetting(u"MidiOutReset"), u"1");
    EXPECT_EQ(PortSetting(u"MidiInLatency"), u"-5");
    EXPECT_EQ(PortSetting(u"OutManufacturerName1"), u"") << "never written by the program";
    // GetMidiOutPort counts from 0, so port 1 is the row of item 51 and the keys ending in 2.
    const MidiOutPortInfo port = GetMidiOutPort(1);
    EXPECT_EQ(port.device, 1);
    // The driver keeps the first channel from 0: the 113 of the file and the dialog is 112 here.
    EXPECT_EQ(port.base, 112);
    EXPECT_TRUE(port.outMatch);
    EXPECT_TRUE(midi.IsOutputOpen(1)) << "the ports start again with the new binding";

    // Opened again, the dialog shows what was written.
    RunSetup([](HWND dialog) {
        EXPECT_EQ(Selected(dialog, 51), u"Module Out");
        EXPECT_EQ(ItemText(dialog, 61), u"113");
        EXPECT_EQ(IsDlgButtonChecked(dialog, 1001), UINT(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 31), UINT(BST_CHECKED));
        EXPECT_EQ(ItemText(dialog, 151), u"-5");
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
}

TEST_F(MidiSetupDialogTest, ADeviceChosenForTwoRowsIsRefusedAndNothingIsWritten) {
    const std::string before = SettingsFileText();
    // One pass for the outputs (rows 50 and 51) and one for the inputs (rows 10 and 11), as each
    // kind has its own check for duplicates to pass through.
    for (int secondRow : {51, 11}) {
        SCOPED_TRACE(secondRow);
        const int firstRow = secondRow - 1;
        EXPECT_EQ(RunSetup([&](HWND dialog) {
                      // Entry 0 is the same device in both rows: Synth Out in the first pass, Keys
                      // In in the second.
                      SendDlgItemMessageW(dialog, firstRow, CB_SETCURSEL, 0, 0);
                      SendDlgItemMessageW(dialog, secondRow, CB_SETCURSEL, 0, 0);
                      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                      EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays open";
                      EXPECT_EQ(ItemText(dialog, 201), u"Hide &Advanced <<") << "and expands";
                      // The refused OK left the dialog open, so it still has to be cancelled for
                      // RunSetup to return.
                      SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                  }),
                  1);
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text, u"Can't open a device more than once!");
        // Emptied in each pass, or the count of one would fail in the second.
        ui->messages.clear();
        EXPECT_EQ(SettingsFileText(), before);
    }
}

TEST_F(MidiSetupDialogTest, WithoutTheSequencerTheDialogSaysWhyItsListsAreEmptyAndCancels) {
    // The fixture has already started the driver with the sequencer present, so the empty lists
    // show that the dialog looks at the backend when it opens.
    midi.SetAvailable(false);
    EXPECT_EQ(RunSetup([](HWND dialog) {
                  EXPECT_EQ(ListItems(dialog, 10), std::vector<std::u16string>{u"(none)"});
                  // With no devices ahead of it the mapper moves from entry 2 to the front.
                  EXPECT_EQ(ListItems(dialog, 50).front(), u"Default MIDI Output Device");
                  SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
              }),
              1);
    EXPECT_TRUE(ui->messages.empty()) << "no box before the dialog";
    EXPECT_NE(GetStatusText().find(u"ALSA sequencer is not available"), std::u16string::npos)
        << "the status line says why";
}

// A patch menu hands its MIDI Setup item to the main window as a program command, past the command route.
TEST_F(MidiSetupDialogTest, ThePatchMenusMidiSetupItemOpensTheDialogToo) {
    int shown = 0;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        if (templateId != kSetupDialog)
            return;
        ++shown;
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    ::PostMessageW(Main()->m_hWnd, kProgramCommandMessage, kCmdMIDISetup, 0);
    // The posted message only waits in the queue. Pump dispatches it, so the robot must stay
    // installed until afterwards.
    Pump();
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(shown, 1);
}
