/*
 * Exercises the semaphore calls first on one thread, where the count can be followed step by step,
 * and then across threads. The single-threaded tests use waits of 0 or 5 milliseconds, so they
 * cannot hang; the threaded ones wait without limit and rely on a matching release.
 */
#include "Platform/Win32/Synchronization.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(Synchronization, CountsAndLimits) {
    EXPECT_EQ(CreateSemaphoreW(nullptr, 2, 1, nullptr), nullptr);
    EXPECT_EQ(CreateSemaphoreW(nullptr, -1, 1, nullptr), nullptr);
    EXPECT_EQ(CreateSemaphoreW(nullptr, 0, 0, nullptr), nullptr);
    HANDLE s = CreateSemaphoreW(nullptr, 1, 2, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(s, 5), WAIT_TIMEOUT);
    LONG previous = -1;
    // The first wait took the count from 1 to 0 and the timeouts left it there, so previous is 0
    // and the release brings it to the maximum of 2.
    EXPECT_TRUE(ReleaseSemaphore(s, 2, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(ReleaseSemaphore(s, 1, nullptr)); // past the maximum: nothing changes
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(ReleaseSemaphore(s, 0, nullptr));
}

TEST(Synchronization, NamesAndUnknownHandles) {
    HANDLE a = CreateSemaphoreW(nullptr, 1, 1, u"SynchronizationTestName");
    HANDLE b = CreateSemaphoreW(nullptr, 0, 5, u"SynchronizationTestName");
    // A name already in use gives back the existing semaphore's handle, even though other counts
    // were asked for.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, CreateSemaphoreW(nullptr, 1, 1, nullptr));
    int local = 0;
    // The address of a local variable is no handle, and must give WAIT_FAILED instead of a
    // timeout.
    EXPECT_EQ(WaitForSingleObject(&local, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_FALSE(ReleaseSemaphore(&local, 1, nullptr));
}

// A binary semaphore keeps two threads out of each other's way, and a waiter is woken by a release.
TEST(Synchronization, GuardsAcrossThreads) {
    HANDLE s = CreateSemaphoreW(nullptr, 1, 1, nullptr);
    // A plain int on purpose for this check: the semaphore is its only guard, and a lost increment
    // would leave less than 2 * 20000.
    int shared = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            ASSERT_EQ(WaitForSingleObject(s, INFINITE), WAIT_OBJECT_0);
            ++shared;
            ASSERT_TRUE(ReleaseSemaphore(s, 1, nullptr));
        }
    };
    std::thread one(work), two(work);
    one.join();
    two.join();
    EXPECT_EQ(shared, 40000);

    HANDLE gate = CreateSemaphoreW(nullptr, 0, 1, nullptr);
    std::atomic<bool> through{false};
    std::thread waiter([&] {
        EXPECT_EQ(WaitForSingleObject(gate, INFINITE), WAIT_OBJECT_0);
        through = true;
    });
    // The pause gives the waiter time to slip through if the gate were open. A slow start cannot
    // fail the test, since through stays false then too.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(through.load());
    EXPECT_TRUE(ReleaseSemaphore(gate, 1, nullptr));
    waiter.join();
    EXPECT_TRUE(through.load());
}
