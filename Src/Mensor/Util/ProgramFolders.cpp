/*
 * Keeps the paths of the program's folders in a fixed table that can be searched by folder kind or
 * by setting name. The temporary folder stands outside the table in its own global buffer, so the
 * functions that look up or set a folder deal with it first. ResetProgramFolders empties the table
 * and fills in the folders known from the host; it runs once during static initialization, before
 * later settings overwrite the entries.
 */
#include "Mensor/Util/ProgramFolders.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/KnownFolders.h"

#include <cstring>
#include <string>

WCHAR TempFolderPath[MAX_PATH];
WCHAR LogFolderPath[MAX_PATH];

namespace {
// The variant tells apart two entries of the same kind. A null key means the folder has no setting
// name and is reached by its kind alone.
struct Folder {
    int kinds[2]; // a folder with one kind repeats it
    int variant;
    const char* key;
    WCHAR path[MAX_PATH];
};

Folder folders[] = {
    {{kFolderProgramAlias, kFolderProgram}, 0, nullptr, {}},
    {{kFolderMusic, kFolderMusic}, 0, "MusicDir", {}},
    {{kFolderExtensions, kFolderExtensionsAlias}, 0, "ExtensionDir", {}},
    {{kFolderBackup, kFolderBackup}, 0, "BackupDir", {}},
    {{kFolderAutoSave, kFolderAutoSave}, 0, "AutoSaveDir", {}},
    {{kFolderDocStyles, kFolderDocStyles}, 0, "DocStyles", {}},
    {{kFolderLibraries, kFolderLibraries}, 0, "LibDir", {}},
    {{kFolderFontAnnotation, kFolderFontAnnotation}, 0, "FontAnnotationDir", {}},
    {{kFolderDefaultFiles, kFolderDefaultFiles}, 0, "DefaultFilesDir", {}},
    {{kFolderConfigFiles, kFolderConfigFiles}, 0, "ConfigFilesDir", {}},
    {{kFolderConfigFiles, kFolderConfigFiles}, 1, nullptr, {}},
    {{kFolderData, kFolderData}, 0, nullptr, {}},
    {{kFolderKind9, kFolderKind9}, 0, nullptr, {}},
    {{kFolderKind10, kFolderKind10}, 0, nullptr, {}},
    {{kFolderComponents, kFolderComponents}, 0, nullptr, {}},
    {{kFolderKind12, kFolderKind12}, 0, nullptr, {}},
    {{kFolderPercussionMaps, kFolderPercussionMaps}, 0, nullptr, {}},
    {{kFolderKind21, kFolderKind21}, 0, nullptr, {}},
};

Folder* FindFolder(int kind, int variant) {
    // The variant counts for kFolderConfigFiles alone, where any nonzero value means 1; for other
    // kinds it is ignored and the entry with variant 0 is found.
    int wanted = kind == kFolderConfigFiles && variant ? 1 : 0;
    for (Folder& folder : folders)
        for (int k : folder.kinds)
            if (k == kind && folder.variant == wanted)
                return &folder;
    return nullptr;
}

// A folder of the host into a table entry; empty when it does not fit.
void CopyKnownFolder(KnownFolder folder, WCHAR* buffer) {
    std::u16string path = GetKnownFolderPath(folder);
    // A path as long as the buffer would leave no room for the zero. It is dropped whole, since a
    // cut path would name a different folder.
    if (path.size() >= MAX_PATH)
        path.clear();
    path.copy(buffer, path.size());
    // u16string::copy adds no terminating zero.
    buffer[path.size()] = 0;
}
} // namespace

// The pointer leads into the live buffer, so a later change of the folder shows through it. An
// unknown kind gives an empty string, not null.
const WCHAR* GetProgramFolderPath(int kind, int variant) {
    if (kind == kFolderTemp)
        return TempFolderPath;
    Folder* folder = FindFolder(kind, variant);
    return folder ? folder->path : u"";
}

// Null for an unknown kind as well as for a folder without a setting name.
const char* GetProgramFolderKey(int kind) {
    if (kind == kFolderTemp)
        return "TempFileDir";
    Folder* folder = FindFolder(kind, 0);
    return folder ? folder->key : nullptr;
}

// Null or empty text sets the temporary folder back to the host's, while for other folders it
// clears the entry. False for a kind that is not in the table.
bool SetProgramFolderPath(int kind, int variant, const WCHAR* path) {
    if (kind == kFolderTemp) {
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
    // This name is in no table entry, so the loop below would not find it.
    if (std::strcmp(key, "TempFileDir") == 0)
        return SetProgramFolderPath(kFolderTemp, 0, path);
    // Names are compared exactly, including upper and lower case.
    for (Folder& folder : folders)
        if (folder.key && std::strcmp(folder.key, key) == 0)
            return SafeWideStrCopy(folder.path, MAX_PATH, path ? path : u"");
    return false;
}

void ResetProgramFolders() {
    for (Folder& folder : folders)
        folder.path[0] = 0;
    // The result of FindFolder is used without a test, so the table must keep an entry for
    // kFolderProgram with variant 0.
    CopyKnownFolder(KnownFolder::Program, FindFolder(kFolderProgram, 0)->path);
    CopyKnownFolder(KnownFolder::Temp, TempFolderPath);
    // The log folder starts out as the host's temporary folder; setting kFolderTemp later does not
    // move it.
    CopyKnownFolder(KnownFolder::Temp, LogFolderPath);
}

namespace {
// The folders hold their defaults before start-up fills them.
const bool foldersReady = (ResetProgramFolders(), true);
const GlobalReset foldersReset(ResetProgramFolders);
} // namespace
