/*
 * Cuts and joins 8-bit paths by offsets into their text, and turns a raw text into a path with a
 * kind. The part functions share the same name and extension offsets, so the pieces of one path
 * fit together. Set works in a fixed order: scheme, joining, trimming, kind.
 */
#include "Tutorio/kvFilePath.h"

#include "Platform/Win32/PathHelper.h"

#include <cstring>

namespace kvLib {

namespace {

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

char DriveLetter(const char* path) {
    return path ? LibraryPathDrive(path) : 0;
}

CharString FolderPart(const char* path) {
    size_t name = LibraryPathNameOffset(path);
    // The separator before the name is left out: "a/b.txt" has its name at offset 2, which gives
    // "a".
    return name == 0 ? CharString() : CharString(path, int32_t(name - 1));
}

CharString NamePart(const char* path) {
    return CharString(path + LibraryPathNameOffset(path));
}

CharString ExtensionPart(const char* path) {
    return CharString(path + LibraryPathExtensionOffset(path));
}

CharString BaseNamePart(const char* path) {
    size_t name = LibraryPathNameOffset(path);
    return CharString(path + name, int32_t(LibraryPathExtensionOffset(path) - name));
}

CharString ReplaceExtension(const char* path, const char* ext) {
    CharString result(path, int32_t(LibraryPathExtensionOffset(path)));
    result.Append(ext);
    return result;
}

CharString JoinPath(const char* folder, const char* name) {
    return CharString(JoinLibraryPath(folder, name).c_str());
}

void kvFilePath::Set(const char* text, const char* extraName, int32_t givenKind) {
    const char* t = text ? text : "";
    int32_t detected = kvFileKindDisk;
    if (StartsWith(t, "http://") || StartsWith(t, "https://") || StartsWith(t, "ftp://") || StartsWith(t, "mem://")) {
        detected = kvFileKindMemory;
    } else if (givenKind == -1 && StartsWith(t, "file://")) {
        t += 7;
    }
    path = extraName ? JoinPath(t, extraName) : CharString(t);
    // Trimming follows the joining, so backslashes ending the extra name go too.
    int32_t n = int32_t(LibraryPathLengthWithoutTrailingBackslashes(path.GetText()));
    if (n != path.GetLength())
        path = CharString(path.GetText(), n);
    // A given kind other than -1 and memory becomes disk.
    kind = givenKind == -1 ? detected : (givenKind == kvFileKindMemory ? kvFileKindMemory : kvFileKindDisk);
}

} // namespace kvLib
