#pragma once
// The process heap: zero-filling allocation whose grown blocks get zero bytes too.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

HANDLE GetProcessHeap();
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);
SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID block);

// Test hook: the next `count` allocations (HeapAlloc or HeapReAlloc) fail, as when memory runs out; or those after
// the next `skip` ones.
void HeapFailNextAllocations(int count);
void HeapFailAllocationsAfter(int skip, int count);
// How many allocations failed since the process started: work that sees it grow ran out of memory on the way.
uint32_t GetHeapFailureCount();
