// Folders: settings with their defaults, the empty-folder marker, the start-up resolution and the user folders.

#include "PrefsTest.h"

#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/WindowPositions.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Checks how folder settings are read, defaulted and written, and how start-up turns them into the
// ProgramFolders table and the user's folders on disk. Most tests write a settings text, call
// InitProgramFolders to resolve it and then look at the globals ProgramFolders and
// CurrentMusicFolder. The order matters, since the table shows the settings as they were when it
// was filled.
class FoldersTest : public PrefsTest {
protected:
    static std::u16string Wide(const std::filesystem::path& p) { return PathFromUtf8(p.native()); }
};

TEST_F(FoldersTest, TheEmptyFolderMarkerStandsForTheEmptyFolder) {
    WriteFolderSetting(Setting::MusicDir, u"");
    // The marker keeps a folder that was set to empty apart from one that was never set. Reading
    // it back gives the empty string and not "/default".
    EXPECT_EQ(Text(Setting::MusicDir), u"(none)");
    WCHAR folder[MAX_PATH];
    ReadFolderSetting(Setting::MusicDir, folder, u"/default");
    EXPECT_EQ(std::u16string(folder), u"");
    WriteFolderSetting(Setting::MusicDir, u"/scores");
    ReadFolderSetting(Setting::MusicDir, folder, u"/default");
    EXPECT_EQ(std::u16string(folder), u"/scores");
}

TEST_F(FoldersTest, AStoredFolderIsUsedAsStoredAndADefaultHasNoTrailingSeparator) {
    WriteSettings("[Directories]\nLibDir=/my/libs/\n");
    WCHAR folder[MAX_PATH];
    // True means that the folder came from the settings, false that the default was built. The
    // stored "/my/libs/" keeps its final separator; the last argument, when true, passes over the
    // stored value.
    EXPECT_TRUE(
        GetFolderSetting(Setting::LibDir, folder, MAX_PATH, LibraryString::LibrariesFolderName, u"/base", false));
    EXPECT_EQ(std::u16string(folder), u"/my/libs/");
    EXPECT_FALSE(
        GetFolderSetting(Setting::LibDir, folder, MAX_PATH, LibraryString::LibrariesFolderName, u"/base/", true))
        << "settings skipped";
    EXPECT_EQ(std::u16string(folder), u"/base/Libraries");
    // With neither a setting nor a folder name to add, the base alone is the result, and both
    // separators and the blank at its end are removed. A null base, as in the next call, stands
    // for the program's folder.
    EXPECT_FALSE(GetFolderSetting(Setting::NoSetting, folder, MAX_PATH, 0, u"/base// ", false));
    EXPECT_EQ(std::u16string(folder), u"/base");
    EXPECT_FALSE(GetFolderSetting(Setting::NoSetting, folder, MAX_PATH, 0, nullptr, false));
    EXPECT_EQ(std::u16string(folder), GetKnownFolderPath(KnownFolder::Program));
}

