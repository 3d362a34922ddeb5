// The play-packet queue: time order with late-delivery and push order at equal times, its capacity, peek and pop,
// withdrawal of a matching packet, and two threads that push and drain at once.
#include "Mensor/Play/PlayQueue.h"
#include "Mensor/Play/EngineQueues.h"
#include "Mensor/Play/ScvPlayList.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

PQPLAYPACKET Entry(int32_t time, int16_t key = 60, uint8_t kind = PlayPacketKind::PP_NOTEON, bool late = false) {
    PQPLAYPACKET e;
    e.packet.time = time;
    e.packet.value1 = key;
    e.packet.kind = kind;
    e.packet.flags = late ? PlayPacketFlag::kLateDelivery : 0;
    return e;
}

// Takes the entry by value because PushPlayPacket writes the order number into its argument; this
// lets tests pass a temporary.
bool Push(PQPLAYPACKET e) {
    return PushPlayPacket(e);
}

// Empties the queue in two steps per packet: a peek that copies the first packet and leaves it
// queued, then a removal without a copy. The peek fails once the queue is empty, which ends the
// loop.
std::vector<int32_t> DrainTimes() {
    std::vector<int32_t> times;
    PQPLAYPACKET e;
    while (GetPlayPacket(0, &e, true, true)) {
        times.push_back(e.packet.time);
        EXPECT_TRUE(GetPlayPacket(0, nullptr, false, true));
    }
    return times;
}

} // namespace

using PlayQueueTest = CleanStateTest;

TEST_F(PlayQueueTest, EarliestFirst) {
    EXPECT_FALSE(GetPlayPacket(0, nullptr, true, true));
    for (int32_t t : {30, 10, 20})
        ASSERT_TRUE(Push(Entry(t)));
    EXPECT_TRUE(GetPlayPacket(0, nullptr, true, true));
    EXPECT_EQ(PlayQueueCount(), 3);
    EXPECT_EQ(DrainTimes(), (std::vector<int32_t>{10, 20, 30}));

    // A fixed seed makes the sequence the same on each run; the unsigned arithmetic wraps by
    // definition. The first step gives 52332 after the shift, hence time 332. Times lie in 0 to
    // 999 and may repeat, which does no harm because only times are compared.
    uint32_t seed = 7;
    std::vector<int32_t> pushed;
    for (int i = 0; i < 500; ++i) {
        seed = seed * 1103515245 + 12345;
        pushed.push_back(static_cast<int32_t>(seed >> 16) % 1000);
        ASSERT_TRUE(Push(Entry(pushed.back())));
    }
    std::sort(pushed.begin(), pushed.end());
    EXPECT_EQ(DrainTimes(), pushed);
}

// At one time the late-delivery flag decides before the push order does: keys 2 and 3 overtake key
// 1, though it was pushed first, and 1 and 4 keep their own order behind them.
TEST_F(PlayQueueTest, EqualTimesLateDeliveryLastThenPushOrder) {
    for (auto [key, late] : {std::pair{1, true}, {2, false}, {3, false}, {4, true}})
        ASSERT_TRUE(Push(Entry(5, static_cast<int16_t>(key), PlayPacketKind::PP_NOTEON, late)));
    std::vector<int16_t> keys;
    PQPLAYPACKET e;
    // With the peek argument false, one call both copies the packet and removes it.
    while (GetPlayPacket(0, &e, false, true))
        keys.push_back(e.packet.value1);
    EXPECT_EQ(keys, (std::vector<int16_t>{2, 3, 1, 4}));
}

// The order number is written back into the caller's entry, so a and b can be checked without
// reading the queue.
TEST_F(PlayQueueTest, OrderNumbersStampTheCallerAndRestartAfterClear) {
    PQPLAYPACKET a = Entry(1), b = Entry(1);
    ASSERT_TRUE(PushPlayPacket(a));
    ASSERT_TRUE(PushPlayPacket(b));
    EXPECT_EQ(a.order, 0u);
    EXPECT_EQ(b.order, 1u);
    ClearPlayQueue();
    PQPLAYPACKET c = Entry(1);
    ASSERT_TRUE(PushPlayPacket(c));
    EXPECT_EQ(c.order, 0u);
}

