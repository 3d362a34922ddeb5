/*
 * Writes a PostScript or EPS document around the drawing of its pages: comments, prolog and
 * set-up, a save and restore bracket around a page, and a trailer. BeginPSDocument opens the
 * output and must come first. BeginPSPage leaves the next tile and the start of the page's body in
 * file-level variables, from which EndPSPage repeats the body's bytes for the remaining tiles.
 * With a TIFF preview, a placeholder header at the start of the file gets its offsets in
 * WritePreview and its PostScript length in EndPSDocument.
 */
#include "PSDocument.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/OffscreenBitmap.h"
#include "Mensor/Output/PostScriptTexts.h"
#include "Mensor/Post/GraphicExport.h"
#include "Mensor/Post/PSFontDownload.h"
#include "Mensor/Post/PostScriptContext.h"
#include "Mensor/Post/PostScriptProlog.h"
#include "Mensor/Util/MensorErrors.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiPrinter.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
PSPlacementSettings placement;
// The tiling state of the page being written: the next tile (0: none) and where the page's body starts.
int16_t nextTile = 0;
int32_t bodyStart = 0;
// The region of an EPS document: its pages are clipped to it, so that nothing shows outside the bounding box.
bool hasRegion = false;
RECT documentRegion{};
// documentRegion needs no reset: it is read only while hasRegion is true, and BeginPSDocument
// fills it whenever it sets that flag.
const GlobalReset documentReset([] {
    placement = PSPlacementSettings();
    nextTile = 0;
    bodyStart = 0;
    hasRegion = false;
    RegisterSubsystem<PageOutputServices>(nullptr);
});

// The output file is created for reading and writing: the preview's header is written back at its start.
constexpr int kOutputFileMode = 2;
// Four MVPU make one point, so a page 2448 wide is 612 points; GetPageSizeInPoints writes the same
// ratio as 72 / 288.
constexpr int32_t kMvpuPerPoint = 4;
// The overlap of tiles, in points.
constexpr float kTileOverlap = 72;
// CopyOutputRange moves the bytes in pieces of this size.
constexpr int32_t kCopyPiece = 4096;
// Names of the document-font list are read with buffers of this size.
constexpr int kFontNameBuffer = 101;
// The preview is drawn at 72 dpi and 100 %.
constexpr int kPreviewDpi = 72;
// The TIFF kind of the graphic export's bitmap encoder.
constexpr int32_t kTiffKind = 13;

// The papers of plain PostScript output: sizes in points, the name the dialog lists, and the set-up texts.
const PaperRecord kPapers[] = {
    {612, 792, "Letter", "letter", ""}, {612, 1008, "Legal", "legal", ""}, {595, 842, "A4", "a4", ""},
    {842, 1191, "A3", "a3", ""},        {420, 595, "A5", "a5", ""},        {792, 1224, "Tabloid", "11x17", ""},
};

void Line(EGraphicsContextPostScript& context, const char* text) {
    context.WriteText(text);
    context.WriteLineEnd();
}

// A comment line whose text comes from outside: a path, a name.
void CommentLine(EGraphicsContextPostScript& context, const char* keyword, std::string_view text) {
    Line(context, DscCommentLine(keyword, text).c_str());
}

void PageHeader(EGraphicsContextPostScript& context, int16_t page) {
    context.WriteText("%%Page: 1 ");
    context.WriteInteger(page);
    context.WriteLineEnd();
    Line(context, "ScorvoDict begin");
    Line(context, "save /ScvState exch def");
    // The page's save drops every font the output had set.
    context.writtenFont = -1;
}

void PageTrailer(EGraphicsContextPostScript& context, bool showPage) {
    if (showPage)
        Line(context, "showpage");
    // Has to come before the "end" below: PageHeader defined ScvState in ScorvoDict, and the name
    // is looked up there.
    Line(context, "ScvState restore");
    Line(context, "end");
}

TileLayout BuildTileLayout(int16_t page) {
    TileLayout layout;
    layout.paperWidth = placement.paperWidth;
    layout.paperHeight = placement.paperHeight;
    layout.overlapX = layout.overlapY = kTileOverlap;
    GetPageSizeInPoints(page, layout.pageWidth, layout.pageHeight);
    layout.rotate = placement.rotate;
    layout.centre = placement.centre;
    layout.tile = placement.tile;
    return layout;
}

// PostScript passed through to a printer: the print job places and tiles the pages on its sheets itself, and there is
// no file to open or to copy tiles from.
bool ToPrinter() {
    return (GetGState().outputType & OutputType::PrinterBit) != 0;
}

