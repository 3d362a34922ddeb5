/*
 * Builds placed graphics from their records and files and draws them on screen, printer, PDF and
 * PostScript. CreateGraphicForFile picks a class by file kind and calls Load, which finds the
 * natural size and keeps a picture, a PDF page or a preview. Draw takes its rectangle from the
 * caller or the attacher, opens a display-list object and sends the picture through DrawPicture to
 * DrawOnDevice or DrawPostScript; a missing file gets a placeholder. SetPageRect and
 * ApplyAttributes change the record, store it through the id and inform the group of moves.
 * Natural sizes count 288 units to the inch.
 */
#include "PlacedGraphics.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/Dib.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/EGraphicsContextPDF.h"
#include "Mensor/Output/FontNames.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/GraphicKinds.h"
#include "Mensor/Output/OffscreenBitmap.h"
#include "Mensor/Post/PostScriptContext.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Gdi/GdiImages.h"
#include "Platform/Gdi/GdiMetafile.h"
#include "Platform/Gdi/GdiPrinter.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/PrivateTempFolder.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// The frame of a placeholder and of a hidden graphic's outline: inset and line width, MVPU.
constexpr int32_t kFrameInset = 4;
constexpr float kFrameWidth = 4;
constexpr int16_t kFrameShade = 100;
// The placeholder's caption: 12 points, 12 MVPU from the left edge, its baseline 16 MVPU plus two hyphen widths
// below the top edge.
constexpr int16_t kCaptionSize = 12;
constexpr int32_t kCaptionLeft = 12;
constexpr int32_t kCaptionTop = 16;
// The text search of an EPS file: lines of at most this many bytes.
constexpr int32_t kSearchLine = 512;
// A metafile without the placeable key is two inches square.
constexpr int32_t kPlainMetafileSide = 576;
constexpr uint8_t kPlaceableKey[4] = {0xD7, 0xCD, 0xC6, 0x9A};
constexpr int32_t kPlaceableHeaderSize = 22;
constexpr int16_t kExclamationIcon = 48;
// The most bytes of a metafile that are played.
constexpr int32_t kLargestMetafile = 64 << 20;

GState& G() {
    return GetGState();
}

// A picture into the page rectangle on the current device: placed as a PNG file in PDF, as an image in PostScript,
// drawn on the screen or a printer.
void DrawImageOnDevice(const GdiImage& picture, int32_t left, int32_t bottom, int32_t width, int32_t height) {
    const GState& g = G();
    if (g.contextFlags & ContextFlag::Pdf) {
        // The folder stays in scope until PlaceImage has returned, because the PNG is handed over
        // by its path. If the file cannot be written nothing is placed.
        const PrivateTempFolder folder(TempFolderPath);
        const std::string png = folder.FilePathUtf8(u"picture.png");
        if (!png.empty() && picture.WritePng(png))
            PdfContext().PlaceImage(png, left, bottom, width, height);
    } else if (g.contextFlags & ContextFlag::PostScript) {
        PostScriptContext().DrawImage(picture, static_cast<float>(left), static_cast<float>(bottom),
                                      static_cast<float>(width), static_cast<float>(height));
    } else {
        ScreenPrinterContext().DrawImage(picture, left, bottom, width, height);
    }
}

// The top byte is widened to unsigned before the shift, which would overflow a signed int. Bytes
// 1E 00 00 00 give 30; a set top bit gives a negative number, which ReadEpsInfo refuses as an
// offset or length.
int32_t ReadLittle32(const uint8_t* p) {
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// A picture's size as a record holds it (MVPU): each side at most the largest record value, proportions kept.
// Sizes from outside (a resolution of a millionth of an inch, a page of a mile) become sizes that fit.
void FitToRecord(double& width, double& height) {
    // A resolution of 0 gives an infinite side. Both sides become 0 here and the callers raise
    // them to at least 1.
    if (!std::isfinite(width) || !std::isfinite(height)) {
        width = height = 0;
        return;
    }
    // The longer side is taken before either changes, so both are scaled by the same factor: twice
    // the limit by the limit becomes the limit by half of it.
    const double longer = std::max(std::fabs(width), std::fabs(height));
    if (longer > kLargestGraphicSide) {
        width = width * kLargestGraphicSide / longer;
        height = height * kLargestGraphicSide / longer;
    }
}

// The bytes to a new file of the name in a private folder; its path, or empty when it cannot be written.
std::string WriteTemporaryCopy(const PrivateTempFolder& folder, const char16_t* name,
                               const std::vector<uint8_t>& bytes) {
    const std::string path = folder.FilePathUtf8(name);
    FILE* out = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    if (!out)
        return {};
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // The close is evaluated first, so the stream is closed after a short write too, and a failure
    // while flushing counts as a failed copy.
    return std::fclose(out) == 0 && written ? path : std::string();
}

std::string Utf8Path(const MENSORFILE& file) {
    std::string path;
    PathToUtf8(file.GetPathPointer(), path);
    return path;
}
} // namespace

