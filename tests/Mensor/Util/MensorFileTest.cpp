/*
 * Runs MENSORFILE and the helpers around it against real files in a scratch folder: reading,
 * writing, copying, moving, replacing, temporary names, file choosers and writes that go through a
 * temporary file. An operation returns 0 or a MensorError code, and the object may also keep that
 * code in lastError and the system's error number, an errno value here, in win32Error. Copies of a
 * MENSORFILE take over the path and these fields but not the open handle. Boxes that the code
 * would show are collected in ui->messages.
 */
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/Files.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class MensorFileTest : public CleanStateTest {
protected:
    ScratchFolder temp;
    // Only builds the path: the file need not exist and is not opened.
    MENSORFILE At(const std::string& name) { return MENSORFILE(temp.WideFile(name).c_str()); }
    int32_t Position(MENSORFILE& file) { return file.TellOrMinusOne(); }
    // Counts the direct entries of the scratch folder, links and subfolders included, so that a
    // test can notice a temporary file left behind.
    size_t FilesInFolder() {
        size_t n = 0;
        for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(temp.Path()))
            ++n;
        return n;
    }
};

TEST_F(MensorFileTest, ReadingPastTheEndGivesMinus4WithThePartialCount) {
    temp.Write("four", "abcd");
    MENSORFILE file = At("four");
    ASSERT_EQ(file.Open(0), 0);
    char buffer[10] = {};
    // Starting at -1 shows that the count is written even when the read fails.
    int32_t got = -1;
    EXPECT_EQ(file.Read(buffer, 10, &got), MensorError::EndOfFile);
    EXPECT_EQ(got, 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(file.lastError, MensorError::EndOfFile);
    EXPECT_TRUE(file.IsAtEnd());
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(file.handle, nullptr);
}

TEST_F(MensorFileTest, AFailingReadBeforeTheEndGivesMinus3) {
    MENSORFILE file = At("w");
    ASSERT_EQ(file.Open(1), 0); // write only: the read fails at the start
    ASSERT_EQ(file.Write("12345678", 8), 0);
    // With 8 bytes ahead of the position, the failure cannot be explained by the end of the file
    // and has to be reported as a read error.
    ASSERT_EQ(file.Seek(0), 0);
    char buffer[10];
    int32_t got = -1;
    EXPECT_EQ(file.Read(buffer, 10, &got), MensorError::CannotRead);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(file.win32Error, static_cast<DWORD>(EBADF));
    EXPECT_FALSE(file.IsAtEnd());
    file.Close();
}

TEST_F(MensorFileTest, AFileWhosePositionCannotBeReadIsAtItsEnd) {
    temp.Write("four", "abcd");
    MENSORFILE file = At("four");
    ASSERT_EQ(file.Open(0), 0);
    EXPECT_FALSE(file.IsAtEnd());
    file.Close();
    // Closed: no position can be read, and no reader goes on.
    EXPECT_TRUE(file.IsAtEnd());
    EXPECT_EQ(file.lastError, MensorError::CannotTell);
}

TEST_F(MensorFileTest, OpenModes) {
    temp.Write("old", "old content");
    MENSORFILE writer = At("old");
    // Mode 1 empties an existing file as soon as it is opened.
    ASSERT_EQ(writer.Open(1), 0);
    EXPECT_EQ(temp.Read("old"), "");
    // A read of zero bytes succeeds even with a null buffer and on a handle that is open only for
    // writing.
    EXPECT_EQ(writer.Read(nullptr, 0), 0);
    writer.Close();

    MENSORFILE missing = At("missing");
    EXPECT_EQ(missing.Open(0), MensorError::CannotOpen);
    // A failed Open leaves INVALID_HANDLE_VALUE, whereas a closed or fresh object holds a null
    // handle. Code that asks whether a file is open has to allow for both.
    EXPECT_EQ(missing.handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(missing.lastError, MensorError::CannotOpen);
    EXPECT_EQ(missing.win32Error, static_cast<DWORD>(ENOENT));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "missing"));

    MENSORFILE both = At("both");
    // Mode 2 creates a missing file and allows reading as well as writing.
    ASSERT_EQ(both.Open(2), 0);
    ASSERT_EQ(both.Write("xyz", 3), 0);
    ASSERT_EQ(both.Seek(1), 0);
    char two[2];
    EXPECT_EQ(both.Read(two, 2), 0);
    EXPECT_EQ(std::string(two, 2), "yz");
    both.Close();

    MENSORFILE readOnly = At("both");
    ASSERT_EQ(readOnly.Open(0), 0);
    EXPECT_EQ(readOnly.WriteByte('a'), MensorError::CannotWrite);
    EXPECT_EQ(readOnly.lastError, MensorError::CannotWrite);
    readOnly.Close();

    // Modes outside 0 to 2 are refused even though the file exists.
    for (int mode : {-1, 3})
        EXPECT_EQ(At("both").Open(mode), MensorError::CannotOpen) << mode;
}

