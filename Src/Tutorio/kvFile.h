#pragma once
// The file object of the class library: a path and the implementation chosen for it, a disk file read
// and written through standard I/O or a file held in memory. Paths are 8-bit text in the ANSI code page;
// "mem://..." (and the network schemes) name memory files, "file://" followed by a path names that disk
// file. A file object is closed after construction and after every copy.

#include "Tutorio/CharString.h"
#include "Tutorio/kvFileImpl.h"
#include "Tutorio/kvFilePath.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kvLib {

class kvFile {
public:
    // The system's temporary folder (TempFolder).
    kvFile();
    // kind -1 detects the kind from the path's scheme; 1 makes a memory file; any other a disk file.
    explicit kvFile(const char* path, int32_t kind = -1);
    explicit kvFile(const CharString& path, int32_t kind = -1);
    // The file name in folder, of the folder's kind.
    kvFile(const kvFile& folder, const char* name);
    kvFile(const kvFile& folder, const CharString& name);
    // A closed file object on the same path (a memory file shares its data with the copy). The copy
    // takes over the delete-on-close duty.
    kvFile(const kvFile& other);
    kvFile& operator=(const kvFile& other);
    // Deletes the file when the delete-on-close flag is set, else closes it.
    virtual ~kvFile();

    CharString GetPath() const;
    CharString GetName() const;
    CharString GetExtension() const;
    // 0 disk, 1 memory, -2 without a path.
    int32_t GetKind() const;
    bool HasPath() const;
    // The flag is passed as true by every caller and not used.
    bool Exists(bool flag = true) const;
    bool FolderExists(bool flag = true) const;
    bool VolumeExists() const;
    bool IsOpen() const;
    bool IsClosed() const { return !IsOpen(); }
    bool IsReadOnly() const;
    bool SetReadOnly(bool on);
    bool IsHidden() const;
    bool SetHidden(bool on);

    // binary -1 keeps the stored mode.
    bool OpenRead(int32_t binary = -1);
    // Opens an existing file for reading and writing at its end, or creates it.
    bool OpenReadWrite(int32_t binary = -1);
    // Creates the file anew, emptying an existing one.
    bool Create(int32_t binary = -1);
    // Replaces the whole content of the closed file with the bytes in one step: false, with the file as it was, when
    // that cannot be done.
    bool ReplaceContent(const void* bytes, int32_t n);
    // Sets the form and chunk codes, then opens for appending or creates.
    bool OpenReadWrite(uint32_t formCode, uint32_t chunkCode, int32_t binary = -1);
    bool Create(uint32_t formCode, uint32_t chunkCode, int32_t binary = -1);
    bool CreateFolder();
    bool Delete();
    // The new name is put in the file's folder.
    bool Rename(const CharString& newName);
    bool Move(const kvFile& target);
    bool CopyFrom(kvFile& source, kvCopyProgress progress = nullptr, void* user = nullptr);
    // Appends the files that match this path's name pattern ('*', '?').
    bool Find(std::vector<kvFile>& list, bool includeFolders = false);
    bool Close();
    bool Flush();

    // -1 without a path.
    int32_t Tell() const;
    bool SeekRelative(int32_t delta);
    bool SeekAbsolute(int32_t pos);
    bool SeekEnd();
    bool IsEOF() const;
    // -1 without a path; 0 when closed.
    int32_t GetSize() const;
    // Sets the size and stands at the new end.
    bool Truncate(int32_t size);
    int32_t Read(void* bytes, int32_t n);
    int32_t Write(const void* bytes, int32_t n);

    bool SetFormCode(uint32_t code);
    bool SetChunkCode(uint32_t code);
    uint32_t GetFormCode() const;
    uint32_t GetChunkCode() const;
    void SetDeleteOnClose(bool on) { deleteOnClose = on; }
    bool GetDeleteOnClose() const { return deleteOnClose; }

    bool ReadChar(char& out);
    bool WriteChar(char c);
    // Sizes the string for n bytes and reads up to n bytes into it; the text ends after the bytes read.
    int32_t ReadString(CharString& text, int32_t n);
    // Writes the text without its terminator; returns the bytes written (0 when not open).
    int32_t WriteString(const CharString& text);
    int32_t WriteString(const char* text);
    // Writes the text and "\n"; true when every byte was written.
    bool WriteLine(const CharString& text);
    bool WriteLine(const char* text);
    // Reads up to a CR or LF; CR LF and LF CR count as one line end. True when a line end was followed by
    // another byte, otherwise when some text was read.
    bool ReadLine(CharString& line);

    kvFileImpl* Impl() const { return impl.get(); }

private:
    // An implementation with a path: every operation needs one.
    bool Ready() const { return impl && !impl->GetPath().path.IsEmpty(); }

    std::unique_ptr<kvFileImpl> impl;
    mutable bool deleteOnClose = false;
};

// Sets folder to a folder of the system: 0 and 1 the folder of the running program, 2 and 5 the
// temporary folder, 3, 4 and 7 the user's documents, 6 the application-data folder. False for other
// kinds or when the folder cannot be found.
bool GetSpecialFolder(kvFile& folder, int32_t kind);

// A file always held in memory; the name is only a label.
class kvMemFile : public kvFile {
public:
    explicit kvMemFile(const char* name) : kvFile(name, kvFileKindMemory) {}
};

} // namespace kvLib
