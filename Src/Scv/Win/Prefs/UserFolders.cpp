/*
 * Gives the user editable copies of the shared factory folders and brings them up to date.
 * SetupUserFoldersAtStartUp makes and fills missing folders, while RefreshDataVersion replaces
 * unchanged files when the factory version number has risen. Both paths meet in
 * CopyFolderContents, which goes down into sub-folders by way of CreateUserFolder, and the two
 * call each other until the tree is done. The reference time travels along as text, and its parsed
 * form is cached for the whole run.
 */
#include "Scv/Win/Prefs/UserFolders.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/FindFiles.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/Win/Prefs/Folders.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// ModificationTimeText writes with this format and ParseReferenceTime reads with it, so a change
// has to suit both printf and scanf.
constexpr char kReferenceTimeFormat[] = "%d.%d.%d %d:%d:%d";
constexpr int kReferenceTimeFields = 6;
constexpr int kFirstCalendarYear = 1900;

// The installation time of this run, as a calendar time; 0 while unknown.
std::time_t cachedReferenceTime = 0;
const GlobalReset referenceTimeReset([] { cachedReferenceTime = 0; });

// Empty for a kind that has no name; SetupUserFolder stops on that.
std::u16string SubFolderName(int kind) {
    const UINT name = GetUserFolderNameId(kind);
    return name == 0 ? std::u16string() : LoadStringResourceText(name);
}

// The text as a local calendar time; 0 when it is not a valid date and time.
std::time_t ParseReferenceTime(const std::string& text) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(text.c_str(), kReferenceTimeFormat, &day, &month, &year, &hour, &minute, &second) !=
        kReferenceTimeFields)
        return 0;
    // mktime does not refuse values out of range but carries them over, turning a 13th month into
    // January of the next year, so the ranges are tested first.
    if (year < kFirstCalendarYear || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return 0;
    std::tm calendar{};
    calendar.tm_mday = day;
    calendar.tm_mon = month - 1;
    calendar.tm_year = year - kFirstCalendarYear;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    calendar.tm_sec = second;
    // Lets mktime find out whether daylight saving time applied. With 0 a summer time would come
    // out an hour off, and IsUserFileUntouched, which needs equality, would take unchanged files
    // for edited ones.
    calendar.tm_isdst = -1;
    const std::time_t time = std::mktime(&calendar);
    return time == static_cast<std::time_t>(-1) ? 0 : time;
}

constexpr char16_t kVersionSection[] = u"Version";
constexpr char16_t kVersionKey[] = u"Latest Version WIN";

// The file's modification time as a reference time ("d.m.y h:m:s", local); empty when it cannot be read.
std::string ModificationTimeText(const std::u16string& file) {
    std::string path;
    std::error_code error;
    if (!PathToUtf8(file.c_str(), path))
        return {};
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(path, error);
    if (error)
        return {};
    // to_time_t accepts only the system clock's own duration, which may be coarser than that of
    // file times, hence the cast.
    const std::time_t time = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(modified)));
    // localtime returns a pointer to shared storage that the next call may overwrite, so the
    // fields are used straight away.
    const std::tm* local = std::localtime(&time);
    if (!local)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, kReferenceTimeFormat, local->tm_mday, local->tm_mon + 1,
                  local->tm_year + kFirstCalendarYear, local->tm_hour, local->tm_min, local->tm_sec);
    return text;
}

bool IsShippedBesideProgram(const std::u16string& name) {
    for (UINT id : {LibraryString::ConfigurationFilesFolderName, LibraryString::DataFolderName,
                    LibraryString::DefaultFilesFolderName})
        if (name == LoadStringResourceText(id))
            return true;
    return false;
}

} // namespace

std::u16string GetCommonDataFolder(const std::u16string& name) {
    if (name.empty())
        return {};
    std::u16string folder = JoinPath(GetUserDataRoot(true), name);
    // The factory folders that ship beside the program stand in for a shared copy that is not installed.
    if (!IsFolder(folder) && IsShippedBesideProgram(name))
        folder = JoinPath(GetKnownFolderPath(KnownFolder::Program), name);
    // Tested once more, because the folder beside the program may be missing too.
    return IsFolder(folder) ? folder : std::u16string();
}

