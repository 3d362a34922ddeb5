// The MIDI player on the driver's manual clock: tempo conversions, scheduling, placement of due packets with their
// driver times, MIDI clock ticks, and the interpreter's notes, controllers, patches and pitch wheel. Driver events
// of the main queue are caught by the player's capture queue and compared as text.
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/MidiDriverHost.h"
#include "Mensor/Play/PlayQueue.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Media/MmTimer.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>

namespace {

int16_t SlotInit(bool, bool) {
    return DriverResult::kSuccess;
}
bool SlotTrue() {
    return true;
}
bool SlotTransmit(const MIDIPACKET&) {
    return true;
}
void SlotSync(int16_t) {}
void SlotConfigure(HWND) {}

// Slots that take every event and sound nothing: the events are caught before they reach the driver's queues.
void InstallQuietSlots() {
    DriverSlot quiet;
    quiet.init = SlotInit;
    quiet.term = quiet.start = quiet.stop = quiet.allNotesOff = quiet.enabled = SlotTrue;
    quiet.transmit = SlotTransmit;
    quiet.sync = SlotSync;
    quiet.configure = SlotConfigure;
    for (int slot = 0; slot < kDriverSlotCount; ++slot)
        SetDriverSlotOperations(slot, &quiet);
}

class MidiPlayerTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        SetMmClock(&clock);
        ResetMidiDriverForTesting();
        SetProgramFolderPath(kFolderData, 0, reinterpret_cast<const WCHAR*>(folder.Path().u16string().c_str()));
        InstallQuietSlots();
        ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
        ASSERT_TRUE(ScvStartMIDI(true));
        AllocatePlayerQueues();
        SetPlayerCaptureQueue(&captured);
        int16_t channels[kPlaybackRoutes];
        for (int i = 0; i < kPlaybackRoutes; ++i)
            channels[i] = static_cast<int16_t>(i % 16);
        ASSERT_TRUE(BuildPlaybackState(2));
        ResetPlaybackState(channels, nullptr);
        ASSERT_TRUE(PrepareRun(RunType::kPlay, true, true, 0, 0));
    }
    void TearDown() override {
        SetPlayerCaptureQueue(nullptr);
        ResetMidiDriverForTesting();
        for (int slot = 0; slot < kDriverSlotCount; ++slot)
            SetDriverSlotOperations(slot, nullptr);
        SetMmClock(nullptr);
        CleanStateTest::TearDown();
    }

    static PLAYPACKET Packet(int32_t time, uint8_t kind, int16_t v1 = 0, int16_t v2 = 0, int16_t route = 0) {
        PLAYPACKET p;
        p.time = time;
        p.kind = kind;
        p.value1 = v1;
        p.value2 = v2;
        p.route = route;
        p.flags = PlayPacketFlag::kAbsolute;
        return p;
    }
    // "time status channel data..." per captured event, and empties the capture.
    std::string Dump() {
        std::lock_guard lock(PlayerMutex()); // the timer thread places into the capture under it
        std::string text;
        for (const MIDIPACKET& e : captured) {
            char line[96];
            std::snprintf(line, sizeof line, "%d %02X ch%d", e.time, e.status, e.virtChannel);
            text += line;
            for (int i = 0; i < e.dataBytes && i < 6; ++i) {
                std::snprintf(line, sizeof line, " %d", e.data[i]);
                text += line;
            }
            text += "\n";
        }
        captured.clear();
        return text;
    }
    std::deque<MIDIPACKET> Captured() {
        std::lock_guard lock(PlayerMutex());
        return captured;
    }
    static bool Interpret(const PLAYPACKET& p) {
        std::lock_guard lock(PlayerMutex());
        return InterpretPlayPacket(p, true, 0, 0, false);
    }
    // Moves the driver clock on and lets the timer place what is due.
    void RunUntil(int32_t milliseconds) {
        for (int32_t now = ScvTimeMIDI(false); now < milliseconds; ++now) {
            clock.Advance(1);
            QMCB_PlacePacketsOnMIDIQueue();
        }
    }

    ScratchFolder folder;
    ManualMmClock clock{10'000'000};
    std::deque<MIDIPACKET> captured;
};

} // namespace

TEST_F(MidiPlayerTest, TempoOfTheDocumentAndConversions) {
    const PlayerClock c = GetPlayerClock();
    EXPECT_EQ(c.playTempo, 107374); // 96 quarters a minute
    EXPECT_EQ(c.playRate, 40000);
    EXPECT_EQ(ScoreSpanToDriverTicks(1024), 625);
    EXPECT_EQ(MulFixed(3, 32768), 2); // 1.5 rounds away from zero
    EXPECT_EQ(MulFixed(-3, 32768), -2);
    EXPECT_EQ(RateFromTempo(TempoFromBeatsPerMinute(60, 1024, nullptr)), 64000);

    GetDocOptions().playbackT53W3 = 60;
    SetTempoForRun(RunType::kPlay, false, false, 0, 0);
    EXPECT_EQ(ScoreSpanToDriverTicks(4 * 1024), 4000);
    SetTempoForRun(RunType::kPlay, false, true, 65536, 65536);
    EXPECT_EQ(ScoreSpanToDriverTicks(777), 777);
}

