/*
 * Searches a sorted array by halving the range lo to hi and returns the match's index or, on a
 * miss, the insertion index.
 */
#include "Mensor/Util/BinarySearch.h"

int BinarySearch(const void* context, const void* base, int count, int elementSize, BinarySearchCompareProc compare,
                 bool* found, void* userData) {
    *found = false;
    int lo = 0;
    int hi = count;
    int mid = 0;
    int result = 0;
    while (lo < hi) {
        mid = (lo + hi - 1) / 2;
        result = compare(context, static_cast<const char*>(base) + static_cast<long>(mid) * elementSize, userData);
        if (result == 0) {
            *found = true;
            return mid;
        }
        if (result < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    // A miss just after element 2 gives 3; an empty array gives 0.
    return result > 0 ? mid + 1 : mid;
}
