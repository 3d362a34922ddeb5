#pragma once
// Locks and signals of the in-house class library: a re-entrant mutex that can be tried, and a reader-writer
// lock in which a waiting writer holds off new readers.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kvLib {

class kvMutex {
public:
    kvMutex() = default;
    // A mutex the destroying thread still holds is released first.
    ~kvMutex();
    kvMutex(const kvMutex&) = delete;
    kvMutex& operator=(const kvMutex&) = delete;

    // Waits until the caller owns it; an owner gets it again at once. Each Lock needs its Unlock.
    void Lock();
    // Like Lock, but false at once when another thread owns it.
    bool TryLock();
    // By the owner: one Lock less, released at 0. Nothing for a thread that does not own it.
    void Unlock();
    // How many Locks the owner holds (0 when free).
    int32_t LockCount() const { return count.load(std::memory_order_relaxed); }

    // For std::lock_guard and std::unique_lock.
    void lock() { Lock(); }
    bool try_lock() { return TryLock(); }
    void unlock() { Unlock(); }

private:
    bool OwnedByCaller() const { return owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

    std::mutex mutex;
    std::atomic<std::thread::id> owner{};
    std::atomic<int32_t> count{0};
};

// Readers share it, a writer has it alone; writers go first: a waiting writer holds off new readers.
class kvRWLock {
public:
    // Time-outs in milliseconds, negative = none; false without the lock when the time runs out.
    bool LockRead(int32_t timeoutMs = -1);
    // False at once when a writer is inside or waits; else LockRead.
    bool TryLockRead(int32_t timeoutMs = -1);
    void UnlockRead();
    bool LockWrite(int32_t timeoutMs = -1);
    void UnlockWrite();

    int32_t ActiveReaders() const;
    int32_t WaitingReaders() const;
    int32_t WaitingWriters() const;

private:
    template <class Ready> bool WaitFor(std::unique_lock<std::mutex>& hold, int32_t timeoutMs, Ready ready);

    mutable std::mutex state;
    std::condition_variable changed;
    int32_t readers = 0;
    int32_t waitingReaders = 0;
    int32_t waitingWriters = 0;
    bool writer = false;
};

// Holds a reader-writer lock shared or exclusive for a scope.
class kvSharedHold {
public:
    explicit kvSharedHold(kvRWLock& lock) : lock(lock) { lock.LockRead(); }
    ~kvSharedHold() { lock.UnlockRead(); }
    kvSharedHold(const kvSharedHold&) = delete;
    kvSharedHold& operator=(const kvSharedHold&) = delete;

private:
    kvRWLock& lock;
};

class kvExclusiveHold {
public:
    explicit kvExclusiveHold(kvRWLock& lock) : lock(lock) { lock.LockWrite(); }
    ~kvExclusiveHold() { lock.UnlockWrite(); }
    kvExclusiveHold(const kvExclusiveHold&) = delete;
    kvExclusiveHold& operator=(const kvExclusiveHold&) = delete;

private:
    kvRWLock& lock;
};

} // namespace kvLib
