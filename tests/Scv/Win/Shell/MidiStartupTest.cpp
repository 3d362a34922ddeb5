// The MIDI driver's start from the settings file: its default name written back, a driver name that is no plain
// file name or too long refused whole, the warning without a driver, the question before a restart, its errors;
// the status line without the ALSA sequencer; a start-up with the driver, without sound devices and with only the built
// fonts; the splash and the about box.

#include "ProgramFixture.h"

#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Platform/Media/LoopbackMidi.h"
#include "Platform/Mfc/Dialogs.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Starts and stops the driver under different settings on a loopback backend and watches what the
// user would see. A start reads the driver name from the settings and answers through its return
// value, the message boxes collected in ui->messages and the status line. Both of these keep their
// content between calls, so the tests empty them before each step whose silence or text matters.
// The fixture leaves starting the driver to each test. The last test instead builds the
// application itself, because its environment has to be in place before initialization.
constexpr SettingID kNoMidiWarning = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyNoMidiWarning);

// The default (none) tells a name that was never written from one that was. The buffer has room
// for well over the longest name tested, 260 characters, so a shortened setting would show.
std::u16string MidiRoot() {
    WCHAR text[600] = {};
    ReadSettingString(Setting::MIDIRoot, u"(none)", text, 600);
    return text;
}

} // namespace

class MidiStartupTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The machine's own MIDI system, whatever it has, stays out of the tests.
        SetMidiBackend(&midi);
        ASSERT_TRUE(Start());
        ui->messages.clear();
    }
    // The driver is stopped before its backend is taken away, and the backend goes before the
    // loopback member is destroyed.
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        StopMidiDriver();
        SetMidiBackend(nullptr);
        ProgramTest::TearDown();
    }
    LoopbackMidi midi;
    // The texts of the messages shown since the last look.
    std::u16string TakeMessages() {
        // Joins the texts one per line and empties the record, so an empty result means that
        // nothing was shown since the previous call.
        std::u16string all;
        for (const auto& m : ui->messages)
            all += m.text + u"\n";
        ui->messages.clear();
        return all;
    }
};

TEST_F(MidiStartupTest, WithoutANameTheDefaultDriverStartsAndItsNameIsWritten) {
    EXPECT_EQ(MidiRoot(), u"(none)");
    EXPECT_TRUE(StartMIDIDriver(true));
    EXPECT_TRUE(IsMIDIDriverRunning());
    EXPECT_TRUE(MidiDriverOpened());
    EXPECT_EQ(MidiRoot(), u"SCVMIDI") << "the default becomes explicit";
    // The program keeps a driver it started itself without asking; one started elsewhere brings up
    // a question, as a later test shows.
    EXPECT_TRUE(StartMIDIDriver(false)) << "a running driver stays";
    EXPECT_EQ(TakeMessages(), u"") << "no device is needed to start";
    EXPECT_TRUE(StopMidiDriver());
    EXPECT_FALSE(IsMIDIDriverRunning());
    EXPECT_FALSE(MidiDriverOpened());
}

TEST_F(MidiStartupTest, TheSyncOutputAndTheEchoComeFromTheSettingsAtStartUp) {
    WriteSettingBool(Setting::MIDISendSync, 1);
    ASSERT_TRUE(StartMIDIDriver(true));
    EXPECT_TRUE(IsMidiSyncOutputOn());
    StopMidiDriver();
    WriteSettingBool(Setting::MIDISendSync, 0);
    // The setting is 0 by now, yet a start with false leaves the sync output on: its state
    // outlasts the stop of the driver, and only the start with true further down takes over the 0.
    ASSERT_TRUE(StartMIDIDriver(false));
    EXPECT_TRUE(IsMidiSyncOutputOn()) << "only a start-up reads the settings";
    StopMidiDriver();
    ASSERT_TRUE(StartMIDIDriver(true));
    EXPECT_FALSE(IsMidiSyncOutputOn());
}

