#pragma once
// The implementations behind kvFile: a disk file over a buffered standard I/O stream
// (HDiskFileImpl) and a file held in memory (kvMemFileImpl). Operations on a closed file answer 0 or
// false; nothing throws.

#include "Tutorio/CharString.h"
#include "Tutorio/kvFilePath.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace kvLib {

// Progress of a copy in percent; -1 the source could not be opened, -2 the target could not be
// created. The return value is not used.
using kvCopyProgress = int (*)(int percent, void* user);

constexpr uint32_t kvFourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint32_t(uint8_t(d));
}

class kvFile;

class kvFileImpl {
public:
    explicit kvFileImpl(const kvFilePath& p) : path(p) {}
    virtual ~kvFileImpl() = default;
    kvFileImpl(const kvFileImpl&) = delete;
    kvFileImpl& operator=(const kvFileImpl&) = delete;

    // A new, closed implementation of the same class on the same path (a memory file shares its data).
    virtual kvFileImpl* Clone() const = 0;
    int32_t GetKind() const { return path.kind; }
    const kvFilePath& GetPath() const { return path; }
    virtual bool SetPath(const kvFilePath& p);
    // Four-character codes that the chunk writer of settings files uses.
    bool SetFormCode(uint32_t code);
    bool SetChunkCode(uint32_t code);
    uint32_t FormCode() const { return formCode; }
    uint32_t ChunkCode() const { return chunkCode; }

    virtual bool IsOpen() const = 0;
    bool IsClosed() const { return !IsOpen(); }
    // binary -1 keeps the stored mode.
    virtual bool OpenRead(int32_t binary);
    // Open for appending: an existing file at its end, else a new one.
    virtual bool OpenReadWrite(int32_t binary);
    virtual bool Create(int32_t binary);
    // The file's whole content replaced by the bytes, as a save needs it: all of them or, on failure, none.
    virtual bool ReplaceContent(const void* bytes, int32_t n);
    virtual bool CreateFolder();
    virtual bool Delete();
    virtual bool Rename(const char* newName);
    virtual bool Move(const kvFilePath& target);
    virtual bool SetHidden(bool on);
    virtual bool SetReadOnly(bool on);
    // Creates this file and copies the source into it.
    virtual bool CopyFrom(kvFileImpl& source, kvCopyProgress progress, void* user);
    // Appends a file object for each entry that matches the path's name pattern ('*' and '?').
    virtual bool Find(std::vector<kvFile>& list, bool includeFolders);
    virtual bool Exists() const;
    virtual bool FolderExists() const;
    virtual bool VolumeExists() const;
    virtual bool IsHidden() const;
    virtual bool IsReadOnly() const;
    virtual bool Close();
    virtual bool Flush();
    virtual int32_t Tell();
    virtual bool SeekRelative(int32_t delta);
    virtual bool SeekAbsolute(int32_t pos);
    virtual bool SeekEnd();
    virtual bool AtEnd();
    virtual int32_t GetSize();
    // Changes the size, then stands at the end.
    virtual bool SetSize(int32_t size);
    virtual int32_t Read(void* bytes, int32_t n);
    virtual int32_t Write(const void* bytes, int32_t n);

protected:
    bool GenericCopy(kvFileImpl& source, kvCopyProgress progress, void* user);

    kvFilePath path;
    uint32_t formCode = kvFourCC('O', 'R', 'B', 'A');
    uint32_t chunkCode = kvFourCC('T', 'E', 'X', 'T');
};

class HDiskFileImpl : public kvFileImpl {
public:
    explicit HDiskFileImpl(const kvFilePath& p) : kvFileImpl(p) {}
    ~HDiskFileImpl() override;

    kvFileImpl* Clone() const override;
    bool IsOpen() const override { return stream != nullptr; }
    bool OpenRead(int32_t binary) override;
    bool OpenReadWrite(int32_t binary) override;
    bool Create(int32_t binary) override;
    // Through a new file beside it that then takes its place (Platform/Win32/Files.h, WriteWholeFile).
    bool ReplaceContent(const void* bytes, int32_t n) override;
    bool CreateFolder() override;
    bool Delete() override;
    bool Rename(const char* newName) override;
    bool Move(const kvFilePath& target) override;
    bool CopyFrom(kvFileImpl& source, kvCopyProgress progress, void* user) override;
    bool Find(std::vector<kvFile>& list, bool includeFolders) override;
    bool Exists() const override;
    bool FolderExists() const override;
    bool VolumeExists() const override;
    bool IsHidden() const override;
    bool IsReadOnly() const override;
    bool SetReadOnly(bool on) override;
    bool Close() override;
    bool Flush() override;
    int32_t Tell() override;
    bool SeekRelative(int32_t delta) override;
    bool SeekAbsolute(int32_t pos) override;
    bool SeekEnd() override;
    bool AtEnd() override;
    int32_t GetSize() override;
    bool SetSize(int32_t size) override;
    int32_t Read(void* bytes, int32_t n) override;
    int32_t Write(const void* bytes, int32_t n) override;

private:
    bool Open(const char* mode);

    int32_t binary = 1;
    std::FILE* stream = nullptr;
};
// The same implementation under the name the main program's file classes give it.
using kvFileImpl_stdDisk = HDiskFileImpl;

// The data of a memory file, shared by a file and its copies: blocks of 8092 bytes (not 8192).
struct kvMemBuffer {
    static constexpr int32_t kBlockSize = 8092;
    std::mutex lock; // guards the open count and the clearing
    std::vector<std::unique_ptr<uint8_t[]>> blocks;
    int32_t size = 0;
    int32_t openCount = 0;

    // Makes sure blocks up to byte n exist; false when n is out of range or memory runs out.
    bool Grow(int64_t n);
    void Clear();
    int32_t ReadAt(int32_t pos, void* bytes, int32_t n) const;
    int32_t WriteAt(int32_t pos, const void* bytes, int32_t n);
};

class kvMemFileImpl : public kvFileImpl {
public:
    // A new, empty buffer; or a buffer shared with another implementation.
    explicit kvMemFileImpl(const kvFilePath& p, std::shared_ptr<kvMemBuffer> shared = nullptr);
    ~kvMemFileImpl() override;

    kvFileImpl* Clone() const override;
    bool IsOpen() const override { return position >= 0; }
    bool OpenRead(int32_t binary) override;
    bool OpenReadWrite(int32_t binary) override;
    bool Create(int32_t binary) override;
    bool Delete() override;
    bool Rename(const char* newName) override;
    bool CopyFrom(kvFileImpl& source, kvCopyProgress progress, void* user) override;
    bool Exists() const override { return buffer != nullptr; }
    bool Close() override;
    int32_t Tell() override;
    bool SeekRelative(int32_t delta) override;
    bool SeekAbsolute(int32_t pos) override;
    bool SeekEnd() override;
    bool AtEnd() override;
    int32_t GetSize() override;
    bool SetSize(int32_t size) override;
    int32_t Read(void* bytes, int32_t n) override;
    int32_t Write(const void* bytes, int32_t n) override;

    int32_t BlockCount() const { return buffer ? int32_t(buffer->blocks.size()) : 0; }

private:
    bool OpenAt(bool append);

    std::shared_ptr<kvMemBuffer> buffer;
    int32_t position = -1; // -1 = closed
};
using kvFileImpl_Mem = kvMemFileImpl;

// A memory implementation for kind 1, a disk implementation otherwise.
kvFileImpl* MakeFileImpl(const kvFilePath& path);

} // namespace kvLib
