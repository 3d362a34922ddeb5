#include "Mensor/Util/ScvString.h"
#include "Tutorio/kvFile.h"
#include "Tutorio/kvINIFile.h"

#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <string>

namespace {

class ScvStringFileBridgeTest : public CleanStateTest {
protected:
    ScratchFolder folder;
};

TEST_F(ScvStringFileBridgeTest, IniValuesThroughScvString) {
    folder.Write("opts.ini", "[DebugOpts]\nRunUnitTestsAtLaunch=1\nName = first \n");
    const std::string path = folder.File("opts.ini");
    {
        kvLib::kvINIFile ini(kvLib::kvFile(path.c_str()));
        EXPECT_EQ(ini.GetInt("DebugOpts", "RunUnitTestsAtLaunch", 0), 1);
        EXPECT_TRUE(ini.GetBool("debugopts", "rununittestsatlaunch", false));
        EXPECT_STREQ(ini.GetString("DebugOpts", "Name", "x").GetText(), "first");
        EXPECT_STREQ(ini.GetString("DebugOpts", "Missing", "x").GetText(), "x");
        EXPECT_TRUE(ini.GetString("DebugOpts", "Missing").IsEmpty());
        ScvString out("stale");
        ini.GetString("DebugOpts", "Name", out);
        EXPECT_STREQ(out.GetText(), "first");
        ini.GetString("DebugOpts", "Missing", ScvString("fallback"), out);
        EXPECT_STREQ(out.GetText(), "fallback");
        EXPECT_FLOAT_EQ(ini.GetFloat("DebugOpts", "Missing", 1.25f), 1.25f);

        ini.SetString("DebugOpts", "Name", ScvString("second"));
        ini.SetInt("DebugOpts", "RunUnitTestsAtLaunch", 0);
        ini.SetBool("Other", "Flag", true);
        ini.SetFloat("Other", "Scale", 2.0f);
    }
    EXPECT_EQ(folder.Read("opts.ini"),
              "[DebugOpts]\nRunUnitTestsAtLaunch=0\nName=second\n[Other]\nFlag=1\nScale=2.000000\n");
}

TEST_F(ScvStringFileBridgeTest, FileTextThroughScvString) {
    kvLib::kvFile file(folder.File("text.txt").c_str());
    ASSERT_TRUE(file.Create());
    EXPECT_EQ(file.WriteString(ScvString("ab")), 2);
    EXPECT_TRUE(file.WriteLine(ScvString("cd")));
    EXPECT_TRUE(file.WriteLine(ScvString()));
    EXPECT_EQ(file.WriteString("ef"), 2);
    file.Close();
    EXPECT_EQ(folder.Read("text.txt"), "abcd\n\nef");

    ASSERT_TRUE(file.OpenRead());
    ScvString text;
    EXPECT_EQ(file.ReadString(text, 3), 3);
    EXPECT_STREQ(text.GetText(), "abc");
    EXPECT_TRUE(file.ReadLine(text));
    EXPECT_STREQ(text.GetText(), "d");
    EXPECT_TRUE(file.ReadLine(text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(file.ReadLine(text));
    EXPECT_STREQ(text.GetText(), "ef");
    EXPECT_FALSE(file.ReadLine(text));
}

} // namespace
