// Saving the settings file: one save writes the file once, in place of the file a link names and with its mode and
// owner; a save that fails, and a file too large to read, are told once, naming the file and the reason, and leave
// the file as it was; new files that ended writers left beside it go at the next save.

#include "PrefsTest.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WideFormat.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "support/FileFaults.h"
#include "support/FileSizeLimit.h"
#include "support/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A small valid file, 30 bytes long. It serves both as the content a failed save must preserve and
// as a setting that a successful save must carry over.
const std::string kPrevious = "[Settings]\nHiddenTextShade=33\n";

// Puts a settings file in the scratch folder, makes a save or a load go well or badly, and then
// looks at four things: the result returned, the bytes of the file, the messages shown and the
// names left in the folder. The last of these shows whether a save cleaned up the new file it
// writes beside the old one.
class SettingsSaveTest : public PrefsTest {
protected:
    std::vector<std::string> Names(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to be compared with a
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The one message shown names the settings file and the reason.
    void ExpectToldOnce(DWORD error, const std::string& what) const {
        // Has to stop here when the count is wrong, since the next line reads the first message.
        ASSERT_EQ(ui->messages.size(), 1u) << what;
        const std::u16string& text = ui->messages[0].text;
        EXPECT_NE(text.find(SettingsFilePath), std::u16string::npos) << what << ": " << Utf16ToUtf8(text);
        EXPECT_NE(text.find(SystemErrorText(error)), std::u16string::npos) << what << ": " << Utf16ToUtf8(text);
    }
};

TEST_F(SettingsSaveTest, AFailedSaveIsToldOnceAndKeepsThePreviousFile) {
    using O = FileOperation;
    // One failure for each step of a save, from creating the new file to renaming it over the old
    // one. The error number injected is also the one whose text the message must contain.
    const struct {
        FileFaults::Rule rule;
        const char* what;
    } failures[] = {
        {{O::Create, 0, EACCES}, "a read-only folder"}, {{O::Write, 0, ENOSPC}, "a full disk"},
        {{O::Write, 0, EFBIG}, "a file-size limit"},    {{O::Flush, 0, EIO}, "a flush"},
        {{O::Rename, 0, EROFS}, "the rename"},
    };
    for (const auto& failure : failures) {
        // A save that works in between: each failure is a new one to tell.
        ASSERT_TRUE(SaveProgramOptions(true)) << failure.what;
        WriteSettings(kPrevious);
        ui->messages.clear();
        {
            // The faults end with this block, so the checks after it read the file and the folder
            // undisturbed.
            FileFaults faults({failure.rule});
            EXPECT_FALSE(SaveProgramOptions(true)) << failure.what;
        }
        EXPECT_EQ(Settings(), kPrevious) << failure.what;
        ExpectToldOnce(static_cast<DWORD>(failure.rule.error), failure.what);
        EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"scorvo.INI"})) << failure.what;
    }
}

TEST_F(SettingsSaveTest, AFolderInTheFilesPlaceIsToldAndStays) {
    // The load or save finds a directory under the settings file's name. The save must report
    // EISDIR and must not replace the folder.
    fs::create_directory(scratch.Path() / "scorvo.INI");
    EXPECT_FALSE(SaveProgramOptions(true));
    ExpectToldOnce(EISDIR, "a folder");
    EXPECT_TRUE(fs::is_directory(scratch.Path() / "scorvo.INI"));
    EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"scorvo.INI"}));
}

TEST_F(SettingsSaveTest, ASaveOnAFullDiskIsToldAndKeepsThePreviousFile) {
    // A real file system of its own, where the error comes from the system and not from
    // FileFaults. Where mounting is not possible, the test is skipped.
    SmallFileSystem disk(scratch.Path() / "disk");
    if (!disk.mounted)
        GTEST_SKIP() << "no file system of its own can be mounted here";
    UseSettingsFile("disk/scorvo.INI");
    scratch.Write("disk/scorvo.INI", kPrevious);
    // Filled only after the previous file is written, which still needs its space.
    disk.Fill();
    EXPECT_FALSE(SaveProgramOptions(true));
    EXPECT_EQ(scratch.Read("disk/scorvo.INI"), kPrevious);
    ExpectToldOnce(ENOSPC, "a full disk");
    // "filler" is what Fill left. Apart from it only the settings file may remain, with no partly
    // written new file.
    EXPECT_EQ(Names(disk.path), (std::vector<std::string>{"filler", "scorvo.INI"}));
}

