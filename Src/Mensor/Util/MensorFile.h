#pragma once
// The engine's handle on one file: a path, an open handle and the status of the last operation.
// Kept by value; a copy never shares the open handle, and destroying it only forgets the handle.

#include "Mensor/Util/MensorErrors.h"
#include "Platform/Win32/WinTypes.h"

#include <functional>
#include <string>

class ScvString;

// Head of a chunk in every chunk file: id, then the length counting these 6 bytes; both in the file's byte order.
#pragma pack(push, 1)
struct CHUNKHEADER {
    uint16_t id;
    int32_t length;
};
#pragma pack(pop)
static_assert(sizeof(CHUNKHEADER) == 6);

constexpr uint16_t kEndOfChunksId = 0xFFFF;

struct MENSORFILE {
    int32_t fileType = 0;
    int32_t lastError = 0;
    uint32_t fileVersion = 0;
    int16_t platform = -1; // version detail: platform number of the saving program
    int16_t product = -1;  // version detail: product number of the saving program
    uint8_t byteSwap = 0;
    uint8_t ownedCopy = 0; // names a temporary copy of a file that a document owns
    WCHAR path[MAX_PATH] = {};
    HANDLE handle = nullptr;
    DWORD win32Error = 0;

    MENSORFILE() = default;
    // An 8-bit path is in the ANSI code page. At most 259 characters are kept.
    explicit MENSORFILE(const char* path);
    explicit MENSORFILE(const WCHAR* path);
    MENSORFILE(const MENSORFILE& other);
    MENSORFILE& operator=(const MENSORFILE& other);
    ~MENSORFILE();

    // Default state with the path of a folder kind of the program (see GetProgramFolderPath).
    static MENSORFILE ForFolder(int folderKind);
    void Reset();
    // Replaces the whole object by a fresh one with this path; an open handle is forgotten, not closed.
    void AssignPath(const WCHAR* path);
    int32_t GetFileType() const { return fileType; }

    // The open file. Results are 0 or a negative engine error code, also stored in lastError where the error
    // table of the file context says so; the system error goes to win32Error.
    // Modes: 0 read (must exist, others may read), 1 write (always created, emptied), 2 read and write (always
    // created).
    int Open(int mode);
    int Close();
    int Tell(int32_t& position);
    int32_t TellOrMinusOne();
    int Seek(int32_t position);
    // Keeps the position.
    int GetLength(int32_t& length);
    // At or after the end; also when the position cannot be read (CannotTell stored).
    bool IsAtEnd();
    int SetEndOfFile();

    // MensorError::CannotRead when fewer bytes came before the end of the file, EndOfFile at the end; bytesRead
    // gets the partial count.
    int Read(void* buffer, int32_t count, int32_t* bytesRead = nullptr);
    int Write(const void* bytes, int32_t count);
    int WriteByte(uint8_t byte);

    // Typed readers: each value is reversed when the file is in the other byte order.
    int ReadInt16(int16_t& value);
    int ReadUInt16(uint16_t& value);
    int ReadInt32(int32_t& value);
    int ReadUInt32(uint32_t& value);

    // Chunk primitives. A zero length reads as the end marker (id 0xFFFF) and shows the alert for MensorError::Damaged.
    int ReadChunkHeader(CHUNKHEADER& head);
    // Walks the chunks after the header; 0 with the file on the payload when found, 0 with length 0 at the end
    // marker, else the read or seek error, or MensorError::Damaged for a length below the head size or past the end
    // of the file; the position is back at 0 unless found.
    int FindChunk(uint16_t id, int32_t& payloadLength);
    // Writes {id, payloadLength + 6} at position in this machine's byte order; comeBack returns to where it was.
    int WriteChunkHeaderAt(int32_t position, uint16_t id, int32_t payloadLength, bool comeBack);

    // The path: at most 259 characters; a copy out that would not fit raises ReportBufferOverrun and copies
    // nothing.
    int SetPath(const WCHAR* text);
    int SetPathWide(const WCHAR* text) { return SetPath(text); }
    int SetPathAnsi(const char* text);
    bool GetPath(WCHAR* buffer, size_t size) const;
    int GetPathWide(WCHAR* buffer, size_t size = MAX_PATH) const;
    int GetPathAnsi(char* buffer, size_t size = MAX_PATH) const;
    WCHAR* GetPathPointer() { return path; }
    const WCHAR* GetPathPointer() const { return path; }
    int PathLength() const;
    static constexpr int PathCapacity() { return MAX_PATH; }
    void ClearPath() { SetPath(u""); }
    bool GetFileName(WCHAR* buffer, size_t size) const;
    std::u16string GetFileName() const;
    // Only when the path names an existing file or folder: path, a separator and name, cut at 259 characters.
    void AppendToPath(const WCHAR* name);
    bool Exists() const;
    // File names compare exactly.
    bool SamePath(const MENSORFILE& other) const;