// The device space a printer driver gives the PostScript passed through to it: device units from the printable
// area's top-left corner, y down (the document's set-up scales points to device units already).
void WritePrinterDeviceSpace(EGraphicsContextPostScript& context) {
    GdiDC* dc = context.GetDC();
    if (!dc)
        return;
    const auto offsetX = static_cast<float>(GetDeviceCaps(dc, DeviceCap::PhysicalOffsetX));
    const auto top = static_cast<float>(GetDeviceCaps(dc, DeviceCap::PhysicalHeight) -
                                        GetDeviceCaps(dc, DeviceCap::PhysicalOffsetY));
    // PostScript counts y up from the bottom of the sheet. With a physical height of 6600 and an
    // offset of 100, the origin moves to 6500, 100 units below the top edge, and the negative
    // scale makes y grow downward.
    context.WriteTranslate(offsetX, top);
    context.WriteScale(1, -1);
}

int32_t Floor(float v) {
    return static_cast<int32_t>(std::floor(v));
}
int32_t Ceil(float v) {
    return static_cast<int32_t>(std::ceil(v));
}
} // namespace

bool PageOutputServices::GetPageSpec(int16_t, int32_t& width, int32_t& height, int16_t& percent, int16_t& flags) {
    width = kDefaultPageWidth, height = kDefaultPageHeight, percent = 100, flags = 0;
    return false;
}

// The caller gets the live object, not a copy. A change between BeginPSPage and EndPSPage would
// lay out the remaining tiles differently from the first.
PSPlacementSettings& GetPSPlacementSettings() {
    return placement;
}

bool FindPaper(int16_t number, PaperRecord& paper) {
    if (number < 1 || number > static_cast<int16_t>(std::size(kPapers)))
        return false;
    paper = kPapers[number - 1];
    return true;
}

bool GetPageSizeInPoints(int16_t page, float& width, float& height) {
    int32_t w = 0, h = 0;
    int16_t percent = 100, flags = 0;
    const bool found = Subsystem<PageOutputServices>().GetPageSpec(page, w, h, percent, flags);
    // 2448 MVPU give 2448 * 72 / 288 = 612 points. A page record with 50 percent then makes it
    // 306, unless its flags hold kPageNotReduced; the default size is not reduced.
    width = static_cast<float>(w) * 72 / 288;
    height = static_cast<float>(h) * 72 / 288;
    if (found && percent != 100 && !(flags & kPageNotReduced)) {
        width = width * percent / 100;
        height = height * percent / 100;
    }
    return found;
}

// Taking the smaller and larger of each pair makes the result independent of the direction of y.
// Edges at 10 and 1001 MVPU are 2.5 and 250.25 points and become 2 and 251.
void RegionBoundingBox(const RECT& r, int32_t box[4]) {
    const float l = static_cast<float>(r.left) / kMvpuPerPoint, b = static_cast<float>(r.bottom) / kMvpuPerPoint;
    const float rt = static_cast<float>(r.right) / kMvpuPerPoint, t = static_cast<float>(r.top) / kMvpuPerPoint;
    box[0] = Floor(std::min(l, rt)), box[1] = Floor(std::min(b, t));
    box[2] = Ceil(std::max(l, rt)), box[3] = Ceil(std::max(b, t));
}

// Reads names from number 1 until one is missing, which works because AddUniqueOtherString fills
// the first free number. The first name continues the caller's comment line, later ones start a
// "%%+ " line, and the caller ends the last line.
void WriteDocumentFonts(EGraphicsContextPostScript& context) {
    char name[kFontNameBuffer] = {};
    for (uint16_t i = 1; LoadOtherString(OtherTag::PSFontNames, i, 0, name, sizeof name) > 0; ++i) {
        if (i > 1)
            context.WriteLineEnd();
        context.WriteText(DscCommentLine(i > 1 ? "%%+ " : "", PostScriptNameOf(name)).c_str());
    }
}

// The two lists pair up by number, so they are deleted together; clearing one alone would leave
// texts beside the wrong names.
void ClearDocumentFonts() {
    DeleteAllOthersOfTag(OtherTag::PSFontNames);
    DeleteAllOthersOfTag(OtherTag::PSFontTexts);
}

void WritePaperSetup(EGraphicsContextPostScript& context, int16_t paperNumber) {
    PaperRecord paper;
    if (!FindPaper(paperNumber, paper))
        return;
    if (!paper.secondSetup.empty())
        Line(context, paper.secondSetup.c_str());
    Line(context, paper.firstSetup.c_str());
}

