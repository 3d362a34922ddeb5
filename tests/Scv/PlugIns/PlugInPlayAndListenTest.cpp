// A plug-in plays the score and listens for one MIDI event through the program: SX_Playback plays the measures
// from the start through the end measure (only the staff asked for), SX_ListenToMidi waits in the listening dialog
// for the first event that is not a real-time message, or for Cancel.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Platform/Media/LoopbackMidi.h"
#include "Platform/Mfc/Dialogs.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"
#include "Win/Shell/ProgramFixture.h"
#include "support/Mensor/Play/RecordingSynthSlot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The notes that reached the synthesizer, without their times ("status ch key velocity").
std::string SentNotes() {
    std::string text;
    std::istringstream lines(recording_synth::Text());
    for (std::string line; std::getline(lines, line);) {
        const size_t status = line.find(" 90 ");
        if (status != std::string::npos)
            text += line.substr(status + 1) + "\n";
    }
    return text;
}

class PlugInPlayAndListenTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        keyboard = midi.AddInput("Keyboard");
        SetMidiBackend(&midi);
        ASSERT_TRUE(Start());
        ASSERT_NE(Open(WriteTwoPageScore("song.mus")), nullptr);
    }
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        StopMidiDriver();
        ProgramTest::TearDown();
        recording_synth::Remove();
        SetMidiBackend(nullptr);
    }
    // The driver opened again: with the slots of the synthesizer that keeps what it gets, or with its own (whose
    // ports read the keyboard).
    static void RestartDriver(bool recordingSynth) {
        StopMidiDriver();
        if (recordingSynth)
            recording_synth::Install();
        ASSERT_TRUE(StartMIDIDriver(false));
    }
    LoopbackMidi midi;
    size_t keyboard = 0;
};

TEST_F(PlugInPlayAndListenTest, PlaybackPlaysThroughTheEndMeasureOnlyTheStaffAskedFor) {
    RestartDriver(true);
    GetDocOptions().playbackT53W3 = 1000; // a measure in 240 ms
    SX_Playback(2, 2, 1, kFirstSpecialIUList, kPlugInHostVersion);
    EXPECT_EQ(SentNotes(), "90 ch0 60 64\n90 ch0 60 0\n90 ch0 64 64\n90 ch0 64 0\n90 ch0 67 64\n90 ch0 67 0\n");
    recording_synth::Clear();
    SX_Playback(2, 2, 7, kFirstSpecialIUList, kPlugInHostVersion);
    EXPECT_EQ(SentNotes(), "") << "a staff the list does not hold plays nothing";
}

TEST_F(PlugInPlayAndListenTest, ListeningTakesTheFirstEventThatIsNoRealTimeMessage) {
    RestartDriver(false);
    int opened = 0;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        EXPECT_EQ(templateId, 181);
        ++opened;
        if (opened == 1) {
            // A clock tick and a note played; the dialog's timer (id 1) then reads the input.
            EXPECT_TRUE(midi.Feed(keyboard, {0xF8}));
            EXPECT_TRUE(midi.Feed(keyboard, {0x90, 60, 100}));
            PostMessageW(dialog, WM_TIMER, 1, 0);
        } else {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    PlugInMidiEvent event{-1, 0, 0, 0};
    ASSERT_EQ(SX_ListenToMidi(nullptr, &event, kPlugInHostVersion), 1);
    EXPECT_EQ(event.status, 0x90);
    EXPECT_EQ(event.data1, 60);
    EXPECT_EQ(event.data2, 100);
    EXPECT_EQ(event.source, 0) << "the first port's first channel";
    const PlugInMidiEvent before = event;
    EXPECT_EQ(SX_ListenToMidi(nullptr, &event, kPlugInHostVersion), 0) << "cancelled";
    EXPECT_EQ(event.status, before.status) << "a cancelled listen writes nothing";
    EXPECT_EQ(opened, 2);
}

} // namespace
