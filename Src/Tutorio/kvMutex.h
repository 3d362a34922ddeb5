#pragma once
// Locks and signals of the in-house class library: a re-entrant mutex that can be tried, and a reader-writer
// lock in which a waiting writer holds off new readers.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kvLib {

class kvMutex {
public:
    void Enter() { mutex.lock(); }
    // True when the lock was free or is already the caller's; never waits.
    bool TryEnter() { return mutex.try_lock(); }
    void Leave() { mutex.unlock(); }

    // For std::lock_guard and std::unique_lock.
    void lock() { Enter(); }
    bool try_lock() { return TryEnter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex mutex;
};

class kvRWLock {
public:
    // Time-outs in milliseconds, -1 = none; false without the lock when the time runs out.
    bool LockShared(int32_t timeoutMs = -1);
    void UnlockShared();
    bool LockExclusive(int32_t timeoutMs = -1);
    void UnlockExclusive();

private:
    template <class Ready> bool WaitFor(std::unique_lock<std::mutex>& hold, int32_t timeoutMs, Ready ready);

    std::mutex state;
    std::condition_variable changed;
    int32_t readers = 0;
    int32_t waitingWriters = 0;
    bool writer = false;
};

// Holds a reader-writer lock shared or exclusive for a scope.
class kvSharedHold {
public:
    explicit kvSharedHold(kvRWLock& lock) : lock(lock) { lock.LockShared(); }
    ~kvSharedHold() { lock.UnlockShared(); }
    kvSharedHold(const kvSharedHold&) = delete;
    kvSharedHold& operator=(const kvSharedHold&) = delete;

private:
    kvRWLock& lock;
};

class kvExclusiveHold {
public:
    explicit kvExclusiveHold(kvRWLock& lock) : lock(lock) { lock.LockExclusive(); }
    ~kvExclusiveHold() { lock.UnlockExclusive(); }
    kvExclusiveHold(const kvExclusiveHold&) = delete;
    kvExclusiveHold& operator=(const kvExclusiveHold&) = delete;

private:
    kvRWLock& lock;
};

} // namespace kvLib
