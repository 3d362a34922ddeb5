// The library commands: Save Library writes the document's articulation definitions to the chosen file, Load
// Library merges a library into the current document, and a file that is no library is reported and changes
// nothing.
#include "Scv/LibraryCommands.h"

#include "Mensor/File/ArticDef.h"
#include "Mensor/File/FontNames.h"
#include "Mensor/File/LibraryFiles.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LibraryCommandsTest : public ScoreTest {
protected:
    ScratchFolder folder;
};

TEST_F(LibraryCommandsTest, SavedArticulationsLoadBackIntoTheDocument) {
    ASSERT_TRUE(CreateFontName(40, "Alpha"));
    ArticDef def;
    def.SetMainChar(0xE4A0);
    def.fontMain = 40;
    def.sizeMain = 24;
    def.flags = ArticDef::kOutsideStaff;
    ASSERT_TRUE(def.Save(1));
    ui->fileAnswer = folder.WideFile("marks.lib");
    SaveLibraryFile(nullptr, 0);
    ASSERT_EQ(ui->fileQuestions.size(), 1u);
    EXPECT_TRUE(ui->fileQuestions[0].save);
    EXPECT_EQ(ui->fileQuestions[0].dialogKind, kLibraryDialogKind);

    ASSERT_TRUE(LoadLibraryCommand(nullptr));
    EXPECT_TRUE(ui->messages.empty());
    const ArticDef loaded(2);
    EXPECT_EQ(loaded.MainChar(), 0xE4A0);
    EXPECT_EQ(loaded.fontMain, 40);
    EXPECT_EQ(loaded.sizeMain, 24);
    EXPECT_EQ(loaded.flags, ArticDef::kOutsideStaff);
    EXPECT_FALSE(ArticDefExists(3));
}

TEST_F(LibraryCommandsTest, AFileThatIsNoLibraryIsReportedAndChangesNothing) {
    folder.Write("not.lib", std::string(600, 'x'));
    ui->fileAnswer = folder.WideFile("not.lib");
    EXPECT_FALSE(LoadLibraryCommand(nullptr));
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_FALSE(ArticDefExists(1));
}

} // namespace
