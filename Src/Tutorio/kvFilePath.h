#pragma once
// Paths of the file classes: the library's path helpers (the rules of 8-bit paths in the platform's path
// helper: backslash, colon and slash separate) and the path object that detects the kind of a path from its
// scheme.

#include "Tutorio/CharString.h"

#include <cstdint>

namespace kvLib {

enum : int32_t { kvFileKindDisk = 0, kvFileKindMemory = 1 };

// The first character when the second is ':', else 0.
char DriveLetter(const char* path);
// The text before the last separator; empty when there is none.
CharString FolderPart(const char* path);
// The text after the last separator; the whole path when there is none.
CharString NamePart(const char* path);
// From the last '.' when it comes after every separator (dot included); empty otherwise.
CharString ExtensionPart(const char* path);
// The name without its extension.
CharString BaseNamePart(const char* path);
// Cuts the path at the last '.' after the last separator, then appends ext (with its dot).
CharString ReplaceExtension(const char* path, const char* ext);
// folder, '/' and name; folder + name when the folder is empty or already ends with a separator.
CharString JoinPath(const char* folder, const char* name);

// kind 0 disk, 1 memory (or network: no such file is opened here).
struct kvFilePath {
    int32_t kind = kvFileKindDisk;
    CharString path;

    kvFilePath() = default;
    explicit kvFilePath(const char* text, int32_t kind = -1) { Set(text, nullptr, kind); }
    kvFilePath(const kvFilePath& folder, const char* name) { Set(folder.path.GetText(), name, folder.kind); }

    // Takes text, joins the extra name when given, drops trailing backslashes; kind -1 detects the kind:
    // "http://", "https://", "ftp://" and "mem://" are memory, "file://" is cut off and gives a disk path.
    void Set(const char* text, const char* extraName, int32_t kind);
};

} // namespace kvLib