std::u16string GetFolderPath(int kind) {
    const ProgramFolderSet& f = ProgramFolders;
    const WCHAR* configured = nullptr;
    switch (kind) {
    case UserFolderKind::DocumentStyles:
        configured = f.docStyles;
        break;
    case UserFolderKind::Data:
        configured = f.userDataSub;
        break;
    case UserFolderKind::Templates:
        configured = f.templates;
        break;
    case UserFolderKind::Libraries:
        configured = f.libraries;
        break;
    case UserFolderKind::FontAnnotation:
        configured = f.fontAnnotation;
        break;
    case UserFolderKind::DefaultFiles:
        configured = f.defaultFiles;
        break;
    case UserFolderKind::ConfigurationFiles:
        configured = f.configFiles;
        break;
    case UserFolderKind::PlugInScan:
        return GetUserDataKindFolder(kind);
    // The loops from First to Last also pass kind 22, which has no case here. The empty result
    // makes RefreshUserFolder leave it alone.
    default:
        return {};
    }
    return configured[0] ? std::u16string(configured) : GetUserDataKindFolder(kind);
}

bool SetupUserFolder(int kind, bool createEvenWithoutDefault, bool copyNewFiles) {
    const std::u16string name = SubFolderName(kind);
    if (name.empty())
        return false;
    const std::u16string defaultPlace = GetUserDataKindFolder(kind);
    const std::u16string configured = GetFolderPath(kind);
    // A folder configured elsewhere ends the work before anything is made or copied, so the
    // default place is not filled behind the user's back.
    if (!configured.empty() && configured != defaultPlace)
        return true;
    if (IsFolder(defaultPlace)) {
        // With keepExisting set, files the user already has are not overwritten, though the empty
        // reference time would allow it.
        if (copyNewFiles)
            if (const std::u16string source = GetCommonDataFolder(name); !source.empty())
                CopyFolderContents({}, source, defaultPlace, true);
        return true;
    }
    const std::u16string source = GetCommonDataFolder(name);
    if (!createEvenWithoutDefault && source.empty())
        return false;
    // Without a factory copy the source is empty, and only the folder itself is made.
    CreateUserFolder(defaultPlace, source, defaultPlace, {});
    return true;
}

void CreateUserFolder(const std::u16string& folder, const std::u16string& source, const std::u16string& destination,
                      const std::string& referenceTime) {
    if (folder.empty())
        return;
    const std::u16string maker = LoadStringResourceText(LibraryString::MakerFolderName);
    // The folder itself, then each missing parent that still lies below the maker's folder.
    std::vector<std::u16string> missing{folder};
    // Walks up until a parent exists or no longer has the maker's name in its path. For X/M/A/B
    // with maker M and only X present, the list becomes B, A, M. The loop below runs through it
    // backwards and makes M, A and B in that order, as CreateDirectoryW makes one level at a time.
    for (std::u16string path = folder;;) {
        const size_t cut = PathFolderLength(path.c_str());
        if (cut == 0)
            break;
        path.resize(cut);
        if (maker.empty() || path.find(maker) == std::u16string::npos || IsFolder(path))
            break;
        missing.push_back(path);
    }
    // The list holds the folder itself even when it exists, so each entry is tested again. That
    // lets CopyFolderContents call this for sub-folders that are already there. When a folder
    // cannot be made, the return also skips the copying.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (!IsFolder(*it) && !CreateDirectoryW(it->c_str(), nullptr))
            return;
    if (!source.empty() && !destination.empty())
        CopyFolderContents(referenceTime, source, destination, false);
}

