#pragma once
// Global memory blocks, shaped as the Windows calls: a block is reached through its handle and GlobalLock.

#include "Platform/Win32/WinTypes.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Returns null on success, the handle when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL handle);
LPVOID GlobalLock(HGLOBAL handle);
// FALSE once the lock count is back to 0.
BOOL GlobalUnlock(HGLOBAL handle);
SIZE_T GlobalSize(HGLOBAL handle);
