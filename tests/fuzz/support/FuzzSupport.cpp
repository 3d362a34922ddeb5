#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

void FuzzCheckFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

kvLib::kvFile MemoryFileOf(const uint8_t* data, size_t size, const char* name) {
    kvLib::kvFile file((std::string("mem://fuzz/") + name).c_str());
    file.Create();
    file.Write(data, int32_t(size));
    file.Close();
    return file;
}

DiskInputFile::DiskInputFile(const char* name)
    : path(
          (std::filesystem::temp_directory_path() / ("scv-fuzz-" + std::to_string(std::random_device{}()) + "-" + name))
              .string()),
      widePath(path.begin(), path.end()) {}

DiskInputFile::~DiskInputFile() {
    std::remove(path.c_str());
}

void DiskInputFile::Write(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}
