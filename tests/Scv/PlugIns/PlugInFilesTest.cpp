// The document files of the plug-in API: a document saved to a path a plug-in names, opened again without a window
// as a new document, and its path in the width of the caller's layout; the clip files plug-ins copy music into and
// merge it from.

#include "Scv/PlugIns/Host/Exports/PlugInFiles.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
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

// With the flag the document is written as a Standard MIDI File of its music; without it as a score file.
TEST_F(PlugInFilesTest, TheFlagOfASaveWritesAStandardMidiFile) {
    ScoreBuilder b;
    b.Measures(2).Staff(1).Layer(1, 1, 0, {Note(HALF, {0}), Note(HALF, {32})});
    ScratchFolder folder;
    const auto leading = [&](const char* name) {
        std::ifstream in(folder.Path() / name, std::ios::binary);
        std::string bytes(4, '\0');
        in.read(bytes.data(), 4);
        return bytes;
    };
    ASSERT_EQ(SX_SaveDocument(document, folder.WideFile("song.mus").c_str(), 0, kPlugInHostVersion), 1);
    EXPECT_NE(leading("song.mus"), "MThd");
    SetDocumentDirtyValue(document, 7);
    ASSERT_EQ(SX_SaveDocument(document, folder.WideFile("song.mid").c_str(), 1, kPlugInHostVersion), 1);
    EXPECT_EQ(leading("song.mid"), "MThd");
    // The MIDI file is a copy: the document keeps its own file and its unsaved changes.
    char16_t path[MAX_PATH] = {};
    ASSERT_EQ(SX_GetDocumentPath(document, path, kPlugInHostVersion), 1);
    EXPECT_EQ(std::u16string(path), folder.WideFile("song.mus"));
    EXPECT_EQ(GetDocumentDirtyValue(document), 7);
}

// Saves over the document's own file keep the file before as a backup, when the program's option says so; a save to
// another path never backs that file up.
TEST_F(PlugInFilesTest, OnlyASaveOverTheOwnFileKeepsABackup) {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    ScratchFolder folder;
    const int32_t kept = GetProgramOptionSlot(OptionSlot::BackupOnSave);
    SetProgramOptionSlot(OptionSlot::BackupOnSave, 1);
    const std::u16string own = folder.WideFile("own.mus");
    ASSERT_EQ(SX_SaveDocument(document, own.c_str(), 0, kPlugInHostVersion), 1);
    char16_t path[MAX_PATH] = {};
    ASSERT_EQ(SX_GetDocumentPath(document, path, kPlugInHostVersion), 1);
    ASSERT_EQ(std::u16string(path), own) << "the saved file is the document's own";
    const auto backup = folder.Path() / "own.bak";
    ASSERT_EQ(SX_SaveDocument(document, nullptr, 0, kPlugInHostVersion), 1);
    EXPECT_TRUE(std::filesystem::exists(backup)) << "a save over its own file";
    std::filesystem::remove(backup);
    ASSERT_EQ(SX_SaveDocument(document, own.c_str(), 0, kPlugInHostVersion), 1);
    EXPECT_TRUE(std::filesystem::exists(backup)) << "its own path named";
    std::filesystem::remove(backup);
    SetProgramOptionSlot(OptionSlot::BackupOnSave, 0);
    ASSERT_EQ(SX_SaveDocument(document, own.c_str(), 0, kPlugInHostVersion), 1);
    EXPECT_FALSE(std::filesystem::exists(backup)) << "the option off";

    SetProgramOptionSlot(OptionSlot::BackupOnSave, 1);
    for (const char* name : {"OWN.mus", "other.mus"}) {
        std::filesystem::copy_file(folder.Path() / "own.mus", folder.Path() / name);
        ASSERT_EQ(SX_SaveDocument(document, folder.WideFile(name).c_str(), 0, kPlugInHostVersion), 1);
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "other.bak")) << name << ": replaced as it is";
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "OWN.bak")) << name << ": replaced as it is";
    }
    SetProgramOptionSlot(OptionSlot::BackupOnSave, kept);
}

// The header copy that a document keeps takes its file information's texts.
TEST_F(PlugInFilesTest, TheHeaderCopyTakesTheFileInformation) {
    SCOREFILEHEADER info;
    std::strcpy(info.fields.title, "Sonatine");
    std::strcpy(info.fields.composer, "Anonymous");
    info.description = "For two flutes";
    info.StoreAsFileInfoTexts();
    SCOREFILEHEADER stale;
    stale.LoadFromDocument();
    std::strcpy(stale.fields.title, "Old title");
    stale.description = "Old";
    stale.StoreInDocument();

    RefreshDocumentHeaderTexts();
    SCOREFILEHEADER copy;
    copy.LoadFromDocument();
    EXPECT_STREQ(copy.fields.title, "Sonatine");
    EXPECT_STREQ(copy.fields.composer, "Anonymous");
    EXPECT_EQ(copy.description, "For two flutes");
}

TEST_F(PlugInFilesTest, AFileThatIsNotThereOpensNothing) {
    ScratchFolder folder;
    const std::u16string path = folder.WideFile("missing.mus");
    EXPECT_EQ(SX_OpenDocument(path.c_str(), 0, 0, 1, 0, 0, kPlugInHostVersion), 0);
    EXPECT_EQ(GetCurrentDocumentNumber(), document);
}

// Each copy gets a clip file of its own under a token; a freed token is handed out again; merging a clip pastes its
// music; tokens outside the list do nothing.
TEST_F(PlugInFilesTest, ClipFileTokensAreHandedOutMergedAndTakenAgain) {
    ScoreBuilder b;
    b.Measures(4).Staff(1);
    b.Layer(1, 1, 0, {Note(QUARTER, {112}), Note(QUARTER, {113}), Note(HALF, {114})});
    SCVREGION first{}, last{};
    first.start = first.end = {kScoreIUList, 1, 1, 0};
    first.end.duraPos = kEndOfMeasure;
    last.start = last.end = {kScoreIUList, 1, 4, 0};
    last.end.duraPos = kEndOfMeasure;
    EXPECT_EQ(SX_CopyCutMusic(nullptr, 0, kPlugInHostVersion), 0);
    EXPECT_EQ(SX_CopyCutMusic(&first, 0, kPlugInHostVersion), 1);
    EXPECT_EQ(SX_CopyCutMusic(&last, 0, kPlugInHostVersion), 2);
    EXPECT_EQ(SX_DisposeScvClipFileToken(1, kPlugInHostVersion), 1);
    EXPECT_EQ(SX_InsertMergeMusic(1, &last, 0, kPlugInHostVersion), 0) << "a freed token holds no clip";
    EXPECT_EQ(SX_CopyCutMusic(&first, 0, kPlugInHostVersion), 1);
    for (int32_t token : {0, 3, -1}) {
        EXPECT_EQ(SX_InsertMergeMusic(token, &last, 0, kPlugInHostVersion), 0) << token;
        EXPECT_EQ(SX_DisposeScvClipFileToken(token, kPlugInHostVersion), 0) << token;
    }
    EXPECT_EQ(SX_InsertMergeMusic(1, &last, 0, kPlugInHostVersion), 1);
    const TGRAF pasted = LoadedLayer(1, 4, 0);
    ASSERT_EQ(pasted.GetEntryCount(), 3);
    EXPECT_EQ(pasted.entries[2].notes[0].tcd, 114);
    EXPECT_EQ(SX_DisposeScvClipFileToken(1, kPlugInHostVersion), 1);
    EXPECT_EQ(SX_DisposeScvClipFileToken(2, kPlugInHostVersion), 1);
}

} // namespace
