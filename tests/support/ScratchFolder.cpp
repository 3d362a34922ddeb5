/*
 * Claims a randomly named directory on construction, resolves names against it for reading and
 * writing, and deletes the tree on destruction.
 */
#include "support/ScratchFolder.h"

#include "Platform/Win32/PathHelper.h"

#include <fstream>
#include <iterator>
#include <random>

ScratchFolder::ScratchFolder() : ScratchFolder(std::filesystem::temp_directory_path()) {}

ScratchFolder::ScratchFolder(const std::filesystem::path& parent) {
    std::random_device seed;
    for (;;) {
        path = parent / ("scv-test-" + std::to_string(seed()));
        // False means the directory already exists, so another number is drawn; other failures,
        // such as a missing parent, throw and end the loop.
        if (std::filesystem::create_directory(path))
            break;
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string ScratchFolder::File(const std::string& name) const {
    return (path / name).string();
}

std::u16string ScratchFolder::WideFile(const std::string& name) const {
    return PathFromUtf8((path / name).string());
}

void ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
    std::error_code error;
    // For a/b.txt this makes a first, since ofstream creates no folders.
    std::filesystem::create_directories((path / name).parent_path(), error);
    std::ofstream out(path / name, std::ios::binary);
    out << bytes;
}

std::string ScratchFolder::Read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    // A file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
