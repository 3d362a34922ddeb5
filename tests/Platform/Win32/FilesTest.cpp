#include "Platform/Win32/Files.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class FilesTest : public CleanStateTest {
protected:
    ScratchFolder temp;
    std::u16string Path(const std::string& name) { return temp.WideFile(name); }
};

TEST_F(FilesTest, HandlesAreNeverZeroOrInvalidAndAClosedHandleIsRefused) {
    temp.Write("a", "abc");
    HANDLE first = CreateFileW(Path("a").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_NE(first, nullptr);
    ASSERT_TRUE(CloseHandle(first));
    HANDLE second = CreateFileW(Path("a").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    EXPECT_NE(second, first); // same slot, new generation

    char byte = 0;
    DWORD got = 1;
    EXPECT_FALSE(ReadFile(first, &byte, 1, &got, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EBADF));
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(CloseHandle(first));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_TRUE(ReadFile(second, &byte, 1, &got, nullptr));
    EXPECT_EQ(byte, 'a');
    EXPECT_TRUE(CloseHandle(second));
}

TEST_F(FilesTest, WritingBackStartsForAnOpenFileAndIsRefusedForAClosedOne) {
    HANDLE file = CreateFileW(Path("w").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
    EXPECT_TRUE(StartWritingBack(file));
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_EQ(temp.Read("w"), "abc");
    EXPECT_FALSE(StartWritingBack(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FilesTest, DispositionsAndFolders) {
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD error;
        const char* after;
    } cases[] = {
        {OPEN_EXISTING, false, false, ENOENT, nullptr},
        {OPEN_EXISTING, true, true, 0, "old"},
        {CREATE_NEW, true, false, EEXIST, "old"},
        {CREATE_NEW, false, true, 0, ""},
        {CREATE_ALWAYS, true, true, 0, ""},
        {OPEN_ALWAYS, false, true, 0, ""},
        {TRUNCATE_EXISTING, true, true, 0, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(temp.Path() / "f");
        if (c.exists)
            temp.Write("f", "old");
        HANDLE h = CreateFileW(Path("f").c_str(), GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.disposition;
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        } else {
            EXPECT_EQ(GetLastError(), c.error) << c.disposition;
        }
        EXPECT_EQ(std::filesystem::exists(temp.Path() / "f"), c.after != nullptr) << c.disposition;
        if (c.after) {
            EXPECT_EQ(temp.Read("f"), c.after) << c.disposition;
        }
    }
    EXPECT_EQ(CreateFileW(Path("").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EISDIR));
}

TEST_F(FilesTest, FilePointerStaysWithinTheStartAndTwoGigabytes) {
    temp.Write("p", "0123456789");
    HANDLE h = CreateFileW(Path("p").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 7u);
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_CURRENT), 9u);
    EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EINVAL));
    EXPECT_EQ(SetFilePointer(h, 0x7FFFFFFF, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EOVERFLOW));
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 9u); // a refused move leaves the position
    EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
    EXPECT_TRUE(SetEndOfFile(h));
    CloseHandle(h);
    EXPECT_EQ(temp.Read("p"), "0123");
}

TEST_F(FilesTest, MoveKeepsAnExistingTargetAndRenameOverReplacesIt) {
    temp.Write("from", "new");
    temp.Write("to", "old");
    EXPECT_FALSE(MoveFileW(Path("from").c_str(), Path("to").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EEXIST));
    EXPECT_EQ(temp.Read("to"), "old");
    EXPECT_TRUE(MoveFileExW(Path("from").c_str(), Path("to").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(temp.Read("to"), "new");
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "from"));
    EXPECT_TRUE(MoveFileW(Path("to").c_str(), Path("moved").c_str()));
    EXPECT_EQ(temp.Read("moved"), "new");
}

TEST_F(FilesTest, CopyOverwritesButNeverOntoItself) {
    temp.Write("src", "content");
    temp.Write("dst", "old and longer");
    EXPECT_FALSE(CopyFileW(Path("src").c_str(), Path("dst").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EEXIST));
    EXPECT_TRUE(CopyFileW(Path("src").c_str(), Path("dst").c_str(), FALSE));
    EXPECT_EQ(temp.Read("dst"), "content");
    std::filesystem::create_hard_link(temp.Path() / "src", temp.Path() / "link");
    EXPECT_FALSE(CopyFileW(Path("src").c_str(), Path("link").c_str(), FALSE));
    EXPECT_FALSE(CopyFileW(Path("src").c_str(), Path("src").c_str(), FALSE));
    EXPECT_EQ(temp.Read("src"), "content");
}