uint16_t EpsHeaderChecksum(const uint8_t header[28]) {
    uint16_t sum = 0;
    // The checksum covers the 28 bytes before it. Bytes are sign-extended before the exclusive or,
    // so 0xC5 counts as 0xFFC5; 0xC5 and 0xD0 together give 0x0015.
    for (int i = 0; i < 28; ++i)
        sum ^= static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(header[i])));
    return sum;
}

// Searches from the current position and copies what follows the pattern up to the end of the
// line. On success the file stands at that line end, so a further search goes on from there;
// otherwise it is put back where it started. A rest longer than 512 bytes, or one that no CR or LF
// ends, counts as not found.
bool SearchFileText(XFile& file, const char* pattern, std::string& rest) {
    const int32_t start = file.Tell();
    const size_t length = std::strlen(pattern);
    size_t matched = 0;
    char block[kSearchLine];
    bool copying = false;
    rest.clear();
    int32_t at = start;
    while (at < file.GetLength()) {
        const int32_t n = std::min<int32_t>(kSearchLine, file.GetLength() - at);
        file.Seek(at);
        file.Read(n, block);
        // The match count and the copying state outlive the block, so a match or a line that
        // crosses a 512-byte boundary carries on in the next block.
        for (int32_t i = 0; i < n; ++i) {
            const char c = block[i];
            if (copying) {
                if (c == '\r' || c == '\n') {
                    file.Seek(at + i);
                    return true;
                }
                if (static_cast<int32_t>(rest.size()) >= kSearchLine) {
                    file.Seek(start);
                    return false;
                }
                rest.push_back(c);
                continue;
            }
            if (c == '\r' || c == '\n')
                continue;
            if (c == pattern[matched]) {
                if (++matched == length)
                    copying = true;
            } else {
                matched = 0;
            }
        }
        at += n;
    }
    file.Seek(start);
    return false;
}

bool ReadEpsInfo(XFile& file, EpsInfo& info) {
    info = EpsInfo();
    if (!file.OpenIfPresent())
        return false;
    uint8_t head[30] = {};
    const bool readHead = file.Read(sizeof head, head);
    if (readHead && std::memcmp(head, "\xC5\xD0\xD3\xC6", 4) == 0) {
        // The checksum is the little-endian word at 28. 0xFFFF stands for no checksum, so such a
        // header is taken without comparing.
        const uint16_t stored = static_cast<uint16_t>(head[28] | head[29] << 8);
        if (stored == 0xFFFF || stored == EpsHeaderChecksum(head)) {
            info.hasHeader = true;
            info.postScriptOffset = ReadLittle32(head + 4);
            info.postScriptLength = ReadLittle32(head + 8);
            info.metafileOffset = ReadLittle32(head + 12);
            info.metafileLength = ReadLittle32(head + 16);
            info.tiffOffset = ReadLittle32(head + 20);
            info.tiffLength = ReadLittle32(head + 24);
            // Sections must lie inside the file.
            auto inside = [&](int32_t offset, int32_t length) {
                // Subtracting the length keeps the test from overflowing, as offset + length
                // could. In a file of 1000 bytes, offset 900 with length 200 fails because 900
                // exceeds 800.
                return offset >= 0 && length >= 0 && offset <= file.GetLength() - length;
            };
            // One section outside the file discards the whole header, and the search then begins
            // at 0.
            if (!inside(info.postScriptOffset, info.postScriptLength) || !inside(info.tiffOffset, info.tiffLength) ||
                !inside(info.metafileOffset, info.metafileLength))
                info.hasHeader = false;
        }
    }
    file.Seek(info.hasHeader ? info.postScriptOffset : 0);
    std::string rest;
    bool found = SearchFileText(file, "%!PS-Adobe", rest) && SearchFileText(file, "%%BoundingBox:", rest);
    char word[kSearchLine + 1] = {};
    // With (atend) the numbers stand in the trailer, so the search goes on from the end of this
    // line to the next bounding box comment. The field width of 512 leaves room for the terminator
    // in word.
    if (found && std::sscanf(rest.c_str(), " %512s ", word) == 1 && std::strcmp(word, "(atend)") == 0)
        found = SearchFileText(file, "%%BoundingBox:", rest);
    float llx = 0, lly = 0, urx = 0, ury = 0;
    // The limit of a million keeps the later arithmetic within 32 bits: the widest box, 2,000,000
    // points, times 288 is 576,000,000. NaN and infinity are refused before rounding.
    found = found && std::sscanf(rest.c_str(), " %f %f %f %f ", &llx, &lly, &urx, &ury) == 4 && std::isfinite(llx) &&
            std::isfinite(lly) && std::isfinite(urx) && std::isfinite(ury) && std::fabs(llx) < 1e6f &&
            std::fabs(lly) < 1e6f && std::fabs(urx) < 1e6f && std::fabs(ury) < 1e6f;
    file.CloseIfOpen();
    if (!found)
        return false;
    info.box = RECT{RoundToInt(llx), RoundToInt(ury), RoundToInt(urx), RoundToInt(lly)};
    return true;
}