// A relative folder setting names a folder beside the program, never one in the current folder.
TEST_F(FoldersTest, ARelativeFolderSettingIsTakenFromTheProgramsFolder) {
    const std::u16string program = GetKnownFolderPath(KnownFolder::Program);
    // Joining does not resolve dots: "." and "../up" stay in the path as written, and only the
    // final separator of "../up/" goes. An absolute path passes unchanged, and so does "(none)",
    // which is not turned into an empty folder for this setting.
    const struct {
        const char* stored;
        std::u16string folder;
    } cases[] = {{".", JoinPath(program, u".")},
                 {"plugs", JoinPath(program, u"plugs")},
                 {"../up/", JoinPath(program, u"../up")},
                 {"/abs/plugs", u"/abs/plugs"},
                 {"(none)", u"(none)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteSettings(std::string("[Directories]\nExtensionDir=") + c.stored + "\n");
        InitProgramFolders();
        EXPECT_EQ(std::u16string(ProgramFolders.plugIns), c.folder);
    }
}

TEST_F(FoldersTest, ABaseThatDoesNotFitIsReportedAndTheBufferKept) {
    // "/a/long/folder" needs 15 units with its terminating null and the buffer has 8. The call
    // returns false, shows one message and leaves the old text whole, not a shortened path.
    WCHAR folder[8] = u"kept";
    EXPECT_FALSE(GetFolderSetting(Setting::NoSetting, folder, 8, 0, u"/a/long/folder", false));
    EXPECT_EQ(std::u16string(folder), u"kept");
    EXPECT_EQ(ui->messages.size(), 1u);
}

TEST_F(FoldersTest, StartUpResolvesEveryFolderAndMakesTheUserFolders) {
    // TempFileDir is present but empty and RootDir is absent, so one run covers a stored folder,
    // an empty one and defaults.
    WriteSettings("[Directories]\nTempFileDir=\nExtensionDir=/plug/ins\n");
    InitProgramFolders();
    // Runs after InitProgramFolders, which settles the paths that are to exist on disk.
    CreateUserFolders();
    const std::u16string program = GetKnownFolderPath(KnownFolder::Program);
    EXPECT_EQ(std::u16string(ProgramFolders.plugIns), u"/plug/ins");
    EXPECT_EQ(std::u16string(ProgramFolders.root), program);
    EXPECT_EQ(std::u16string(ProgramFolders.toolbars), JoinPath(program, u"Toolbars"));
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    EXPECT_EQ(std::u16string(ProgramFolders.temp), temp) << "an empty setting means the system's folder";

    const std::u16string userData = Wide(scratch.Path() / "data" / "Cantorel" / "Scorvo 2012");
    EXPECT_EQ(std::u16string(ProgramFolders.userData), userData);
    EXPECT_EQ(std::u16string(ProgramFolders.libraries), userData + u"/Libraries");
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Path() / "data" / "Cantorel" / "Scorvo 2012"));

    const std::u16string music = Wide(scratch.Path() / "home" / "Scorvo");
    EXPECT_EQ(std::u16string(ProgramFolders.music), music) << "no Music or Documents folder: the home folder's";
    EXPECT_EQ(std::u16string(ProgramFolders.backups), music + u"/Backups");
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Path() / "home" / "Scorvo" / "Backups"));
    EXPECT_EQ(std::u16string(CurrentMusicFolder), music);

    // The engine's table follows.
    EXPECT_EQ(std::u16string(GetProgramFolderPath(kFolderLibraries)), userData + u"/Libraries");
    EXPECT_EQ(std::u16string(GetProgramFolderPath(kFolderMusic)), music);
    EXPECT_EQ(std::u16string(GetProgramFolderPath(kFolderExtensions)), u"/plug/ins");
    EXPECT_EQ(std::u16string(GetProgramFolderPath(kFolderPercussionMaps)), userData + u"/Percussion");
}

TEST_F(FoldersTest, TheMusicFolderFollowsTheXdgMusicFolder) {
    // This folder alone moves the result from home/Scorvo, as in the start-up test, to
    // home/Music/Scorvo.
    std::filesystem::create_directories(scratch.Path() / "home" / "Music");
    EXPECT_EQ(GetUserMusicFolder(), Wide(scratch.Path() / "home" / "Music" / "Scorvo"));
}

TEST_F(FoldersTest, AFolderShortcutNeedsItsTarget) {
    // The shortcut's target is looked for under the root folder, so RootDir has to be resolved
    // before the first CreateFolderShortcut.
    WriteSettings("[Directories]\nRootDir=" + scratch.File("root") + "\n");
    InitProgramFolders();
    std::filesystem::create_directories(scratch.Path() / "music");
    CreateFolderShortcut(u"Examples", scratch.WideFile("music").c_str());
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path() / "music")) << "no target, no shortcut";

    std::filesystem::create_directories(scratch.Path() / "root" / "Shortcuts" / "Examples");
    // A plain file already has the link's name. The shortcut replaces it, so the check below finds
    // a symbolic link there.
    scratch.Write("music/Scorvo Examples", "an old file in the way");
    CreateFolderShortcut(u"Examples", scratch.WideFile("music").c_str());
    const auto link = scratch.Path() / "music" / "Scorvo Examples";
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), scratch.Path() / "root" / "Shortcuts" / "Examples");
}

