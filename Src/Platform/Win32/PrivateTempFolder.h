#pragma once
// A folder of this process alone for temporary files that need names of their own (an extension a reader looks at,
// a name another program is told to write): made new and readable by its owner only (mkdtemp), so that nobody else
// can put a file or a link under any name inside it. It goes, with everything in it, when the object ends.

#include "Platform/Win32/WinTypes.h"

#include <string>

class PrivateTempFolder {
public:
    // A new folder inside the parent; IsMade() tells whether it could be made.
    explicit PrivateTempFolder(const WCHAR* parent);
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    bool IsMade() const { return !path.empty(); }
    const std::u16string& Path() const { return path; }
    // The path of a file of the name inside the folder; empty when the folder was not made.
    std::u16string FilePath(const char16_t* name) const;
    // The same as the file system's UTF-8 name.
    std::string FilePathUtf8(const char16_t* name) const;

private:
    std::u16string path;
};
