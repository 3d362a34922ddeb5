/*
 * Checks that a block of the process heap keeps its bytes and its size rules through HeapReAlloc,
 * both when it grows and when it is refused.
 */
#include "Platform/Win32/Heap.h"

#include <gtest/gtest.h>

TEST(ProcessHeap, GrownBlockHasZeroNewBytes) {
    HANDLE heap = GetProcessHeap();
    auto* p = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 8));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(p[i], 0);
        // A nonzero mark tells the kept bytes from the zeros added behind them.
        p[i] = 0xAB;
    }
    p = static_cast<unsigned char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, 64));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(HeapSize(heap, 0, p), 64u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p[i], 0xAB);
    for (int i = 8; i < 64; ++i)
        EXPECT_EQ(p[i], 0) << i;
    EXPECT_TRUE(HeapFree(heap, 0, p));
}

TEST(ProcessHeap, RefusedReallocationKeepsTheBlock) {
    HANDLE heap = GetProcessHeap();
    auto* p = static_cast<char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 4));
    p[0] = 'x';
    HeapFailNextAllocations(1);
    // The result is not stored in p: the old block stays valid and is freed through p below.
    EXPECT_EQ(HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, 1024), nullptr);
    EXPECT_EQ(p[0], 'x');
    EXPECT_EQ(HeapSize(heap, 0, p), 4u);
    HeapFree(heap, 0, p);
}
