// Text bitmaps: pixel rows from a palette, shapes with smooth edges, faults named by their line, and the image
// resource block they become, read back and refused when damaged.

#include "Resources/Compiler/BitmapTable.h"
#include "Platform/Gdi/ResourceImages.h"
#include "Platform/Win32/ImageResource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Expects the text to hold exactly one bitmap. A failed parse is reported with the parser's error
// and gives an empty TextBitmap, so x and y lookups make sense only after a good parse.
TextBitmap ParseOne(const std::string& text) {
    std::vector<TextBitmap> bitmaps;
    std::string error;
    EXPECT_TRUE(ParseTextBitmaps(text, bitmaps, error)) << error;
    EXPECT_EQ(bitmaps.size(), 1u);
    return bitmaps.empty() ? TextBitmap{} : bitmaps.front();
}

// Pixels lie row after row from the top: in an image 4 wide, (1, 2) is index 2 * 4 + 1 = 9. The
// point must lie inside the image.
uint32_t At(const TextBitmap& b, int x, int y) {
    return b.pixels[static_cast<size_t>(y * b.width + x)];
}

} // namespace

TEST(BitmapTable, RowsTakeTheirColoursFromThePalette) {
    // "at 1 1" sets where the first row begins, so "#h." covers x 1 to 3 at y 1. Six digits give
    // an opaque colour, FF being put in front as its alpha; eight digits bring their own alpha
    // first.
    const TextBitmap b = ParseOne("# a comment\n"
                                  "bitmap 7 4 3\n"
                                  "    palette . none\n"
                                  "    palette # #102030\n"
                                  "    palette h #80FF0000\n"
                                  "    at 1 1\n"
                                  "    row \"#h.\"\n"
                                  "    row \"##\"\n"
                                  "end\n");
    EXPECT_EQ(b.id, 7);
    EXPECT_EQ(b.width, 4);
    EXPECT_EQ(b.height, 3);
    EXPECT_EQ(At(b, 0, 0), 0u) << "an image starts transparent";
    EXPECT_EQ(At(b, 1, 1), 0xFF102030u);
    EXPECT_EQ(At(b, 2, 1), 0x80FF0000u) << "a colour with its own alpha";
    EXPECT_EQ(At(b, 3, 1), 0u);
    EXPECT_EQ(At(b, 1, 2), 0xFF102030u) << "the next row starts under the first";
    EXPECT_EQ(At(b, 3, 2), 0u) << "a short row leaves the rest";
}

TEST(BitmapTable, ShapesCoverWhatLiesInsideWithSmoothEdges) {
    // Commands paint in order over the fill. The rectangle is given as x, y, width and height and
    // covers columns 1 to 3 of rows 1 and 2. The ellipse has its centre at the corner point (7, 7)
    // and radii of 2. The line runs along x = 5 and is 2 wide, so it reaches from 4 to 6 and fills
    // columns 4 and 5.
    const TextBitmap b = ParseOne("bitmap 9 10 10\n"
                                  "    fill #FFFFFF\n"
                                  "    rect 1 1 3 2 #000000\n"
                                  "    ellipse 7 7 2 2 #FF0000\n"
                                  "    polygon #0000FF 0,9 0,10 1,10\n"
                                  "    line 5 0 5 4 2 #00FF00\n"
                                  "end\n");
    EXPECT_EQ(At(b, 0, 0), 0xFFFFFFFFu) << "the fill";
    EXPECT_EQ(At(b, 1, 1), 0xFF000000u);
    EXPECT_EQ(At(b, 3, 2), 0xFF000000u);
    EXPECT_EQ(At(b, 1, 3), 0xFFFFFFFFu) << "a rectangle on whole pixels has hard edges";
    EXPECT_EQ(At(b, 0, 2), 0xFFFFFFFFu);
    EXPECT_EQ(At(b, 7, 7), 0xFFFF0000u) << "the ellipse's middle";
    // This pixel spans (8, 5) to (9, 6). Its nearest corner is about 1.41 from the centre and its
    // farthest about 2.83, so the edge at radius 2 passes through it.
    const uint32_t edge = At(b, 8, 5);
    EXPECT_NE(edge, 0xFFFF0000u);
    EXPECT_NE(edge, 0xFFFFFFFFu) << "an edge pixel mixes the colours";
    EXPECT_EQ(At(b, 9, 9), 0xFFFFFFFFu) << "outside the ellipse";
    EXPECT_EQ(At(b, 4, 2), 0xFF00FF00u) << "a line two pixels wide";
    EXPECT_EQ(At(b, 5, 2), 0xFF00FF00u);
    EXPECT_EQ(At(b, 6, 2), 0xFFFFFFFFu);
    EXPECT_NE(At(b, 0, 9), 0xFFFFFFFFu) << "half of the corner pixel is the triangle's";
}

