/*
 * Serves the heap calls from malloc, realloc and free, keeping a size header in front of the block
 * and handing out the address just past it. Reallocating, freeing and size queries step back over
 * that header, so a non-null block must be a pointer that these functions returned. Allocation and
 * reallocation first consult the failure counters that tests arm.
 */
#include "Platform/Win32/Heap.h"

#include "Platform/Win32/GlobalResets.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// Each block carries its size in front, so that a grown block can zero exactly its new bytes.
struct alignas(16) BlockHead {
    SIZE_T size;
};

// The reset disarms both counters but leaves the failures total.
int failSkip = 0;
int failCountdown = 0;
uint32_t failures = 0;
const GlobalReset failuresReset([] { failSkip = failCountdown = 0; });

bool ShouldFail() {
    if (failCountdown <= 0)
        return false;
    // Skips are used up first: with skip 2 and count 1, two requests pass and the third fails.
    if (failSkip > 0) {
        --failSkip;
        return false;
    }
    --failCountdown;
    return true;
}

LPVOID Counted(LPVOID block, SIZE_T bytes) {
    // A failed request for zero bytes returns null without being counted.
    if (!block && bytes > 0)
        ++failures;
    return block;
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
    HeapFailAllocationsAfter(0, count);
}

void HeapFailAllocationsAfter(int skip, int count) {
    failSkip = skip;
    failCountdown = count;
}

uint32_t GetHeapFailureCount() {
    return failures;
}

LPVOID HeapAlloc(HANDLE, DWORD flags, SIZE_T bytes) {
    if (ShouldFail())
        return Counted(nullptr, bytes);
    auto* head = static_cast<BlockHead*>(std::malloc(sizeof(BlockHead) + bytes));
    if (!head)
        return Counted(nullptr, bytes);
    head->size = bytes;
    if (flags & HEAP_ZERO_MEMORY)
        std::memset(head + 1, 0, bytes);
    return head + 1;
}

LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes) {
    if (!block)
        return HeapAlloc(heap, flags, bytes);
    if (ShouldFail())
        return Counted(nullptr, bytes);
    BlockHead* old = HeadOf(block);
    // Read before realloc, which may free the old block; if realloc fails, the old block stays
    // valid.
    SIZE_T oldSize = old->size;
    auto* head = static_cast<BlockHead*>(std::realloc(old, sizeof(BlockHead) + bytes));
    if (!head)
        return Counted(nullptr, bytes);
    head->size = bytes;
    // Growing from 10 to 30 bytes clears offsets 10 to 29; when shrinking, the unsigned difference
    // would wrap.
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
