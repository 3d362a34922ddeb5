// The driver's queues, its tick on a manual clock, the input path and its filter, echo, external sync and taps,
// and the rule that the timer and the MIDI-in thread never wait for the driver lock: the timer postpones its tick,
// input goes to the input queue under that queue's own lock.
#include "DriverTestHost.h"
#include "Mensor/Util/Durations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <thread>

namespace {

// Packs a mark's data low byte first: the measure in data[0] and data[1], the value in data[2] to
// data[5]. Measure 7 becomes 07 00 and value 123456 (0x1E240) becomes 40 E2 01 00.
MIDIPACKET Mark(uint16_t flags, int32_t time, int32_t etime, uint16_t measure, int32_t value) {
    MIDIPACKET p{};
    p.flags = flags;
    p.time = time;
    p.etime = etime;
    p.data[0] = static_cast<uint8_t>(measure);
    p.data[1] = static_cast<uint8_t>(measure >> 8);
    for (int i = 0; i < 4; ++i)
        p.data[2 + i] = static_cast<uint8_t>(value >> (8 * i));
    return p;
}

TEST_F(MidiDriverTest, QueuesHoldOneLessThanTheirEntries) {
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    const MIDIPACKET p = Note(0x90, 60, 100);
    struct Case {
        int16_t entries;
        int holds;
    };
    // One entry stays unused, so a queue of 10 takes nine packets and refuses the tenth. The
    // report gives the entries asked for as capacity, not the number that fit.
    for (Case c : {Case{1, 0}, Case{2, 1}, Case{10, 9}}) {
        SCOPED_TRACE(c.entries);
        ASSERT_TRUE(ScvAllocMIDI(3, c.entries));
        for (int i = 0; i < c.holds; ++i)
            EXPECT_TRUE(ScvXmit(3, &p));
        EXPECT_FALSE(ScvXmit(3, &p));
        int16_t capacity = 0, count = 0;
        EXPECT_TRUE(ScvReportMQ(3, &capacity, &count));
        EXPECT_EQ(capacity, c.entries);
        EXPECT_EQ(count, c.holds);
    }
    // Allocating zero entries succeeds but leaves nothing to send to. Both outputs start at 7 to
    // show that a failing report still writes zeros into them.
    ASSERT_TRUE(ScvAllocMIDI(3, 0));
    EXPECT_FALSE(ScvXmit(3, &p));
    int16_t capacity = 7, count = 7;
    EXPECT_FALSE(ScvReportMQ(3, &capacity, &count));
    EXPECT_EQ(capacity, 0);
    EXPECT_EQ(count, 0);
}

TEST_F(MidiDriverTest, InputOverwritesTheOldestAndPeekLeavesThePacket) {
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    // Three entries hold two packets, so the third note has to push one out. Unlike an output
    // queue, which refuses a packet when full, the input queue gives up its oldest.
    ASSERT_TRUE(ScvAllocMIDI(kInputQueue, 3));
    for (uint8_t key : {60, 61, 62})
        ProcessMIDIInput(Note(0x90, key, 90), kInputFromMidi);
    MIDIPACKET a{}, b{};
    // With true the packet is copied out but stays queued, so both calls see key 61 and the count
    // remains 2. With false each call removes one, giving 61, then 62, then nothing.
    ASSERT_TRUE(ScvRcv(&a, true));
    ASSERT_TRUE(ScvRcv(&b, true));
    EXPECT_EQ(a.data[0], 61); // 60 was dropped for 62
    EXPECT_EQ(b.data[0], 61);
    int16_t capacity = 0, count = 0;
    ScvReportMQ(kInputQueue, &capacity, &count);
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(ScvRcv(&a, false));
    ASSERT_TRUE(ScvRcv(&a, false));
    EXPECT_EQ(a.data[0], 62);
    EXPECT_FALSE(ScvRcv(&a, false));
}

TEST_F(MidiDriverTest, DuePacketsLeaveInQueueOrderAndMarksNeverReachASlot) {
    WriteSettings("[SCVMIDI]\nMMESpeed=1\n");
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    // Each queue gets a different role: 1 and 2 hold notes due together, 3 a later note, 4 the
    // marks and meta packets, and 5 stays empty.
    for (int16_t q = 1; q <= 5; ++q)
        ASSERT_TRUE(ScvAllocMIDI(q, 16));
    ASSERT_TRUE(ScvStartMIDI(true));
    // Queue 2 before 1 in time; queue order decides among packets due in the same tick.
    MIDIPACKET late = Note(0x90, 70, 1, 20, 5);
    MIDIPACKET q2 = Note(0x90, 62, 1, 10, 2);
    MIDIPACKET q1 = Note(0x90, 61, 1, 10, 1);
    q1.etime = WHOLE;
    MIDIPACKET keep = Note(0x80, 61, 0, 10, 1);
    // The flag makes the driver ignore this packet's etime. Queue 1 must still report WHOLE from
    // the note before it, not 9999, after both have left.
    keep.flags = MidiPacketFlag::kKeepLastEtime;
    keep.etime = 9999;
    MIDIPACKET tempo{};
    tempo.time = 5;
    tempo.etime = HALF;
    tempo.status = DriverStatus::kMeta;
    tempo.data[0] = DriverStatus::kMetaTempo;
    tempo.data[4] = 2; // 2.0 etime units per ms, 16.16
    MIDIPACKET movie{};
    movie.time = 5;
    movie.flags = MidiPacketFlag::kMovieMarker;
    movie.status = DriverStatus::kMeta;
    movie.data[0] = DriverStatus::kMetaMovie;
    MIDIPACKET clockMark{};
    clockMark.time = 5;
    clockMark.status = DriverStatus::kClock;
    clockMark.data[0] = 1;
    ASSERT_TRUE(ScvXmit(1, &q1));
    ASSERT_TRUE(ScvXmit(1, &keep));
    ASSERT_TRUE(ScvXmit(2, &q2));
    ASSERT_TRUE(ScvXmit(3, &late));
    MIDIPACKET measure = Mark(MidiPacketFlag::kMeasureMark, 5, QUARTER, 7, 123456);
    MIDIPACKET aux = Mark(MidiPacketFlag::kAuxiliaryMark, 5, 0, 0, 9);
    for (const MIDIPACKET* p : {&measure, &aux, &tempo, &movie, &clockMark})
        ASSERT_TRUE(ScvXmit(4, p));

    // At 9 ms the five packets of queue 4, timed 5, are already due, yet the slot has received
    // nothing: they act inside the driver and are not transmitted. The notes timed 10 leave one
    // millisecond later.
    clock.Advance(9);
    EXPECT_TRUE(HostRecord().Sent().empty());
    clock.Advance(1);
    auto sent = HostRecord().Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].packet.data[0], 61);
    EXPECT_EQ(sent[1].packet.data[0], 61);
    EXPECT_EQ(sent[2].packet.data[0], 62);
    // Playback starts when timeGetTime reads 10000, so subtracting that compares both times on the
    // same scale. A note timed 10 must not be stamped earlier than 10010.
    for (const SentPacket& s : sent)
        EXPECT_LE(int32_t(s.packet.time), int32_t(s.at - 10000));
    EXPECT_EQ(HostRecord().movieStarts, 1);
    clock.Advance(10);
    sent = HostRecord().Sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3].packet.data[0], 70);

    int16_t markMeasure = 0, markAux = 0;
    int32_t markEtime = 0, markValue = 0, etimeNow = 0;
    // The outputs may all be null when just the return value, the etime last reached in the queue,
    // is wanted.
    EXPECT_EQ(ScvEtimeMIDI(1, nullptr, nullptr, nullptr, nullptr, nullptr), WHOLE);
    ScvEtimeMIDI(4, &markMeasure, &markEtime, &markValue, &etimeNow, &markAux);
    EXPECT_EQ(markMeasure, 7);
    EXPECT_EQ(markValue, 123456);
    EXPECT_EQ(markEtime, QUARTER);
    EXPECT_EQ(markAux, 9);
    // The tempo packet ties etime HALF to time 5 at 2 units per millisecond. The clock has moved 9
    // + 1 + 10 = 20 ms, so 15 ms have passed since and the result is HALF + 30.
    EXPECT_EQ(etimeNow, HALF + 2 * (20 - 5)); // the tempo marker set the time base
    EXPECT_TRUE(ScvXmitEmpty(false));
    ScvStopMIDI();
}