TEST(BitmapTable, FaultsNameTheirLine) {
    // A bitmap left open is reported at the line that opened it. A size beyond the limit and an id
    // of 0 share one message, which states the bounds for the whole line.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"bitmap 1 2 2\n    spray 1 #000000\nend\n", "line 2: unknown command"},
        {"bitmap 1 2 2\n", "line 1: bitmap without end"},
        {"bitmap 1 2 2\n    row \"x\"\nend\n", "line 2: no palette entry for 'x'"},
        {"bitmap 1 2 2\n    fill #12345\nend\n", "line 2: expected a colour"},
        {"bitmap 1 5000 2\nend\n", "line 1: an id of 1-65535"},
        {"bitmap 0 2 2\nend\n", "line 1: an id of 1-65535"},
        {"    fill #000000\n", "line 1: \"fill\" outside a bitmap"},
        {"bitmap 1 2 2\n    rect 0 0 1 #000000\nend\n", "line 2: rect takes 5 values"},
        {"bitmap 1 2 2\n    ellipse 1 1 0 1 #000000\nend\n", "line 2: an ellipse needs radii"},
        {"bitmap 1 2 2\n    polygon #000000 0,0 1,1\nend\n", "line 2: a polygon takes"},
        {"bitmap 1 2 2\n    polygon #000000 0,0 1;1 2,2\nend\n", "line 2: a point is X,Y"},
        {"bitmap 1 2 2\nbitmap 2 2 2\n", "line 2: bitmap inside bitmap"},
    };
    for (const auto& c : cases) {
        std::vector<TextBitmap> bitmaps;
        std::string error;
        EXPECT_FALSE(ParseTextBitmaps(c.text, bitmaps, error)) << c.text;
        // Searching backwards from position 0 can only match at the start, so the error must begin
        // with these words and may go on after them.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(BitmapTable, TheResourceBlockReadsBackAndDamageIsRefused) {
    // 300 * 2 = 600 pixels, with one black pixel at the start of the second row. That makes runs
    // of 300, 1 and 299, and the first is longer than a single byte could count.
    const TextBitmap b = ParseOne("bitmap 3 300 2\n"
                                  "    fill #FF8000\n"
                                  "    rect 0 1 1 1 #000000\n"
                                  "end\n");
    const std::vector<unsigned char> block = EncodeImageResource(b);
    EXPECT_EQ(block.size(), kImageResourceHeader + 3 * kImageResourceRun) << "three runs";
    ImageResourcePixels read;
    ASSERT_TRUE(DecodeImageResource(block.data(), block.size(), read));
    EXPECT_EQ(read.width, 300);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.pixels, b.pixels);
    int width = 0, height = 0;
    EXPECT_TRUE(ImageResourceSize(block.data(), block.size(), width, height));

    // Refusal means both a false answer and no pixels left in the output, so that a caller cannot
    // pick up half an image.
    auto refused = [](std::vector<unsigned char> bytes) {
        ImageResourcePixels out;
        return !DecodeImageResource(bytes.data(), bytes.size(), out) && out.pixels.empty();
    };
    std::vector<unsigned char> shortRun(block.begin(), block.end() - 1);
    EXPECT_TRUE(refused(shortRun)) << "a run cut short";
    // Without the last run, 301 of the 600 pixels are covered.
    std::vector<unsigned char> missing(block.begin(), block.end() - kImageResourceRun);
    EXPECT_TRUE(refused(missing)) << "runs that do not cover the image";
    std::vector<unsigned char> extra = block;
    // Repeating the last run brings the total to 899 pixels for an image of 600.
    extra.insert(extra.end(), block.end() - kImageResourceRun, block.end());
    EXPECT_TRUE(refused(extra)) << "runs past the image";
    std::vector<unsigned char> zero = block;
    // The length of the first run takes two bytes right after the header; both become zero.
    zero[kImageResourceHeader] = zero[kImageResourceHeader + 1] = 0;
    EXPECT_TRUE(refused(zero)) << "an empty run";
    std::vector<unsigned char> magic = block;
    magic[0] = 'X';
    EXPECT_TRUE(refused(magic));
    std::vector<unsigned char> huge = block;
    // The runs still add up to 600 pixels, far fewer than two rows of the new width need.
    huge[5] = 0xFF; // a width of 65300
    EXPECT_TRUE(refused(huge));
    EXPECT_TRUE(refused({}));
}
