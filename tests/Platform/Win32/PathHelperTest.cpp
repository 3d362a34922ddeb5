/*
 * Runs the path helpers over tables of sample paths and compares the text, offsets and lengths
 * they give. Two families are covered: helpers for the engine's UTF-16 paths and the LibraryPath
 * helpers for byte strings, which treat a colon differently. Where both can take a path, one table
 * row holds both expected answers, so a change to either rule shows up beside the other. The
 * conversions between UTF-16, UTF-8 and the ANSI code page are checked for what they refuse or
 * replace.
 */
#include "Platform/Win32/PathHelper.h"
#include "support/CleanState.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

class PathHelperTest : public CleanStateTest {};

TEST_F(PathHelperTest, PathsBecomeUtf8WithSlashesAndComeBack) {
    std::string utf8;
    // U+1D11E lies outside the 16-bit range, so it is a surrogate pair in UTF-16 and four bytes in
    // UTF-8. The way back keeps the slashes: C\Noten returns as C/Noten, so a round trip does not
    // restore backslashes.
    ASSERT_TRUE(PathToUtf8(u"C\\Noten\\Caf\u00E9 \U0001D11E.mus", utf8));
    EXPECT_EQ(utf8, "C/Noten/Caf\xC3\xA9 \xF0\x9D\x84\x9E.mus");
    EXPECT_EQ(PathFromUtf8(utf8), u"C/Noten/Caf\u00E9 \U0001D11E.mus");
}

TEST_F(PathHelperTest, UnpairedSurrogateIsRefusedAndBadUtf8IsReplaced) {
    std::string utf8 = "kept";
    // 0xD834 is the first half of a pair, but 'b' follows instead of a second half, so there is no
    // code point to encode.
    const char16_t lone[] = {u'a', 0xD834, u'b', 0};
    EXPECT_FALSE(PathToUtf8(lone, utf8));
    // A refused conversion empties the output, so the old "kept" cannot be mistaken for a result.
    EXPECT_TRUE(utf8.empty());
    EXPECT_FALSE(PathToUtf8(nullptr, utf8));
    EXPECT_EQ(PathFromUtf8("a\xFF"), u"a\uFFFD");
}

TEST_F(PathHelperTest, ConversionIntoABufferRefusesWhatDoesNotFit) {
    WCHAR buffer[4] = {u'x', u'x', u'x', u'x'};
    // Four characters and the terminator need five units, so nothing is written; "abc" with its
    // terminator fills the four exactly.
    EXPECT_FALSE(PathFromUtf8("abcd", buffer, 4));
    EXPECT_EQ(buffer[0], u'x');
    EXPECT_TRUE(PathFromUtf8("abc", buffer, 4));
    EXPECT_EQ(std::u16string(buffer), u"abc");
}

TEST_F(PathHelperTest, FileNameExtensionAndFolder) {
    struct Case {
        const char16_t* path;
        const char16_t* name;
        const char16_t* extension;
        // Length of the folder part without its closing separator: "/home/u/Score.mus" gives 7 for
        // "/home/u". A folder that is only the root slash, or ends in a colon, gives 0.
        size_t folder;
    } cases[] = {
        {u"/home/u/Score.mus", u"Score.mus", u".mus", 7},
        {u"C:\\Music\\Old.v1.mus", u"Old.v1.mus", u".mus", 8},
        {u"C:Name.txt", u"Name.txt", u".txt", 0},
        {u"Disk:Folder:Tune", u"Tune", u"", 0},
        {u"plain", u"plain", u"", 0},
        {u"dir.d/", u"", u"", 5},
        {u"/.hidden", u".hidden", u".hidden", 0},
    };
    for (const Case& c : cases) {
        std::string shown;
        PathToUtf8(c.path, shown);
        EXPECT_EQ(std::u16string(FindPathFileName(c.path)), c.name) << shown;
        EXPECT_EQ(std::u16string(FindPathExtension(c.path)), c.extension) << shown;
        EXPECT_EQ(PathFolderLength(c.path), c.folder) << shown;
    }
}