TEST_F(MidiDriverTest, TheTimerFiresEveryPeriodWithEmptyQueues) {
    WriteSettings("[SCVMIDI]\nMMESpeed=4\n");
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_TRUE(ScvStartMIDI(true));
    // With a period of 4 ms, each step of 4 ms is one tick, and each tick asks the host once to
    // place packets even though no queue exists. The 40 ms after the stop would add ten more if
    // the timer still ran.
    for (int i = 0; i < 10; ++i)
        clock.Advance(4);
    EXPECT_EQ(HostRecord().placements, 10);
    ScvStopMIDI();
    clock.Advance(40);
    EXPECT_EQ(HostRecord().placements, 10);
}

TEST_F(MidiDriverTest, SendBackAndApprovalKeepPacketsFromTheSlots) {
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_TRUE(ScvStartMIDI(false));
    ScvSetSendBackDataON();
    MIDIPACKET p = Note(0x90, 60, 1);
    // ScvXmit reports success although the host refuses the packet, so the return value does not
    // tell whether it was played. The approval count and the empty list do.
    EXPECT_TRUE(ScvXmit(kSendNow, &p));
    EXPECT_EQ(HostRecord().approvals, 1);
    EXPECT_TRUE(HostRecord().Sent().empty());
    ScvSetSendBackDataOFF();
    // With send-back off, this virtual channel alone is enough to make the packet wait for the
    // host's approval. The same packet is held while approve is false and sent once it is true.
    p.virtChannel = kApprovalVirtualChannel;
    EXPECT_TRUE(ScvXmit(kSendNow, &p));
    EXPECT_TRUE(HostRecord().Sent().empty());
    HostRecord().approve = true;
    EXPECT_TRUE(ScvXmit(kSendNow, &p));
    EXPECT_EQ(HostRecord().Sent().size(), 1u);
}

