/*
 * Checks reading and writing of lines and text, closing, existence, path encoding and the
 * read-only flag of kvFile on the disk. Contents are prepared or read back through the scratch
 * folder, so kvFile's reading and writing are not merely compared with each other. The text
 * helpers work only on an open file, and a file is closed before its contents on disk are
 * compared, because written bytes may still wait in the stream.
 */
#include "Tutorio/kvFile.h"

#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using kvLib::CharString;
using kvLib::kvFile;

class kvFileTest : public CleanStateTest {
protected:
    ScratchFolder folder;
};

// A carriage return and a line feed side by side, in either order, end one line; two line feeds
// end two. An empty last line ended by a single line feed answers false, just like the end of the
// file, while one ended by \r\n answers true.
TEST_F(kvFileTest, ReadLineTakesCrLfAndLfCrAsOneLineEnd) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::pair<std::string, bool>> reads; // each line read and its result, to the last read
    };
    const std::string longLine(600, 'q');
    const Case cases[] = {
        {"mixed ends", "a\r\nb\n\rc\rd", {{"a", true}, {"b", true}, {"c", true}, {"d", true}, {"", false}}},
        {"final line feed", "abc\n", {{"abc", true}, {"", false}}},
        {"no final line end", "abc", {{"abc", true}, {"", false}}},
        {"empty last line", "\n", {{"", false}}},
        {"empty line inside", "a\n\nb", {{"a", true}, {"", true}, {"b", true}, {"", false}}},
        {"two line feeds are two ends", "a\n\n", {{"a", true}, {"", false}}},
        {"a pair after an empty line", "\r\n", {{"", true}, {"", false}}},
        {"longer than one piece", longLine + "\nz", {{longLine, true}, {"z", true}, {"", false}}},
        {"empty file", "", {{"", false}}},
    };
    for (const Case& c : cases) {
        folder.Write("lines.txt", c.bytes);
        kvFile file(folder.File("lines.txt").c_str());
        ASSERT_TRUE(file.OpenRead()) << c.what;
        for (size_t i = 0; i < c.reads.size(); ++i) {
            // The old text shows that a read replaces the line even when it answers false.
            CharString line("stale");
            EXPECT_EQ(file.ReadLine(line), c.reads[i].second) << c.what << " read " << i;
            EXPECT_EQ(std::string(line.GetText()), c.reads[i].first) << c.what << " read " << i;
        }
    }
}

TEST_F(kvFileTest, TextHelpersNeedAnOpenFile) {
    kvFile file(folder.File("closed.txt").c_str());
    CharString text("keep");
    EXPECT_EQ(file.WriteString(CharString("x")), 0);
    EXPECT_FALSE(file.WriteLine(CharString("x")));
    EXPECT_EQ(file.ReadString(text, 4), 0);
    EXPECT_FALSE(file.ReadLine(text));
    // Looked at after both failed reads: the old text must not survive them.
    EXPECT_STREQ(text.GetText(), "");
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(kvFile("").OpenRead());
}

TEST_F(kvFileTest, WritesAndReadsBack) {
    kvFile file(folder.File("data.txt").c_str());
    ASSERT_TRUE(file.Create());
    EXPECT_EQ(file.WriteString(CharString("hello")), 5);
    EXPECT_TRUE(file.WriteLine(CharString(" world")));
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Exists());
    // WriteLine ends the line with a single line feed and no carriage return.
    EXPECT_EQ(folder.Read("data.txt"), "hello world\n");

    ASSERT_TRUE(file.OpenReadWrite());
    EXPECT_TRUE(file.WriteLine(CharString("more")));
    file.Close();
    EXPECT_EQ(folder.Read("data.txt"), "hello world\nmore\n") << "opened for writing at the end";

    ASSERT_TRUE(file.OpenRead());
    CharString text("a previous, longer text");
    EXPECT_EQ(file.ReadString(text, 5), 5);
    EXPECT_STREQ(text.GetText(), "hello");
    // Asking for more than is left gives what is left: 7 bytes of " world\n" and 5 of "more\n"
    // make 12. The text is replaced, not added to.
    EXPECT_EQ(file.ReadString(text, 100), 12);
    EXPECT_STREQ(text.GetText(), " world\nmore\n");
    EXPECT_EQ(file.ReadString(text, 4), 0);
    EXPECT_STREQ(text.GetText(), "");
    EXPECT_EQ(file.ReadString(text, -1), 0);
}

// Written bytes wait in the stream until the close: a device that takes none (a full disk) makes the close fail.
TEST_F(kvFileTest, BytesThatCannotReachTheDiskFailTheClose) {
    kvFile full("/dev/full");
    ASSERT_TRUE(full.OpenReadWrite());
    EXPECT_EQ(full.Write("RIFF", 4), 4);
    EXPECT_FALSE(full.Close());
    // The object counts as closed even though the close reported a failure.
    EXPECT_FALSE(full.IsOpen());
    kvFile fine(folder.File("fine.bin").c_str());
    ASSERT_TRUE(fine.Create());
    EXPECT_EQ(fine.Write("RIFF", 4), 4);
    EXPECT_TRUE(fine.Close());
}

TEST_F(kvFileTest, ExistsOnlyForFiles) {
    EXPECT_FALSE(kvFile(folder.Path().string().c_str()).Exists()) << "a folder";
    folder.Write("here.txt", "x");
    EXPECT_TRUE(kvFile(folder.File("here.txt").c_str()).Exists());
    EXPECT_FALSE(kvFile(folder.File("missing.txt").c_str()).Exists());
}

TEST_F(kvFileTest, EightBitPathsAreInTheAnsiCodePage) {
    // The byte E9 is the letter é in Windows-1252. The name on disk must hold the same letter in
    // UTF-8, where it takes two bytes.
    kvFile file((folder.Path().string() + "/caf\xE9.txt").c_str());
    ASSERT_TRUE(file.Create());
    file.Close();
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / std::filesystem::path(u8"caf\u00e9.txt")));
}

TEST_F(kvFileTest, ReadOnlyFlag) {
    folder.Write("ro.txt", "x");
    kvFile file(folder.File("ro.txt").c_str());
    EXPECT_FALSE(file.IsReadOnly());
    EXPECT_TRUE(file.SetReadOnly(true));
    EXPECT_TRUE(file.IsReadOnly());
    EXPECT_TRUE(file.SetReadOnly(false));
    EXPECT_FALSE(file.IsReadOnly());
}

} // namespace
