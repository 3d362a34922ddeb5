#pragma once
// PostScript documents and EPS files: the header with its structuring comments and bounding box, the optional
// binary EPS header with its TIFF preview, the prolog, the set-up of plain PostScript, the page brackets, the tiles
// of a page larger than the paper, and the trailer. A document is written BeginPSDocument, then BeginPSPage, the
// page's drawing and EndPSPage for every page, then EndPSDocument.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

class EGraphicsContextPostScript;

// The pages of the current document as PostScript output needs them; the page driver registers its
// implementation at start-up.
class PageOutputServices {
public:
    virtual ~PageOutputServices() = default;
    // The page's width and height in MVPU, its resize percentage and page flags; false when the page has no
    // record (the document's default page size is given then).
    virtual bool GetPageSpec(int16_t page, int32_t& width, int32_t& height, int16_t& percent, int16_t& flags);
    // Draws the page (or the region of it, MVPU) into the current context; false when the page does not exist.
    virtual bool DrawPage(int16_t /*page*/, int32_t /*options*/, const RECT* /*region*/) { return false; }
    // The pages of the current part.
    virtual int16_t CountPages() { return 0; }
};

// The page size of a document without page records: US letter in MVPU.
inline constexpr int32_t kDefaultPageWidth = 2448;
inline constexpr int32_t kDefaultPageHeight = 3168;
// The page flag that keeps a page from its reduction.
inline constexpr int16_t kPageNotReduced = 0x0002;

struct PSDocumentRequest {
    // Title, creator, "for" text and creation date; each may be null or empty.
    const char* texts[4] = {};
    int16_t pageCount = 1;
    int16_t epsFlags = 0;
    int16_t firstPage = 1;
    uint8_t manualFeed = 0;
    int16_t paperNumber = 1;
    int32_t pageDrawOptions = 0;
    const RECT* region = nullptr;
};

// The page placement of plain PostScript output (the print-to-file dialog's settings).
struct PSPlacementSettings {
    int16_t paperWidth = 612;
    int16_t paperHeight = 792;
    uint8_t rotate = 0;
    uint8_t centre = 0;
    uint8_t tile = 0;
};
PSPlacementSettings& GetPSPlacementSettings();

struct TileLayout {
    float paperWidth = 612, paperHeight = 792;
    float overlapX = 72, overlapY = 72;
    float pageWidth = 0, pageHeight = 0;
    uint8_t rotate = 0, centre = 0, tile = 0;
};

// The binary header of an EPS file with a preview (DOS EPS binary file header), little-endian.
#pragma pack(push, 1)
struct EpsBinaryHeader {
    uint8_t key[4];
    uint32_t postScriptOffset;
    uint32_t postScriptLength;
    uint32_t metafileOffset;
    uint32_t metafileLength;
    uint32_t tiffOffset;
    uint32_t tiffLength;
    uint16_t checksum;
};
#pragma pack(pop)
static_assert(sizeof(EpsBinaryHeader) == 30);
inline constexpr uint8_t kEpsBinaryKey[4] = {0xC5, 0xD0, 0xD3, 0xC6};
inline constexpr uint16_t kEpsNoChecksum = 0xFFFF;

// The paper table: records of i32 width, i32 height (points) and three NUL-terminated texts (name, first and
// second PostScript set-up text); a width of 0 ends it. Paper n is the n-th record from 1.
struct PaperRecord {
    int32_t width = 0, height = 0;
    std::string name, firstSetup, secondSetup;
};
bool FindPaper(int16_t number, PaperRecord& paper);

bool BeginPSDocument(EGraphicsContextPostScript& context, const PSDocumentRequest& request);
bool BeginPSPage(EGraphicsContextPostScript& context, int16_t page, int16_t epsFlags);
bool EndPSPage(EGraphicsContextPostScript& context, int16_t page, int16_t epsFlags);
bool EndPSDocument(EGraphicsContextPostScript& context, int16_t pageCount, int16_t epsFlags);
bool GetPageSizeInPoints(int16_t page, float& width, float& height);
void WriteDocumentFonts(EGraphicsContextPostScript& context);
void ClearDocumentFonts();
void WritePaperSetup(EGraphicsContextPostScript& context, int16_t paperNumber);
int16_t ApplyTile(EGraphicsContextPostScript& context, const TileLayout& layout, int16_t tile);
bool CopyOutputRange(EGraphicsContextPostScript& context, int32_t start, int32_t end);
// Renders the page (or region) into a bitmap and writes the binary header and the TIFF preview at the start of
// the output; 0 on success, else the failing write's error.
int32_t WritePreview(EGraphicsContextPostScript& context, int16_t epsFlags, int32_t options, int16_t page,
                     const RECT* region);
// Writes the 30-byte header at the start of the output file and comes back; CannotOpen without an output file.
int32_t WriteFileHeaderAtStart(EGraphicsContextPostScript& context, const EpsBinaryHeader& header);
// The bounding box of a region (MVPU, {left, top, right, bottom}) in whole points, rounded outward so that it never
// clips what the region holds: {llx, lly, urx, ury}.
void RegionBoundingBox(const RECT& region, int32_t box[4]);
