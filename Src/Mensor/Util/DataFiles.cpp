#include "Mensor/Util/DataFiles.h"

#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/CodePages.h"
#include "Tutorio/kvFile.h"

#include <string>

namespace {

std::string ToAnsi(const std::u16string& wide) {
    int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, text.data(), n, nullptr, nullptr);
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace

kvLib::kvFile& OpenDataFile(kvLib::kvFile& file, const ScvString& name, int folderKind, bool noDefault,
                            bool createMissing, int, bool folderVariant) {
    const WCHAR* folder = GetProgramFolderPath(folderKind, folderVariant ? 1 : 0);
    std::string path = ToAnsi(folder ? std::u16string(folder) : std::u16string());
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    path += name.GetText();
    file = kvLib::kvFile(path.c_str());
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