TEST_F(MidiStartupTest, ADriverNameThatIsNoPlainFileNameOrTooLongIsRefusedWhole) {
    // One character over the limit and exactly at it: 260 is refused and 259 accepted.
    const std::u16string tooLong(kMidiRootLength + 1, u'm');
    const std::u16string longest(kMidiRootLength, u'm');
    // The names try a parent path, a subfolder, the parent itself, a drive prefix, a backslash and
    // the length, each of which must be refused on its own.
    for (const std::u16string& name :
         {std::u16string(u"../SCVMIDI"), std::u16string(u"sub/SCVMIDI"), std::u16string(u".."),
          std::u16string(u"c:SCVMIDI"), std::u16string(u"back\\slash"), tooLong}) {
        WriteSettingString(Setting::MIDIRoot, name.c_str());
        EXPECT_FALSE(StartMIDIDriver(true)) << "the name is refused";
        EXPECT_FALSE(MidiDriverOpened());
        EXPECT_EQ(MidiRoot(), name) << "the setting is left as it was, never cut";
        EXPECT_NE(TakeMessages().find(u"is not a plain file name"), std::u16string::npos);
    }
    EXPECT_FALSE(IsUsableMidiRoot(tooLong));
    EXPECT_TRUE(IsUsableMidiRoot(longest)) << "259 characters are a name";
    // A dot within a name is allowed; a name that is just a dot is not.
    EXPECT_TRUE(IsUsableMidiRoot(u"SCVMIDI.dll"));
    EXPECT_FALSE(IsUsableMidiRoot(u"."));
}

TEST_F(MidiStartupTest, WithoutTheSequencerTheStartAndTheMidiSetupSayWhyInTheStatusLine) {
    midi.SetAvailable(false);
    // Blanked first, so the text read below can only come from this start.
    ShowStatusMessageW(u"");
    EXPECT_TRUE(StartMIDIDriver(true)) << "the driver starts all the same";
    EXPECT_EQ(TakeMessages(), u"") << "no box waits for the user";
    const std::u16string told = GetStatusText();
    EXPECT_NE(told.find(u"ALSA sequencer is not available"), std::u16string::npos);
    EXPECT_NE(told.find(u"modprobe snd-seq"), std::u16string::npos) << "and how to get it";
    EXPECT_NE(told.find(u"plays through its built-in synthesizer on the audio device"), std::u16string::npos)
        << "and what plays instead";
    EXPECT_EQ(told.find(u"$"), std::u16string::npos);
    StopMidiDriver();
    ShowStatusMessageW(u"");
    // A second start in the same run succeeds as before but leaves the blanked line alone.
    EXPECT_TRUE(StartMIDIDriver(true));
    EXPECT_EQ(GetStatusText(), u"") << "once a run";

    int setups = 0, pitchSetups = 0;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        ++(templateId == 21501 ? pitchSetups : setups);
        EXPECT_TRUE(templateId == 21500 || templateId == 21501);
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Unlike the start, the set-up repeats the explanation although it was already given in this
    // run, word for word as the start gave it.
    ShowMIDIDriverSetup(nullptr, kPortsSlot);
    EXPECT_EQ(TakeMessages(), u"");
    EXPECT_EQ(GetStatusText(), told) << "the MIDI Setup says why its lists are empty";
    EXPECT_EQ(setups, 1) << "and opens all the same";
    // Blanked again, so that both the pitch set-up and the later ports set-up with the sequencer
    // back can be seen to write nothing.
    ShowStatusMessageW(u"");
    ShowMIDIDriverSetup(nullptr, kPitchSlot);
    EXPECT_EQ(GetStatusText(), u"") << "the pitch input needs no sequencer";
    EXPECT_EQ(pitchSetups, 1) << "and shows its own set-up";
    midi.SetAvailable(true);
    ShowMIDIDriverSetup(nullptr, kPortsSlot);
    EXPECT_EQ(GetStatusText(), u"");
    EXPECT_EQ(TakeMessages(), u"");
    EXPECT_EQ(setups, 2);
}

TEST_F(MidiStartupTest, WithAnEmptyNameNoDriverStartsAndTheWarningShowsUntilTurnedOff) {
    WriteSettingString(Setting::MIDIRoot, u"");
    int shown = 0;
    // The robot holds this by reference, so setting it to true below changes what the installed
    // robot does at the next showing.
    bool tick = false;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        EXPECT_EQ(templateId, 430);
        ++shown;
        if (tick)
            CheckDlgButton(dialog, 4, BST_CHECKED);
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_FALSE(StartMIDIDriver(true));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(StartMIDIDriver(true));
    EXPECT_EQ(shown, 2) << "it shows again while its box is not ticked";
    tick = true;
    // The dialog still appears this time, since the tick takes effect only for later starts. The
    // fourth start fails just the same but in silence.
    EXPECT_FALSE(StartMIDIDriver(true));
    EXPECT_EQ(shown, 3);
    // The read falls back to 1, so false proves that a 0 was actually written.
    EXPECT_FALSE(ReadSettingBool(kNoMidiWarning, 1));
    EXPECT_FALSE(StartMIDIDriver(true));
    EXPECT_EQ(shown, 3) << "turned off";
    EXPECT_EQ(MidiRoot(), u"") << "an empty name is not made explicit";
}

