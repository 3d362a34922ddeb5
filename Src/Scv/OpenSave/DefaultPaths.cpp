/*
 * Turns a setting, a bare file name or a full path into a bounded path, and opens the score file
 * found there. SetFileContextPath is the meeting point for the default score: its answer decides
 * whether OpenDefaultScoreFile and LoadDefaultDocument go on. LoadDefaultDocument checks the
 * file's kind before it lets OpenDefaultScoreFile read, while OpenFileByPath takes its path as
 * given and hands it to OpenDocumentWorker.
 */
#include "Scv/OpenSave/DefaultPaths.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/OpenSave/FileImports.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Win/Prefs/Settings.h"

#include <string>

namespace {

// The path in the buffer; nothing is copied (the buffer emptied) when it does not fit.
bool CopyPath(WCHAR* buffer, int size, const std::u16string& path) {
    if (!buffer || size <= 0)
        return false;
    buffer[0] = 0;
    return SafeWideStrCopy(buffer, static_cast<size_t>(size), path.c_str());
}

// Compares addresses, not text: the name part begins inside the same string, so for "Scores\a" it
// starts 7 units in and the name is not bare.
bool IsBareFileName(const WCHAR* name) {
    return FindPathFileName(name) == name;
}

} // namespace

bool GetAppFolderPath(WCHAR* buffer, int size, const WCHAR* subPath) {
    std::u16string folder = GetKnownFolderPath(KnownFolder::Program);
    if (subPath && *subPath)
        folder = JoinPath(folder, subPath);
    return CopyPath(buffer, size, folder);
}

bool GetDefaultFilePath(WCHAR* buffer, int size) {
    WCHAR fallback[MAX_PATH] = {};
    LoadStringResource(ProgramString::DefaultTemplateFileName, fallback, MAX_PATH);
    WCHAR name[MAX_PATH] = {};
    ReadSettingString(Setting::DefaultFile, fallback, name, MAX_PATH);
    if (!IsBareFileName(name))
        return CopyPath(buffer, size, name);
    // When the data folder comes back empty, the bare name is joined to the program's own folder
    // instead.
    std::u16string folder = GetProgramFolderPath(kFolderData);
    if (folder.empty())
        folder = GetKnownFolderPath(KnownFolder::Program);
    return CopyPath(buffer, size, JoinPath(folder, name));
}

bool SetFileContextPath(MENSORFILE& file, const WCHAR* name, int folderKind) {
    WCHAR path[MAX_PATH] = {};
    bool fits;
    if (!name || !*name)
        fits = GetDefaultFilePath(path, MAX_PATH);
    else if (IsBareFileName(name))
        fits = CopyPath(path, MAX_PATH, JoinPath(GetProgramFolderPath(folderKind), name));
    else
        fits = CopyPath(path, MAX_PATH, name);
    // An empty path replaces one that did not fit, so a cut path never reaches the context, and
    // Exists is then not asked.
    file.SetPath(fits ? path : u"");
    return fits && file.Exists();
}

bool OpenDefaultScoreFile() {
    MENSORFILE file;
    // With a null name the folder kind plays no part: GetDefaultFilePath picks the folder.
    if (!SetFileContextPath(file, nullptr, kFolderData))
        return false;
    int32_t kind = 0;
    return OpenFileByKind(nullptr, file, &kind, false, false, false) == 0;
}

bool LoadDefaultDocument() {
    MENSORFILE file;
    if (!SetFileContextPath(file, nullptr, kFolderData))
        return false;
    // Only a score starts a document: a MIDI file there would start an import inside the import.
    int32_t kind = FileKind::Unknown;
    // Opened just to learn the kind, and closed again before OpenDefaultScoreFile opens the same
    // path through a context of its own.
    if (file.Open(0) != 0)
        return false;
    const int status = DetermineFileType(file, kind);
    file.Close();
    if (status != 0 || kind == FileKind::MidiFile)
        return false;
    if (OpenDefaultScoreFile())
        return true;
    // A file that could not be read whole leaves nothing of itself behind.
    ClearDocumentDatabase();
    LoadDocumentOptions();
    LoadDefaultFontsFromSettings();
    SaveDocumentOptions();
    return false;
}

bool OpenFileByPath(const WCHAR* path, HWND owner) {
    MENSORFILE file;
    // The order matters: Exists relies on the path already copied into the context. A null, empty
    // or too long path ends in the same alert as a missing file.
    if (!path || !*path || !SafeWideStrCopy(file.path, MAX_PATH, path) || !file.Exists()) {
        const WCHAR* name = path ? FindPathFileName(path) : u"";
        AlertBox(owner, MB_ICONINFORMATION, LibraryString::FileNotFoundAlert, name);
        return false;
    }
    // The document template's open: upgrades confirmed as the settings say, untitled as they say.
    int16_t document = 0;
    return OpenDocumentWorker(owner, file, document, false, 1, GetConfirmConversion() ? 1 : 0,
                              GetOpenOlderDocsAsUntitled(), GetOpenTemplatesAsUntitled(), nullptr, false) == 0;
}
