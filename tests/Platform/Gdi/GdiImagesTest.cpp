// Pictures read from PNG, JPEG and TIFF files: a header declaring more pixels than a picture may have is refused
// before any pixel is allocated, as is a PNG too short to hold the pixels it declares; a page scanned at 600 dpi
// still loads, into one surface; the pixels and resolution read are those written.
#include "Platform/Gdi/GdiImages.h"

#include "Platform/Gdi/GdiDevice.h"
#include "support/PictureBytes.h"
#include "support/ScratchFolder.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// The sanitizer's allocation hooks: every block allocated, whoever allocates it (the image libraries included).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*)) __attribute__((weak));

namespace {

using namespace picture_bytes;

std::atomic<size_t> largestBlock{0}, allocatedBytes{0};

void OnMalloc(const volatile void*, size_t size) {
    allocatedBytes += size;
    size_t seen = largestBlock.load();
    while (size > seen && !largestBlock.compare_exchange_weak(seen, size)) {
    }
}
void OnFree(const volatile void*) {}

struct Allocations {
    size_t largest = 0, total = 0;
};

// The largest block and the bytes allocated in all while the action runs.
Allocations Measure(const std::function<void()>& action) {
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks && __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    if (!installed)
        ADD_FAILURE() << "the tests run under the address sanitizer, whose hooks count allocations";
    largestBlock = 0, allocatedBytes = 0;
    action();
    return {largestBlock.load(), allocatedBytes.load()};
}

constexpr size_t kMiB = 1 << 20;

// A picture of the size whose pixels were written by the JPEG encoder, then its header changed to declare the size.
std::string JpegDeclaring(uint16_t width, uint16_t height, const ScratchFolder& folder) {
    auto bitmap = GdiDC::CreateBitmap(16, 16, 72, 72);
    bitmap->FillRect(0, 0, 16, 16, 0xFFFFFF);
    if (!SaveBitmap(*bitmap, ImageFormat::Jpeg, folder.File("small.jpg"), 72, 72))
        return {};
    return WithJpegSize(folder.Read("small.jpg"), width, height);
}

class GdiImagesTest : public ::testing::Test {
protected:
    std::unique_ptr<GdiImage> Load(const std::string& bytes) {
        folder.Write("picture", bytes);
        return GdiImage::Load(folder.File("picture"));
    }
    ScratchFolder folder;
};

} // namespace

TEST_F(GdiImagesTest, AHeaderDeclaringMorePixelsThanAPictureMayHaveIsRefusedBeforeAnyIsAllocated) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"PNG 32767 x 32767", Png(32767, 32767, 8, 0, false)},
        {"JPEG 32767 x 32767", JpegDeclaring(32767, 32767, folder)},
        {"TIFF 32767 x 32767", Tiff(32767, 32767, std::string(8, '\0'))},
        // Each side allowed, the area not: 49 million pixels.
        {"PNG 7000 x 7000", Png(7000, 7000, 8, 0, false)},
        {"JPEG 7000 x 7000", JpegDeclaring(7000, 7000, folder)},
        {"TIFF 7000 x 7000", Tiff(7000, 7000, std::string(8, '\0'))},
        // A PNG of an allowed area that its 69 bytes cannot hold.
        {"PNG 4000 x 4000", Png(4000, 4000, 8, 0, false)},
    };
    for (const auto& c : cases) {
        ASSERT_GT(c.bytes.size(), 0u) << c.name;
        EXPECT_LT(c.bytes.size(), 700u) << c.name;
        std::unique_ptr<GdiImage> image;
        const Allocations allocated = Measure([&] { image = Load(c.bytes); });
        EXPECT_FALSE(image) << c.name;
        EXPECT_LT(allocated.largest, 2 * kMiB) << c.name;
    }
}

TEST_F(GdiImagesTest, APageScannedAt600DpiLoadsIntoOneSurfaceAndALargerPictureIsRefused) {
    // Letter at 600 dpi, white, one bit a pixel; 600 dpi is 23622 dots a metre.
    const std::string letter = Png(5100, 6600, 1, 0xFF, true, 23622);
    std::unique_ptr<GdiImage> image;
    const Allocations allocated = Measure([&] { image = Load(letter); });
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 5100);
    EXPECT_EQ(image->Height(), 6600);
    EXPECT_NEAR(image->DpiX(), 600, 0.1);
    EXPECT_EQ(image->Pixel(5099, 6599), 0xFFFFFFFFu);
    const size_t surface = size_t{5100} * 6600 * 4;
    EXPECT_LE(allocated.largest, static_cast<size_t>(kMaxPictureBytes));
    EXPECT_LT(allocated.total, surface + 8 * kMiB) << "the pixels are decoded into the picture's one surface";
    image.reset();

    // 6100 x 6100 is 37.2 million pixels: whole, but more than a picture may have.
    EXPECT_FALSE(Load(Png(6100, 6100, 1, 0xFF)));
}

TEST_F(GdiImagesTest, PixelsAndResolutionAreThoseWritten) {
    auto bitmap = GdiDC::CreateBitmap(8, 8, 150, 150);
    ASSERT_TRUE(bitmap);
    bitmap->FillRect(0, 0, 8, 8, 0xFFFFFF);
    bitmap->FillRect(0, 0, 8, 4, 0x000000);
    for (ImageFormat format : {ImageFormat::Png, ImageFormat::Jpeg, ImageFormat::Tiff}) {
        const std::string path = folder.File("written");
        ASSERT_TRUE(SaveBitmap(*bitmap, format, path, 150, 150));
        const std::unique_ptr<GdiImage> image = GdiImage::Load(path);
        ASSERT_TRUE(image) << static_cast<int>(format);
        EXPECT_EQ(image->Width(), 8);
        EXPECT_NEAR(image->DpiY(), 150, 0.1);
        // JPEG's blocks blur the edge: the rows away from it.
        EXPECT_LT(image->Pixel(3, 0) & 0xFFFFFF, 0x202020u) << static_cast<int>(format);
        EXPECT_GT(image->Pixel(3, 7) & 0xFF, 0xE0u) << static_cast<int>(format);
        EXPECT_EQ(image->Pixel(3, 7) >> 24, 0xFFu);
    }
    // Straight alpha in the file, premultiplied in the picture: the same pixels as those made from memory.
    const uint32_t pixels[] = {0x80FF0000, 0xFF00FF00, 0x00000000, 0x4000FFFF};
    const auto made = GdiImage::FromPixels(2, 2, pixels);
    ASSERT_TRUE(made && made->WritePng(folder.File("alpha.png")));
    const auto read = GdiImage::Load(folder.File("alpha.png"));
    ASSERT_TRUE(read);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read->Pixel(i % 2, i / 2), made->Pixel(i % 2, i / 2)) << i;
}
