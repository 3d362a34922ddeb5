/*
 * Resolves the program's folders into process-wide buffers and hands them on to the engine's
 * folder table. GetFolderSetting does the central work: it takes a folder from the settings or
 * builds a default from a base and a sub-folder name. InitProgramFolders comes first and ends with
 * InitUserDataFolders; CreateUserFolders relies on the root folder they leave behind, and adds the
 * music, backup and auto-save folders. A special marker text stands in the settings for a folder
 * that is deliberately empty.
 */
#include "Scv/Win/Prefs/Folders.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"

#include <cstring>
#include <filesystem>
#include <system_error>

ProgramFolderSet ProgramFolders;
WCHAR CurrentMusicFolder[MAX_PATH];

namespace {

constexpr char16_t kFolderProblem[] = u"Problem creating user-level folder ";

constexpr DWORD kFolderLength = MAX_PATH;

// Sub-folders of the user data folder by file kind.
struct KindFolder {
    int kind;
    UINT name;
};
constexpr KindFolder kKindFolders[] = {{14, LibraryString::DocumentStylesFolderName},
                                       {15, LibraryString::DataFolderName},
                                       {16, LibraryString::TemplatesFolderName},
                                       {17, LibraryString::LibrariesFolderName},
                                       {18, LibraryString::FontAnnotationFolderName},
                                       {19, LibraryString::DefaultFilesFolderName},
                                       {20, LibraryString::ConfigurationFilesFolderName},
                                       {21, 60636},
                                       {22, 55122}};

// Zeroed buffers read as empty texts, which GetUserDataKindFolder takes to mean that the user data
// folder is not resolved yet.
void ResetFolders() {
    std::memset(&ProgramFolders, 0, sizeof ProgramFolders);
    CurrentMusicFolder[0] = 0;
}
const GlobalReset foldersReset(ResetFolders);

std::u16string Text(UINT id) {
    WCHAR text[kFolderLength] = {};
    LoadStringResource(id, text, kFolderLength);
    return text;
}

std::u16string WithoutTrailingSeparatorsAndBlanks(std::u16string path) {
    // At least one character is kept, so a path that is only a separator survives. Separators and
    // blanks may be mixed at the end: both go, in whatever order they stand.
    while (path.size() > 1 && (IsPathSeparator(path.back()) || path.back() == u' '))
        path.pop_back();
    return path;
}

// The engine's folder table keeps the folders it reads by kind.
void PublishFolders() {
    SetProgramFolderPath(kFolderMusic, 0, ProgramFolders.music);
    SetProgramFolderPath(kFolderExtensions, 0, ProgramFolders.plugIns);
    SetProgramFolderPath(kFolderTemp, 0, ProgramFolders.temp);
    SetProgramFolderPath(kFolderBackup, 0, ProgramFolders.backups);
    SetProgramFolderPath(kFolderAutoSave, 0, ProgramFolders.autoSaves);
    SetProgramFolderPath(kFolderDocStyles, 0, ProgramFolders.docStyles);
    SetProgramFolderPath(kFolderLibraries, 0, ProgramFolders.libraries);
    SetProgramFolderPath(kFolderFontAnnotation, 0, ProgramFolders.fontAnnotation);
    SetProgramFolderPath(kFolderDefaultFiles, 0, ProgramFolders.defaultFiles);
    SetProgramFolderPath(kFolderConfigFiles, 0, ProgramFolders.configFiles);
    SetProgramFolderPath(kFolderData, 0, ProgramFolders.userDataSub);
    SetProgramFolderPath(kFolderPercussionMaps, 0, ProgramFolders.percussionMaps);
    SafeWideStrCopy(LogFolderPath, MAX_PATH, ProgramFolders.logs);
}

bool IsEmptyFolderMarker(const WCHAR* text) {
    // An empty marker resource matches nothing; without that test every empty buffer would pass
    // for the marker.
    char marker[kFolderLength] = {};
    LoadStringResourceA(LibraryString::EmptyFolderMarker, marker, kFolderLength);
    // Compared as 8-bit text, as the marker is stored.
    return marker[0] && WideToAnsi(text) == marker;
}

// A folder setting that is not absolute ("." or "plugs") names a folder beside the program: the current folder is
// wherever the program was started from, and code or files would be taken from there.
void AnchorAtProgramFolder(WCHAR* buffer, DWORD size) {
    // The marker is not an absolute path either. It must pass through unchanged, or it would be
    // joined to the program folder and ClearEmptyFolderMarker could no longer recognise it.
    if (IsAbsolutePath(buffer) || IsEmptyFolderMarker(buffer))
        return;
    const std::u16string anchored =
        WithoutTrailingSeparatorsAndBlanks(JoinPath(GetKnownFolderPath(KnownFolder::Program), buffer));
    // Emptied before the length test, so that a path that does not fit leaves an empty text and
    // not the relative one. With the program in D:\Scv, the setting "plugs" becomes D:\Scv\plugs.
    buffer[0] = 0;
    if (anchored.size() >= std::min<DWORD>(size, kFolderLength)) {
        ReportBufferOverrun(static_cast<intptr_t>(anchored.size()));
        return;
    }
    estrncpy(buffer, size, anchored.c_str(), anchored.size());
}

} // namespace

