// The percussion MIDI map of each MIDI input port, chosen in its dialog (MIDI > Percussion Input Maps, or its
// button in MIDI Setup) and kept in the driver's settings file by the map's document and name.

#include "ProgramFixture.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Media/LoopbackMidi.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/IniProfile.h"
#include "Scv/Midi/MidiNameDocuments.h"
#include "Scv/Midi/PercussionInputMaps.h"
#include "Scv/MidiSetup/PercussionMenus.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

// Dialog and control numbers the robots match on. A port's button is kFirstPercPort plus its
// zero-based number, while the settings keys count from 1: port 2 has button 50518 and the keys
// InPMMPath3 and InPMMName3.
constexpr int kPercMapsDialog = 50515;
constexpr int kFirstPercPort = 50516;

std::u16string PercMapSetting(const std::u16string& key) {
    WCHAR text[260] = {};
    GetPrivateProfileStringW(u"MMEDRVR", key.c_str(), u"<none>", text, 260, MidiSettingsPath());
    return text;
}

std::u16string PercItemText(HWND dialog, int id) {
    return DialogItemText(dialog, id, 64);
}

// The name goes into the XML attribute as it stands, so it must hold no quote, ampersand or angle
// bracket.
std::string PercKitDocument(const std::string& name) {
    return "<ScorvoNameDocument><NoteNameList Name=\"" + name +
           "\"><Note Number=\"38\" PercNoteType=\"4\" Name=\"Snare\"/></NoteNameList></ScorvoNameDocument>";
}

} // namespace

class PercussionInputMapsTest : public MidiProgramTest {
protected:
    // The files must be on disk and the folder set before InitPercMidiMaps fills the table, and
    // the menus are rebuilt from the table after that. The tests count on the resulting indices: 0
    // built-in, 1 Jazz Kit, 2 Rock Kit.
    void SetUp() override {
        MidiProgramTest::SetUp();
        std::filesystem::create_directories(maps.Path() / "Kits");
        maps.Write("Kits/Rock.xml", PercKitDocument("Rock Kit"));
        maps.Write("Jazz.xml", PercKitDocument("Jazz Kit"));
        const std::u16string folderPath = maps.Path().u16string();
        ASSERT_TRUE(SetProgramFolderPath(kFolderPercussionMaps, 0, folderPath.c_str()));
        InitPercMidiMaps();
        RebuildPercMIDIMapMenus();
        // The built-in map, Jazz Kit, Rock Kit.
        ASSERT_EQ(PercMidiMapTable().size(), 3u);
        EnsureMidiSettingsFolder();
    }
    void TearDown() override {
        WindowCore::SetMenuRobot(nullptr);
        MidiProgramTest::TearDown();
    }
    // Runs the dialog through the menu command with the robot; how often it showed.
    int RunMaps(const std::function<void(HWND)>& robot, UINT command = 53194) {
        // The robot below captures this counter and the caller's function by reference, which
        // holds because it is taken away again before the return.
        int shown = 0;
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            if (templateId == 21500) {
                // The click is sent, not posted, so it is handled in full before EndDialog closes
                // this outer dialog.
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(208, BN_CLICKED), 0);
                EndDialog(dialog, IDCANCEL);
            } else if (templateId == kPercMapsDialog) {
                ++shown;
                robot(dialog);
            }
        });
        Command(command);
        WindowCore::SetDialogRobot(nullptr);
        return shown;
    }
    // Picks the menu command on the port's button.
    static void Choose(HWND dialog, int port, int32_t command) {
        // The robot has to be in place before the button message, since the menu is answered while
        // that message is being handled.
        WindowCore::SetMenuRobot([command](HMENU) { return UINT(command); });
        SendMessageW(GetDlgItem(dialog, kFirstPercPort + port), WM_LBUTTONUP, 0, 0);
        WindowCore::SetMenuRobot(nullptr);
    }
    ScratchFolder maps;
};