bool ReadMetafileSize(XFile& file, int32_t& width, int32_t& height, int32_t& dataOffset) {
    if (!file.OpenIfPresent())
        return false;
    uint8_t head[kPlaceableHeaderSize] = {};
    width = height = kPlainMetafileSide;
    dataOffset = 0;
    if (!file.Read(4, head)) {
        file.CloseIfOpen();
        return false;
    }
    if (std::memcmp(head, kPlaceableKey, 4) == 0) {
        file.Seek(0);
        if (!file.Read(kPlaceableHeaderSize, head)) {
            file.CloseIfOpen();
            return false;
        }
        auto s16 = [&](int at) { return static_cast<int16_t>(head[at] | head[at + 1] << 8); };
        const uint16_t unitsPerInch = static_cast<uint16_t>(head[14] | head[15] << 8);
        if (unitsPerInch != 0) {
            // A box 1440 units wide at 1440 units to the inch gives 288, one inch. The corners are
            // signed, so a box may start at negative coordinates.
            width = (s16(10) - s16(6)) * 288 / unitsPerInch;
            height = (s16(12) - s16(8)) * 288 / unitsPerInch;
        }
        dataOffset = kPlaceableHeaderSize;
    }
    file.CloseIfOpen();
    return true;
}

// XGraphic.

XGraphic::XGraphic(const GraphicRecord& rec, std::unique_ptr<XFile> reference, int16_t first, int16_t second,
                   const GraphicID* graphicId, GraphicGroup* owner)
    : record(rec), group(owner), key1(first), key2(second), file(std::move(reference)) {
    // A graphic without a record gets an id whose operations succeed and do nothing, so the
    // methods can save and delete without a test for null.
    id = graphicId ? graphicId->Clone() : std::make_unique<NullGraphicID>();
    // A page graphic of one page shows on the page that holds it.
    if (!id->IsNull() && id->tag == OtherTag::PageGraphic && id->firstKey != 0)
        record.start = record.end = id->firstKey;
    RebuildAttacher();
}

XGraphic::~XGraphic() {
    if (file)
        file->CloseIfOpen();
}

void XGraphic::RebuildAttacher() {
    attacher = MakeAttacher(id->tag, *id, record);
}

int32_t XGraphic::Kind() const {
    return file ? file->FileType() : GraphicKind::Unknown;
}

std::u16string XGraphic::GetKindName() const {
    return GetGraphicKindName(Kind());
}

std::u16string XGraphic::GetFileName() const {
    return file ? file->GetFileName() : std::u16string();
}

// The copy is a plain XGraphic with a file reference and id of its own; a picture, PDF page or
// preview held by a derived object does not go along. The group pointer is shared.
std::unique_ptr<Report_Object> XGraphic::Clone() const {
    auto copy = std::make_unique<XGraphic>(record, file ? std::make_unique<XFile>(*file) : nullptr, key1, key2,
                                           id.get(), group);
    copy->bounds = bounds;
    copy->reportId = reportId;
    return copy;
}

// Differs from Clone in its bounds, which are worked out afresh from the record at 100 percent
// instead of being copied.
std::unique_ptr<Report_Object> XGraphic::HitReport() {
    auto copy = std::make_unique<XGraphic>(record, file ? std::make_unique<XFile>(*file) : nullptr, key1, key2,
                                           id.get(), group);
    const RECT r = GetPageRect();
    copy->bounds = HiResRectToFloat(EHRECT{r.left, r.top, r.right, r.bottom});
    copy->reportId = reportId;
    return copy;
}

void XGraphic::SetNaturalSize(int32_t width, int32_t height, POINT insertion) {
    // A record that has both sides keeps them, so loading an existing graphic again neither
    // resizes nor moves it.
    if (record.width != 0 && record.height != 0)
        return;
    double fittedWidth = width, fittedHeight = height;
    FitToRecord(fittedWidth, fittedHeight);
    // A side of 0 would leave the record unsized.
    width = std::max(1, static_cast<int32_t>(fittedWidth)), height = std::max(1, static_cast<int32_t>(fittedHeight));
    record.width = record.origWidth = static_cast<int16_t>(width);
    record.height = record.origHeight = static_cast<int16_t>(height);
    record.tgraphicVersion = kSizedGraphicVersion;
    // The insertion point goes through the attacher as an empty rectangle, which turns device
    // coordinates into the record's own position values.
    const RECT at =
        attacher->RecordFromDeviceRect(key1, key2, RECT{insertion.x, insertion.y, insertion.x, insertion.y});
    record.left = static_cast<int16_t>(at.left);
    record.bottom = static_cast<int16_t>(at.bottom);
    // For the other tags the point is to be the top edge: at 500 with a height of 72 the bottom
    // becomes 428.
    if (id->tag != OtherTag::PageGraphic)
        record.bottom = static_cast<int16_t>(record.bottom - record.height);
    record.savedRecord = 1;
    id->Save(record, false, 0);
}

