#pragma once
// What the harnesses of tests/fuzz share: a check that stops the run like a sanitizer report (so that the fuzzer
// keeps the input that broke it), and the input as a memory file or as a file on disk.

#include "Tutorio/kvFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A property the reader must keep whatever the bytes.
#define FUZZ_CHECK(condition) ((condition) ? (void)0 : FuzzCheckFailed(#condition, __FILE__, __LINE__))
[[noreturn]] void FuzzCheckFailed(const char* condition, const char* file, int line);

// What a harness may answer for an input its reader refused: the fuzzer keeps it out of its corpus, and the
// replayer fails when a seed (a corpus file named seed-*) is refused.
inline constexpr int kFuzzInputRefused = -1;

// The bytes as a closed memory file of the class library; its name's extension is the one a reader looks at.
kvLib::kvFile MemoryFileOf(const uint8_t* data, size_t size, const char* name);

// A file on disk of this process alone (named by its process id), rewritten with each input and removed at exit,
// or by the next harness when the process ended without its exit.
class DiskInputFile {
public:
    explicit DiskInputFile(const char* name);
    ~DiskInputFile();
    DiskInputFile(const DiskInputFile&) = delete;
    DiskInputFile& operator=(const DiskInputFile&) = delete;

    void Write(const uint8_t* data, size_t size);
    const char16_t* WidePath() const { return widePath.c_str(); }
    const std::string& Path() const { return path; }

private:
    std::string path;
    std::u16string widePath;
};
