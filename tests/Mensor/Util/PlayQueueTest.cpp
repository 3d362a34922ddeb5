/*
 * Checks the shared, bounded queue of play packets. Packets leave by earliest time, then unflagged
 * before flagged, then in order of pushing; they can also be withdrawn by their properties or
 * taken only if a callback agrees. The queue is reached through free functions, so the counts here
 * rely on each test starting with it empty. The last test runs a pushing and a draining thread
 * against each other.
 */
#include "Mensor/Util/PlayQueue.h"
#include "support/CleanState.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

PQPLAYPACKET Packet(int32_t time, uint16_t key = 60, uint8_t status = 0x90, bool late = false) {
    PQPLAYPACKET p;
    p.time = time;
    p.key = key;
    p.status = status;
    // The order flag shares its field with the kind, so these packets have kind 0.
    p.kindAndOrder = late ? PQPLAYPACKET::kPlayPacketOrderFlag : 0;
    return p;
}

std::vector<int32_t> DrainTimes() {
    std::vector<int32_t> times;
    PQPLAYPACKET p;
    // With the third argument true the packet is only looked at and stays queued. The call inside
    // the loop, with false, removes it; without that the loop would never end. The output pointer
    // may be null in both uses.
    while (GetPlayPacket(0, &p, true, true)) {
        times.push_back(p.time);
        EXPECT_TRUE(GetPlayPacket(0, nullptr, false, true));
    }
    return times;
}

} // namespace

using PlayQueueTest = CleanStateTest;

TEST_F(PlayQueueTest, EarliestFirst) {
    PQPLAYPACKET fresh;
    EXPECT_EQ(fresh.word8, -2);
    EXPECT_FALSE(GetPlayPacket(0, nullptr, true, true));
    for (int32_t t : {30, 10, 20})
        ASSERT_TRUE(PushPlayPacket(Packet(t)));
    EXPECT_TRUE(GetPlayPacket(0, nullptr, true, true));
    EXPECT_EQ(PlayQueueCount(), 3);
    EXPECT_EQ(DrainTimes(), (std::vector<int32_t>{10, 20, 30}));

    // A larger random set comes out sorted.
    uint32_t seed = 7;
    std::vector<int32_t> pushed;
    for (int i = 0; i < 500; ++i) {
        // Unsigned arithmetic wraps by definition, and the fixed seed gives the same sequence in
        // every run.
        seed = seed * 1103515245 + 12345;
        // The upper 16 bits are never negative, so the times lie in 0 to 999. Repeated times do no
        // harm, as only times are compared.
        pushed.push_back(static_cast<int32_t>(seed >> 16) % 1000);
        ASSERT_TRUE(PushPlayPacket(Packet(pushed.back())));
    }
    std::sort(pushed.begin(), pushed.end());
    EXPECT_EQ(DrainTimes(), pushed);
}

TEST_F(PlayQueueTest, TiesByOrderFlagThenFirstIn) {
    // All four share time 5. The flagged packets 1 and 4 must wait for 2 and 3, although 1 was
    // pushed first, and each pair keeps its order of pushing.
    ASSERT_TRUE(PushPlayPacket(Packet(5, 1, 0x90, true)));
    ASSERT_TRUE(PushPlayPacket(Packet(5, 2, 0x90, false)));
    ASSERT_TRUE(PushPlayPacket(Packet(5, 3, 0x90, false)));
    ASSERT_TRUE(PushPlayPacket(Packet(5, 4, 0x90, true)));
    std::vector<uint16_t> keys;
    PQPLAYPACKET p;
    while (GetPlayPacket(0, &p, false, true))
        keys.push_back(p.key);
    EXPECT_EQ(keys, (std::vector<uint16_t>{2, 3, 1, 4}));
}

TEST_F(PlayQueueTest, NegativeTimeIsGivenAsZero) {
    ASSERT_TRUE(PushPlayPacket(Packet(-5)));
    PQPLAYPACKET p;
    ASSERT_TRUE(GetPlayPacket(0, &p, false, true));
    EXPECT_EQ(p.time, 0);
}

TEST_F(PlayQueueTest, CapacityLimit) {
    int accepted = 0;
    while (PushPlayPacket(Packet(accepted)))
        ++accepted;
    EXPECT_EQ(accepted, 2339);
    EXPECT_TRUE(IsPlayQueueFull());
    EXPECT_TRUE(IsPlayQueueFullUnlocked());
    EXPECT_FALSE(PushPlayPacket(Packet(1)));
    // Removing one packet without asking for its content frees exactly the place that the next
    // push needs.
    ASSERT_TRUE(GetPlayPacket(0, nullptr, false, true));
    EXPECT_TRUE(PushPlayPacket(Packet(1)));
    ClearPlayQueue();
    EXPECT_EQ(PlayQueueCount(), 0);
    EXPECT_FALSE(IsPlayQueueFull());
}