int32_t WriteFileHeaderAtStart(EGraphicsContextPostScript& context, const EpsBinaryHeader& header) {
    if (!EGraphicsContextPostScript::IsOutputOpen())
        return MensorError::CannotOpen;
    MENSORFILE& file = context.OutputFile();
    context.FlushOutput();
    int32_t position = 0;
    // The position is remembered and put back, so that later output goes on at the end and not
    // over the bytes behind the header.
    file.Tell(position);
    file.Seek(0);
    const int32_t result = file.Write(&header, sizeof header);
    file.Seek(position);
    return result;
}

int32_t WritePreview(EGraphicsContextPostScript& context, int16_t epsFlags, int32_t options, int16_t page,
                     const RECT* region) {
    if (!(epsFlags & kEpsTiffPreview))
        return 0;
    GState& g = GetGState();
    const bool savedBoundsOnly = g.boundsOnly;
    std::unique_ptr<GdiDC> bitmap = RenderPageBitmap(page, options, region, kPreviewDpi);
    g.boundsOnly = savedBoundsOnly;
    MENSORFILE tiff;
    const bool drawn = bitmap && tiff.MakeTempName() == 0 && SaveBitmapToFile(*bitmap, kTiffKind, tiff, kPreviewDpi);
    // The placeholder of the binary header, then the TIFF file, then the PostScript section.
    EpsBinaryHeader header{};
    std::memcpy(header.key, kEpsBinaryKey, sizeof header.key);
    const char zeros[sizeof header] = {};
    context.FlushOutput();
    int32_t result = context.OutputFile().Write(zeros, sizeof zeros);
    if (result != 0) {
        tiff.Delete();
        return result;
    }
    int32_t tiffLength = 0;
    if (drawn && tiff.Open(0) == 0) {
        std::vector<char> bytes;
        int32_t length = 0;
        tiff.GetLength(length);
        bytes.resize(static_cast<size_t>(std::max(length, 0)));
        if (length > 0 && tiff.Read(bytes.data(), length) == 0 && context.OutputFile().Write(bytes.data(), length) == 0)
            tiffLength = length;
        tiff.Close();
    }
    tiff.Delete();
    // A TIFF of 5000 bytes puts the PostScript section at 30 + 5000 = 5030. If no bitmap could be
    // drawn, the TIFF length is 0, the section starts at 30 and the document is still written.
    header.postScriptOffset = static_cast<uint32_t>(sizeof header + tiffLength);
    header.tiffOffset = sizeof header;
    header.tiffLength = static_cast<uint32_t>(tiffLength);
    header.checksum = kEpsNoChecksum;
    WriteFileHeaderAtStart(context, header);
    return 0;
}

