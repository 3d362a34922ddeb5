/*
 * Keeps one registry record per block and translates between that record's handle and the value
 * callers hold. Each public call first resolves the caller's value, then works on the record under
 * the registry's lock. Fixed blocks also need an entry in the address table, which has its own
 * lock and must change whenever such a block is made, moved or freed.
 */
#include "Platform/Win32/GlobalMemory.h"

#include "Platform/Win32/HandleRegistry.h"
#include "Platform/Win32/Heap.h"

#include <map>
#include <mutex>

namespace {

struct Block {
    void* data = nullptr;
    SIZE_T size = 0;
    unsigned locks = 0;
    bool moveable = false;
};
using BlockRegistry = HandleRegistry<Block>;

// Every live block. A moveable block's handle is its registry handle made odd, which no heap address is; a fixed
// block's handle is its data, found through the second table.
BlockRegistry& Blocks() {
    static BlockRegistry blocks;
    return blocks;
}
std::mutex fixedLock;
std::map<void*, BlockRegistry::Handle>& FixedBlocks() {
    static std::map<void*, BlockRegistry::Handle> fixed;
    return fixed;
}

// Registry handles stay below 0x80000000, so the shift fits in 32 bits: handle 0x100005 becomes
// 0x20000B, and Resolve shifts it back.
HGLOBAL MoveableHandle(BlockRegistry::Handle handle) {
    return reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(handle) << 1 | 1);
}

// The registry handle of a block's handle; 0 when it names no live block.
BlockRegistry::Handle Resolve(HGLOBAL handle) {
    const auto value = reinterpret_cast<uintptr_t>(handle);
    if (value & 1)
        return BlockRegistry::FromPointer(reinterpret_cast<void*>(value >> 1));
    std::lock_guard guard(fixedLock);
    auto it = FixedBlocks().find(handle);
    return it == FixedBlocks().end() ? 0 : it->second;
}

void SetFixed(void* data, BlockRegistry::Handle handle) {
    std::lock_guard guard(fixedLock);
    if (handle)
        FixedBlocks()[data] = handle;
    else
        FixedBlocks().erase(data);
}

} // namespace

// The record keeps the size asked for, so a block of zero bytes reports size 0 although one byte
// is allocated.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    // Zero bytes still give a block, so that the handle is unique.
    void* data = HeapAlloc(GetProcessHeap(), (flags & GMEM_ZEROINIT) ? HEAP_ZERO_MEMORY : 0, bytes ? bytes : 1);
    if (!data)
        return nullptr;
    const bool moveable = (flags & GMEM_MOVEABLE) != 0;
    const BlockRegistry::Handle handle = Blocks().Register({data, bytes, 0, moveable});
    if (!handle) {
        HeapFree(GetProcessHeap(), 0, data);
        return nullptr;
    }
    if (moveable)
        return MoveableHandle(handle);
    SetFixed(data, handle);
    return data;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    const std::optional<Block> block = Blocks().Free(Resolve(handle));
    if (!block)
        return handle;
    // The address leaves the table before the heap gets the memory back; otherwise another thread
    // could be given the same address and lose its new entry here.
    if (!block->moveable)
        SetFixed(block->data, 0);
    HeapFree(GetProcessHeap(), 0, block->data);
    return nullptr;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT) {
    const BlockRegistry::Handle h = Resolve(handle);
    void* from = nullptr;
    void* to = nullptr;
    bool moveable = false;
    // The heap call runs inside Use, so no other thread can free or lock the block while its data
    // may be moving. When it fails, to stays null and the record is unchanged.
    Blocks().Use(h, [&](Block& block) {
        from = block.data;
        moveable = block.moveable;
        to = HeapReAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, block.data, bytes ? bytes : 1);
        if (to) {
            block.data = to;
            block.size = bytes;
        }
    });
    if (!to)
        return nullptr;
    if (moveable)
        return handle;
    // The old address is erased before the new one is entered: when the heap grows the block in
    // place both are the same, and the other order would erase the live entry.
    SetFixed(from, 0);
    SetFixed(to, h);
    return to;
}

LPVOID GlobalLock(HGLOBAL handle) {
    void* data = nullptr;
    Blocks().Use(Resolve(handle), [&](Block& block) {
        if (block.moveable)
            ++block.locks;
        data = block.data;
    });
    return data;
}

// With two locks held, the first call answers TRUE and the second FALSE. A fixed block is never
// counted, so it answers FALSE at once, as an unknown handle does.
BOOL GlobalUnlock(HGLOBAL handle) {
    BOOL locked = FALSE;
    Blocks().Use(Resolve(handle), [&](Block& block) {
        if (block.locks > 0)
            locked = --block.locks != 0;
    });
    return locked;
}

SIZE_T GlobalSize(HGLOBAL handle) {
    const std::optional<Block> block = Blocks().Find(Resolve(handle));
    return block ? block->size : 0;
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
    return GlobalAlloc(flags & ~GMEM_MOVEABLE, bytes);
}

HLOCAL LocalFree(HLOCAL handle) {
    return GlobalFree(handle);
}