TEST_F(PlayQueueTest, RemoveMatching) {
    const uint16_t anyIds[4] = {0, 0, 0, 0};
    // The time may differ by one: asked for 10, packets at 9 to 11 match, while 8 and 12 do not.
    // Asked for 0, a packet at 2 still matches and 3 does not.
    struct Case {
        int32_t asked;
        int32_t packet;
        bool matches;
    } cases[] = {{0, 0, true},   {0, 1, true},   {0, 2, true},   {0, 3, false},  {10, 9, true},
                 {10, 10, true}, {10, 11, true}, {10, 8, false}, {10, 12, false}};
    for (const Case& c : cases) {
        ClearPlayQueue();
        ASSERT_TRUE(PushPlayPacket(Packet(c.packet, 60, 0x80)));
        // -1 means that nothing matched; any result from 0 up is a success.
        EXPECT_EQ(RemoveMatchingPlayPacket(c.asked, 0x80, 0, 60, 0, anyIds) >= 0, c.matches)
            << c.asked << " " << c.packet;
    }

    ClearPlayQueue();
    PQPLAYPACKET a = Packet(10, 60, 0x80);
    a.ids[1] = 7;
    a.kindAndOrder = 2;
    a.data = 5;
    ASSERT_TRUE(PushPlayPacket(a));
    const uint16_t other[4] = {0, 8, 0, 0};
    const uint16_t same[4] = {0, 7, 0, 0};
    EXPECT_EQ(RemoveMatchingPlayPacket(10, 0x80, 0, 61, 0, anyIds), -1); // key differs
    EXPECT_EQ(RemoveMatchingPlayPacket(10, 0x90, 0, 60, 0, anyIds), -1); // status differs
    EXPECT_EQ(RemoveMatchingPlayPacket(10, 0x80, 1, 60, 0, anyIds), -1); // kind differs
    EXPECT_EQ(RemoveMatchingPlayPacket(10, 0x80, 0, 60, 6, anyIds), -1); // data differs
    EXPECT_EQ(RemoveMatchingPlayPacket(10, 0x80, 0, 60, 0, other), -1);
    // Status 0 in the request accepts the packet's 0x80, while kind 2, data 5 and id 7 agree with
    // it. The earlier refusals must have left the packet queued for this to succeed.
    EXPECT_EQ(RemoveMatchingPlayPacket(10, 0, 2, 60, 5, same), 0);
    EXPECT_EQ(PlayQueueCount(), 0);

    // The last pushed of two matching packets is withdrawn, and the heap stays in order.
    for (int32_t t : {40, 10, 30, 10, 20})
        ASSERT_TRUE(PushPlayPacket(Packet(t, static_cast<uint16_t>(t), 0x80)));
    // Both packets at time 10 fit the request, but one call withdraws only one, so a single 10 is
    // left in the drained times.
    EXPECT_GE(RemoveMatchingPlayPacket(10, 0x80, 0, 10, 0, anyIds), 0);
    EXPECT_EQ(DrainTimes(), (std::vector<int32_t>{10, 20, 30, 40}));
}

TEST_F(PlayQueueTest, TakeOnlyWhatIsDue) {
    ASSERT_TRUE(PushPlayPacket(Packet(50)));
    int32_t window = 40;
    // The callback gets the packet and the caller's pointer. If it returns false, the packet stays
    // in the queue, as the count of 1 shows.
    auto due = [](const PQPLAYPACKET& p, void* w) { return p.time <= *static_cast<int32_t*>(w); };
    PQPLAYPACKET p;
    EXPECT_FALSE(TakePlayPacketIf(due, &window, &p));
    EXPECT_EQ(PlayQueueCount(), 1);
    window = 50;
    ASSERT_TRUE(TakePlayPacketIf(due, &window, &p));
    EXPECT_EQ(p.time, 50);
    EXPECT_FALSE(TakePlayPacketIf(due, &window, &p));
}

// Playback pushes note-ons and note-offs and withdraws some note-offs while the driver drains: every packet is
// either sent once or withdrawn once, never lost or sent twice.
TEST_F(PlayQueueTest, TwoThreadsLoseNothing) {
    // Far more than the 2339 packets the queue holds, so the pusher may have to wait, yet few
    // enough for each number to fit in 16 bits.
    constexpr int kPackets = 20000;
    std::atomic<bool> pushing{true};
    // Only the driver appends to sent and only the main thread to withdrawn. Both are read after
    // the join, so they need no lock.
    std::vector<uint16_t> sent;
    std::vector<uint16_t> withdrawn;
    std::thread driver([&] {
        auto due = [](const PQPLAYPACKET&, void*) { return true; };
        PQPLAYPACKET p;
        for (;;) {
            // The flag is read before the drain. If it shows that pushing has ended, the drain
            // that follows sees every remaining packet; read afterwards, it could miss packets
            // pushed in between.
            bool done = !pushing.load();
            while (TakePlayPacketIf(due, nullptr, &p))
                sent.push_back(p.ids[0]);
            if (done)
                break;
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < kPackets; ++i) {
        PQPLAYPACKET p = Packet(i % 97, static_cast<uint16_t>(i % 128), (i % 2) ? 0x80 : 0x90);
        p.ids[0] = static_cast<uint16_t>(i);
        p.ids[1] = 1;
        // A refused push means a full queue, so the thread gives way until the driver has made
        // room.
        while (!PushPlayPacket(p))
            std::this_thread::yield();
        if (i % 5 == 0) {
            // A zero id matches any id, so only ids[0] identifies the packet. For packet 0 it is
            // zero too, but no other packet has been pushed by then.
            uint16_t ids[4] = {static_cast<uint16_t>(i), 0, 0, 0};
            // The driver may already have taken the packet. The call then finds nothing, and the
            // packet counts as sent.
            if (RemoveMatchingPlayPacket(p.time, p.status, 0, p.key, 0, ids) >= 0)
                withdrawn.push_back(static_cast<uint16_t>(i));
        }
    }
    pushing = false;
    driver.join();
    // The multiset keeps repeats, so its size gives the total of sent and withdrawn packets. A
    // lost packet and a doubled one could cancel out there, which is why the distinct numbers are
    // counted as well.
    std::multiset<int> all(sent.begin(), sent.end());
    all.insert(withdrawn.begin(), withdrawn.end());
    EXPECT_EQ(all.size(), static_cast<size_t>(kPackets));
    std::set<int> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kPackets)); // none twice
}