// Run as a child whose files may not grow past 1 KB (the parent below).
TEST_F(SettingsSaveTest, DISABLED_ASaveStoppedByAFileSizeLimitIsTold) {
    // The 30 bytes fit under the limit of 1024, while a full save of the options does not.
    WriteSettings(kPrevious);
    EXPECT_FALSE(SaveProgramOptions(true));
    EXPECT_EQ(Settings(), kPrevious);
    ExpectToldOnce(EFBIG, "a file-size limit");
    EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"scorvo.INI"}));
}

TEST_F(SettingsSaveTest, ASaveUnderAFileSizeLimitIsTold) {
    // GoogleTest passes over DISABLED_ tests in a normal run, so the case above is run by its full
    // name in a child process. The string has to follow if that test is renamed.
    EXPECT_TRUE(RunCaseUnderFileSizeLimit("SettingsSaveTest.DISABLED_ASaveStoppedByAFileSizeLimitIsTold", 1024));
}

TEST_F(SettingsSaveTest, AFileTooLargeToReadIsToldOnceAndNeverRewritten) {
    // The comment line alone exceeds 16 MiB. It is valid text, so size is the only reason to
    // refuse the file.
    const std::string large = kPrevious + ";" + std::string(16 * 1024 * 1024, 'x') + "\n";
    WriteSettings(large);
    EXPECT_FALSE(LoadProgramOptions(false));
    ExpectToldOnce(EFBIG, "loading");
    // The options could not be read, so saving is refused as well: writing would replace settings
    // that were never loaded. Neither this nor the next call adds a message.
    EXPECT_FALSE(SaveProgramOptions(true));
    EXPECT_FALSE(WriteSettingIfMissing(Setting::NewWinScroll, u"0"));
    EXPECT_EQ(ui->messages.size(), 1u) << "the same failure is told once";
    // Compared with == inside EXPECT_TRUE so that a failure does not print two strings of 16 MiB.
    EXPECT_TRUE(Settings() == large) << "the file is left as it was";
}

// Bytes appended to the settings file: what comes before them is read, the damage is told once with the line where
// it begins, and the next save writes the file without it.
TEST_F(SettingsSaveTest, ADamagedFileIsReadToTheDamageToldOnceAndSavedClean) {
    WriteSettings(kPrevious + "[Colors]\nUseColor=0\n" + std::string("\x8f\x00\x13\xfe\x01junk\x7f\n[Settings]\n", 22) +
                  "HiddenTextShade=99\n");
    EXPECT_TRUE(LoadProgramOptions(false));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    WCHAR told[512];
    _snwprintf_s(told, 512, _TRUNCATE, CachedStringResource(LibraryString::SettingsDamagedAlert).c_str(),
                 SettingsFilePath, 5);
    EXPECT_EQ(ui->messages[0].text, std::u16string(told));
    // The value 99 comes after the damage and is ignored, so the earlier 33 stands.
    EXPECT_EQ(ReadSettingInt(Setting::HiddenTextShade, 0), 33) << "the settings before the damage are read";
    EXPECT_TRUE(CheckSettingsFile());
    EXPECT_EQ(ui->messages.size(), 1u) << "told once";
    ASSERT_TRUE(SaveProgramOptions(true));
    const std::string saved = Settings();
    // rfind with position 0 tests only the start of the text, which must be the "[Settings]"
    // header.
    EXPECT_EQ(saved.rfind(kPrevious.substr(0, 10), 0), 0u) << saved;
    EXPECT_EQ(saved.find("junk"), std::string::npos);
    EXPECT_EQ(saved.find("=99"), std::string::npos);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\0'), 0);
    EXPECT_EQ(ProfileDamagedLine(SettingsFilePath), 0u);
    EXPECT_EQ(ui->messages.size(), 1u);
}

