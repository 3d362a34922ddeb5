// The user-level folders: made on first use and filled from the factory copies, left alone where the user keeps
// them elsewhere, topped up with new factory files, and refreshed where the user has not touched a file.

#include "PrefsTest.h"

#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/UserFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

constexpr int kTemplatesKind = UserFolderKind::Templates, kLibrariesKind = UserFolderKind::Libraries,
              kDataKind = UserFolderKind::Data;

// Sets up two parallel trees under the scratch folder, the factory copies and the user's folders,
// so a test can put a file on one side and look for it on the other.
class UserFoldersTest : public PrefsTest {
protected:
    // A member, so the variable is set while the fixture is being constructed and is already in
    // place when SetUp looks for the folders.
    ScopedEnvironment common{"XDG_DATA_DIRS", scratch.File("common").c_str()};
    const fs::path factory = scratch.Path() / "common" / "Cantorel" / "Scorvo 2012";
    const fs::path user = scratch.Path() / "data" / "Cantorel" / "Scorvo 2012";

    void SetUp() override {
        PrefsTest::SetUp();
        // Works out the folders from the environment and the settings as they stand now, so a test
        // that changes the directory settings has to call it again.
        InitUserDataFolders();
    }
    static void Put(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, so comparing with a text that is not
    // empty also checks that the file exists.
    static std::string Get(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::u16string Wide(const fs::path& p) { return PathFromUtf8(p.native()); }
    // Gives 0 when the file, the section or the number is missing.
    static UINT VersionOf(const fs::path& file) {
        return GetPrivateProfileIntW(u"Version", u"Latest Version WIN", 0, Wide(file).c_str());
    }
    // File times have a clock of their own whose epoch may differ from the system clock's, hence
    // the conversion before the time is set.
    static void SetTime(const fs::path& file, std::time_t time) {
        fs::last_write_time(file, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(time)));
    }
};

TEST_F(UserFoldersTest, AFirstRunMakesTheFolderAndCopiesEveryFactoryFileAndFolder) {
    Put(factory / "Templates" / "Quartet.ftm", "quartet");
    Put(factory / "Templates" / "Band" / "Brass.ftm", "brass");
    // The user's folder does not exist yet, and in that case the copy goes down into sub-folders;
    // a folder that is already there is topped up differently.
    EXPECT_TRUE(SetupUserFolder(kTemplatesKind, false, false));
    EXPECT_EQ(Get(user / "Templates" / "Quartet.ftm"), "quartet");
    EXPECT_EQ(Get(user / "Templates" / "Band" / "Brass.ftm"), "brass");
}

TEST_F(UserFoldersTest, WithoutFactoryCopiesTheFolderIsMadeOnlyWhenAsked) {
    // With nothing to copy, the first flag decides: false makes no folder and reports failure,
    // true makes an empty one.
    EXPECT_FALSE(SetupUserFolder(kLibrariesKind, false, false));
    EXPECT_FALSE(fs::exists(user / "Libraries"));
    EXPECT_TRUE(SetupUserFolder(kLibrariesKind, true, false));
    EXPECT_TRUE(fs::is_directory(user / "Libraries"));
    EXPECT_FALSE(SetupUserFolder(UserFolderKind::Unnamed, true, false)) << "a kind without a folder";
}

TEST_F(UserFoldersTest, AKindKeptElsewhereIsLeftAlone) {
    Put(factory / "Templates" / "Quartet.ftm", "quartet");
    const fs::path elsewhere = scratch.Path() / "mine";
    WriteSettings("[Directories]\nTemplateDir=" + elsewhere.native() + "\n");
    // SetUp has already worked out the folders, so the setting written just above takes effect
    // only through this second call.
    InitUserDataFolders();
    // Both flags are set to ask for as much as possible. The call reports success, yet makes
    // neither the usual folder nor the one the user named.
    EXPECT_TRUE(SetupUserFolder(kTemplatesKind, true, true));
    EXPECT_FALSE(fs::exists(user / "Templates"));
    EXPECT_FALSE(fs::exists(elsewhere));
}

TEST_F(UserFoldersTest, NewFactoryFilesJoinAnExistingFolderWithoutEnteringItsSubFolders) {
    Put(factory / "Data" / "kept.txt", "factory");
    Put(factory / "Data" / "new.txt", "new");
    Put(factory / "Data" / "Sub" / "deeper.txt", "deeper");
    // The same name with another content on each side: the user's text must win, so topping up
    // adds files and does not overwrite.
    Put(user / "Data" / "kept.txt", "mine");
    // The sub-folder already exists on the user's side, and its missing file is expected to stay
    // missing.
    fs::create_directories(user / "Data" / "Sub");
    EXPECT_TRUE(SetupUserFolder(kDataKind, false, true));
    EXPECT_EQ(Get(user / "Data" / "kept.txt"), "mine");
    EXPECT_EQ(Get(user / "Data" / "new.txt"), "new");
    EXPECT_FALSE(fs::exists(user / "Data" / "Sub" / "deeper.txt"));
}

TEST_F(UserFoldersTest, ARefreshReplacesOnlyFilesTheUserHasNotChangedSinceTheInstallation) {
    std::tm installed{};
    installed.tm_mday = 3;
    // Months count from 0, so 4 is May, and the fields match the "3.5.2012 10:20:30" given to the
    // refresh.
    installed.tm_mon = 4;
    installed.tm_year = 2012 - 1900;
    installed.tm_hour = 10;
    installed.tm_min = 20;
    installed.tm_sec = 30;
    // Lets mktime decide about daylight saving, so the time is the local one that the text stands
    // for. A fixed value could be an hour off and make the untouched file look changed.
    installed.tm_isdst = -1;
    const std::time_t time = std::mktime(&installed);
    for (const char* name : {"untouched.txt", "changed.txt", "missing.txt"})
        Put(factory / "Libraries" / name, "factory");
    Put(user / "Libraries" / "untouched.txt", "old");
    Put(user / "Libraries" / "changed.txt", "mine");
    SetTime(user / "Libraries" / "untouched.txt", time);
    // One minute past the installation is enough to count as the user's own change.
    SetTime(user / "Libraries" / "changed.txt", time + 60);

    RefreshUserFolder(kLibrariesKind, "3.5.2012 10:20:30");
    EXPECT_EQ(Get(user / "Libraries" / "untouched.txt"), "factory");
    EXPECT_EQ(Get(user / "Libraries" / "changed.txt"), "mine");
    EXPECT_EQ(Get(user / "Libraries" / "missing.txt"), "factory");

    // Without an installation time nothing can be told apart, so even the file that the previous
    // call spared is replaced.
    RefreshUserFolder(kLibrariesKind, "");
    EXPECT_EQ(Get(user / "Libraries" / "changed.txt"), "factory") << "no installation time: every file";
}

TEST_F(UserFoldersTest, ANewerFactoryVersionRefreshesTheUntouchedFilesAndTheUsersCopyOfTheNumber) {
    const fs::path version = factory / "Version.txt", copy = user / "Configuration Files" / "Version.txt";
    Put(version, "[Version]\nLatest Version WIN=3\n");
    // The time of the version file plays the part of the installation time here: a user file
    // bearing the same time is untouched, one a minute later is the user's own.
    SetTime(version, 1336040430);
    for (const char* name : {"untouched.txt", "changed.txt", "missing.txt"})
        Put(factory / "Libraries" / name, "factory");
    Put(user / "Libraries" / "untouched.txt", "old");
    Put(user / "Libraries" / "changed.txt", "mine");
    SetTime(user / "Libraries" / "untouched.txt", 1336040430);
    SetTime(user / "Libraries" / "changed.txt", 1336040430 + 60);
    // Equal numbers on both sides, 3 and 3, so the first call must leave the old file alone.
    Put(copy, "[Version]\nLatest Version WIN=3\n");

    RefreshDataVersion();
    EXPECT_EQ(Get(user / "Libraries" / "untouched.txt"), "old") << "the user's copy is as new";

    // Now 2 stands against 3, which starts the refresh; afterwards the copy must say 3, or every
    // later start would refresh again.
    Put(copy, "[Version]\nLatest Version WIN=2\n");
    RefreshDataVersion();
    EXPECT_EQ(Get(user / "Libraries" / "untouched.txt"), "factory");
    EXPECT_EQ(Get(user / "Libraries" / "changed.txt"), "mine");
    EXPECT_EQ(Get(user / "Libraries" / "missing.txt"), "factory");
    EXPECT_EQ(VersionOf(copy), 3U);

    // The file is removed along with the copy, so that its return proves a second refresh rather
    // than a leftover of the first.
    fs::remove(copy);
    fs::remove(user / "Libraries" / "missing.txt");
    RefreshDataVersion();
    EXPECT_EQ(Get(user / "Libraries" / "missing.txt"), "factory") << "no user copy: a new installation";
    EXPECT_EQ(VersionOf(copy), 3U) << "the factory copy taken";
}

TEST_F(UserFoldersTest, AnInvalidInstallationTimeCountsAsNone) {
    Put(user / "file.txt", "mine");
    // A thirteenth month, a year before 1900 and a text without a date. None gives a time to
    // compare with, so the file counts as untouched and a refresh may replace it, just as with an
    // empty time.
    for (const char* text : {"31.13.2012 10:20:30", "1.1.1899 0:0:0", "yesterday"})
        EXPECT_TRUE(IsUserFileUntouched(text, Wide(user / "file.txt"))) << text;
}

TEST_F(UserFoldersTest, OnlyTheMissingFoldersBelowTheMakersFolderAreMade) {
    // The maker's folder is missing too and is made along with everything below it. For a path
    // without that folder only the last part is made, and only if its parent exists, as the two
    // calls on "other" show.
    CreateUserFolder(Wide(scratch.Path() / "Cantorel" / "a" / "b"), {}, {}, {});
    EXPECT_TRUE(fs::is_directory(scratch.Path() / "Cantorel" / "a" / "b"));
    CreateUserFolder(Wide(scratch.Path() / "other" / "c"), {}, {}, {});
    EXPECT_FALSE(fs::exists(scratch.Path() / "other")) << "above the maker's folder nothing is made";
    fs::create_directories(scratch.Path() / "other");
    CreateUserFolder(Wide(scratch.Path() / "other" / "c"), {}, {}, {});
    EXPECT_TRUE(fs::is_directory(scratch.Path() / "other" / "c"));
}

TEST_F(UserFoldersTest, StartUpMakesEveryUserFolderKindThatTheDialogsStartIn) {
    // Only this kind has a factory copy under the shared folder, yet all the folders listed below
    // must exist afterwards.
    Put(factory / "Configuration Files" / "pagesizes.txt", "[Page Sizes]\n");
    SetupUserFoldersAtStartUp();
    for (const char* name : {"Document Styles", "Data", "Templates", "Libraries", "Font Annotation", "Default Files",
                             "Configuration Files", "Plug-ins"})
        EXPECT_TRUE(fs::is_directory(user / name)) << name;
    EXPECT_EQ(Get(user / "Configuration Files" / "pagesizes.txt"), "[Page Sizes]\n");
    EXPECT_EQ(GetFolderPath(kTemplatesKind), Wide(user / "Templates"));
}

TEST_F(UserFoldersTest, WithoutASharedCopyTheDataShippedBesideTheProgramFillsTheUsersFolders) {
    const std::u16string program = GetKnownFolderPath(KnownFolder::Program);
    // No factory file is put in place in this test, so the lookup falls back to the folder beside
    // the program.
    EXPECT_EQ(GetCommonDataFolder(u"Data"), JoinPath(program, u"Data"));
    EXPECT_EQ(GetCommonDataFolder(u"Default Files"), JoinPath(program, u"Default Files"));
    // The program's own plug-ins beside it are no factory copy of the user's plug-in folder.
    std::string programPath;
    ASSERT_TRUE(PathToUtf8(program.c_str(), programPath));
    // Makes sure that the folder is really there; otherwise the empty answer on the next line
    // would prove nothing about leaving it out.
    ASSERT_TRUE(fs::is_directory(fs::path(programPath) / "Plug-ins"));
    EXPECT_EQ(GetCommonDataFolder(u"Plug-ins"), u"");
    SetupUserFoldersAtStartUp();
    EXPECT_TRUE(SetupUserFolder(UserFolderKind::DefaultFiles, false, false));
    for (const char* folder : {"Data", "Default Files"}) {
        const fs::path file = user / folder / "Cadenzo Font Default.STM";
        ASSERT_TRUE(fs::is_regular_file(file)) << folder;
        // Only the first 18 characters are compared, the length of the marker text; the rest of
        // the file is not looked at.
        EXPECT_EQ(Get(file).substr(0, 18), "MENSOR BINARY FILE") << "the program's own score file";
    }
}

} // namespace
