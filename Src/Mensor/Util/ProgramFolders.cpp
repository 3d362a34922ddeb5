#include "Mensor/Util/ProgramFolders.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Platform/Win32/KnownFolders.h"

#include <cstring>
#include <string>

WCHAR TempFolderPath[MAX_PATH];
WCHAR LogFolderPath[MAX_PATH];

namespace {
struct Folder {
    int kinds[2]; // a folder with one kind repeats it
    int variant;
    const char* key;
    WCHAR path[MAX_PATH];
};

constexpr int kTempKind = 3;

Folder folders[] = {
    {{-2, -1}, 0, nullptr, {}},
    {{0, 0}, 0, "MusicDir", {}},
    {{1, 16}, 0, "ExtensionDir", {}},
    {{5, 5}, 0, "BackupDir", {}},
    {{6, 6}, 0, "AutoSaveDir", {}},
    {{14, 14}, 0, "DocStyles", {}},
    {{17, 17}, 0, "LibDir", {}},
    {{18, 18}, 0, "FontAnnotationDir", {}},
    {{19, 19}, 0, "DefaultFilesDir", {}},
    {{20, 20}, 0, "ConfigFilesDir", {}},
    {{20, 20}, 1, nullptr, {}},
    {{8, 8}, 0, nullptr, {}},
    {{9, 9}, 0, nullptr, {}},
    {{10, 10}, 0, nullptr, {}},
    {{11, 11}, 0, nullptr, {}},
    {{12, 12}, 0, nullptr, {}},
    {{15, 15}, 0, nullptr, {}},
    {{21, 21}, 0, nullptr, {}},
};

Folder* FindFolder(int kind, int variant) {
    int wanted = kind == 20 && variant ? 1 : 0;
    for (Folder& folder : folders)
        for (int k : folder.kinds)
            if (k == kind && folder.variant == wanted)
                return &folder;
    return nullptr;
}

// A folder of the host into a table entry; empty when it does not fit.
void CopyKnownFolder(KnownFolder folder, WCHAR* buffer) {
    std::u16string path = GetKnownFolderPath(folder);
    if (path.size() >= MAX_PATH)
        path.clear();
    path.copy(buffer, path.size());
    buffer[path.size()] = 0;
}
} // namespace

const WCHAR* GetProgramFolderPath(int kind, int variant) {
    if (kind == kTempKind)
        return TempFolderPath;
    Folder* folder = FindFolder(kind, variant);
    return folder ? folder->path : u"";
}

const char* GetProgramFolderKey(int kind) {
    if (kind == kTempKind)
        return "TempFileDir";
    Folder* folder = FindFolder(kind, 0);
    return folder ? folder->key : nullptr;
}

bool SetProgramFolderPath(int kind, int variant, const WCHAR* path) {
    if (kind == kTempKind) {
        if (path && *path)
            return SafeWideStrCopy(TempFolderPath, MAX_PATH, path);
        CopyKnownFolder(KnownFolder::Temp, TempFolderPath);
        return true;
    }
    Folder* folder = FindFolder(kind, variant);
    return folder && SafeWideStrCopy(folder->path, MAX_PATH, path ? path : u"");
}

bool SetDirectorySetting(const char* key, const WCHAR* path) {
    if (!key)
        return false;
    if (std::strcmp(key, "TempFileDir") == 0)
        return SetProgramFolderPath(kTempKind, 0, path);
    for (Folder& folder : folders)
        if (folder.key && std::strcmp(folder.key, key) == 0)
            return SafeWideStrCopy(folder.path, MAX_PATH, path ? path : u"");
    return false;
}

void ResetProgramFolders() {
    for (Folder& folder : folders)
        folder.path[0] = 0;
    CopyKnownFolder(KnownFolder::Program, FindFolder(-1, 0)->path);
    CopyKnownFolder(KnownFolder::Temp, TempFolderPath);
    CopyKnownFolder(KnownFolder::Temp, LogFolderPath);
}

namespace {
// The folders hold their defaults before start-up fills them.
const bool foldersReady = (ResetProgramFolders(), true);
} // namespace