// A first key of 0 skips the test of place. On the screen nothing more is asked; on other outputs
// the rectangle must be classified 0 vertically, the same condition that Draw applies.
bool XGraphic::IsVisible(int16_t first, int16_t second) {
    if (first != 0 && !attacher->IsShownOn(first, second))
        return false;
    GState& g = G();
    if (g.outputType & OutputType::Screen)
        return true;
    int32_t left = 0, bottom = 0, width = 0, height = 0;
    attacher->GetDrawRect(key1, key2, RecordRect(record, attacher->UseRightPageSet(key1, key2)), left, bottom, width,
                          height);
    return g.ClassifyVertical(bottom, bottom + height) == 0;
}

// The scales are set to 100 percent so that the result does not depend on the current view, and
// put back before returning. A rectangle at 10, 20 of 30 by 40 gives left 640, top 3840, right
// 2560 and bottom 1280 in 64ths.
RECT XGraphic::GetPageRect() {
    const ZoomRecord saved = GStateSaver::SaveZoom();
    GState& g = G();
    g.SetUniformScale(100, true, false);
    g.SetFontScale(100, true);
    int32_t left = 0, bottom = 0, width = 0, height = 0;
    attacher->GetDrawRect(key1, key2, RecordRect(record, attacher->UseRightPageSet(key1, key2)), left, bottom, width,
                          height);
    GStateSaver::RestoreZoom(saved);
    constexpr int32_t kHiRes = 64;
    return RECT{left * kHiRes, (bottom + height) * kHiRes, (left + width) * kHiRes, bottom * kHiRes};
}

RECT XGraphic::GetDeviceRect() {
    return attacher->GetDeviceRect(key1, key2, RecordRect(record, attacher->UseRightPageSet(key1, key2)));
}

void XGraphic::Placeholder(int32_t left, int32_t bottom, int32_t width, int32_t height) {
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return;
    const FRECT frame{static_cast<float>(left + kFrameInset), static_cast<float>(bottom + height - kFrameInset),
                      static_cast<float>(left + width - kFrameInset), static_cast<float>(bottom + kFrameInset)};
    c->Rectangle(frame, kFrameWidth, 1, kFrameShade);
    const std::u16string caption = file && file->EmbeddedNumber() != 0
                                       ? CachedStringResource(LibraryString::EmbeddedPictureCaption)
                                       : GetFileName();
    if (caption.empty())
        return;
    int16_t font = LookupFontNumber("Arial");
    if (font < 0)
        font = 2;
    const MENSORFONT saved = GetCurrentFont();
    SetCurrentFont({font, kCaptionSize, 0});
    TextRunArgs measure;
    // The first pass measures without drawing. A caption 200 wide in a graphic 100 wide then falls
    // from 12 to 6 points; when the size reaches 0 the caption is left out.
    measure.draw = false;
    measure.encoding = 1;
    const float captionWidth =
        c->DrawTextW(caption.data(), static_cast<int32_t>(caption.size()), 0, 0, nullptr, measure);
    int32_t size = kCaptionSize;
    if (captionWidth > static_cast<float>(width))
        size = static_cast<int32_t>(width * kCaptionSize / std::max(1.0f, captionWidth));
    if (size > 0) {
        SetCurrentFont({font, static_cast<int16_t>(size), 0});
        const int32_t hyphen = RoundToInt(c->CharWidth('-', 1));
        TextRunArgs run;
        run.encoding = 1;
        c->DrawTextW(caption.data(), static_cast<int32_t>(caption.size()), static_cast<float>(left + kCaptionLeft),
                     static_cast<float>(bottom + height - kCaptionTop - 2 * hyphen), nullptr, run);
    }
    SetCurrentFont(saved);
}

void XGraphic::DrawOnDevice(int32_t left, int32_t bottom, int32_t width, int32_t height) {
    Placeholder(left, bottom, width, height);
}

void XGraphic::DrawPostScript(int32_t left, int32_t bottom, int32_t width, int32_t height) {
    Placeholder(left, bottom, width, height);
}

void XGraphic::DrawPicture(int32_t left, int32_t bottom, int32_t width, int32_t height) {
    GState& g = G();
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return;
    bool passThrough = false;
    if ((g.outputType & OutputType::PrinterBit) && Kind() == GraphicKind::Eps) {
        // The driver is asked whether it takes PostScript through GDI; a positive answer lets the
        // EPS go out as PostScript instead of as its preview.
        const int asked = POSTSCRIPT_PASSTHROUGH;
        passThrough = Escape(c->GetDC(), QUERYESCSUPPORT, sizeof asked, &asked, nullptr) > 0;
    }
    if (passThrough) {
        // The output type is switched just for this call, so the code below it sees a PostScript
        // printer, and is set back to Printer afterwards.
        g.SetOutputType(OutputType::PostScriptPrinter);
        DrawPostScript(left, bottom, width, height);
        g.SetOutputType(OutputType::Printer);
    } else if ((g.contextFlags & ContextFlag::PostScript) && Kind() == GraphicKind::Eps) {
        DrawPostScript(left, bottom, width, height);
    } else {
        DrawOnDevice(left, bottom, width, height);
    }
}

