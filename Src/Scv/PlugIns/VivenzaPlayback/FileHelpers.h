#pragma once
// The plug-in's files and folders by path (its preference files and the files it imports), its open-file dialog,
// conversions between its byte strings and UTF-16, a score record by tag and a byte buffer with a weighted checksum.
// Paths are UTF-8 byte strings here (the platform's file-name form) and every file goes through the platform layer.

#include "Scv/PlugIns/VivenzaPlayback/DynString.h"

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vzp {

// (c0 << 24) + (c1 << 16) + (c2 << 8) + c3 of the first four bytes, each a signed byte: "cbox" is 0x63626F78.
int32_t FourCharCode(const char* text);

// A score record through the plug-in API: the key is the low and high half of key1 and the low half of key2; the
// caller's size is passed as a copy.
bool LoadPluginRecord(int32_t tag, int32_t key1, int32_t key2, void* buffer, const int32_t* size);
inline constexpr int32_t kStaffGroupRecordTag = 0x6F744D78;
inline constexpr int32_t kStaffGroupRecordBytes = 12;
// The 12-byte staff-group record, zeroed before the load.
bool LoadStaffGroupRecord(uint8_t (&record)[kStaffGroupRecordBytes], int32_t key1, int32_t key2);

// An owned byte block and its weighted checksum.
class ChecksumBuffer {
public:
    ChecksumBuffer() = default;
    ChecksumBuffer(const ChecksumBuffer&) = delete;
    ChecksumBuffer& operator=(const ChecksumBuffer&) = delete;
    ~ChecksumBuffer();

    // The address of the data pointer: callers load into the buffer through it.
    uint8_t** Data() { return &data_; }
    int32_t Size() const { return size_; }
    // A new zeroed block of that size (none for 0 or less); the checksum back to 0.
    void Allocate(const int32_t* size);
    // The sum of (i + 1) * byte i over the block, a zero byte counted as 1; kept as the checksum.
    double Checksum();
    double LastChecksum() const { return checksum_; }

private:
    int32_t size_ = 0;
    uint8_t* data_ = nullptr;
    double checksum_ = 0;
};

// The module's file name without its folder; empty when the module has none.
void ModuleFileName(DynString& name, HMODULE module);
void StringFromWide(DynString& text, std::u16string_view wide);
// The bytes read as UTF-8, copied with their terminating zero into `units` (room units at most); false for an empty
// text or one that does not fit.
bool StringToWide(const DynString& text, char16_t* units, size_t room);
// The platform's folder separator, with which folder and name are joined.
void BackslashString(DynString& text);

// The open-file dialog with one filter (description, pattern); true with at least one path in `paths`.
struct FileChooserTexts {
    const char* title = "";
    const char* pattern = "*.*";
    const char* description = "";
};
bool ChooseFiles(const FileChooserTexts& texts, std::vector<DynString>& paths, bool single, HWND owner);

// folder/name made; its path, or empty when it could not be made (one that exists counts as not made) or the name
// is not a plain name of the folder.
void MakeSubfolder(DynString& path, const DynString& folder, const DynString& name);
bool MakeFolderForPath(const DynString& path);
// folder/name made as a new empty file (only when it does not exist).
bool CreateEmptyFile(const DynString& folder, const DynString& name);
bool CreateEmptyFileAt(const DynString& path);
// The file for reading and writing, else for reading; created empty when it does not exist. Null when it cannot be
// opened; the size out (when given) gets its size.
HANDLE OpenFileCreating(const DynString& path, uint32_t* size = nullptr);
HANDLE OpenFileInFolder(const DynString& folder, const DynString& name, uint32_t* size = nullptr);
// The folder, made (with the folders above it) when it is missing: true when it is there (a folder has no handle
// on this platform).
bool OpenFolderCreating(const DynString& path);
bool CloseFile(HANDLE file);
// The bytes written at the end (append) or from the start, the file first cut to the count; the count gets the
// bytes written.
bool WriteWholeFile(HANDLE file, const void* buffer, uint32_t* count, bool append);
uint32_t FileSize(HANDLE file);
// The file from its start: the given count (when not 0) or its size; the count gets the bytes read. True exactly
// when a count was given (callers judge the read by it).
bool ReadWholeFile(HANDLE file, void* buffer, uint32_t* count);

// A whole file by path through the helpers above: at most `most` bytes read (false when it cannot be opened); a
// write goes to a file beside it that then takes its place, so a failed write leaves the old file whole.
bool ReadFileBytes(const DynString& path, std::vector<uint8_t>& bytes, uint32_t most);
bool WriteFileBytes(const DynString& path, const std::vector<uint8_t>& bytes);

} // namespace vzp
