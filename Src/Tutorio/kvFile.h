#pragma once
// The file object of the class library: a disk file named by an 8-bit path in the ANSI code page, read and
// written through standard I/O. A file object is closed after construction and after every copy.

#include "Tutorio/CharString.h"

#include <cstdint>
#include <cstdio>

class ScvString;

namespace kvLib {

class kvFile {
public:
    // kind is kept for the callers that pass it (-1 for the default); every kind here is a disk file.
    explicit kvFile(const char* path, int32_t kind = -1);
    explicit kvFile(const CharString& path, int32_t kind = -1);
    // A closed file object on the same path.
    kvFile(const kvFile& other);
    kvFile& operator=(const kvFile& other);
    virtual ~kvFile();

    CharString GetPath() const { return path; }
    bool HasPath() const { return !path.IsEmpty(); }
    // The flag is passed as true by every caller and not used.
    bool Exists(bool flag = true) const;
    bool IsOpen() const { return stream != nullptr; }
    bool IsReadOnly() const;
    bool SetReadOnly(bool on);

    // binary -1 keeps the stored mode; the disk files of this system make no difference between the two.
    bool OpenRead(int32_t binary = -1);
    // Opens an existing file for reading and writing at its end, or creates it.
    bool OpenReadWrite(int32_t binary = -1);
    // Creates the file anew, emptying an existing one.
    bool Create(int32_t binary = -1);
    bool Close();
    bool Flush();
    bool SeekRelative(int32_t delta);
    int32_t Read(void* bytes, int32_t n);
    int32_t Write(const void* bytes, int32_t n);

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

    // The same with ScvString; defined with ScvString in the engine's utilities.
    int32_t WriteString(const ScvString& text);
    bool WriteLine(const ScvString& text);
    int32_t ReadString(ScvString& text, int32_t n);
    bool ReadLine(ScvString& line);

private:
    bool Open(const char* mode);

    int32_t kind;
    CharString path;
    int32_t binary = 1;
    std::FILE* stream = nullptr;
};

} // namespace kvLib
