// The paper sizes of the page size dialogs, read from the configuration file: the values of its lines, the section
// in file order, landscape, the entry that matches a size, and the user's file copied from the factory copy.

#include "Scv/Dialogs/PageSizes.h"

#include "Mensor/Util/DataFiles.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Tutorio/kvINIFile.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace page_sizes_test {

// Feeds configuration text and files on disk to PageSizeList and compares the entries that come
// out. Read() covers the parsing without the program's folders: it writes the text into the
// scratch folder, opens it as a kvINIFile and hands that to the list. The tests of copying instead
// point SetProgramFolderPath at two scratch folders, index 0 for the user's files and index 1 for
// the factory's, and must do so before anything is loaded. Expected sizes are whole units of 1/288
// inch.
class PageSizesTest : public CleanStateTest {
protected:
    // Overwrites the same sizes.txt at each call. The list is returned by value and is used after
    // the kvINIFile it was read from is gone.
    PageSizeList Read(const std::string& text) const {
        folder.Write("sizes.txt", text);
        const kvLib::kvINIFile file(kvLib::CharString(folder.File("sizes.txt").c_str()));
        PageSizeList list;
        list.Read(file);
        return list;
    }
    // GoogleTest builds a new fixture object for each test, so files written by one test are not
    // seen by the next through this member.
    ScratchFolder folder;
};

