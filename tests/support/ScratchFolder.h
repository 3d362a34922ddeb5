#pragma once
// A fresh empty folder under the system's temporary folder, removed with everything in it at the end of its
// scope.

#include <filesystem>
#include <string>

class ScratchFolder {
public:
    ScratchFolder();
    // Made below parent instead (a folder on another file system, say).
    explicit ScratchFolder(const std::filesystem::path& parent);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    // The path of name in the folder, as UTF-8 bytes.
    std::string File(const std::string& name) const;
    // The same as UTF-16, as the system's wide paths are.
    std::u16string WideFile(const std::string& name) const;
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;

private:
    std::filesystem::path path;
};
