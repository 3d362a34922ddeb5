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

struct Semaphore {
    std::mutex lock;
    std::condition_variable available;
    LONG count;
    LONG maximum;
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
    semaphore->count = initialCount;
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
    std::unique_lock<std::mutex> guard(s->lock);
    auto ready = [s] { return s->count > 0; };
    if (milliseconds == INFINITE)
        s->available.wait(guard, ready);
    else if (!s->available.wait_for(guard, std::chrono::milliseconds(milliseconds), ready))
        return WAIT_TIMEOUT;
    --s->count;
    return WAIT_OBJECT_0;
}

BOOL ReleaseSemaphore(HANDLE handle, LONG releaseCount, LONG* previousCount) {
    Semaphore* s = Find(handle);
    if (!s || releaseCount < 1)
        return FALSE;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        if (releaseCount > s->maximum - s->count)
            return FALSE;
        if (previousCount)
            *previousCount = s->count;
        s->count += releaseCount;
    }
    s->available.notify_all();
    return TRUE;
}
