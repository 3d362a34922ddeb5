/*
 * Answers each folder question from the environment, falling back step by step when a variable
 * gives nothing usable. GetKnownFolderPath is the entry and calls itself for its fallbacks: Music
 * falls to Documents, and Documents to Home. For those two it first asks UserDirectory, which
 * calls back for Config and Home; the recursion ends because neither of those cases uses
 * UserDirectory. Nothing is cached, so a change of the environment or of user-dirs.dirs shows at
 * the next call.
 */
#include "Platform/Win32/KnownFolders.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/PathHelper.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace {

std::u16string WithoutTrailingSeparators(std::u16string path) {
    // Stops at one character so that the root survives: "/home/a//" becomes "/home/a", and "///"
    // becomes "/".
    while (path.size() > 1 && IsPathSeparator(path.back()))
        path.pop_back();
    return path;
}

std::u16string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // The text from getenv belongs to the environment and a later change of it may overwrite it,
    // so it is converted at once and the pointer is not kept.
    return value && *value ? WithoutTrailingSeparators(PathFromUtf8(value)) : std::u16string();
}

// A base folder of the XDG rules from the environment: a relative path is not one, and is ignored.
std::u16string XdgFromEnvironment(const char* name) {
    std::u16string value = FromEnvironment(name);
    return !value.empty() && IsPathSeparator(value.front()) ? value : std::u16string();
}

// A folder below home; empty when home is not known.
std::u16string BelowHome(std::u16string_view name) {
    std::u16string home = FromEnvironment("HOME");
    return home.empty() ? home : JoinPath(home, name);
}

// The user's folder of a kind (DOCUMENTS, MUSIC) as the desktop keeps it in user-dirs.dirs of the configuration
// folder: a line XDG_<kind>_DIR="$HOME/path" or "/path" (backslash escapes a character); empty when the file
// names none, names it otherwise, or the folder does not exist.
std::u16string UserDirectory(const std::string& kind) {
    constexpr std::streamsize kLongestFile = 64 * 1024;
    const std::u16string config = GetKnownFolderPath(KnownFolder::Config);
    std::string name;
    if (config.empty() || !PathToUtf8(JoinPath(config, u"user-dirs.dirs").c_str(), name))
        return {};
    std::ifstream file(name, std::ios::binary);
    // Made at the full limit, then cut to the bytes really read. A file that cannot be opened
    // counts 0 bytes and so ends as an empty text without lines; whatever lies beyond 64 KiB is
    // ignored.
    std::string text(static_cast<size_t>(kLongestFile), '\0');
    file.read(text.data(), kLongestFile);
    text.resize(static_cast<size_t>(file.gcount()));
    const std::string key = "XDG_" + kind + "_DIR=\"";
    std::string value;
    bool found = false;
    for (size_t start = 0; start < text.size() && !found;) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (!line.starts_with(key))
            continue;
        line.remove_prefix(key.size());
        // An earlier line with the key but no closing quote may have left its text here.
        value.clear();
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') {
                // Only a closing quote completes a value. It also ends the outer loop, so the
                // first complete line wins and the rest of that line is not looked at.
                found = true;
                break;
            }
            // Drops the backslash and takes the next character as it stands, so an escaped quote
            // does not end the value: A\"B gives A"B.
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            value += line[i];
        }
    }
    std::u16string folder;
    if (!found)
        return {};
    if (value == "$HOME" || value.starts_with("$HOME/")) {
        const std::u16string home = GetKnownFolderPath(KnownFolder::Home);
        if (home.empty())
            return {};
        // Cutting the 5 characters of $HOME keeps the slash that joins the parts: with home
        // "/home/a", "$HOME/Music" gives "/home/a" + "/Music". A plain "$HOME" adds nothing and
        // gives home itself.
        folder = WithoutTrailingSeparators(home + PathFromUtf8(value.substr(5)));
    } else if (value.starts_with('/')) {
        folder = WithoutTrailingSeparators(PathFromUtf8(value));
    }
    return IsFolder(folder) ? folder : std::u16string();
}

} // namespace

bool IsFolder(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathExists(const std::u16string& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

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
        std::u16string documents = UserDirectory("DOCUMENTS");
        if (documents.empty())
            documents = BelowHome(u"Documents");
        // Matters for the guess below home, which nothing has tested yet; an answer of
        // UserDirectory is known to exist.
        return IsFolder(documents) ? documents : GetKnownFolderPath(KnownFolder::Home);
    }
    case KnownFolder::AppData: {
        std::u16string data = XdgFromEnvironment("XDG_DATA_HOME");
        return data.empty() ? BelowHome(u".local/share") : data;
    }
    case KnownFolder::CommonAppData: {
        const std::u16string list = FromEnvironment("XDG_DATA_DIRS");
        for (size_t start = 0; start < list.size();) {
            // Without a further colon, find gives npos and the entry runs to the end of the list.
            // For "share::/opt/data/:/usr/share" the relative "share" and the empty entry are
            // passed over, and "/opt/data" is the answer.
            const size_t end = std::min(list.find(u':', start), list.size());
            const std::u16string entry = WithoutTrailingSeparators(list.substr(start, end - start));
            if (!entry.empty() && IsPathSeparator(entry.front()))
                return entry;
            start = end + 1;
        }
        return u"/usr/local/share";
    }
    case KnownFolder::Config: {
        std::u16string config = XdgFromEnvironment("XDG_CONFIG_HOME");
        return config.empty() ? BelowHome(u".config") : config;
    }
    case KnownFolder::Music: {
        std::u16string music = UserDirectory("MUSIC");
        if (music.empty())
            music = BelowHome(u"Music");
        return IsFolder(music) ? music : GetKnownFolderPath(KnownFolder::Documents);
    }
    }
    // Reached only by a value outside the enumeration, as each case above returns.
    return {};
}

std::u16string GetProgramFilePath() {
    std::error_code error;
    // The kernel's link to the running executable, so a start through a symbolic link still gives
    // the real file. The error code form reports a failure without throwing.
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::u16string() : PathFromUtf8(file.native());
}
