/*
 * Maps files into memory for reading and checks how long a view lives, which requests are refused
 * with which error, and what a view shows when its file shrinks. A view comes from three steps,
 * file, mapping and view, and stays readable after the first two handles are closed; it ends only
 * when it is unmapped by its own start address.
 */
#include "Platform/Win32/FileMapping.h"
#include "Platform/Win32/Files.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <string>

class FileMappingTest : public CleanStateTest {
protected:
    // A view of the whole file, with the file's and the mapping's handles already closed; null when it fails.
    const char* View(const std::string& name) {
        HANDLE file =
            CreateFileW(temp.WideFile(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        // The two calls fail differently: opening a file answers INVALID_HANDLE_VALUE, making a
        // mapping answers null.
        if (file == INVALID_HANDLE_VALUE)
            return nullptr;
        // A maximum size of 0 takes the size of the file.
        HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        // Closed before the mapping is tested, so that the handle isn't left open when mapping
        // fails.
        CloseHandle(file);
        if (!mapping)
            return nullptr;
        // A length of 0 maps up to the end. The caller has to unmap the view.
        const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
        EXPECT_TRUE(CloseHandle(mapping));
        return static_cast<const char*>(view);
    }
    ScratchFolder temp;
};

TEST_F(FileMappingTest, AViewReadsTheFileAfterItsHandlesAreClosed) {
    temp.Write("a", "abcdef");
    const char* view = View("a");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, 6), "abcdef");
    // An address inside the view isn't its start, and the refusal leaves the view mapped, as the
    // next line shows.
    EXPECT_FALSE(UnmapViewOfFile(view + 1));
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view));
}

TEST_F(FileMappingTest, WhatCannotBeMappedFailsWithItsError) {
    temp.Write("empty", "");
    temp.Write("a", std::string(100, 'x'));
    HANDLE empty = CreateFileW(temp.WideFile("empty").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(empty, INVALID_HANDLE_VALUE);
    // A size of 0 means the file's own size, and an empty file has nothing to map.
    EXPECT_EQ(CreateFileMappingW(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    CloseHandle(empty);
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    HANDLE file = CreateFileW(temp.WideFile("a").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    // Refused are a view without access, an offset of 1 that is no multiple of the granularity, an
    // offset that is one but lies past the 100 bytes, and a length one byte more than the file
    // has.
    struct Case {
        DWORD access, offset;
        SIZE_T bytes;
    } refused[] = {{0, 0, 0}, {FILE_MAP_READ, 1, 0}, {FILE_MAP_READ, kFileMapGranularity, 0}, {FILE_MAP_READ, 0, 101}};
    for (const Case& c : refused) {
        EXPECT_EQ(MapViewOfFile(mapping, c.access, 0, c.offset, c.bytes), nullptr) << c.offset << " " << c.bytes;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // Exactly the file's size is the largest length allowed.
    const void* part = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 100);
    EXPECT_NE(part, nullptr);
    EXPECT_TRUE(UnmapViewOfFile(part));
    CloseHandle(mapping);
    CloseHandle(file);
}

// Another program may shorten a file while its view is read: what the file no longer holds reads as zeros, the
// rest as it was, and the process goes on.
TEST_F(FileMappingTest, AFileShortenedUnderItsViewReadsAsZerosPastItsNewEnd) {
    constexpr size_t kSize = 3 * 65536;
    std::string bytes(kSize, '\0');
    // Only letters are written, so a zero read later can't be the file's old content.
    for (size_t i = 0; i < kSize; ++i)
        bytes[i] = char('a' + i % 26);
    temp.Write("long", bytes);
    const char* view = View("long");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[kSize - 1], bytes[kSize - 1]);
    // With pages of 4096 bytes the new end lies in the second page, and byte 4999 is the last one
    // kept. Touching a mapped page wholly past the end of its file normally raises SIGBUS on POSIX
    // systems, which would end the test run.
    std::filesystem::resize_file(temp.Path() / "long", 5000);
    EXPECT_EQ(view[4999], bytes[4999]);
    EXPECT_EQ(view[kSize - 1], 0);
    EXPECT_EQ(view[65536], 0);
    EXPECT_EQ(view[8192], 0); // the first whole page past the new end
    EXPECT_TRUE(UnmapViewOfFile(view));
}
