#pragma once
// The program's folders: each has a built-in default (beside the program, in the user's data folder or in the
// user's music folder) and most can be moved by a key of section "Directories". Start-up resolves them once
// into process-wide path buffers, makes the user-level folders that are missing and hands the engine's folder
// table the folders it keeps.

#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Win32/WinTypes.h"
#include "Scv/Win/Prefs/Settings.h"

#include <string>

namespace Setting {
constexpr SettingID MusicDir = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyMusicDir);
constexpr SettingID ExtensionDir = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyExtensionDir);
constexpr SettingID RootDir = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyRootDir);
constexpr SettingID ToolbarDir = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyToolbarDir);
constexpr SettingID BackgroundDir = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyBackgroundDir);
constexpr SettingID PaperDir = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyPaperDir);
constexpr SettingID HandlesDir = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyHandlesDir);
constexpr SettingID TempFileDir = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyTempFileDir);
constexpr SettingID ConfigFilesDir = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyConfigFilesDir);
constexpr SettingID DefaultFilesDir =
    MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyDefaultFilesDir);
constexpr SettingID DocStyles = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyDocStyles);
constexpr SettingID FontAnnotationDir =
    MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyFontAnnotationDir);
constexpr SettingID LibDir = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyLibDir);
constexpr SettingID TemplateDir = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyTemplateDir);
constexpr SettingID BackupDir = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyBackupDir);
constexpr SettingID AutoSaveDir = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyAutoSaveDir);
constexpr SettingID LastMusicDir = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyLastMusicDir);
constexpr SettingID DocuDir = MakeSettingID(ProgramString::SectionDirectories, ProgramString::KeyDocuDir);
// A folder that no setting moves.
constexpr SettingID NoSetting = 0xFFFFFFFF;
} // namespace Setting

// The resolved folders, 260 units each.
struct ProgramFolderSet {
    WCHAR plugIns[MAX_PATH];
    WCHAR root[MAX_PATH];
    WCHAR toolbars[MAX_PATH];
    WCHAR backgrounds[MAX_PATH];
    WCHAR paper[MAX_PATH];
    WCHAR handles[MAX_PATH];
    WCHAR temp[MAX_PATH];
    WCHAR audioLibrary[MAX_PATH];
    WCHAR logs[MAX_PATH];
    WCHAR components[MAX_PATH];
    WCHAR userData[MAX_PATH];
    WCHAR userDataSub[MAX_PATH];
    WCHAR configFiles[MAX_PATH];
    WCHAR defaultFiles[MAX_PATH];
    WCHAR docStyles[MAX_PATH];
    WCHAR fontAnnotation[MAX_PATH];
    WCHAR libraries[MAX_PATH];
    WCHAR templates[MAX_PATH];
    WCHAR percussionMaps[MAX_PATH];
    WCHAR music[MAX_PATH];
    WCHAR backups[MAX_PATH];
    WCHAR autoSaves[MAX_PATH];
};
extern ProgramFolderSet ProgramFolders;
// The current music folder: where the open and save dialogs are; it starts as the music folder.
extern WCHAR CurrentMusicFolder[MAX_PATH];

// true when the setting gave the folder; false when the default was built: base (the program folder when null)
// and the name of string subFolderId (none for 0), with trailing separators and blanks removed. A base that does
// not fit is reported as an overrun and the buffer is left as it was.
bool GetFolderSetting(SettingID id, WCHAR* buffer, DWORD size, UINT subFolderId, const WCHAR* base, bool skipSettings);
// Reads the setting (defaultText when missing) and turns the empty-folder marker into the empty text.
void ReadFolderSetting(SettingID id, WCHAR* buffer, const WCHAR* defaultText);
// An empty folder is written as the empty-folder marker.
void WriteFolderSetting(SettingID id, const WCHAR* folder);
void ClearEmptyFolderMarker(WCHAR* buffer);

// The program's folder in the user's data folder (made when missing, unless common); the common variant is the
// folder shared by every user.
std::u16string GetUserDataRoot(bool common);
// The program's folder in the user's music folder.
std::u16string GetUserMusicFolder();
// GetFolderSetting; a default folder that does not exist is made. The empty-folder marker becomes empty.
void EnsureFolderSetting(UINT subFolderId, WCHAR* buffer, SettingID id, const WCHAR* base);
// Makes a folder and those above it; a failure is reported ("Problem creating user-level folder " and the path).
bool CreateFolderWithParents(const WCHAR* folder);
// A link named by the shortcut prefix and name in folder, to the folder of that name under the root folder's
// shortcut folder; nothing when that target is missing.
void CreateFolderShortcut(const WCHAR* name, const WCHAR* folder);
// After the open and save dialogs moved the current music folder.
void UpdateMusicFolderSetting();

void InitProgramFolders();
void InitUserDataFolders();
void CreateUserFolders();
// The string id of the sub-folder name of a kind of user data file (14-22); 0 for any other kind.
UINT GetUserFolderNameId(int kind);
// The folder of a kind of user data file (14-22); empty for any other kind.
std::u16string GetUserDataKindFolder(int kind);
