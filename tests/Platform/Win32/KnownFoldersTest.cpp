/*
 * Checks which folder GetKnownFolderPath answers for each kind of folder under a controlled
 * environment, along with the Win32-style calls for the temporary path, the program's file name
 * and the making of folders. The tests make real folders in a scratch folder, point HOME, TMPDIR
 * and the XDG variables where they need them through ScopedEnvironment objects, and compare the
 * UTF-16 answers. Several cases run in one process with changing variables, so an answer
 * remembered from an earlier call would fail here.
 */
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <optional>
#include <string>

namespace {

class KnownFoldersTest : public CleanStateTest {
protected:
    // gtest builds a new fixture object for each test; as a member, the scratch folder outlives
    // the ScopedEnvironment locals that point into it.
    ScratchFolder scratch;
};

TEST_F(KnownFoldersTest, HomeDocumentsAndDataFollowTheEnvironment) {
    // One home has a Documents folder and the other has none, because the answer depends on what
    // exists: the first gives with/Documents, the second the home folder itself.
    std::filesystem::create_directories(scratch.Path() / "with" / "Documents");
    std::filesystem::create_directories(scratch.Path() / "bare");
    const std::string with = scratch.File("with"), bare = scratch.File("bare");
    const std::u16string w = Utf8ToUtf16(with), b = Utf8ToUtf16(bare);
    // Trailing slashes are dropped, so "with//" answers as "with" does. The bytes C3 A9 in a
    // home's name come back as the single unit U+00E9. A variable set to an empty string counts as
    // unset, and XDG_DATA_HOME is enough for the data folder even without a HOME.
    const struct {
        std::optional<std::string> home, data; // unset when empty
        std::u16string expectHome, expectDocuments, expectData;
    } cases[] = {
        {with, {}, w, w + u"/Documents", w + u"/.local/share"},
        {with + "//", {}, w, w + u"/Documents", w + u"/.local/share"},
        {bare, "/srv/data/", b, b, u"/srv/data"},
        {"/nowhere/caf\xC3\xA9", {}, u"/nowhere/caf\u00E9", u"/nowhere/caf\u00E9", u"/nowhere/caf\u00E9/.local/share"},
        {{}, {}, u"", u"", u""},
        {"", "", u"", u"", u""},
        {{}, "/srv/data", u"", u"", u"/srv/data"},
    };
    for (const auto& c : cases) {
        // The optional keeps an unset variable (nullptr) apart from one set to "", so both are
        // really tried.
        ScopedEnvironment home("HOME", c.home ? c.home->c_str() : nullptr);
        ScopedEnvironment data("XDG_DATA_HOME", c.data ? c.data->c_str() : nullptr);
        const std::string shown = c.home.value_or("(unset)") + " " + c.data.value_or("(unset)");
        EXPECT_EQ(GetKnownFolderPath(KnownFolder::Home), c.expectHome) << shown;
        EXPECT_EQ(GetKnownFolderPath(KnownFolder::Documents), c.expectDocuments) << shown;
        EXPECT_EQ(GetKnownFolderPath(KnownFolder::AppData), c.expectData) << shown;
    }
}

TEST_F(KnownFoldersTest, TemporaryFolderIsTmpdirOrTmp) {
    // The two calls differ in the trailing slash: the known folder has none, while GetTempPathW
    // ends in exactly one. The root is the edge case, "/" in both forms and never "//".
    const struct {
        const char* tmpdir;
        std::u16string folder, tempPath;
    } cases[] = {
        {"/var/scratch/", u"/var/scratch", u"/var/scratch/"},
        {"/var/scratch", u"/var/scratch", u"/var/scratch/"},
        {"/", u"/", u"/"},
        {"", u"/tmp", u"/tmp/"},
        {nullptr, u"/tmp", u"/tmp/"},
    };
    for (const auto& c : cases) {
        ScopedEnvironment tmpdir("TMPDIR", c.tmpdir);
        const char* shown = c.tmpdir ? c.tmpdir : "(unset)";
        EXPECT_EQ(GetKnownFolderPath(KnownFolder::Temp), c.folder) << shown;
        WCHAR buffer[MAX_PATH];
        DWORD length = GetTempPathW(MAX_PATH, buffer);
        // Building the string from the returned length also checks that length: for "/tmp/" it
        // must be 5, without the NUL.
        EXPECT_EQ(std::u16string(buffer, length), c.tempPath) << shown;
    }
}

TEST_F(KnownFoldersTest, ProgramFolderHoldsTheRunningProgram) {
    std::u16string file = GetProgramFilePath();
    std::u16string folder = GetKnownFolderPath(KnownFolder::Program);
    ASSERT_FALSE(folder.empty());
    // The name of the test executable is written out here, so renaming the program means changing
    // this line.
    EXPECT_EQ(file, folder + u"/test_Platform_Win32");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(file)));
    WCHAR buffer[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    EXPECT_EQ(std::u16string(buffer, length), file);
}

} // namespace

