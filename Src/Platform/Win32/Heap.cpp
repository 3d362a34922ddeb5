#include "Platform/Win32/Heap.h"

#include "Platform/Win32/GlobalResets.h"

#include <cstdlib>
#include <cstring>

namespace {
// Each block carries its size in front, so that a grown block can zero exactly its new bytes.
struct alignas(16) BlockHead {
    SIZE_T size;
};

int failCountdown = 0;
const GlobalReset failuresReset([] { failCountdown = 0; });

bool ShouldFail() {
    if (failCountdown > 0) {
        --failCountdown;
        return true;
    }
    return false;
}

BlockHead* HeadOf(LPCVOID block) {
    return reinterpret_cast<BlockHead*>(const_cast<void*>(block)) - 1;
}
char processHeapTag;
} // namespace

HANDLE GetProcessHeap() {
    return &processHeapTag;
}

void HeapFailNextAllocations(int count) {
    failCountdown = count;
}

LPVOID HeapAlloc(HANDLE, DWORD flags, SIZE_T bytes) {
    if (ShouldFail())
        return nullptr;
    auto* head = static_cast<BlockHead*>(std::malloc(sizeof(BlockHead) + bytes));
    if (!head)
        return nullptr;
    head->size = bytes;
    if (flags & HEAP_ZERO_MEMORY)
        std::memset(head + 1, 0, bytes);
    return head + 1;
}

LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes) {
    if (!block)
        return HeapAlloc(heap, flags, bytes);
    if (ShouldFail())
        return nullptr;
    BlockHead* old = HeadOf(block);
    SIZE_T oldSize = old->size;
    auto* head = static_cast<BlockHead*>(std::realloc(old, sizeof(BlockHead) + bytes));
    if (!head)
        return nullptr;
    head->size = bytes;
    if ((flags & HEAP_ZERO_MEMORY) && bytes > oldSize)
        std::memset(reinterpret_cast<char*>(head + 1) + oldSize, 0, bytes - oldSize);
    return head + 1;
}

BOOL HeapFree(HANDLE, DWORD, LPVOID block) {
    if (block)
        std::free(HeadOf(block));
    return TRUE;
}

SIZE_T HeapSize(HANDLE, DWORD, LPCVOID block) {
    return block ? HeadOf(block)->size : static_cast<SIZE_T>(-1);
}