// The channels of a slot that the virtual instruments play reach them instead of the ports.
TEST_F(MidiDriverTest, TheVirtualInstrumentsTakeTheChannelsOfTheirSlot) {
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_TRUE(ScvStartMIDI(false));
    HostRecord().instrumentSlot = 1;
    // Channels 17 and 31 fall in slot 1 and go to the instruments; channel 2 falls in slot 0 and
    // is the one packet the ports receive.
    for (int16_t channel : {int16_t{17}, int16_t{2}, int16_t{31}}) {
        MIDIPACKET p = Note(0x90, 60, 1, 0, channel);
        EXPECT_TRUE(ScvXmit(kSendNow, &p));
    }
    EXPECT_EQ(HostRecord().toInstruments, 2);
    const auto sent = HostRecord().Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].packet.virtChannel, 2);
}

TEST_F(MidiDriverTest, TheInputFilterAndEcho) {
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_TRUE(ScvAllocMIDI(kInputQueue, 16));
    ASSERT_TRUE(ScvEchoMIDI(true, nullptr));
    HostRecord().echoChannel = 9;
    MIDIPACKET sensing{};
    sensing.status = DriverStatus::kActiveSensing;
    // Active sensing is dropped before both the queue and the echo, even though echo is on and no
    // filter is set.
    ProcessMIDIInput(sensing, kInputFromMidi);
    int16_t capacity = 0, count = 0;
    ScvReportMQ(kInputQueue, &capacity, &count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(HostRecord().Sent().empty());

    // The bit is the status's high nibble less 8, so 0x90 is bit 1. The filter affects queueing
    // alone: the note-on is missing from the queue but is still echoed, on the channel the host
    // chose.
    ScvFilterMIDI(1u << 1, 0); // note-ons are not queued
    ProcessMIDIInput(Note(0x90, 60, 80), kInputFromMidi);
    ProcessMIDIInput(Note(0x80, 60, 0), kInputFromMidi);
    ScvReportMQ(kInputQueue, &capacity, &count);
    EXPECT_EQ(count, 1);
    auto sent = HostRecord().Sent();
    ASSERT_EQ(sent.size(), 2u); // both echoed
    EXPECT_EQ(sent[0].packet.virtChannel, 9);

    // Bit 7 of the first mask stands for statuses 0xF0 and up, and the second mask then selects
    // among them by low nibble. Bit 8 matches the clock, 0xF8, so the start message still passes
    // and the count rises from 1 to 2.
    ScvFilterMIDI(1u << 7, 1u << 8); // system messages: only the clock is held back
    MIDIPACKET tick{};
    tick.status = DriverStatus::kClock;
    MIDIPACKET start{};
    start.status = DriverStatus::kStart;
    ProcessMIDIInput(tick, kInputFromMidi);
    ProcessMIDIInput(start, kInputFromMidi);
    ScvReportMQ(kInputQueue, &capacity, &count);
    EXPECT_EQ(count, 2);
}

TEST_F(MidiDriverTest, MidiClockSyncPlaysNothingBeforeTheFirstClock) {
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_TRUE(ScvAllocMIDI(1, 8));
    ScvSyncMIDI(SyncMode::kMidiClock);
    ASSERT_TRUE(ScvStartMIDI(true));
    // MIDI clock runs at 24 per quarter, so a half note is 48 clocks. At 128 / 3 time units per
    // clock the position is 2048.
    ScvSetMIDITimer(HALF); // two quarters: 48 clocks
    MIDIPACKET p = Note(0x90, 60, 1, 0);
    ASSERT_TRUE(ScvXmit(1, &p));
    MIDIPACKET start{};
    start.status = DriverStatus::kStart;
    ProcessMIDIInput(start, kInputFromMidi);
    // The note is timed 0, well before position 2048, yet a start message alone does not release
    // it. The time also stays at 2048 through these 20 ms, because it does not run on until the
    // first clock arrives.
    clock.Advance(20);
    EXPECT_TRUE(HostRecord().Sent().empty());
    EXPECT_EQ(ScvTimeMIDI(false), 48 * 128 / 3);
    MIDIPACKET tick{};
    tick.status = DriverStatus::kClock;
    ProcessMIDIInput(tick, kInputFromMidi);
    clock.Advance(5);
    EXPECT_EQ(HostRecord().Sent().size(), 1u);
    ScvStopMIDI();
}

TEST_F(MidiDriverTest, TapsMakeTempoPacketsAndOtherKeysStayInput) {
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_TRUE(ScvAllocMIDI(kInputQueue, 32));
    ScvSyncMIDI(SyncMode::kTap);
    SYNCOPTIONS options{};
    options.beatSource = -1;
    // One count-in tap: the first tap gives the start packet, the second gives nothing to the
    // queue, and the third gives the tempo. Together with key 61 that makes the three packets
    // expected below.
    options.countInTaps = 1;
    ScvSetSyncOptions(&options);
    ASSERT_TRUE(ScvStartMIDI(true));
    ProcessMIDIInput(Note(0x90, 60, 90), kInputFromMidi); // count-in: the start packet
    clock.Advance(500);
    ProcessMIDIInput(Note(0x90, 60, 90), kInputFromMidi); // running
    clock.Advance(500);
    ProcessMIDIInput(Note(0x90, 60, 90), kInputFromMidi); // 500 ms per quarter: 120 bpm
    ProcessMIDIInput(Note(0x80, 60, 0), kInputFromMidi);  // a tap's release is consumed
    ProcessMIDIInput(Note(0x90, 61, 90), kInputFromMidi); // not a tap key
    std::vector<MIDIPACKET> got;
    MIDIPACKET p;
    while (ScvRcv(&p, false))
        got.push_back(p);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].data[0], DriverStatus::kMetaMovie);
    EXPECT_EQ(got[1].status, DriverStatus::kMeta);
    EXPECT_EQ(got[1].data[0], DriverStatus::kMetaTempo);
    // The tempo is microseconds per quarter in three bytes, high byte first, as in a MIDI file.
    // 500000 is 0x07A120, so data[2] to data[4] hold 07, A1 and 20.
    EXPECT_EQ(got[1].data[2] << 16 | got[1].data[3] << 8 | got[1].data[4], 500000);
    EXPECT_EQ(got[2].data[0], 61);

    // After a pause of an hour the tempo rounds to 0 bpm: the slowest tempo, no division by zero.
    clock.Advance(3600 * 1000);
    ProcessMIDIInput(Note(0x90, 60, 90), kInputFromMidi);
    ASSERT_TRUE(ScvRcv(&p, false));
    EXPECT_EQ(p.data[2] << 16 | p.data[3] << 8 | p.data[4], 0xFFFFFF);
    ScvStopMIDI();
}