TEST_F(MensorFileTest, PositionLengthAndCutting) {
    temp.Write("data", "0123456789");
    MENSORFILE file = At("data");
    ASSERT_EQ(file.Open(0), 0);
    // The length has to be found without disturbing the reader, so the position set here must
    // still be 3 after GetLength.
    ASSERT_EQ(file.Seek(3), 0);
    int32_t length = 0;
    EXPECT_EQ(file.GetLength(length), 0);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(Position(file), 3);
    EXPECT_FALSE(file.IsAtEnd());
    EXPECT_EQ(file.Seek(-1), MensorError::CannotSeek);
    EXPECT_EQ(file.lastError, MensorError::CannotSeek);
    EXPECT_EQ(file.SetEndOfFile(), MensorError::EndOfFile); // read-only handle
    EXPECT_EQ(file.lastError, MensorError::CannotSeek);     // unchanged by the cut
    file.Close();

    ASSERT_EQ(file.Open(2), 0);
    file.Write("abcdef", 6);
    // The cut is made at the current position: of the six bytes written, going back to 2 leaves
    // "ab".
    file.Seek(2);
    EXPECT_EQ(file.SetEndOfFile(), 0);
    file.Close();
    EXPECT_EQ(temp.Read("data"), "ab");

    MENSORFILE closed = At("data");
    // The result is a position, so it has no room for an error code; -1 marks the failure and
    // lastError holds the reason.
    EXPECT_EQ(closed.TellOrMinusOne(), -1);
    EXPECT_EQ(closed.lastError, MensorError::CannotTell);
    EXPECT_EQ(closed.GetLength(length), MensorError::CannotSeek);
}

TEST_F(MensorFileTest, CloseFailureKeepsTheFirstCause) {
    MENSORFILE file = At("none");
    // Closing a file that was not opened is an error, not a no-op.
    EXPECT_EQ(file.Close(), MensorError::CannotClose);
    EXPECT_EQ(file.win32Error, static_cast<DWORD>(EBADF));
    // A nonzero win32Error stands for an earlier failure, and the failing Close must not replace
    // it with its own EBADF. The handle becomes null even so, and the stale value is not used
    // again.
    file.win32Error = 77;
    file.handle = INVALID_HANDLE_VALUE;
    EXPECT_EQ(file.Close(), MensorError::CannotClose);
    EXPECT_EQ(file.win32Error, 77u);
    EXPECT_EQ(file.handle, nullptr);
}

TEST_F(MensorFileTest, CopiesNeverShareTheOpenHandle) {
    temp.Write("data", "abc");
    MENSORFILE original = At("data");
    // Each field gets a value other than its default, so a field forgotten in the copy constructor
    // or the assignment shows up below. A new field should be added here and in the loop.
    original.fileType = 8;
    original.lastError = MensorError::EndOfFile;
    original.fileVersion = 0x11000292;
    original.platform = 1;
    original.product = 4;
    original.byteSwap = 1;
    original.ownedCopy = 1;
    original.win32Error = 2;
    // The copies made next still carry EndOfFile and 2, so a successful Open does not clear an
    // error recorded earlier.
    ASSERT_EQ(original.Open(0), 0);

    MENSORFILE copied(original);
    MENSORFILE assigned;
    assigned = original;
    for (MENSORFILE* copy : {&copied, &assigned}) {
        EXPECT_EQ(copy->handle, nullptr);
        EXPECT_EQ(copy->fileType, 8);
        EXPECT_EQ(copy->lastError, MensorError::EndOfFile);
        EXPECT_EQ(copy->fileVersion, 0x11000292u);
        EXPECT_EQ(copy->platform, 1);
        EXPECT_EQ(copy->product, 4);
        EXPECT_EQ(copy->byteSwap, 1);
        EXPECT_EQ(copy->ownedCopy, 1);
        EXPECT_EQ(copy->win32Error, 2u);
        EXPECT_TRUE(copy->SamePath(original));
        // The copy has nothing to close. Had it shared the handle, this would have closed the file
        // under the original, and the read below would fail.
        EXPECT_EQ(copy->Close(), MensorError::CannotClose);
    }
    // Assignment has to cope with an object being its own source without losing the path.
    assigned = assigned;
    EXPECT_TRUE(assigned.SamePath(original));

    char byte = 0;
    EXPECT_EQ(original.Read(&byte, 1), 0);
    EXPECT_EQ(byte, 'a');
    // Kept aside because AssignPath drops the handle without closing it; the caller has to close
    // the file itself, as the last line does.
    HANDLE open = original.handle;
    original.AssignPath(u"/elsewhere");
    EXPECT_EQ(original.handle, nullptr); // forgotten, not closed
    EXPECT_EQ(original.fileType, 0);
    EXPECT_TRUE(CloseHandle(open));
}

