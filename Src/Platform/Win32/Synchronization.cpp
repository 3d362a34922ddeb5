#include "Platform/Win32/Synchronization.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The count is taken and given back without a lock while nobody waits; a waiter sleeps on the condition.
struct Semaphore {
    std::atomic<LONG> count{0};
    LONG maximum = 1;
    std::atomic<int> waiters{0};
    std::mutex lock;
    std::condition_variable available;

    bool TryTake() {
        LONG n = count.load();
        while (n > 0)
            if (count.compare_exchange_weak(n, n - 1))
                return true;
        return false;
    }
};

// A handle is a slot number plus one, so that a handle that was never made is refused without being followed.
constexpr size_t kMaxSemaphores = 256;

struct Registry {
    std::mutex lock;
    std::array<std::atomic<Semaphore*>, kMaxSemaphores> slots{};
    size_t used = 0;
    std::vector<std::unique_ptr<Semaphore>> owned;
    std::map<std::u16string, HANDLE> named;
};

Registry& Semaphores() {
    static Registry registry;
    return registry;
}

Semaphore* Find(HANDLE handle) {
    uintptr_t slot = reinterpret_cast<uintptr_t>(handle) - 1;
    return slot < kMaxSemaphores ? Semaphores().slots[slot].load(std::memory_order_acquire) : nullptr;
}

} // namespace

HANDLE CreateSemaphoreW(void*, LONG initialCount, LONG maximumCount, LPCWSTR name) {
    if (maximumCount < 1 || initialCount < 0 || initialCount > maximumCount)
        return nullptr;
    Registry& r = Semaphores();
    std::lock_guard<std::mutex> guard(r.lock);
    if (name && *name) {
        auto found = r.named.find(name);
        if (found != r.named.end())
            return found->second;
    }
    if (r.used == kMaxSemaphores)
        return nullptr;
    auto semaphore = std::make_unique<Semaphore>();
    semaphore->count.store(initialCount);
    semaphore->maximum = maximumCount;
    r.slots[r.used].store(semaphore.get(), std::memory_order_release);
    r.owned.push_back(std::move(semaphore));
    HANDLE made = reinterpret_cast<HANDLE>(++r.used);
    if (name && *name)
        r.named[name] = made;
    return made;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    Semaphore* s = Find(handle);
    if (!s)
        return WAIT_FAILED;
    if (s->TryTake())
        return WAIT_OBJECT_0;
    if (milliseconds == 0)
        return WAIT_TIMEOUT;
    std::unique_lock<std::mutex> guard(s->lock);
    ++s->waiters;
    auto ready = [s] { return s->TryTake(); };
    bool taken = true;
    if (milliseconds == INFINITE)
        s->available.wait(guard, ready);
    else
        taken = s->available.wait_for(guard, std::chrono::milliseconds(milliseconds), ready);
    --s->waiters;
    return taken ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL ReleaseSemaphore(HANDLE handle, LONG releaseCount, LONG* previousCount) {
    Semaphore* s = Find(handle);
    if (!s || releaseCount < 1)
        return FALSE;
    LONG n = s->count.load();
    do {
        if (releaseCount > s->maximum - n)
            return FALSE;
    } while (!s->count.compare_exchange_weak(n, n + releaseCount));
    if (previousCount)
        *previousCount = n;
    if (s->waiters.load() > 0) {
        // Taking the lock once makes sure that a waiter that found no count is asleep before it is woken.
        { std::lock_guard<std::mutex> guard(s->lock); }
        s->available.notify_all();
    }
    return TRUE;
}
