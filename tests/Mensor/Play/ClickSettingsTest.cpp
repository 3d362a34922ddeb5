// Metronome clicks: the click sounds after a reset, the built-in click's channel, the note-off cut to the beat,
// the room a click needs in the driver's click queue, and a count-off that clicks its beats and stops. Clicks go
// through the MIDI driver on its manual clock into a recording synthesizer slot.
#include "Mensor/Play/ClickSettings.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Media/MmTimer.h"
#include "support/CleanState.h"
#include "support/Mensor/Play/RecordingDriver.h"
#include "support/Mensor/Play/RecordingSynthSlot.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace {

// Queues metronome clicks in the MIDI driver, moves its manual clock and compares what the
// recording synthesizer received as text. A test sets the beat length in the player's clock,
// queues clicks at chosen times, and only then lets time pass, so nothing sounds until Sounded is
// called. The player's clock is shared state and is touched here only under the player mutex. The
// click queue has to be allocated before the first click.
class ClickSettingsTest : public CleanStateTest, protected RecordingDriverHost {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        // A fatal failure inside a helper ends only that helper; this wrapper makes it end SetUp
        // too.
        ASSERT_NO_FATAL_FAILURE(OpenRecordingDriver());
        ASSERT_TRUE(ScvStartMIDI(true));
        ScvTimeMIDI(true);
    }
    void TearDown() override {
        // The driver is closed before the base fixture clears up, the reverse of SetUp.
        CloseRecordingDriver();
        CleanStateTest::TearDown();
    }
    // A beat of the given milliseconds at the player's rate, a quarter long.
    static void SetBeatMilliseconds(int32_t ms) {
        std::lock_guard lock(PlayerMutex());
        // The rate is milliseconds per unit in 16.16 fixed point, with 1024 units to the beat: 300
        // ms gives 19200. Multiplying first keeps the fraction, but limits ms to 32767.
        HeldPlayerClock().playRate = ms * 65536 / 1024;
    }
    static bool Click(int32_t time, int16_t kind) {
        std::lock_guard lock(PlayerMutex());
        return ClickNow(time, 1024, kind);
    }
    std::string Sounded(int32_t until) {
        // The clock moves on by this amount from where it stands, which the second pass of the
        // count-off test relies on.
        clock.Advance(until);
        return recording_synth::Text();
    }
};

TEST_F(ClickSettingsTest, AResetGivesTheClickSoundsAndTheCountOff) {
    // Values unlike the defaults, so that the checks below can tell that the reset took place.
    SetCountOffLength(5);
    SetUseBuiltInClick(false);
    ResetClickSettings();
    for (int set = 0; set < kClickSetCount; ++set) {
        const ClickEntry down = GetClickEntry(set, ClickBeat::kDownbeat);
        const ClickEntry other = GetClickEntry(set, ClickBeat::kOtherBeats);
        EXPECT_EQ(down.clickChannel, 9);
        EXPECT_EQ(down.clickDuration, 500);
        EXPECT_EQ(other.clickDuration, 250);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(down.noteOn), 3), "\x90\x25\x7F");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(other.noteOn), 3), "\x90\x25\x64");
        // The length is given because the last byte is zero, where a plain literal would end after
        // two.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(other.noteOff), 3), std::string("\x80\x25\0", 3));
    }
    EXPECT_EQ(GetCountOff(true), 2);
    EXPECT_EQ(GetCountOff(false), 0);
    EXPECT_TRUE(GetClickFlag(true));
    EXPECT_FALSE(GetClickFlag(false));
    EXPECT_TRUE(GetUseBuiltInClick());
    EXPECT_EQ(ClickChannel(ClickBeat::kDownbeat, 0), kBuiltInClickChannel);
    // The entry's own channel is stored at once but takes effect only when the built-in click is
    // off.
    ClickEntry moved = GetClickEntry(1, ClickBeat::kOtherBeats);
    moved.clickChannel = 3;
    SetClickEntry(1, ClickBeat::kOtherBeats, moved);
    EXPECT_EQ(ClickChannel(ClickBeat::kOtherBeats, 1), kBuiltInClickChannel);
    SetUseBuiltInClick(false);
    EXPECT_EQ(ClickChannel(ClickBeat::kOtherBeats, 1), 3);
}

TEST_F(ClickSettingsTest, TheNoteOffNeverComesAfterTheBeat) {
    AllocatePlayerQueues();
    // The downbeat's 500 ms would end at 600, past the next beat at 400, so the note-off moves to
    // 400. With a 1000 ms beat the full 500 and 250 ms fit.
    SetBeatMilliseconds(300);
    ASSERT_TRUE(Click(100, ClickBeat::kFirstBeatKind));
    SetBeatMilliseconds(1000);
    ASSERT_TRUE(Click(1000, ClickBeat::kFirstBeatKind));
    ASSERT_TRUE(Click(2000, 2));
    EXPECT_EQ(Sounded(3000), "100 90 ch9 37 127\n400 80 ch9 37 0\n"
                             "1000 90 ch9 37 127\n1500 80 ch9 37 0\n"
                             "2000 90 ch9 37 100\n2250 80 ch9 37 0\n");
}

TEST_F(ClickSettingsTest, AClickNeedsThreeFreePlacesInTheClickQueue) {
    ASSERT_TRUE(ScvAllocMIDI(PlayerQueue::kClicks, 5));
    SetBeatMilliseconds(500);
    // Set 1 sends its note-offs only when asked.
    SetClickSet(1);
    EXPECT_TRUE(Click(100, 2));
    SetSendClickNoteOff(true);
    EXPECT_TRUE(Click(200, 2));
    int16_t capacity = 0, count = 0;
    ASSERT_TRUE(ScvReportMQ(PlayerQueue::kClicks, &capacity, &count));
    // The first click queued one event and the second two, leaving 5 - 3 = 2 places. The third is
    // refused whole, so nothing sounds at 300.
    EXPECT_EQ(capacity - count, 2);
    EXPECT_FALSE(Click(300, 2));
    EXPECT_EQ(Sounded(1000), "100 90 ch9 37 100\n200 90 ch9 37 100\n450 80 ch9 37 0\n");
}

TEST_F(ClickSettingsTest, ACountOffClicksItsBeatsThenStopsUnlessTheRunClicksAlways) {
    AllocatePlayerQueues();
    SetBeatMilliseconds(100);
    for (bool always : {false, true}) {
        {
            std::lock_guard lock(PlayerMutex());
            HeldPlayerClock().countOffClicks = 8;
            HeldPlayerClock().clickAlways = always;
        }
        recording_synth::Clear();
        const int32_t start = ScvTimeMIDI(false);
        for (int beat = 0; beat < 12; ++beat) {
            std::lock_guard lock(PlayerMutex());
            // All twelve beats are queued ahead, in bars of four with kinds 1 to 4.
            CountOffCallback(start + 100 * beat, 1024, static_cast<int16_t>(beat % 4 + 1));
        }
        const std::string sounded = Sounded(1300);
        size_t clicks = 0;
        // Only note-ons carry 90, so the note-offs are not counted.
        for (size_t at = sounded.find(" 90 ch9"); at != std::string::npos; at = sounded.find(" 90 ch9", at + 1))
            ++clicks;
        EXPECT_EQ(clicks, always ? 12u : 8u) << sounded;
    }
}

} // namespace
