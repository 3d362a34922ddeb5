#pragma once
// The one registry of live objects under 32-bit handles, for whatever a handle crosses: a Windows-shaped handle, a
// record field that once held a pointer, an engine of a library loaded at run time. Every registry takes its handles
// from the one handle space of the process, so a value names at most one live object of one kind: a registry
// refuses another registry's handle as it refuses a made-up value. A handle is a slot of the space and the slot's
// generation: a freed slot is reused with the next generation (a slot whose generations are spent is never
// reused), so the handle of a freed object is never a handle again; 0 is never a handle, and every handle is below
// kHandleLimit, where families of handles keep values of their own (the registry's root keys). Every lookup and change
// holds the registry's lock; the functions given to Use and FindHandle run under it and must not call the registry. An
// object stays at its address until its handle is freed.

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// The handle values of the process: one slot per live handle, whichever registry holds it.
class HandleSpace {
public:
    using Handle = uint32_t;
    static constexpr int kIndexBits = 20;
    static constexpr uint32_t kMaxSlots = 1u << kIndexBits;
    static constexpr uint32_t kMaxGeneration = (1u << (31 - kIndexBits)) - 1;
    // Every handle is below it.
    static constexpr uint32_t kHandleLimit = 0x80000000u;
    static_assert((kMaxGeneration << kIndexBits | (kMaxSlots - 1)) < kHandleLimit);

    // The space every registry of the process shares; it lasts until the process ends.
    static HandleSpace& Instance();

    // A handle no registry holds; 0 when every slot is taken.
    Handle Take();
    // Gives back a handle that Take gave and that no registry holds any longer.
    void Give(Handle handle);

private:
    std::mutex lock;
    std::vector<uint32_t> generations; // the last generation given of each slot
    std::vector<uint32_t> freeSlots;
};

template <class T> class HandleRegistry {
public:
    using Handle = HandleSpace::Handle;
    static constexpr int kIndexBits = HandleSpace::kIndexBits;
    static constexpr uint32_t kMaxSlots = HandleSpace::kMaxSlots;

    // At most capacity live objects.
    explicit HandleRegistry(uint32_t capacity = kMaxSlots)
        : space(HandleSpace::Instance()), capacity(std::min(capacity, kMaxSlots)) {}
    HandleRegistry(const HandleRegistry&) = delete;
    HandleRegistry& operator=(const HandleRegistry&) = delete;
    // A registry that goes gives its live handles back to the space; their objects go with it.
    ~HandleRegistry() {
        for (const auto& [handle, entry] : objects)
            space.Give(handle);
    }

    // The handle of the object; 0 when this registry or the handle space is full.
    Handle Register(T object) {
        std::lock_guard guard(lock);
        if (objects.size() >= capacity)
            return 0;
        const Handle handle = space.Take();
        if (handle)
            objects.emplace(handle, Entry{std::move(object), ++registered});
        return handle;
    }

    // A copy of the object of a live handle; nothing for any other value.
    std::optional<T> Find(Handle handle) const {
        std::lock_guard guard(lock);
        const auto found = objects.find(handle);
        return found == objects.end() ? std::nullopt : std::optional<T>(found->second.object);
    }

    // The object of a live handle, null for any other value; for a registry that one thread uses, or objects that
    // stay valid while another thread may free their handle.
    T* Get(Handle handle) {
        std::lock_guard guard(lock);
        const auto found = objects.find(handle);
        return found == objects.end() ? nullptr : &found->second.object;
    }
    const T* Get(Handle handle) const {
        std::lock_guard guard(lock);
        const auto found = objects.find(handle);
        return found == objects.end() ? nullptr : &found->second.object;
    }

    // Calls visit(T&) on the object of a live handle; false for any other value.
    template <class Visit> bool Use(Handle handle, Visit&& visit) {
        std::lock_guard guard(lock);
        const auto found = objects.find(handle);
        if (found == objects.end())
            return false;
        visit(found->second.object);
        return true;
    }

    // Frees the handle and hands its object back; nothing when the handle was not live.
    std::optional<T> Free(Handle handle) {
        std::optional<T> object;
        {
            std::lock_guard guard(lock);
            const auto found = objects.find(handle);
            if (found == objects.end())
                return std::nullopt;
            object.emplace(std::move(found->second.object));
            objects.erase(found);
        }
        space.Give(handle);
        return object;
    }

    // The handle of the first live object, in the order of registration, for which match(const T&) holds; 0 when
    // none does.
    template <class Match> Handle FindHandle(Match&& match) const {
        std::lock_guard guard(lock);
        Handle first = 0;
        uint64_t firstRegistered = 0;
        for (const auto& [handle, entry] : objects)
            if ((!first || entry.registered < firstRegistered) && match(entry.object)) {
                first = handle;
                firstRegistered = entry.registered;
            }
        return first;
    }

    // The live handles in the order of registration, for a caller that visits the objects and may change the
    // registry meanwhile.
    std::vector<Handle> Handles() const {
        std::vector<std::pair<uint64_t, Handle>> order;
        {
            std::lock_guard guard(lock);
            order.reserve(objects.size());
            for (const auto& [handle, entry] : objects)
                order.emplace_back(entry.registered, handle);
        }
        std::sort(order.begin(), order.end());
        std::vector<Handle> handles;
        handles.reserve(order.size());
        for (const auto& [registered, handle] : order)
            handles.push_back(handle);
        return handles;
    }

    // A handle carried in a pointer-sized Windows handle, and back; a value beyond 32 bits is no handle.
    static void* AsPointer(Handle handle) { return reinterpret_cast<void*>(static_cast<uintptr_t>(handle)); }
    static Handle FromPointer(const void* pointer) {
        const auto value = reinterpret_cast<uintptr_t>(pointer);
        return value <= UINT32_MAX ? static_cast<Handle>(value) : 0;
    }

    size_t Count() const {
        std::lock_guard guard(lock);
        return objects.size();
    }

    // Frees every handle and hands the objects back in the order of registration; the old handles stay refused.
    std::vector<T> Clear() {
        std::vector<std::pair<uint64_t, Handle>> order;
        std::unordered_map<Handle, Entry> cleared;
        {
            std::lock_guard guard(lock);
            cleared.swap(objects);
        }
        for (const auto& [handle, entry] : cleared)
            order.emplace_back(entry.registered, handle);
        std::sort(order.begin(), order.end());
        std::vector<T> freed;
        freed.reserve(order.size());
        for (const auto& [registered, handle] : order) {
            freed.push_back(std::move(cleared.at(handle).object));
            space.Give(handle);
        }
        return freed;
    }

private:
    struct Entry {
        T object;
        uint64_t registered; // the order of registration
    };

    HandleSpace& space;
    mutable std::mutex lock;
    std::unordered_map<Handle, Entry> objects;
    uint32_t capacity;
    uint64_t registered = 0;
};