// The application's start and exit leave an empty queue whose order numbers start again.
TEST_F(PlayQueueTest, EngineStartAndExitEmptyTheQueue) {
    // Both hooks have the same signature and must leave the same state, so one loop covers start
    // and exit.
    for (bool (*hook)() : {StartEngineQueues, StopEngineQueues}) {
        ASSERT_TRUE(Push(Entry(1)));
        EXPECT_TRUE(hook());
        EXPECT_EQ(PlayQueueCount(), 0);
        // If the hook had emptied the queue without restarting the numbers, this entry would get
        // order 1.
        PQPLAYPACKET e = Entry(2);
        ASSERT_TRUE(PushPlayPacket(e));
        EXPECT_EQ(e.order, 0u);
        ClearPlayQueue();
    }
    // The exit also empties the playback list of capture passes.
    PLAYPACKET captured;
    ASSERT_TRUE(GlobalPlayList().Add(captured));
    EXPECT_TRUE(StopEngineQueues());
    EXPECT_TRUE(GlobalPlayList().IsEmpty());
}

// Times compare by their 32-bit difference: a time just past the wrap precedes one just before it.
TEST_F(PlayQueueTest, PrecedesByTimeDifference) {
    EXPECT_TRUE(PlayPacketPrecedes(Entry(-1), Entry(0)));
    // 0x80000005 - 0x7FFFFFF0 is 21, a positive difference, so the first time precedes the second
    // even though the second is negative as a signed number. A plain signed comparison would
    // reverse them.
    EXPECT_TRUE(PlayPacketPrecedes(Entry(0x7FFFFFF0), Entry(static_cast<int32_t>(0x80000005))));
    PQPLAYPACKET a = Entry(3), b = Entry(3);
    a.order = 4;
    b.order = 4;
    EXPECT_TRUE(PlayPacketPrecedes(a, b)); // at most: equal order numbers precede each other
}

TEST_F(PlayQueueTest, NegativeTimeIsCopiedAsZeroAndStaysQueued) {
    ASSERT_TRUE(Push(Entry(-5)));
    ASSERT_TRUE(Push(Entry(0)));
    PQPLAYPACKET e;
    ASSERT_TRUE(GetPlayPacket(0, &e, true, true));
    EXPECT_EQ(e.packet.time, 0);
    // Both queued packets would now show time 0, so the order number is what identifies this one
    // as the packet pushed with -5.
    EXPECT_EQ(e.order, 0u);
    ASSERT_TRUE(GetPlayPacket(0, &e, true, true));
    EXPECT_EQ(e.order, 0u); // still first
    // Two packets are queued, so asking for number 2, counted from 0, finds nothing.
    EXPECT_FALSE(GetPlayPacket(2, &e, true, true));
}

TEST_F(PlayQueueTest, CapacityLimit) {
    int accepted = 0;
    while (Push(Entry(accepted)))
        ++accepted;
    EXPECT_EQ(accepted, 2339);
    EXPECT_TRUE(IsPlayQueueFull());
    EXPECT_TRUE(IsPlayQueueFullUnlocked());
    EXPECT_FALSE(Push(Entry(-1)));
    PQPLAYPACKET e;
    ASSERT_TRUE(GetPlayPacket(0, &e, true, true));
    EXPECT_EQ(e.packet.time, 0); // the refused push left the queue unchanged
    EXPECT_EQ(PlayQueueCount(), 2339);
    // Removing one packet makes room for exactly the push that follows.
    ASSERT_TRUE(GetPlayPacket(0, nullptr, false, true));
    EXPECT_TRUE(Push(Entry(1)));
    ClearPlayQueue();
    EXPECT_EQ(PlayQueueCount(), 0);
    EXPECT_FALSE(IsPlayQueueFull());
}

// The time window depends on the time asked for: at 0 it accepts 0 to 2, while at 100 it accepts
// one unit either way, 99 to 101.
TEST_F(PlayQueueTest, RemoveMatchingWindow) {
    using namespace PlayPacketKind;
    struct Case {
        int32_t asked;
        int32_t queued;
        bool matches;
    } cases[] = {{0, 0, true},     {0, 1, true},     {0, 2, true},     {0, 3, false},    {100, 99, true},
                 {100, 100, true}, {100, 101, true}, {100, 98, false}, {100, 102, false}};
    for (const Case& c : cases) {
        // A packet that did not match stays queued, so without this it could be found by the next
        // case.
        ClearPlayQueue();
        ASSERT_TRUE(Push(Entry(c.queued, 60, PP_NOTEOFF)));
        EXPECT_EQ(RemoveMatchingPlayPacket(c.asked, PP_NOTEOFF, 0, 0, 0, 60, 0, 0, 0) >= 0, c.matches)
            << c.asked << " " << c.queued;
    }
}