// The value false does not prove that the buffer holds a folder: a null buffer, a zero size and a
// base that is too long give it as well. EnsureFolderSetting therefore also looks at the first
// unit of the buffer.
bool GetFolderSetting(SettingID id, WCHAR* buffer, DWORD size, UINT subFolderId, const WCHAR* base, bool skipSettings) {
    if (!buffer || size == 0)
        return false;
    // A setting that is missing or empty reads as length 0 and falls through to the default. The
    // empty-folder marker has a length, so it counts as given and no default replaces it.
    if (id != Setting::NoSetting && !skipSettings &&
        ReadSettingString(id, u"", buffer, std::min<DWORD>(size, kFolderLength)) > 0) {
        AnchorAtProgramFolder(buffer, size);
        return true;
    }
    const std::u16string program = GetKnownFolderPath(KnownFolder::Program);
    const std::u16string from = base ? std::u16string(base) : program;
    if (from.size() >= size) {
        ReportBufferOverrun(static_cast<intptr_t>(from.size()));
        return false;
    }
    // Without a sub-folder id the base itself is the folder, which is how the root, user data and
    // music folders get their defaults.
    std::u16string folder = subFolderId ? JoinPath(from, Text(subFolderId)) : from;
    folder = WithoutTrailingSeparatorsAndBlanks(folder);
    estrncpy(buffer, size, folder.c_str(), folder.size());
    return false;
}

void ClearEmptyFolderMarker(WCHAR* buffer) {
    if (buffer && IsEmptyFolderMarker(buffer))
        buffer[0] = 0;
}

// The buffer must hold MAX_PATH units, as its size is not passed in.
void ReadFolderSetting(SettingID id, WCHAR* buffer, const WCHAR* defaultText) {
    ReadSettingString(id, defaultText, buffer, kFolderLength);
    ClearEmptyFolderMarker(buffer);
}

void WriteFolderSetting(SettingID id, const WCHAR* folder) {
    if (folder && *folder) {
        WriteSettingString(id, folder);
        return;
    }
    // Writing an empty text would look like a missing setting to GetFolderSetting, which would
    // then build the default folder again. The marker keeps the two cases apart.
    WriteSettingString(id, Text(LibraryString::EmptyFolderMarker).c_str());
}

bool CreateFolderWithParents(const WCHAR* folder) {
    if (!folder || !*folder)
        return false;
    const int result = SHCreateDirectoryExW(nullptr, folder, nullptr);
    // SHCreateDirectoryExW returns an error code when the folder is already there, so an existing
    // folder is checked for before the failure is reported.
    if (result == NO_ERROR || IsFolder(folder))
        return true;
    GetUiService().MessageBox(nullptr, std::u16string(kFolderProblem) + folder, Text(LibraryString::AppName),
                              MB_OK | MB_ICONEXCLAMATION);
    return false;
}

std::u16string GetUserDataRoot(bool common) {
    const std::u16string base = GetKnownFolderPath(common ? KnownFolder::CommonAppData : KnownFolder::AppData);
    // The path has two levels below the base: the maker's folder, then one named by the program
    // name, a blank and the version. Each version text thus gets a folder of its own.
    std::u16string folder = JoinPath(JoinPath(base, Text(LibraryString::MakerFolderName)),
                                     Text(LibraryString::AppName) + u" " + Text(LibraryString::AppVersion));
    // The result of the creation is not looked at: the path is returned even when the folder could
    // not be made, after the user has seen the message.
    if (!common && !IsFolder(folder))
        CreateFolderWithParents(folder.c_str());
    return folder;
}

