/*
 * Checks the folder paths that the program keeps by numeric kind, some of which can also be set by
 * a settings key. Values set either way are read back through GetProgramFolderPath. The folders
 * are shared state: tests that expect an empty path or the default temporary folder rely on
 * nothing having been set before.
 */
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/Files.h"
#include "support/CleanState.h"

#include <cstring>
#include <string>

class ProgramFoldersTest : public CleanStateTest {};

TEST_F(ProgramFoldersTest, TemporaryFolderDefaultsToTheSystemsWithoutTrailingSeparator) {
    WCHAR system[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, system);
    ASSERT_GT(length, 0u);
    // The returned length excludes the terminator. The path ends with a separator, which is cut
    // off unless the path is the root "/" alone.
    std::u16string expected(system, length);
    if (expected.size() > 1)
        expected.pop_back();
    EXPECT_EQ(std::u16string(TempFolderPath), expected);
    EXPECT_EQ(std::u16string(GetProgramFolderPath(3)), expected);
    EXPECT_EQ(std::u16string(LogFolderPath), expected);

    EXPECT_TRUE(SetDirectorySetting("TempFileDir", u"/work/scratch"));
    EXPECT_EQ(std::u16string(GetProgramFolderPath(3)), u"/work/scratch");
    // An empty setting brings back the system's folder instead of leaving the path empty.
    EXPECT_TRUE(SetDirectorySetting("TempFileDir", u""));
    EXPECT_EQ(std::u16string(TempFolderPath), expected);
}

TEST_F(ProgramFoldersTest, KeysAndKindsNameTheSameFolders) {
    struct Case {
        const char* key;
        // ExtensionDir serves kinds 1 and 16; the other keys have one kind, entered twice to fill
        // the array.
        int kinds[2];
    } cases[] = {{"MusicDir", {0, 0}},
                 {"ExtensionDir", {1, 16}},
                 {"BackupDir", {5, 5}},
                 {"AutoSaveDir", {6, 6}},
                 {"DocStyles", {14, 14}},
                 {"LibDir", {17, 17}},
                 {"FontAnnotationDir", {18, 18}},
                 {"DefaultFilesDir", {19, 19}},
                 {"ConfigFilesDir", {20, 20}}};
    for (const Case& c : cases) {
        std::string key(c.key);
        // Each key gets a folder of its own, so a value left by an earlier key cannot pass the
        // check.
        std::u16string folder = u"/f/" + std::u16string(key.begin(), key.end());
        ASSERT_TRUE(SetDirectorySetting(c.key, folder.c_str())) << c.key;
        for (int kind : c.kinds) {
            EXPECT_EQ(std::u16string(GetProgramFolderPath(kind)), folder) << c.key;
            EXPECT_STREQ(GetProgramFolderKey(kind), c.key);
        }
    }
    EXPECT_FALSE(SetDirectorySetting("NoSuchDir", u"/x"));
}

TEST_F(ProgramFoldersTest, FurtherKindsAreSettableOthersStayEmpty) {
    EXPECT_TRUE(SetProgramFolderPath(9, 0, u"/nine"));
    // Kind 20 has two places, chosen by the second argument. Setting place 0 afterwards must not
    // change place 1, and a read without that argument gives place 0.
    EXPECT_TRUE(SetProgramFolderPath(20, 1, u"/twenty-common"));
    EXPECT_TRUE(SetProgramFolderPath(20, 0, u"/twenty"));
    EXPECT_EQ(std::u16string(GetProgramFolderPath(9)), u"/nine");
    EXPECT_EQ(std::u16string(GetProgramFolderPath(20, 1)), u"/twenty-common");
    EXPECT_EQ(std::u16string(GetProgramFolderPath(20)), u"/twenty");
    EXPECT_EQ(GetProgramFolderKey(9), nullptr);
    // Kinds that cannot be set, out-of-range ones included, read as an empty string and not as
    // null, so callers may look at the first character.
    for (int kind : {2, 4, 7, 13, 22, 99, -3}) {
        EXPECT_EQ(GetProgramFolderPath(kind)[0], 0) << kind;
        EXPECT_FALSE(SetProgramFolderPath(kind, 0, u"/x")) << kind;
    }
}

TEST_F(ProgramFoldersTest, ProgramFolderIsTheFolderOfTheRunningProgram) {
    WCHAR module[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
    ASSERT_GT(length, 0u);
    std::u16string path(module, length);
    // The folder is expected without its final separator.
    std::u16string folder = path.substr(0, path.rfind(u'/'));
    EXPECT_EQ(std::u16string(GetProgramFolderPath(-1)), folder);
    EXPECT_EQ(std::u16string(GetProgramFolderPath(-2)), folder);
}

TEST_F(ProgramFoldersTest, TooLongFolderIsRefusedAndReported) {
    // MAX_PATH characters leave no room for the terminator. The path is refused whole, not
    // shortened, and one message is shown.
    std::u16string tooLong(MAX_PATH, u'a');
    EXPECT_FALSE(SetProgramFolderPath(0, 0, tooLong.c_str()));
    EXPECT_EQ(GetProgramFolderPath(0)[0], 0);
    EXPECT_EQ(ui->messages.size(), 1u);
}

TEST_F(ProgramFoldersTest, ResetForgetsWhatWasSet) {
    SetProgramFolderPath(17, 0, u"/lib");
    SetProgramFolderPath(3, 0, u"/tmpx");
    // Kind 17 becomes empty again, while the temporary folder only has to lose the value set here,
    // since it has a default.
    ResetProgramFolders();
    EXPECT_EQ(GetProgramFolderPath(17)[0], 0);
    EXPECT_NE(std::u16string(TempFolderPath), u"/tmpx");
}