TEST_F(MidiDriverTest, APacketToSendAtOnceQueuedDuringATickStillLeavesAndTheTimerKeepsTicking) {
    WriteSettings("[SCVMIDI]\nMMESpeed=1\n");
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_TRUE(ScvAllocMIDI(1, 16));
    ASSERT_TRUE(ScvAllocMIDI(2, 16));
    ASSERT_TRUE(ScvStartMIDI(true));
    // While the tick sends queue 2's note, a packet timed "at once" (the earliest time) lands in queue 1, which the
    // tick has already passed: as the player's tempo marker does when the generating thread sends it meanwhile.
    MIDIPACKET atOnce = Note(0x90, 72, 1, std::numeric_limits<int32_t>::min());
    // The slot calls this while the driver is inside its tick, so ScvXmit has to work from within
    // a transmit. The test for key 60 keeps the packet with key 72 from queueing itself again when
    // it is sent in turn.
    HostRecord().onTransmit = [&](const MIDIPACKET& p) {
        if (p.data[0] == 60)
            ScvXmit(1, &atOnce);
    };
    MIDIPACKET due = Note(0x90, 60, 1, 5);
    MIDIPACKET later = Note(0x90, 64, 1, 30);
    ASSERT_TRUE(ScvXmit(2, &due));
    ASSERT_TRUE(ScvXmit(2, &later));
    // This covers the tick at 5 that sends key 60; the step after it gives the driver a further
    // tick in which to find key 72 in queue 1.
    clock.Advance(6);
    clock.Advance(1);
    auto sent = HostRecord().Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].packet.data[0], 72);
    // Key 64 is due at 30 and the clock now reaches 37. If the extreme time of the packet before
    // had upset the timer's next tick, this note would not leave.
    clock.Advance(30);
    sent = HostRecord().Sent();
    ASSERT_EQ(sent.size(), 3u) << "the timer still ticks after it";
    EXPECT_EQ(sent[2].packet.data[0], 64);
    ScvStopMIDI();
}

