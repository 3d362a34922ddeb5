/*
 * Exercises kvFile as one interface over disk files and memory files, together with the path
 * helpers, copying and special folders. The scheme of the path or an explicit kind picks the
 * implementation, and seeking, sizes and truncating are then checked on both. Copying a kvFile
 * treats its parts differently: memory data is shared, the open state is not carried over, and the
 * delete-on-close duty moves to the copy. Disk tests work in the fixture's scratch folder, while
 * the progress callback keeps its results in globals that outlive a test.
 */
#include "Tutorio/kvFile.h"

#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using kvLib::CharString;
using kvLib::kvFile;

class kvFileLayerTest : public CleanStateTest {
protected:
    ScratchFolder folder;
};

// The cast is unchecked, so f must be a memory file; with a disk file the behaviour is undefined.
int32_t Blocks(const kvFile& f) {
    return static_cast<kvLib::kvMemFileImpl*>(f.Impl())->BlockCount();
}

TEST_F(kvFileLayerTest, SchemesChooseTheImplementation) {
    folder.Write("disk.txt", "on disk");
    kvFile viaScheme(("file://" + folder.File("disk.txt")).c_str());
    EXPECT_EQ(viaScheme.GetKind(), 0);
    EXPECT_EQ(std::string(viaScheme.GetPath().GetText()), folder.File("disk.txt"));
    ASSERT_TRUE(viaScheme.OpenRead());
    CharString text;
    EXPECT_EQ(viaScheme.ReadString(text, 100), 7);
    EXPECT_STREQ(text.GetText(), "on disk");

    for (const char* name : {"mem://anything", "http://host/x", "https://host/y", "ftp://host/z"}) {
        kvFile f(name);
        EXPECT_EQ(f.GetKind(), 1) << name;
        EXPECT_TRUE(f.Exists()) << "a memory file exists from the start: " << name;
    }
    // A kind of 5 ends up as a disk file, and a kind of 1 gives a memory file without any scheme.
    // An empty path gets the kind -2, and its position and size are both -1.
    EXPECT_EQ(kvFile("plain.txt", 5).GetKind(), 0);
    EXPECT_EQ(kvFile("named", 1).GetKind(), 1);
    EXPECT_EQ(kvFile("").GetKind(), -2);
    EXPECT_EQ(kvFile("").Tell(), -1);
    EXPECT_EQ(kvFile("").GetSize(), -1);
}

TEST_F(kvFileLayerTest, TrailingBackslashesAreDropped) {
    EXPECT_STREQ(kvFile("dir\\sub\\\\\\").GetPath().GetText(), "dir\\sub");
    EXPECT_STREQ(kvFile("mem://x\\").GetPath().GetText(), "mem://x");
    // A path made of backslashes alone shrinks to nothing.
    EXPECT_STREQ(kvFile("\\\\").GetPath().GetText(), "");
    kvFile folderFile(folder.Path().string().c_str());
    EXPECT_EQ(std::string(kvFile(folderFile, "a.wav").GetPath().GetText()), folder.File("a.wav"));
}

TEST_F(kvFileLayerTest, PathHelpers) {
    EXPECT_STREQ(kvLib::FolderPart("C:\\a\\b.txt").GetText(), "C:\\a");
    // The colon counts as a separator and is dropped along with the name, so the result is C and
    // not C:.
    EXPECT_STREQ(kvLib::FolderPart("C:b.txt").GetText(), "C");
    EXPECT_STREQ(kvLib::FolderPart("b.txt").GetText(), "");
    EXPECT_STREQ(kvLib::NamePart("/x/y/b.txt").GetText(), "b.txt");
    // Only a dot after the last separator starts an extension; the one in x.y belongs to the
    // folder. ReplaceExtension follows the same rule and adds the new extension where there was
    // none.
    EXPECT_STREQ(kvLib::ExtensionPart("/x.y/b.TXT").GetText(), ".TXT");
    EXPECT_STREQ(kvLib::ExtensionPart("/x.y/b").GetText(), "");
    EXPECT_STREQ(kvLib::BaseNamePart("/x/song.mid").GetText(), "song");
    EXPECT_STREQ(kvLib::ReplaceExtension("/x/song.mid", ".wav").GetText(), "/x/song.wav");
    EXPECT_STREQ(kvLib::ReplaceExtension("/x.d/song", ".wav").GetText(), "/x.d/song.wav");
    EXPECT_STREQ(kvLib::JoinPath("/x", "a").GetText(), "/x/a");
    EXPECT_STREQ(kvLib::JoinPath("/x/", "a").GetText(), "/x/a");
    EXPECT_STREQ(kvLib::JoinPath("", "a").GetText(), "a");
    EXPECT_EQ(kvLib::DriveLetter("C:\\x"), 'C');
    EXPECT_EQ(kvLib::DriveLetter("/x"), 0);
}

