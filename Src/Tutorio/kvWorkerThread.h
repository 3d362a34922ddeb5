#pragma once
// A worker thread of the in-house class library with four signals: signal 0 (the stop request) stays set once
// raised, signals 1 to 3 are cleared by the wait that sees them.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace kvLib {

class kvWorkerThread {
public:
    using Body = int32_t (*)(void* argument);
    static constexpr int kStopSignal = 0;
    static constexpr int kSignalCount = 4;

    kvWorkerThread() = default;
    ~kvWorkerThread();
    kvWorkerThread(const kvWorkerThread&) = delete;
    kvWorkerThread& operator=(const kvWorkerThread&) = delete;

    // Stops a thread still running, clears the signals and starts body(argument); false when no thread starts.
    bool Start(Body body, void* argument, int32_t priority = 0);
    // Raises the stop request and waits for the thread's end. Never called from the thread itself.
    bool Stop();
    bool IsRunning() const;
    // 2 highest ... -2 lowest; kept for the next start (the threads of this build all run at normal priority).
    bool SetPriority(int32_t level);
    int32_t GetPriority() const { return priority; }
    // Sets a signal; true without effect when no thread runs.
    bool Signal(int index);
    // Waits for a signal up to the time-out; true when it came or when no thread runs.
    bool WaitSignal(int32_t milliseconds, int index);
    bool WaitStop(int32_t milliseconds) { return WaitSignal(milliseconds, kStopSignal); }
    int32_t Result() const;

private:
    struct Shared {
        std::mutex lock;
        std::condition_variable changed;
        bool signals[kSignalCount] = {};
        bool running = false;
        int32_t result = 0;
    };

    int32_t priority = 0;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::thread thread;
};

} // namespace kvLib
