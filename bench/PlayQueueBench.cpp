// The play-packet queue (ours) against std::priority_queue of the same packets under a std::mutex (baseline):
// 1,000,000 pushes in random time order, each drained again, with about a thousand packets waiting.

#include "Mensor/Play/PlayQueue.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <queue>
#include <vector>

namespace {

// Feeds one prepared packet sequence to both queues and drains each completely in every iteration.
// Once the queue is filled, each push is followed by one take, and the remainder is drained after
// the last push. Packets are generated outside the timing loop.
constexpr int kPackets = 1000000;
constexpr int kWaiting = 1000;

std::vector<PQPLAYPACKET> Packets() {
    std::vector<PQPLAYPACKET> packets(kPackets);
    uint32_t seed = 12345;
    for (int i = 0; i < kPackets; ++i) {
        seed = seed * 1664525 + 1013904223;
        // The shift leaves 0 to 1023, so packet i gets a time from i to i + 1023. The first seed
        // becomes 87628868, which gives packet 0 time 20 and value1 68.
        packets[i].packet.time = i + static_cast<int32_t>(seed >> 22); // later on the whole, out of order locally
        packets[i].packet.value1 = static_cast<int16_t>(seed & 0x7F);
    }
    return packets;
}

// std::priority_queue keeps its greatest element on top, so the swapped arguments bring the
// earliest packet there.
struct Later {
    bool operator()(const PQPLAYPACKET& a, const PQPLAYPACKET& b) const { return PlayPacketPrecedes(b, a); }
};

struct Baseline {
    std::mutex lock;
    std::priority_queue<PQPLAYPACKET, std::vector<PQPLAYPACKET>, Later> queue;
    uint32_t order = 0;
    void Push(PQPLAYPACKET p) {
        std::lock_guard<std::mutex> guard(lock);
        // Numbered under the same lock as the push, so the numbers follow the order of insertion.
        p.order = order++;
        queue.push(p);
    }
    bool Take(PQPLAYPACKET& out) {
        std::lock_guard<std::mutex> guard(lock);
        // Checked under the lock that also covers top() and pop(), neither of which may be called
        // on an empty queue.
        if (queue.empty())
            return false;
        out = queue.top();
        queue.pop();
        return true;
    }
    int Count() {
        std::lock_guard<std::mutex> guard(lock);
        return static_cast<int>(queue.size());
    }
};

void Ours(benchmark::State& state) {
    std::vector<PQPLAYPACKET> packets = Packets();
    PQPLAYPACKET out;
    for (auto _ : state) {
        ClearPlayQueue();
        int waiting = 0;
        for (PQPLAYPACKET p : packets) {
            PushPlayPacket(p);
            // Push 1,001 triggers the first take, so 999,000 packets leave in this loop and 1,000
            // in the final drain.
            if (++waiting > kWaiting) {
                GetPlayPacket(0, &out, false, true);
                --waiting;
            }
        }
        while (GetPlayPacket(0, &out, false, true))
            benchmark::DoNotOptimize(out);
    }
}

void Base(benchmark::State& state) {
    std::vector<PQPLAYPACKET> packets = Packets();
    PQPLAYPACKET out;
    for (auto _ : state) {
        Baseline queue;
        int waiting = 0;
        for (const PQPLAYPACKET& p : packets) {
            queue.Push(p);
            if (++waiting > kWaiting) {
                queue.Take(out);
                --waiting;
            }
        }
        while (queue.Take(out))
            benchmark::DoNotOptimize(out);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("PlayQueue push and drain/ours", Ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlayQueue push and drain/baseline", Base)->Unit(benchmark::kMillisecond);
    return RunWithRatios(argc, argv);
}