// Each refused call differs from the queued packet in the field named beside it and returns -1,
// leaving the packet in place for the next call. The last call names the matching values and
// returns its position, 0.
TEST_F(PlayQueueTest, RemoveMatchingFields) {
    using namespace PlayPacketKind;
    PQPLAYPACKET a = Entry(10, 60, PP_NOTEOFF);
    a.packet.route = 3;
    a.packet.count = 2;
    a.packet.value3 = 7;
    a.packet.flags = PlayPacketFlag::kAbsolute;
    ASSERT_TRUE(Push(a));
    EXPECT_EQ(RemoveMatchingPlayPacket(10, PP_NOTEOFF, 0, 3, 0, 61, 0, 0, 0), -1); // key
    EXPECT_EQ(RemoveMatchingPlayPacket(10, PP_NOTEON, 0, 3, 0, 60, 0, 0, 0), -1);  // kind
    EXPECT_EQ(RemoveMatchingPlayPacket(10, 0, 2, 3, 0, 60, 0, 0, 0), -1);          // value mode
    EXPECT_EQ(RemoveMatchingPlayPacket(10, 0, 0, 0, 0, 60, 0, 0, 0), -1);          // route is always compared
    EXPECT_EQ(RemoveMatchingPlayPacket(10, 0, 0, 3, 1, 60, 0, 0, 0), -1);          // count
    EXPECT_EQ(RemoveMatchingPlayPacket(10, 0, 0, 3, 0, 60, 0, 8, 0), -1);          // value3
    EXPECT_EQ(RemoveMatchingPlayPacket(10, PP_NOTEOFF, 1, 3, 2, 60, 0, 7, 0), 0);
    EXPECT_EQ(PlayQueueCount(), 0);

    // One of two matching packets goes, and the heap stays in order.
    for (int32_t t : {40, 10, 30, 10, 20})
        ASSERT_TRUE(Push(Entry(t, static_cast<int16_t>(t), PP_NOTEOFF)));
    // Two packets match and either may go, so only success is checked, not the position. The drain
    // then shows that taking one out of the middle did not disturb the order of the rest.
    EXPECT_GE(RemoveMatchingPlayPacket(10, PP_NOTEOFF, 0, 0, 0, 10, 0, 0, 0), 0);
    EXPECT_EQ(DrainTimes(), (std::vector<int32_t>{10, 20, 30, 40}));
}

// The generating thread pushes and withdraws while the timer thread peeks and pops under one hold of the lock:
// every packet is either sent once or withdrawn once.
TEST_F(PlayQueueTest, TwoThreadsLoseNothing) {
    constexpr int kPackets = 20000;
    std::atomic<bool> pushing{true};
    std::vector<int16_t> sent;
    std::vector<int16_t> withdrawn;
    std::thread timer([&] {
        PQPLAYPACKET e;
        for (;;) {
            // Read before the drain, not after it: when it is true, all pushes are already
            // finished, so the drain below takes whatever is left. Read afterwards, it could miss
            // packets pushed between the drain and the check.
            bool done = !pushing.load();
            LockPlayQueue();
            // The last argument is false because this thread already holds the lock. Holding it
            // across peek and removal keeps the other thread from withdrawing the packet just
            // copied, which would make the removal take a different one.
            while (GetPlayPacket(0, &e, true, false)) {
                sent.push_back(e.packet.value4);
                GetPlayPacket(0, nullptr, false, false);
            }
            UnlockPlayQueue();
            if (done)
                break;
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < kPackets; ++i) {
        PQPLAYPACKET e = Entry(i % 97, static_cast<int16_t>(i % 128),
                               (i % 2) ? PlayPacketKind::PP_NOTEOFF : PlayPacketKind::PP_NOTEON);
        // Gives each packet an identity of its own; the highest, 19999, fits in 16 bits.
        e.packet.value4 = static_cast<int16_t>(i);
        // The queue holds far fewer than 20000 packets, so a push can be refused until the timer
        // thread has drained some.
        while (!PushPlayPacket(e))
            std::this_thread::yield();
        // A withdrawal may fail because the timer thread has already sent the packet. Only a
        // successful one is recorded, so each number should end up in one of the two lists.
        if (i % 5 == 0 && RemoveMatchingPlayPacket(e.packet.time, e.packet.kind, 0, 0, 0, e.packet.value1, 0, 0,
                                                   e.packet.value4) >= 0)
            withdrawn.push_back(static_cast<int16_t>(i));
    }
    pushing = false;
    // After the join no other thread touches sent, so it can be read without the lock.
    timer.join();
    std::multiset<int> all(sent.begin(), sent.end());
    all.insert(withdrawn.begin(), withdrawn.end());
    // The total alone could hide one lost packet behind one sent twice; 20000 distinct numbers as
    // well rule that out.
    EXPECT_EQ(all.size(), static_cast<size_t>(kPackets));
    EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), static_cast<size_t>(kPackets));
}