TEST_F(MensorFileTest, DefaultStateResetAndFolders) {
    MENSORFILE file(u"/x");
    file.fileType = 3;
    file.platform = 2;
    file.Reset();
    EXPECT_EQ(file.fileType, 0);
    // Platform and product start at -1, not 0, so an unset value differs from a stored 0.
    EXPECT_EQ(file.platform, -1);
    EXPECT_EQ(file.product, -1);
    EXPECT_EQ(file.PathLength(), 0);
    EXPECT_EQ(MENSORFILE::PathCapacity(), 260);

    SetDirectorySetting("LibDir", u"/lib/folder");
    EXPECT_EQ(std::u16string(MENSORFILE::ForFolder(kFolderLibraries).path), u"/lib/folder");
    EXPECT_EQ(std::u16string(MENSORFILE::ForFolder(kFolderTemp).path), std::u16string(TempFolderPath));
    // A folder number that has no path gives an empty file object instead of a failure.
    EXPECT_EQ(MENSORFILE::ForFolder(2).PathLength(), 0);
}

TEST_F(MensorFileTest, PathsKeepAtMost259Characters) {
    // 300 characters exceed the capacity of 260, which includes the terminator. Each way of
    // setting a path has to cut to 259, and silently: the test ends by checking that no box was
    // shown.
    std::u16string wide(300, u'w');
    std::string narrow(300, 'n');
    MENSORFILE set;
    set.SetPath(wide.c_str());
    MENSORFILE constructedWide(wide.c_str());
    MENSORFILE constructedAnsi(narrow.c_str());
    MENSORFILE ansi;
    ansi.SetPathAnsi(narrow.c_str());
    for (MENSORFILE* file : {&set, &constructedWide, &constructedAnsi, &ansi})
        EXPECT_EQ(file->PathLength(), 259);
    EXPECT_EQ(std::u16string(set.path), wide.substr(0, 259));
    // Index 258 is the last character kept; the terminator takes index 259.
    EXPECT_EQ(constructedAnsi.path[258], u'n');

    set.SetPath(u"/short");
    MENSORFILE same(u"/short");
    EXPECT_EQ(std::memcmp(set.path, same.path, sizeof set.path), 0); // nothing of the longer path stays behind
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(MensorFileTest, AnsiPathsGoThroughTheAnsiCodePage) {
    // The byte E9 stands for the same letter as U+00E9, so the path is really converted in both
    // directions here and not just widened and cut.
    MENSORFILE file("/Caf\xE9.mus");
    EXPECT_EQ(std::u16string(file.path), u"/Caf\u00E9.mus");
    char back[MAX_PATH];
    EXPECT_EQ(file.GetPathAnsi(back), 0);
    EXPECT_STREQ(back, "/Caf\xE9.mus");

    // The path does not fit into 4 bytes, so the buffer keeps its old text and the overrun is
    // reported once.
    char small[4] = "abc";
    file.GetPathAnsi(small, sizeof small);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(ui->messages.size(), 1u);
}

TEST_F(MensorFileTest, CopiesOutThatDoNotFitAreRefusedAndReported) {
    MENSORFILE file(u"/folder/name.mus");
    // Nine units hold eight characters and a terminator. The whole path of 16 characters is
    // refused and leaves the buffer alone, while "name.mus" fits exactly; with a size of 8 there
    // is no room for its terminator.
    WCHAR buffer[9] = u"unchange";
    EXPECT_FALSE(file.GetPath(buffer, 9));
    EXPECT_EQ(std::u16string(buffer), u"unchange");
    EXPECT_TRUE(file.GetFileName(buffer, 9));
    EXPECT_EQ(std::u16string(buffer), u"name.mus");
    EXPECT_FALSE(file.GetFileName(buffer, 8));
    EXPECT_EQ(file.GetFileName(), u"name.mus");
    WCHAR full[MAX_PATH];
    EXPECT_EQ(file.GetPathWide(full), 0);
    EXPECT_EQ(std::u16string(full), u"/folder/name.mus");
    EXPECT_EQ(ui->messages.size(), 1u); // the overrun report is shown once per run
}

TEST_F(MensorFileTest, FindFileName) {
    // A slash, a backslash and a drive colon each end the folder part, and a text without any of
    // them is a name as a whole.
    struct Case {
        const char16_t* text;
        const char16_t* name;
    } cases[] = {
        {u"/home/user/Score.mus", u"Score.mus"},
        {u"C:\\Music\\Score.mus", u"Score.mus"},
        {u"C:Score.mus", u"Score.mus"},
        {u"Score.mus", u"Score.mus"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(FindFileName(c.text)), c.name);
    WCHAR text[] = u"/a/b";
    // The result points into the text passed in, here at the 'b' at index 3, so it lives only as
    // long as that text.
    EXPECT_EQ(FindFileName(text), text + 3);
}

TEST_F(MensorFileTest, ExistenceAndAppending) {
    temp.Write("file", "");
    EXPECT_TRUE(At("file").Exists());
    // Exists means that something is there: a folder counts as well as a file.
    EXPECT_TRUE(FileExistsAtPath(temp.Path().u16string().c_str()));
    EXPECT_FALSE(At("missing").Exists());
    EXPECT_FALSE(MENSORFILE().Exists());
    EXPECT_FALSE(FileExistsAtPath(u""));

    MENSORFILE folder(temp.Path().u16string().c_str());
    // Appending adds the separator itself, but only if the path names an existing folder. The
    // missing and the empty path below therefore stay as they are, and no error is given.
    folder.AppendToPath(u"file");
    EXPECT_EQ(std::u16string(folder.path), temp.WideFile("file"));
    MENSORFILE missing = At("missing");
    missing.AppendToPath(u"x");
    EXPECT_EQ(std::u16string(missing.path), temp.WideFile("missing"));
    MENSORFILE empty;
    empty.AppendToPath(u"x");
    EXPECT_EQ(empty.PathLength(), 0);

    std::u16string longName(300, u'z');
    folder.SetPath(temp.Path().u16string().c_str());
    // The joined path is cut to 259 characters like any other, so a name that is too long comes
    // out shortened instead of being refused.
    folder.AppendToPath(longName.c_str());
    EXPECT_EQ(folder.PathLength(), 259);
}

TEST_F(MensorFileTest, PathsCompareExactly) {
    EXPECT_TRUE(SamePath(MENSORFILE(u"/a/Score.mus"), MENSORFILE(u"/a/Score.mus")));
    // The two kinds of separator count as equal, but letter case does not.
    EXPECT_TRUE(SamePath(MENSORFILE(u"/a\\Score.mus"), MENSORFILE(u"/a/Score.mus")));
    EXPECT_FALSE(SamePath(MENSORFILE(u"/a/score.mus"), MENSORFILE(u"/a/Score.mus")));
}

TEST_F(MensorFileTest, TemporaryNames) {
    // The temporary folder is pointed at the scratch folder, so the counts below see only what
    // this test makes.
    ASSERT_TRUE(SetProgramFolderPath(kFolderTemp, 0, temp.Path().u16string().c_str()));
    MENSORFILE made;
    // MakeTempName also creates the file, empty, which reserves the name.
    EXPECT_EQ(made.MakeTempName(), 0);
    std::filesystem::path madePath(std::u16string(made.path).c_str());
    EXPECT_EQ(madePath.parent_path(), temp.Path());
    EXPECT_EQ(madePath.filename().string().substr(0, 3), "SCV");
    ASSERT_TRUE(std::filesystem::exists(madePath));
    EXPECT_EQ(std::filesystem::file_size(madePath), 0u);

    MENSORFILE fresh;
    // DeleteTempName keeps the new name but leaves no file under it, so the only entry in the
    // folder is the one made above.
    EXPECT_EQ(fresh.DeleteTempName(), 0);
    EXPECT_GT(fresh.PathLength(), 0);
    EXPECT_FALSE(fresh.Exists());
    EXPECT_FALSE(fresh.SamePath(made));
    EXPECT_EQ(FilesInFolder(), 1u);

    MENSORFILE picked(u"/some/document.mus");
    // Kind 1 asks no dialog: the document path is replaced by a newly made temporary file.
    EXPECT_TRUE(picked.PickFile(1));
    EXPECT_TRUE(picked.Exists());

    // A temporary name that cannot be made leaves no stale path behind to be written over.
    ASSERT_TRUE(SetProgramFolderPath(kFolderTemp, 0, temp.WideFile("missing").c_str()));
    MENSORFILE failed(u"/some/document.mus");
    EXPECT_EQ(failed.MakeTempName(), MensorError::CannotOpen);
    EXPECT_EQ(failed.PathLength(), 0);
    EXPECT_EQ(failed.win32Error, static_cast<DWORD>(ENOENT));
    EXPECT_FALSE(failed.PickFile(1));
}

TEST_F(MensorFileTest, DeleteMoveAndCopy) {
    temp.Write("a", "A");
    temp.Write("b", "B");
    MENSORFILE a = At("a"), b = At("b"), c = At("c"), gone = At("gone");
    // MoveTo does not overwrite an existing target. The system error is stored in both objects so
    // that either can be used for the report, and lastError stays untouched.
    EXPECT_EQ(a.MoveTo(b), MensorError::RenameFailed);
    EXPECT_EQ(a.win32Error, static_cast<DWORD>(EEXIST));
    EXPECT_EQ(b.win32Error, static_cast<DWORD>(EEXIST));
    EXPECT_EQ(a.lastError, 0);
    EXPECT_EQ(temp.Read("b"), "B");
    // Unlike MoveTo, CopyTo does overwrite an existing target.
    EXPECT_EQ(a.CopyTo(b), 0);
    EXPECT_EQ(temp.Read("b"), "A");
    EXPECT_EQ(gone.CopyTo(c), MensorError::CopyFailed);
    // The error is read from the target here, although it is the source that is missing.
    EXPECT_EQ(c.win32Error, static_cast<DWORD>(ENOENT));
    EXPECT_EQ(a.MoveTo(c), 0);
    EXPECT_FALSE(a.Exists());
    EXPECT_EQ(temp.Read("c"), "A");
    EXPECT_EQ(c.Delete(), 0);
    // The second call has nothing left to delete. In contrast to a failed move, a failed delete is
    // recorded in lastError too.
    EXPECT_EQ(c.Delete(), MensorError::CannotDelete);
    EXPECT_EQ(c.lastError, MensorError::CannotDelete);
    EXPECT_EQ(c.win32Error, static_cast<DWORD>(ENOENT));
}

TEST_F(MensorFileTest, ReplaceFilePutsTheFileInPlaceOrLeavesTheTargetAlone) {
    struct Case {
        const char* source; // null: no source file
        const char* target; // the target's name; "sub/..." lies in a missing folder
        int result;
        const char* targetAfter; // null: no target file afterwards
        bool sourceKept;
    } cases[] = {
        {"new", "old", 0, "new", false},
        {nullptr, "old", MensorError::CannotReplace, "old", false},
        {"new", "missing/old", MensorError::CannotReplace, nullptr, true},
        {"new", "NEW", 0, "new", false}, // differs only in case: another file here
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so that files left by one case cannot change the result of
        // the next.
        ScratchFolder folder;
        if (c.source)
            folder.Write("new", c.source);
        if (std::string(c.target) == "old")
            folder.Write("old", "old");
        // This only builds paths; a source or target that was not written above stays missing.
        MENSORFILE source(folder.WideFile("new").c_str()), target(folder.WideFile(c.target).c_str());
        EXPECT_EQ(source.ReplaceFile(target), c.result) << c.target;
        EXPECT_EQ(std::filesystem::exists(folder.Path() / c.target), c.targetAfter != nullptr) << c.target;
        if (c.targetAfter) {
            EXPECT_EQ(folder.Read(c.target), c.targetAfter) << c.target;
        }
        EXPECT_EQ(std::filesystem::exists(folder.Path() / "new"), c.sourceKept) << c.target;
        // On failure both objects carry the same system error, while the code itself is only
        // returned and not stored in lastError.
        if (c.result) {
            EXPECT_NE(target.win32Error, 0u);
            EXPECT_EQ(source.win32Error, target.win32Error);
            EXPECT_EQ(source.lastError, 0);
        }
    }
    temp.Write("same", "kept");
    MENSORFILE same = At("same"), alias = At("same");
    // Replacing a file by itself must succeed without losing it; removing the target first would
    // delete the only copy.
    EXPECT_EQ(same.ReplaceFile(alias), 0);
    EXPECT_EQ(temp.Read("same"), "kept");
}

TEST_F(MensorFileTest, ReplaceFileAcrossFileSystemsGoesBesideTheTargetFirst) {
    std::error_code error;
    // The overload with an error code does not throw if the path cannot be examined, so the test
    // is skipped instead of failing.
    if (!std::filesystem::is_directory("/dev/shm", error))
        GTEST_SKIP() << "no second file system";
    ScratchFolder other("/dev/shm");
    other.Write("probe", "");
    temp.Write("probe", "");
    // A plain move without permission to copy fails with EXDEV exactly when the folders lie on
    // different file systems. If it succeeds, or fails for another reason, the case below cannot
    // be set up.
    if (MoveFileExW(other.WideFile("probe").c_str(), temp.WideFile("probe").c_str(), MOVEFILE_REPLACE_EXISTING) ||
        GetLastError() != EXDEV)
        GTEST_SKIP() << "/dev/shm is on the same file system";

    other.Write("new", "new");
    temp.Write("old", "old");
    // A file cannot be renamed onto a folder. The content can therefore still be copied beside the
    // target, and the failure comes at the final step, when there is a temporary file to clean up.
    std::filesystem::create_directory(temp.Path() / "dir");
    temp.Write("dir/inside", "x");
    // Taken after the probe and the folder are in place, so those entries are part of the count.
    size_t before = FilesInFolder();

    MENSORFILE source(other.WideFile("new").c_str()), ontoFolder = At("dir");
    EXPECT_EQ(source.ReplaceFile(ontoFolder),
              MensorError::CannotReplace); // the last step fails: nothing is left beside the target
    EXPECT_EQ(FilesInFolder(), before);
    EXPECT_EQ(temp.Read("dir/inside"), "x");
    EXPECT_TRUE(std::filesystem::exists(other.Path() / "new"));

    MENSORFILE target = At("old");
    // The source is gone afterwards although the system could not simply rename it, and the count
    // is unchanged because the new file takes the place of the old one.
    EXPECT_EQ(source.ReplaceFile(target), 0);
    EXPECT_EQ(temp.Read("old"), "new");
    EXPECT_FALSE(std::filesystem::exists(other.Path() / "new"));
    EXPECT_EQ(FilesInFolder(), before);

    // A move to the other file system is a copy and a delete, and still keeps an existing target.
    other.Write("moving", "moved");
    MENSORFILE moving(other.WideFile("moving").c_str()), existing = At("old"), fresh = At("fresh");
    EXPECT_EQ(moving.MoveTo(existing), MensorError::RenameFailed);
    EXPECT_EQ(temp.Read("old"), "new");
    EXPECT_EQ(moving.MoveTo(fresh), 0);
    EXPECT_EQ(temp.Read("fresh"), "moved");
    EXPECT_FALSE(std::filesystem::exists(other.Path() / "moving"));
}

TEST_F(MensorFileTest, TypedReadersSwapWithTheFlag) {
    // The file holds 0x1234 twice and 0x12345678 twice with the high byte first, 2 + 2 + 4 + 4 =
    // 12 bytes, so a further read runs into the end. The values expected without swapping assume a
    // little-endian machine.
    temp.Write("n", std::string("\x12\x34\x12\x34\x12\x34\x56\x78\x12\x34\x56\x78", 12));
    for (uint8_t swap : {0, 1}) {
        MENSORFILE file = At("n");
        file.byteSwap = swap;
        ASSERT_EQ(file.Open(0), 0);
        int16_t s16 = 0;
        uint16_t u16 = 0;
        int32_t s32 = 0;
        uint32_t u32 = 0;
        EXPECT_EQ(file.ReadInt16(s16), 0);
        EXPECT_EQ(file.ReadUInt16(u16), 0);
        EXPECT_EQ(file.ReadInt32(s32), 0);
        EXPECT_EQ(file.ReadUInt32(u32), 0);
        EXPECT_EQ(s16, swap ? 0x1234 : 0x3412);
        EXPECT_EQ(u16, swap ? 0x1234 : 0x3412);
        EXPECT_EQ(s32, swap ? 0x12345678 : 0x78563412);
        EXPECT_EQ(u32, swap ? 0x12345678u : 0x78563412u);
        EXPECT_EQ(file.ReadInt16(s16), MensorError::EndOfFile);
        file.Close();
    }
    uint16_t a = 0x1234;
    uint32_t b = 0x12345678;
    // -2 is FFFE in two's complement and becomes FEFF, so the sign bit is moved like any other bit
    // and not extended.
    int16_t c = -2;
    SwapBytes16(a);
    SwapBytes32(b);
    SwapBytes16(c);
    EXPECT_EQ(a, 0x3412);
    EXPECT_EQ(b, 0x78563412u);
    EXPECT_EQ(static_cast<uint16_t>(c), 0xFEFF);
}

// The program's dialogs as these tests see them: each dialog kind asked is kept, the set path is the choice.
class RecordedDialogs : public FileDialogServices {
public:
    bool RunFileDialog(HWND, const MENSORFILE& file, SCVLIST<MENSORFILE>& chosen, int dialogKind, bool, bool,
                       bool) override {
        kinds.push_back(dialogKind);
        if (!answer)
            return false;
        // Starting from a copy of the given file keeps its other fields, and only the path is
        // replaced by the answer.
        MENSORFILE one = file;
        one.SetPath(answer->c_str());
        return chosen.Append(one) >= 0;
    }
    std::vector<int> kinds;
    // No value stands for a cancelled dialog.
    std::optional<std::u16string> answer;
};

TEST_F(MensorFileTest, PickFileAsksTheDialogsAndBrowseForFolderTheBrowser) {
    RecordedDialogs dialogs;
    RegisterFileDialogs(&dialogs);
    dialogs.answer = temp.WideFile("chosen.mus");
    struct Case {
        int kind;
        // The number the dialog service is expected to receive for the kind passed to PickFile.
        int dialogKind;
    } cases[] = {{2, 133}, {3, 135}, {4, 112}};
    for (const Case& c : cases) {
        MENSORFILE file;
        EXPECT_TRUE(file.PickFile(c.kind));
        EXPECT_EQ(std::u16string(file.path), temp.WideFile("chosen.mus"));
        ASSERT_FALSE(dialogs.kinds.empty());
        EXPECT_EQ(dialogs.kinds.back(), c.dialogKind);
    }
    dialogs.answer.reset();
    // Cancelling returns false and leaves the path alone, so a caller can go on with the file it
    // had.
    MENSORFILE cancelled(u"/kept");
    EXPECT_FALSE(cancelled.PickFile(2));
    EXPECT_EQ(std::u16string(cancelled.path), u"/kept");
    size_t asked = dialogs.kinds.size();
    // Kinds outside 1 to 4 are refused before a dialog is asked, which the unchanged count
    // confirms.
    EXPECT_FALSE(cancelled.PickFile(0));
    EXPECT_FALSE(cancelled.PickFile(5));
    EXPECT_EQ(dialogs.kinds.size(), asked);

    // The buffer size has to be at least 260; a smaller one is refused before the user is asked
    // anything.
    EXPECT_EQ(BrowseForFolder(u"/start", 259, u"Title", nullptr), u"");
    EXPECT_TRUE(ui->folderQuestions.empty());
    // With no answer set the question counts as cancelled and gives an empty path. It is still
    // recorded, so the answered question that follows is the one at index 1.
    EXPECT_EQ(BrowseForFolder(u"/start", 260, u"Title", nullptr), u"");
    ui->folderAnswer = u"/chosen/folder";
    EXPECT_EQ(BrowseForFolder(u"/start", 260, u"Title", nullptr), u"/chosen/folder");
    ASSERT_EQ(ui->folderQuestions.size(), 2u);
    EXPECT_EQ(ui->folderQuestions[1].initial, u"/start");
    EXPECT_EQ(ui->folderQuestions[1].title, u"Title");
    // 260 characters need 261 units with the terminator, so the answer is refused as a whole
    // instead of being cut to a different folder.
    ui->folderAnswer = std::u16string(260, u'f');
    EXPECT_EQ(BrowseForFolder(u"/start", 260, u"Title", nullptr), u"");
}

// Without the program's dialogs a chooser is a fault of the process's set-up: the check fails, nothing is chosen.
TEST_F(MensorFileTest, AChooserWithoutTheProgramsDialogsFailsTheCheckAndChoosesNothing) {
    // Static so that the handler can count without capturing anything.
    static int failures;
    // A static is initialised only once per process, so the count is cleared for a run that
    // repeats the test.
    failures = 0;
    const CheckFailureHandler previous = SetCheckFailureHandler([](const char*, const char*, int) { ++failures; });
    MENSORFILE file(u"/kept");
    EXPECT_FALSE(ChooseFileToOpen(nullptr, file, DialogKind::OpenScore, 0));
    EXPECT_FALSE(ChooseFileToSave(nullptr, file, DialogKind::SaveScoreAs, 1));
    SCVLIST<MENSORFILE> files;
    EXPECT_FALSE(OpenFilesDialog(nullptr, file, files, DialogKind::OpenScore));
    // The previous handler comes back before the expectations, so later failures of a check are no
    // longer counted here.
    SetCheckFailureHandler(previous);
    // One failed check for each of the three choosers.
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(std::u16string(file.path), u"/kept");
    EXPECT_EQ(files.GetSize(), 0);
}

TEST_F(MensorFileTest, AWriteThroughATemporaryFileReplacesTheTargetOnlyWhenItSucceeds) {
    temp.Write("doc", "old");
    const int failed = WriteThroughTemporary(At("doc"), [](MENSORFILE& file) {
        // Seven characters, "new and", reach the temporary file before the callback reports its
        // failure, so the target would show it if the partial text were put in place.
        file.Write("new and cut", 7);
        return MensorError::CannotWrite;
    });
    EXPECT_EQ(failed, MensorError::CannotWrite);
    EXPECT_EQ(temp.Read("doc"), "old");
    EXPECT_EQ(FilesInFolder(), 1u) << "the temporary file is gone";
    EXPECT_EQ(WriteThroughTemporary(At("doc"), [](MENSORFILE& file) { return file.Write("new", 3); }), 0);
    EXPECT_EQ(temp.Read("doc"), "new");
    EXPECT_EQ(FilesInFolder(), 1u);
    // A target whose path leaves no room for the temporary name is not written.
    const std::string longName(255 - temp.Path().string().size(), 'n');
    // The folder, a separator and this name come to 256 characters: within the 259 that a path can
    // hold, but with only 3 left for a temporary name. The callback would succeed, so the error
    // comes from making the name.
    EXPECT_EQ(WriteThroughTemporary(At(longName), [](MENSORFILE&) { return 0; }), MensorError::CannotOpen);
}

// Whoever may write in the target's folder cannot make a save write elsewhere: a link or a file planted under the
// name a temporary file once had is neither written through nor put in the target's place.
TEST_F(MensorFileTest, AWriteThroughATemporaryFileNeverFollowsAPlantedLinkOrFile) {
    temp.Write("victim", "kept");
    temp.Write("doc", "old");
    temp.Write("other.part", "someone's");
    std::filesystem::create_symlink(temp.Path() / "victim", temp.Path() / "doc.part");
    // For "doc" the neighbouring name is a link to another file, for "other" it is an ordinary
    // file. The target "other" does not exist yet, so this round also covers writing a new file.
    for (const char* name : {"doc", "other"}) {
        EXPECT_EQ(WriteThroughTemporary(At(name), [](MENSORFILE& file) { return file.Write("new", 3); }), 0) << name;
        EXPECT_EQ(temp.Read(name), "new") << name;
        EXPECT_FALSE(std::filesystem::is_symlink(temp.Path() / name)) << name;
    }
    EXPECT_EQ(temp.Read("victim"), "kept");
    EXPECT_EQ(temp.Read("other.part"), "someone's");
    EXPECT_TRUE(std::filesystem::is_symlink(temp.Path() / "doc.part"));
    // The five entries are victim, doc, doc.part, other and other.part; a sixth would be a
    // temporary file that was not removed.
    EXPECT_EQ(FilesInFolder(), 5u) << "nothing left beside";
}

// A second name for a file's content is made only where nothing is: a link planted there is not written through.
TEST_F(MensorFileTest, KeepingContentNeverWritesThroughAnExistingName) {
    temp.Write("victim", "kept");
    temp.Write("doc", "content");
    std::filesystem::create_symlink(temp.Path() / "victim", temp.Path() / "copy");
    MENSORFILE doc = At("doc"), copy = At("copy");
    EXPECT_EQ(doc.KeepContentAs(copy), MensorError::CopyFailed);
    EXPECT_EQ(temp.Read("victim"), "kept");
    // The refusal leaves the link itself in place as well; the name is not cleared to make room
    // for the copy.
    EXPECT_TRUE(std::filesystem::is_symlink(temp.Path() / "copy"));
    // At a fresh name beside the file, the content is kept.
    MENSORFILE fresh;
    ASSERT_EQ(fresh.MakeNameBeside(doc), 0);
    EXPECT_EQ(doc.KeepContentAs(fresh), 0);
    // Only the file name is taken from the new path and looked up in the scratch folder, so this
    // also shows that the name was made in the same folder as the document.
    EXPECT_EQ(temp.Read(std::filesystem::path(std::u16string(fresh.path)).filename().string()), "content");
}