TEST_F(MidiStartupTest, ARunningInstanceIsRestartedOnlyWhenTheUserSaysYes) {
    // Initializing the driver directly bypasses StartMIDIDriver, so the program finds an instance
    // running that it does not count as its own.
    ASSERT_EQ(MIDISysInit(false, true, false, false, nullptr), DriverResult::kSuccess)
        << "an instance the program did not start";
    // The answer is queued for the question box. No then leads to a second message, the alert for
    // code 33, and the start fails.
    ui->answers = {IDNO};
    EXPECT_FALSE(StartMIDIDriver(true));
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_NE(ui->messages[0].text.find(u"Shut it down and start it again?"), std::u16string::npos);
    EXPECT_NE(ui->messages[1].text.find(u"already running"), std::u16string::npos) << "No reports code 33";
    ui->messages.clear();
    ui->answers = {IDYES};
    EXPECT_TRUE(StartMIDIDriver(true));
    EXPECT_TRUE(IsMIDIDriverRunning());
    EXPECT_EQ(ui->messages.size(), 1u) << "only the question";
}

TEST_F(MidiStartupTest, EachDriverCodeHasItsMessage) {
    // Pairs each code with a fragment of its text. The last one, 77, shows a message that carries
    // the bare number and the driver name.
    const struct {
        int16_t code;
        const char16_t* text;
    } cases[] = {{32, u"was not found"},         {33, u"already running"}, {34, u"could not be started"},
                 {36, u"one of its devices"},    {39, u"too old"},         {42, u"not a version"},
                 {41, u"could not be loaded: "}, {77, u"error 77 (drv)"}};
    for (const auto& c : cases) {
        ShowMidiDriverAlert(u"drv", c.code, 2);
        ASSERT_EQ(ui->messages.size(), 1u) << c.code;
        EXPECT_NE(ui->messages[0].text.find(c.text), std::u16string::npos) << c.code;
        // The type also holds other flags, so only the icon bits are compared.
        EXPECT_EQ(ui->messages[0].type & MB_ICONEXCLAMATION, static_cast<UINT>(MB_ICONEXCLAMATION));
        ui->messages.clear();
    }
    ShowMidiDriverAlert(u"drv", 41, 2);
    // The system's wording is not fixed, so the test asks only that the message is longer than its
    // own opening part.
    EXPECT_GT(ui->messages[0].text.size(), std::u16string(u"The MIDI driver drv could not be loaded: ").size())
        << "the system's text of the error number follows";
    ui->messages.clear();
    ShowMidiDriverAlert(u"drv", DriverResult::kSuccess, 0);
    ShowMidiDriverAlert(u"drv", 37, 0);
    EXPECT_TRUE(ui->messages.empty()) << "success and 37 show nothing";
}

TEST_F(MidiStartupTest, TheAboutBoxShowsTheVersionAndAClickOnALinkOpensItsAddress) {
    SIZE client{};
    std::u16string version;
    RECT link{};
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        EXPECT_EQ(templateId, 102);
        RECT r;
        GetClientRect(dialog, &r);
        client = SIZE{r.right, r.bottom};
        WCHAR text[64] = {};
        GetDlgItemTextW(dialog, 102, text, 64);
        version = text;
        EXPECT_EQ(GetDlgItem(dialog, 10), nullptr) << "the splash picture is gone";
        EXPECT_NE(GetDlgItem(dialog, 17), nullptr);
        GetWindowRect(GetDlgItem(dialog, 6), &link);
        // Two pixels inside the link's corner. The rectangle is in screen coordinates, while the
        // mouse message expects client coordinates.
        POINT corner{link.left + 2, link.top + 2};
        ScreenToClient(dialog, &corner);
        SendMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(corner.x, corner.y));
    });
    // Returns only once the box has closed. The robot sends nothing but the click, so the click on
    // the link must end the box as well as open the address.
    ShowSplashOrAbout(nullptr, SplashAction::About);
    EXPECT_GE(client.cx, 400) << "as large as its picture";
    EXPECT_GE(client.cy, 260);
    EXPECT_FALSE(version.empty());
    ASSERT_EQ(ui->openedAddresses.size(), 1u);
    EXPECT_EQ(ui->openedAddresses[0], u"https://scorvo.example.org/");

    // A click outside the links only closes the box.
    WindowCore::SetDialogRobot([](HWND dialog, int) { SendMessageW(dialog, WM_LBUTTONDOWN, 0, MAKELPARAM(390, 5)); });
    ShowSplashOrAbout(nullptr, SplashAction::About);
    // Still the one address from the first box, so this click opened none.
    EXPECT_EQ(ui->openedAddresses.size(), 1u);
}

