// The library commands: Save Library writes the document's articulation definitions to the chosen file, Load
// Library merges a library into the current document, and a file that is no library is reported and changes
// nothing.
#include "Scv/Edits/LibraryCommands.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/ExprDefCopies.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/FileChoosers.h"
#include "support/FileFaults.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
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
    ui->AnswerFile(folder.WideFile("marks.lib"));
    ui->AnswerFile(folder.WideFile("marks.lib"));
    SaveLibraryFile(nullptr, 0);
    ASSERT_EQ(ui->fileQuestions.size(), 1u);
    EXPECT_EQ(ui->fileQuestions[0].dialogKind, DialogKind::SaveLibrary);

    ASSERT_TRUE(LoadLibraryCommand(nullptr));
    ASSERT_EQ(ui->fileQuestions.size(), 2u);
    EXPECT_EQ(ui->fileQuestions[1].dialogKind, DialogKind::OpenLibrary);
    EXPECT_TRUE(ui->messages.empty());
    const ArticDef loaded(2);
    EXPECT_EQ(loaded.MainChar(), 0xE4A0);
    EXPECT_EQ(loaded.fontMain, 40);
    EXPECT_EQ(loaded.sizeMain, 24);
    EXPECT_EQ(loaded.flags, ArticDef::kOutsideStaff);
    EXPECT_FALSE(ArticDefExists(3));
}

// The text a text expression definition shows: its text block's text.
std::string DefinitionText(uint16_t number) {
    int16_t definition[17] = {}, block[13] = {};
    LoadOtherWords(OtherTag::TextExprDef, number, definition, 17);
    LoadOtherWords(OtherTag::TextBlock, static_cast<uint16_t>(definition[0]), block, 13);
    const char* text = GetTextBytes(static_cast<uint16_t>(block[12]), static_cast<uint16_t>(block[0]));
    return text ? text : "";
}

// Text expressions saved from one document load into another; a second load finds them there and adds none.
TEST_F(LibraryCommandsTest, SavedExpressionsLoadIntoAnotherDocumentOnce) {
    ASSERT_GT(AddTextExpression(u"mf"), 0);
    ASSERT_GT(AddTextExpression(u"pp"), 0);
    const std::string mf = DefinitionText(1), pp = DefinitionText(2);
    ASSERT_FALSE(mf.empty());
    ui->AnswerFile(folder.WideFile("dynamics.lib"));
    SaveLibraryFile(nullptr, 0);

    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(SetCurrentDocument(other), other);
    ASSERT_EQ(NextFreeExprDef(OtherTag::TextExprDef), 1);
    for (int load = 0; load < 2; ++load) {
        ui->AnswerFile(folder.WideFile("dynamics.lib"));
        ASSERT_TRUE(LoadLibraryCommand(nullptr));
        EXPECT_EQ(NextFreeExprDef(OtherTag::TextExprDef), 3) << "load " << load;
        EXPECT_EQ(DefinitionText(1), mf);
        EXPECT_EQ(DefinitionText(2), pp);
    }
    EXPECT_TRUE(ui->messages.empty());
}

// A file that is no library, and a library cut inside its articulation section.
TEST_F(LibraryCommandsTest, AFileThatCannotBeReadIsReportedAndChangesNothing) {
    ArticDef def;
    def.SetMainChar(0x41);
    ASSERT_TRUE(def.Save(1));
    ui->AnswerFile(folder.WideFile("whole.lib"));
    SaveLibraryFile(nullptr, 0);
    const std::string whole = folder.Read("whole.lib");
    ASSERT_GT(whole.size(), 8u);
    ASSERT_TRUE(DeleteArticDef(1));
    for (const std::string& bytes : {std::string(600, 'x'), whole.substr(0, whole.size() - 8)}) {
        folder.Write("bad.lib", bytes);
        ui->AnswerFile(folder.WideFile("bad.lib"));
        ui->messages.clear();
        EXPECT_FALSE(LoadLibraryCommand(nullptr));
        EXPECT_EQ(ui->messages.size(), 1u);
        EXPECT_FALSE(ArticDefExists(1));
    }
}

// A save that cannot be written leaves the library that had the name as it was, and nothing beside it.
TEST_F(LibraryCommandsTest, AFailedSaveLeavesTheLibraryThatHadTheName) {
    ArticDef def;
    def.SetMainChar(0x41);
    ASSERT_TRUE(def.Save(1));
    folder.Write("marks.lib", "the earlier library");
    MENSORFILE file(folder.WideFile("marks.lib").c_str());
    {
        FileFaults faults({{FileOperation::Write, 0, ENOSPC}});
        EXPECT_NE(SaveDocumentLibrary(file), 0);
    }
    EXPECT_EQ(folder.Read("marks.lib"), "the earlier library");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    ASSERT_EQ(SaveDocumentLibrary(file), 0);
    EXPECT_NE(folder.Read("marks.lib"), "the earlier library");
}

} // namespace
