/*
 * Wraps Win32 file handles and wildcard searches in two classes that own their handle and release
 * it, with free functions beside them for file tests, the read-only attribute and upper-casing.
 * ScvWinFile passes its reads, writes and seeks through one usability test, so calls on a closed
 * object fail quietly instead of reaching the system. ScvFileFinder keeps its pattern after a
 * search ends, so the search can be started again.
 */
#include "Scv/Win/Prefs/ScvWinFiles.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <cctype>
#include <cstdio>
#include <cstring>

ScvWinFile::ScvWinFile(const std::u16string& path) {
    // The result is dropped here, so IsOpen is the way to learn whether it worked.
    Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
}

ScvWinFile::~ScvWinFile() {
    Close();
}

bool ScvWinFile::Open(const std::u16string& path, DWORD access, DWORD shareMode, DWORD disposition) {
    // The old handle goes first: a failed open leaves the object closed, though Path then names
    // the file that was tried.
    Close();
    path_ = path;
    HANDLE handle = CreateFileW(path.c_str(), access, shareMode, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    handle_ = handle;
    open_ = 1;
    return true;
}

DWORD ScvWinFile::Read(void* buffer, DWORD count) {
    DWORD done = 0;
    // A failed read and the end of the file both give 0.
    if (!Usable() || !buffer || count == 0 || !ReadFile(handle_, buffer, count, &done, nullptr))
        return 0;
    return done;
}

DWORD ScvWinFile::Write(const void* buffer, DWORD count) {
    DWORD done = 0;
    if (!Usable() || !buffer || count == 0 || !WriteFile(handle_, buffer, count, &done, nullptr))
        return 0;
    return done;
}

DWORD ScvWinFile::Seek(LONG distance, DWORD method) {
    // With no high part passed, the distance is a signed 32-bit number.
    return Usable() ? SetFilePointer(handle_, distance, nullptr, method) : INVALID_SET_FILE_POINTER;
}

DWORD ScvWinFile::Tell() {
    return Seek(0, FILE_CURRENT);
}

bool ScvWinFile::Flush() {
    return Usable() && FlushFileBuffers(handle_);
}

DWORD ScvWinFile::GetSize() {
    return Usable() ? GetFileSize(handle_, nullptr) : 0;
}

void ScvWinFile::Close() {
    if (handle_ && handle_ != INVALID_HANDLE_VALUE && open_)
        CloseHandle(handle_);
    // Clearing the fields makes a second Close harmless, which the destructor and Open rely on.
    handle_ = nullptr;
    open_ = 0;
    path_.clear();
}

bool ScvFileFinder::FindFirst(const char16_t* pattern) {
    if (pattern)
        pattern_ = pattern;
    Close();
    HANDLE find = FindFirstFileW(pattern_.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    find_ = find;
    return true;
}

bool ScvFileFinder::FindNext() {
    return find_ && FindNextFileW(find_, &data);
}

bool ScvFileFinder::Close() {
    if (find_)
        FindClose(find_);
    find_ = nullptr;
    return true;
}

int ScvFileFinder::Count() {
    const bool wasOpen = find_ != nullptr;
    Close();
    int count = 0;
    // Counting uses its own handle and record, so data changes only when an open search is
    // restarted below.
    WIN32_FIND_DATAW each{};
    HANDLE find = FindFirstFileW(pattern_.c_str(), &each);
    if (find != INVALID_HANDLE_VALUE) {
        do
            ++count;
        while (FindNextFileW(find, &each));
        FindClose(find);
    }
    if (wasOpen)
        FindFirst();
    return count;
}

bool FileExists(const std::u16string& pattern) {
    WIN32_FIND_DATAW found{};
    // Wildcards work here, and a folder counts as a match.
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

bool FileReadable(const std::u16string& path) {
    FILE* file = std::fopen(Utf16ToUtf8(path).c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

namespace {

bool ChangeReadOnly(const std::u16string& path, bool readOnly) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // The attributes are written only when the flag differs, and the other bits are kept.
    if (((attributes & FILE_ATTRIBUTE_READONLY) != 0) != readOnly)
        SetFileAttributesW(path.c_str(),
                           readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~FILE_ATTRIBUTE_READONLY);
    return true;
}

} // namespace

bool ClearReadOnly(const std::u16string& path) {
    return ChangeReadOnly(path, false);
}

bool SetReadOnly(const std::u16string& path) {
    return ChangeReadOnly(path, true);
}

bool CopyUpperCase(const char* text, char* buffer, size_t length) {
    const size_t size = text ? std::strlen(text) : 0;
    if (!buffer || size > length)
        return false;
    std::memset(buffer, 0, length);
    // The cast matters: toupper is undefined for negative values, which a signed char above 127
    // would give.
    for (size_t i = 0; i < size; ++i)
        buffer[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    return true;
}