TEST_F(MidiStartupTest, TheSplashShowsWhileTheProgramStartsAndIsGoneAfter) {
    EXPECT_EQ(GetSplashWindow(), nullptr) << "closed at the end of start-up";
    ShowSplashOrAbout(Main()->m_hWnd, SplashAction::ShowSplash);
    // The splash call returns with its window still open, unlike the about box. The handle is kept
    // to check later that the window itself is destroyed and not merely forgotten.
    HWND splash = GetSplashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(IsWindowVisible(splash));
    // The reverse of the about box, which lacks item 10 and has item 17.
    EXPECT_NE(GetDlgItem(splash, 10), nullptr) << "the splash keeps its picture item";
    EXPECT_EQ(GetDlgItem(splash, 17), nullptr);
    ShowSplashOrAbout(Main()->m_hWnd, SplashAction::CloseSplash);
    EXPECT_EQ(GetSplashWindow(), nullptr);
    EXPECT_FALSE(IsWindow(splash));
}

// The program started with its MIDI driver on a machine without sound devices or sequencer, and with no fonts but
// the built ones: it comes up, opens and draws a score, and closes.
class DevicelessStartTest : public ProgramTest {};

// No backend is installed and Start is not called: the program's own initialization brings up the
// driver, after the variables below have pointed it at the prepared configuration.
TEST_F(DevicelessStartTest, StartUpWorksWithoutSoundDevicesAndWithOnlyTheBuiltFonts) {
    const std::string fonts = folder.File("fonts.conf");
    {
        std::FILE* conf = std::fopen(fonts.c_str(), "w");
        ASSERT_NE(conf, nullptr);
        // The only font folder listed lies beside the running test program, found through its own
        // link in /proc, so the working directory does not matter. The cache goes to the test's
        // folder.
        std::fprintf(conf,
                     "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>%s/fonts</dir>\n<cachedir>%s</cachedir>\n"
                     "</fontconfig>\n",
                     std::filesystem::read_symlink("/proc/self/exe").parent_path().c_str(),
                     folder.File("cache").c_str());
        // Closing writes out the buffered text, which must be on disk before the program reads its
        // fonts.
        std::fclose(conf);
    }
    ::setenv("SCV_FONTCONFIG_FILE", fonts.c_str(), 1);
    ::setenv("ALSA_CONFIG_PATH", folder.File("no-alsa.conf").c_str(), 1);
    // The argument array holds a pointer into this string, so the string must live on through
    // initialization.
    const std::string ini = "-i" + folder.File("scorvo.INI");
    const char* argv[] = {"scorvo", "-z", "-x", ini.c_str()};
    app = std::make_unique<SVScorvoApp>();
    app->SetArguments(4, argv);
    ASSERT_TRUE(app->InitApplication() && app->InitInstance());
    EXPECT_TRUE(IsMIDIDriverRunning()) << "the driver runs without devices";
    // Copied before a score is opened, because later actions may replace the status text.
    const std::u16string startStatus = GetStatusText();
    CScorvoDoc* document = Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    // Invalidating and then updating the window paints it within the call, so the page is drawn
    // with the built fonts before the checks go on.
    CScorvoView* view = View(document);
    ::InvalidateRect(view->m_hWnd, nullptr, FALSE);
    ::UpdateWindow(view->m_hWnd);
    EXPECT_EQ(GetCurrentPage(), 1);
    // Without a sequencer the status line says so; no message box stops the start.
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_NE(startStatus.find(u"ALSA sequencer is not available"), std::u16string::npos);
    ::unsetenv("SCV_FONTCONFIG_FILE");
    ::unsetenv("ALSA_CONFIG_PATH");
}
