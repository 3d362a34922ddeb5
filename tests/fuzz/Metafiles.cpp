// The metafile player over outside bytes: whatever the records say, what it plays is a picture of the size its
// header allows, at most the player's largest side, and bytes that are no metafile give none.

#include "FuzzSupport.h"

#include "Platform/Gdi/GdiImages.h"
#include "Platform/Gdi/GdiMetafile.h"

#include <memory>

namespace {
constexpr int kLargestSide = 4096;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool metafile = LooksLikeMetafile(data, size);
    const std::unique_ptr<GdiImage> image = PlayMetafile(data, size);
    if (!image)
        return metafile ? 0 : kFuzzInputRefused;
    FUZZ_CHECK(metafile);
    FUZZ_CHECK(image->Width() >= 1 && image->Width() <= kLargestSide);
    FUZZ_CHECK(image->Height() >= 1 && image->Height() <= kLargestSide);
    image->Pixel(image->Width() - 1, image->Height() - 1);
    return 0;
}
