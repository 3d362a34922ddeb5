// The document, part and folder services of the plug-in API: documents named by their number, the dirty mark, the
// walk over the open documents and the parts, and the program's paths in the width of the caller's layout.

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/Win/Prefs/Folders.h"
#include "support/Mensor/File/ScoreRecords.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using PlugInDocumentsTest = ScoreTest;

TEST_F(PlugInDocumentsTest, TheOpenDocumentsAreWalkedByNumberAndANewOneBecomesCurrent) {
    EXPECT_EQ(SX_GetCurrentMensorDocument(kPlugInHostVersion), document);
    const int16_t second = SX_NewMensorDocument(kPlugInHostVersion);
    // A later document has a higher number, and the walk below goes upwards through the numbers.
    ASSERT_GT(second, document);
    EXPECT_EQ(SX_GetCurrentMensorDocument(kPlugInHostVersion), second);
    // 0 both starts the walk and ends it, so a caller can begin with 0 and go on until 0 comes
    // back. A negative number gives 0 too and does not start over.
    EXPECT_EQ(SX_GetNextMensorDocument(0, kPlugInHostVersion), document);
    EXPECT_EQ(SX_GetNextMensorDocument(document, kPlugInHostVersion), second);
    EXPECT_EQ(SX_GetNextMensorDocument(second, kPlugInHostVersion), 0);
    EXPECT_EQ(SX_GetNextMensorDocument(-1, kPlugInHostVersion), 0);
    // 0 is the answer to a switch that worked; the next check confirms it by the program's own
    // current number.
    EXPECT_EQ(SX_SetCurrentMensorDocument(document, kPlugInHostVersion), 0);
    EXPECT_EQ(GetCurrentDocumentNumber(), document);
    // The first document is current again before the second is closed, and the walk then ends
    // after the first.
    EXPECT_TRUE(SX_CloseMensorDocument(second, kPlugInHostVersion));
    EXPECT_EQ(SX_GetNextMensorDocument(document, kPlugInHostVersion), 0);
}

TEST_F(PlugInDocumentsTest, AnyFlagMarksTheDocumentDirtyAndZeroClearsIt) {
    SX_SetMensorDocumentDirty(document, 5, kPlugInHostVersion);
    // The flag itself is not stored: 5 leaves the mark at 2, so a plug-in cannot read its own
    // value back.
    EXPECT_EQ(GetDocumentDirtyValue(document), 2);
    EXPECT_TRUE(SX_IsMensorDocumentDirty(document, kPlugInHostVersion));
    SX_SetMensorDocumentDirty(document, 0, kPlugInHostVersion);
    EXPECT_FALSE(SX_IsMensorDocumentDirty(document, kPlugInHostVersion));
}

TEST_F(PlugInDocumentsTest, TheScoreIsPartZeroAndTheLayersAreFour) {
    EXPECT_EQ(SX_GetCurrentPartID(kPlugInHostVersion), 0);
    // The score has the part number 0 but is not counted among the parts.
    EXPECT_EQ(SX_CountParts(kPlugInHostVersion), 0);
    EXPECT_EQ(SX_GetMaxLayers(kPlugInHostVersion), 4);
    const std::u16string wide = SX_GetPartName_UTF16(0, kPlugInHostVersion);
    const char* narrow = SX_GetPartName(0, kPlugInHostVersion);
    ASSERT_NE(narrow, nullptr);
    // Widening byte by byte matches the 16-bit name only while each character is ASCII.
    EXPECT_EQ(std::u16string(narrow, narrow + std::strlen(narrow)), wide) << "an ASCII name is the same in 8-bit text";
}

TEST_F(PlugInDocumentsTest, APathComesInTheWidthOfTheCallersLayoutAndAnUnknownKindIsRefused) {
    const std::u16string folder = u"/opt/scorvo/Plug-ins";
    // The added one copies the terminator as well, since the service reads this field as a text.
    std::memcpy(ProgramFolders.plugIns, folder.c_str(), (folder.size() + 1) * sizeof(char16_t));
    char16_t wide[MAX_PATH] = {};
    EXPECT_TRUE(SX_GetScorvoPath(7, wide, kPlugInHostVersion));
    EXPECT_EQ(std::u16string(wide), folder);
    char narrow[MAX_PATH] = {};
    // Kind 7 is the plug-in folder in both calls; only the version decides whether 8-bit or 16-bit
    // characters are written, so the buffer has to match the version passed.
    EXPECT_TRUE(SX_GetScorvoPath(7, narrow, 0x10000000));
    EXPECT_STREQ(narrow, "/opt/scorvo/Plug-ins");
    // Four bytes could not hold a path. The kinds 16 and 0 are refused before anything is written,
    // which the first character shows.
    char untouched[4] = {'x', 0, 0, 0};
    EXPECT_FALSE(SX_GetScorvoPath(16, untouched, kPlugInHostVersion));
    EXPECT_FALSE(SX_GetScorvoPath(0, untouched, kPlugInHostVersion));
    EXPECT_EQ(untouched[0], 'x');
}

} // namespace
