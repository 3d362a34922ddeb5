#include "Mensor/Util/ScvList.h"

ScvListDetail::Reallocation ScvListDetail::Reallocate(void* block, int64_t wanted) noexcept {
    HANDLE heap = GetProcessHeap();
    if (wanted == 0) {
        if (block)
            HeapFree(heap, 0, block);
        return {nullptr, true};
    }
    void* grown = block ? HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, static_cast<SIZE_T>(wanted))
                        : HeapAlloc(heap, HEAP_ZERO_MEMORY, static_cast<SIZE_T>(wanted));
    if (!grown)
        return {block, false};
    return {grown, true};
}