std::u16string GetUserMusicFolder() {
    return JoinPath(GetKnownFolderPath(KnownFolder::Music), Text(LibraryString::MusicFolderName));
}

void EnsureFolderSetting(UINT subFolderId, WCHAR* buffer, SettingID id, const WCHAR* base) {
    // Only a default folder is created. A folder that came from a setting is left alone even if it
    // does not exist, and the marker also counts as a setting, so no folder is ever made from the
    // marker text. The marker is cleared last for that reason.
    if (!GetFolderSetting(id, buffer, kFolderLength, subFolderId, base, false) && buffer[0] && !IsFolder(buffer))
        CreateFolderWithParents(buffer);
    ClearEmptyFolderMarker(buffer);
}

void CreateFolderShortcut(const WCHAR* name, const WCHAR* folder) {
    if (!name || !folder)
        return;
    // The target lies under ProgramFolders.root, so InitProgramFolders must have run before.
    const std::u16string target =
        JoinPath(JoinPath(ProgramFolders.root, Text(LibraryString::ShortcutsFolderName)), name);
    if (!IsFolder(target))
        return;
    const std::u16string link = JoinPath(folder, Text(LibraryString::ShortcutPrefix) + name);
    std::string targetName, linkName;
    if (!PathToUtf8(target.c_str(), targetName) || !PathToUtf8(link.c_str(), linkName))
        return;
    // A folder shortcut here is a symbolic link; what stood at its place (a file or an old link) goes first.
    std::error_code error;
    // A real folder at the link's place is not removed; creating the link then fails. The
    // error_code overloads keep such failures from throwing, and a link that cannot be made is
    // passed over in silence.
    if (std::filesystem::is_symlink(linkName, error) || std::filesystem::is_regular_file(linkName, error))
        std::filesystem::remove(linkName, error);
    std::filesystem::create_directory_symlink(targetName, linkName, error);
}

void UpdateMusicFolderSetting() {
    const std::u16string userMusic = GetUserMusicFolder();
    WCHAR stored[kFolderLength];
    ReadFolderSetting(Setting::MusicDir, stored, userMusic.c_str());
    // The setting changes only if it is missing or names the default music folder, and the dialogs
    // have moved elsewhere. It then holds the empty-folder marker, which makes EnsureFolderSetting
    // return an empty music folder at the next CreateUserFolders. A setting that names another
    // folder is kept. Both comparisons are exact, case included.
    if (userMusic == stored && userMusic != CurrentMusicFolder)
        WriteFolderSetting(Setting::MusicDir, u"");
}

void InitProgramFolders() {
    ProgramFolderSet& f = ProgramFolders;
    GetFolderSetting(Setting::ExtensionDir, f.plugIns, kFolderLength, LibraryString::PlugInsFolderName, nullptr, false);
    // The root must be resolved before the folders below that take it as their base. The plug-in
    // folder can come earlier, as its default lies beside the program.
    GetFolderSetting(Setting::RootDir, f.root, kFolderLength, 0, nullptr, false);
    GetFolderSetting(Setting::ToolbarDir, f.toolbars, kFolderLength, LibraryString::ToolbarsFolderName, f.root, false);
    GetFolderSetting(Setting::BackgroundDir, f.backgrounds, kFolderLength, LibraryString::BackgroundsFolderName, f.root,
                     false);
    GetFolderSetting(Setting::PaperDir, f.paper, kFolderLength, LibraryString::PaperFolderName, f.root, false);
    GetFolderSetting(Setting::HandlesDir, f.handles, kFolderLength, LibraryString::HandlesFolderName, f.root, false);
    // The temporary folder has no default beside the program: without a setting, the system's own
    // is used.
    if (ReadSettingString(Setting::TempFileDir, u"", f.temp, kFolderLength) == 0)
        GetTempPathW(kFolderLength, f.temp);
    // With NoSetting the settings are not read, so this folder has its default place under the
    // root.
    GetFolderSetting(Setting::NoSetting, f.audioLibrary, kFolderLength, LibraryString::AudioLibraryFolderName, f.root,
                     false);
    GetFolderSetting(Setting::NoSetting, f.logs, kFolderLength, LibraryString::LogsFolderName, f.root, false);
    GetFolderSetting(Setting::NoSetting, f.components, kFolderLength, LibraryString::ComponentsFolderName, f.root,
                     false);
    // Comes last because it publishes the whole set, including the plug-in, temporary and log
    // folders filled above.
    InitUserDataFolders();
}

