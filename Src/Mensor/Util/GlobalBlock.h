#pragma once
// The engine's moveable memory blocks: the practice library's free functions, the engine's forms of resize and
// resource loading, and the block object with an owned flag in place of the practice library's kinds.

#include "Platform/Win32/WinTypes.h"
#include "Tutorio/MemBlock.h"

#include <cstdint>

using Tutorio::AllocMoveable;
using Tutorio::FreeMoveable;
using Tutorio::LockMoveable;
using Tutorio::MoveableSize;
using Tutorio::UnlockMoveable;

// Null for a null handle and size 0; a null handle allocates; a failed resize keeps the old block.
HGLOBAL ReallocMoveable(HGLOBAL handle, int32_t size);
// A new block with a copy of the bytes; null for null.
HGLOBAL DuplicateMoveable(HGLOBAL handle);
HGLOBAL LoadRcdataBlock(HMODULE module, LPCSTR name, int32_t* size);

class GlobalBlock {
public:
    GlobalBlock() = default;
    GlobalBlock(HGLOBAL handle, bool autoRelease);
    GlobalBlock(int32_t size, uint32_t owned, bool autoRelease);
    // Duplicates the other's block.
    GlobalBlock(const GlobalBlock& other, bool autoRelease);
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    ~GlobalBlock();

    void* Lock();
    // Whether there is a block.
    bool Unlock();
    // Undoes every lock and frees an owned block; true when no block remains.
    bool Release();
    bool Allocate(int32_t size, uint32_t owned);
    // The resource's size, 0 on failure.
    int32_t LoadResource(HMODULE module, LPCSTR name);
    // Owned blocks only; a failed resize keeps the block and its handle.
    bool Resize(int32_t size);

    HGLOBAL GetHandle() const { return handle; }
    uint32_t IsOwned() const { return owned; }
    // An attached block is not freed by the object.
    void SetOwned(uint32_t on) { owned = on; }
    int32_t GetLockCount() const { return lockCount; }

private:
    HGLOBAL handle = nullptr;
    uint32_t owned = 1;
    int32_t lockCount = 0;
    uint8_t autoRelease = 1;
};
