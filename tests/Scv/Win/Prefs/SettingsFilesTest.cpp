// Where start-up puts the settings file, the debug options file and the registry file.

#include "PrefsTest.h"

#include "Mensor/Util/IniEntries.h"
#include "Mensor/Util/ScvString.h"
#include "Scv/Win/Prefs/SettingsFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Checks the three paths that InitSettingsFiles sets, first for a plain file name and then for a
// name from the command line. The fixture's environment variables point the user's folders into
// the scratch folder, so the configuration folder expected here is scratch "config".
class SettingsFilesTest : public PrefsTest {};

TEST_F(SettingsFilesTest, TheSettingsLiveInTheUsersConfigurationFolder) {
    // With false the name is placed in the program's folder under XDG_CONFIG_HOME, and that folder
    // is created if it is missing.
    ASSERT_TRUE(InitSettingsFiles(u"scorvo.INI", false));
    const std::u16string folder = scratch.WideFile("config/Scorvo");
    EXPECT_EQ(std::u16string(SettingsFilePath), folder + u"/scorvo.INI");
    EXPECT_EQ(std::u16string(DebugOptionsPath), folder + u"/scorvoDebug.INI");
    EXPECT_EQ(GetRegistryFile(), folder + u"/registry.cfg");
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Path() / "config" / "Scorvo"));

    // The debug options are read from there.
    scratch.Write("config/Scorvo/scorvoDebug.INI", "[DebugOpts]\nRunUnitTestsAtLaunch=1\n");
    EXPECT_TRUE(ReadDebugOptionBool(ScvString("DebugOpts.RunUnitTestsAtLaunch"), false));
}

TEST_F(SettingsFilesTest, TheCommandLineNamesTheSettingsFile) {
    // With true the path is used as given. The debug file's name comes from it by putting "Debug"
    // before the extension, which keeps its case.
    ASSERT_TRUE(InitSettingsFiles(scratch.WideFile("my.ini").c_str(), true));
    EXPECT_EQ(std::u16string(SettingsFilePath), scratch.WideFile("my.ini"));
    EXPECT_EQ(std::u16string(DebugOptionsPath), scratch.WideFile("myDebug.ini"));
    EXPECT_EQ(GetRegistryFile(), scratch.WideFile("registry.cfg"));
    ASSERT_TRUE(InitSettingsFiles(u"f.ini", true));
    EXPECT_EQ(std::u16string(DebugOptionsPath), u"fDebug.ini");

    // No room for "Debug": the name stays and the overrun is reported.
    const std::u16string longName = u"/" + std::u16string(250, u'n') + u".ini";
    ASSERT_TRUE(InitSettingsFiles(longName.c_str(), true));
    EXPECT_EQ(std::u16string(DebugOptionsPath), longName);
    EXPECT_EQ(ui->messages.size(), 1u);
    // At 301 characters the settings path itself does not fit, and this fails the call, unlike the
    // debug name above.
    EXPECT_FALSE(InitSettingsFiles((u"/" + std::u16string(300, u'n')).c_str(), true));
}

} // namespace
