#pragma once
// The header of a saved score file made to say a release of 2000 saved it (whose files are checked when read) or
// created it (whose files a later release saved are checked when the user agrees), its data check not yet dealt with.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>

inline constexpr std::streamoff kCreatedRelease = 120, kSavedRelease = 158;

inline bool MarkRelease2000(const std::filesystem::path& path, std::streamoff releaseAt) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    constexpr std::streamoff kFlags = 98, kSavedProduct = 150;
    constexpr uint8_t kDataCheckSettled = 0x02;
    const uint32_t kRelease2000 = releaseAt == kSavedRelease ? 0x06000200 : 0x06000100;
    char flags = 0;
    file.seekg(kFlags);
    file.read(&flags, 1);
    flags = static_cast<char>(flags & ~kDataCheckSettled);
    file.seekp(kFlags);
    file.write(&flags, 1);
    file.seekp(kSavedProduct);
    file.write("SCV", 3);
    const char release[4] = {static_cast<char>(kRelease2000 & 0xFF), static_cast<char>((kRelease2000 >> 8) & 0xFF),
                             static_cast<char>((kRelease2000 >> 16) & 0xFF), static_cast<char>(kRelease2000 >> 24)};
    file.seekp(releaseAt);
    file.write(release, 4);
    return static_cast<bool>(file.flush());
}
