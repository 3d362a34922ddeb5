// The document files of the plug-in API: a document saved to a path a plug-in names, opened again without a window
// as a new document, and its path in the width of the caller's layout.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/PlugIns/Host/PlugInApi.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using PlugInFilesTest = ScoreTest;

TEST_F(PlugInFilesTest, ASavedDocumentOpensAgainAsANewDocumentWithItsPath) {
    ScoreBuilder b;
    b.Measures(3).Staff(1);
    ScratchFolder folder;
    const std::u16string path = folder.WideFile("saved.mus");
    EXPECT_EQ(SX_SaveDocument(document, path.c_str(), 0, kPlugInHostVersion), 1);
    ASSERT_TRUE(std::filesystem::exists(folder.Path() / "saved.mus"));

    const int16_t opened = SX_OpenDocument(path.c_str(), 0, 0, 1, 0, 0, kPlugInHostVersion);
    ASSERT_GT(opened, 0);
    EXPECT_NE(opened, document);
    SetCurrentDocument(opened);
    EXPECT_EQ(MSPEC::CountMeasures(), 3);
    char16_t wide[MAX_PATH] = {};
    EXPECT_EQ(SX_GetDocumentPath(opened, wide, kPlugInHostVersion), 1);
    EXPECT_EQ(std::u16string(wide), path);
    char narrow[MAX_PATH] = {};
    EXPECT_EQ(SX_GetDocumentPath(opened, narrow, 0x10000000), 1);
    EXPECT_EQ(PathFromUtf8(narrow), path) << "an ASCII path is the same in 8-bit text";
    EXPECT_EQ(SX_GetDocumentPath(0, wide, kPlugInHostVersion), 0);
}

TEST_F(PlugInFilesTest, AFileThatIsNotThereOpensNothing) {
    ScratchFolder folder;
    const std::u16string path = folder.WideFile("missing.mus");
    EXPECT_EQ(SX_OpenDocument(path.c_str(), 0, 0, 1, 0, 0, kPlugInHostVersion), 0);
    EXPECT_EQ(GetCurrentDocumentNumber(), document);
}

TEST_F(PlugInFilesTest, NoClipFileIsHandedOut) {
    EXPECT_EQ(SX_CopyCutMusic(nullptr, 0, kPlugInHostVersion), 0);
    EXPECT_EQ(SX_InsertMergeMusic(1, nullptr, 0, kPlugInHostVersion), 0);
    EXPECT_EQ(SX_DisposeScvClipFileToken(1, kPlugInHostVersion), 0);
}

} // namespace
