#include "Tutorio/kvFilePath.h"

#include <cstring>

namespace kvLib {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == ':' || c == '/';
}

// Index of the last separator, -1 when none.
int32_t LastSeparator(const char* path) {
    int32_t last = -1;
    for (int32_t i = 0; path[i]; ++i)
        if (IsSeparator(path[i]))
            last = i;
    return last;
}

// Index of the last '.' that comes after every separator, -1 when none.
int32_t ExtensionDot(const char* path) {
    int32_t sep = LastSeparator(path);
    const char* dot = std::strrchr(path, '.');
    if (!dot || int32_t(dot - path) < sep)
        return -1;
    return int32_t(dot - path);
}

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

char DriveLetter(const char* path) {
    return path && path[0] && path[1] == ':' ? path[0] : 0;
}

CharString FolderPart(const char* path) {
    int32_t sep = LastSeparator(path);
    return sep < 0 ? CharString() : CharString(path, sep);
}

CharString NamePart(const char* path) {
    return CharString(path + LastSeparator(path) + 1);
}

CharString ExtensionPart(const char* path) {
    int32_t dot = ExtensionDot(path);
    return dot < 0 ? CharString() : CharString(path + dot);
}

CharString BaseNamePart(const char* path) {
    int32_t begin = LastSeparator(path) + 1;
    int32_t dot = ExtensionDot(path);
    if (dot < 0)
        return CharString(path + begin);
    return CharString(path + begin, dot - begin);
}

CharString ReplaceExtension(const char* path, const char* ext) {
    int32_t dot = ExtensionDot(path);
    CharString result = dot < 0 ? CharString(path) : CharString(path, dot);
    result.Append(ext);
    return result;
}

CharString JoinPath(const char* folder, const char* name) {
    CharString result(folder);
    size_t n = std::strlen(folder);
    if (n > 0 && !IsSeparator(folder[n - 1]))
        result.Append('/');
    result.Append(name);
    return result;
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
    int32_t n = path.GetLength();
    while (n > 0 && path.GetText()[n - 1] == '\\')
        --n;
    if (n != path.GetLength())
        path = CharString(path.GetText(), n);
    kind = givenKind == -1 ? detected : (givenKind == kvFileKindMemory ? kvFileKindMemory : kvFileKindDisk);
}

} // namespace kvLib
