#include "Platform/Win32/Synchronization.h"

#include "Platform/Win32/HandleRegistry.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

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

constexpr uint32_t kMaxSemaphores = 256;
using SemaphoreRegistry = HandleRegistry<std::shared_ptr<Semaphore>>;

SemaphoreRegistry& Semaphores() {
    static SemaphoreRegistry semaphores(kMaxSemaphores);
    return semaphores;
}

// The semaphores made with a name, by name.
std::mutex namesLock;
std::map<std::u16string, HANDLE>& Named() {
    static std::map<std::u16string, HANDLE> named;
    return named;
}

std::shared_ptr<Semaphore> Find(HANDLE handle) {
    return Semaphores().Find(SemaphoreRegistry::FromPointer(handle)).value_or(nullptr);
}

} // namespace

HANDLE CreateSemaphoreW(void*, LONG initialCount, LONG maximumCount, LPCWSTR name) {
    if (maximumCount < 1 || initialCount < 0 || initialCount > maximumCount)
        return nullptr;
    std::lock_guard<std::mutex> guard(namesLock);
    if (name && *name) {
        auto found = Named().find(name);
        if (found != Named().end())
            return found->second;
    }
    auto semaphore = std::make_shared<Semaphore>();
    semaphore->count.store(initialCount);
    semaphore->maximum = maximumCount;
    const SemaphoreRegistry::Handle handle = Semaphores().Register(std::move(semaphore));
    if (!handle)
        return nullptr;
    HANDLE made = SemaphoreRegistry::AsPointer(handle);
    if (name && *name)
        Named()[name] = made;
    return made;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    std::shared_ptr<Semaphore> s = Find(handle);
    if (!s)
        return WAIT_FAILED;
    if (s->TryTake())
        return WAIT_OBJECT_0;
    if (milliseconds == 0)
        return WAIT_TIMEOUT;
    std::unique_lock<std::mutex> guard(s->lock);
    ++s->waiters;
    auto ready = [&s] { return s->TryTake(); };
    bool taken = true;
    if (milliseconds == INFINITE)
        s->available.wait(guard, ready);
    else
        taken = s->available.wait_for(guard, std::chrono::milliseconds(milliseconds), ready);
    --s->waiters;
    return taken ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL ReleaseSemaphore(HANDLE handle, LONG releaseCount, LONG* previousCount) {
    std::shared_ptr<Semaphore> s = Find(handle);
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
