/*
 * Creates a uniquely named folder under a given parent and deletes it with its contents on
 * destruction. An empty path marks a folder that was not made; file names then come back empty and
 * nothing is deleted.
 */
#include "Platform/Win32/PrivateTempFolder.h"

#include "Platform/Win32/PathHelper.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {
// mkdtemp requires the six X at the end and replaces them.
constexpr const char16_t* kFolderPattern = u"SCV-XXXXXX";
} // namespace

PrivateTempFolder::PrivateTempFolder(const WCHAR* parent) {
    std::string pattern;
    if (!parent || !*parent || !PathToUtf8(JoinPath(parent, kFolderPattern).c_str(), pattern))
        return;
    // mkdtemp writes the final name into its argument, so it needs a writable, terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    // mkdtemp makes the folder with mode 0700 and fails rather than take a name that exists.
    if (mkdtemp(name.data()))
        path = PathFromUtf8(name.data());
}

PrivateTempFolder::~PrivateTempFolder() {
    std::string folder;
    if (path.empty() || !PathToUtf8(path.c_str(), folder))
        return;
    // Links inside are removed, never followed.
    std::error_code ignored;
    // The error_code overload reports failures without throwing from the destructor.
    std::filesystem::remove_all(folder, ignored);
}

std::u16string PrivateTempFolder::FilePath(const char16_t* name) const {
    return path.empty() || !name ? std::u16string() : JoinPath(path.c_str(), name);
}

std::string PrivateTempFolder::FilePathUtf8(const char16_t* name) const {
    std::string utf8;
    const std::u16string file = FilePath(name);
    if (file.empty() || !PathToUtf8(file.c_str(), utf8))
        return {};
    return utf8;
}