TEST_F(PageSizesTest, AValueGivesTheSizeAndTheMarginsInTheirStoredSigns) {
    // A number without a unit is in inches: 8.5 gives 8.5 * 288 = 2448, and 612pt, which is 612 /
    // 72 inches, gives the same. 210mm comes to 2381.1 and 297mm to 3367.6, stored rounded to the
    // nearest as 2381 and 3368. The first and fourth margins are stored negative. A fifth margin
    // is optional: left out, it repeats the third (288 in the first case); given as 3, it becomes
    // 864.
    struct Case {
        const char* value;
        bool read;
        PageSizeEntry entry; // name unused
    } cases[] = {
        {"8.5, 11; 0.5, 0.25, 1, 2", true, {"", 2448, 3168, -144, 72, 288, -576, 288}},
        {"8.5,11;0.5,0.25,1,2,3", true, {"", 2448, 3168, -144, 72, 288, -576, 864}},
        {"210mm, 297mm; 10mm, 10mm, 10mm, 10mm", true, {"", 2381, 3368, -113, 113, 113, -113, 113}},
        {"612pt, 792pt; 36pt, 36pt, 36pt, 36pt", true, {"", 2448, 3168, -144, 144, 144, -144, 144}},
        {"8.5, 11", false, {}},                         // no margins
        {"8.5; 0.5, 0.5, 0.5, 0.5", false, {}},         // no height
        {"8.5, 11, 12; 0.5, 0.5, 0.5, 0.5", false, {}}, // three sizes
        {"8.5, 11; 0.5, 0.5, 0.5", false, {}},          // three margins
        {"8.5, 11; 0.5, 0.5, 0.5, 0.5, 1, 1", false, {}},
        {"0, 11; 0.5, 0.5, 0.5, 0.5", false, {}},    // no width
        {"-8.5, 11; 0.5, 0.5, 0.5, 0.5", false, {}}, // a width below nothing
        {"200, 11; 0.5, 0.5, 0.5, 0.5", false, {}},  // wider than a page record holds
        {"8.5, , 11; 0.5, 0.5, 0.5, 0.5", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        PageSizeEntry entry;
        // A marker that no size in the table comes to, so a refused value that still wrote the
        // width would show.
        entry.width = 7;
        ASSERT_EQ(ParsePageSizeValue(c.value, entry), c.read);
        if (!c.read) {
            EXPECT_EQ(entry.width, 7) << "a value not read leaves the entry as it was";
            continue;
        }
        EXPECT_EQ(entry.width, c.entry.width);
        EXPECT_EQ(entry.height, c.entry.height);
        EXPECT_EQ(entry.top, c.entry.top);
        EXPECT_EQ(entry.bottom, c.entry.bottom);
        EXPECT_EQ(entry.left, c.entry.left);
        EXPECT_EQ(entry.right, c.entry.right);
        EXPECT_EQ(entry.singleStaffLeft, c.entry.singleStaffLeft);
    }
}

TEST_F(PageSizesTest, TheSectionListsItsPapersInFileOrder) {
    // The section is asked for in lower case here and written [Page Sizes] in the copying test, so
    // its name is matched without regard to case.
    const PageSizeList list = Read("[Other]\nA4=1, 1; 0, 0, 0, 0\n"
                                   "[page sizes]\nSmall=5, 7; 0.5, 0.5, 0.5, 0.5\nBroken=5\n"
                                   "Wide=11, 8.5; 0.5, 0.5, 0.5, 0.5\nSmall again=5, 7; 0.25, 0.25, 0.25, 0.25\n");
    ASSERT_EQ(list.Count(), 3) << "the other section and the broken line are not papers";
    PageSizeEntry entry;
    // GetPageSize counts from 1, while MatchingEntry and GetEntrySize below count from 0. The
    // broken line takes no position, so Wide is number 2 here and entry 1 there.
    ASSERT_TRUE(list.GetPageSize(1, false, entry));
    EXPECT_EQ(entry.name, "Small");
    EXPECT_EQ(entry.width, 1440);
    EXPECT_EQ(entry.height, 2016);
    ASSERT_TRUE(list.GetPageSize(1, true, entry));
    EXPECT_EQ(entry.width, 2016) << "landscape exchanges width and height";
    EXPECT_EQ(entry.height, 1440);
    EXPECT_EQ(entry.top, -144) << "but not the margins";
    ASSERT_TRUE(list.GetPageSize(2, false, entry));
    EXPECT_EQ(entry.name, "Wide");
    // Marks the entry, so that the refused positions on either side of 1 to 3 are seen to leave it
    // alone.
    entry.name = "kept";
    EXPECT_FALSE(list.GetPageSize(0, false, entry));
    EXPECT_FALSE(list.GetPageSize(4, false, entry));
    EXPECT_EQ(entry.name, "kept");

    // The entry of a size: portrait first, then the other way round, else the entry of a size of its own.
    struct Match {
        int32_t height, width;
        // Height comes before width. Small is 2016 high and 1440 wide; 1440 by 2016 finds it
        // turned round. Small again has the same size, yet the first of the two, entry 0, is the
        // answer. 100 by 100 fits nothing and gives 3, the count, which is one past the last
        // paper.
        int entry;
    } matches[] = {{2016, 1440, 0}, {1440, 2016, 0}, {2448, 3168, 1}, {3168, 2448, 1}, {100, 100, 3}};
    for (const Match& m : matches)
        EXPECT_EQ(list.MatchingEntry(m.height, m.width), m.entry) << m.height << " x " << m.width;
    int32_t height = 0, width = 0;
    ASSERT_TRUE(list.GetEntrySize(1, height, width));
    EXPECT_EQ(height, 2448);
    EXPECT_EQ(width, 3168);
    // Entry 3 stands for a size of its own, so there is no stored size to return.
    EXPECT_FALSE(list.GetEntrySize(3, height, width));
    EXPECT_EQ(Read("").Count(), 0);
}

TEST_F(PageSizesTest, AUserWithoutTheFileGetsTheFactoryCopy) {
    std::filesystem::create_directories(folder.Path() / "factory");
    folder.Write("factory/pagesizes.txt", "[Page Sizes]\nFactory=8, 10; 0.5, 0.5, 0.5, 0.5\n");
    ASSERT_TRUE(SetProgramFolderPath(kFolderConfigFiles, 1, folder.WideFile("factory").c_str()));
    // This folder does not exist yet, so the first Load() has to create it before it can copy.
    ASSERT_TRUE(SetProgramFolderPath(kFolderConfigFiles, 0, folder.WideFile("user/config").c_str()));

    PageSizeList list;
    list.Load();
    ASSERT_EQ(list.Count(), 1) << "the user's folder is made and the factory copy put there";
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "user/config/pagesizes.txt"));

    // The user's own file is the one read from now on.
    folder.Write("user/config/pagesizes.txt", "[Page Sizes]\nMine=8, 10; 0.5, 0.5, 0.5, 0.5\n"
                                              "Mine too=8, 11; 0.5, 0.5, 0.5, 0.5\n");
    // Loading again replaces the earlier entries: the count is 2, not 3 with Factory still in it.
    list.Load();
    EXPECT_EQ(list.Count(), 2);

    // Without a factory copy a file stays missing, unless it is to be made.
    ConfigFile missing("ensembles.txt", kFolderConfigFiles, false);
    EXPECT_FALSE(missing.VerifyConfigFile(false, 0));
    ConfigFile made("ensembles.txt", kFolderConfigFiles, true);
    EXPECT_TRUE(made.VerifyConfigFile(false, 0));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "user/config/ensembles.txt"));
    // Both copies have to go: with the factory's left in place, Load() would put the user's file
    // back.
    std::filesystem::remove(folder.Path() / "factory/pagesizes.txt");
    std::filesystem::remove(folder.Path() / "user/config/pagesizes.txt");
    list.Load();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(PageSizesTest, AMissingFileGetsItsFactoryCopyOnlyWhenCopyingIsAllowedAndItIsWanted) {
    std::filesystem::create_directories(folder.Path() / "factory");
    folder.Write("factory/answers.txt", "[Lists]\n");
    ASSERT_TRUE(SetProgramFolderPath(kFolderConfigFiles, 1, folder.WideFile("factory").c_str()));
    ASSERT_TRUE(SetProgramFolderPath(kFolderConfigFiles, 0, folder.WideFile("user").c_str()));
    // The user's folder exists from the start here, so what is missing in the cases is the file
    // alone.
    std::filesystem::create_directories(folder.Path() / "user");
    kvLib::kvFile file(folder.File("user/answers.txt").c_str());
    // The order matters, as the cases share one file. The first two each lack one of the
    // conditions and leave it missing, the third copies it, and the fourth, which allows nothing,
    // still reports true because the file is now there.
    const struct {
        bool mayCopy, wanted, exists;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}, {false, false, true}};
    for (const auto& c : cases)
        EXPECT_EQ(EnsureDefaultConfigFile(file, kFolderConfigFiles, c.mayCopy, c.wanted), c.exists)
            << c.mayCopy << c.wanted << " (the last: the copy made before)";
    EXPECT_EQ(folder.Read("user/answers.txt"), "[Lists]\n");
}

} // namespace page_sizes_test