bool XGraphic::Draw(uint32_t markerId, int32_t left, int32_t bottom, int32_t width, int32_t height) {
    // Without a rectangle the attacher places the graphic at its own scale; with one the caller has.
    const bool placed = width != 0 && height != 0;
    if (!placed) {
        // The scale applied here must be undone on both ways out, the early return for an
        // invisible graphic and the end of the method.
        attacher->ApplyScale(key1, key2);
        attacher->GetDrawRect(key1, key2, RecordRect(record, attacher->UseRightPageSet(key1, key2)), left, bottom,
                              width, height);
    }
    GState& g = G();
    const bool hidden = record.displayFlags & PageGraphicFlag::Hidden;
    const bool screen = g.outputType & OutputType::Screen;
    if ((hidden && !screen) || (!screen && g.ClassifyVertical(bottom, bottom + height) != 0)) {
        if (!placed)
            attacher->RestoreScale();
        return false;
    }
    EGraphicsContext* c = CurrentContext();
    const PenStyle savedPen = c ? c->pen : PenStyle();
    bool drawn = false;
    if (c && (g.contextFlags || g.outputType)) {
        const MarkerKey marker = BeginObjectMarker(ObjectKind::Graphic, markerId);
        if (hidden) {
            const FRECT outline{
                static_cast<float>(left + kFrameInset), static_cast<float>(bottom + height - kFrameInset),
                static_cast<float>(left + width - kFrameInset), static_cast<float>(bottom + kFrameInset)};
            c->Rectangle(outline, kFrameWidth, 0, kFrameShade);
        } else if (!file || file->IsMissing()) {
            // Named explicitly to get the base version: a missing file was not loaded, so a
            // derived class has no picture to draw.
            XGraphic::DrawOnDevice(left, bottom, width, height);
        } else {
            // The picture goes to the device, not into the display list: the list keeps an item that draws it again.
            DrawPicture(left, bottom, width, height);
            // The item carries the ids and keys of the graphic, not a pointer to it, so it does
            // not depend on this object's lifetime.
            XGraphicPayload item{left,         bottom,        width,        height, id->document, id->tag,
                                 id->firstKey, id->secondKey, id->incident, key1,   key2};
            AppendDisplayItem(DLDATA_XGRAPHIC(DLType::XGraphic, item), nullptr);
        }
        BoundsRecorder recorder;
        recorder.Start(BoundsKind::Character);
        AddIntBounds(bottom + height, left, bottom, left + width);
        recorder.Stop(true);
        if (marker.id != 0)
            reportId = marker.id;
        AddDisplayListMarkerEnd();
        drawn = true;
    }
    if (c)
        c->pen = savedPen;
    if (!placed)
        attacher->RestoreScale();
    return drawn;
}

void XGraphic::SetPageRect(const RECT& device) {
    if (device.right <= device.left || device.bottom <= device.top)
        return;
    const bool rightSet = attacher->UseRightPageSet(key1, key2);
    const RECT current = GetDeviceRect();
    RECT wanted = attacher->RecordFromDeviceRect(key1, key2, device);
    RECT old = RecordRect(record, rightSet);
    // Both rectangles are compared by their true edges. An edge or size that is unchanged on the
    // device is then taken from the old record, so that a round trip through device pixels does
    // not alter it.
    attacher->AlignToAnchor(key1, key2, wanted);
    attacher->AlignToAnchor(key1, key2, old);
    if (device.left == current.left)
        wanted.left = old.left;
    if (device.bottom == current.bottom)
        wanted.bottom = old.bottom;
    // Sizes come after the corner, because the top is rebuilt from the chosen bottom. A move that
    // keeps the device width likewise keeps a record width of 101 even if the pixels would give
    // 100.
    if (device.bottom - device.top == current.bottom - current.top)
        wanted.top = wanted.bottom + (old.top - old.bottom);
    if (device.right - device.left == current.right - current.left)
        wanted.right = wanted.left + (old.right - old.left);
    // The shift back uses the new width and height, so it has to follow the size decisions.
    attacher->AlignFromAnchor(key1, key2, wanted);
    GraphicRecord changed = record;
    (rightSet ? changed.rightPgLeft : changed.left) = static_cast<int16_t>(wanted.left);
    (rightSet ? changed.rightPgBottom : changed.bottom) = static_cast<int16_t>(wanted.bottom);
    changed.width = static_cast<int16_t>(wanted.right - wanted.left);
    changed.height = static_cast<int16_t>(wanted.top - wanted.bottom);
    // Mode 2 stands for an edit of the right-hand position, 1 for the other one, and 0 for a
    // graphic with a single position; ApplyAttributes restores the position that was not edited.
    const bool rightAligned = id->tag == OtherTag::PageGraphic && record.rightPgAlignFlags != 0;
    ApplyAttributes(changed, nullptr, false, nullptr, true, !rightAligned ? 0 : rightSet ? 2 : 1);
}