TEST_F(kvFileLayerTest, MemoryFileGrowsByWholeBlocks) {
    kvFile f("mem://blocks");
    ASSERT_TRUE(f.Create());
    std::vector<uint8_t> bytes(20000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    EXPECT_EQ(f.Write(bytes.data(), 10000), 10000);
    // 10000 bytes take two blocks and 20000 take three, so with equal blocks and no spare one a
    // block holds at least 6667 and fewer than 10000 bytes.
    EXPECT_EQ(Blocks(f), 2);
    EXPECT_EQ(f.Write(bytes.data() + 10000, 10000), 10000);
    EXPECT_EQ(Blocks(f), 3);
    EXPECT_EQ(f.GetSize(), 20000);
    // The bytes from 8000 to 8200 have to straddle the first block boundary, so this offset must
    // move if the block size changes.
    ASSERT_TRUE(f.SeekAbsolute(8000));
    std::vector<uint8_t> back(200);
    EXPECT_EQ(f.Read(back.data(), 200), 200) << "across a block boundary";
    EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes.begin() + 8000));

    // Cutting below the position, which is 8200 after the read, pulls it back to the new end.
    EXPECT_TRUE(f.Truncate(10));
    EXPECT_EQ(f.GetSize(), 10);
    EXPECT_EQ(f.Tell(), 10);
    // Seeks outside the file succeed and are clamped to the range from 0 to the size: -5 goes to
    // 0, 50 goes to 10, and 100 back from 10 goes to 0.
    EXPECT_TRUE(f.SeekAbsolute(-5));
    EXPECT_EQ(f.Tell(), 0);
    EXPECT_TRUE(f.SeekAbsolute(50));
    EXPECT_EQ(f.Tell(), 10);
    EXPECT_TRUE(f.SeekRelative(-100));
    EXPECT_EQ(f.Tell(), 0);
    EXPECT_EQ(f.Read(back.data(), 200), 10);
    EXPECT_TRUE(f.IsEOF());
    f.Close();
    EXPECT_EQ(f.Read(back.data(), 1), 0) << "closed";
    EXPECT_FALSE(f.SeekAbsolute(0));
}

TEST_F(kvFileLayerTest, CopiesOfAMemoryFileShareItsData) {
    kvFile a("mem://shared");
    ASSERT_TRUE(a.Create());
    a.WriteString("abc");
    kvFile b(a);
    EXPECT_TRUE(b.IsClosed()) << "a copy starts closed";
    ASSERT_TRUE(b.OpenRead());
    CharString text;
    b.ReadString(text, 10);
    EXPECT_STREQ(text.GetText(), "abc");
    // Delete answers true although the open copy keeps the bytes, so the result does not say that
    // the data is gone. The second call, made after b has closed, does empty it: b can still be
    // opened, with a size of 0.
    EXPECT_TRUE(a.Delete()) << "deleting while the copy is open";
    // The first read left b at the end, so it must go back to see the same bytes again.
    b.SeekAbsolute(0);
    b.ReadString(text, 10);
    EXPECT_STREQ(text.GetText(), "abc") << "keeps the data";
    b.Close();
    EXPECT_TRUE(a.Delete());
    ASSERT_TRUE(b.OpenRead());
    EXPECT_EQ(b.GetSize(), 0);
}

