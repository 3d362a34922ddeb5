#pragma once
// Semaphores of the Win32 API, within one process: a name gives the same semaphore to every creator. They live
// until the process ends.

#include "Platform/Win32/WinTypes.h"

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Null for a maximum below 1 or an initial count outside [0, maximum].
HANDLE CreateSemaphoreW(void* security, LONG initialCount, LONG maximumCount, LPCWSTR name);
// Takes one count, waiting at most milliseconds (INFINITE: for ever); WAIT_FAILED for a handle that is not a
// semaphore.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Fails, changing nothing, when the count would pass the maximum.
BOOL ReleaseSemaphore(HANDLE handle, LONG releaseCount, LONG* previousCount);
