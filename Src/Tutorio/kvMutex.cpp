/*
 * Two locks built on std::mutex. kvMutex becomes re-entrant by keeping an owner id and a count
 * beside the mutex, which is taken at the first Lock and released at the last Unlock. kvRWLock
 * holds its state mutex only while it reads or changes the counters; threads that cannot enter
 * sleep on one condition variable.
 */
#include "Tutorio/kvMutex.h"

#include <chrono>

namespace kvLib {

kvMutex::~kvMutex() {
    if (OwnedByCaller() && count.load() > 0) {
        count = 0;
        owner = std::thread::id();
        mutex.unlock();
    }
}

void kvMutex::Lock() {
    if (OwnedByCaller()) {
        ++count;
        return;
    }
    mutex.lock();
    owner = std::this_thread::get_id();
    count = 1;
}

bool kvMutex::TryLock() {
    if (OwnedByCaller()) {
        ++count;
        return true;
    }
    if (!mutex.try_lock())
        return false;
    owner = std::this_thread::get_id();
    count = 1;
    return true;
}

void kvMutex::Unlock() {
    if (!OwnedByCaller() || count.load() == 0)
        return;
    if (--count == 0) {
        // Cleared before the release: afterwards another thread may already have stored its own
        // id, which this would wipe out.
        owner = std::thread::id();
        mutex.unlock();
    }
}

template <class Ready> bool kvRWLock::WaitFor(std::unique_lock<std::mutex>& hold, int32_t timeoutMs, Ready ready) {
    if (timeoutMs < 0) {
        changed.wait(hold, ready);
        return true;
    }
    return changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), ready);
}

// A thread that already reads should not come here without a time-out: if a writer waits, each
// waits for the other.
bool kvRWLock::LockRead(int32_t timeoutMs) {
    std::unique_lock<std::mutex> hold(state);
    ++waitingReaders;
    const bool got = WaitFor(hold, timeoutMs, [this] { return !writer && waitingWriters == 0; });
    --waitingReaders;
    if (got)
        ++readers;
    return got;
}

bool kvRWLock::TryLockRead(int32_t timeoutMs) {
    {
        std::lock_guard<std::mutex> hold(state);
        if (writer || waitingWriters > 0)
            return false;
    }
    // The state was released in between, so a writer may get in first and the time-out still
    // counts.
    return LockRead(timeoutMs);
}

int32_t kvRWLock::ActiveReaders() const {
    std::lock_guard<std::mutex> hold(state);
    return readers;
}

int32_t kvRWLock::WaitingReaders() const {
    std::lock_guard<std::mutex> hold(state);
    return waitingReaders;
}

int32_t kvRWLock::WaitingWriters() const {
    std::lock_guard<std::mutex> hold(state);
    return waitingWriters;
}

void kvRWLock::UnlockRead() {
    std::lock_guard<std::mutex> hold(state);
    if (--readers == 0)
        changed.notify_all();
}

bool kvRWLock::LockWrite(int32_t timeoutMs) {
    std::unique_lock<std::mutex> hold(state);
    // Counted before the wait, since this count is what holds off new readers.
    ++waitingWriters;
    bool got = WaitFor(hold, timeoutMs, [this] { return !writer && readers == 0; });
    --waitingWriters;
    if (got)
        writer = true;
    else
        changed.notify_all(); // readers held off by this writer may go on
    return got;
}

void kvRWLock::UnlockWrite() {
    std::lock_guard<std::mutex> hold(state);
    writer = false;
    changed.notify_all();
}

} // namespace kvLib
