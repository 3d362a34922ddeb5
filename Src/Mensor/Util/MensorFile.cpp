/*
 * Wraps one Win32 file as a path, a handle and the last error, with byte, typed and chunk access
 * through the handle and whole-file operations through the path. Open, CreateTemp or CreateBeside
 * supplies the handle that reading, writing and seeking use, and the caller must end with Close,
 * since neither the destructor nor an assignment closes it. FindChunk sets byteSwap from the
 * file's header, and the typed readers and ReadChunkHeader follow it from then on.
 * WriteThroughTemporary ties the parts together for a save: create beside the target, write,
 * close, replace.
 */
#include "Mensor/Util/MensorFile.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UiService.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
constexpr int kPathLimit = MAX_PATH - 1;
constexpr int32_t kChunkHeadSize = 6;
constexpr int32_t kHeaderLengthOffset = 96; // int16 header length, then the flag byte whose bit 0 marks byte order

// The rest of the field is zeroed, so that equal paths have equal fields.
void CopyPathCut(WCHAR* dst, const WCHAR* src) {
    // A null source gives an empty path. n stops at 259 at the latest, so the fill below writes at
    // least one NUL and the path is terminated even when it was cut.
    int n = 0;
    if (src)
        for (; n < kPathLimit && src[n]; ++n)
            dst[n] = src[n];
    std::fill(dst + n, dst + MAX_PATH, u'\0');
}
} // namespace

MENSORFILE::MENSORFILE(const char* text) {
    SetPathAnsi(text);
}

MENSORFILE::MENSORFILE(const WCHAR* text) {
    SetPath(text);
}

MENSORFILE::MENSORFILE(const MENSORFILE& other) {
    *this = other;
}

MENSORFILE& MENSORFILE::operator=(const MENSORFILE& other) {
    if (this == &other)
        return *this;
    fileType = other.fileType;
    lastError = other.lastError;
    fileVersion = other.fileVersion;
    platform = other.platform;
    product = other.product;
    byteSwap = other.byteSwap;
    ownedCopy = other.ownedCopy;
    CopyPathCut(path, other.path);
    // Two objects with one handle could both close it, so the copy starts without one. A handle
    // that this object still had open is dropped here too: close it before assigning.
    handle = nullptr;
    win32Error = other.win32Error;
    return *this;
}

MENSORFILE::~MENSORFILE() {
    handle = nullptr;
}

MENSORFILE MENSORFILE::ForFolder(int folderKind) {
    return MENSORFILE(GetProgramFolderPath(folderKind));
}

void MENSORFILE::Reset() {
    *this = MENSORFILE();
}

void MENSORFILE::AssignPath(const WCHAR* text) {
    *this = MENSORFILE(text);
}

int MENSORFILE::StoreError(int code) {
    // Read first, because a later system call may replace the thread's error. For the same reason
    // callers come here straight after the call that failed.
    win32Error = GetLastError();
    lastError = code;
    return code;
}

// ---- open file