TEST_F(FilesTest, AttributesDeleteAndTemporaryNames) {
    temp.Write("x", "");
    EXPECT_EQ(GetFileAttributesW(Path("x").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_NE(GetFileAttributesW(Path("").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_TRUE(DeleteFileW(Path("x").c_str()));
    EXPECT_EQ(GetFileAttributesW(Path("x").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
    EXPECT_FALSE(DeleteFileW(Path("x").c_str()));

    WCHAR first[MAX_PATH], second[MAX_PATH];
    ASSERT_NE(GetTempFileNameW(Path("").c_str(), u"SCVX", 0, first), 0u);
    ASSERT_NE(GetTempFileNameW(Path("").c_str(), u"SCV", 0, second), 0u);
    std::filesystem::path made(std::u16string(first).c_str());
    EXPECT_EQ(made.parent_path(), temp.Path());
    EXPECT_EQ(made.filename().string().substr(0, 3), "SCV");
    EXPECT_EQ(made.extension(), ".tmp");
    EXPECT_TRUE(std::filesystem::exists(made));
    EXPECT_EQ(std::filesystem::file_size(made), 0u);
    EXPECT_NE(std::u16string(first), std::u16string(second));
    // Readable by its owner alone, whatever the process's mask allows.
    const mode_t mask = ::umask(0);
    WCHAR open[MAX_PATH];
    const bool madeOpen = GetTempFileNameW(Path("").c_str(), u"SCV", 0, open) != 0;
    ::umask(mask);
    ASSERT_TRUE(madeOpen);
    struct stat info {};
    ASSERT_EQ(::stat(std::filesystem::path(std::u16string(open).c_str()).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    WCHAR named[MAX_PATH];
    EXPECT_EQ(GetTempFileNameW(Path("").c_str(), u"ab", 0x1A2B, named), 0x1A2Bu);
    EXPECT_EQ(std::u16string(named), Path("ab1A2B.tmp"));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "ab1A2B.tmp"));
    EXPECT_EQ(GetTempFileNameW(Path("missing").c_str(), u"SCV", 0, named), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
}

// A temporary file is opened again by its name (written, then read back); in a temporary folder others may write to,
// its name may meanwhile lead elsewhere. Such a name is opened only when it is still a plain file of this user's
// own with no second name: never through a link put in its place (the link's target stays as it was), never a hard
// link to another file, never a file another user put there. A file of this user's put in its place by a rename
// (a writer that writes beside and renames) is opened.
TEST_F(FilesTest, ATemporaryNameIsNeverOpenedThroughWhatWasPutInItsPlace) {
    temp.Write("victim", "keep");
    const std::filesystem::path victim = temp.Path() / "victim";
    auto openTemp = [](const WCHAR* name, DWORD access, DWORD disposition) {
        HANDLE h = CreateFileW(name, access, 0, nullptr, disposition, 0, nullptr);
        const bool opened = h != INVALID_HANDLE_VALUE;
        if (opened)
            CloseHandle(h);
        return opened;
    };
    enum class Planted { Nothing, Link, HardLink, OtherUsers, OwnRenamed, Removed };
    struct Case {
        Planted planted;
        bool opens;
    };
    for (const Case& c :
         {Case{Planted::Nothing, true}, Case{Planted::Link, false}, Case{Planted::HardLink, false},
          Case{Planted::OtherUsers, false}, Case{Planted::OwnRenamed, true}, Case{Planted::Removed, true}}) {
        WCHAR name[MAX_PATH];
        ASSERT_NE(GetTempFileNameW(Path("").c_str(), u"SCV", 0, name), 0u);
        const std::filesystem::path made(std::u16string(name).c_str());
        switch (c.planted) {
        case Planted::Nothing:
            break;
        case Planted::Link:
            std::filesystem::remove(made);
            std::filesystem::create_symlink(victim, made);
            break;
        case Planted::HardLink:
            std::filesystem::remove(made);
            std::filesystem::create_hard_link(victim, made);
            break;
        case Planted::OtherUsers:
            if (::geteuid() != 0)
                continue; // only the superuser can give a file away
            ASSERT_EQ(::chown(made.c_str(), 65534, 65534), 0);
            break;
        case Planted::OwnRenamed:
            temp.Write("beside", "new");
            std::filesystem::rename(temp.Path() / "beside", made);
            break;
        case Planted::Removed:
            std::filesystem::remove(made);
            break;
        }
        const int planted = static_cast<int>(c.planted);
        EXPECT_EQ(openTemp(name, GENERIC_WRITE, CREATE_ALWAYS), c.opens) << planted;
        EXPECT_EQ(openTemp(name, GENERIC_READ, OPEN_EXISTING), c.opens) << planted;
        EXPECT_EQ(temp.Read("victim"), "keep") << planted;
        if (c.opens) {
            EXPECT_EQ(std::filesystem::file_size(made), 0u) << planted;
        }
        std::filesystem::remove(made);
    }
    // A name the program did not make for a temporary file is opened as any other.
    std::filesystem::create_symlink(victim, temp.Path() / "own-link");
    EXPECT_TRUE(openTemp(Path("own-link").c_str(), GENERIC_READ, OPEN_EXISTING));
}

// A temporary file made open is written through the descriptor it was made with: a link put in place of its name
// meanwhile changes nothing of it, and nothing is written through the link.
TEST_F(FilesTest, ATemporaryFileMadeOpenIsWrittenThroughItsOwnDescriptor) {
    temp.Write("victim", "keep");
    WCHAR name[MAX_PATH];
    HANDLE file = CreateTempFileW(Path("").c_str(), u"SCV", name);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::filesystem::path made(std::u16string(name).c_str());
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The name moved aside and a link planted in its place: the writes still reach the file that was made.
    std::filesystem::rename(made, temp.Path() / "moved");
    std::filesystem::create_symlink(temp.Path() / "victim", made);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_EQ(temp.Read("moved"), "abc");
    EXPECT_EQ(temp.Read("victim"), "keep");
    EXPECT_EQ(CreateTempFileW(Path("missing").c_str(), u"SCV", name), INVALID_HANDLE_VALUE);
}

TEST_F(FilesTest, TempPathEndsWithASeparatorAndReportsTheSizeNeeded) {
    WCHAR buffer[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, buffer);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(buffer[length - 1], u'/');
    WCHAR tiny[1];
    EXPECT_EQ(GetTempPathW(1, tiny), length + 1);
}

// A writer's file beside its target is its own: a fresh name nobody can foresee, never a link or a file that was
// there; the target's folder and name start it, so that the leftovers of ended writers are found.
TEST_F(FilesTest, AFileBesideIsMadeExclusivelyUnderAFreshName) {
    temp.Write("victim", "kept");
    WCHAR first[MAX_PATH], second[MAX_PATH];
    HANDLE a = CreateFileBesideW(Path("doc").c_str(), first);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    HANDLE b = CreateFileBesideW(Path("doc").c_str(), second);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    const std::filesystem::path made(std::u16string(first).c_str()), other(std::u16string(second).c_str());
    EXPECT_NE(made, other);
    EXPECT_EQ(made.parent_path(), temp.Path());
    EXPECT_EQ(made.filename().string().substr(0, 5), "doc.~");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(made)));
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(a, "new", 3, &written, nullptr));
    EXPECT_TRUE(CloseHandle(a));
    EXPECT_TRUE(CloseHandle(b));
    EXPECT_EQ(temp.Read(made.filename().string()), "new");
    EXPECT_EQ(temp.Read("victim"), "kept");

    // Only a name: nothing is made.
    WCHAR name[MAX_PATH];
    ASSERT_TRUE(GetNameBesideW(Path("doc").c_str(), name));
    const std::filesystem::path named(std::u16string(name).c_str());
    EXPECT_EQ(named.parent_path(), temp.Path());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(named)));
    EXPECT_NE(named, made);

    // A folder that is not there, and a name that does not fit the path's room.
    EXPECT_EQ(CreateFileBesideW(Path("missing/doc").c_str(), name), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
    const std::string longName(250 - temp.Path().string().size(), 'n');
    EXPECT_EQ(CreateFileBesideW(Path(longName).c_str(), name), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(GetNameBesideW(Path(longName).c_str(), name));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp.Path()))
        ++files;
    EXPECT_EQ(files, 3u) << "victim and the two files made";
}

// A link planted where a whole-file write puts its new content leads nowhere: the file is replaced, the link's
// target is not written.
TEST_F(FilesTest, AWholeFileWriteNeverWritesThroughAPlantedLink) {
    temp.Write("victim", "kept");
    temp.Write("settings", "old");
    // The names the writer used to take: this process's number and a count from 0.
    const std::string pid = std::to_string(::getpid());
    for (int n = 0; n < 1000; ++n)
        std::filesystem::create_symlink(temp.Path() / "victim",
                                        temp.Path() / ("settings.~" + pid + "-" + std::to_string(n)));
    ASSERT_TRUE(WriteWholeFile(Path("settings").c_str(), "new", 3));
    EXPECT_EQ(temp.Read("settings"), "new");
    EXPECT_FALSE(std::filesystem::is_symlink(temp.Path() / "settings"));
    EXPECT_EQ(temp.Read("victim"), "kept");
}
