#pragma once
// Global and local memory blocks, shaped as the Windows calls: a moveable block is reached through its
// handle and GlobalLock; a fixed block's handle is its address. Blocks come from the process heap, so the
// heap's failure hook makes them fail too. Handles that were not given out here are refused.

#include "Platform/Win32/WinTypes.h"

using HLOCAL = void*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
// Accepted and without effect: every block can be shared within the process.
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Returns null on success, the handle when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL handle);
// A moveable block keeps its handle; a fixed block gets a new one. Null when the block cannot grow (it is
// kept as it was) or the handle is not a live block. Bytes added to a block are zero-filled.
HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL handle);
// FALSE once the lock count is back to 0.
BOOL GlobalUnlock(HGLOBAL handle);
SIZE_T GlobalSize(HGLOBAL handle);

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalFree(HLOCAL handle);
