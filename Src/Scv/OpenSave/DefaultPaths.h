#pragma once
// Paths the open workers start from: the program's folder, the default score file of the settings and file
// contexts named by a bare file name; and opening a file by its path or the default score file.

#include "Platform/Win32/WinTypes.h"

struct MENSORFILE;

// The folder of the program's file, then the sub-path (none: the folder alone), in the buffer of size units.
// False, the buffer empty, when the path does not fit.
bool GetAppFolderPath(WCHAR* buffer, int size, const WCHAR* subPath);
// The default score file of the settings ("Program Options"/"DefaultFile", else the default template's name); a bare
// file name is put in the program's data folder. False, the buffer empty, when the path does not fit.
bool GetDefaultFilePath(WCHAR* buffer, int size);
// Names the file context: no name gives the default score file, a bare file name goes into the folder of the
// kind (ProgramFolderKind), a path is taken as it is. Whether the file exists; a path that does not fit leaves
// the context without a path and answers false.
bool SetFileContextPath(MENSORFILE& file, const WCHAR* name, int folderKind);
// Reads the default score file into the current document through the engine's open; true on success.
bool OpenDefaultScoreFile();
// The default score file as the current document's start: false when it is missing, is no score or cannot be read,
// the document then left empty with a new document's options and fonts.
bool LoadDefaultDocument();
// Opens an existing file as a document of its own; a missing one is named in an information box. True when
// opened.
bool OpenFileByPath(const WCHAR* path, HWND owner);
