#include "Mensor/Util/DataFiles.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Files.h"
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

bool CopyDefaultConfigFile(int folderKind, kvLib::kvFile& file) {
    if (folderKind != kFolderConfigFiles)
        return false;
    const std::u16string target = AnsiToWide(file.GetPath().GetText());
    const WCHAR* name = FindPathFileName(target.c_str());
    const std::u16string factory = JoinPath(GetProgramFolderPath(kFolderConfigFiles, 1), name);
    // A user folder that is the common folder itself has nothing to copy.
    if (!*name || factory == target || !kvLib::kvFile(WideToAnsi(factory).c_str()).Exists(true))
        return false;
    const std::u16string folder = target.substr(0, size_t(name - target.c_str()));
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    return CopyFileW(factory.c_str(), target.c_str(), TRUE) && file.Exists(true);
}

bool EnsureDefaultConfigFile(kvLib::kvFile& file, int folderKind, bool mayCopy, bool wanted) {
    if (file.Exists(true))
        return true;
    return mayCopy && wanted && CopyDefaultConfigFile(folderKind, file);
}

void CreateDataFileFromDefault(int folderKind, kvLib::kvFile& file) {
    if (!CopyDefaultConfigFile(folderKind, file) && file.Create())
        file.Close();
}

ConfigFile::ConfigFile(const char* fileName, int folderKind, bool createIfMissing) : file(""), name(fileName) {
    OpenDataFile(file, name, folderKind, true, false, 0, false);
    EnsureDefaultConfigFile(file, folderKind, true, true);
    if (createIfMissing && !file.Exists(true) && file.Create())
        file.Close();
}

bool ConfigFile::VerifyConfigFile(bool report, UINT messageId) const {
    if (file.Exists(true))
        return true;
    if (report)
        AlertBoxA(nullptr, MB_ICONERROR | MB_OK, messageId, file.GetPath().GetText());
    return false;
}

// A configuration file that has no factory copy stays missing until it is made, and is missing again once deleted.
SCV_TEST(VerifyConfigFile, Scorvo) {
    ConfigFile config("VerifyConfigFileTest.txt", kFolderConfigFiles, false);
    CHECK(!config.VerifyConfigFile(false, 0));
    CHECK(config.File().Create());
    config.File().Close();
    CHECK(config.VerifyConfigFile(false, 0));
    CHECK(config.File().Delete());
    CHECK(!config.VerifyConfigFile(false, 0));
}
