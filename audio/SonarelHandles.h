#pragma once
// The registry of the library's live engines, an instance of the platform's handle registry: a handle is a
// 32-bit slot number and generation in a pointer-sized value, never an address. Looking one up finds the object
// only while it is registered under the same family, so that a null, freed, foreign or made-up handle is refused
// instead of being used. A lookup hands out a lease: while any lease of an object is held, unregistering it
// waits, so an engine is never freed under a call that is using it on another thread. A thread must not
// unregister an object while it holds a lease of it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

enum class SonarelFamily : uint32_t {
    SoftSynth = 1,
    PitchRec = 2,
    EchoCanceller = 3,
    OutputDevice = 4, // devices handed out by the library and not yet taken over by an engine
};

using SonarelHandle = void*;

// One use of a live object; empty when the lookup failed. It keeps the count of its object's uses alive.
class SonarelUse {
public:
    SonarelUse() = default;
    SonarelUse(void* object, std::shared_ptr<std::atomic<uint32_t>> users) : object(object), users(std::move(users)) {}
    SonarelUse(SonarelUse&& other) noexcept
        : object(std::exchange(other.object, nullptr)), users(std::move(other.users)) {}
    SonarelUse& operator=(SonarelUse&& other) noexcept {
        if (this != &other) {
            Release();
            object = std::exchange(other.object, nullptr);
            users = std::move(other.users);
        }
        return *this;
    }
    SonarelUse(const SonarelUse&) = delete;
    SonarelUse& operator=(const SonarelUse&) = delete;
    ~SonarelUse() { Release(); }

    void* Get() const { return object; }
    explicit operator bool() const { return object != nullptr; }
    void Release();

private:
    void* object = nullptr;
    std::shared_ptr<std::atomic<uint32_t>> users;
};

template <class T> class SonarelLease {
public:
    SonarelLease() = default;
    explicit SonarelLease(SonarelUse use) : use(std::move(use)) {}
    T* Get() const { return static_cast<T*>(use.Get()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return static_cast<bool>(use); }

private:
    SonarelUse use;
};

// The handle of a newly registered object; null when the registry is full or memory is short.
SonarelHandle RegisterSonarelObject(SonarelFamily family, void* object);
// A lease of the object, empty when the handle is not a live object of that family.
SonarelUse FindSonarelObject(SonarelFamily family, SonarelHandle handle);
// Removes the handle, waits until no lease of the object is held and returns the object; null when the
// handle was not a live object of that family.
void* UnregisterSonarelObject(SonarelFamily family, SonarelHandle handle);
// Devices are registered by their address, which the caller uses as an object.
bool IsRegisteredSonarelDevice(void* device);
// Forgets a device that an engine has taken over; false when it was not registered.
bool UnregisterSonarelDevice(void* device);
int SonarelLiveObjectCount();

template <class T> SonarelLease<T> FindSonarel(SonarelFamily family, SonarelHandle handle) {
    return SonarelLease<T>(FindSonarelObject(family, handle));
}
