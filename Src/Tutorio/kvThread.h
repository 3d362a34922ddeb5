#pragma once
// A restartable worker thread of the in-house class library with four signals: signal 0 goes with the stop request
// and stays set once raised, signals 1 to 3 are cleared by the wait that sees them.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace kvLib {

class kvThread {
public:
    using Body = int32_t (*)(void* argument);
    static constexpr int kStopSignal = 0;
    static constexpr int kSignalCount = 4;
    // Priority levels; any other value means normal.
    static constexpr int32_t kLowest = -2, kBelowNormal = -1, kNormal = 0, kAboveNormal = 1, kHighest = 2;

    kvThread() = default;
    // Requests a stop and waits without limit for a running thread to end.
    ~kvThread();
    kvThread(const kvThread&) = delete;
    kvThread& operator=(const kvThread&) = delete;

    // Waits for a run still going to end, clears the signals and the stop request, starts body(argument);
    // false when no thread starts.
    bool Start(Body body, void* argument);
    bool StartWithPriority(Body body, int32_t level, void* argument);
    // Stored for this and the next start, and applied at once to a running thread whose level it changes; false
    // when the system refused it (raising a priority needs the user's rights: the thread runs on as it was).
    bool SetPriority(int32_t level);
    int32_t GetPriority() const { return priority; }
    // Raises the stop request (and signal 0) while the thread runs.
    void RequestStop();
    // True also when the thread was never started.
    bool StopRequested() const;
    bool IsRunning() const;
    // Sets a signal while the thread runs; true also when it does not run, false when it was never started.
    bool Signal(int index);
    // Waits for a signal up to the time-out (negative: none); true when it came or at once when the thread does not
    // run; false on time-out and when it was never started.
    bool WaitSignal(int32_t milliseconds, int index);
    bool WaitStop(int32_t milliseconds) { return WaitSignal(milliseconds, kStopSignal); }
    // Requests a stop and waits for the end (negative: without limit); false when the time ran out first.
    bool StopAndWait(int32_t timeoutMs = -1);
    // A thread cannot be ended from outside safely here: the stop is requested, the holder lets the thread go and
    // counts it as not running; it ends at its next look at the stop request.
    void Kill();
    int32_t Result() const;

private:
    struct Shared {
        std::mutex lock;
        std::condition_variable changed;
        bool signals[kSignalCount] = {};
        bool stopRequested = false;
        bool running = false;
        int32_t result = 0;
        // The running thread's number as the system knows it (0 before it started), and the level it is to run at.
        int32_t threadNumber = 0;
        int32_t level = 0;
    };

    int32_t priority = kNormal;
    bool started = false;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::thread thread;
};

} // namespace kvLib
