#pragma once
// The resource library LYRETTERES: string ids from 4000 on, the engine error message table and the dialog
// templates. Its handle is 0 while it is not loaded. (The application frame owns the handle; it lives here
// until the frame exists.)

#include "Platform/Win32/WinTypes.h"

extern HINSTANCE ResourceLibraryHandle;

inline constexpr WCHAR kResourceLibraryName[] = u"LYRETTERES";

// Start-up: loads the library by name into ResourceLibraryHandle (nothing when it is loaded already).
// Returns 0, or MensorError::ResourceLibraryMissing after reporting "Cannot load Resource DLL" with the name.
int LoadResourceLibrary(LPCWSTR name = kResourceLibraryName);
// Frees the library and clears the handle.
void FreeResourceLibrary();