TEST_F(MidiDriverTest, TheTimerOnlyTriesTheDriverLockAndInputIsQueuedMeanwhile) {
    WriteSettings("[SCVMIDI]\nMMESpeed=1\n");
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_TRUE(ScvAllocMIDI(kInputQueue, 16));
    ASSERT_TRUE(ScvAllocMIDI(1, 16));
    ASSERT_TRUE(ScvStartMIDI(true));
    std::promise<void> inside, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> holding{false};
    HostRecord().onTransmit = [&](const MIDIPACKET& p) {
        // The exchange lets just the first such packet block. A second set_value on the same
        // promise would throw.
        if (p.data[0] == 100 && !holding.exchange(true)) {
            inside.set_value();
            released.wait();
        }
    };
    MIDIPACKET holder = Note(0x90, 100, 1);
    std::thread ui([&] { ScvXmit(kSendNow, &holder); }); // holds the driver lock inside the slot
    inside.get_future().wait();
    MIDIPACKET due = Note(0x90, 64, 1, 0);
    // The other thread holds the driver lock here, so queueing a packet must not need it;
    // otherwise this call would never return.
    ASSERT_TRUE(ScvXmit(1, &due));
    // Ticks run on the thread that calls Advance, so a tick that waited for the lock would hang
    // the test at this line.
    clock.Advance(3); // ticks are postponed, not blocked
    ProcessMIDIInput(Note(0x90, 65, 1), kInputFromMidi);
    MIDIPACKET received{};
    EXPECT_TRUE(ScvRcv(&received, false)) << "input has the input queue's own lock";
    EXPECT_EQ(received.data[0], 65);
    // Still empty, because the recording slot lists the held packet after the callback returns.
    EXPECT_EQ(HostRecord().Sent().size(), 0u);
    release.set_value();
    ui.join();
    // One more tick picks up the postponed note. Key 100 was listed when its callback ended, so
    // key 64 comes second.
    clock.Advance(1);
    auto sent = HostRecord().Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].packet.data[0], 64);
    ScvStopMIDI();
}

