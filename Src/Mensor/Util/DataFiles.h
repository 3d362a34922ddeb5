#pragma once
// Data files in the program's folders.

class ScvString;
namespace kvLib {
class kvFile;
}

// Makes file name the file of that name in the program folder of folderKind (variant for the kinds that have
// one). With noDefault or createMissing its existence is tested; a missing configuration file (kinds
// kFolderConfigFiles and kFolderKind21) is created from its default when createMissing is set and noDefault is
// not. reserved is not used.
kvLib::kvFile& OpenDataFile(kvLib::kvFile& file, const ScvString& name, int folderKind, bool noDefault,
                            bool createMissing, int reserved, bool folderVariant);

// Writes the default content of a configuration file of folder kind kFolderConfigFiles or kFolderKind21 into
// the file. (The wizards own the defaults; until they exist the file is created empty.)
void CreateDataFileFromDefault(int folderKind, kvLib::kvFile& file);
