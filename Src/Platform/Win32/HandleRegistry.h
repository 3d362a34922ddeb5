#pragma once
// The one registry of live objects under 32-bit handles, for whatever a handle crosses: a Windows-shaped handle, a
// record field that once held a pointer, an engine of a library loaded at run time. A handle is a slot's index and
// the slot's generation: a freed slot is reused with the next generation, so a handle of a freed object is refused
// (a slot whose generations are spent is never reused), and 0 is never a handle. Every lookup and change holds the
// registry's lock; the functions given to Use and FindHandle run under it and must not call the registry.

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

template <class T> class HandleRegistry {
public:
    using Handle = uint32_t;
    static constexpr int kIndexBits = 20;
    static constexpr uint32_t kMaxSlots = 1u << kIndexBits;
    static constexpr uint32_t kMaxGeneration = (1u << (32 - kIndexBits)) - 1;

    // At most capacity live objects; generations below limit (handles below limit << kIndexBits, where a family of
    // handles keeps values of its own above them).
    explicit HandleRegistry(uint32_t capacity = kMaxSlots, uint32_t limit = kMaxGeneration + 1)
        : capacity(std::min(capacity, kMaxSlots)), lastGeneration(std::clamp(limit, 2u, kMaxGeneration + 1) - 1) {}
    HandleRegistry(const HandleRegistry&) = delete;
    HandleRegistry& operator=(const HandleRegistry&) = delete;

    // The handle of the object; 0 when every slot is taken.
    Handle Register(T object) {
        std::lock_guard guard(lock);
        uint32_t index = 0;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else if (slots.size() < capacity) {
            index = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
        } else {
            return 0;
        }
        Slot& slot = slots[index];
        ++slot.generation;
        slot.object.emplace(std::move(object));
        ++live;
        return slot.generation << kIndexBits | index;
    }

    // A copy of the object of a live handle; nothing for any other value.
    std::optional<T> Find(Handle handle) const {
        std::lock_guard guard(lock);
        const Slot* slot = Live(handle);
        return slot ? slot->object : std::nullopt;
    }

    // Calls visit(T&) on the object of a live handle; false for any other value.
    template <class Visit> bool Use(Handle handle, Visit&& visit) {
        std::lock_guard guard(lock);
        Slot* slot = const_cast<Slot*>(Live(handle));
        if (!slot)
            return false;
        visit(*slot->object);
        return true;
    }

    // Frees the handle and hands its object back; nothing when the handle was not live.
    std::optional<T> Free(Handle handle) {
        std::lock_guard guard(lock);
        Slot* slot = const_cast<Slot*>(Live(handle));
        if (!slot)
            return std::nullopt;
        std::optional<T> object;
        object.swap(slot->object);
        if (slot->generation < lastGeneration)
            freeSlots.push_back(handle & (kMaxSlots - 1));
        --live;
        return object;
    }

    // The handle of the first live object for which match(const T&) holds; 0 when none does.
    template <class Match> Handle FindHandle(Match&& match) const {
        std::lock_guard guard(lock);
        for (uint32_t index = 0; index < slots.size(); ++index)
            if (slots[index].object && match(*slots[index].object))
                return slots[index].generation << kIndexBits | index;
        return 0;
    }

    // A handle carried in a pointer-sized Windows handle, and back; a value beyond 32 bits is no handle.
    static void* AsPointer(Handle handle) { return reinterpret_cast<void*>(static_cast<uintptr_t>(handle)); }
    static Handle FromPointer(const void* pointer) {
        const auto value = reinterpret_cast<uintptr_t>(pointer);
        return value <= UINT32_MAX ? static_cast<Handle>(value) : 0;
    }

    size_t Count() const {
        std::lock_guard guard(lock);
        return live;
    }

    // Frees every handle and hands the objects back; the generations stay, so the old handles stay refused.
    std::vector<T> Clear() {
        std::lock_guard guard(lock);
        std::vector<T> objects;
        for (uint32_t index = 0; index < slots.size(); ++index) {
            Slot& slot = slots[index];
            if (!slot.object)
                continue;
            objects.push_back(std::move(*slot.object));
            slot.object.reset();
            if (slot.generation < lastGeneration)
                freeSlots.push_back(index);
        }
        live = 0;
        return objects;
    }

private:
    struct Slot {
        std::optional<T> object;
        uint32_t generation = 0;
    };

    const Slot* Live(Handle handle) const {
        const uint32_t index = handle & (kMaxSlots - 1);
        if (index >= slots.size())
            return nullptr;
        const Slot& slot = slots[index];
        return slot.object && slot.generation == handle >> kIndexBits ? &slot : nullptr;
    }

    mutable std::mutex lock;
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    uint32_t capacity;
    uint32_t lastGeneration;
    size_t live = 0;
};
