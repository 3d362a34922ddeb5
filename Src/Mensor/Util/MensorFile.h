#pragma once
// The engine's handle on one file: a path, an open handle and the status of the last operation.
// Kept by value; a copy never shares the open handle.

#include "Platform/Win32/WinTypes.h"

struct MENSORFILE {
    int32_t fileType = 0;
    int32_t lastError = 0;
    uint32_t fileVersion = 0;
    int16_t platform = -1; // version detail: platform number of the saving program
    int16_t product = -1;  // version detail: product number of the saving program
    uint8_t byteSwap = 0;
    uint8_t ownedCopy = 0; // names a temporary copy of a file that a document owns
    WCHAR path[MAX_PATH] = {};
    HANDLE handle = nullptr;
    DWORD win32Error = 0;

    WCHAR* GetPathPointer() { return path; }
    const WCHAR* GetPathPointer() const { return path; }
};