void InitUserDataFolders() {
    ProgramFolderSet& f = ProgramFolders;
    const std::u16string userData = GetUserDataRoot(false);
    GetFolderSetting(Setting::NoSetting, f.userData, kFolderLength, 0, userData.c_str(), false);
    GetFolderSetting(Setting::NoSetting, f.userDataSub, kFolderLength, LibraryString::DataFolderName, userData.c_str(),
                     false);
    GetFolderSetting(Setting::ConfigFilesDir, f.configFiles, kFolderLength, LibraryString::ConfigurationFilesFolderName,
                     userData.c_str(), false);
    GetFolderSetting(Setting::DefaultFilesDir, f.defaultFiles, kFolderLength, LibraryString::DefaultFilesFolderName,
                     userData.c_str(), false);
    GetFolderSetting(Setting::DocStyles, f.docStyles, kFolderLength, LibraryString::DocumentStylesFolderName,
                     userData.c_str(), false);
    GetFolderSetting(Setting::FontAnnotationDir, f.fontAnnotation, kFolderLength,
                     LibraryString::FontAnnotationFolderName, userData.c_str(), false);
    GetFolderSetting(Setting::LibDir, f.libraries, kFolderLength, LibraryString::LibrariesFolderName, userData.c_str(),
                     false);
    GetFolderSetting(Setting::TemplateDir, f.templates, kFolderLength, LibraryString::TemplatesFolderName,
                     userData.c_str(), false);
    // The note-name documents of the user's percussion MIDI maps; no setting moves them.
    GetFolderSetting(Setting::NoSetting, f.percussionMaps, kFolderLength, LibraryString::PercussionFolderName,
                     userData.c_str(), false);
    PublishFolders();
    // The factory copies of the configuration files: the folder every user shares, else the one beside the program.
    const std::u16string name = Text(LibraryString::ConfigurationFilesFolderName);
    std::u16string common = JoinPath(GetUserDataRoot(true), name);
    if (!IsFolder(common))
        common = JoinPath(GetKnownFolderPath(KnownFolder::Program), name);
    // Index 1 holds the shared copies; PublishFolders puts the user's own configuration folder at
    // index 0 of the same kind.
    SetProgramFolderPath(kFolderConfigFiles, 1, common.c_str());
}

void CreateUserFolders() {
    ProgramFolderSet& f = ProgramFolders;
    const std::u16string userMusic = GetUserMusicFolder();
    EnsureFolderSetting(0, f.music, Setting::MusicDir, userMusic.c_str());
    // Backups and auto-saves have the same default folder. They part only when a setting moves one
    // of them.
    EnsureFolderSetting(LibraryString::BackupsFolderName, f.backups, Setting::BackupDir, userMusic.c_str());
    EnsureFolderSetting(LibraryString::BackupsFolderName, f.autoSaves, Setting::AutoSaveDir, userMusic.c_str());
    // The dialogs' folder starts from the resolved music folder, so this must follow the first
    // EnsureFolderSetting call.
    SafeWideStrCopy(CurrentMusicFolder, MAX_PATH, f.music);
    // The links go into the default music folder, even when MusicDir has moved f.music elsewhere.
    CreateFolderShortcut(Text(LibraryString::ExamplesShortcutName).c_str(), userMusic.c_str());
    CreateFolderShortcut(Text(LibraryString::TutorialsShortcutName).c_str(), userMusic.c_str());
    // Published a second time, because the music, backup and auto-save folders are resolved only
    // in this function, after InitUserDataFolders published the rest.
    PublishFolders();
}

UINT GetUserFolderNameId(int kind) {
    for (const KindFolder& k : kKindFolders)
        if (k.kind == kind)
            return k.name;
    return 0;
}

std::u16string GetUserDataKindFolder(int kind) {
    const UINT name = GetUserFolderNameId(kind);
    if (name == 0)
        return {};
    // Before InitUserDataFolders has filled the buffer, the root is worked out afresh, which may
    // create it. The settings are not consulted: kind 16 gives the templates name under the user
    // data folder, whatever TemplateDir says.
    return JoinPath(ProgramFolders.userData[0] ? std::u16string(ProgramFolders.userData) : GetUserDataRoot(false),
                    Text(name));
}
