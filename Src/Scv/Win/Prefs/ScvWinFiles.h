#pragma once
// Small value classes over the file calls: a file handle with its path, a wildcard finder, and the file tests and
// attribute changes that go with them.
#include "Platform/Win32/FindFiles.h"
#include "Platform/Win32/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

class ScvWinFile {
public:
    ScvWinFile() = default;
    // A handle opened elsewhere, closed with the object.
    explicit ScvWinFile(HANDLE handle) : handle_(handle), open_(handle && handle != INVALID_HANDLE_VALUE ? 1 : 0) {}
    // Opens the path for reading and writing, made when missing.
    explicit ScvWinFile(const std::u16string& path);
    ~ScvWinFile();
    ScvWinFile(const ScvWinFile&) = delete;
    ScvWinFile& operator=(const ScvWinFile&) = delete;

    bool Open(const std::u16string& path, DWORD access, DWORD shareMode, DWORD disposition);
    // The bytes moved; 0 for a closed file, a null buffer or no count.
    DWORD Read(void* buffer, DWORD count);
    DWORD Write(const void* buffer, DWORD count);
    DWORD Seek(LONG distance, DWORD method);
    DWORD Tell();
    bool Flush();
    // The size's low 32 bits.
    DWORD GetSize();
    void Close();
    bool IsOpen() const { return open_ != 0; }
    const std::u16string& Path() const { return path_; }

private:
    bool Usable() const { return open_ && handle_ && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE handle_ = nullptr;
    int32_t open_ = 0;
    std::u16string path_;
};

class ScvFileFinder {
public:
    // The current match, first so that the finder serves where find data are expected.
    WIN32_FIND_DATAW data{};

    ScvFileFinder() = default;
    explicit ScvFileFinder(std::u16string pattern) : pattern_(std::move(pattern)) {}
    ~ScvFileFinder() { Close(); }
    ScvFileFinder(const ScvFileFinder&) = delete;
    ScvFileFinder& operator=(const ScvFileFinder&) = delete;

    // A pattern given replaces the stored one; true when a first match exists.
    bool FindFirst(const char16_t* pattern = nullptr);
    bool FindNext();
    const WIN32_FIND_DATAW& GetFindData() const { return data; }
    bool Close();
    // The matches of the stored pattern; an open search starts again at its first match.
    int Count();

private:
    HANDLE find_ = nullptr;
    std::u16string pattern_;
};

bool FileExists(const std::u16string& pattern);
bool FileReadable(const std::u16string& path);
// False when the file has no attributes (it is missing).
bool ClearReadOnly(const std::u16string& path);
bool SetReadOnly(const std::u16string& path);
// False when the text is longer than the buffer; else the buffer cleared and the text upper-cased into it (a text
// as long as the buffer has no terminating zero).
bool CopyUpperCase(const char* text, char* buffer, size_t length);
