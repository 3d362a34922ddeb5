#include "Mensor/Util/DataFiles.h"

#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/PathHelper.h"
#include "Tutorio/kvFile.h"

#include <string>

kvLib::kvFile& OpenDataFile(kvLib::kvFile& file, const ScvString& name, int folderKind, bool noDefault,
                            bool createMissing, int, bool folderVariant) {
    std::u16string path = JoinPath(GetProgramFolderPath(folderKind, folderVariant ? 1 : 0), AnsiToWide(name.GetText()));
    file = kvLib::kvFile(WideToAnsi(path).c_str());
    if (noDefault || createMissing) {
        bool missing = !file.Exists(true);
        if (missing && createMissing && !noDefault && (folderKind == kFolderConfigFiles || folderKind == kFolderKind21))
            CreateDataFileFromDefault(folderKind, file);
    }
    return file;
}

void CreateDataFileFromDefault(int, kvLib::kvFile& file) {
    if (file.Create())
        file.Close();
}
