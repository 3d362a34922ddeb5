/*
 * Works out where the settings live and fills the paths that other code reads: the settings file,
 * a debug options file named after it, and a registry file in the same folder. InitSettingsFiles
 * has to run before settings are read, since it fills SettingsFilePath.
 */
#include "Scv/Win/Prefs/SettingsFiles.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/IniEntries.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/Registry.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/Settings.h"

#include <cstring>

namespace {

constexpr WCHAR kDebugSuffix[] = u"Debug";
constexpr WCHAR kRegistryFileName[] = u"registry.cfg";

} // namespace

std::u16string GetSettingsFolder() {
    WCHAR name[MAX_PATH] = {};
    LoadStringResource(LibraryString::AppName, name, MAX_PATH);
    std::u16string folder = JoinPath(GetKnownFolderPath(KnownFolder::Config), name);
    // The folder is made on each call, and its path is returned without looking at the result.
    CreateFolderWithParents(folder.c_str());
    return folder;
}

bool InitSettingsFiles(const WCHAR* iniName, bool iniGiven) {
    const std::u16string name = iniName ? iniName : u"";
    const std::u16string path = iniGiven ? name : JoinPath(GetSettingsFolder(), name);
    if (!SafeWideStrCopy(SettingsFilePath, MAX_PATH, path.c_str()))
        return false;

    const WCHAR* extension = FindPathExtension(SettingsFilePath);
    const size_t stem = static_cast<size_t>(extension - SettingsFilePath);
    std::u16string debug = std::u16string(SettingsFilePath, stem);
    // "prefs.ini" gives "prefsDebug.ini". The suffix adds five characters, so a path of up to 254
    // fits; a longer one is reported and gets no suffix.
    if (path.size() + std::size(kDebugSuffix) - 1 < MAX_PATH)
        debug += kDebugSuffix;
    else
        ReportBufferOverrun(static_cast<intptr_t>(path.size()));
    debug += extension;
    SafeWideStrCopy(DebugOptionsPath, MAX_PATH, debug.c_str());

    const std::u16string folder(SettingsFilePath, PathFolderLength(SettingsFilePath));
    SetRegistryFile(JoinPath(folder, kRegistryFileName).c_str());
    return true;
}
