#pragma once
// The arrays of the host's records: a moveable memory block whose first 4 bytes hold the element count and whose
// elements follow, reached from the 32-bit handle a record field holds.

#include "Platform/Win32/GlobalMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace xmlbridge {

// The elements of an array block, locked while the caller uses them: at most the count the record gives, the count
// the block holds and what the block's size holds.
template <class T> class LockedArray {
    static constexpr size_t kBlockCountBytes = sizeof(int32_t);

public:
    LockedArray(uint32_t handle, int32_t headerCount) : block(reinterpret_cast<HGLOBAL>(uintptr_t{handle})) {
        if (!handle || headerCount <= 0)
            return;
        auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
        if (!bytes)
            return;
        locked = true;
        const size_t size = GlobalSize(block);
        if (size < kBlockCountBytes)
            return;
        int32_t held = 0;
        std::memcpy(&held, bytes, sizeof held);
        const size_t fits = (size - kBlockCountBytes) / sizeof(T);
        size_t n = static_cast<size_t>(headerCount);
        if (held >= 0 && static_cast<size_t>(held) < n)
            n = static_cast<size_t>(held);
        count = static_cast<int>(std::min(n, fits));
        elements = reinterpret_cast<T*>(bytes + kBlockCountBytes);
    }
    ~LockedArray() {
        if (locked)
            GlobalUnlock(block);
    }
    LockedArray(const LockedArray&) = delete;
    LockedArray& operator=(const LockedArray&) = delete;

    T* At(int index) { return index >= 0 && index < count ? elements + index : nullptr; }
    int Count() const { return count; }

private:
    HGLOBAL block;
    bool locked = false;
    T* elements = nullptr;
    int count = 0;
};

} // namespace xmlbridge