void CopyFolderContents(const std::string& referenceTime, const std::u16string& source,
                        const std::u16string& destination, bool keepExisting) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(JoinPath(source, u"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::u16string name = entry.cFileName;
        // Following "." would copy the folder into itself without end, and ".." would leave it. In
        // a do-while loop, continue goes on to FindNextFileW, so skipping an entry still moves
        // forward.
        if (name == u"." || name == u"..")
            continue;
        const std::u16string from = JoinPath(source, name);
        const std::u16string to = JoinPath(destination, name);
        if (keepExisting && PathExists(to))
            continue;
        // CreateUserFolder copies with keepExisting off. Under keepExisting only a folder missing
        // at the destination gets this far, so there is nothing of the user's in it to overwrite.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CreateUserFolder(to, from, to, referenceTime);
        else if (IsUserFileUntouched(referenceTime, to))
            CopyFileW(from.c_str(), to.c_str(), FALSE);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

bool IsUserFileUntouched(const std::string& referenceTime, const std::u16string& destination) {
    if (referenceTime.empty())
        return true;
    // The first valid reference time is parsed once and then serves every later call, whatever
    // text that call passes. One run therefore works with a single installation time.
    if (cachedReferenceTime == 0)
        cachedReferenceTime = ParseReferenceTime(referenceTime);
    if (cachedReferenceTime == 0)
        return true;
    std::string path;
    if (!PathToUtf8(destination.c_str(), path))
        return true;
    std::error_code error;
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(path, error);
    if (error)
        return true;
    // The reference time holds whole seconds while file times may have fractions: a file stamped
    // 12:00:05.7 has to match 12:00:05. Any other second, earlier or later, marks the file as the
    // user's own.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(modified));
    return seconds.time_since_epoch().count() == static_cast<long long>(cachedReferenceTime);
}

void RefreshUserFolder(int kind, const std::string& referenceTime) {
    const std::u16string folder = GetFolderPath(kind);
    if (folder.empty() || !IsFolder(folder))
        return;
    // Reads from the shared root only, without the fallback beside the program that
    // GetCommonDataFolder has. If the source is missing, the search finds nothing and the folder
    // stays as it is.
    CopyFolderContents(referenceTime, JoinPath(GetUserDataRoot(true), SubFolderName(kind)), folder, false);
}

void SetupUserFoldersAtStartUp() {
    // The result is ignored, so a kind that cannot be set up does not keep the others from their
    // turn.
    for (int kind = UserFolderKind::First; kind <= UserFolderKind::Last; ++kind)
        SetupUserFolder(kind, true, kind == UserFolderKind::Data);
}

void RefreshDataVersion() {
    const std::u16string name = LoadStringResourceText(LibraryString::VersionFileName);
    const std::u16string factory = JoinPath(GetUserDataRoot(true), name);
    if (!PathExists(factory) || IsFolder(factory))
        return;
    const UINT latest = GetPrivateProfileIntW(kVersionSection, kVersionKey, 0, factory.c_str());
    // This is the default place even when the user keeps the configuration files elsewhere, so the
    // stamp does not move with that setting.
    const std::u16string user = JoinPath(GetUserDataKindFolder(UserFolderKind::ConfigurationFiles), name);
    const bool userCopy = PathExists(user);
    // Equal numbers end here too, so the folders are gone through once for each new factory
    // number. A missing number reads as 0.
    if (userCopy && GetPrivateProfileIntW(kVersionSection, kVersionKey, 0, user.c_str()) >= latest)
        return;
    const std::string installed = ModificationTimeText(factory);
    // The folders are refreshed before the stamp is written. If the run breaks off in between, the
    // old number remains and the next run starts the refresh again.
    for (int kind = UserFolderKind::First; kind <= UserFolderKind::Last; ++kind)
        RefreshUserFolder(kind, installed);
    if (!userCopy) {
        CopyFileW(factory.c_str(), user.c_str(), FALSE);
        return;
    }
    // Only the number is written into an existing copy, so its other entries stay. Digits are
    // ASCII, so each can be widened to UTF-16 one by one.
    const std::string number = std::to_string(latest);
    WritePrivateProfileStringW(kVersionSection, kVersionKey, std::u16string(number.begin(), number.end()).c_str(),
                               user.c_str());
}
