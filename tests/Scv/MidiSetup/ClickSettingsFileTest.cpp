// The metronome click and count-off in the settings file, read and written with the program options.

#include "Scv/MidiSetup/ClickSettingsFile.h"

#include "Mensor/Play/ClickSettings.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Win/Prefs/PrefsTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ClickSettingsFileTest : public PrefsTest {};

} // namespace

// The metronome click and count-off are kept in the settings file: what one run set, the next finds; a value the
// click cannot take (a channel beyond the ports, a message that is no note) leaves the setting as it was.
TEST_F(ClickSettingsFileTest, TheClickAndCountOffSettingsComeBackInTheNextRun) {
    ResetClickSettings();
    SetCountOffLength(3);
    SetCountOffModes(false, true);
    SetClickModes(true, true);
    SetClickSet(1);
    SetUseBuiltInClick(false);
    SetSendClickNoteOff(true);
    ClickEntry downbeat = GetClickEntry(1, ClickBeat::kDownbeat);
    downbeat.clickChannel = 3;
    downbeat.clickDuration = 120;
    downbeat.noteOn[1] = 76;
    downbeat.noteOff[1] = 76;
    SetClickEntry(1, ClickBeat::kDownbeat, downbeat);
    ASSERT_TRUE(SaveProgramOptions(true));
    EXPECT_NE(Settings().find("Click0="), std::string::npos);

    ResetClickSettings();
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_EQ(GetCountOffLength(), 3);
    bool playing = true, recording = false;
    GetCountOffModes(playing, recording);
    EXPECT_FALSE(playing);
    EXPECT_TRUE(recording);
    GetClickModes(playing, recording);
    EXPECT_TRUE(playing);
    EXPECT_TRUE(recording);
    EXPECT_EQ(GetClickSet(), 1);
    EXPECT_FALSE(GetUseBuiltInClick());
    EXPECT_TRUE(GetSendClickNoteOff());
    const ClickEntry read = GetClickEntry(1, ClickBeat::kDownbeat);
    EXPECT_EQ(read.clickChannel, 3);
    EXPECT_EQ(read.clickDuration, 120);
    EXPECT_EQ(read.noteOn[0], 144);
    EXPECT_EQ(read.noteOn[1], 76);
    EXPECT_EQ(read.noteOff[0], 128);
    EXPECT_EQ(GetClickEntry(0, ClickBeat::kOtherBeats).clickDuration, 250) << "the other sounds as they were";

    // A damaged line: set 7, a count-off of -4, a channel of 300 and a program change where the note-on was.
    std::string text = Settings();
    const size_t at = text.find("Click0=");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at) - at, "Click0=7 1 0 -4 1 0 0 0 0 0");
    const size_t entries = text.find("Click10=");
    ASSERT_NE(entries, std::string::npos);
    text.replace(entries, text.find('\n', entries) - entries,
                 "Click10=300 500 12592384 8398080 9 100 12592384 8398080 0 0");
    WriteSettings(text);
    ResetClickSettings();
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_EQ(GetClickSet(), 0) << "the built-in value";
    EXPECT_EQ(GetCountOffLength(), 2) << "the built-in value";
    GetCountOffModes(playing, recording);
    EXPECT_TRUE(playing);
    EXPECT_EQ(GetClickEntry(0, ClickBeat::kDownbeat).clickChannel, 9) << "a channel beyond the ports";
    EXPECT_EQ(GetClickEntry(0, ClickBeat::kOtherBeats).noteOn[0], 144) << "a program change is no click";
}
