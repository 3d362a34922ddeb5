#pragma once
// Inside the platform layer: the descriptors behind the file services' handles, for the services that share their
// handles (file mappings).

#include "Platform/Win32/WinTypes.h"

// The descriptor of a live file handle, or -1.
int DescriptorOfHandle(HANDLE handle);
// A new handle that owns the descriptor (CloseHandle closes it); INVALID_HANDLE_VALUE, the descriptor closed, when no
// handle is left.
HANDLE HandleOfDescriptor(int fd);
