// The file handle, the wildcard finder and the file tests over a folder of the test's own.
#include "Scv/Win/Prefs/ScvWinFiles.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Gives each test an empty folder of its own and removes it afterwards, so that files, wildcard
// matches and attributes can be checked exactly. The tests build full paths with Path, pass them
// to the handle, the finder or the file tests, and compare the results with files they made
// themselves. Nothing in the folder carries over from one test to the next.
class WinFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A random number in the name keeps test processes that run at the same time out of each
        // other's folders.
        root = std::filesystem::temp_directory_path() / ("win-files-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::u16string Path(const char* name) const { return Utf8ToUtf16((root / name).string()); }
    std::filesystem::path root;
};

TEST_F(WinFiles, AFileIsMadeWrittenReadAndClosed) {
    // Given only a path, the handle creates the missing file and opens it for both writing and
    // reading.
    ScvWinFile file(Path("data.bin"));
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Path(), Path("data.bin"));
    const char bytes[] = "scorvo";
    EXPECT_EQ(file.Write(bytes, 6), 6u);
    EXPECT_EQ(file.Tell(), 6u);
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(file.GetSize(), 6u);
    EXPECT_EQ(file.Seek(2, FILE_BEGIN), 2u);
    char back[8] = {};
    // Eight bytes are asked for, but from position 2 of a six-byte file only four remain. The
    // zeroed buffer ends the string for the comparison that follows.
    EXPECT_EQ(file.Read(back, 8), 4u);
    EXPECT_STREQ(back, "orvo");
    // Nothing moves without a buffer or a count.
    EXPECT_EQ(file.Read(nullptr, 4), 0u);
    EXPECT_EQ(file.Write(bytes, 0), 0u);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Path().empty());
    // A closed file moves nothing and has no size.
    EXPECT_EQ(file.Read(back, 4), 0u);
    EXPECT_EQ(file.Write(bytes, 4), 0u);
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_FALSE(file.Flush());
    // Opened again for reading only, an existing file keeps its bytes; a missing one is not made.
    ASSERT_TRUE(file.Open(Path("data.bin"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    EXPECT_EQ(file.GetSize(), 6u);
    // The handle still has data.bin open at this point. A failed Open leaves it closed and does
    // not fall back to the earlier file.
    EXPECT_FALSE(file.Open(Path("missing.bin"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(WinFiles, TheFinderWalksTheMatchesOfItsPattern) {
    // The files are made with "b" before "a", so the finder's order below is not the order of
    // creation. The .txt file must stay out of the count.
    for (const char* name : {"b.lv2", "a.lv2", "c.txt"})
        std::ofstream(root / name) << name;
    ScvFileFinder finder(Path("*.lv2"));
    EXPECT_EQ(finder.Count(), 2);
    ASSERT_TRUE(finder.FindFirst());
    EXPECT_EQ(std::u16string(finder.GetFindData().cFileName), u"a.lv2");
    ASSERT_TRUE(finder.FindNext());
    EXPECT_EQ(std::u16string(finder.data.cFileName), u"b.lv2");
    // Counting restarts an open search at its first match.
    EXPECT_EQ(finder.Count(), 2);
    EXPECT_EQ(std::u16string(finder.data.cFileName), u"a.lv2");
    ASSERT_TRUE(finder.FindNext());
    EXPECT_FALSE(finder.FindNext());
    // Running out of matches does not end the search: it is still there to be closed. After that
    // FindNext has nothing to continue and returns false.
    EXPECT_TRUE(finder.Close());
    EXPECT_FALSE(finder.FindNext());
    // A pattern given replaces the stored one.
    ASSERT_TRUE(finder.FindFirst(Path("*.txt").c_str()));
    EXPECT_EQ(std::u16string(finder.data.cFileName), u"c.txt");
    // The count uses the pattern given to FindFirst and no longer the "*.lv2" of the constructor.
    EXPECT_EQ(finder.Count(), 1);
    EXPECT_FALSE(finder.FindFirst(Path("*.wav").c_str()));
    EXPECT_EQ(finder.Count(), 0);
}

TEST_F(WinFiles, FileTestsAndReadOnly) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it is tested.
    std::ofstream(root / "score.mus") << "x";
    // FileExists accepts a wildcard and is true as soon as something matches.
    EXPECT_TRUE(FileExists(Path("*.mus")));
    EXPECT_FALSE(FileExists(Path("*.wav")));
    EXPECT_TRUE(FileReadable(Path("score.mus")));
    EXPECT_FALSE(FileReadable(Path("missing.mus")));
    ASSERT_TRUE(SetReadOnly(Path("score.mus")));
    EXPECT_NE(GetFileAttributesW(Path("score.mus").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_TRUE(SetReadOnly(Path("score.mus"))) << "already read-only";
    ASSERT_TRUE(ClearReadOnly(Path("score.mus")));
    EXPECT_EQ(GetFileAttributesW(Path("score.mus").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_FALSE(SetReadOnly(Path("missing.mus")));
    EXPECT_FALSE(ClearReadOnly(Path("missing.mus")));
}

TEST(CopyUpperCase, FillsTheBufferOrRefuses) {
    struct Case {
        const char* text;
        size_t length;
        bool ok;
        const char* expected; // the buffer's bytes
    };
    // "abc" fills its three bytes exactly and gets no terminator, "Flute" is padded with zeros up
    // to 8, and "abcd" does not fit in 3, so the buffer keeps its filling.
    for (const Case& c : {Case{"Flute", 8, true, "FLUTE\0\0\0"}, Case{"abc", 3, true, "ABC"},
                          Case{"abcd", 3, false, "zzz"}, Case{"", 2, true, "\0\0"}}) {
        // One byte more than the longest case, so that even a length of 8 leaves a 'z' behind the
        // buffer to watch.
        char buffer[9];
        std::fill(buffer, buffer + 9, 'z');
        EXPECT_EQ(CopyUpperCase(c.text, buffer, c.length), c.ok) << c.text;
        // Both strings are built with an explicit length, because the padding zeros are part of
        // what is compared.
        EXPECT_EQ(std::string(buffer, c.length), std::string(c.expected, c.length)) << c.text;
        EXPECT_EQ(buffer[c.length], 'z') << "nothing past the buffer: " << c.text;
    }
}

} // namespace
