/*
 * Exercises the free functions that let ScvString work with the INI and file classes of kvLib. The
 * first test reads values from a small INI file, changes them and compares the resulting file byte
 * for byte. The second writes mixed text and lines, then reads them back through the same file
 * object.
 */
#include "Mensor/Util/ScvStringFileBridge.h"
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
        // The INI object lives in this block, so it is gone before the file is compared below.
        kvLib::kvINIFile ini(kvLib::kvFile(path.c_str()));
        EXPECT_EQ(GetInt(ini, "DebugOpts", "RunUnitTestsAtLaunch", 0), 1);
        EXPECT_TRUE(GetBool(ini, "debugopts", "rununittestsatlaunch", false));
        // The blanks around the value in the file are not part of it.
        EXPECT_STREQ(GetString(ini, "DebugOpts", "Name", "x").GetText(), "first");
        EXPECT_STREQ(GetString(ini, "DebugOpts", "Missing", "x").GetText(), "x");
        EXPECT_TRUE(GetString(ini, "DebugOpts", "Missing").IsEmpty());
        ScvString out("stale");
        GetString(ini, "DebugOpts", "Name", out);
        EXPECT_STREQ(out.GetText(), "first");
        GetString(ini, "DebugOpts", "Missing", ScvString("fallback"), out);
        EXPECT_STREQ(out.GetText(), "fallback");
        EXPECT_FLOAT_EQ(GetFloat(ini, "DebugOpts", "Missing", 1.25f), 1.25f);

        SetString(ini, "DebugOpts", "Name", ScvString("second"));
        SetInt(ini, "DebugOpts", "RunUnitTestsAtLaunch", 0);
        SetBool(ini, "Other", "Flag", true);
        SetFloat(ini, "Other", "Scale", 2.0f);
    }
    // Changed keys stay in their places, and the new section goes to the end with the flag as 1
    // and the float with six decimals.
    EXPECT_EQ(folder.Read("opts.ini"),
              "[DebugOpts]\nRunUnitTestsAtLaunch=0\nName=second\n[Other]\nFlag=1\nScale=2.000000\n");
}

TEST_F(ScvStringFileBridgeTest, FileTextThroughScvString) {
    kvLib::kvFile file(folder.File("text.txt").c_str());
    ASSERT_TRUE(file.Create());
    EXPECT_EQ(WriteString(file, ScvString("ab")), 2);
    EXPECT_TRUE(WriteLine(file, ScvString("cd")));
    EXPECT_TRUE(WriteLine(file, ScvString()));
    EXPECT_EQ(file.WriteString("ef"), 2);
    file.Close();
    EXPECT_EQ(folder.Read("text.txt"), "abcd\n\nef");

    ASSERT_TRUE(file.OpenRead());
    ScvString text;
    // Takes three bytes of "abcd", so the next ReadLine returns just the rest of that line.
    EXPECT_EQ(ReadString(file, text, 3), 3);
    EXPECT_STREQ(text.GetText(), "abc");
    EXPECT_TRUE(ReadLine(file, text));
    EXPECT_STREQ(text.GetText(), "d");
    // A blank line gives true with an empty text; the result, not the text, tells it from the end
    // of the file.
    EXPECT_TRUE(ReadLine(file, text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(ReadLine(file, text));
    EXPECT_STREQ(text.GetText(), "ef");
    EXPECT_FALSE(ReadLine(file, text));
}

} // namespace
