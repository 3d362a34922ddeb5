/*
 * Wraps the platform's file calls, the open-file dialog and record loading for byte-string paths,
 * which are widened just before a platform call. Functions that create a file or folder split off
 * its last name and check that it is a plain one; opening falls back to creating an empty file and
 * opening again. ReadFileBytes and WriteFileBytes stack the open, transfer and close helpers. A
 * null handle, which OpenExisting puts in place of INVALID_HANDLE_VALUE, means failure to all of
 * them.
 */
#include "Scv/PlugIns/VivenzaPlayback/FileHelpers.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/StyledString.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

#include <algorithm>
#include <cstring>

namespace vzp {
namespace {

constexpr char kSeparator[] = "/";
constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kModulePathUnits = 255;

std::u16string Wide(const DynString& path) {
    return PathFromUtf8(path.Text());
}

// A name from outside stays inside its folder: no separator, no parent step, not empty.
bool IsPlainName(const DynString& name) {
    const std::string& text = name.Text();
    return !text.empty() && text != "." && text != ".." && text.find_first_of("/\\") == std::string::npos &&
           text.find('\0') == std::string::npos;
}

DynString Joined(const DynString& folder, const DynString& name) {
    return DynString(Utf16ToUtf8(JoinPath(Wide(folder), Wide(name))));
}

// Read and write access is tried first, then reading alone, so a handle from here does not promise
// that writing works.
HANDLE OpenExisting(const std::u16string& path) {
    HANDLE file =
        CreateFileW(path.c_str(), kReadWrite, kShareReadWrite, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

} // namespace

// As the bytes are signed, one from 0x80 up borrows from the byte above it: 00 00 01 FF gives
// 0x100 - 1 = 0xFF, where joining the bits would give 0x1FF. Four bytes must be readable.
int32_t FourCharCode(const char* text) {
    const auto c = [text](int i) { return static_cast<int32_t>(static_cast<signed char>(text[i])); };
    return static_cast<int32_t>((static_cast<uint32_t>(c(0)) << 24) + (static_cast<uint32_t>(c(1)) << 16) +
                                (static_cast<uint32_t>(c(2)) << 8) + static_cast<uint32_t>(c(3)));
}

bool LoadPluginRecord(int32_t tag, int32_t key1, int32_t key2, void* buffer, const int32_t* size) {
    // A key1 of 0x00020001 gives the words 1 and 2; the high half of key2 is dropped.
    int16_t key[kKeyWords] = {static_cast<int16_t>(key1 & 0xFFFF), static_cast<int16_t>(key1 >> 16),
                              static_cast<int16_t>(key2 & 0xFFFF)};
    int32_t copy = size ? *size : 0;
    return static_cast<int16_t>(pdk::SX_LoadEData(static_cast<uint32_t>(tag), key, buffer, &copy, kVersion)) != 0;
}

bool LoadStaffGroupRecord(uint8_t (&record)[kStaffGroupRecordBytes], int32_t key1, int32_t key2) {
    std::memset(record, 0, sizeof record);
    return LoadPluginRecord(kStaffGroupRecordTag, key1, key2, record, &kStaffGroupRecordBytes);
}

ChecksumBuffer::~ChecksumBuffer() {
    delete[] data_;
}

void ChecksumBuffer::Allocate(const int32_t* size) {
    checksum_ = 0;
    // The pointer is nulled before the new block is requested, so if that allocation throws, the
    // destructor does not free the old block a second time.
    delete[] data_;
    data_ = nullptr;
    size_ = size && *size > 0 ? *size : 0;
    if (size_ > 0)
        data_ = new uint8_t[static_cast<size_t>(size_)]();
}

double ChecksumBuffer::Checksum() {
    double sum = 0;
    // The weight makes order count, and the 1 for a zero byte makes length count: 5, 0 gives 5 + 2
    // = 7, while 0, 5 gives 1 + 10 = 11.
    for (int32_t i = 0; data_ && i < size_; ++i)
        sum += static_cast<double>(i + 1) * (data_[i] == 0 ? 1 : data_[i]);
    checksum_ = sum;
    return sum;
}

void ModuleFileName(DynString& name, HMODULE module) {
    char16_t path[kModulePathUnits + 1] = {};
    const DWORD length = GetModuleFileNameW(module, path, kModulePathUnits);
    name.Set(Utf16ToUtf8(std::u16string_view(path, length)));
    name.StripFolders(0);
}

void StringFromWide(DynString& text, std::u16string_view wide) {
    text.SetWide(wide);
}

bool StringToWide(const DynString& text, char16_t* units, size_t room) {
    if (text.IsEmpty() || !units)
        return false;
    const StyledString styled(text.CStr());
    // The room includes the terminating zero: a length of 5 needs room 6. Nothing is written when
    // the text does not fit.
    if (static_cast<size_t>(styled.Length()) + 1 > room)
        return false;
    std::memcpy(units, styled.Text().c_str(), (styled.Text().size() + 1) * sizeof(char16_t));
    return true;
}

void BackslashString(DynString& text) {
    text.Set(kSeparator);
}

bool ChooseFiles(const FileChooserTexts& texts, std::vector<DynString>& paths, bool single, HWND owner) {
    paths.clear();
    FileQuestion question;
    question.title = Utf8ToUtf16(texts.title ? texts.title : "");
    question.filters.push_back({Utf8ToUtf16(texts.description ? texts.description : ""),
                                Utf8ToUtf16(texts.pattern ? texts.pattern : ""), u""});
    question.multiSelect = !single;
    FileChoice choice;
    if (!GetUiService().ChooseFile(owner, question, choice))
        return false;
    for (const std::u16string& path : choice.paths)
        if (!path.empty())
            paths.emplace_back(Utf16ToUtf8(path));
    if (single && paths.size() > 1)
        paths.resize(1);
    return !paths.empty();
}

void MakeSubfolder(DynString& path, const DynString& folder, const DynString& name) {
    // Cleared before folder and name are read, so path must be a different object from both.
    path.Clear();
    if (!IsPlainName(name))
        return;
    const DynString joined = Joined(folder, name);
    if (CreateDirectoryW(Wide(joined).c_str(), nullptr))
        path = joined;
}

bool MakeFolderForPath(const DynString& path) {
    DynString folder, last, made;
    path.SplitPath(folder, last);
    MakeSubfolder(made, folder, last);
    return !made.IsEmpty();
}

bool CreateEmptyFile(const DynString& folder, const DynString& name) {
    if (!IsPlainName(name))
        return false;
    // CREATE_NEW fails when the file exists, so existing contents stay untouched. The handle
    // serves only the creation and is closed at once; OpenFileCreating opens the file again for
    // its caller.
    HANDLE file = CreateFileW(Wide(Joined(folder, name)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

bool CreateEmptyFileAt(const DynString& path) {
    DynString folder, name;
    path.SplitPath(folder, name);
    return CreateEmptyFile(folder, name);
}

HANDLE OpenFileCreating(const DynString& path, uint32_t* size) {
    if (size)
        *size = 0;
    const std::u16string wide = Wide(path);
    HANDLE file = OpenExisting(wide);
    if (!file && CreateEmptyFileAt(path))
        file = OpenExisting(wide);
    if (size)
        *size = FileSize(file);
    return file;
}

HANDLE OpenFileInFolder(const DynString& folder, const DynString& name, uint32_t* size) {
    if (!IsPlainName(name)) {
        if (size)
            *size = 0;
        return nullptr;
    }
    return OpenFileCreating(Joined(folder, name), size);
}

bool OpenFolderCreating(const DynString& path) {
    const auto there = [&path] {
        const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    };
    if (there() || (MakeFolderForPath(path) && there()))
        return true;
    // A fresh user folder may lack the folders above: they are made first, as the user's data folder is.
    const DynString parent = path.FolderPart();
    // With only "/a" there, making "/a/b/c" fails first; the call for "/a/b" then makes that
    // folder, and the second attempt makes "c". The parent must be shorter than the path, which
    // ends the recursion.
    return !parent.IsEmpty() && parent.Length() < path.Length() && OpenFolderCreating(parent) &&
           MakeFolderForPath(path) && there();
}

bool CloseFile(HANDLE file) {
    return file && CloseHandle(file);
}

bool WriteWholeFile(HANDLE file, const void* buffer, uint32_t* count, bool append) {
    if (!file || !count)
        return false;
    const DWORD at = append ? FileSize(file) : 0;
    // Setting the end first drops old bytes beyond the new content: a 100-byte file rewritten with
    // 40 bytes becomes 40 long, while appending 40 starts at 100 and ends at 140.
    if (!append && (SetFilePointer(file, static_cast<LONG>(*count), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
                    !SetEndOfFile(file)))
        return false;
    if (SetFilePointer(file, static_cast<LONG>(at), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return false;
    DWORD written = 0;
    // The call can succeed with fewer bytes written, so callers compare the count too. On the
    // earlier false returns the count keeps its input value.
    const bool wrote = WriteFile(file, buffer, *count, &written, nullptr);
    *count = written;
    return wrote;
}

uint32_t FileSize(HANDLE file) {
    if (!file)
        return 0;
    const DWORD size = GetFileSize(file, nullptr);
    // A failed query also answers 0, so the result does not tell it from an empty file.
    return size == INVALID_FILE_SIZE ? 0 : size;
}

bool ReadWholeFile(HANDLE file, void* buffer, uint32_t* count) {
    // With a count of 0 the whole file is asked for, so the buffer must hold its full size.
    const uint32_t wanted = count && *count != 0 ? *count : FileSize(file);
    DWORD read = 0;
    if (file && SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER)
        ReadFile(file, buffer, wanted, &read, nullptr);
    // A null handle or a failed seek gives 0 here while the function still answers true.
    if (count)
        *count = read;
    return count != nullptr;
}

bool ReadFileBytes(const DynString& path, std::vector<uint8_t>& bytes, uint32_t most) {
    uint32_t size = 0;
    HANDLE file = OpenFileCreating(path, &size);
    if (!file)
        return false;
    bytes.assign(std::min(size, most), 0);
    uint32_t count = static_cast<uint32_t>(bytes.size());
    // A count of 0 would make ReadWholeFile ask for the file's whole size with no room in bytes,
    // as when most is 0.
    if (count > 0)
        ReadWholeFile(file, bytes.data(), &count);
    bytes.resize(count);
    CloseFile(file);
    return true;
}

bool WriteFileBytes(const DynString& path, const std::vector<uint8_t>& bytes) {
    const DynString temporary = path.Concat(".tmp");
    HANDLE file = OpenFileCreating(temporary);
    if (!file)
        return false;
    uint32_t count = static_cast<uint32_t>(bytes.size());
    const bool wrote = WriteWholeFile(file, bytes.data(), &count, false) && count == bytes.size();
    // Closed in a statement of its own, so the handle is released even after a failed write, and
    // before the temporary file is moved or deleted.
    const bool closed = CloseFile(file);
    if (!wrote || !closed || !MoveFileExW(Wide(temporary).c_str(), Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(Wide(temporary).c_str());
        return false;
    }
    return true;
}

} // namespace vzp
