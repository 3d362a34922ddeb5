// Pictures placed in a score, as the program takes them: the bytes are a file on disk named as a PNG picture, its
// kind is found as when a picture is placed (the first bytes of TIFF, EPS and PDF files, else the extension; a PNG,
// JPEG or TIFF picture is then read by what its bytes are), and the graphic of that kind is made, its picture read and
// its natural size set into a graphic record. Whatever the bytes, a picture is within the size a picture may have and
// the record holds a size of at least one unit a side.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PlacedGraphics.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Gdi/GdiImages.h"
#include "support/RecordingUiService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzedProgram();
    ResetRecordingUiService();
    static DiskInputFile disk("placed-picture.png");
    disk.Write(data, size);
    MENSORFILE named(disk.WidePath());
    // Sets the kind found, or none.
    (void)CheckFileKind(named, false, 0);
    std::unique_ptr<XGraphic> graphic =
        CreateGraphicForFile(GraphicRecord(), XFile::ForFile(named, 0), 1, 0, nullptr, nullptr, POINT{0, 0});
    if (!graphic)
        return 0;
    // The kinds that measure their picture size the record.
    const GraphicRecord& record = graphic->Record();
    if (dynamic_cast<NativeGraphic*>(graphic.get()) || dynamic_cast<EPSGraphic*>(graphic.get()) ||
        dynamic_cast<MetafileGraphic*>(graphic.get()))
        FUZZ_CHECK(record.width >= 1 && record.height >= 1);
    XGraphic* shown = graphic.get();
    if (auto* eps = dynamic_cast<EPSGraphic*>(graphic.get()); eps && eps->Preview())
        shown = eps->Preview();
    if (auto* native = dynamic_cast<NativeGraphic*>(shown); native && native->Image()) {
        const GdiImage& image = *native->Image();
        FUZZ_CHECK(PictureSizeAllowed(image.Width(), image.Height()));
        image.Pixel(image.Width() - 1, image.Height() - 1);
    }
    return 0;
}
