#pragma once
// The conversions: one object of the converter made and run (`read` for an import, `write` for an export) on a
// zero-terminated UTF-8 path, and the Import and Export commands of the bridge's menu items with their file dialogs.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

namespace xmlbridge {

// True when the converter read (wrote) the file. A non-zero low byte of the flags warns the converter (its
// mismatch or numbering warning is taken as given).
bool ImportFile(const char* path, int32_t flags);
bool ExportFile(const char* path, int32_t flags);

// The default floating-point environment, which the converter's VM expects (loading a library may change it).
void KeepFloatingPointDefaults();

// The menu commands: true when the document changed.
bool RunImportCommand();
bool RunExportCommand();
void ShowAbout();

// The dialogs' memory, shared by both commands and the program's own imports.
struct DialogMemory {
    int importFilter = 1; // 1-based
    bool openCompressed = false;
    int exportFilter = 1;
    int32_t saveVersion = 30;
    bool saveCompressed = false;
};
DialogMemory& Dialogs();

// The default name of an export: the path without the extension of its file name.
std::u16string DefaultExportName(std::u16string path);

} // namespace xmlbridge