namespace {

TEST_F(KnownFoldersTest, ConfigurationMusicAndSharedDataFolders) {
    // Only "with" has a Music folder; "bare" has just Documents, which makes the music answer fall
    // back to it.
    std::filesystem::create_directories(scratch.Path() / "with" / "Music");
    std::filesystem::create_directories(scratch.Path() / "bare" / "Documents");
    const std::u16string with = Utf8ToUtf16(scratch.File("with")), bare = Utf8ToUtf16(scratch.File("bare"));
    {
        // The inner block ends these three settings before the same variables are set again for
        // the second home.
        ScopedEnvironment home("HOME", scratch.File("with").c_str());
        ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
        // The list is split at the colon and its first entry wins, without its trailing slash.
        ScopedEnvironment dirs("XDG_DATA_DIRS", "/usr/share/extra/:/usr/share");
        EXPECT_EQ(GetKnownFolderPath(KnownFolder::Config), with + u"/.config");
        EXPECT_EQ(GetKnownFolderPath(KnownFolder::Music), with + u"/Music");
        EXPECT_EQ(GetKnownFolderPath(KnownFolder::CommonAppData), u"/usr/share/extra");
    }
    ScopedEnvironment home("HOME", scratch.File("bare").c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", "/etc/user-config/");
    ScopedEnvironment dirs("XDG_DATA_DIRS", nullptr);
    EXPECT_EQ(GetKnownFolderPath(KnownFolder::Config), u"/etc/user-config");
    EXPECT_EQ(GetKnownFolderPath(KnownFolder::Music), bare + u"/Documents") << "no Music folder: the documents";
    EXPECT_EQ(GetKnownFolderPath(KnownFolder::CommonAppData), u"/usr/local/share");
}

TEST_F(KnownFoldersTest, FoldersAreMadeWithTheFoldersAboveThem) {
    const std::u16string deep = Utf8ToUtf16(scratch.File("a/b/c"));
    // CreateDirectoryW makes one level only, and neither a nor a/b exists yet;
    // SHCreateDirectoryExW then makes all three.
    EXPECT_FALSE(CreateDirectoryW(deep.c_str(), nullptr)) << "its parent is missing";
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, deep.c_str(), nullptr), static_cast<int>(NO_ERROR));
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Path() / "a" / "b" / "c"));
    // A folder that is already there is reported by its own code and not as success, so a caller
    // that only needs the folder has to accept ERROR_ALREADY_EXISTS too.
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, deep.c_str(), nullptr), static_cast<int>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryW(deep.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    scratch.Write("file", "x");
    // A regular file stands where a parent folder is needed. Only failure is required, not a
    // particular code.
    EXPECT_NE(SHCreateDirectoryExW(nullptr, Utf8ToUtf16(scratch.File("file/below")).c_str(), nullptr),
              static_cast<int>(NO_ERROR));
}

} // namespace

namespace {

TEST_F(KnownFoldersTest, UserFoldersAreThoseTheDesktopKeeps) {
    // There is deliberately no home/Musik: the second case below names it and must fall back to
    // home/Music.
    for (const char* folder : {"home/Dokumente", "home/Documents", "home/Music", "M\xC3\xBAsica \"alt\""})
        std::filesystem::create_directories(scratch.Path() / folder);
    const std::u16string home = Utf8ToUtf16(scratch.File("home"));
    ScopedEnvironment homeVariable("HOME", scratch.File("home").c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    std::filesystem::create_directories(scratch.Path() / "home/.config");
    // The first case covers a comment line, an indented line, $HOME, escaped quotes and a trailing
    // slash. In the second, "$HOME/" gives the home folder itself. In the third, the relative
    // "Dokumente" is ignored although home/Dokumente exists. The empty file leaves the usual
    // Documents and Music.
    const struct {
        std::string file;
        std::u16string documents, music;
    } cases[] = {
        {"# written by the desktop\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n  XDG_MUSIC_DIR=\"" +
             scratch.File("M\xC3\xBAsica \\\"alt\\\"") + "/\"\n",
         home + u"/Dokumente", Utf8ToUtf16(scratch.File("M\xC3\xBAsica \"alt\""))},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n", home, home + u"/Music"},
        {"XDG_DOCUMENTS_DIR=\"Dokumente\"\n", home + u"/Documents", home + u"/Music"},
        {"", home + u"/Documents", home + u"/Music"},
    };
    for (const auto& c : cases) {
        // The same file is rewritten for each case, so its content has to be read again for the
        // answers to follow.
        scratch.Write("home/.config/user-dirs.dirs", c.file);
        EXPECT_EQ(GetKnownFolderPath(KnownFolder::Documents), c.documents) << c.file;
        EXPECT_EQ(GetKnownFolderPath(KnownFolder::Music), c.music) << c.file;
    }
}

TEST_F(KnownFoldersTest, RelativeXdgPathsAreIgnored) {
    const std::u16string home = Utf8ToUtf16(scratch.File("home"));
    ScopedEnvironment homeVariable("HOME", scratch.File("home").c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", "config");
    ScopedEnvironment data("XDG_DATA_HOME", "./data");
    // A relative entry is skipped without giving up the list: "share" is passed over and the next
    // entry is taken.
    ScopedEnvironment dirs("XDG_DATA_DIRS", "share:/usr/share/extra/:/usr/share");
    EXPECT_EQ(GetKnownFolderPath(KnownFolder::Config), home + u"/.config");
    EXPECT_EQ(GetKnownFolderPath(KnownFolder::AppData), home + u"/.local/share");
    EXPECT_EQ(GetKnownFolderPath(KnownFolder::CommonAppData), u"/usr/share/extra");
    // This covers the value set by dirs, which is still in scope; locals are destroyed in reverse
    // order, so this one ends first. With no absolute entry left, the default answers.
    ScopedEnvironment onlyRelative("XDG_DATA_DIRS", "share:local/share");
    EXPECT_EQ(GetKnownFolderPath(KnownFolder::CommonAppData), u"/usr/local/share");
}

} // namespace