    // A fresh name in the program's temporary folder, created empty on disk. On failure the path is emptied
    // (so that nothing writes to a stale name) and MensorError::CannotOpen is returned.
    int MakeTempName();
    // The same, without leaving a file of that name.
    int DeleteTempName();
    // A fresh file in the program's temporary folder, created empty and left open for reading and writing (the
    // written file is never opened again by its name). On failure the path is emptied and MensorError::CannotOpen
    // returned.
    int CreateTemp();
    // A new file of its own beside the other file (see CreateFileBesideW), open for reading and writing: no link
    // or file that was there is written through. On failure the path is emptied and MensorError::CannotOpen
    // returned.
    int CreateBeside(const MENSORFILE& other);
    // Only a fresh name beside the other file, for KeepContentAs.
    int MakeNameBeside(const MENSORFILE& other);

    // Whole files; the other object supplies the target, and a failure's system error goes into both.
    int Delete();
    int MoveTo(MENSORFILE& target);
    int CopyTo(MENSORFILE& target);
    // Puts this file in the target's place in one step, on the disk when it answers; when that cannot be done, the
    // target stays as it was. An existing target keeps its identity: a link stays a link to the file it names,
    // which takes this content with its mode and owner.
    int ReplaceFile(MENSORFILE& target);
    // The same without the target's identity: the target's name now names this file.
    int RenameOver(MENSORFILE& target);
    // A second name for the file's present content, which the saves that replace the file never change: the same
    // file under the other name where the file system allows it, else a complete copy on the disk. Nothing that
    // has the other name already is written through: that fails.
    int KeepContentAs(MENSORFILE& other);
    // What was written through the open handle reaches the disk.
    int Flush();

    // 1 a temporary name, 2 and 3 the open dialog (kinds 133 and 135), 4 the save dialog (kind 112).
    bool PickFile(int kind);

    // Text tokens. Writers return 0 or the first failing write's code, and stop there.
    int WriteTabs(int count);
    int WriteLine(const char* text, int indent, bool newline);
    int WriteNewline();
    // Backslash and double quote are escaped; at most count characters, never past a NUL.
    int WriteQuotedText(const char* text, int32_t count);
    // descriptor: int16 count, then count int32 type codes, packed (the codes start at byte 2).
    int WriteFields(const void* descriptor, const void* values);
    int WriteEntryHeader(int32_t entryNumber);
    int WriteOtherTagHeader(uint16_t oldTag, int16_t newTag, const ScvString& typeName, uint16_t cmper, int16_t part,
                            int16_t inci, bool mask);
    int WriteDetailTagHeader(uint16_t oldTag, int16_t newTag, const ScvString& typeName, uint16_t cmper1,
                             uint16_t cmper2, int16_t part, int16_t inci, bool mask);
    // Reads one token. A null buffer without countOnly rewinds the file. countOnly measures the next token and
    // keeps the position. Never stores more than maximum characters; a NUL follows when fewer were stored. In
    // text mode a longer token is read to its end and counted in full, so count > maximum tells that it was cut.
    // 0, or MensorError::EndOfFile when the token ended at the end of the file.
    int ReadToken(char* buffer, int32_t maximum, bool wordMode, bool countOnly, int32_t* count);

private:
    int StoreError(int code);
};

bool SamePath(const MENSORFILE& first, const MENSORFILE& second);
// A save: write fills a new file of its own beside the target (MENSORFILE::CreateBeside), which then takes the
// target's place in one step, so that a failed write leaves the target as it was and no partial file. 0, write's error,
// or the error of the open, close or replace.
int WriteThroughTemporary(const MENSORFILE& target, const std::function<int(MENSORFILE&)>& write);
// The same with the temporary file in the caller's object, for a writer that holds its file (by value) itself.
int WriteThroughTemporary(MENSORFILE& temporary, const MENSORFILE& target,
                          const std::function<int(MENSORFILE&)>& write);
const WCHAR* FindFileName(const WCHAR* text);
WCHAR* FindFileName(WCHAR* text);
bool FileExistsAtPath(const WCHAR* text);

// The folder browser; empty when bufferSize is below 260, when the user cancels or the folder does not fit.
std::u16string BrowseForFolder(const WCHAR* initialFolder, int bufferSize, const WCHAR* title, HWND owner);

inline void SwapBytes16(uint16_t& value) {
    value = static_cast<uint16_t>((value >> 8) | (value << 8));
}
inline void SwapBytes16(int16_t& value) {
    uint16_t v = static_cast<uint16_t>(value);
    SwapBytes16(v);
    value = static_cast<int16_t>(v);
}
inline void SwapBytes32(uint32_t& value) {
    value = (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}
inline void SwapBytes32(int32_t& value) {
    uint32_t v = static_cast<uint32_t>(value);
    SwapBytes32(v);
    value = static_cast<int32_t>(v);
}
