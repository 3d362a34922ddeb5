#pragma once
// The driver module's host: the program whose QMCB_ callbacks the module calls. The module's texts are compiled
// into it, so it reads no resources through a handle of its own.

#include "Platform/Win32/WinTypes.h"

// The first of the host programs' modules already loaded in the process (none is loaded here), else the program
// itself when it exports the callbacks; null when none. Found once and kept.
HMODULE GetHostModule();