void XGraphic::ApplyAttributes(const GraphicRecord& changed, const GraphicID* newId, bool fileChanged,
                               const XGraphic* source, bool save, int32_t mode) {
    const bool moves = newId && !newId->SameRecord(*id);
    if (moves) {
        // The group first forgets the old place (the graphics after it there move up one), then the record leaves it.
        if (group)
            group->NotifyDeleted(*this, false);
        id->Delete();
        id = newId->Clone();
    }
    const GraphicRecord old = record;
    record = changed;
    if (mode == 1)
        record.rightPgLeft = old.rightPgLeft, record.rightPgBottom = old.rightPgBottom;
    else if (mode == 2)
        record.left = old.left, record.bottom = old.bottom;
    RebuildAttacher();
    if (fileChanged && source && source->file) {
        file = std::make_unique<XFile>(*source->file);
        file->WriteDescriptor();
    }
    if (save) {
        // After a move the id names the new place; saving may create the record there and give the
        // id its incident, so the group is told afterwards.
        record.savedRecord = 1;
        id->Save(record, false, mode);
    }
    if (moves && group)
        group->NotifyMoved(*this);
}

// The group is told while the id still names the record; with keepRecord the stored record stays.
bool XGraphic::Delete(bool keepRecord) {
    if (group)
        group->NotifyDeleted(*this, keepRecord);
    if (!keepRecord)
        id->Delete();
    return true;
}

bool XGraphic::SetEmbedding(bool descriptorOnly, HWND parent, bool embed) {
    if (!file)
        return false;
    uint16_t number = file->EmbeddedNumber();
    if (descriptorOnly)
        file->WriteDescriptor();
    else
        number = file->SetEmbedded(parent, embed);
    record.graphicCmper = static_cast<int16_t>(number);
    // A number that remains after un-embedding means the picture is still embedded: the call fails
    // before the record is stored.
    if (!embed && number != 0 && !descriptorOnly)
        return false;
    SyncFileReference();
    record.savedRecord = 1;
    id->Save(record, false, 0);
    return true;
}

void XGraphic::SetEmbeddedNumber(uint16_t number) {
    if (file) {
        file->SetEmbeddedNumber(number);
        file->WriteDescriptor();
    }
    record.savedRecord = 1;
    record.graphicCmper = static_cast<int16_t>(number);
    id->Save(record, false, 0);
}

// Metafiles: measured, and played into a picture.

MetafileGraphic::~MetafileGraphic() = default;

// A metafile that cannot be played still loads, since its size is known; image stays null and
// DrawOnDevice shows the placeholder.
bool MetafileGraphic::Load(POINT insertion) {
    int32_t width = 0, height = 0, offset = 0;
    if (!file || !ReadMetafileSize(*file, width, height, offset))
        return false;
    // The whole file, its placeable header too, for the player.
    if (file->OpenIfPresent()) {
        std::vector<uint8_t> bytes(static_cast<size_t>(std::clamp(file->GetLength(), 0, kLargestMetafile)));
        file->Seek(0);
        if (!bytes.empty() && file->Read(static_cast<int32_t>(bytes.size()), bytes.data()))
            image = PlayMetafile(bytes.data(), bytes.size());
        file->CloseIfOpen();
    }
    // Done after playing, because the player gets the header that this window cuts off. A file of
    // 1000 bytes leaves a window of 978 from offset 22.
    if (offset > 0)
        file = std::make_unique<XSubFile>(*file, offset, file->GetLength() - offset);
    SetNaturalSize(width, height, insertion);
    return true;
}

// Native pictures: PNG, JPEG, TIFF and BMP files, and the first page of a PDF file.

NativeGraphic::~NativeGraphic() = default;