TEST_F(MidiPlayerTest, NotesPlaceAtTheirDriverTimes) {
    using namespace PlayPacketKind;
    for (PLAYPACKET p : {Packet(0, PP_NOTEON, 60), Packet(1024, PP_NOTEOFF, 60), Packet(1024, PP_NOTEON, 64),
                         Packet(2048, PP_NOTEOFF, 64)})
        ASSERT_TRUE(SchedulePlayPacket(p, false));
    EXPECT_EQ(PlayQueueCount(), 4);
    QMCB_PlacePacketsOnMIDIQueue();
    EXPECT_EQ(Dump(), ""); // the clock is not running yet
    const int32_t start = AdvancePlayer(false, false, 0);
    EXPECT_EQ(start, 0);
    RunUntil(700);
    EXPECT_EQ(Dump(), "0 90 ch0 60 64\n"
                      "625 90 ch0 60 0\n"
                      "625 90 ch0 64 64\n");
    RunUntil(1300);
    EXPECT_EQ(Dump(), "1250 90 ch0 64 0\n");
    EXPECT_EQ(PlayQueueCount(), 0);
    // Every note-on had its note-off: nothing sounds.
    for (const NOTESLOT& slot : GetRouteState(0).notes)
        EXPECT_EQ(slot.originalKey, 0);
}

TEST_F(MidiPlayerTest, PassedMomentsAreDroppedAndEarlyPacketsPlaceAtTheBase) {
    using namespace PlayPacketKind;
    ASSERT_TRUE(SchedulePlayPacket(Packet(0, PP_NOTEON, 60), false)); // at 0 before the run: queued
    EXPECT_EQ(PlayQueueCount(), 1);
    AdvancePlayer(false, false, 0);
    ASSERT_TRUE(SchedulePlayPacket(Packet(1024, PP_NOTEON, 62), false));
    RunUntil(700);
    EXPECT_EQ(GetPlayerClock().placedUpTo, 1024);
    ASSERT_TRUE(SchedulePlayPacket(Packet(1024, PP_NOTEOFF, 62), false)); // placed already while running
    ASSERT_TRUE(SchedulePlayPacket(Packet(512, PP_NOTEOFF, 60), false));
    EXPECT_EQ(PlayQueueCount(), 0);
    // A packet before the base that is still queued (a negative time) goes out at the base's driver time.
    PQPLAYPACKET late;
    late.packet = Packet(-50, PP_NOTEOFF, 62);
    ASSERT_TRUE(PushPlayPacket(late));
    RunUntil(701);
    Dump();
    QMCB_PlacePacketsOnMIDIQueue();
    EXPECT_EQ(PlayQueueCount(), 0);
    EXPECT_EQ(GetPlayerClock().baseDriverTick, 625);
}

TEST_F(MidiPlayerTest, ClockTicksFollowThePackets) {
    SetMIDISyncMode(MidiSync::kSendClock);
    ASSERT_TRUE(SchedulePlayPacket(Packet(4 * 1024, PlayPacketKind::PP_NOTEON, 60), false));
    AdvancePlayer(false, false, 0);
    RunUntil(2600);
    // 24 ticks a quarter, the tick at the packet's time included; the 16.16 spacing keeps them within one MDUR.
    const PlayerClock c = GetPlayerClock();
    EXPECT_EQ(c.clockCount, 97);
    const std::deque<MIDIPACKET> events = Captured();
    ASSERT_EQ(events.size(), 98u);
    EXPECT_EQ(+events[24].etime, 1023);
    EXPECT_EQ(+events[24].time, 624);
    EXPECT_EQ(+events[96].etime, 4095);
    EXPECT_EQ(+events[97].status, DriverStatus::kNoteOn);
    EXPECT_EQ(+events[97].time, 2500);
    for (int i = 0; i < 97; ++i)
        ASSERT_EQ(+events[i].status, DriverStatus::kClock) << i;
}

TEST_F(MidiPlayerTest, TapSyncPlacesFarAhead) {
    SetMIDISyncMode(MidiSync::kTap);
    SetTempoForRun(RunType::kPerformanceFile, false, false, 0, 0);
    for (int32_t t : {100, 8000, 9000})
        ASSERT_TRUE(
            SchedulePlayPacket(Packet(t, PlayPacketKind::PP_NOTEON, static_cast<int16_t>(40 + t / 1000)), false));
    AdvancePlayer(false, false, 0);
    QMCB_PlacePacketsOnMIDIQueue();
    EXPECT_EQ(PlayQueueCount(), 1); // 9000 lies beyond 8192
}

