// The message queue posted to from other threads while the thread that reads it waits for messages: every message
// arrives once, in the order each thread posted it, and a post wakes the reader whether it waits in Qt or not.

#include "Platform/Mfc/WinUser.h"

#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kPosters = 4;
constexpr int kPostsEach = 200;
constexpr UINT kFirstSender = WM_USER + 100;
// A post that is never delivered must fail the test, not hang it.
constexpr UINT kWatchdogMilliseconds = 20000;

// The messages the reader got from each sender, by the sender's number, in the order they came.
using Arrivals = std::vector<std::vector<WPARAM>>;

Arrivals arrivals;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= kFirstSender && message < kFirstSender + kPosters) {
        arrivals[message - kFirstSender].push_back(wParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class PostingThreadsTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        arrivals.assign(kPosters, {});
    }

    // Reads and dispatches until every post arrived (true), or false once half the watchdog's interval passed: a
    // reader that no post wakes sleeps until the watchdog timer wakes it.
    static bool ReadUntilEverythingArrived() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWatchdogMilliseconds / 2);
        int left = kPosters * kPostsEach;
        MSG msg;
        while (left > 0 && GetMessageW(&msg, nullptr, 0, 0) && std::chrono::steady_clock::now() < deadline) {
            if (msg.message >= kFirstSender && msg.message < kFirstSender + kPosters) {
                --left;
                if (!msg.hwnd)
                    arrivals[msg.message - kFirstSender].push_back(msg.wParam);
            }
            DispatchMessageW(&msg);
        }
        return left == 0;
    }

    // Each sender's posts arrived once and in the order it posted them.
    static void ExpectEveryPostOnceInOrder() {
        std::vector<WPARAM> expected(kPostsEach);
        for (int i = 0; i < kPostsEach; ++i)
            expected[i] = static_cast<WPARAM>(i);
        for (int sender = 0; sender < kPosters; ++sender)
            EXPECT_EQ(arrivals[sender], expected) << "sender " << sender;
    }
};

// Posts kPostsEach messages of one sender; the first after a pause, so that the reader is waiting by then.
template <class PostOne> void PostAll(int sender, PostOne post) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 0; i < kPostsEach; ++i) {
        EXPECT_TRUE(post(kFirstSender + sender, static_cast<WPARAM>(i)));
        if (i % 50 == 0)
            std::this_thread::yield();
    }
}

TEST_F(PostingThreadsTest, PostsToAWindowFromOtherThreadsWakeTheReaderWaitingInQt) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = u"ScvPostingThreads";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND window =
        CreateWindowExW(0, u"ScvPostingThreads", u"posts", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    ASSERT_NE(SetTimer(window, 1, kWatchdogMilliseconds, nullptr), 0u);
    std::vector<std::thread> posters;
    for (int sender = 0; sender < kPosters; ++sender)
        posters.emplace_back([=] {
            PostAll(sender,
                    [=](UINT message, WPARAM wParam) { return PostMessageW(window, message, wParam, 0) != FALSE; });
        });
    const bool arrived = ReadUntilEverythingArrived();
    for (std::thread& t : posters)
        t.join();
    EXPECT_TRUE(arrived) << "no post woke the reader";
    ExpectEveryPostOnceInOrder();
    DestroyWindow(window);
    EXPECT_FALSE(PostMessageW(window, kFirstSender, 0, 0)) << "a destroyed window takes no posts";
}

TEST_F(PostingThreadsTest, PostsToTheReadingThreadWakeItWithoutAWindowSystem) {
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)); // the calling thread reads the queue from now on
    const DWORD reader = GetCurrentThreadId();
    ASSERT_NE(SetTimer(nullptr, 0, kWatchdogMilliseconds, nullptr), 0u);
    DWORD other = 0;
    std::thread([&] {
        other = GetCurrentThreadId();
        EXPECT_FALSE(PostThreadMessageW(other, kFirstSender, 0, 0)) << "a thread that reads no queue takes no posts";
    }).join();
    EXPECT_NE(other, reader);
    std::vector<std::thread> posters;
    for (int sender = 0; sender < kPosters; ++sender)
        posters.emplace_back([=] {
            PostAll(sender, [=](UINT message, WPARAM wParam) {
                return PostThreadMessageW(reader, message, wParam, 0) != FALSE;
            });
        });
    const bool arrived = ReadUntilEverythingArrived();
    for (std::thread& t : posters)
        t.join();
    EXPECT_TRUE(arrived) << "no post woke the reader";
    ExpectEveryPostOnceInOrder();
}

} // namespace
