// The MIDI player instance: made on first use and made anew on a restart; the notes it plays at once, each for the
// immediate-note length, through the MIDI driver on its manual clock into a recording synthesizer slot.
#include "Mensor/Play/MensorMidiPlayer.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Media/MmTimer.h"
#include "support/CleanState.h"
#include "support/Mensor/Play/RecordingDriver.h"
#include "support/Mensor/Play/RecordingSynthSlot.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Plays notes through the shared player and the MIDI driver and compares what the synthesizer slot
// received as text. The fixture opens the driver before a test and afterwards destroys the player
// before it closes that driver. The note test resets the driver time, asks for notes, moves the
// clock on and reads the text, so events and their milliseconds are checked together.
class MensorMidiPlayerTest : public CleanStateTest, protected RecordingDriverHost {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenRecordingDriver());
    }
    void TearDown() override {
        DestroyMidiPlayer();
        CloseRecordingDriver();
        CleanStateTest::TearDown();
    }
    // The clock moves by this amount from where it stands. The text builds up over calls, hence
    // the Clear between the phases below.
    std::string Sounded(int32_t until) {
        clock.Advance(until);
        return recording_synth::Text();
    }
};

TEST_F(MensorMidiPlayerTest, ThePlayerIsMadeOnFirstUseAndAnewOnARestart) {
    EXPECT_FALSE(MensorMidiPlayerIsInitialized());
    MensorMidiPlayer* player = GetMidiPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(MensorMidiPlayerIsInitialized());
    EXPECT_TRUE(player->IsPlaying()) << "the queue allocated and the driver started";
    EXPECT_EQ(GetMidiPlayer(), player) << "one instance";
    DestroyMidiPlayer();
    EXPECT_FALSE(MensorMidiPlayerIsInitialized());
    // A second destroy, with no instance left, must do no harm.
    DestroyMidiPlayer();
    ASSERT_NE(RestartMidiPlayer(), nullptr);
    EXPECT_TRUE(MensorMidiPlayerIsInitialized());
    EXPECT_TRUE(GetMidiPlayer()->IsPlaying());
}

TEST_F(MensorMidiPlayerTest, NotesChordsAndSequencesSoundForTheImmediateNoteLength) {
    SetImmediateNoteLength(250);
    MensorMidiPlayer* player = GetMidiPlayer();
    ASSERT_NE(player, nullptr);
    ScvTimeMIDI(true);
    const MidiKeyVelocity keys[3] = {{60, 90}, {64, 80}, {67, 70}};
    player->PlayNote(-1, 60, 90);
    player->PlayChord(-1, 3, keys);
    player->PlaySequence(-1, 3, keys);
    EXPECT_EQ(Sounded(1000), "") << "channel -1 plays nothing";
    // Driver time goes back to zero, so the next events are stamped from 0 although the clock has
    // already moved on 1000 ms.
    ScvTimeMIDI(true);
    player->PlayNote(3, 72, 100);
    EXPECT_EQ(Sounded(1000), "0 90 ch3 72 100\n250 80 ch3 72 0\n");
    recording_synth::Clear();
    ScvTimeMIDI(true);
    player->PlaySequence(5, 3, keys);
    // A key starts when the one before it ends: 0, 250, 500.
    EXPECT_EQ(Sounded(1000), "0 90 ch5 60 90\n250 80 ch5 60 0\n250 90 ch5 64 80\n500 80 ch5 64 0\n500 90 ch5 67 70\n"
                             "750 80 ch5 67 0\n");
    recording_synth::Clear();
    ScvTimeMIDI(true);
    player->PlayChord(2, 3, keys);
    EXPECT_EQ(Sounded(1000), "0 90 ch2 60 90\n0 90 ch2 64 80\n0 90 ch2 67 70\n250 80 ch2 60 0\n250 80 ch2 64 0\n"
                             "250 80 ch2 67 0\n");
}

} // namespace
