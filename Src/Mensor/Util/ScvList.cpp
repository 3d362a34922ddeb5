/*
 * Frees, allocates or resizes a list's block on the process heap.
 */
#include "Mensor/Util/ScvList.h"

ScvListDetail::Reallocation ScvListDetail::Reallocate(void* block, int64_t wanted, bool zeroFill) noexcept {
    HANDLE heap = GetProcessHeap();
    if (wanted == 0) {
        if (block)
            HeapFree(heap, 0, block);
        return {nullptr, true};
    }
    DWORD flags = zeroFill ? HEAP_ZERO_MEMORY : 0;
    void* grown = block ? HeapReAlloc(heap, flags, block, static_cast<SIZE_T>(wanted))
                        : HeapAlloc(heap, flags, static_cast<SIZE_T>(wanted));
    // A failed HeapReAlloc leaves the old block valid, so it goes back to the caller with its
    // contents.
    if (!grown)
        return {block, false};
    return {grown, true};
}