TEST_F(kvFileLayerTest, MemoryFileReadsLines) {
    kvFile f("mem://lines");
    ASSERT_TRUE(f.Create());
    // Three line ends make four lines: \r\n, \n\r and a single \r. The last line needs no end of
    // its own.
    f.WriteString("a\r\nb\n\rc\rd");
    f.SeekAbsolute(0);
    CharString line;
    std::vector<std::string> lines;
    while (f.ReadLine(line))
        lines.push_back(line.GetText());
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(kvFileLayerTest, CreatingAnExistingFileEmptiesItAndKeepsItsPermissions) {
    folder.Write("keep.bin", "old contents");
    namespace fs = std::filesystem;
    // Mode 0640 differs from the 0644 that a new file gets under the common umask of 022, so
    // deleting the file and making another would show up here.
    fs::permissions(folder.File("keep.bin"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    kvFile f(folder.File("keep.bin").c_str());
    ASSERT_TRUE(f.Create());
    f.Close();
    EXPECT_EQ(fs::file_size(folder.File("keep.bin")), 0u);
    EXPECT_EQ(fs::status(folder.File("keep.bin")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(kvFileLayerTest, DiskFileSeeksSizesAndTruncates) {
    kvFile f(folder.File("seek.bin").c_str());
    ASSERT_TRUE(f.Create());
    f.WriteString("0123456789");
    EXPECT_EQ(f.GetSize(), 10);
    EXPECT_EQ(f.Tell(), 10) << "the size leaves the position where it was";
    EXPECT_TRUE(f.SeekAbsolute(-3));
    EXPECT_EQ(f.Tell(), 0);
    // The position goes to the new end even when it was before it: here from 0 to 4.
    EXPECT_TRUE(f.Truncate(4));
    EXPECT_EQ(f.Tell(), 4);
    EXPECT_EQ(f.GetSize(), 4);
    f.Close();
    EXPECT_EQ(folder.Read("seek.bin"), "0123");
    EXPECT_TRUE(f.IsEOF()) << "a closed file is at its end";
}

TEST_F(kvFileLayerTest, RenameMoveDeleteAndFind) {
    folder.Write("a.txt", "A");
    kvFile f(folder.File("a.txt").c_str());
    // Rename takes a bare name, keeps the folder and updates the object's own path, which the
    // later Delete and Exists rely on.
    EXPECT_TRUE(f.Rename(CharString("b.txt")));
    EXPECT_EQ(std::string(f.GetPath().GetText()), folder.File("b.txt"));
    EXPECT_TRUE(f.Exists());
    folder.Write("c.wav", "C");
    folder.Write(".hidden.txt", "H");
    std::filesystem::create_directory(folder.Path() / "sub.txt");
    std::vector<kvFile> found;
    // The pattern is the file object's own path. Only b.txt matches at first; when folders are
    // asked for, sub.txt joins it, while .hidden.txt stays out of both searches.
    EXPECT_TRUE(kvFile(folder.File("*.txt").c_str()).Find(found));
    ASSERT_EQ(found.size(), 1u) << "neither the hidden file nor the folder";
    EXPECT_STREQ(found[0].GetName().GetText(), "b.txt");
    found.clear();
    kvFile(folder.File("*.txt").c_str()).Find(found, true);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_TRUE(f.Delete());
    EXPECT_FALSE(f.Exists());

    kvFile m("mem://dir/x.bin");
    EXPECT_TRUE(m.Rename(CharString("y.bin")));
    EXPECT_STREQ(m.GetPath().GetText(), "mem://dir/y.bin");
}

int lastProgress = 0;
int progressCalls = 0;
// The answer 1 lets the copy go on. The user pointer is ignored, since the results go to the
// globals.
int Progress(int percent, void*) {
    lastProgress = percent;
    ++progressCalls;
    return 1;
}

TEST_F(kvFileLayerTest, CopiesBetweenMemoryAndDiskReportProgress) {
    kvFile mem("mem://src");
    ASSERT_TRUE(mem.Create());
    std::string text(30000, 'x');
    mem.WriteString(text.c_str());
    mem.Close();
    kvFile disk(folder.File("copy.bin").c_str());
    // The count is a global, so a repeated run of the test in one process would otherwise start
    // from the old number.
    progressCalls = 0;
    EXPECT_TRUE(disk.CopyFrom(mem, &Progress, nullptr));
    EXPECT_EQ(lastProgress, 100);
    EXPECT_GT(progressCalls, 2);
    EXPECT_EQ(folder.Read("copy.bin"), text);

    kvFile back("mem://back");
    EXPECT_TRUE(back.CopyFrom(disk, &Progress, nullptr));
    EXPECT_EQ(lastProgress, 100);
    ASSERT_TRUE(back.OpenRead());
    EXPECT_EQ(back.GetSize(), 30000);

    kvFile missing(folder.File("missing.bin").c_str());
    kvFile target("mem://t");
    EXPECT_FALSE(target.CopyFrom(missing, &Progress, nullptr));
    // A missing source is told to the callback as -1, in addition to the false result.
    EXPECT_EQ(lastProgress, -1);
}

TEST_F(kvFileLayerTest, DeleteOnCloseDutyGoesWithTheCopy) {
    folder.Write("temp.bin", "T");
    {
        // Made with new so that the original can be destroyed while its copy lives on. The copy
        // then removes the file when the block ends.
        kvFile* first = new kvFile(folder.File("temp.bin").c_str());
        first->SetDeleteOnClose(true);
        kvFile second(*first);
        delete first;
        EXPECT_TRUE(std::filesystem::exists(folder.File("temp.bin"))) << "the copy took the duty over";
    }
    EXPECT_FALSE(std::filesystem::exists(folder.File("temp.bin")));
}

TEST_F(kvFileLayerTest, SpecialFolders) {
    kvFile f("");
    // Kind 0 is the folder that holds test_Tutorio and kind 2 is the system's temporary folder; 8
    // and -1 lie outside the valid kinds.
    ASSERT_TRUE(kvLib::GetSpecialFolder(f, 0));
    EXPECT_TRUE(f.FolderExists());
    EXPECT_TRUE(std::filesystem::exists(std::string(f.GetPath().GetText()) + "/test_Tutorio"));
    ASSERT_TRUE(kvLib::GetSpecialFolder(f, 2));
    EXPECT_EQ(std::string(f.GetPath().GetText()), std::filesystem::temp_directory_path().string());
    EXPECT_FALSE(kvLib::GetSpecialFolder(f, 8));
    EXPECT_FALSE(kvLib::GetSpecialFolder(f, -1));
}

TEST_F(kvFileLayerTest, TheUsersSpecialFoldersFollowTheEnvironment) {
    std::filesystem::create_directory(folder.Path() / "Documents");
    ScopedEnvironment home("HOME", folder.Path().string().c_str());
    // Without XDG_DATA_HOME the data folder falls back to .local/share below HOME, which is what
    // kind 6 expects.
    ScopedEnvironment data("XDG_DATA_HOME", nullptr);
    const struct {
        int32_t kind;
        std::string path;
    } cases[] = {
        {3, folder.File("Documents")},
        {4, folder.File("Documents")},
        {7, folder.File("Documents")},
        {6, folder.File(".local/share")},
    };
    for (const auto& c : cases) {
        kvFile f("");
        ASSERT_TRUE(kvLib::GetSpecialFolder(f, c.kind)) << c.kind;
        EXPECT_EQ(std::string(f.GetPath().GetText()), c.path) << c.kind;
        EXPECT_EQ(f.GetKind(), kvLib::kvFileKindDisk);
    }
    // Declared after home, so it is destroyed first and the two changes to HOME end in reverse
    // order.
    ScopedEnvironment noHome("HOME", nullptr);
    kvFile kept("kept.txt");
    EXPECT_FALSE(kvLib::GetSpecialFolder(kept, 3));
    EXPECT_STREQ(kept.GetPath().GetText(), "kept.txt") << "a folder not found leaves the file as it was";
}

} // namespace
