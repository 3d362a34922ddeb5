#include "FuzzSupport.h"

#include "support/RecordingUiService.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {
// A harness that makes the program show or ask something is answered as the tests are.
const bool answeredAsInTests = (ResetRecordingUiService(), true);
} // namespace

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

namespace {

constexpr const char* kDiskInputPrefix = "scv-fuzz-";

// A process that ends on a crash, a timeout or a memory limit leaves its input file behind: the files of
// processes that no longer run are removed when the next harness starts.
void RemoveLeftInputFiles(const std::filesystem::path& folder) {
    // Only names that hold a process id: other numbers are not this scheme's.
    long maxPid = 0;
    std::ifstream("/proc/sys/kernel/pid_max") >> maxPid;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(kDiskInputPrefix, 0) != 0)
            continue;
        char* end = nullptr;
        long pid = std::strtol(name.c_str() + std::strlen(kDiskInputPrefix), &end, 10);
        if (pid > 0 && pid <= maxPid && *end == '-' && !std::filesystem::exists("/proc/" + std::to_string(pid), error))
            std::filesystem::remove(entry.path(), error);
    }
}

} // namespace

DiskInputFile::DiskInputFile(const char* name) {
    std::filesystem::path folder = std::filesystem::temp_directory_path();
    RemoveLeftInputFiles(folder);
    path = (folder / (kDiskInputPrefix + std::filesystem::read_symlink("/proc/self").string() + "-" + name)).string();
    widePath.assign(path.begin(), path.end());
}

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