bool BeginPSDocument(EGraphicsContextPostScript& context, const PSDocumentRequest& request) {
    // The rectangle is copied because BeginPSPage clips to it later, when the request may be gone.
    hasRegion = request.region != nullptr;
    if (hasRegion)
        documentRegion = *request.region;
    if (!ToPrinter() && context.OpenOutputFile(kOutputFileMode) != 0)
        return false;
    const bool eps = request.epsFlags & kEpsEncapsulated;
    if ((request.epsFlags & kEpsTiffPreview) &&
        WritePreview(context, request.epsFlags, request.pageDrawOptions, request.firstPage, request.region) != 0) {
        context.CloseOutput(true);
        return false;
    }
    context.WriteText("%!PS-Adobe-2.0");
    if (eps)
        context.WriteText(" EPSF-1.2");
    context.WriteLineEnd();
    static constexpr const char* kComments[] = {"%%Title: ", "%%Creator: ", "%%For: ", "%%CreationDate: "};
    for (int i = 0; i < 4; ++i)
        if (request.texts[i] && request.texts[i][0])
            CommentLine(context, kComments[i], request.texts[i]);
    context.WriteText("%%Pages: ");
    context.WriteInteger(request.pageCount);
    // The box describes a single page, so plain output of several pages has none. Without a region
    // it runs from 0 0 to the first page's size, for letter 612 792.
    if (eps || request.pageCount == 1) {
        float box[4] = {};
        int32_t whole[4] = {};
        if (request.region) {
            const RECT& r = *request.region;
            box[0] = static_cast<float>(r.left) / kMvpuPerPoint, box[1] = static_cast<float>(r.bottom) / kMvpuPerPoint;
            box[2] = static_cast<float>(r.right) / kMvpuPerPoint, box[3] = static_cast<float>(r.top) / kMvpuPerPoint;
            RegionBoundingBox(r, whole);
        } else {
            GetPageSizeInPoints(request.firstPage, box[2], box[3]);
            whole[2] = Ceil(box[2]), whole[3] = Ceil(box[3]);
        }
        context.WriteLineEnd();
        context.WriteText("%%BoundingBox: ");
        for (int i = 0; i < 4; ++i) {
            context.WriteInteger(whole[i]);
            if (i < 3)
                context.WriteChar(' ');
        }
        context.WriteLineEnd();
        context.WriteText("%%HiResBoundingBox: ");
        for (int i = 0; i < 4; ++i) {
            context.WriteNumber(box[i]);
            if (i < 3)
                context.WriteChar(' ');
        }
    }
    context.WriteLineEnd();
    context.WriteText("%%DocumentFonts: ");
    char first[kFontNameBuffer] = {};
    // Names recorded before this call are listed here and cleared, so that the trailer lists those
    // recorded from here on. With no names yet, "(atend)" refers the reader to the trailer.
    if (LoadOtherString(OtherTag::PSFontNames, 1, 0, first, sizeof first) > 0) {
        WriteDocumentFonts(context);
        ClearDocumentFonts();
    } else {
        context.WriteText("(atend)");
    }
    context.WriteLineEnd();
    Line(context, "%%EndComments");
    Line(context, "%%BeginProlog");
    WriteProlog(context, request.epsFlags);
    context.WriteLineEnd();
    Line(context, "%%EndProlog");
    // An EPS file is placed inside other documents, where choosing a paper or manual feed would
    // disturb the job around it.
    if (!eps) {
        Line(context, "%%BeginSetup");
        WritePaperSetup(context, request.paperNumber);
        if (request.manualFeed)
            Line(context, "statusdict begin /manualfeed true def end");
        Line(context, "%%EndSetup");
    }
    const EGraphicsContextHardGDIplus& screen = ScreenPrinterContext();
    // Maps device units to points: at 600 dpi the scale is 72 / 600 = 0.12, so 600 units cover 72
    // points. At 72 dpi units are points already.
    if (screen.horizontalResolution != 72 || screen.verticalResolution != 72) {
        context.WriteScale(72.0f / static_cast<float>(screen.horizontalResolution),
                           72.0f / static_cast<float>(screen.verticalResolution));
        context.WriteLineEnd();
    }
    context.OnReset();
    return true;
}

int16_t ApplyTile(EGraphicsContextPostScript& context, const TileLayout& layout, int16_t tile) {
    float w = layout.paperWidth, h = layout.paperHeight, ox = layout.overlapX, oy = layout.overlapY;
    const float pw = layout.pageWidth, ph = layout.pageHeight;
    if (layout.rotate) {
        std::swap(w, h);
        std::swap(ox, oy);
    }
    // Neighbouring tiles share the overlap, so a letter tile advances by 540 across and 720 up. A
    // page of 1224 by 792 needs ceil((1224 - 72) / 540) = 3 columns and ceil((792 - 72) / 720) = 1
    // row.
    const float sx = w - ox, sy = h - oy;
    int32_t rows = 1, columns = 1;
    if (layout.tile && (w < pw || h < ph) && sx > 0 && sy > 0) {
        columns = std::max(1, Ceil((pw - ox) / sx));
        rows = std::max(1, Ceil((ph - oy) / sy));
    }
    const int32_t count = rows * columns;
    if (tile >= count)
        return 0;
    // The area the tiles cover together: three letter columns give 612 + 2 * 540 = 1692. Centring
    // moves the page within that area, here by (1692 - 1224) / 2 = 234.
    const float th = h + sy * static_cast<float>(rows - 1), tw = w + sx * static_cast<float>(columns - 1);
    // After the turn by -90 degrees x runs down from the paper's bottom edge, so on a single
    // turned letter sheet the page has to start at -792 to lie on the paper.
    float tx = layout.rotate ? -tw : 0, ty = 0;
    if (layout.tile) {
        // k counts backwards because y starts at the bottom: with two letter rows of one column,
        // tile 0 has k = 1 and ty = -720, which shows the top part first. Three unturned columns
        // shift x by 0, -540 and -1080.
        const int32_t k = count - tile - 1;
        tx = layout.rotate ? tx + sx * static_cast<float>(k % columns) : tx - sx * static_cast<float>(tile % columns);
        ty = -sy * static_cast<float>(k / columns);
    } else {
        ty = layout.centre ? 0 : h - ph;
    }
    if (layout.centre) {
        ty += (th - ph) / 2;
        tx += (tw - pw) / 2;
    }
    if (layout.rotate)
        context.WriteRotate(-90);
    if (tx != 0 || ty != 0)
        context.WriteTranslate(tx, ty);
    return layout.tile && tile + 1 < count ? static_cast<int16_t>(tile + 1) : 0;
}

