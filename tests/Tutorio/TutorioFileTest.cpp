/*
 * Checks the File class against real files in a scratch folder, from path handling through reading
 * and writing to deletion, and then a few free helpers. A File is built from a path and opened
 * separately, so many tests use one that was never opened or whose target does not exist. Content
 * is usually prepared or verified through the scratch folder, independently of the class under
 * test. Position matters in the read and write tests, since each call continues where the previous
 * one stopped.
 */
#include "Tutorio/TutorioFile.h"

#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <string>

namespace {

class TutorioFileTest : public CleanStateTest {
protected:
    // Builds the object from a path and opens nothing, so it also serves for files that are
    // missing or yet to be created.
    Tutorio::File At(const char* name) const { return Tutorio::File(folder.File(name).c_str()); }
    ScratchFolder folder;
};

TEST_F(TutorioFileTest, PathsLoseTrailingBackslashesAndTakeTheirDrive) {
    // The literal ends in two backslashes and both are removed. The drive letter in the path
    // overrides the 5 passed in; the relative path below has none and keeps the 5.
    Tutorio::File file("C:\\music\\scores\\\\", 5, 9);
    EXPECT_STREQ(file.GetPath().GetText(), "C:\\music\\scores");
    EXPECT_EQ(file.GetDrive(), 'C');
    EXPECT_EQ(file.GetTag(), 9);
    Tutorio::File plain("scores/a.ini", 5, 9);
    EXPECT_EQ(plain.GetDrive(), 5);
    // A child path is joined with a slash, even when the parent looks like a file, and the tag 9
    // comes from the parent.
    Tutorio::File inside(plain, "b.txt");
    EXPECT_STREQ(inside.GetPath().GetText(), "scores/a.ini/b.txt");
    EXPECT_EQ(inside.GetTag(), 9);
}

TEST_F(TutorioFileTest, PathParts) {
    Tutorio::CharString out;
    struct Case {
        const char* path;
        const char* folder;
        const char* base;
        const char* extension;
    };
    // The dot in "dir.v2" belongs to the folder and must not count as an extension. With no dot in
    // the name, Extension returns the whole path, so callers cannot test for an empty result.
    // BaseName drops the last extension alone, and a colon separates like a slash but is not kept
    // in the folder part.
    for (const Case& c : {Case{"dir.v2/name", "dir.v2", "name", "dir.v2/name"},
                          {"dir/name.tar.gz", "dir", "name.tar", ".gz"},
                          {"C:file.txt", "C", "file", ".txt"},
                          {"plain", "", "plain", "plain"}}) {
        Tutorio::File::FolderPart(out, c.path);
        EXPECT_STREQ(out.GetText(), c.folder) << c.path;
        Tutorio::File::BaseName(out, c.path);
        EXPECT_STREQ(out.GetText(), c.base) << c.path;
        Tutorio::File::Extension(out, c.path);
        EXPECT_STREQ(out.GetText(), c.extension) << c.path;
    }
    Tutorio::File("a\\b\\c.txt").GetName(out);
    EXPECT_STREQ(out.GetText(), "c.txt");
}

TEST_F(TutorioFileTest, ReadLineReportsEachLineEnd) {
    folder.Write("lines", "a\r\nb\rc\nd\n\re");
    Tutorio::File file = At("lines");
    ASSERT_TRUE(file.OpenRead());
    Tutorio::CharString line;
    int32_t end = 0;
    struct Expect {
        const char* text;
        int32_t end;
    };
    // A line feed followed by a carriage return also counts as one line end, reported like CRLF;
    // otherwise an empty line would appear between d and e. The last line has no end and reports
    // -1, yet the read still succeeds.
    for (const Expect& e : {Expect{"a", Tutorio::kLineEndCRLF},
                            {"b", Tutorio::kLineEndCR},
                            {"c", Tutorio::kLineEndLF},
                            {"d", Tutorio::kLineEndCRLF},
                            {"e", -1}}) {
        ASSERT_TRUE(file.ReadLine(line, &end)) << e.text;
        EXPECT_STREQ(line.GetText(), e.text);
        EXPECT_EQ(end, e.end) << e.text;
    }
    // At the end of the file the call fails and clears the line, so the "e" read before does not
    // linger.
    EXPECT_FALSE(file.ReadLine(line, &end));
    EXPECT_TRUE(line.IsEmpty());
}

TEST_F(TutorioFileTest, LongLinesAreReadWhole) {
    std::string longLine(10000, 'x');
    folder.Write("long", longLine + "\n");
    Tutorio::File file = At("long");
    ASSERT_TRUE(file.OpenRead());
    Tutorio::CharString line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line.GetLength(), 10000);
}

