/*
 * Lists a folder by taking a snapshot: FindFirstFileW reads the whole folder, keeps the matching
 * entries with their attributes and sizes, sorts them and hands out the first. The rest waits in a
 * registered FindState, which FindNextFileW walks by its index until FindClose frees it. Files
 * that appear or change after the first call are therefore not noticed by the later ones.
 */
#include "Platform/Win32/FindFiles.h"

#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/HandleRegistry.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/Wildcards.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Found {
    std::string name;
    DWORD attributes;
    uint64_t size;
};

struct FindState {
    std::vector<Found> entries;
    size_t next = 0;
};

using SearchRegistry = HandleRegistry<FindState>;

SearchRegistry& Searches() {
    static SearchRegistry searches;
    return searches;
}

bool Matches(std::u16string_view pattern, std::u16string_view name) {
    return MatchesWildcards(pattern, name, [](char16_t a, char16_t b) { return CharLowerChar(a) == CharLowerChar(b); });
}

// Checks the length before writing anything, so a refused entry leaves data untouched; a name of
// exactly MAX_PATH units is refused because its terminator would not fit.
bool Fill(const Found& found, WIN32_FIND_DATAW* data) {
    std::u16string name = PathFromUtf8(found.name);
    if (name.size() >= MAX_PATH)
        return false;
    data->dwFileAttributes = found.attributes;
    // A size of 0x140000000 bytes is split into high 1 and low 0x40000000.
    data->nFileSizeHigh = static_cast<DWORD>(found.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(found.size);
    std::copy(name.begin(), name.end(), data->cFileName);
    data->cFileName[name.size()] = 0;
    return true;
}

} // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
    if (!pattern || !data)
        return INVALID_HANDLE_VALUE;
    std::u16string whole(pattern);
    size_t cut = whole.find_last_of(u"\\/");
    // "a\b\*.txt" gives folder "a\b" and pattern "*.txt"; "\*" keeps its separator as the folder,
    // since an empty one would not name the root; a bare "*" searches the current folder.
    std::u16string folder = cut == std::u16string::npos ? u"." : whole.substr(0, cut == 0 ? 1 : cut);
    std::u16string namePattern = cut == std::u16string::npos ? whole : whole.substr(cut + 1);
    std::string host;
    if (!PathToUtf8(folder.c_str(), host))
        return INVALID_HANDLE_VALUE;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(host.c_str()), &closedir);
    if (!dir)
        return INVALID_HANDLE_VALUE;
    FindState state;
    while (dirent* entry = readdir(dir.get())) {
        std::u16string name = PathFromUtf8(entry->d_name);
        if (name.size() >= MAX_PATH || !Matches(namePattern, name))
            continue;
        struct stat info {};
        std::string full = host + "/" + entry->d_name;
        // A link is described by its target; one whose target is gone fails stat and is described
        // by itself through lstat, so it is still listed.
        if (stat(full.c_str(), &info) != 0 && lstat(full.c_str(), &info) != 0)
            continue;
        DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        state.entries.push_back({entry->d_name, attributes, static_cast<uint64_t>(info.st_size)});
    }
    std::sort(state.entries.begin(), state.entries.end(),
              [](const Found& a, const Found& b) { return a.name < b.name; });
    while (state.next < state.entries.size() && !Fill(state.entries[state.next], data))
        ++state.next;
    if (state.next == state.entries.size())
        return INVALID_HANDLE_VALUE;
    // The entry just handed out is passed over before the state moves into the registry.
    ++state.next;
    const SearchRegistry::Handle handle = Searches().Register(std::move(state));
    return handle ? SearchRegistry::AsPointer(handle) : INVALID_HANDLE_VALUE;
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
    bool filled = false;
    if (data)
        Searches().Use(SearchRegistry::FromPointer(find), [&](FindState& state) {
            // The index advances even when Fill refuses an entry, so the loop ends.
            while (!filled && state.next < state.entries.size())
                filled = Fill(state.entries[state.next++], data);
        });
    return filled ? TRUE : FALSE;
}

BOOL FindClose(HANDLE find) {
    return Searches().Free(SearchRegistry::FromPointer(find)) ? TRUE : FALSE;
}