TEST_F(MidiDriverTest, InputArrivingWhileATickHoldsTheDriverLockIsQueuedInFullAndInOrder) {
    WriteSettings("[SCVMIDI]\nMMESpeed=1\n");
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    constexpr int kEvents = 100;
    // One entry more than the events, since a queue holds one less than its entries. With fewer,
    // the oldest input would be overwritten and the count would fall short.
    ASSERT_TRUE(ScvAllocMIDI(kInputQueue, kEvents + 1));
    ASSERT_TRUE(ScvAllocMIDI(1, 16));
    ASSERT_TRUE(ScvStartMIDI(true));
    std::promise<void> inside, release;
    std::shared_future<void> released = release.get_future().share();
    HostRecord().onTransmit = [&](const MIDIPACKET& p) {
        // The input below uses keys 0 to 99, so 100 belongs to the blocked note alone.
        if (p.data[0] == 100) {
            inside.set_value();
            released.wait();
        }
    };
    MIDIPACKET due = Note(0x90, 100, 1, 0);
    ASSERT_TRUE(ScvXmit(1, &due));
    // The timer thread's tick sends the due packet and holds the driver lock while the slot has it.
    std::thread timer([&] { clock.Advance(1); });
    inside.get_future().wait();
    auto input = std::async(std::launch::async, [] {
        for (int key = 0; key < kEvents; ++key)
            ProcessMIDIInput(Note(0x90, static_cast<uint8_t>(key), 64), kInputFromMidi);
    });
    // The result and the count are taken while the tick is still held, which is what the test is
    // about. The checks wait until the slot is released and both threads have ended: without the
    // release, timer.join() would never return.
    const bool inputDone = input.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    int16_t capacity = 0, count = 0;
    ScvReportMQ(kInputQueue, &capacity, &count);
    release.set_value();
    timer.join();
    input.get();
    EXPECT_TRUE(inputDone) << "the input waited for the tick";
    EXPECT_EQ(count, kEvents) << "input queued while the tick held the driver lock";
    for (int key = 0; key < kEvents; ++key) {
        MIDIPACKET p{};
        ASSERT_TRUE(ScvRcv(&p, false));
        EXPECT_EQ(p.data[0], key);
    }
    ASSERT_EQ(HostRecord().Sent().size(), 1u);
    ScvStopMIDI();
}

TEST_F(MidiDriverTest, DrainWaitFailsOnlyAfterFiveSecondsWithoutProgress) {
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_TRUE(ScvAllocMIDI(2, 8));
    // Playback is never started and the note is timed far ahead, so the queue cannot make
    // progress.
    MIDIPACKET p = Note(0x90, 60, 1, 1000000);
    ASSERT_TRUE(ScvXmit(2, &p));
    EXPECT_FALSE(ScvXmitEmpty(false));
    const DWORD before = timeGetTime();
    auto waiting = std::async(std::launch::async, [] { return ScvXmitEmpty(true); });
    int steps = 0;
    // Each round gives the waiting thread a real millisecond and then moves the driver's clock by
    // 100 ms, so 50 rounds reach the limit of 5000. The cap of 1000 rounds keeps a wait that never
    // ends from looping here forever.
    while (waiting.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready && steps++ < 1000)
        clock.Advance(100);
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
    EXPECT_GE(timeGetTime() - before, 5000u);
}