TEST_F(MidiPlayerTest, InterpreterValues) {
    using namespace PlayPacketKind;
    // Transposition +2: key 126 gives nothing, key 125 sounds 127.
    ASSERT_TRUE(Interpret(Packet(0, PP_TRANSPOSE, 2, 0, 1)));
    ASSERT_TRUE(Interpret(Packet(0, PP_NOTEON, 126, 0, 1)));
    ASSERT_TRUE(Interpret(Packet(0, PP_NOTEON, 125, 0, 1)));
    // Velocity 50 % of 100 less 60 is 1 at least.
    ASSERT_TRUE(Interpret(Packet(0, PP_KEYVELOCITY, 100, 0, 2)));
    PLAYPACKET soft = Packet(0, PP_NOTEON, 60, -60, 2);
    soft.value4 = 50;
    ASSERT_TRUE(Interpret(soft));
    // Pitch wheel: relative +300 from 0x3F00 is limited to 0x3FFF.
    ASSERT_TRUE(Interpret(Packet(0, PP_PITCHWHEEL, 0x3F00, 0, 3)));
    PLAYPACKET up = Packet(0, PP_PITCHWHEEL, 300, 0, 3);
    up.flags = PlayPacketFlag::kRelative;
    ASSERT_TRUE(Interpret(up));
    EXPECT_EQ(Dump(), "0 90 ch1 127 64\n"
                      "0 90 ch2 60 1\n"
                      "0 E0 ch3 0 126\n"
                      "0 E0 ch3 127 127\n");
    // Patch with bank select MSB and LSB; relative program.
    PLAYPACKET change = Packet(0, PP_PATCH, static_cast<int16_t>(1 << 8 | 5), static_cast<int16_t>(2 << 8 | 3), 4);
    ASSERT_TRUE(Interpret(change));
    EXPECT_EQ(Dump(), "0 B0 ch4 0 2\n"
                      "0 B0 ch4 32 3\n"
                      "0 C0 ch4 5\n");
}

TEST_F(MidiPlayerTest, ChaseSendsOnlyWhatItsOptionsAsk) {
    using namespace PlayPacketKind;
    ASSERT_TRUE(SchedulePlayPacket(Packet(0, PP_CONTROLLER, 7, 90), false));
    ASSERT_TRUE(SchedulePlayPacket(Packet(0, PP_NOTEON, 60), false));
    ASSERT_TRUE(SchedulePlayPacket(Packet(100, PP_CONTROLLER, 10, 30), false));
    ASSERT_TRUE(SchedulePlayPacket(Packet(2000, PP_NOTEON, 62), false));
    ASSERT_TRUE(ChasePlayer(1000, false));
    EXPECT_EQ(Dump(), "");
    EXPECT_EQ(GetChannelState(0).controllers[7], 90);
    EXPECT_EQ(GetChannelState(0).controllers[10], 30);
    EXPECT_EQ(GetChannelState(1).controllers[7], kControllerUnset);
    EXPECT_EQ(+GetChannelState(0).pitchWheel, kResetPitchWheel);
    EXPECT_EQ(PlayQueueCount(), 1);

    SetChaseOptions(ChaseOption::kControllers);
    ASSERT_TRUE(SchedulePlayPacket(Packet(1500, PP_CONTROLLER, 7, 80), false));
    ASSERT_TRUE(ChasePlayer(1600, false));
    EXPECT_EQ(Dump(), "-2147483648 B0 ch0 7 80\n");
}

TEST_F(MidiPlayerTest, SixteenNotesARouteAndRepeatedChannels) {
    using namespace PlayPacketKind;
    for (int16_t key = 40; key < 57; ++key)
        ASSERT_TRUE(Interpret(Packet(0, PP_NOTEON, key, 0, 5)));
    EXPECT_EQ(Dump().size(), 16 * std::string("0 90 ch5 40 64\n").size()); // the 17th is dropped
    ASSERT_TRUE(Interpret(Packet(0, PP_NOTEOFF, 56, 0, 5)));
    EXPECT_EQ(Dump(), ""); // it found no slot

    PLAYPACKET copies = Packet(0, PP_RAWMIDI, 255, 3, 6);
    copies.count = 3;
    copies.value3 = 254;
    ASSERT_TRUE(Interpret(copies));
    ASSERT_TRUE(Interpret(Packet(0, PP_NOTEON, 70, 0, 6)));
    EXPECT_EQ(Dump(), "0 90 ch6 70 64\n"
                      "0 90 ch3 70 64\n");
}
