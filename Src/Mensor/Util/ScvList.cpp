#include "Mensor/Util/ScvList.h"

bool ScvListDetail::Reallocate(void*& block, int32_t& capacity, int64_t wanted) {
    HANDLE heap = GetProcessHeap();
    if (wanted == 0) {
        if (block)
            HeapFree(heap, 0, block);
        block = nullptr;
        capacity = 0;
        return true;
    }
    void* grown = block ? HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, static_cast<SIZE_T>(wanted))
                        : HeapAlloc(heap, HEAP_ZERO_MEMORY, static_cast<SIZE_T>(wanted));
    if (!grown)
        return false;
    block = grown;
    capacity = static_cast<int32_t>(wanted);
    return true;
}
