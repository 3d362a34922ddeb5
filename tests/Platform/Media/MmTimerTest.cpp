// The multimedia timer: the 32-bit millisecond time, one-shot events on the timer thread, re-arming and cancelling
// from inside a callback, and the manual clock that tests use.
#include "Platform/Media/MmTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

class MmTimerTest : public ::testing::Test {
protected:
    void SetUp() override { SetMmClock(&clock); }
    void TearDown() override { SetMmClock(nullptr); }
    ManualMmClock clock{5'000'000}; // 5000 ms
};

// The fields are atomic because on the real clock the callback runs on the timer thread while the
// test polls count.
struct Fired {
    std::atomic<int> count{0};
    std::atomic<DWORD> at{0};
    std::atomic<UINT> rearmed{0};
    std::atomic<int> rearms{0};
    std::atomic<MMRESULT> selfKill{TIMERR_NOCANDO};
};

// The time is stored before count goes up, so a test that sees the count also sees the time
// belonging to it.
void Record(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* f = reinterpret_cast<Fired*>(user);
    f->at = timeGetTime();
    ++f->count;
}

void RearmTwice(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* f = reinterpret_cast<Fired*>(user);
    f->selfKill = timeKillEvent(id); // its own one-shot is already gone
    ++f->count;
    // The old value of rearms is compared: 0 and 1 arm another event, 2 does not, which makes
    // three firings in all.
    if (f->rearms++ < 2)
        f->rearmed = timeSetEvent(4, 1, RearmTwice, user, TIME_ONESHOT);
}

// Cancels an event from inside a callback before it falls due, so Record must never run for it.
void CancelRearmed(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* f = reinterpret_cast<Fired*>(user);
    UINT next = timeSetEvent(1, 1, Record, user, TIME_ONESHOT);
    f->selfKill = timeKillEvent(next);
}

TEST_F(MmTimerTest, TimeIsTheClockInMillisecondsWrappingAt32Bits) {
    EXPECT_EQ(timeGetTime(), 5000u);
    clock.Advance(7);
    EXPECT_EQ(timeGetTime(), 5007u);
    // This is 2^32 + 3 milliseconds in microseconds; the 32-bit time keeps only the 3.
    ManualMmClock late{(int64_t(1) << 32) * 1000 + 3000};
    SetMmClock(&late);
    EXPECT_EQ(timeGetTime(), 3u);
}

TEST_F(MmTimerTest, OneShotFiresOnceAtItsDueTime) {
    Fired f;
    UINT id = timeSetEvent(10, 1, Record, reinterpret_cast<DWORD_PTR>(&f), TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    // Due at 5000 + 10 = 5010, so at 5009 nothing may have fired.
    clock.Advance(9);
    EXPECT_EQ(f.count, 0);
    clock.Advance(1);
    EXPECT_EQ(f.count, 1);
    EXPECT_EQ(f.at, 5010u);
    clock.Advance(100);
    EXPECT_EQ(f.count, 1);
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOCANDO);
}

TEST_F(MmTimerTest, AnEventArmedWithinAMillisecondFallsDueOnTheTick) {
    // Armed at 5000.6 ms, the event counts from the whole millisecond 5000 and is due at 5002.0,
    // not 5002.6. It is therefore still waiting at 5001.999.
    ManualMmClock within{5'000'600};
    SetMmClock(&within);
    Fired f;
    timeSetEvent(2, 1, Record, reinterpret_cast<DWORD_PTR>(&f), TIME_ONESHOT);
    ManualMmClock beforeTick{5'001'999};
    SetMmClock(&beforeTick);
    // Advancing by zero leaves the time alone but lets events that are due run.
    beforeTick.Advance(0);
    EXPECT_EQ(f.count, 0);
    ManualMmClock onTick{5'002'000};
    SetMmClock(&onTick);
    onTick.Advance(0);
    EXPECT_EQ(f.count, 1);
    EXPECT_EQ(f.at, 5002u);
    SetMmClock(&clock);
}

TEST_F(MmTimerTest, CallbacksRearmAndCancelFromInside) {
    Fired f;
    timeSetEvent(4, 1, RearmTwice, reinterpret_cast<DWORD_PTR>(&f), TIME_ONESHOT);
    // The firings come at 5004, 5008 and 5012; the two further steps show that no fourth follows.
    for (int i = 0; i < 5; ++i)
        clock.Advance(4);
    EXPECT_EQ(f.count, 3);
    EXPECT_EQ(f.selfKill, TIMERR_NOERROR);

    Fired g;
    timeSetEvent(1, 1, CancelRearmed, reinterpret_cast<DWORD_PTR>(&g), TIME_ONESHOT);
    // The outer event fires at 5001 and cancels one due at 5002; the next step passes that time.
    clock.Advance(1);
    clock.Advance(5);
    EXPECT_EQ(g.selfKill, TIMERR_NOERROR);
    EXPECT_EQ(g.count, 0);
}

TEST_F(MmTimerTest, KilledEventsNeverFireAndOddRequestsAreRefused) {
    Fired f;
    UINT id = timeSetEvent(3, 1, Record, reinterpret_cast<DWORD_PTR>(&f), TIME_ONESHOT);
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    clock.Advance(10);
    EXPECT_EQ(f.count, 0);
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOCANDO);
    // Periodic events and a null callback are refused with id 0, which is never the id of an armed
    // event.
    EXPECT_EQ(timeSetEvent(3, 1, Record, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(3, 1, nullptr, 0, TIME_ONESHOT), 0u);
    TIMECAPS caps{};
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
}

TEST(MmTimerRealClockTest, EventsFireAfterTheirDelayOnTheMonotonicClock) {
    Fired f;
    const DWORD start = timeGetTime();
    timeSetEvent(5, 1, Record, reinterpret_cast<DWORD_PTR>(&f), TIME_ONESHOT);
    // Waits for the timer thread with a bound, so an event that never fires fails the test and
    // does not hang it.
    for (int i = 0; i < 2000 && f.count == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(f.count, 1);
    // Unsigned subtraction stays right even if the 32-bit time wraps between the two readings.
    EXPECT_GE(f.at - start, 5u);
}

} // namespace