bool NativeGraphic::Load(POINT insertion) {
    if (!file)
        return false;
    const int32_t kind = Kind();
    std::string path;
    if (auto* window = dynamic_cast<XSubFile*>(file.get())) {
        // The TIFF preview of an EPS file: its bytes go to a file of their own.
        std::vector<uint8_t> bytes(static_cast<size_t>(std::max(0, window->GetLength())));
        if (window->OpenIfPresent() && window->Read(static_cast<int32_t>(bytes.size()), bytes.data())) {
            // The folder is a member so that the copy lasts beyond this call, along with the
            // graphic.
            copyFolder = std::make_unique<PrivateTempFolder>(TempFolderPath);
            path = WriteTemporaryCopy(*copyFolder, u"preview.tif", bytes);
        }
        window->CloseIfOpen();
    } else if (kind == GraphicKind::Tiff || kind == GraphicKind::Metafile ||
               (kind >= GraphicKind::Bmp && kind <= GraphicKind::Pdf)) {
        path = Utf8Path(file->File());
    }
    double naturalWidth = 0, naturalHeight = 0;
    bool loaded = false;
    if (!path.empty() && kind == GraphicKind::Pdf) {
        pdfPage = GdiPdfPage::Load(path);
        if (pdfPage) {
            // Points become page units at 4 to 1: 612 points, 8.5 inches, give 2448.
            naturalWidth = pdfPage->WidthPoints() * 288 / 72;
            naturalHeight = pdfPage->HeightPoints() * 288 / 72;
            loaded = naturalWidth >= 1 && naturalHeight >= 1;
        }
    } else if (!path.empty()) {
        if (kind == GraphicKind::Bmp) {
            CDib dib;
            if (dib.Read(path))
                image = dib.ToImage();
        } else {
            image = GdiImage::Load(path);
        }
        if (image) {
            naturalWidth = image->Width() * 288.0 / image->DpiX();
            naturalHeight = image->Height() * 288.0 / image->DpiY();
            loaded = true;
        }
    }
    if (!loaded) {
        image.reset();
        // A preview whose copy cannot be read fails silently, as the EPS graphic can do without
        // it; a TIFF file placed by itself raises an alert.
        if (copyFolder)
            copyFolder.reset();
        else if (kind == GraphicKind::Tiff)
            AlertBox(nullptr, kExclamationIcon, LibraryString::TiffUnreadableAlert);
        return false;
    }
    // Fitted while still floating point, since converting a double too large for an int is
    // undefined.
    FitToRecord(naturalWidth, naturalHeight);
    int32_t width = static_cast<int32_t>(naturalWidth), height = static_cast<int32_t>(naturalHeight);
    // A very small picture grows to a quarter inch on its shorter side, its proportions kept.
    const int32_t shorter = std::max(1, std::min(width, height));
    if (shorter < kSmallestGraphicSide) {
        // With a smallest side of 72, 20 by 10 becomes 144 by 72. A long strip may pass the upper
        // limit again here; SetNaturalSize fits it once more.
        width = std::max(1, width) * kSmallestGraphicSide / shorter;
        height = std::max(1, height) * kSmallestGraphicSide / shorter;
    }
    SetNaturalSize(width, height, insertion);
    return true;
}

std::unique_ptr<GdiImage> NativeGraphic::RenderPage(int32_t width, int32_t height) const {
    // One pixel a page unit, or fewer for a page larger than a picture may be.
    double pixelWidth = std::max(1, width), pixelHeight = std::max(1, height);
    const double area = pixelWidth * pixelHeight;
    if (area > static_cast<double>(kMaxPicturePixels)) {
        // The square root spreads the reduction over both sides: an area four times the limit
        // halves each of them. Rounding down keeps the rounding itself from adding pixels.
        const double scale = std::sqrt(static_cast<double>(kMaxPicturePixels) / area);
        pixelWidth = std::max(1.0, std::floor(pixelWidth * scale));
        pixelHeight = std::max(1.0, std::floor(pixelHeight * scale));
    }
    return pdfPage->Render(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight));
}

void NativeGraphic::DrawOnDevice(int32_t left, int32_t bottom, int32_t width, int32_t height) {
    if (!image && !pdfPage)
        return;
    const GState& g = G();
    // The screen and printers draw the PDF page itself; PDF and PostScript output get it rendered
    // to pixels first.
    if (pdfPage && !(g.contextFlags & (ContextFlag::Pdf | ContextFlag::PostScript))) {
        ScreenPrinterContext().DrawPDFPage(*pdfPage, left, bottom, width, height);
        return;
    }
    std::unique_ptr<GdiImage> rendered;
    if (pdfPage)
        rendered = RenderPage(width, height);
    if (const GdiImage* picture = pdfPage ? rendered.get() : image.get())
        DrawImageOnDevice(*picture, left, bottom, width, height);
}

void MetafileGraphic::DrawOnDevice(int32_t left, int32_t bottom, int32_t width, int32_t height) {
    if (image)
        DrawImageOnDevice(*image, left, bottom, width, height);
    else
        Placeholder(left, bottom, width, height);
}

// EPS files: the bounding box, the preview for devices that take no PostScript.

EPSGraphic::~EPSGraphic() = default;