TEST_F(FoldersTest, TheMusicFolderSettingIsEmptiedWhenItOnlyRepeatsTheDefault) {
    const std::u16string userMusic = GetUserMusicFolder();
    WriteFolderSetting(Setting::MusicDir, userMusic.c_str());
    // The current folder differs from the default on purpose: the stored setting is what gets
    // compared with GetUserMusicFolder(), and it is emptied all the same.
    SafeWideStrCopy(CurrentMusicFolder, MAX_PATH, u"/elsewhere");
    UpdateMusicFolderSetting();
    EXPECT_EQ(Text(Setting::MusicDir), u"(none)");

    WriteFolderSetting(Setting::MusicDir, u"/chosen");
    UpdateMusicFolderSetting();
    EXPECT_EQ(Text(Setting::MusicDir), u"/chosen");
}

TEST_F(FoldersTest, TheOpenAndSaveDialogsKeepTheMusicFolder) {
    WriteSettings("[Directories]\nRootDir=/opt/scorvo\nLastMusicDir=/last\n");
    // CreateUserFolders is not called here, so no current music folder is set and LastMusicDir
    // answers. Once CurrentMusicFolder has a value, it takes precedence.
    InitProgramFolders();
    WCHAR folder[MAX_PATH];
    ASSERT_TRUE(GetMusicFolder(folder, MAX_PATH));
    EXPECT_EQ(std::u16string(folder), u"/last") << "no current folder yet";
    SafeWideStrCopy(CurrentMusicFolder, MAX_PATH, u"/home/me/scores");
    ASSERT_TRUE(GetMusicFolder(folder, MAX_PATH));
    EXPECT_EQ(std::u16string(folder), u"/home/me/scores");
    // "/home/me/scores" does not fit into four units, which is reported by false.
    WCHAR small[4];
    EXPECT_FALSE(GetMusicFolder(small, 4));

    // The comparison with the root folder ignores case: "/OPT/Scorvo" counts as "/opt/scorvo".
    EXPECT_TRUE(IsInsideRootFolder(u"/OPT/Scorvo/Examples/a.mus"));
    WCHAR path[MAX_PATH] = u"/opt/scorvo/Examples/a.mus";
    // Only the file name survives: "Examples" is dropped and a.mus lands directly in the current
    // music folder. The path then lies outside the root, so the second call has nothing to
    // redirect and returns false.
    EXPECT_TRUE(RedirectRootFolderPath(path, MAX_PATH));
    EXPECT_EQ(std::u16string(path), u"/home/me/scores/a.mus");
    EXPECT_FALSE(RedirectRootFolderPath(path, MAX_PATH));

    RememberMusicFolder(false);
    EXPECT_EQ(Text(Setting::LastMusicDir), u"/home/me/scores");
    // The current folder now lies inside the root. With true it stays as it is; with false it goes
    // back to "/home/me/scores", which the earlier call stored as LastMusicDir.
    SafeWideStrCopy(CurrentMusicFolder, MAX_PATH, u"/opt/scorvo/Examples");
    RememberMusicFolder(true);
    EXPECT_EQ(std::u16string(CurrentMusicFolder), u"/opt/scorvo/Examples") << "kept";
    RememberMusicFolder(false);
    EXPECT_EQ(std::u16string(CurrentMusicFolder), u"/home/me/scores") << "a root folder is never remembered";
}

} // namespace
