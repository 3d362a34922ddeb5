#pragma once
// Ends the process when a test case runs longer than its limit: a fault of a reader of outside bytes shows as a
// hang, and a hang must fail the run rather than stall it.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

class WallClockGuard {
public:
    explicit WallClockGuard(std::chrono::seconds limit)
        : watcher([this, limit] {
              std::unique_lock lock(mutex);
              if (!done.wait_for(lock, limit, [this] { return finished; })) {
                  std::fprintf(stderr, "the MIDI file reader did not finish within its time\n");
                  std::abort();
              }
          }) {}
    ~WallClockGuard() {
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_one();
        watcher.join();
    }
    WallClockGuard(const WallClockGuard&) = delete;
    WallClockGuard& operator=(const WallClockGuard&) = delete;

private:
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watcher;
};
