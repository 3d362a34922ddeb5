/*
 * Finds the program for a document in a chain of small text lookups: file name to MIME type, type
 * to desktop ids, id to .desktop file, Exec line to a word, and word to a runnable file.
 * FindExecutableA drives the chain, while the three text parsers work on text alone and touch no
 * file. A file that cannot be opened reads as empty text and so just gives no answer, which lets
 * the search go on to the next folder. The order of the folder lists is the order of precedence.
 * The environment and the files are read anew on each call, with nothing cached.
 */
#include "Platform/Win32/FileAssociations.h"

#include "Platform/Win32/Wildcards.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace {

// The desktop's lists are small; a longer file is read only this far, its last line possibly cut.
constexpr std::streamsize kLongestList = 4 * 1024 * 1024;
constexpr int kHighestWeight = 100;
constexpr int kDefaultWeight = 50;

// Fills a buffer of the full limit first and then shrinks it to what was read.
std::string ReadList(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string text(static_cast<size_t>(kLongestList), '\0');
    in.read(text.data(), kLongestList);
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// Also drops '\r', so that lines ending in CR LF compare equal to the expected headers and keys.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Calls each(line) for every line of the text.
template <class Each> void ForEachLine(std::string_view text, Each each) {
    // A last line without a newline is still passed on, and a final newline adds no empty line. A
    // return inside the callback only skips that line; it cannot stop the walk.
    while (!text.empty()) {
        const size_t end = text.find('\n');
        each(Trimmed(text.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

char Lower(char c) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char from
    // UTF-8 text can have.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The absolute folders of a colon-separated list from the environment, else the fallback's.
std::vector<std::filesystem::path> FoldersFrom(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset. A set one that holds only relative entries gives no
    // folders at all, as the fallback is not used then. Empty entries are dropped too, so an empty
    // part of $PATH does not mean the current folder here.
    std::string_view list = value && *value ? value : fallback;
    std::vector<std::filesystem::path> folders;
    while (!list.empty()) {
        const size_t end = list.find(':');
        const std::string_view one = list.substr(0, end);
        if (!one.empty() && one.front() == '/')
            folders.emplace_back(one);
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return folders;
}

// A user's base folder: the variable when it is absolute, else the folder below home.
std::vector<std::filesystem::path> UserFolder(const char* name, const char* belowHome) {
    // Gives one folder or none, as a list so that callers can simply loop over it.
    const char* value = std::getenv(name);
    if (value && *value == '/')
        return {std::filesystem::path(value)};
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return {std::filesystem::path(home) / belowHome};
    return {};
}

// The user's folder comes first, so its files are found before the system's.
std::vector<std::filesystem::path> DataFolders() {
    std::vector<std::filesystem::path> folders = UserFolder("XDG_DATA_HOME", ".local/share");
    for (auto& folder : FoldersFrom("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        folders.push_back(std::move(folder));
    return folders;
}

bool IsRunnableFile(const std::filesystem::path& path) {
    std::error_code error;
    // access alone would accept a folder, for which X_OK means permission to enter. The error code
    // form makes a missing path false instead of an exception.
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// The program file a word of an Exec line names: itself when absolute, else the first on $PATH.
std::string ResolveProgram(const std::string& word) {
    if (word.empty())
        return {};
    if (word.front() == '/')
        return IsRunnableFile(word) ? word : std::string();
    // A relative path with a folder in it would depend on the current directory, so it is not
    // resolved.
    if (word.find('/') != std::string::npos)
        return {};
    for (const auto& folder : FoldersFrom("PATH", "/usr/local/bin:/usr/bin:/bin")) {
        const std::filesystem::path candidate = folder / word;
        if (IsRunnableFile(candidate))
            return candidate.string();
    }
    return {};
}

// The .desktop file of an id: "a-b.desktop" may also stand in the subfolder "a" as "b.desktop".
std::filesystem::path DesktopFile(const std::vector<std::filesystem::path>& data, const std::string& id) {
    // The id comes from a list file and must be a bare file name.
    if (id.empty() || id.find('/') != std::string::npos || id.starts_with("."))
        return {};
    std::error_code error;
    for (const auto& folder : data) {
        const std::filesystem::path applications = folder / "applications";
        if (std::filesystem::is_regular_file(applications / id, error))
            return applications / id;
        // Tries each dash in turn, one subfolder deep: "a-b-c.desktop" is looked for as
        // "a/b-c.desktop", then as "a-b/c.desktop". A data folder is fully tried before the next
        // one.
        for (size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
            const std::filesystem::path nested = applications / id.substr(0, dash) / id.substr(dash + 1);
            if (std::filesystem::is_regular_file(nested, error))
                return nested;
        }
    }
    return {};
}

} // namespace

std::string MimeTypeFromGlobs(std::string_view globs, std::string_view fileName) {
    std::string lowerName(fileName);
    for (char& c : lowerName)
        c = Lower(c);
    std::string best;
    // Below the lowest weight, so that a match of weight 0 can still win.
    int bestWeight = -1;
    size_t bestLength = 0;
    ForEachLine(globs, [&](std::string_view line) {
        if (line.empty() || line.front() == '#')
            return;
        const size_t first = line.find(':');
        const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        // The weight and the type must both be non-empty. In "50:audio/midi:*.mid" the colons
        // stand at 2 and 13, so the type is the 10 characters from 3 and the pattern starts at 14.
        if (second == std::string_view::npos || first == 0 || second == first + 1)
            return;
        int weight = kDefaultWeight;
        const auto parsed = std::from_chars(line.data(), line.data() + first, weight);
        // The whole field must be a number: "50x" is skipped, and so is one too large for an int,
        // which never reaches the clamp below. "250" becomes 100 and "-5" becomes 0.
        if (parsed.ec != std::errc() || parsed.ptr != line.data() + first)
            return;
        // A weight beyond the scale is clamped, not refused.
        weight = weight < 0 ? 0 : weight > kHighestWeight ? kHighestWeight : weight;
        const std::string_view type = line.substr(first + 1, second - first - 1);
        std::string_view pattern = line.substr(second + 1);
        std::string_view flags;
        if (const size_t third = pattern.find(':'); third != std::string_view::npos) {
            flags = pattern.substr(third + 1);
            pattern = pattern.substr(0, third);
        }
        if (pattern.empty())
            return;
        const bool caseSensitive = flags.find("cs") != std::string_view::npos;
        // The name was put in lower case once above, so the second comparison only lowers the
        // pattern's side; a "cs" pattern is held against the name as given.
        const bool matches = caseSensitive ? MatchesWildcards(pattern, fileName, [](char p, char n) { return p == n; })
                                           : MatchesWildcards(pattern, std::string_view(lowerName),
                                                              [](char p, char n) { return Lower(p) == n; });
        if (!matches)
            return;
        // Strict comparisons keep the earlier line on a full tie. For "a.tar.gz" at equal weight,
        // "*.tar.gz" with 8 characters beats "*.gz" with 4.
        if (weight > bestWeight || (weight == bestWeight && pattern.size() > bestLength)) {
            best.assign(type);
            bestWeight = weight;
            bestLength = pattern.size();
        }
    });
    return best;
}

std::vector<std::string> DesktopIdsForType(std::string_view list, std::string_view mimeType) {
    static constexpr std::string_view kSections[] = {"[Default Applications]", "[Added Associations]", "[MIME Cache]"};
    std::vector<std::string> ids;
    // The text is walked once for each section, so the ids follow the order of kSections even
    // where the file has its sections in another order.
    for (const std::string_view wanted : kSections) {
        bool inSection = false;
        ForEachLine(list, [&](std::string_view line) {
            if (line.starts_with("[")) {
                // Any other header ends the section; a section that appears twice is read in both
                // places.
                inSection = line == wanted;
                return;
            }
            const size_t equals = line.find('=');
            if (!inSection || equals == std::string_view::npos || Trimmed(line.substr(0, equals)) != mimeType)
                return;
            std::string_view values = line.substr(equals + 1);
            while (!values.empty()) {
                const size_t end = values.find(';');
                const std::string id(Trimmed(values.substr(0, end)));
                // Skips the empty piece between two semicolons. A repeated id keeps its first,
                // strongest place.
                if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end())
                    ids.push_back(id);
                if (end == std::string_view::npos)
                    break;
                values.remove_prefix(end + 1);
            }
        });
    }
    return ids;
}

// The first Exec with a value counts, and one "Hidden=true" in the group is enough to hide the
// entry. exec is a view into entry until the word is copied out.
std::string ProgramOfDesktopEntry(std::string_view entry) {
    bool inGroup = false, hidden = false;
    std::string_view exec;
    ForEachLine(entry, [&](std::string_view line) {
        if (line.starts_with("[")) {
            // Other groups, such as those for desktop actions, can have Exec lines of their own,
            // which must not be taken.
            inGroup = line == "[Desktop Entry]";
            return;
        }
        const size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos)
            return;
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (key == "Exec" && exec.empty())
            exec = value;
        else if (key == "Hidden") // a deleted entry; NoDisplay ones still open documents
            hidden = hidden || value == "true";
    });
    if (hidden || exec.empty())
        return {};
    std::string word;
    if (exec.front() == '"') {
        size_t i = 1;
        for (; i < exec.size() && exec[i] != '"'; ++i) {
            // A backslash makes the next character literal, so an escaped quote does not end the
            // word. The Exec value "/opt/my app/run" %f, with its quotes, gives /opt/my app/run.
            if (exec[i] == '\\' && i + 1 < exec.size())
                ++i;
            word += exec[i];
        }
        if (i >= exec.size())
            return {}; // an unclosed quote: the line is not one the desktop would run
    } else {
        word.assign(exec.substr(0, exec.find_first_of(" \t")));
    }
    return word.empty() || word.front() == '%' ? std::string() : word;
}

INT_PTR FindExecutableA(const char* file, const char* folder, char* result) {
    // Emptied before anything can fail, so each failure leaves an empty string.
    if (result)
        result[0] = '\0';
    if (!file || !*file)
        return SE_ERR_FNF;
    std::filesystem::path document(file);
    // Without a folder, a relative name is looked up from the current directory.
    if (folder && *folder && document.is_relative())
        document = std::filesystem::path(folder) / document;
    std::error_code error;
    if (!std::filesystem::exists(document, error))
        return SE_ERR_FNF;
    // Checked after the file's existence, so a null result still tells a missing file from an
    // existing one.
    if (!result)
        return SE_ERR_NOASSOC;

    const std::vector<std::filesystem::path> data = DataFolders();
    std::string type;
    if (std::filesystem::is_directory(document, error)) {
        type = "inode/directory";
    } else {
        // The first folder with any match decides, even if a later folder has a pattern of higher
        // weight.
        for (const auto& base : data) {
            type = MimeTypeFromGlobs(ReadList(base / "mime" / "globs2"), document.filename().string());
            if (!type.empty())
                break;
        }
    }
    if (type.empty())
        return SE_ERR_NOASSOC;

    std::vector<std::filesystem::path> lists;
    for (const auto& base : UserFolder("XDG_CONFIG_HOME", ".config"))
        lists.push_back(base / "mimeapps.list");
    for (const auto& base : FoldersFrom("XDG_CONFIG_DIRS", "/etc/xdg"))
        lists.push_back(base / "mimeapps.list");
    for (const auto& base : data)
        lists.push_back(base / "applications" / "mimeapps.list");
    // The caches come after all mimeapps.list files, so a system-wide choice beats even the cache
    // in the user's own data folder.
    for (const auto& base : data)
        lists.push_back(base / "applications" / "mimeinfo.cache");
    for (const auto& list : lists) {
        // An id whose entry is missing, hidden or without a runnable program does not end the
        // search; the next id or list gets its turn.
        for (const std::string& id : DesktopIdsForType(ReadList(list), type)) {
            const std::filesystem::path entry = DesktopFile(data, id);
            const std::string program =
                entry.empty() ? std::string() : ResolveProgram(ProgramOfDesktopEntry(ReadList(entry)));
            // A path too long for the answer is passed over rather than cut.
            if (program.empty() || program.size() >= size_t(MAX_PATH))
                continue;
            // The extra byte is the closing zero; it fits because the path has at most MAX_PATH -
            // 1 characters here.
            std::memcpy(result, program.c_str(), program.size() + 1);
            return kShellOpenAccepted;
        }
    }
    return SE_ERR_NOASSOC;
}
