/*
 * Runs the Win32 file search calls on real files in a scratch folder. Names carries one search
 * from FindFirstFileW through FindNextFileW to FindClose and returns the names in the order
 * delivered, so most checks compare a pattern with an exact, ordered list. The other checks hold a
 * search open to look at an entry's data and at what the calls refuse: closed searches, foreign
 * pointers and handles of another kind.
 */
#include "Platform/Win32/FindFiles.h"
#include "Platform/Win32/Files.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
// An empty result means the search did not open. A successful FindFirstFileW has already delivered
// one entry, so the loop stores a name before it asks for the next.
std::vector<std::u16string> Names(const std::u16string& pattern) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (FindNextFileW(find, &data));
    EXPECT_TRUE(FindClose(find));
    return names;
}
} // namespace

TEST(FindFiles, EntriesInByteOrderWithWildcards) {
    ScratchFolder temp;
    temp.Write("b.TXT", "12345");
    temp.Write("a.txt", "");
    temp.Write("B.mus", "");
    std::filesystem::create_directories(temp.File("dir"));
    std::u16string folder = temp.WideFile("");
    // Order goes by character code, so B.mus (0x42) comes before a.txt (0x61), and b.TXT after it.
    EXPECT_EQ(Names(folder + u"/*"), (std::vector<std::u16string>{u".", u"..", u"B.mus", u"a.txt", u"b.TXT", u"dir"}));
    EXPECT_EQ(Names(folder + u"/*.txt"), (std::vector<std::u16string>{u"a.txt", u"b.TXT"}));
    EXPECT_EQ(Names(folder + u"\\?.MUS"), (std::vector<std::u16string>{u"B.mus"}));
    EXPECT_TRUE(Names(folder + u"/*.none").empty());
    EXPECT_TRUE(Names(folder + u"/missing/*").empty());

    WIN32_FIND_DATAW data;
    // Only dir begins with d, so the first entry is the directory and the next step must find
    // nothing.
    HANDLE find = FindFirstFileW((folder + u"/d*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(FindNextFileW(find, &data));
    EXPECT_TRUE(FindClose(find));
    EXPECT_FALSE(FindClose(find)); // a closed search is refused
    EXPECT_FALSE(FindNextFileW(find, &data)) << "a closed search";
    int local = 0;
    EXPECT_FALSE(FindNextFileW(&local, &data));
    // A file's handle is no search, and a search's handle no file.
    HANDLE file = CreateFileW(temp.WideFile("a.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    find = FindFirstFileW((folder + u"/*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // The wrong calls come while both handles are open; the right closes after them show that a
    // refusal leaves the handle usable.
    EXPECT_FALSE(FindNextFileW(file, &data));
    EXPECT_FALSE(FindClose(file));
    EXPECT_FALSE(CloseHandle(find));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_TRUE(FindClose(find));
    // B.mus fails at the dot and t, so this can only be b.TXT, written with five bytes.
    find = FindFirstFileW((folder + u"/b.t*").c_str(), &data);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    FindClose(find);
}

TEST(FindFiles, WildcardsMatchAsBeforeLetterCaseIgnored) {
    ScratchFolder temp;
    for (const char* name : {"a.txt", "B.mus", "abc", "aXbXc", "ab.c.d", "x", "aaab", "a*b"})
        temp.Write(name, "");
    const std::u16string folder = temp.WideFile("");
    // A dot in a pattern needs a real dot in the name: *.* leaves out abc and x. For *.? the name
    // .. fits, with the star empty and the second dot taken by the question mark.
    const struct {
        std::u16string pattern;
        std::vector<std::u16string> names;
    } cases[] = {
        {u"abc", {u"abc"}},
        {u"ABC", {u"abc"}},
        {u"a?c", {u"abc"}},
        {u"a??", {u"a*b", u"abc"}},
        {u"?", {u".", u"x"}},
        {u"*b", {u"a*b", u"aaab"}},
        {u"a*b*c", {u"aXbXc", u"abc"}},
        {u"*.*", {u".", u"..", u"B.mus", u"a.txt", u"ab.c.d"}},
        {u"*.?", {u"..", u"ab.c.d"}},
        {u"a*", {u"a*b", u"a.txt", u"aXbXc", u"aaab", u"ab.c.d", u"abc"}},
        {u"**a**b", {u"a*b", u"aaab"}},
        {u"a*a*b", {u"aaab"}},
        {u"*x*", {u"a.txt", u"aXbXc", u"x"}},
        {u"*c?", {}},
        {u"abc?", {}},
        {u"b.MU?", {u"B.mus"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(folder + u"/" + c.pattern), c.names) << std::string(c.pattern.begin(), c.pattern.end());
}

// A pattern of many stars, as a command line can give, is matched without trying every way to place them.
TEST(FindFiles, APatternOfFortyStarsIsMatchedWithoutBacktrackingOverEveryChoice) {
    ScratchFolder temp;
    const std::string longName(200, 'a');
    temp.Write(longName, "");
    temp.Write(longName + "b", "");
    std::u16string stars;
    for (int i = 0; i < 40; ++i)
        stars += u"*a";
    const std::u16string folder = temp.WideFile("");
    const std::u16string wide(longName.begin(), longName.end());
    EXPECT_EQ(Names(folder + u"/" + stars + u"*b"), (std::vector<std::u16string>{wide + u"b"}));
    // No name ends in c, so a matcher that tried each placement of forty stars over 200 letters
    // would not finish in useful time.
    EXPECT_EQ(Names(folder + u"/" + stars + u"*c"), (std::vector<std::u16string>{}));
    // With no star at the end, the name must end in a, which drops the one ending in b.
    EXPECT_EQ(Names(folder + u"/" + stars), (std::vector<std::u16string>{wide}));
}
