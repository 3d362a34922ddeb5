/*
 * Wraps a recursive mutex, so a thread may lock again but must unlock as many times.
 */
#pragma once
// The framework's critical section.

#include "Platform/Win32/WinTypes.h"

#include <mutex>

class CCriticalSection {
public:
    BOOL Lock() {
        mutex_.lock();
        return TRUE;
    }
    BOOL Unlock() {
        mutex_.unlock();
        return TRUE;
    }

private:
    std::recursive_mutex mutex_;
};
