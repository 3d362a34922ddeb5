#include "Platform/Win32/PathHelper.h"
#include "support/CleanState.h"

#include <string>

class PathHelperTest : public CleanStateTest {};

TEST_F(PathHelperTest, PathsBecomeUtf8WithSlashesAndComeBack) {
    std::string utf8;
    ASSERT_TRUE(PathToUtf8(u"C\\Noten\\Caf\u00E9 \U0001D11E.mus", utf8));
    EXPECT_EQ(utf8, "C/Noten/Caf\xC3\xA9 \xF0\x9D\x84\x9E.mus");
    EXPECT_EQ(PathFromUtf8(utf8), u"C/Noten/Caf\u00E9 \U0001D11E.mus");
}

TEST_F(PathHelperTest, UnpairedSurrogateIsRefusedAndBadUtf8IsReplaced) {
    std::string utf8 = "kept";
    const char16_t lone[] = {u'a', 0xD834, u'b', 0};
    EXPECT_FALSE(PathToUtf8(lone, utf8));
    EXPECT_TRUE(utf8.empty());
    EXPECT_FALSE(PathToUtf8(nullptr, utf8));
    EXPECT_EQ(PathFromUtf8("a\xFF"), u"a\uFFFD");
}

TEST_F(PathHelperTest, ConversionIntoABufferRefusesWhatDoesNotFit) {
    WCHAR buffer[4] = {u'x', u'x', u'x', u'x'};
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
