/*
 * Makes, measures, locks and frees the counted blocks that records refer to by a 32-bit handle,
 * with 0 meaning no array throughout. The bytes of a block are reached only between a lock and its
 * unlock, so each function here locks for itself or leaves the unlock to its caller.
 */
#include "Scv/PlugIns/Host/PlugInArrays.h"

#include "Platform/Win32/GlobalMemory.h"

#include <cstring>

namespace {

constexpr size_t kCountBytes = sizeof(int32_t);

HGLOBAL Block(uint32_t handle) {
    return reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(handle));
}

} // namespace

uint32_t NewPlugInArray(size_t elementSize, int32_t count) {
    if (count < 1)
        return 0;
    // Three elements of 8 bytes take 4 + 3 * 8 = 28 bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kCountBytes + elementSize * static_cast<size_t>(count));
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    if (!bytes)
        return 0;
    std::memcpy(bytes, &count, sizeof count);
    GlobalUnlock(block);
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
}

void FreePlugInArray(uint32_t handle) {
    if (handle)
        GlobalFree(Block(handle));
}

int32_t PlugInArrayCount(uint32_t handle) {
    const auto* bytes = handle ? static_cast<const unsigned char*>(GlobalLock(Block(handle))) : nullptr;
    if (!bytes)
        return 0;
    int32_t count = 0;
    std::memcpy(&count, bytes, sizeof count);
    GlobalUnlock(Block(handle));
    return count;
}

void* LockPlugInArrayElements(uint32_t handle) {
    auto* bytes = handle ? static_cast<unsigned char*>(GlobalLock(Block(handle))) : nullptr;
    // The block is still locked on return: the pointer holds until UnlockPlugInArray gets the same
    // handle.
    return bytes ? bytes + kCountBytes : nullptr;
}

void UnlockPlugInArray(uint32_t handle) {
    if (handle)
        GlobalUnlock(Block(handle));
}