TEST_F(PathHelperTest, NamesCompareExactlyAndEitherSeparatorMatches) {
    EXPECT_TRUE(PathTextEqual(u"/a/b.mus", u"/a/b.mus"));
    EXPECT_TRUE(PathTextEqual(u"/a\\b.mus", u"/a/b.mus"));
    EXPECT_FALSE(PathTextEqual(u"/a/B.mus", u"/a/b.mus"));
    EXPECT_FALSE(PathTextEqual(u"/a/b.mus", u"/a/b.mu"));
    EXPECT_FALSE(PathTextEqual(u"", u"/"));
}

TEST_F(PathHelperTest, ColonSeparatesOnlyInTheLibrarysPaths) {
    struct Case {
        const char* path;
        const char* name;
        const char* extension;
        char drive;
        // Differs from name just for "a/b:c.d": once a slash is present the engine keeps the colon
        // inside the name, while the library still splits there.
        const char16_t* engineName; // the engine's rule on the same path
    } cases[] = {
        {"C:\\a\\b.txt", "b.txt", ".txt", 'C', u"b.txt"},
        {"C:b.txt", "b.txt", ".txt", 'C', u"b.txt"},
        {"a/b:c.d", "c.d", ".d", 0, u"b:c.d"},
        {"/x.y/b", "b", "", 0, u"b"},
        {"/x/y/b.TXT", "b.TXT", ".TXT", 0, u"b.TXT"},
        {"Disk:Folder:Tune", "Tune", "", 0, u"Tune"},
        {".hidden", ".hidden", ".hidden", 0, u".hidden"},
        {"", "", "", 0, u""},
    };
    for (const Case& c : cases) {
        std::string_view path(c.path);
        // substr throws for an offset beyond the end, so a path without an extension must give its
        // own length, not a larger marker value.
        EXPECT_EQ(path.substr(LibraryPathNameOffset(path)), c.name) << c.path;
        EXPECT_EQ(path.substr(LibraryPathExtensionOffset(path)), c.extension) << c.path;
        EXPECT_EQ(LibraryPathDrive(path), c.drive) << c.path;
        std::u16string wide(path.begin(), path.end());
        EXPECT_EQ(std::u16string(FindPathFileName(wide.c_str())), c.engineName) << c.path;
    }
}

TEST_F(PathHelperTest, JoinsAddOneSeparatorWhereNoneEndsTheFolder) {
    struct Case {
        const char* folder;
        const char* name;
        // The two rules part at "C:": the engine adds a slash after the colon, the library counts
        // the colon as a separator already.
        const char* engine;
        const char* library;
    } cases[] = {
        {"/x", "a", "/x/a", "/x/a"}, {"/x/", "a", "/x/a", "/x/a"}, {"x\\", "a", "x\\a", "x\\a"},   {"", "a", "a", "a"},
        {"C:", "a", "C:/a", "C:a"},  {"/", "", "/", "/"},          {"/tmp", "", "/tmp/", "/tmp/"},
    };
    for (const Case& c : cases) {
        std::u16string folder(c.folder, c.folder + std::strlen(c.folder));
        std::u16string name(c.name, c.name + std::strlen(c.name));
        std::u16string engine(c.engine, c.engine + std::strlen(c.engine));
        EXPECT_EQ(JoinPath(folder, name), engine) << c.folder;
        EXPECT_EQ(JoinLibraryPath(c.folder, c.name), c.library) << c.folder;
    }
    EXPECT_EQ(LibraryPathLengthWithoutTrailingBackslashes("dir\\sub\\\\\\"), 7u);
    EXPECT_EQ(LibraryPathLengthWithoutTrailingBackslashes("\\\\"), 0u);
    EXPECT_EQ(LibraryPathLengthWithoutTrailingBackslashes("dir/"), 4u) << "only backslashes go";
}

TEST_F(PathHelperTest, LibraryPathsReachTheFileSystemThroughTheAnsiCodePage) {
    EXPECT_EQ(HostPathFromAnsi("caf\xE9\\x\x80.txt"), std::filesystem::path(u8"caf\u00E9/x\u20AC.txt"));
    EXPECT_EQ(HostPathFromAnsi(""), std::filesystem::path());
    EXPECT_EQ(AnsiFromHostPath(std::filesystem::path(u8"/d/caf\u00E9 \u20AC.txt")), "/d/caf\xE9 \x80.txt");
    // Each character the code page lacks becomes one question mark, so such a name cannot be
    // converted back.
    EXPECT_EQ(AnsiFromHostPath(std::filesystem::path(u8"\u65E5\u672C")), "??") << "outside the page";
}
