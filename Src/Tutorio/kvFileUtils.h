#pragma once
// Folder, copy and program utilities around the class library's file object: the temporary folder and unique
// temporary names, folder listings and recursive deletion, an appending copy with a progress callback that can stop
// it, and starting other programs from a file's path.

#include "Tutorio/kvFile.h"
#include "Tutorio/kvList.h"

#include <cstdio>

namespace kvLib {

using kvFileList = kvList<kvFile*, 16>;

// A file object for the system's temporary folder.
kvFile TempFolder();
// A file object in the temporary folder with a name no file there has; nothing is created on disk.
kvFile TempFile();
// Appends a file object for each entry that matches the pattern's name ('*', '?'), skipping hidden entries; with
// includeFolders also folders not beginning with a dot. False when the pattern's folder cannot be listed.
bool List(const kvFile& pattern, kvFileList& out, bool includeFolders);
// A folder loses everything inside it first; the result is that of deleting the file or folder itself.
bool DeleteRecursive(const kvFile& file);
// Appends the whole source to the end of the destination in steps of 8192 bytes, reporting each step's percentage;
// a zero from the callback stops (false, both files left open for their owners). -2: the destination does not open,
// -1: the source does not.
bool AppendFrom(kvFile& destination, kvFile& source, int32_t binary, kvCopyProgress progress, void* user);
// Starts the program with the parameters (a second copy also when one runs): 0, or the shell's error value (<= 32).
int32_t LaunchOrActivate(const kvFile& program, const CharString& parameters);
// Hands the file to the desktop with the verb (empty: "open"): 0, or the shell's error value.
int32_t ShellOpen(const kvFile& file, const CharString& verb);
// Runs the program in its own folder and waits for its end; whether it started.
bool RunAndWait(const kvFile& program);
// The program the desktop opens the document with: 0 with its path in out (otherwise left alone), or the shell's
// error value (below 32). The program is only named, never started.
int32_t FindAssociatedProgram(const kvFile& document, CharString& out);
// A standard I/O stream on a disk file's path, or null; the caller closes it.
std::FILE* OpenStream(const kvFile& file, const char* mode);

} // namespace kvLib
