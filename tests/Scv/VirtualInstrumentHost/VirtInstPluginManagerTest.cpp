// The plug-in list files: written in their INI layout, read back, a crash during a check recovered at the next
// start, and entries moved between the lists.
#include "Scv/VirtualInstrumentHost/VirtInstPluginManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// Runs the plug-in lists and their manager against real files in a temporary folder that each test
// gets for itself. Tests write through a list or manager, or put raw text in place, then check the
// file's text or load it with a new object. Reloading shows what reached the disk, not what an
// object still held in memory. Plugin() supplies entries that differ only in name and write time,
// the two things the tests vary.
class PluginListFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number and the test's name keep runs at the same time out of each other's
        // files.
        folder =
            std::filesystem::temp_directory_path() / ("plugin-lists-" + std::to_string(std::random_device{}()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string File(const char* name) const { return (folder / name).string(); }
    // A file that can't be opened reads as an empty string, so a check that some text is absent
    // needs another that finds text.
    std::string Text(const char* name) const {
        std::ifstream in(File(name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // list opens the file.
    void Write(const char* name, const std::string& text) const { std::ofstream(File(name)) << text; }

    static VirtInstPluginFileInfo Plugin(const std::string& uri, uint64_t written) {
        VirtInstPluginFileInfo info;
        info.FillFromDirectoryEntry(uri, 1, written, "/lv2/b.lv2");
        return info;
    }
    std::filesystem::path folder;
};

TEST_F(PluginListFiles, EntriesRoundTripInTheirLayout) {
    {
        VirtInstPluginList list(File(kPluginValidatedFile));
        // The write time is split into 32-bit halves: high 0xFFFFFFFF, low 2. The high half is
        // written as the signed number -1 and must come back as 0xFFFFFFFF.
        VirtInstPluginFileInfo a = Plugin("urn:a", 0xFFFFFFFF00000002ULL);
        VirtInstProbeRecord record{};
        record.isSynth = 1;
        std::strcpy(record.pluginName, "Alpha");
        record.uniqueID = -5;
        a.SetProbeInfo(record);
        list.Append(a);
        list.Append(Plugin("urn:b", 3));
    }
    const std::string text = Text(kPluginValidatedFile);
    for (const char* line :
         {"[meta]", "version=1", "size=2", "[1]", "filename=urn:a", "parent=/lv2/b.lv2/", "fullpath=/lv2/b.lv2/urn:a",
          "highWriteTime=-1", "pluginName=Alpha", "uniqueID=-5", "[2]", "validInternalInfo=0", "crashAssociated=0"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // An entry without probe information writes none of its keys.
    EXPECT_EQ(text.find("isSynth", text.find("[2]")), std::string::npos);
    VirtInstPluginList again(File(kPluginValidatedFile));
    ASSERT_EQ(again.Count(), 2);
    VirtInstPluginFileInfo a;
    ASSERT_TRUE(again.GetAt(0, a));
    EXPECT_EQ(a.pluginName, "Alpha");
    EXPECT_EQ(a.highWriteTime, 0xFFFFFFFFu);
    EXPECT_EQ(a.uniqueID, -5);
    EXPECT_TRUE(a.SameFile(Plugin("urn:a", 0xFFFFFFFF00000002ULL)));
}

TEST_F(PluginListFiles, SizesDecideTheEntries) {
    struct Case {
        const char* text;
        int count;
    };
    // The size key sets the count, not the sections present: without it [1] is passed over, and
    // size=2 with one section adds an empty second entry. A huge size is not taken at its word;
    // here it also ends at 2.
    for (const Case& c :
         {Case{"[meta]\nsize=0\n[1]\nfullpath=/a\n", 0}, Case{"[1]\nfullpath=/a\n", 0},
          Case{"[meta]\nsize=2\n[1]\nfullpath=/a\n", 2}, Case{"[meta]\nsize=2147483647\n[1]\nfullpath=/a\n", 2}}) {
        Write(kPluginIgnoreFile, c.text);
        VirtInstPluginList list(File(kPluginIgnoreFile));
        EXPECT_EQ(list.Count(), c.count) << c.text;
        VirtInstPluginFileInfo second;
        if (c.count == 2) {
            ASSERT_TRUE(list.GetAt(1, second));
            EXPECT_TRUE(second.fullpath.empty());
        }
    }
}

TEST_F(PluginListFiles, ShrunkListLeavesNoOldSections) {
    {
        VirtInstPluginList list(File(kPluginIgnoreFile));
        for (const char* uri : {"urn:a", "urn:b", "urn:c"})
            list.Append(Plugin(uri, 1));
    }
    VirtInstPluginList list(File(kPluginIgnoreFile));
    EXPECT_TRUE(list.RemoveAt(0));
    // The entries move up after each removal, so index 0 is now urn:b; urn:c is left alone and is
    // written as section [1].
    EXPECT_TRUE(list.RemoveAt(0));
    // One entry is left, so index 1 is out of range and refused.
    EXPECT_FALSE(list.RemoveAt(1));
    const std::string text = Text(kPluginIgnoreFile);
    EXPECT_EQ(text.find("[2]"), std::string::npos);
    EXPECT_EQ(text.find("[3]"), std::string::npos);
    EXPECT_NE(text.find("fullpath=/lv2/b.lv2/urn:c"), std::string::npos);
}

TEST_F(PluginListFiles, CrumbOfACrashedCheckIsIgnoredNextTime) {
    {
        VirtInstPluginManager manager(folder.string());
        manager.SetCrumb(Plugin("urn:crash", 1));
        // The program stops here: the crumb is on disk.
        EXPECT_NE(Text(kPluginCrumbFile).find("urn:crash"), std::string::npos);
    }
    // Constructing the manager does the recovery: the crumb left on disk becomes an ignored entry
    // marked as crashed, and the crumb is cleared.
    VirtInstPluginManager next(folder.string());
    VirtInstPluginFileInfo crumb, ignored;
    EXPECT_FALSE(next.PeekCrumb(crumb));
    ASSERT_TRUE(next.GetIgnored(0, ignored));
    EXPECT_EQ(ignored.filename, "urn:crash");
    EXPECT_EQ(ignored.crashAssociated, 1);
    // Known files are not checked again; a changed one is.
    std::deque<VirtInstPluginFileInfo> candidates = {Plugin("urn:crash", 1), Plugin("urn:crash", 2)};
    // Filters the deque in place. Write time 1 matches the ignored entry and is dropped; write
    // time 2 counts as a changed file and stays.
    next.FilterKnown(candidates);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].lowWriteTime, 2u);
}

TEST_F(PluginListFiles, MovesBetweenTheLists) {
    VirtInstPluginManager manager(folder.string());
    manager.AddValidated(Plugin("urn:a", 1));
    manager.AddValidated(Plugin("urn:b", 1));
    EXPECT_FALSE(manager.MoveValidatedToIgnored(-1));
    EXPECT_FALSE(manager.MoveValidatedToIgnored(2));
    EXPECT_TRUE(manager.MoveValidatedToIgnored(0));
    EXPECT_EQ(manager.ValidatedCount(), 1);
    EXPECT_EQ(manager.IgnoredCount(), 1);
    // A moved entry goes to the end of the other list: validated was {a, b}, then {b}, and is now
    // {b, a}, which puts urn:a at index 1.
    EXPECT_TRUE(manager.MoveIgnoredToValidated(0));
    VirtInstPluginFileInfo last;
    ASSERT_TRUE(manager.GetValidated(1, last));
    EXPECT_EQ(last.filename, "urn:a");
    manager.RemoveValidatedByPath(last);
    EXPECT_EQ(manager.ValidatedCount(), 1);
}

} // namespace