TEST_F(PercussionInputMapsTest, AChosenMapIsStoredByDocumentAndNameAndReadBack) {
    const int shown = RunMaps([](HWND dialog) {
        EXPECT_EQ(PercItemText(dialog, kFirstPercPort), u"No Map");
        // Menu commands run one ahead of the table: command 3 is index 2, Rock Kit, as
        // GetInputPercMap confirms after OK.
        Choose(dialog, 0, 3);
        EXPECT_EQ(PercItemText(dialog, kFirstPercPort), u"Rock Kit");
        // Choosing no map still writes port 2's keys on OK, as empty strings and not as missing
        // keys.
        Choose(dialog, 2, kNoPercMidiMapCommand);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(GetInputPercMap(0), 2);
    // The document is stored relative to the percussion map folder, with a forward slash.
    EXPECT_EQ(PercMapSetting(u"InPMMPath1"), u"Kits/Rock.xml");
    EXPECT_EQ(PercMapSetting(u"InPMMName1"), u"Rock Kit");
    EXPECT_EQ(PercMapSetting(u"InPMMPath3"), u"");
    EXPECT_EQ(PercMapSetting(u"InPMMName3"), u"");

    // Read back after the maps were renumbered: the stored document and name find the map again.
    SetInputPercMap(0, kPercInputMapNone);
    // Without Jazz Kit the table shrinks to two maps and Rock Kit moves from index 2 to 1, so a
    // stored index would now miss it.
    std::filesystem::remove(maps.Path() / "Jazz.xml");
    InitPercMidiMaps();
    RebuildPercMIDIMapMenus();
    ReadInputPercMaps();
    EXPECT_EQ(GetInputPercMap(0), 1);
}

TEST_F(PercussionInputMapsTest, CancelWritesNothingAndKeysOfAMissingMapLeaveThePortsChoice) {
    WritePrivateProfileStringW(u"MMEDRVR", u"InPMMPath2", u"Gone.xml", MidiSettingsPath());
    WritePrivateProfileStringW(u"MMEDRVR", u"InPMMName2", u"Gone Kit", MidiSettingsPath());
    // Port 1 holds Jazz Kit while its keys name a map that is not in the table; the unmatched keys
    // must not reset it.
    SetInputPercMap(1, 1);
    const int shown = RunMaps([](HWND dialog) {
        EXPECT_EQ(PercItemText(dialog, kFirstPercPort + 1), u"Jazz Kit") << "a stored map that is not loaded";
        Choose(dialog, 1, 3);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(GetInputPercMap(1), 1);
    EXPECT_EQ(PercMapSetting(u"InPMMPath2"), u"Gone.xml");
    EXPECT_EQ(PercMapSetting(u"InPMMPath1"), u"<none>");
}

TEST_F(PercussionInputMapsTest, TheMidiSetupButtonOpensTheDialog) {
    // Command 11801 brings up the outer dialog first; RunMaps presses its button 208, and the
    // count of 1 proves that the maps dialog came from there.
    EXPECT_EQ(RunMaps([](HWND dialog) { EndDialog(dialog, IDCANCEL); }, 11801), 1);
}

TEST_F(PercussionInputMapsTest, AMapOutsideTheFolderKeepsThePortsKeys) {
    ScratchFolder elsewhere;
    elsewhere.Write("Own.xml", PercKitDocument("Own Kit"));
    // The map goes straight into the table as its last entry and is then given a full path outside
    // the map folder, which cannot be stored relative to it.
    LoadPercMIDIMapsFromNameDocument(ScvString(elsewhere.File("Own.xml").c_str()), PercMidiMapTable());
    PercMidiMapTable().back().path = ScvString(elsewhere.File("Own.xml").c_str());
    WritePrivateProfileStringW(u"MMEDRVR", u"InPMMPath4", u"Kits/Rock.xml", MidiSettingsPath());
    SetInputPercMap(3, int32_t(PercMidiMapTable().size() - 1));
    // Called directly, with no dialog: port 3's earlier InPMMPath4 has to survive the write.
    WriteInputPercMaps();
    EXPECT_EQ(PercMapSetting(u"InPMMPath4"), u"Kits/Rock.xml");
}