TEST_F(TutorioFileTest, WritingNumbersLinesAndInsertedText) {
    Tutorio::File file = At("out");
    ASSERT_TRUE(file.OpenWrite());
    EXPECT_TRUE(file.WriteLine("one", Tutorio::kLineEndCRLF2));
    EXPECT_TRUE(file.WriteLine("two", Tutorio::kLineEndLF));
    EXPECT_TRUE(file.WriteLine("three", Tutorio::kLineEndCR));
    EXPECT_TRUE(file.WriteLine("four", Tutorio::kLineEndNone));
    // "one" and its CRLF fill offsets 0 to 4, so offset 5 is the start of "two". The rest of the
    // file moves up by three bytes, and writing then goes on at the end, which is why 42 follows
    // "four".
    EXPECT_TRUE(file.InsertText("[x]", 5));
    EXPECT_TRUE(file.Printf("%d", 42));
    file.Close();
    EXPECT_EQ(folder.Read("out"), "one\r\n[x]two\nthree\rfour42");

    ASSERT_TRUE(file.OpenAppend());
    int32_t fixed = 0x00031234; // 3 and a fraction; 0x1234 / 0x4000 = 0
    file.Write(&fixed, 4);
    int32_t quarter = int32_t(0xFFFFC000u); // -1 and -0x4000 / 0x4000 = -1
    file.Write(&quarter, 4);
    // The text written first is 24 bytes long, so the two values lie at 24 and 28 and the length
    // becomes 32. The file opened for appending must also allow seeking and reading. A third read
    // starts at 32 and fails.
    ASSERT_TRUE(file.Seek(24));
    int32_t v = 0;
    EXPECT_TRUE(file.ReadFixedRounded(v));
    EXPECT_EQ(v, 3);
    EXPECT_TRUE(file.ReadFixedRounded(v));
    EXPECT_EQ(v, -2);
    EXPECT_FALSE(file.ReadFixedRounded(v));
    EXPECT_EQ(file.GetLength(), 32);
    file.Close();
    // A closed file answers with harmless values: nothing read, position 0 and end of file, so a
    // loop that reads until the end stops.
    EXPECT_EQ(file.Read(&v, 4), 0);
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_TRUE(file.IsEOF());
}

TEST_F(TutorioFileTest, SeekToLineStartFindsThePreviousLineEnd) {
    folder.Write("lines", "first\r\nsecond\nthird");
    Tutorio::File file = At("lines");
    ASSERT_TRUE(file.OpenRead());
    // The lines start at 0, 7 and 14, so offset 17 lies inside "third".
    ASSERT_TRUE(file.Seek(17));
    EXPECT_TRUE(file.SeekToLineStart());
    EXPECT_EQ(file.Tell(), 14);
    // At the start of a line the line end before it is skipped: the previous line's start.
    EXPECT_TRUE(file.SeekToLineStart());
    EXPECT_EQ(file.Tell(), 7);
    // From offset 7 the CRLF just before is skipped and no earlier line end exists. The call then
    // fails and leaves the position alone; it does not go to 0, so a caller walking backwards has
    // to handle the first line itself.
    EXPECT_FALSE(file.SeekToLineStart());
    EXPECT_EQ(file.Tell(), 7);
    ASSERT_TRUE(file.Seek(3));
    EXPECT_FALSE(file.SeekToLineStart()) << "no line end before the first line";
    EXPECT_EQ(file.Tell(), 3);
}

