#include "Mensor/Util/DebugOutput.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/DataFiles.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/Heap.h"
#include "Tutorio/kvFile.h"
#include "support/CleanState.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class DebugOutputTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        folder = fs::temp_directory_path() /
                 ("scv-debug-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::remove_all(folder);
        CleanStateTest::TearDown();
    }
    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::u16string Folder16() const { return folder.u16string(); }
    fs::path folder;
};

TEST_F(DebugOutputTest, DebugTextGoesToTheDebuggerOutput) {
    DebugPrintf("%s=%d", "bars", 12);
    DebugPrintfW(u"%s=%d", u"staves", 3);
    std::string longText(2000, 'x');
    DebugPrintf("%s", longText.c_str());
    ASSERT_EQ(ui->debugOutput.size(), 3u);
    EXPECT_EQ(ui->debugOutput[0], u"bars=12");
    EXPECT_EQ(ui->debugOutput[1], u"staves=3");
    EXPECT_EQ(ui->debugOutput[2].size(), 2000u);
}

TEST_F(DebugOutputTest, DebugTextWithoutMemoryIsSkipped) {
    HeapFailNextAllocations(1);
    DebugPrintf("%d", 1);
    HeapFailNextAllocations(1);
    DebugPrintfW(u"%d", 1);
    EXPECT_TRUE(ui->debugOutput.empty());
}

TEST_F(DebugOutputTest, LogFilesAreAppendedTo) {
    std::string path = (folder / "scvundo.log").string();
    AppendToLogFile(path.c_str(), "step %d\n", 1);
    AppendToLogFile(path.c_str(), "step %d\n", 2);
    EXPECT_EQ(Contents(path), "step 1\nstep 2\n");
    // A file that cannot be opened is passed over.
    std::string missing = (folder / "no-such-folder" / "x.log").string();
    AppendToLogFile(missing.c_str(), "lost");
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(DebugOutputTest, LogFolderFilesLieInTheLogFolder) {
    ASSERT_TRUE(SafeWideStrCopy(LogFolderPath, MAX_PATH, Folder16().c_str()));
    kvLib::kvFile file = OpenLogFolderFile("MeasureDurDump.Log");
    EXPECT_EQ(std::string(file.GetPath().GetText()), (folder / "MeasureDurDump.Log").string());
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(DebugOutputTest, MissingConfigurationFilesAreCreatedFromTheirDefault) {
    ASSERT_TRUE(SetProgramFolderPath(kFolderConfigFiles, 0, Folder16().c_str()));
    ASSERT_TRUE(SetProgramFolderPath(kFolderData, 0, Folder16().c_str()));
    const struct {
        int kind;
        bool noDefault, createMissing;
        const char* name;
        bool created;
    } cases[] = {
        {kFolderConfigFiles, false, true, "made.ini", true},
        {kFolderConfigFiles, true, true, "not-with-nodefault.ini", false},
        {kFolderConfigFiles, false, false, "not-asked.ini", false},
        {kFolderData, false, true, "not-a-configuration-kind.txt", false},
    };
    for (const auto& c : cases) {
        kvLib::kvFile file("");
        OpenDataFile(file, ScvString(c.name), c.kind, c.noDefault, c.createMissing, 0, false);
        EXPECT_EQ(std::string(file.GetPath().GetText()), (folder / c.name).string()) << c.name;
        EXPECT_EQ(fs::exists(folder / c.name), c.created) << c.name;
    }
}

TEST_F(DebugOutputTest, AnExistingDataFileIsLeftAsItIs) {
    ASSERT_TRUE(SetProgramFolderPath(kFolderConfigFiles, 0, Folder16().c_str()));
    std::ofstream(folder / "kept.ini") << "[Settings]\n";
    kvLib::kvFile file("");
    OpenDataFile(file, ScvString("kept.ini"), kFolderConfigFiles, false, true, 0, false);
    EXPECT_EQ(Contents(folder / "kept.ini"), "[Settings]\n");
}

} // namespace
