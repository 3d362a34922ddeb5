#pragma once
// A fresh folder for the files of one test, removed with everything in it when the test ends.

#include <filesystem>
#include <string>
#include <string_view>

class TempFolder {
public:
    // Made below base, or below the system's temporary folder when base is empty.
    explicit TempFolder(const std::filesystem::path& base = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Folder() const { return folder; }
    // The UTF-16 path of a name in the folder (the folder itself for an empty name).
    std::u16string Path(std::string_view name = {}) const;
    void WriteBytes(std::string_view name, std::string_view bytes) const;
    std::string ReadBytes(std::string_view name) const;
    bool Has(std::string_view name) const;

private:
    std::filesystem::path folder;
};
