#pragma once
// The file object of the practice library over the runtime's buffered streams: a path, an optional open
// stream, reading and writing numbers, lines and bytes, path parts and file-system operations; beside it the
// URL download and a few small system helpers.

#include "Tutorio/TutorioCharString.h"

#include <cstdint>
#include <cstdio>

namespace Tutorio {

// Line ends of ReadLine and WriteLine.
enum LineEnd : int32_t {
    kLineEndNone = 0,
    kLineEndCR = 1,
    kLineEndCRLF = 2,
    kLineEndLF = 3,
    kLineEndCRLF2 = 4,
};

class File {
public:
    File() = default;
    explicit File(const char* path, int32_t drive = 0, int32_t tag = 0);
    explicit File(const CharString& path, int32_t drive = 0, int32_t tag = 0);
    // folder path, separator, name; drive and tag from the folder.
    File(const File& folder, const char* name);
    File(const File& other);
    File& operator=(const File& other);
    ~File();

    // Closes the stream, takes the path without its trailing backslashes, the drive from a "X:" path.
    void SetPath(const char* path, int32_t drive, int32_t tag);

    bool OpenRead();
    bool OpenWrite();
    bool OpenAppend();
    bool Close();
    bool Flush();
    bool SetBuffer(int32_t size);
    bool IsOpen() const { return stream != nullptr; }

    bool Seek(int32_t offset);
    bool SeekRelative(int32_t offset);
    int32_t Tell() const;
    int32_t GetLength();
    bool IsEOF() const;

    int32_t Read(void* buffer, int32_t n);
    bool ReadInt16(int16_t& v);
    bool ReadUInt16(uint16_t& v);
    bool ReadInt32(int32_t& v);
    bool ReadUInt32(uint32_t& v);
    bool ReadInt32Pair(int32_t& a, int32_t& b);
    bool ReadChar(char& c);
    // (v >> 16) + (low 16 bits as signed) / 0x4000, toward zero.
    bool ReadFixedRounded(int32_t& out);
    bool ReadLine(CharString& line, int32_t* lineEnd = nullptr);
    bool SeekToLineStart();

    int32_t Write(const void* data, int32_t n);
    // n 0 means the text's length.
    bool WriteText(const char* text, int16_t n = 0);
    bool WriteChar(char c);
    bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool WriteLine(const CharString& line, int32_t lineEnd);
    bool WriteLine(const char* line, int32_t lineEnd);
    // Moves the bytes from offset up to the current position behind the text written at offset.
    bool InsertText(const char* text, int32_t offset);

    const CharString& GetPath() const { return path; }
    void GetName(CharString& out) const;
    static void FolderPart(CharString& out, const char* path);
    static void BaseName(CharString& out, const char* path);
    static void Extension(CharString& out, const char* path);
    char DriveChar() const { return path.GetText()[0]; }
    int32_t GetDrive() const { return drive; }
    int32_t GetTag() const { return tag; }
    int32_t GetLastError() const { return lastError; }
    void SetDeleteOnClose(bool on) { deleteOnClose = on ? 1 : 0; }

    bool FileExists() const;
    bool PathExists() const;
    bool IsFolder() const;
    bool IsHidden() const;
    bool VolumeReady() const;
    bool CreateFolder();
    bool Delete();
    // The object keeps its old path.
    bool Rename(const char* newPath);
    bool RenameTo(const File& other);
    // The copied length, 0 on failure (the error is kept).
    int32_t CopyFrom(File& source);

private:
    bool Open(const char* mode);

    FILE* stream = nullptr;
    int32_t drive = 0;
    int32_t tag = 0;
    CharString path;
    int32_t lastError = 0;
    // An assignment takes the duty over from its source.
    mutable uint8_t deleteOnClose = 0;
};

// Fetches the URL into the target. False, and no target file, when the URL is empty, the server does not
// answer 200 with a length, or the transfer is cut short.
bool DownloadToFile(File& target, const char* url);

// Today's local date as "%a, %b %d, %Y", at most 20 characters.
void TodayText(CharString& out);
int64_t Now();
// Busy-waits; answers how many milliseconds it overshot.
int32_t Delay(int32_t ms);
// The text is shown as it stands, never used as a format.
void ShowTextAlert(uint32_t type, const char* text);
void AssertTrue(bool condition, const char* text);

} // namespace Tutorio
