#include "Platform/Win32/KnownFolders.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/PathHelper.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::u16string WithoutTrailingSeparators(std::u16string path) {
    while (path.size() > 1 && IsPathSeparator(path.back()))
        path.pop_back();
    return path;
}

std::u16string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? WithoutTrailingSeparators(PathFromUtf8(value)) : std::u16string();
}

bool IsFolder(const std::u16string& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A folder below home; empty when home is not known.
std::u16string BelowHome(std::u16string_view name) {
    std::u16string home = FromEnvironment("HOME");
    return home.empty() ? home : JoinPath(home, name);
}

} // namespace

std::u16string GetKnownFolderPath(KnownFolder folder) {
    switch (folder) {
    case KnownFolder::Program: {
        std::u16string file = GetProgramFilePath();
        return file.substr(0, PathFolderLength(file.c_str()));
    }
    case KnownFolder::Temp: {
        std::u16string temp = FromEnvironment("TMPDIR");
        return temp.empty() ? u"/tmp" : temp;
    }
    case KnownFolder::Home:
        return FromEnvironment("HOME");
    case KnownFolder::Documents: {
        std::u16string documents = BelowHome(u"Documents");
        return IsFolder(documents) ? documents : GetKnownFolderPath(KnownFolder::Home);
    }
    case KnownFolder::AppData: {
        std::u16string data = FromEnvironment("XDG_DATA_HOME");
        return data.empty() ? BelowHome(u".local/share") : data;
    }
    case KnownFolder::CommonAppData: {
        std::u16string list = FromEnvironment("XDG_DATA_DIRS");
        std::u16string first = WithoutTrailingSeparators(list.substr(0, list.find(u':')));
        return first.empty() ? u"/usr/local/share" : first;
    }
    case KnownFolder::Config: {
        std::u16string config = FromEnvironment("XDG_CONFIG_HOME");
        return config.empty() ? BelowHome(u".config") : config;
    }
    case KnownFolder::Music: {
        std::u16string music = BelowHome(u"Music");
        return IsFolder(music) ? music : GetKnownFolderPath(KnownFolder::Documents);
    }
    }
    return {};
}

std::u16string GetProgramFilePath() {
    std::error_code error;
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::u16string() : PathFromUtf8(file.native());
}
