// The readers of placed pictures' outside bytes: the BMP reader of device-independent bitmaps, the EPS reader of
// the binary header and bounding box, and the placeable metafile header.

#include "FuzzSupport.h"

#include "Mensor/Graf/Drvr/Notation/Graphics/PlacedGraphics.h"
#include "Mensor/Output/Dib.h"
#include "Platform/Gdi/GdiImages.h"
#include "support/RecordingUiService.h"

namespace {

void ReadBmp(const uint8_t* data, size_t size) {
    CDib dib;
    if (!dib.ReadBytes(data, size))
        return;
    // The rows of what was taken lie inside the input.
    FUZZ_CHECK(dib.Width() > 0 && dib.Height() > 0);
    FUZZ_CHECK(static_cast<int64_t>(dib.RowSize()) * dib.Height() <= static_cast<int64_t>(size));
    dib.GetPixel(0, 0);
    dib.GetPixel(dib.Width() - 1, dib.Height() - 1);
    if (static_cast<int64_t>(dib.Width()) * dib.Height() <= 1 << 16) {
        std::unique_ptr<GdiImage> image = dib.ToImage();
        FUZZ_CHECK(image && image->Width() == dib.Width() && image->Height() == dib.Height());
    }
}

void ReadEpsAndMetafile(const uint8_t* data, size_t size) {
    static DiskInputFile disk("picture.eps");
    disk.Write(data, size);
    std::unique_ptr<XFile> file = XFile::ForFile(MENSORFILE(disk.WidePath()), 0);
    EpsInfo info;
    if (ReadEpsInfo(*file, info) && info.hasHeader) {
        const int64_t length = static_cast<int64_t>(size);
        FUZZ_CHECK(info.postScriptOffset >= 0 && info.postScriptOffset + int64_t{info.postScriptLength} <= length);
        FUZZ_CHECK(info.tiffOffset >= 0 && info.tiffOffset + int64_t{info.tiffLength} <= length);
        FUZZ_CHECK(info.metafileOffset >= 0 && info.metafileOffset + int64_t{info.metafileLength} <= length);
    }
    FUZZ_CHECK(!file->IsOpen());
    int32_t width = 0, height = 0, offset = 0;
    if (ReadMetafileSize(*file, width, height, offset))
        FUZZ_CHECK(offset >= 0 && offset <= static_cast<int32_t>(size));
    FUZZ_CHECK(!file->IsOpen());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordingUiService();
    ReadBmp(data, size);
    ReadEpsAndMetafile(data, size);
    return 0;
}
