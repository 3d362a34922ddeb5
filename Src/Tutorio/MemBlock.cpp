/*
 * Wraps Win32 global memory in free functions that take a null handle as nothing to do, and builds
 * an owning block object on them. Contents come from a zeroed allocation, an attached handle or a
 * copied resource. Allocating and loading first go through Release, which undoes the counted locks
 * before it frees, so the lock count must stay in step with GlobalLock.
 */
#include "Tutorio/MemBlock.h"

#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/Modules.h"

#include <cstring>

namespace Tutorio {

namespace {
constexpr UINT kMoveableFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE;

bool Owns(int32_t kind) {
    return kind == kMemBlockOwned || kind == kMemBlockReplaced;
}
} // namespace

HGLOBAL AllocMoveable(int32_t size) {
    return size > 0 ? GlobalAlloc(kMoveableFlags, SIZE_T(size)) : nullptr;
}

int32_t MoveableSize(HGLOBAL handle) {
    return handle ? int32_t(GlobalSize(handle)) : 0;
}

void FreeMoveable(HGLOBAL handle) {
    if (handle)
        GlobalFree(handle);
}

void* LockMoveable(HGLOBAL handle) {
    return handle ? GlobalLock(handle) : nullptr;
}

void UnlockMoveable(HGLOBAL handle) {
    if (handle)
        GlobalUnlock(handle);
}

HGLOBAL ReallocMoveable(HGLOBAL handle, int32_t size) {
    return size >= 0 ? GlobalReAlloc(handle, SIZE_T(size), GMEM_MOVEABLE) : nullptr;
}

HGLOBAL LoadRcdataBlock(HMODULE module, LPCWSTR name, int32_t* size) {
    return CopyResourceBlock(module, FindResourceW(module, name, RT_RCDATA), size);
}

// The size is reported before allocating, so an empty resource gives size 0 and a null block; the
// null handle then passes through lock, copy and unlock without effect.
HGLOBAL CopyResourceBlock(HMODULE module, HRSRC resource, int32_t* size) {
    if (!resource)
        return nullptr;
    HGLOBAL loaded = ::LoadResource(module, resource);
    int32_t bytes = int32_t(SizeofResource(module, resource));
    if (size)
        *size = bytes;
    HGLOBAL block = AllocMoveable(bytes);
    void* data = LockMoveable(block);
    const void* source = LockResource(loaded);
    if (data && source)
        std::memcpy(data, source, size_t(bytes));
    UnlockMoveable(block);
    return block;
}

// The kind keeps its in-class default, kMemBlockOwned, so Release frees a handle passed in here.
MemBlock::MemBlock(HGLOBAL h, bool release) : handle(h), autoRelease(release ? 1 : 0) {}

MemBlock::MemBlock(int32_t bytes, int32_t blockKind, bool release) : kind(blockKind), autoRelease(release ? 1 : 0) {
    if (Owns(kind)) {
        handle = AllocMoveable(bytes);
        size = handle ? bytes : 0;
    }
}

MemBlock::~MemBlock() {
    if (autoRelease)
        Release();
}

void MemBlock::Attach(HGLOBAL h) {
    handle = h;
    kind = kMemBlockOwned;
    size = MoveableSize(h);
}

void* MemBlock::Lock() {
    if (!handle)
        return nullptr;
    ++lockCount;
    return GlobalLock(handle);
}

bool MemBlock::Unlock() {
    if (!handle || lockCount <= 0)
        return false;
    GlobalUnlock(handle);
    --lockCount;
    return true;
}

bool MemBlock::Release() {
    if (!handle)
        return false;
    // Each Unlock lowers lockCount by one, which ends the loop; this also happens for a block that
    // is not owned and so is not freed.
    while (lockCount > 0)
        Unlock();
    if (!Owns(kind))
        return false;
    FreeMoveable(handle);
    handle = nullptr;
    kind = kMemBlockNone;
    size = 0;
    return true;
}

bool MemBlock::Allocate(int32_t bytes, int32_t blockKind) {
    // The old block goes first, so a failed allocation leaves the object empty.
    Release();
    if (Owns(blockKind)) {
        handle = AllocMoveable(bytes);
        if (handle) {
            kind = blockKind;
            size = bytes;
        }
    }
    return handle != nullptr;
}

bool MemBlock::LoadResource(HMODULE module, LPCWSTR name) {
    Release();
    int32_t bytes = 0;
    handle = LoadRcdataBlock(module, name, &bytes);
    kind = kMemBlockOwned;
    size = handle ? bytes : 0;
    return handle != nullptr;
}

bool MemBlock::Resize(int32_t bytes) {
    if (!handle)
        return false;
    // This kind gets a fresh zeroed block; the old contents are not carried over.
    if (kind == kMemBlockReplaced)
        return Allocate(bytes, kMemBlockOwned);
    // The contents are kept, but without GMEM_ZEROINIT the bytes added by growing are not zeroed.
    HGLOBAL grown = ReallocMoveable(handle, bytes);
    if (!grown)
        return false;
    handle = grown;
    size = bytes;
    return true;
}

} // namespace Tutorio
