/*
 * Wraps a moveable global memory handle together with its lock count and ownership. Allocating and
 * loading first release the current block, and the destructor does so when automatic release is
 * on.
 */
#include "Mensor/Util/GlobalBlock.h"

#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/Modules.h"

#include <cstring>

HGLOBAL ReallocMoveable(HGLOBAL handle, int32_t size) {
    if (!handle)
        return AllocMoveable(size);
    return Tutorio::ReallocMoveable(handle, size);
}

HGLOBAL DuplicateMoveable(HGLOBAL handle) {
    if (!handle)
        return nullptr;
    int32_t size = MoveableSize(handle);
    HGLOBAL copy = AllocMoveable(size);
    const void* from = LockMoveable(handle);
    void* to = LockMoveable(copy);
    // The bytes are copied only when both locks gave a pointer.
    if (from && to)
        std::memcpy(to, from, size_t(size));
    UnlockMoveable(copy);
    UnlockMoveable(handle);
    return copy;
}

HGLOBAL LoadRcdataBlock(HMODULE module, LPCSTR name, int32_t* size) {
    return Tutorio::CopyResourceBlock(module, FindResourceA(module, name, reinterpret_cast<LPCSTR>(RT_RCDATA)), size);
}

GlobalBlock::GlobalBlock(HGLOBAL h, bool release) : handle(h), autoRelease(release ? 1 : 0) {}

// Without ownership nothing is allocated and the size is unused.
GlobalBlock::GlobalBlock(int32_t size, uint32_t isOwned, bool release) : owned(isOwned), autoRelease(release ? 1 : 0) {
    if (owned)
        handle = AllocMoveable(size);
}

GlobalBlock::GlobalBlock(const GlobalBlock& other, bool release)
    : handle(DuplicateMoveable(other.handle)), owned(other.owned), autoRelease(release ? 1 : 0) {}

GlobalBlock::~GlobalBlock() {
    if (autoRelease)
        Release();
}

void* GlobalBlock::Lock() {
    if (!handle)
        return nullptr;
    // Counting the locks lets Release undo those still open.
    ++lockCount;
    return GlobalLock(handle);
}

bool GlobalBlock::Unlock() {
    if (handle && lockCount > 0) {
        GlobalUnlock(handle);
        --lockCount;
    }
    return handle != nullptr;
}

bool GlobalBlock::Release() {
    if (handle) {
        while (lockCount > 0)
            Unlock();
        // GlobalFree returns null on success, so the handle is cleared only once the block is
        // really gone. An unowned block keeps its handle, and Release then returns false.
        if (owned && GlobalFree(handle) == nullptr)
            handle = nullptr;
    }
    owned = 0;
    return handle == nullptr;
}

bool GlobalBlock::Allocate(int32_t size, uint32_t isOwned) {
    Release();
    // This must follow Release, which resets owned to 0 and needs the old value to decide whether
    // to free.
    owned = isOwned;
    if (owned)
        handle = AllocMoveable(size);
    return handle != nullptr;
}

int32_t GlobalBlock::LoadResource(HMODULE module, LPCSTR name) {
    Release();
    int32_t size = 0;
    handle = LoadRcdataBlock(module, name, &size);
    owned = 1;
    return handle ? size : 0;
}

bool GlobalBlock::Resize(int32_t size) {
    if (!owned)
        return false;
    // The result goes into a local first, since storing a null in handle would lose the old block.
    HGLOBAL grown = ReallocMoveable(handle, size);
    if (!grown)
        return false;
    handle = grown;
    return true;
}
