#include "Mensor/Util/IniEntries.h"
#include "Mensor/Util/ScvString.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <algorithm>

using IniEntriesTest = CleanStateTest;

TEST_F(IniEntriesTest, SplittingPaths) {
    struct Case {
        const char *path, *section, *key;
    } cases[] = {{"DebugOpts.RunUnitTestsAtLaunch", "DebugOpts", "RunUnitTestsAtLaunch"},
                 {"A.b.c", "A", "b.c"},
                 {"  Lead.key", "Lead", "key"},
                 {"NoDot", ".", "NoDot"},
                 {"  NoDot", ".", "NoDot"},
                 {"", "", ""},
                 {"   .key", "", ""},
                 {".key", "", ""}};
    for (const Case& c : cases) {
        ScvString section, key;
        EXPECT_EQ(SplitSectionKey(ScvString(c.path), section, key), 1);
        EXPECT_STREQ(section.GetText(), c.section) << c.path;
        EXPECT_STREQ(key.GetText(), c.key) << c.path;
    }
}

TEST_F(IniEntriesTest, DebugOptionsReadAndWrite) {
    ScratchFolder temp;
    std::u16string file = temp.WideFile("debug.ini");
    std::copy(file.begin(), file.end(), DebugOptionsPath);
    DebugOptionsPath[file.size()] = 0;

    EXPECT_TRUE(ReadDebugOptionBool(ScvString("DebugOpts.RunUnitTestsAtLaunch"), true));
    EXPECT_FALSE(ReadDebugOptionBool(ScvString("DebugOpts.RunUnitTestsAtLaunch"), false));
    EXPECT_TRUE(WriteDebugOptionBool(ScvString("DebugOpts.RunUnitTestsAtLaunch"), true));
    EXPECT_TRUE(WriteDebugOptionBool(ScvString("Loose"), false));
    EXPECT_EQ(temp.Read("debug.ini"), "[DebugOpts]\r\nRunUnitTestsAtLaunch=1\r\n[.]\r\nLoose=0\r\n");
    EXPECT_TRUE(ReadDebugOptionBool(ScvString("debugopts.RUNUNITTESTSATLAUNCH"), false));
    EXPECT_FALSE(ReadDebugOptionBool(ScvString("Loose"), true));
    EXPECT_EQ(ReadIniInt(9, ScvString(""), DebugOptionsPath), 9);
    EXPECT_FALSE(WriteIniEntry(ScvString(" .x"), u"1", DebugOptionsPath));
}