TEST_F(TutorioFileTest, FileSystemOperations) {
    Tutorio::File sub = At("sub");
    EXPECT_TRUE(sub.CreateFolder());
    EXPECT_TRUE(sub.IsFolder());
    EXPECT_TRUE(sub.PathExists());
    EXPECT_FALSE(sub.FileExists());
    EXPECT_TRUE(sub.VolumeReady());
    folder.Write("source", "12345");
    Tutorio::File source = At("source");
    Tutorio::File copy(sub, "copy");
    // The result is the number of bytes copied. For a missing source it is 0, and the error code
    // is read from the target object.
    EXPECT_EQ(copy.CopyFrom(source), 5);
    EXPECT_EQ(folder.Read("sub/copy"), "12345");
    Tutorio::File missing = At("missing");
    EXPECT_EQ(copy.CopyFrom(missing), 0);
    EXPECT_NE(copy.GetLastError(), 0);
    EXPECT_FALSE(missing.Rename(folder.File("other").c_str()));
    EXPECT_TRUE(copy.Rename(folder.File("moved").c_str()));
    EXPECT_STREQ(copy.GetPath().GetText(), folder.File("sub/copy").c_str()) << "the object keeps its old path";
    // Since the object keeps its old path, it now names a file that is gone; the renamed file
    // needs a new object.
    EXPECT_FALSE(copy.FileExists());
    Tutorio::File moved = At("moved");
    EXPECT_TRUE(moved.Delete());
    EXPECT_FALSE(moved.Delete());
    // The name alone does not decide: a dot file that does not exist is not hidden, and becomes so
    // once it has been created.
    EXPECT_FALSE(At(".hidden").IsHidden());
    folder.Write(".hidden", "");
    EXPECT_TRUE(At(".hidden").IsHidden());
}

TEST_F(TutorioFileTest, DeleteOnCloseTravelsWithAssignment) {
    folder.Write("temp", "x");
    {
        Tutorio::File first = At("temp");
        // The file is never opened here; the end of the block triggers the deletion. All three
        // objects live until then, and the check inside the block shows that neither assigning nor
        // copying deletes it early.
        first.SetDeleteOnClose(true);
        Tutorio::File second;
        second = first;
        Tutorio::File copy(second);
        EXPECT_TRUE(copy.FileExists());
    }
    EXPECT_FALSE(std::filesystem::exists(folder.File("temp")));
}

// Only network addresses are fetched (the transfer itself is tested with the platform's download); a refused one
// leaves no target behind.
TEST_F(TutorioFileTest, ADownloadOfAFileOrOtherSchemeIsRefusedAndLeavesNothing) {
    // The source really exists, so the refusal comes from the scheme and not from a missing file.
    folder.Write("remote.bin", std::string(5000, 'r'));
    Tutorio::File target = At("target.bin");
    EXPECT_FALSE(Tutorio::DownloadToFile(target, ("file://" + folder.File("remote.bin")).c_str()))
        << "only http and https";
    EXPECT_FALSE(std::filesystem::exists(folder.File("target.bin"))) << "no partial or empty target";
    folder.Write("target.bin", "old");
    // The target holds old content this time, and a refused download removes that too. A caller
    // must not pass a file it wants to keep.
    EXPECT_FALSE(Tutorio::DownloadToFile(target, ""));
    EXPECT_FALSE(std::filesystem::exists(folder.File("target.bin")));
    EXPECT_FALSE(Tutorio::DownloadToFile(target, "ftp://127.0.0.1/none")) << "only http and https";
    EXPECT_FALSE(std::filesystem::exists(folder.File("target.bin")));
}

TEST_F(TutorioFileTest, SmallHelpers) {
    Tutorio::CharString today;
    Tutorio::TodayText(today);
    EXPECT_GE(today.GetLength(), 12);
    EXPECT_LE(today.GetLength(), 20);
    EXPECT_GT(Tutorio::Now(), 1600000000);
    EXPECT_GE(Tutorio::Delay(2), 0);
    Tutorio::ShowTextAlert(0, "100% %s %n");
    // This has to be an ASSERT, because the next line indexes the first message and would read
    // past an empty list.
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(u"100% %s %n"), std::u16string::npos) << "the text is never a format";
    // A condition that holds shows nothing, so the count stays at the one message from the alert.
    Tutorio::AssertTrue(true, "quiet");
    EXPECT_EQ(ui->messages.size(), 1u);
}

} // namespace