bool EPSGraphic::Load(POINT insertion) {
    EpsInfo info;
    if (!file || !ReadEpsInfo(*file, info))
        return false;
    box = info.box;
    // 612 by 792 points become 2448 by 3168. The size is set before the preview is made, so the
    // preview receives a sized record and its own Load leaves it alone.
    SetNaturalSize((box.right - box.left) * 288 / 72, (box.top - box.bottom) * 288 / 72, insertion);
    if (info.hasHeader) {
        std::unique_ptr<XGraphic> made;
        if (info.tiffOffset != 0 && info.tiffLength != 0) {
            auto window = std::make_unique<XSubFile>(*file, info.tiffOffset, info.tiffLength);
            window->File().fileType = GraphicKind::Tiff;
            // The preview has neither id nor group, so its saves store nothing.
            made = std::make_unique<NativeGraphic>(record, std::move(window), key1, key2, nullptr, nullptr);
        } else if (info.metafileOffset != 0 && info.metafileLength != 0) {
            auto window = std::make_unique<XSubFile>(*file, info.metafileOffset, info.metafileLength);
            made = std::make_unique<MetafileGraphic>(record, std::move(window), key1, key2, nullptr, nullptr);
        }
        // A preview that fails to load is dropped and the EPS graphic itself still counts as
        // loaded.
        if (made && made->Load(insertion))
            preview = std::move(made);
        // Last, because the preview offsets count from the start of the whole file, not of its
        // PostScript section.
        file = std::make_unique<XSubFile>(*file, info.postScriptOffset, info.postScriptLength);
    }
    return true;
}

void EPSGraphic::DrawOnDevice(int32_t left, int32_t bottom, int32_t width, int32_t height) {
    if (preview)
        preview->DrawOnDevice(left, bottom, width, height);
    else
        Placeholder(left, bottom, width, height);
}

void EPSGraphic::DrawPostScript(int32_t left, int32_t bottom, int32_t width, int32_t height) {
    std::string name = Utf16ToUtf8(GetFileName());
    if (name.size() > 256)
        name.resize(256);
    // The graphic's PostScript section, read through a file context of its own.
    auto* window = dynamic_cast<XSubFile*>(file.get());
    if (!window) {
        MENSORFILE whole = file->File();
        PostScriptContext().EmbedEPS(static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(width),
                                     static_cast<float>(height), whole, name.c_str(), box);
        return;
    }
    // A section: its bytes copied to a file of their own first.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(0, window->GetLength())));
    if (!window->OpenIfPresent())
        return;
    const bool read = window->Read(static_cast<int32_t>(bytes.size()), bytes.data());
    window->CloseIfOpen();
    // The folder must stay in scope until EmbedEPS has returned, since the section is handed over
    // by its path.
    const PrivateTempFolder folder(TempFolderPath);
    const std::string path = read ? WriteTemporaryCopy(folder, u"section.eps", bytes) : std::string();
    if (path.empty())
        return;
    MENSORFILE section(path.c_str());
    PostScriptContext().EmbedEPS(static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(width),
                                 static_cast<float>(height), section, name.c_str(), box);
}

// Both references lead to the same picture file, so they carry the same embedded number.
void EPSGraphic::SyncFileReference() {
    if (preview && preview->File() && file)
        preview->File()->SetEmbeddedNumber(file->EmbeddedNumber());
}

// The preview follows first so that its record changes along with the graphic's; the base call
// then stores the graphic's own.
void EPSGraphic::SetPageRect(const RECT& device) {
    if (preview)
        preview->SetPageRect(device);
    XGraphic::SetPageRect(device);
}

// Null comes back for no file and for a present file that does not load; a missing file still
// gives a graphic.
std::unique_ptr<XGraphic> CreateGraphicForFile(const GraphicRecord& record, std::unique_ptr<XFile> file, int16_t key1,
                                               int16_t key2, const GraphicID* id, GraphicGroup* group,
                                               POINT insertion) {
    if (!file)
        return nullptr;
    std::unique_ptr<XGraphic> graphic;
    // The kind is read before the file moves into the graphic, which owns it from then on. A
    // placed metafile becomes a NativeGraphic; EPSGraphic makes the MetafileGraphic for its
    // preview itself.
    switch (file->FileType()) {
    case GraphicKind::Tiff:
    case GraphicKind::Metafile:
    case GraphicKind::Bmp:
    case GraphicKind::Gif:
    case GraphicKind::Jpeg:
    case GraphicKind::Png:
    case GraphicKind::Pdf:
        graphic = std::make_unique<NativeGraphic>(record, std::move(file), key1, key2, id, group);
        break;
    case GraphicKind::Eps:
        graphic = std::make_unique<EPSGraphic>(record, std::move(file), key1, key2, id, group);
        break;
    case GraphicKind::Pict:
        graphic = std::make_unique<PICTGraphic>(record, std::move(file), key1, key2, id, group);
        break;
    default:
        graphic = std::make_unique<XGraphic>(record, std::move(file), key1, key2, id, group);
        break;
    }
    // A missing file is drawn as its placeholder: there is nothing to load.
    if (!graphic->File()->IsMissing() && !graphic->Load(insertion))
        return nullptr;
    return graphic;
}
