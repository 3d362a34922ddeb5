#pragma once
// The arrays the host hands plug-ins inside its records: a moveable memory block whose first 4 bytes hold the
// element count and whose elements (zeroed when made) follow. A record field holds the block's 32-bit handle.

#include <cstddef>
#include <cstdint>

// A new array of count elements; 0 when count is below 1 or no memory is left.
uint32_t NewPlugInArray(size_t elementSize, int32_t count);
void FreePlugInArray(uint32_t handle);
// The element count of a live array; 0 for any other handle.
int32_t PlugInArrayCount(uint32_t handle);
// The first element of a live array, null for any other handle; each lock is matched by an unlock.
void* LockPlugInArrayElements(uint32_t handle);
void UnlockPlugInArray(uint32_t handle);
template <class T> T* LockPlugInArray(uint32_t handle) {
    return static_cast<T*>(LockPlugInArrayElements(handle));
}