// A clock that stands still (a stepped one that only the waiting thread would move) still ends the wait.
TEST_F(MidiDriverTest, DrainWaitEndsInRealTimeWhenTheDriversClockStandsStill) {
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_TRUE(ScvAllocMIDI(2, 8));
    MIDIPACKET p = Note(0x90, 60, 1, 1000000);
    ASSERT_TRUE(ScvXmit(2, &p));
    const auto before = std::chrono::steady_clock::now();
    // The manual clock is not advanced while this runs, so the wait must end by real time, and no
    // sooner than five seconds.
    auto waiting = std::async(std::launch::async, [] { return ScvXmitEmpty(true); });
    const bool ended = waiting.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!ended)
        clock.Advance(10000); // a wait on the driver's clock alone ends now: the case fails instead of hanging
    EXPECT_TRUE(ended);
    EXPECT_FALSE(waiting.get());
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(5000));
}

TEST_F(MidiDriverTest, InitialisingTwiceAndTheSettingsFile) {
    WriteSettings("[SCVMIDI]\nMMESpeed=-3\n");
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    // A period below 1 ms is raised to 1.
    EXPECT_EQ(MMESpeed(), 1);
    // The second call changes nothing: the settings path checked next still lies in the fixture's
    // folder and not in the one passed here.
    EXPECT_EQ(MIDISysInit(false, true, true, true, u"/elsewhere"), DriverResult::kAlreadyInitialised);
    WCHAR path[300];
    ScvGetMIDIIniFilePath(path, 300);
    EXPECT_EQ(std::u16string(path), folder.WideFile("SCVMIDI.INI"));
    // Five characters of room give four of the path and the terminating zero.
    WCHAR cut[5];
    ScvGetMIDIIniFilePath(cut, 5);
    EXPECT_EQ(std::u16string(cut).size(), 4u);
    WCHAR name[40];
    EXPECT_EQ(ScvMIDIDriverVersion(name, 40), kMidiDriverVersion);
    EXPECT_EQ(std::u16string(name), kMidiDriverName);
    // The version can be asked for without a name buffer.
    EXPECT_EQ(ScvMIDIDriverVersion(nullptr, 0), kMidiDriverVersion);
    EXPECT_EQ(ScvResoMIDI(), 1000);
    CloseMIDIDriver();
    EXPECT_EQ(ScvTimeMIDI(false), 0);

    // The settings are read again at each opening. With no entry the period is the default of 4,
    // not the 1 left from before.
    WriteSettings("");
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    EXPECT_EQ(MMESpeed(), 4);
    EXPECT_FALSE(GetUsePitchInput());
}

TEST_F(MidiDriverTest, KillSilencesEveryChannelAndEmptiesTheOutputQueues) {
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_TRUE(ScvAllocMIDI(3, 8));
    ASSERT_TRUE(ScvStartMIDI(false));
    MIDIPACKET p = Note(0x90, 60, 1, 50);
    ASSERT_TRUE(ScvXmit(3, &p));
    ScvKillMIDI(true);
    EXPECT_TRUE(ScvXmitEmpty(false));
    // The queued note is discarded, not sent early: the five packets are all the driver's own,
    // addressed to all channels at once.
    auto sent = HostRecord().Sent();
    ASSERT_EQ(sent.size(), 5u);
    for (const SentPacket& s : sent)
        EXPECT_EQ(s.packet.virtChannel, kAllVirtualChannels);
    // In MIDI, controller 64 is the sustain pedal and 123 is all notes off, so held notes are let
    // go first. The pitch bend's high byte 0x40 gives 0x40 * 128 = 8192, the centre position.
    EXPECT_EQ(sent[0].packet.data[0], 64);
    EXPECT_EQ(sent[1].packet.data[0], 123);
    EXPECT_EQ(sent[2].packet.status, DriverStatus::kPitchBend);
    EXPECT_EQ(sent[2].packet.data[1], 0x40);
}

} // namespace
