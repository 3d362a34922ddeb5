// The soundmap priority list of MIDI > Soundmap Priority: the selected soundmap moves up and down, OK gives the
// instrument database the order (so the first soundmap gives instruments their sounds) and keeps it in the
// settings, from which the next start gives it to the database again; Cancel keeps nothing.

#include "ProgramFixture.h"

#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Uuid.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/IniProfile.h"
#include "Scv/Instruments/InstrumentData.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Shell/PlaybackMenu/SoundmapPriorityDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The tests work the real dialog through a robot: Run installs a callback and sends the menu
// command, the callback selects rows and presses buttons, and its result closes the dialog with OK
// or Cancel. Order then reads the list back from the database. That database outlives a single
// test, so SetUp first brings it to a known order, Synth before General MIDI.
constexpr int kPriorityDialog = 50520;
constexpr int kList = 50521, kDown = 50522, kUp = 50523;

std::vector<std::string> Order() {
    std::vector<SVSoundmapPriority> list;
    GetInstrumentDatabase()->LoadSoundmapPriorities(list);
    std::vector<std::string> names;
    for (const SVSoundmapPriority& entry : list)
        names.emplace_back(entry.name.GetText());
    return names;
}

class SoundmapPriorityTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        const SVInstrumentData* flute = GetInstrumentDatabase()->FindInstrumentByName("Flute");
        ASSERT_NE(flute, nullptr);
        // The soundmap refers to the flute by the uuid the database holds, so both soundmaps have
        // a sound for the same instrument. The sound is named Synth Flute, not Flute, so that its
        // name tells which soundmap was chosen.
        maps.Write("Synth.soundmap", "<Soundmap><Description><Name>Synth</Name><PluginID>TKSS</PluginID>"
                                     "</Description><Sound id=\"s1\" uuid=\"aaaaaaaa-0000-0000-0000-000000000002\">"
                                     "<Name>Synth Flute</Name></Sound><MapSounds><ScvInstrument uuid=\"" +
                                         UuidToText(flute->instrumentUuid) +
                                         "\"/><Sound ref=\"s1\"/></MapSounds></Soundmap>");
        // The database lives as long as the process: the soundmap comes in once.
        std::vector<SVSoundmapPriority> list;
        GetInstrumentDatabase()->LoadSoundmapPriorities(list);
        if (list.size() < 2) {
            ASSERT_TRUE(GetInstrumentDatabase()->LoadSoundmaps(maps.Path().string()));
        }
        ASSERT_TRUE(GetInstrumentDatabase()->LoadSoundmapPriorities(list));
        // With exactly two entries a single swap is enough to put Synth first, whatever order the
        // list came in.
        ASSERT_EQ(list.size(), 2u);
        if (std::string(list[0].name.GetText()) != "Synth")
            std::swap(list[0], list[1]);
        ASSERT_TRUE(GetInstrumentDatabase()->SaveSoundmapPriorities(list));
        ASSERT_EQ(Order(), (std::vector<std::string>{"Synth", "General MIDI"}));
    }
    void TearDown() override {
        GetInstrumentDatabase()->SaveSoundmapPriorities({});
        // The robot set by Run refers to Run's own parameter, which is gone once Run returns, so
        // it must not stay installed.
        WindowCore::SetDialogRobot(nullptr);
        ProgramTest::TearDown();
    }
    // The robot returns true to close the dialog with OK and false to close it with Cancel.
    void Run(const std::function<bool(HWND)>& robot) {
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            ASSERT_EQ(templateId, kPriorityDialog);
            // Posted, not sent, so that the dialog handles it only after the robot has returned.
            PostMessageW(dialog, WM_COMMAND, robot(dialog) ? IDOK : IDCANCEL, 0);
        });
        Command(kCmdMIDISoundmapPriority);
    }
    static void Select(HWND dialog, int row) {
        SendDlgItemMessageW(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        // LB_SETCURSEL does not notify the parent, so the notification a user's click would cause
        // is sent by hand. It is sent, not posted, so the buttons can be checked as soon as Select
        // returns.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE), 0);
    }
    static void Press(HWND dialog, int id) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    ScratchFolder maps;
};

TEST_F(SoundmapPriorityTest, TheMovedOrderChoosesTheSoundsAndComesBackFromTheSettings) {
    Run([](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageW(dialog, kList, LB_GETCOUNT, 0, 0), 2);
        EXPECT_FALSE(Enabled(dialog, kUp));
        EXPECT_FALSE(Enabled(dialog, kDown)) << "nothing selected";
        Select(dialog, 0);
        EXPECT_FALSE(Enabled(dialog, kUp));
        EXPECT_TRUE(Enabled(dialog, kDown));
        // Row 1 is General MIDI. Moving it up turns Synth, General MIDI into General MIDI, Synth,
        // and the selection goes with it to row 0.
        Select(dialog, 1);
        Press(dialog, kUp);
        EXPECT_EQ(SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0), 0) << "the moved soundmap stays selected";
        EXPECT_FALSE(Enabled(dialog, kUp));
        EXPECT_TRUE(Enabled(dialog, kDown));
        return true;
    });
    EXPECT_EQ(Order(), (std::vector<std::string>{"General MIDI", "Synth"}));
    const SVInstrumentData* flute = GetInstrumentDatabase()->FindInstrumentByName("Flute");
    // General MIDI now comes first, so its Flute wins over the Synth Flute of the other soundmap.
    EXPECT_STREQ(GetInstrumentDatabase()->GetSoundForInstrument(flute, nullptr, false)->name.GetText(), "Flute");
    WCHAR kept[256] = {};
    GetPrivateProfileStringW(u"Settings", u"SoundmapPriority", u"", kept, 256, SettingsFilePath);
    EXPECT_EQ(std::u16string(kept), u"General MIDI\tSynth");

    // Another order in the database, as a new start has it: the kept order is given back.
    std::vector<SVSoundmapPriority> list;
    ASSERT_TRUE(GetInstrumentDatabase()->LoadSoundmapPriorities(list));
    std::swap(list[0], list[1]);
    ASSERT_TRUE(GetInstrumentDatabase()->SaveSoundmapPriorities(list));
    // Makes sure that the database differs from the settings, or the check after the next call
    // would pass even if that call did nothing.
    ASSERT_EQ(Order().front(), "Synth");
    ApplySavedSoundmapPriorities();
    EXPECT_EQ(Order(), (std::vector<std::string>{"General MIDI", "Synth"}));
}

TEST_F(SoundmapPriorityTest, CancelKeepsTheOrder) {
    Run([](HWND dialog) {
        Select(dialog, 1);
        // The same move as in the test with OK, so there is a changed order for Cancel to drop.
        Press(dialog, kUp);
        return false;
    });
    EXPECT_EQ(Order(), (std::vector<std::string>{"Synth", "General MIDI"}));
    WCHAR kept[64] = {};
    // The default comes back only when the key is absent, so this also tells a key never written
    // from one written empty.
    GetPrivateProfileStringW(u"Settings", u"SoundmapPriority", u"<none>", kept, 64, SettingsFilePath);
    EXPECT_EQ(std::u16string(kept), u"<none>");
}

} // namespace
