/*
 * Draws random names until one yields a new directory, resolves file names against it, and removes
 * the tree on destruction.
 */
#include "support/TempFolder.h"

#include <fstream>
#include <iterator>
#include <random>

TempFolder::TempFolder(const std::filesystem::path& base) {
    std::filesystem::path parent = base.empty() ? std::filesystem::temp_directory_path() : base;
    std::random_device random;
    for (;;) {
        folder = parent / ("scv-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(folder))
            break;
    }
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload reports a failure without throwing; an exception leaving a
    // destructor would terminate the program.
    std::filesystem::remove_all(folder, ignored);
}

std::u16string TempFolder::Path(std::string_view name) const {
    // Joining an empty name would add a trailing separator, so that case returns the folder
    // unjoined.
    return name.empty() ? folder.u16string() : (folder / name).u16string();
}

void TempFolder::WriteBytes(std::string_view name, std::string_view bytes) const {
    // Subfolders in name must already exist; an older file is replaced whole.
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempFolder::ReadBytes(std::string_view name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::Has(std::string_view name) const { return std::filesystem::exists(folder / name); }