int MENSORFILE::Open(int mode) {
    struct Mode {
        DWORD access, share, disposition;
    };
    static const Mode modes[] = {
        {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING},
        {GENERIC_WRITE, 0, CREATE_ALWAYS},
        {GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS},
    };
    handle = nullptr;
    if (mode < 0 || mode > 2) {
        // An unknown mode ends in the same state as a failed CreateFileW: an invalid handle, and a
        // thread error set by hand so that StoreError does not pick up an old one.
        handle = INVALID_HANDLE_VALUE;
        SetLastError(ERROR_INVALID_PARAMETER);
        return StoreError(MensorError::CannotOpen);
    }
    const Mode& m = modes[mode];
    handle = CreateFileW(path, m.access, m.share, nullptr, m.disposition,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
        return 0;
    // A folder is named as one: the system's text would only repeat it.
    if (GetLastError() == ERROR_DIRECTORY) {
        StoreError(MensorError::IsFolder);
        win32Error = 0;
        return lastError;
    }
    return StoreError(MensorError::CannotOpen);
}

int MENSORFILE::Close() {
    if (CloseHandle(handle)) {
        handle = nullptr;
        return 0;
    }
    if (win32Error == 0) // the first cause is kept
        win32Error = GetLastError();
    // The handle is forgotten after a failed close as well, so a failed Close is not to be tried
    // again on this object.
    handle = nullptr;
    lastError = MensorError::CannotClose;
    return MensorError::CannotClose;
}

int MENSORFILE::Tell(int32_t& position) {
    DWORD at = SetFilePointer(handle, 0, nullptr, FILE_CURRENT);
    if (at == INVALID_SET_FILE_POINTER)
        return StoreError(MensorError::CannotTell);
    position = static_cast<int32_t>(at);
    return 0;
}

int32_t MENSORFILE::TellOrMinusOne() {
    int32_t position = -1;
    return Tell(position) == 0 ? position : -1;
}

int MENSORFILE::Seek(int32_t position) {
    return SetFilePointer(handle, position, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER
               ? StoreError(MensorError::CannotSeek)
               : 0;
}

int MENSORFILE::GetLength(int32_t& length) {
    int32_t saved = TellOrMinusOne();
    // Moving to the end yields the length as the new position; the position saved above is then
    // restored, so a reader can ask in the middle of its work.
    DWORD end = SetFilePointer(handle, 0, nullptr, FILE_END);
    if (end == INVALID_SET_FILE_POINTER) {
        win32Error = GetLastError();
        if (SetFilePointer(handle, saved, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
            win32Error = GetLastError();
        lastError = MensorError::CannotSeek;
        return MensorError::CannotSeek;
    }
    length = static_cast<int32_t>(end);
    if (SetFilePointer(handle, saved, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        StoreError(MensorError::CannotSeek);
    return 0;
}

bool MENSORFILE::IsAtEnd() {
    // A position or length that cannot be had counts as the end, so that no reader goes on past it.
    int32_t position = 0, length = 0;
    return Tell(position) != 0 || GetLength(length) != 0 || position >= length;
}

int MENSORFILE::SetEndOfFile() {
    if (::SetEndOfFile(handle))
        return 0;
    // lastError is left alone here; the code reaches the caller only as the result.
    win32Error = GetLastError();
    return MensorError::EndOfFile;
}

// ---- raw bytes

int MENSORFILE::Read(void* buffer, int32_t count, int32_t* bytesRead) {
    DWORD got = 0;
    // A read that meets the end of the file succeeds with fewer bytes and sets no error. Clearing
    // the error first makes win32Error 0 in that case instead of a leftover from an earlier call.
    SetLastError(0);
    BOOL ok = count >= 0 ? ReadFile(handle, buffer, static_cast<DWORD>(count), &got, nullptr) : FALSE;
    if (count < 0)
        SetLastError(ERROR_INVALID_PARAMETER);
    if (ok && got == static_cast<DWORD>(count)) {
        if (bytesRead)
            *bytesRead = count;
        return 0;
    }
    if (bytesRead)
        *bytesRead = static_cast<int32_t>(got);
    // Taken before the length and position are asked for, since those make system calls of their
    // own. lastError is set after them, so that it ends up with this method's code and not theirs.
    win32Error = GetLastError();
    int32_t length = 0;
    GetLength(length);
    int32_t position = TellOrMinusOne();
    // Reading 4 bytes at position 8 of a 10-byte file gets 2 and stops at 10, which is not below
    // the length: EndOfFile, with bytesRead 2. Stopping short of the length is a real read
    // failure.
    lastError = position < length ? MensorError::CannotRead : MensorError::EndOfFile;
    return lastError;
}

int MENSORFILE::Write(const void* bytes, int32_t count) {
    DWORD written = 0;
    // A negative count would turn into a huge unsigned one, so it is refused before the call. A
    // write that succeeds with fewer bytes than asked for counts as a failure below.
    BOOL ok = count >= 0 ? WriteFile(handle, bytes, static_cast<DWORD>(count), &written, nullptr) : FALSE;
    if (count < 0)
        SetLastError(ERROR_INVALID_PARAMETER);
    return ok && written == static_cast<DWORD>(count) ? 0 : StoreError(MensorError::CannotWrite);
}

int MENSORFILE::WriteByte(uint8_t byte) {
    return Write(&byte, 1);
}

int MENSORFILE::ReadInt16(int16_t& value) {
    // Only a complete value is swapped. After a failed read the value may hold part of the bytes,
    // so callers must check the result before using it; the other typed readers work the same way.
    int result = Read(&value, sizeof value);
    if (result == 0 && byteSwap)
        SwapBytes16(value);
    return result;
}

int MENSORFILE::ReadUInt16(uint16_t& value) {
    int result = Read(&value, sizeof value);
    if (result == 0 && byteSwap)
        SwapBytes16(value);
    return result;
}

int MENSORFILE::ReadInt32(int32_t& value) {
    int result = Read(&value, sizeof value);
    if (result == 0 && byteSwap)
        SwapBytes32(value);
    return result;
}

int MENSORFILE::ReadUInt32(uint32_t& value) {
    int result = Read(&value, sizeof value);
    if (result == 0 && byteSwap)
        SwapBytes32(value);
    return result;
}

// ---- chunks

int MENSORFILE::ReadChunkHeader(CHUNKHEADER& head) {
    unsigned char bytes[kChunkHeadSize];
    int result = Read(bytes, kChunkHeadSize);
    if (result != 0)
        return result;
    uint16_t id;
    int32_t length;
    // The length starts at byte 2, which is not aligned for an int32, so both fields are copied
    // out of the byte buffer. The caller's head is filled only after a complete read.
    std::memcpy(&id, bytes, 2);
    std::memcpy(&length, bytes + 2, 4);
    if (byteSwap) {
        SwapBytes16(id);
        SwapBytes32(length);
    }
    if (length == 0) { // a head alone is 6 bytes: a zero length can only be the end of the stream
        id = kEndOfChunksId;
        ReportMensorError(MensorError::Damaged, this);
    }
    head.id = id;
    head.length = length;
    return 0;
}

int MENSORFILE::FindChunk(uint16_t id, int32_t& payloadLength) {
    payloadLength = 0;
    unsigned char head[3];
    int result = Seek(kHeaderLengthOffset);
    if (result == 0)
        result = Read(head, sizeof head);
    int16_t headerLength = 0;
    if (result == 0) {
        // The flag has to be known before the header length can be used, as that number is in the
        // file's byte order too. On a little-endian machine the bytes 01 00 read as 1; with bit 0
        // of the flag set they are swapped to 256, where the first chunk then starts.
        byteSwap = head[2] & 1;
        std::memcpy(&headerLength, head, 2);
        if (byteSwap)
            SwapBytes16(headerLength);
        result = Seek(headerLength);
    }
    int32_t fileLength = 0;
    if (result == 0)
        result = GetLength(fileLength);
    while (result == 0) {
        int32_t start = 0;
        CHUNKHEADER chunk;
        result = Tell(start);
        if (result == 0)
            result = ReadChunkHeader(chunk);
        if (result != 0)
            break;
        if (chunk.id == kEndOfChunksId)
            break;
        // A length shorter than its head would walk backwards or stand still; one past the file cannot be read.
        if (chunk.length < kChunkHeadSize || static_cast<int64_t>(start) + chunk.length > fileLength) {
            lastError = MensorError::Damaged;
            result = MensorError::Damaged;
            break;
        }
        if (chunk.id == id) {
            // The stored length includes the head: a chunk of length 20 at 256 has 14 bytes of
            // payload, and the next head is at 276.
            payloadLength = chunk.length - kChunkHeadSize;
            return 0;
        }
        result = Seek(start + chunk.length);
    }
    // Reached at the end marker with result 0, or after an error, whose code is kept whatever this
    // seek returns. A chunk found with an empty payload also gives 0 and length 0; the file
    // position tells the two apart.
    Seek(0);
    return result;
}

int MENSORFILE::WriteChunkHeaderAt(int32_t position, uint16_t id, int32_t payloadLength, bool comeBack) {
    int32_t back = 0;
    // With comeBack a writer can put the payload out first and fill in the head once its length is
    // known, then go on where it was. After a failed step the position is not restored.
    int result = comeBack ? Tell(back) : 0;
    if (result == 0)
        result = Seek(position);
    if (result == 0) {
        unsigned char bytes[kChunkHeadSize];
        int32_t length = static_cast<int32_t>(static_cast<uint32_t>(payloadLength) + kChunkHeadSize);
        std::memcpy(bytes, &id, 2);
        std::memcpy(bytes + 2, &length, 4);
        result = Write(bytes, kChunkHeadSize);
    }
    if (result == 0 && comeBack)
        result = Seek(back);
    return result;
}

// ---- path

int MENSORFILE::SetPath(const WCHAR* text) {
    CopyPathCut(path, text);
    return 0;
}

int MENSORFILE::SetPathAnsi(const char* text) {
    return SetPath(AnsiToWide(text).c_str());
}

bool MENSORFILE::GetPath(WCHAR* buffer, size_t size) const {
    return SafeWideStrCopy(buffer, size, path);
}

int MENSORFILE::GetPathWide(WCHAR* buffer, size_t size) const {
    GetPath(buffer, size);
    return 0;
}

int MENSORFILE::GetPathAnsi(char* buffer, size_t size) const {
    std::string converted = WideToAnsi(path);
    // The size is checked after conversion, since a multi-byte code page can need more bytes than
    // the path has characters; the 1 is for the NUL. The result is 0 here too, so it does not tell
    // whether the buffer was filled.
    if (!buffer || converted.size() + 1 > size) {
        ReportBufferOverrun(0);
        return 0;
    }
    std::memcpy(buffer, converted.c_str(), converted.size() + 1);
    return 0;
}

int MENSORFILE::PathLength() const {
    return static_cast<int>(WideLength(path));
}

bool MENSORFILE::GetFileName(WCHAR* buffer, size_t size) const {
    return SafeWideStrCopy(buffer, size, FindFileName(path));
}

std::u16string MENSORFILE::GetFileName() const {
    return FindFileName(path);
}

void MENSORFILE::AppendToPath(const WCHAR* name) {
    if (!Exists())
        return;
    // Joined in a string of its own, because SetPath overwrites the path that is being read here.
    std::u16string joined = std::u16string(path) + kPathSeparator + (name ? name : u"");
    SetPath(joined.c_str());
}

bool MENSORFILE::Exists() const {
    return FileExistsAtPath(path);
}

bool MENSORFILE::SamePath(const MENSORFILE& other) const {
    return PathTextEqual(path, other.path);
}

bool SamePath(const MENSORFILE& first, const MENSORFILE& second) {
    return first.SamePath(second);
}

const WCHAR* FindFileName(const WCHAR* text) {
    return FindPathFileName(text);
}

WCHAR* FindFileName(WCHAR* text) {
    return FindPathFileName(text);
}

bool FileExistsAtPath(const WCHAR* text) {
    return text && text[0] && GetFileAttributesW(text) != INVALID_FILE_ATTRIBUTES;
}

// ---- temporary files

int MENSORFILE::MakeTempName() {
    WCHAR name[MAX_PATH];
    // With 0 as its number the call picks an unused name and creates the file, which reserves the
    // name.
    if (GetTempFileNameW(TempFolderPath, u"SCV", 0, name) == 0) {
        // ClearPath only fills the array, so the system error is still there for StoreError.
        ClearPath();
        return StoreError(MensorError::CannotOpen);
    }
    return SetPath(name);
}

int MENSORFILE::CreateTemp() {
    WCHAR name[MAX_PATH];
    handle = CreateTempFileW(TempFolderPath, u"SCV", name);
    if (handle == INVALID_HANDLE_VALUE) {
        ClearPath();
        return StoreError(MensorError::CannotOpen);
    }
    return SetPath(name);
}

int MENSORFILE::DeleteTempName() {
    int result = MakeTempName();
    // The path keeps the name after the file is gone, for a caller that creates the file itself.
    if (result == 0)
        DeleteFileW(path);
    return result;
}

int MENSORFILE::CreateBeside(const MENSORFILE& other) {
    WCHAR name[MAX_PATH];
    handle = CreateFileBesideW(other.path, name);
    if (handle == INVALID_HANDLE_VALUE) {
        ClearPath();
        return StoreError(MensorError::CannotOpen);
    }
    return SetPath(name);
}

int MENSORFILE::MakeNameBeside(const MENSORFILE& other) {
    WCHAR name[MAX_PATH];
    if (!GetNameBesideW(other.path, name)) {
        ClearPath();
        return StoreError(MensorError::CannotOpen);
    }
    return SetPath(name);
}

// ---- whole files

int MENSORFILE::Delete() {
    return DeleteFileW(path) ? 0 : StoreError(MensorError::CannotDelete);
}

int MENSORFILE::MoveTo(MENSORFILE& target) {
    // After a successful move this object's path still holds the old name; the file is reached
    // through target.
    if (MoveFileW(path, target.path))
        return 0;
    win32Error = target.win32Error = GetLastError();
    return MensorError::RenameFailed;
}

int MENSORFILE::CopyTo(MENSORFILE& target) {
    if (CopyFileW(path, target.path, FALSE))
        return 0;
    win32Error = target.win32Error = GetLastError();
    return MensorError::CopyFailed;
}

int MENSORFILE::ReplaceFile(MENSORFILE& target) {
    // A file cannot take its own place; the content is already where it should be, so this counts
    // as done.
    if (SamePath(target))
        return 0;
    // The file to be replaced comes first, the reverse of the order in RenameOver's MoveFileExW
    // call.
    if (ReplaceFileW(target.path, path, nullptr, 0, nullptr, nullptr))
        return 0;
    win32Error = target.win32Error = GetLastError();
    return MensorError::CannotReplace;
}

int MENSORFILE::RenameOver(MENSORFILE& target) {
    if (SamePath(target))
        return 0;
    if (MoveFileExW(path, target.path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    win32Error = target.win32Error = GetLastError();
    return MensorError::CannotReplace;
}

int WriteThroughTemporary(const MENSORFILE& target, const std::function<int(MENSORFILE&)>& write) {
    // The copy takes over the target's type, version and byte order fields but no handle;
    // CreateBeside then replaces its path.
    MENSORFILE temporary = target;
    return WriteThroughTemporary(temporary, target, write);
}

int WriteThroughTemporary(MENSORFILE& temporary, const MENSORFILE& target,
                          const std::function<int(MENSORFILE&)>& write) {
    int status = temporary.CreateBeside(target);
    if (status != 0)
        return status;
    status = write(temporary);
    // Closed whether or not the write succeeded, since the file is replaced or deleted by name
    // next and an open handle could block that. The close result counts only after a good write,
    // so the first error is the one returned.
    const int closed = temporary.Close();
    if (status == 0)
        status = closed;
    // ReplaceFile stores a system error in its target, which is const here, so it gets a copy. The
    // caller finds that error in temporary.
    MENSORFILE destination = target;
    if (status == 0)
        status = temporary.ReplaceFile(destination);
    if (status != 0)
        temporary.Delete();
    return status;
}

int MENSORFILE::KeepContentAs(MENSORFILE& other) {
    // When no link can be made, whatever the cause, the copy below is tried.
    if (CreateHardLinkW(other.path, path, nullptr))
        return 0;
    // The copy reaches the disk before anything counts on it; a copy cut short goes, what had the name stays.
    if (!CopyFileW(path, other.path, TRUE)) {
        win32Error = other.win32Error = GetLastError();
        if (win32Error != ERROR_ALREADY_EXISTS)
            DeleteFileW(other.path);
        return MensorError::CopyFailed;
    }
    bool copied = other.Open(0) == 0;
    if (copied) {
        int flushed = other.Flush();
        // Close comes first in the condition so that the handle is given back even after a failed
        // flush.
        copied = other.Close() == 0 && flushed == 0;
    }
    if (copied)
        return 0;
    win32Error = other.win32Error = GetLastError();
    DeleteFileW(other.path);
    return MensorError::CopyFailed;
}

int MENSORFILE::Flush() {
    return FlushFileBuffers(handle) ? 0 : StoreError(MensorError::CannotWrite);
}

// ---- choosing

bool MENSORFILE::PickFile(int kind) {
    switch (kind) {
    case 1:
        // No dialog here: an empty file is created on disk and its name becomes the path.
        return MakeTempName() == 0;
    case 2:
        return ChooseFileToOpen(nullptr, *this, DialogKind::OpenAnyFile, 0);
    case 3:
        return ChooseFileToOpen(nullptr, *this, DialogKind::OpenAnyFileToo, 0);
    case 4:
        return ChooseFileToSave(nullptr, *this, DialogKind::SaveAnyFile, 0);
    default:
        return false;
    }
}

std::u16string BrowseForFolder(const WCHAR* initialFolder, int bufferSize, const WCHAR* title, HWND owner) {
    std::u16string chosen;
    // The size is only compared, as the folder goes back as a string; below 260 no dialog is
    // shown.
    if (bufferSize < MAX_PATH)
        return chosen;
    // The longest folder accepted has 259 characters, one place being for the NUL. A longer one is
    // dropped whole, since a cut path would name some other folder.
    if (!GetUiService().ChooseFolder(owner, title ? title : u"", initialFolder ? initialFolder : u"", chosen) ||
        chosen.size() + 1 > MAX_PATH)
        chosen.clear();
    return chosen;
}
