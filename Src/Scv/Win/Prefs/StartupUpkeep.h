#pragma once
// The upkeep of every start: the file-kind extensions from the settings, the registration of the program's
// document types (in the program's own registry file), the first run's migration from WIN.INI, the removal of old
// bitmap music fonts and the resolution of the program's folders. The desktop is told of the document types only by
// the install command: start-up writes nothing of the desktop's.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

// The file-kind extension table: 63 entries, each a dot and the extension (or empty).
inline constexpr int kFileKindCount = 63;
inline constexpr int kExtensionLength = 16;
extern WCHAR FileKindExtensions[kFileKindCount][kExtensionLength];
// Entries the file dialogs and kind checks name.
namespace FileKindEntry {
constexpr int Score = 0;
constexpr int Transfer = 1;
constexpr int Playback = 3;
constexpr int Library = 6;
constexpr int AutoSave = 11;
constexpr int Template = 12;
constexpr int PlugIn = 15;
constexpr int FontAnnotation = 16;
constexpr int Lesson = 18;
constexpr int Assessment = 22;
} // namespace FileKindEntry

// Program-wide flags the upkeep loads ("Program Options"/"Tavik" and "Clipping").
extern bool TavikOption;
extern bool ClippingOption;
// The default document template's file name: string 2142 until "Program Options"/"DefaultFile" names another.
extern WCHAR DefaultTemplateFile[MAX_PATH];

// False (after one message naming the registry file) when the document types could not be registered; the rest of
// the upkeep is done either way.
bool StartupUpkeep(bool keepCommand);
void LoadFileTypeSettings(bool keepCommand);
// False when a key cannot be made.
bool RegisterFileTypes(bool force, bool keepCommand);
void AssociateExtension(const WCHAR* extension, const WCHAR* programId, int comparedLength, uint32_t setting);

// What the install command writes for the desktop: the entry of the program and the package of its file types.
std::u16string GetDesktopEntryPath();
std::u16string GetMimePackagePath();
// Writes both for the program's path: the document types that the program opens, each with a MIME type of its own
// that the desktop knows by the file's first bytes as well as by its extension; false when one cannot be written.
bool InstallDesktopFiles(const std::u16string& program);
// The Exec value of a desktop entry for the program's path and an argument field code, quoted as the desktop
// entry rules ask, so that no character of the path can change what the command does.
std::string DesktopExecValue(const std::u16string& program, const char* arguments);
