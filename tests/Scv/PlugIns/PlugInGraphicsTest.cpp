// Placed graphics through the plug-in API: a picture file placed as a page or measure graphic from a placement
// record, its number written into the key block, and the stored picture's path and kind asked back; the calls the
// host refuses.

#include "Mensor/File/Stores/GraphicList.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/PictureBytes.h"
#include "support/ScratchFolder.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// Places one small PNG through SX_CreateGraphic and checks the result from two sides: the record
// store and the file that SX_GetGraphicPath names. The key array is both input and output. Its -1
// slot receives the number of the new graphic, and the same key then serves the path query. The
// version argument picks the form of the path, UTF-16 at 0x11000000 and bytes at 0x10FFFFFF, so
// pointer type and version have to agree in both calls.
constexpr int32_t kPageGraphicCode = 0x4F037067;
constexpr int32_t kMeasureGraphicCode = 0x44046D67;
constexpr int16_t kPng = 67;

class PlugInGraphicsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before a test passes its path on.
        std::ofstream(folder.File("picture.png"), std::ios::binary) << picture_bytes::Png(4, 2, 8, 0x40);
        placement.width = placement.origWidth = 144;
        placement.height = placement.origHeight = 72;
        placement.left = 30;
        // This mark and the 77 below are values the host has to replace: the stored record is
        // expected to hold 1 and a number other than 77, so a plain copy of the caller's record
        // would fail.
        placement.savedRecord = 5;
        placement.graphicCmper = 77;
    }
    std::u16string Picture() const { return folder.WideFile("picture.png"); }
    // Each UTF-16 unit is narrowed to one char, so the path has to be ASCII. A file that cannot be
    // opened gives an empty string, which the comparison with the PNG bytes rejects.
    static std::string Contents(const char16_t* path) {
        std::ifstream in(std::string(path, path + std::char_traits<char16_t>::length(path)), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ScratchFolder folder;
    GraphicRecord placement;
};

TEST_F(PlugInGraphicsTest, APlacedPictureIsStoredAsTheKeysGraphicAndTellsItsFile) {
    int16_t pageKey[4] = {1, -1, 0, 0};
    ASSERT_EQ(SX_CreateGraphic(Picture().c_str(), kPng, kPageGraphicCode, pageKey, &placement, 36, 0x11000000), 1);
    EXPECT_EQ(pageKey[1], 0) << "the page's first graphic";
    // A measure key has two numbers before the graphic's own, so the -1 stands in the third slot
    // and not in the second as for a page.
    int16_t measureKey[4] = {1, 2, -1, 0};
    ASSERT_EQ(SX_CreateGraphic(Picture().c_str(), kPng, kMeasureGraphicCode, measureKey, &placement, 36, 0x11000000),
              1);
    // The key goes in again as the first call left it. The expected 1 shows that a create call
    // adds a graphic and does not replace the one the key names.
    ASSERT_EQ(SX_CreateGraphic(Picture().c_str(), kPng, kMeasureGraphicCode, measureKey, &placement, 36, 0x11000000),
              1);
    EXPECT_EQ(measureKey[2], 1) << "the measure's second graphic";

    GraphicRecord stored;
    ASSERT_TRUE(LoadGraphicRecord(OtherTag::PageGraphic, 1, kNoSecondKey, 0, stored));
    EXPECT_EQ(stored.width, 144);
    EXPECT_EQ(stored.left, 30);
    EXPECT_EQ(stored.savedRecord, 1) << "the host's own mark, not the caller's";
    EXPECT_TRUE(GraphicExists(static_cast<uint16_t>(stored.graphicCmper)));
    EXPECT_NE(stored.graphicCmper, 77);

    // The stored copy's path, in both forms, and its detected kind.
    char16_t wide[260];
    // Without this pattern the zero expected in the last unit, far behind the end of the path,
    // could be there by chance.
    std::memset(wide, 0x55, sizeof wide);
    int16_t kind = 0;
    ASSERT_EQ(SX_GetGraphicPath(wide, &kind, measureKey, kMeasureGraphicCode, 0x11000000), 1);
    EXPECT_EQ(kind, kPng);

    EXPECT_EQ(Contents(wide), picture_bytes::Png(4, 2, 8, 0x40));
    EXPECT_EQ(wide[259], 0) << "the buffer is zero-filled";
    char narrow[260] = {};
    ASSERT_EQ(SX_GetGraphicPath(narrow, &kind, pageKey, kPageGraphicCode, 0x10FFFFFF), 1);
    EXPECT_EQ(Contents(std::u16string(narrow, narrow + std::strlen(narrow)).c_str()),
              picture_bytes::Png(4, 2, 8, 0x40));
}

// Each refusal leaves the key as it was and places nothing.
TEST_F(PlugInGraphicsTest, CallsTheHostRefusesPlaceNothing) {
    // The table keeps raw pointers, so the strings need names that outlive the loop; a temporary
    // from Picture() would be gone after the table's own statement.
    const std::u16string picture = Picture(), missing = folder.WideFile("missing.png");
    const std::string narrowPicture = folder.File("picture.png");
    struct Case {
        const char* what;
        const void* path;
        int16_t kind;
        int32_t code;
        int32_t size;
        uint32_t version;
        int32_t answer;
    };
    // Each refused row changes one argument of a valid call. The last two rows share the version
    // and differ in the path: ASCII text in UTF-16 has a zero second byte, so read as bytes it
    // ends after one character.
    const Case cases[] = {
        {"a placement of 35 bytes", picture.c_str(), kPng, kPageGraphicCode, 35, 0x11000000, 0},
        {"a kind that is no picture kind", picture.c_str(), 16, kPageGraphicCode, 36, 0x11000000, 0},
        {"a code of no graphic", picture.c_str(), kPng, 0x4F03544C, 36, 0x11000000, 0},
        {"a file that is not there", missing.c_str(), kPng, kPageGraphicCode, 36, 0x11000000, 0},
        {"a UTF-16 path read as bytes", picture.c_str(), kPng, kPageGraphicCode, 36, 0x10FFFFFF, 0},
        {"byte paths of an older layout", narrowPicture.c_str(), kPng, kPageGraphicCode, 36, 0x10FFFFFF, 1},
    };
    for (const Case& c : cases) {
        int16_t key[4] = {2, -1, 0, 0};
        EXPECT_EQ(SX_CreateGraphic(c.path, c.kind, c.code, key, &placement, c.size, c.version), c.answer) << c.what;
        // The answer doubles as the expected count, because page 2 holds no graphic when a case
        // starts.
        EXPECT_EQ(CountGraphicRecords(OtherTag::PageGraphic, 2, kNoSecondKey), c.answer) << c.what;
        EXPECT_EQ(key[1], c.answer == 1 ? 0 : -1) << c.what;
        // Clears page 2 for the next case and for the last path query. The picture itself stays,
        // as the later count of 1 shows.
        if (c.answer == 1)
            DeleteAllGraphicRecords(OtherTag::PageGraphic, 2, kNoSecondKey);
    }
    int16_t key[4] = {2, -1, 0, 0};
    EXPECT_EQ(SX_CreateGraphic(Picture().c_str(), kPng, kPageGraphicCode, key, nullptr, 36, 0x11000000), 1)
        << "without a placement record nothing is placed";
    EXPECT_EQ(CountGraphics(), 1) << "the one picture placed above";
    // Path queries of a code of no graphic ("ot" but not 188 or 216) and of a graphic that is not there.
    char16_t path[260] = {u'x'};
    // Together with the x in the path buffer this shows that a failed query writes neither output,
    // although a successful one fills the whole buffer.
    int16_t kind = 99;
    EXPECT_EQ(SX_GetGraphicPath(path, &kind, key, 0x6F74544C, 0x11000000), 0);
    EXPECT_EQ(SX_GetGraphicPath(path, &kind, key, kPageGraphicCode, 0x11000000), 0);
    EXPECT_EQ(path[0], u'x');
    EXPECT_EQ(kind, 99);
}

} // namespace