TEST_F(SettingsSaveTest, OneSaveWritesTheFileOnceThroughOneNewFile) {
    WriteSettings(kPrevious);
    {
        // Without rules nothing fails and the operations are only counted. One create and one
        // rename mean that all sections go out together and not key by key.
        FileFaults counting;
        ASSERT_TRUE(SaveProgramOptions(true));
        EXPECT_EQ(counting.Count(FileOperation::Create), 1);
        EXPECT_EQ(counting.Count(FileOperation::Rename), 1);
    }
    const std::string saved = Settings();
    // The setting from the previous file has to be there beside the options, the echo table and
    // the spelling tables.
    for (const char* key : {"HiddenTextShade=33", "g460=", "MIDIEcho120=", "MaxProgOpts=465", "c26=", "ChromCount=36"})
        EXPECT_NE(saved.find(key), std::string::npos) << key;
    EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"scorvo.INI"}));
}

TEST_F(SettingsSaveTest, ASaveKeepsTheFilesLinkModeAndOwner) {
    fs::create_directory(scratch.Path() / "real");
    scratch.Write("real/scorvo.INI", kPrevious);
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(scratch.Path() / "real/scorvo.INI", mode);
    // The link's target is relative and is resolved from the folder that holds the link. A rename
    // onto the link itself would replace it with a plain file, which the is_symlink check below
    // would catch.
    fs::create_symlink("real/scorvo.INI", scratch.Path() / "scorvo.INI");
    // Root may give the file to anyone: the owner and group must come back too.
    const bool root = std::system("test \"$(id -u)\" = 0") == 0;
    const std::string owned = scratch.File("real/scorvo.INI");
    if (root) {
        ASSERT_EQ(std::system(("chown 1234:2345 '" + owned + "'").c_str()), 0);
    }
    // Has stat write "user:group" to a helper file, reads it and removes it again. The text ends
    // with a newline, which is why the expected value further down has one too.
    auto owner = [&] {
        EXPECT_EQ(std::system(("stat -c %u:%g '" + owned + "' > '" + scratch.File("owner") + "'").c_str()), 0);
        const std::string text = scratch.Read("owner");
        fs::remove(scratch.Path() / "owner");
        return text;
    };
    const std::string before = owner();

    ASSERT_TRUE(SaveProgramOptions(true));
    EXPECT_TRUE(fs::is_symlink(scratch.Path() / "scorvo.INI"));
    EXPECT_NE(scratch.Read("real/scorvo.INI").find("MaxProgOpts=465"), std::string::npos);
    EXPECT_EQ(fs::status(scratch.Path() / "real/scorvo.INI").permissions(), mode);
    EXPECT_EQ(owner(), before);
    if (root) {
        EXPECT_EQ(before, "1234:2345\n");
    }
    EXPECT_EQ(Names(scratch.Path() / "real"), (std::vector<std::string>{"scorvo.INI"}));
}

TEST_F(SettingsSaveTest, NewFilesLeftByEndedWritersGoAtTheNextSave) {
    // The number of a process that has ended: a shell's, once it is gone.
    ASSERT_EQ(std::system(("sh -c 'echo $$' > '" + scratch.File("pid") + "'").c_str()), 0);
    std::string ended = scratch.Read("pid");
    // Removes the newline that echo added, since the number becomes part of a file name.
    ended.erase(ended.find_last_not_of('\n') + 1);
    fs::remove(scratch.Path() / "pid");
    WriteSettings(kPrevious);
    // The name carries the writer's process number after "~". Process 1 is running, so its file
    // might still be in use and has to stay.
    const std::string left = "scorvo.INI.~" + ended + "-0", running = "scorvo.INI.~1-3";
    for (const std::string& name :
         {left, running, std::string("scorvo.INI.~notes"), std::string("other.INI.~" + ended + "-0")})
        scratch.Write(name, "part of a save");
    ASSERT_TRUE(SaveProgramOptions(true));
    // Only the file of the ended process is gone. "~notes" has no process number, and the file of
    // other.INI does not belong to this settings file even though its writer has ended.
    EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"other.INI.~" + ended + "-0", "scorvo.INI",
                                                               "scorvo.INI.~1-3", "scorvo.INI.~notes"}));
}

} // namespace
