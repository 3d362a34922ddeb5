#include "Tutorio/kvMutex.h"

#include <chrono>

namespace kvLib {

template <class Ready> bool kvRWLock::WaitFor(std::unique_lock<std::mutex>& hold, int32_t timeoutMs, Ready ready) {
    if (timeoutMs < 0) {
        changed.wait(hold, ready);
        return true;
    }
    return changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), ready);
}

bool kvRWLock::LockShared(int32_t timeoutMs) {
    std::unique_lock<std::mutex> hold(state);
    if (!WaitFor(hold, timeoutMs, [this] { return !writer && waitingWriters == 0; }))
        return false;
    ++readers;
    return true;
}

void kvRWLock::UnlockShared() {
    std::lock_guard<std::mutex> hold(state);
    if (--readers == 0)
        changed.notify_all();
}

bool kvRWLock::LockExclusive(int32_t timeoutMs) {
    std::unique_lock<std::mutex> hold(state);
    ++waitingWriters;
    bool got = WaitFor(hold, timeoutMs, [this] { return !writer && readers == 0; });
    --waitingWriters;
    if (got)
        writer = true;
    else
        changed.notify_all(); // readers held off by this writer may go on
    return got;
}

void kvRWLock::UnlockExclusive() {
    std::lock_guard<std::mutex> hold(state);
    writer = false;
    changed.notify_all();
}

} // namespace kvLib
