#include "audio/SonarelHandles.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>

namespace {

constexpr uint32_t kSlotsPerSegment = 1024;
constexpr uint32_t kSegments = 256; // at most 262144 live objects

struct Slot {
    // family in the low 8 bits, generation above; 0 = free
    std::atomic<uint64_t> tag{0};
    std::atomic<void*> object{nullptr};
    std::atomic<uint32_t> users{0}; // leases held, and lookups under way
    uint32_t generation = 0;
    uint32_t nextFree = 0; // 1-based index of the next free slot, 0 = none
};

struct Registry {
    std::mutex lock;
    std::atomic<Slot*> segments[kSegments] = {};
    uint32_t used = 0;     // slots handed out at least once
    uint32_t freeHead = 0; // 1-based index of the first free slot, 0 = none
    int live = 0;
    ~Registry() {
        for (auto& segment : segments)
            delete[] segment.load();
    }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

Slot* SlotAt(Registry& registry, uint32_t index) {
    Slot* segment = registry.segments[index / kSlotsPerSegment].load(std::memory_order_acquire);
    return segment ? &segment[index % kSlotsPerSegment] : nullptr;
}

uint64_t TagOf(SonarelFamily family, uint32_t generation) {
    return static_cast<uint64_t>(generation) << 8 | static_cast<uint32_t>(family);
}

// handle = generation << 32 | (slot index + 1)
bool Decode(SonarelHandle handle, uint32_t& index, uint32_t& generation) {
    auto value = reinterpret_cast<uintptr_t>(handle);
    auto slot = static_cast<uint32_t>(value & 0xFFFFFFFFu);
    generation = static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32);
    if (slot == 0 || slot > kSlotsPerSegment * kSegments || generation == 0)
        return false;
    index = slot - 1;
    return true;
}

} // namespace

SonarelHandle RegisterSonarelObject(SonarelFamily family, void* object) {
    if (!object)
        return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    uint32_t index;
    if (registry.freeHead) {
        index = registry.freeHead - 1;
        registry.freeHead = SlotAt(registry, index)->nextFree;
    } else {
        if (registry.used == kSlotsPerSegment * kSegments)
            return nullptr;
        index = registry.used;
        auto& segment = registry.segments[index / kSlotsPerSegment];
        if (!segment.load()) {
            Slot* slots = new (std::nothrow) Slot[kSlotsPerSegment];
            if (!slots)
                return nullptr;
            segment.store(slots, std::memory_order_release);
        }
        ++registry.used;
    }
    Slot* slot = SlotAt(registry, index);
    // Generations run from 1 up and skip 0, so that a handle of a freed object is never valid again
    // until its slot has been reused four thousand million times.
    if (++slot->generation == 0)
        slot->generation = 1;
    slot->object.store(object, std::memory_order_relaxed);
    slot->tag.store(TagOf(family, slot->generation), std::memory_order_release);
    ++registry.live;
    return reinterpret_cast<SonarelHandle>(static_cast<uintptr_t>(slot->generation) << 32 | (index + 1));
}

namespace {
void DropUse(std::atomic<uint32_t>& users) {
    if (users.fetch_sub(1) == 1)
        users.notify_all();
}
} // namespace

void SonarelUse::Release() {
    if (users)
        DropUse(*users);
    object = nullptr;
    users = nullptr;
}

SonarelUse FindSonarelObject(SonarelFamily family, SonarelHandle handle) {
    uint32_t index, generation;
    if (!Decode(handle, index, generation))
        return {};
    Slot* slot = SlotAt(TheRegistry(), index);
    if (!slot)
        return {};
    // The use is counted before the tag is read, and unregistering clears the tag before it reads the count
    // (both sequentially consistent): either this lookup sees the object gone, or the unregistering waits.
    slot->users.fetch_add(1);
    if (slot->tag.load() != TagOf(family, generation)) {
        DropUse(slot->users);
        return {};
    }
    return SonarelUse(slot->object.load(std::memory_order_relaxed), &slot->users);
}

void* UnregisterSonarelObject(SonarelFamily family, SonarelHandle handle) {
    uint32_t index, generation;
    if (!Decode(handle, index, generation))
        return nullptr;
    Registry& registry = TheRegistry();
    Slot* slot;
    void* object;
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        slot = SlotAt(registry, index);
        if (!slot || slot->tag.load() != TagOf(family, generation))
            return nullptr;
        object = slot->object.load();
        slot->tag.store(0);
        --registry.live;
    }
    // The calls still using the object finish first; the slot is reused only after that.
    for (uint32_t users = slot->users.load(); users != 0; users = slot->users.load())
        slot->users.wait(users);
    std::lock_guard<std::mutex> guard(registry.lock);
    slot->object.store(nullptr);
    slot->nextFree = registry.freeHead;
    registry.freeHead = index + 1;
    return object;
}

namespace {
SonarelHandle FindDevice(void* device) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (uint32_t index = 0; index < registry.used; ++index) {
        Slot* slot = SlotAt(registry, index);
        if ((slot->tag.load() & 0xFF) == static_cast<uint32_t>(SonarelFamily::OutputDevice) &&
            slot->object.load() == device)
            return reinterpret_cast<SonarelHandle>(static_cast<uintptr_t>(slot->generation) << 32 | (index + 1));
    }
    return nullptr;
}
} // namespace

bool IsRegisteredSonarelDevice(void* device) {
    return device && FindDevice(device);
}

bool UnregisterSonarelDevice(void* device) {
    SonarelHandle handle = device ? FindDevice(device) : nullptr;
    return handle && UnregisterSonarelObject(SonarelFamily::OutputDevice, handle);
}

int SonarelLiveObjectCount() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    return registry.live;
}