bool BeginPSPage(EGraphicsContextPostScript& context, int16_t page, int16_t epsFlags) {
    PageHeader(context, page);
    nextTile = 0;
    if (ToPrinter())
        WritePrinterDeviceSpace(context);
    else if (epsFlags == 0) {
        // The body starts behind this tile's matrix. A further tile writes its own matrix and then
        // copies from bodyStart, so the newpath and the black set below are repeated with it.
        nextTile = ApplyTile(context, BuildTileLayout(page), 0);
        bodyStart = context.OutputPosition();
    }
    Line(context, "newpath");
    context.WriteGray(0);
    context.WriteLineEnd();
    if (hasRegion && (epsFlags & kEpsEncapsulated))
        context.ClipRect(documentRegion);
    return true;
}

bool CopyOutputRange(EGraphicsContextPostScript& context, int32_t start, int32_t end) {
    // The range to copy, and the tile header that must stand before the copy, may still be in the
    // context's buffer.
    if (!EGraphicsContextPostScript::IsOutputOpen() || !context.FlushOutput())
        return false;
    MENSORFILE& file = context.OutputFile();
    char piece[kCopyPiece];
    for (int32_t at = start; at < end; at += kCopyPiece) {
        const int32_t count = std::min(kCopyPiece, end - at);
        int32_t position = 0;
        // Reading and writing share one file position, so each piece notes the append position,
        // reads the old bytes and returns there to write.
        if (file.Tell(position) != 0 || file.Seek(at) != 0 || file.Read(piece, count) != 0 ||
            file.Seek(position) != 0 || file.Write(piece, count) != 0)
            return false;
    }
    return true;
}

bool EndPSPage(EGraphicsContextPostScript& context, int16_t page, int16_t epsFlags) {
    // Independent pages give back every font the page downloaded.
    if (HasIndependentPages())
        while (GetFontSaveLevel() > 0)
            CloseFontLevel(context);
    // Taken after the font levels are closed and before the trailer: the copied body then holds
    // its own font restores, but not the showpage and restore that PageTrailer writes for each
    // tile.
    const int32_t end = context.OutputPosition();
    PageTrailer(context, epsFlags == 0);
    if (epsFlags != 0)
        return true;
    const TileLayout layout = BuildTileLayout(page);
    // BeginPSPage has written tile 0 already. With three tiles nextTile is 1 here, and the loop
    // writes tiles 1 and 2.
    while (nextTile != 0) {
        PageHeader(context, page);
        nextTile = ApplyTile(context, layout, nextTile);
        if (!CopyOutputRange(context, bodyStart, end))
            return false;
        PageTrailer(context, true);
    }
    return true;
}

bool EndPSDocument(EGraphicsContextPostScript& context, int16_t pageCount, int16_t epsFlags) {
    Line(context, "%%Trailer");
    context.WriteText("%%Pages: ");
    context.WriteInteger(pageCount);
    context.WriteLineEnd();
    context.WriteText("%%DocumentFonts: ");
    WriteDocumentFonts(context);
    ClearDocumentFonts();
    context.WriteLineEnd();
    Line(context, "%%EOF");
    if (!EGraphicsContextPostScript::IsOutputOpen())
        return true;
    if (!(epsFlags & kEpsTiffPreview)) {
        context.CloseOutput(false);
        return true;
    }
    MENSORFILE& file = context.OutputFile();
    EpsBinaryHeader header{};
    int32_t position = 0;
    const bool flushed = context.FlushOutput();
    if (!flushed || context.HasOutputError() || file.Tell(position) != 0 || file.Seek(0) != 0 ||
        file.Read(&header, sizeof header) != 0) {
        context.CloseOutput(true);
        return true;
    }
    // With the section at 5030 and the file ending at 25030, the PostScript is 20000 bytes long.
    header.postScriptLength = static_cast<uint32_t>(position) - header.postScriptOffset;
    // Reading left the position behind the header; it returns to the end first, because
    // WriteFileHeaderAtStart goes back to wherever it started.
    file.Seek(position);
    WriteFileHeaderAtStart(context, header);
    context.CloseOutput(false);
    return true;
}
