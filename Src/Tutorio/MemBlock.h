#pragma once
// Moveable memory blocks of the practice library: a handle with ownership, lock counting and the size recorded
// at allocation, and the free functions for allocation and for copying a data resource into a new block.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace Tutorio {

// GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE; size 0 gives no block.
HGLOBAL AllocMoveable(int32_t size);
int32_t MoveableSize(HGLOBAL handle);
void FreeMoveable(HGLOBAL handle);
void* LockMoveable(HGLOBAL handle);
void UnlockMoveable(HGLOBAL handle);
// Null when the block cannot be resized; the old block then stays valid.
HGLOBAL ReallocMoveable(HGLOBAL handle, int32_t size);
// A new block holding the RCDATA resource's bytes; null when it is missing (size untouched) or empty (size 0).
HGLOBAL LoadRcdataBlock(HMODULE module, LPCWSTR name, int32_t* size);
// A new block holding a found resource's bytes; null for a null resource (size untouched), or an empty one (size 0).
HGLOBAL CopyResourceBlock(HMODULE module, HRSRC resource, int32_t* size);

enum MemBlockKind : int32_t {
    kMemBlockNone = 0,
    // Owned, resized in place.
    kMemBlockOwned = 1,
    // Owned, replaced by a new block on resize.
    kMemBlockReplaced = 2,
};

class MemBlock {
public:
    MemBlock() = default;
    // Attaches the handle as owned; the size stays 0.
    MemBlock(HGLOBAL handle, bool autoRelease);
    MemBlock(int32_t size, int32_t kind, bool autoRelease);
    MemBlock(const MemBlock&) = delete;
    MemBlock& operator=(const MemBlock&) = delete;
    ~MemBlock();

    void Attach(HGLOBAL handle);
    void* Lock();
    // Whether a lock was undone.
    bool Unlock();
    // Frees an owned block after undoing every lock; false when there was none or it is not owned.
    bool Release();
    bool Allocate(int32_t size, int32_t kind);
    bool LoadResource(HMODULE module, LPCWSTR name);
    // A failed resize keeps the block and its handle.
    bool Resize(int32_t size);

    HGLOBAL GetHandle() const { return handle; }
    int32_t GetKind() const { return kind; }
    int32_t GetLockCount() const { return lockCount; }
    int32_t GetSize() const { return size; }

private:
    HGLOBAL handle = nullptr;
    int32_t kind = kMemBlockOwned;
    int32_t lockCount = 0;
    int32_t size = 0;
    uint8_t autoRelease = 1;
};

} // namespace Tutorio
