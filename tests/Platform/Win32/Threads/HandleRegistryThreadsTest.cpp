#include "Platform/Win32/HandleRegistry.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Two threads register and free at once while a third looks their handles up: every handle a thread got is its
// own object's until that thread frees it, and refused afterwards, whichever slot the other thread reused.
TEST(HandleRegistryThreadsTest, TwoThreadsRegisterAndFreeWhileAThirdLooksUp) {
    HandleRegistry<int> registry(64);
    constexpr int kRounds = 20000;
    std::atomic<uint32_t> published{0};
    std::atomic<bool> done{false};
    std::atomic<int> faults{0};
    auto worker = [&](int id) {
        std::vector<uint32_t> freed;
        for (int round = 0; round < kRounds; ++round) {
            const int value = id * kRounds + round;
            const uint32_t handle = registry.Register(value);
            if (handle == 0 || registry.Find(handle) != value)
                ++faults;
            published.store(handle);
            if (registry.Free(handle) != value)
                ++faults;
            if (registry.Find(handle) || registry.Free(handle))
                ++faults;
            if (round % 64 == 0)
                freed.push_back(handle);
        }
        for (uint32_t handle : freed)
            if (registry.Find(handle))
                ++faults;
    };
    std::thread looker([&] {
        while (!done.load())
            if (const std::optional<int> found = registry.Find(published.load());
                found && (*found < 0 || *found >= 2 * kRounds))
                ++faults;
    });
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    done.store(true);
    looker.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(registry.Count(), 0u);
}

} // namespace
