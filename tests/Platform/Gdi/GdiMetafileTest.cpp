// Windows metafiles played into pictures: the placeable header's box gives the picture's size at the player's
// resolution, a plain metafile is two inches square in its window's coordinates; pens, brushes and their
// selection draw the shapes where the window maps them; records past the bytes end the play, and what is no
// metafile gives no picture.
#include "Platform/Gdi/GdiMetafile.h"

#include "Platform/Gdi/GdiImages.h"
#include "support/PictureBytes.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace picture_bytes;

namespace record = picture_bytes::MetafileFunction;

constexpr uint32_t kRed = 0xFFFF0000, kBlack = 0xFF000000, kClear = 0;

// In a box of 1000 units an inch (200 pixels): the square over pixels 20..100, the line from 120, 120 to 180, 180.
std::string Shapes() {
    return RedSquareAndLine();
}

std::string Played(const std::string& bytes, int x, int y) {
    const std::unique_ptr<GdiImage> image = PlayMetafile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!image)
        return "no picture";
    char out[64];
    std::snprintf(out, sizeof out, "%dx%d %08X", image->Width(), image->Height(), image->Pixel(x, y));
    return out;
}

std::string Pixel(uint32_t p) {
    char out[16];
    std::snprintf(out, sizeof out, "%08X", p);
    return out;
}

TEST(GdiMetafileTest, ShapesArePlayedWhereTheWindowMapsThem) {
    const std::string placeable = Metafile(Shapes(), 1000, 1000, 1000, 2);
    const std::string plain = Metafile(MetafileRecord(record::WindowExt, {100, 100}) + Shapes().substr(0, 46) +
                                           MetafileRecord(record::Rectangle, {50, 50, 0, 0}),
                                       0, 0, 0, 2);
    const std::string square = "200x200 ";
    const struct {
        const char* what;
        const std::string& bytes;
        int x, y;
        std::string expected;
    } cases[] = {
        {"inside the square: the brush", placeable, 60, 60, square + Pixel(kRed)},
        {"outside it: nothing", placeable, 10, 10, square + Pixel(kClear)},
        {"the square has no outline (a null pen)", placeable, 20, 20, square + Pixel(kRed)},
        {"on the wide line", placeable, 150, 150, square + Pixel(kBlack)},
        {"beside it", placeable, 150, 120, square + Pixel(kClear)},
        {"a plain metafile: two inches, its window 100 units", plain, 150, 150, "400x400 " + Pixel(kRed)},
        {"past the quarter its rectangle fills", plain, 250, 150, "400x400 " + Pixel(kClear)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Played(c.bytes, c.x, c.y), c.expected);
    }
}

TEST(GdiMetafileTest, DamagedMetafilesPlayWhatTheirBytesHoldOrNothing) {
    const std::string whole = Metafile(Shapes(), 1000, 1000, 1000, 2);
    // The last record's length reaches past the end: the square stands, the line is not drawn.
    std::string cut = whole.substr(0, whole.size() - 8);
    std::string overlong = Metafile(Shapes() + MetafileRecord(record::Ellipse, {900, 900, 0, 0}), 1000, 1000, 1000, 2);
    overlong[overlong.size() - 6 - 14] = static_cast<char>(0x7F);
    const struct {
        const char* what;
        std::string bytes;
        int x, y;
        std::string expected;
    } cases[] = {
        {"cut in its last record", cut, 150, 150, "200x200 " + Pixel(kClear)},
        {"cut: what came before", cut, 60, 60, "200x200 " + Pixel(kRed)},
        {"a record longer than the file", overlong, 90, 160, "200x200 " + Pixel(kClear)},
        {"a box of no width", Metafile(Shapes(), 1000, 0, 1000, 2), 0, 0, "no picture"},
        {"no units an inch", whole.substr(0, 14) + std::string(2, '\0') + whole.substr(16), 0, 0, "no picture"},
        {"a PNG", Png(4, 4, 8, 0), 0, 0, "no picture"},
        {"nothing", std::string(), 0, 0, "no picture"},
        {"a header alone", whole.substr(0, 22 + 18), 0, 0, "200x200 " + Pixel(kClear)},
        // 46 bytes that ask for 32767 inches square: played at the resolution that keeps its pixels to 32 MB.
        {"a huge box", Metafile("", 1, 32767, 32767, 0), 0, 0, "2896x2896 " + Pixel(kClear)},
        {"a huge long box", Metafile("", 1, 32767, 8, 0), 0, 0, "4096x1 " + Pixel(kClear)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Played(c.bytes, c.x, c.y), c.expected);
    }
    EXPECT_TRUE(LooksLikeMetafile(reinterpret_cast<const uint8_t*>(whole.data()), whole.size()));
    EXPECT_TRUE(LooksLikeMetafile(reinterpret_cast<const uint8_t*>(whole.data()) + 22, whole.size() - 22));
}

} // namespace
