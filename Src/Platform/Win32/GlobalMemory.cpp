#include "Platform/Win32/GlobalMemory.h"

#include "Platform/Win32/Heap.h"

#include <cstring>
#include <map>

namespace {

struct Block {
    void* data = nullptr;
    SIZE_T size = 0;
    unsigned locks = 0;
    bool moveable = false;
};

// Handle to block; a moveable block's handle is the address of its record, a fixed one's is its data.
std::map<void*, Block*>& Blocks() {
    static std::map<void*, Block*> blocks;
    return blocks;
}

Block* Find(void* handle) {
    auto it = Blocks().find(handle);
    return it == Blocks().end() ? nullptr : it->second;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    // Zero bytes still give a block, so that the handle is unique.
    void* data = HeapAlloc(GetProcessHeap(), (flags & GMEM_ZEROINIT) ? HEAP_ZERO_MEMORY : 0, bytes ? bytes : 1);
    if (!data)
        return nullptr;
    auto* block = new Block{data, bytes, 0, (flags & GMEM_MOVEABLE) != 0};
    void* handle = block->moveable ? static_cast<void*>(block) : data;
    Blocks()[handle] = block;
    return handle;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    Block* block = Find(handle);
    if (!block)
        return handle;
    Blocks().erase(handle);
    HeapFree(GetProcessHeap(), 0, block->data);
    delete block;
    return nullptr;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT) {
    Block* block = Find(handle);
    if (!block)
        return nullptr;
    void* data = HeapReAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, block->data, bytes ? bytes : 1);
    if (!data)
        return nullptr;
    block->data = data;
    block->size = bytes;
    if (block->moveable)
        return handle;
    Blocks().erase(handle);
    Blocks()[data] = block;
    return data;
}

LPVOID GlobalLock(HGLOBAL handle) {
    Block* block = Find(handle);
    if (!block)
        return nullptr;
    if (block->moveable)
        ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL handle) {
    Block* block = Find(handle);
    if (!block || block->locks == 0)
        return FALSE;
    return --block->locks != 0;
}

SIZE_T GlobalSize(HGLOBAL handle) {
    Block* block = Find(handle);
    return block ? block->size : 0;
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
    return GlobalAlloc(flags & ~GMEM_MOVEABLE, bytes);
}

HLOCAL LocalFree(HLOCAL handle) {
    return GlobalFree(handle);
}
