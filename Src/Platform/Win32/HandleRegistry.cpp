/*
 * Take prefers the slot freed last and grows the table only when none is free; Give decides
 * whether a slot may return to that list.
 */
#include "Platform/Win32/HandleRegistry.h"

HandleSpace& HandleSpace::Instance() {
    // Never destroyed: a registry may still free handles while the statics of the process are destroyed.
    static HandleSpace* const space = new HandleSpace;
    return *space;
}

HandleSpace::Handle HandleSpace::Take() {
    std::lock_guard guard(lock);
    uint32_t index = 0;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else if (generations.size() < kMaxSlots) {
        index = static_cast<uint32_t>(generations.size());
        generations.push_back(0);
    } else {
        return 0;
    }
    // Counting up first makes a slot's first generation 1, so slot 0 starts with handle 0x100000,
    // not 0.
    return ++generations[index] << kIndexBits | index;
}

void HandleSpace::Give(Handle handle) {
    std::lock_guard guard(lock);
    const uint32_t index = handle & (kMaxSlots - 1);
    if (index < generations.size() && generations[index] == handle >> kIndexBits && generations[index] < kMaxGeneration)
        freeSlots.push_back(index);
}
