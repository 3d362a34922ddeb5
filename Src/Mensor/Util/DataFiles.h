#pragma once
// Data files in the program's folders, and the configuration files of the user's configuration folder, which a
// user who has none yet gets from the program's factory copies.

#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/WinTypes.h"
#include "Tutorio/kvFile.h"

// Makes file name the file of that name in the program folder of folderKind (variant for the kinds that have
// one). With noDefault or createMissing its existence is tested; a missing configuration file (kinds
// kFolderConfigFiles and kFolderKind21) is created from its default when createMissing is set and noDefault is
// not. reserved is not used.
kvLib::kvFile& OpenDataFile(kvLib::kvFile& file, const ScvString& name, int folderKind, bool noDefault,
                            bool createMissing, int reserved, bool folderVariant);

// A missing configuration file of folder kind kFolderConfigFiles gets the factory copy of that name from the
// common configuration folder (the folder's variant), its own folder made first when missing; without a factory copy
// (and for kFolderKind21) it is created empty.
void CreateDataFileFromDefault(int folderKind, kvLib::kvFile& file);
// The factory copy alone: true when the file exists afterwards.
bool CopyDefaultConfigFile(int folderKind, kvLib::kvFile& file);
// Whether the file exists; a missing one gets its factory copy first when copying is allowed and the file is wanted.
bool EnsureDefaultConfigFile(kvLib::kvFile& file, int folderKind, bool mayCopy, bool wanted);

// A configuration file of a folder kind, opened by its name: a file the user does not have yet is first copied
// from its factory copy; with createIfMissing one that is still missing is created empty.
class ConfigFile {
public:
    ConfigFile(const char* name, int folderKind, bool createIfMissing);
    // Whether the file exists; when it does not and report is set, message messageId names its path in an error box.
    bool VerifyConfigFile(bool report, UINT messageId) const;
    kvLib::kvFile& File() { return file; }
    const ScvString& Name() const { return name; }

private:
    kvLib::kvFile file;
    ScvString name;
};
