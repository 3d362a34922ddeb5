#pragma once
// Graphic export: score pages, or one region of a page, written as graphic files. ExportGraphic owns the page range,
// the file naming and the page loop; ExportPDF writes all pages into one PDF file through the PDF context,
// ExportEPS one EPS file a page through the PostScript context, ExportNativeGraphic one bitmap file a page (TIFF,
// JPEG or PNG) drawn into a bitmap.

#include "Mensor/Output/OffscreenBitmap.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GdiDC;
class PdfDocument;

// The export kinds are the picture kinds (GraphicKind): TIFF, EPS, JPEG, PNG and PDF.
// The file name of a kind's files without its dot ("tif"); empty for kinds that have none.
std::u16string GetExportExtension(int32_t kind);

// The program's export options.
struct ExportOptions {
    int16_t resolution = 300;
    uint8_t epsTiffPreview = 1;
    uint8_t includeFonts = 1;
    uint8_t pageDriverFlag = 0;
};
ExportOptions& GetExportOptions();

inline constexpr int32_t kExportPathSize = MAX_PATH;

// What a caller hands to an exporter. Pages: 0 means from page 1 and to the last page.
struct ExportPageSettings {
    int16_t resolution = 300;
    int16_t firstPage = 0, lastPage = 0;
    uint8_t numbered = 0;
    uint8_t drawWholePages = 1;
    // The file-name pattern, with "%3.3d" for the page number when numbered; empty: the user is asked.
    WCHAR pattern[kExportPathSize] = {};
    uint8_t colour = 0;
    // The resolution of the options, no pattern, the current page (page 1 outside page view).
    void InitDefaults(int16_t currentPage);
};

struct PostScriptExportOptions {
    uint8_t includeFonts = 1;
    char creation[128] = {};
    int16_t epsFlags = 0;
    char text[33] = {};
    // EPS flags 3 (encapsulated with a preview) when the options ask for a preview, else 0; creation: the date and
    // time of now.
    void InitDefaults();
};

// The names of the fonts the current document uses that an export cannot embed; the text engine registers it.
using MissingFontsFinder = std::vector<std::string> (*)();
MissingFontsFinder SetMissingFontsFinder(MissingFontsFinder finder);
// Shows the report of the fonts an export cannot embed (title and text); the program registers its report dialog.
using MissingFontsReporter = void (*)(const std::u16string& title, const std::u16string& text);
MissingFontsReporter SetMissingFontsReporter(MissingFontsReporter reporter);

// The page view's drawing of the window's visible area at 100 % into the target rectangle (pixels of the bitmap drawn
// on, whose origin is the region's corner), for a region exported without whole pages; the program registers it.
// False when nothing was drawn.
using VisibleAreaDrawer = bool (*)(const RECT& target);
VisibleAreaDrawer SetVisibleAreaDrawer(VisibleAreaDrawer drawer);
// Where the view's visible rectangle (MVPU, y up) lies in the bitmap of the region, whose box in the page's pixels at
// the resolution is given.
RECT VisibleAreaTarget(const RECT& region, const RECT& view, int32_t dpi, const RECT& box);

class ExportGraphic {
public:
    ExportGraphic(int32_t kind, const ExportPageSettings& settings, const RECT* region);
    virtual ~ExportGraphic();
    ExportGraphic(const ExportGraphic&) = delete;
    ExportGraphic& operator=(const ExportGraphic&) = delete;

    // With a region (MVPU, {left, top, right, bottom}, y up) the export covers that rectangle of the page, of which
    // the window shows the view rectangle (the whole region when none is given); clears the file-name pattern.
    void SetRegion(const RECT* region, const RECT* view = nullptr);
    // Exports the page range of the export's document: one document for PDF, one a page for the others, with a progress
    // window whose Cancel ends the range when showProgress is set (never for PDF); the output type is set back to
    // savedOutputType afterwards. True when every document was written.
    bool Export(int16_t savedOutputType, bool showProgress = false);
    // One document from BeginDocument to EndDocument; true when the export failed.
    bool RunExport();
    // The page's file from the pattern; false without a pattern.
    bool BuildPageFileName(MENSORFILE& file, int16_t page) const;
    // Without a pattern: the user chooses the file, proposed under the document's name with the kind's extension.
    bool AskOutputFile(MENSORFILE& file) const;
    // Before the first document of an EPS or PDF export: the fonts that cannot be embedded, named in a message.
    void WarnMissingFonts();
    // Off: no message of the export's own (missing fonts, a file that could not be written); the caller reports.
    void ShowMessages(bool show) { messages = show; }

    virtual bool HasFailed(bool report) { return (void)report, false; }
    virtual bool BeginDocument() = 0;
    virtual void EndDocument() = 0;
    virtual bool BeginPage() { return false; }
    virtual bool DrawCurrentPage();
    virtual void EndPage() {}
    bool HasMorePages() { return currentPage <= lastPage && !HasFailed(false); }

    int32_t Kind() const { return kind; }
    int16_t CurrentPage() const { return currentPage; }

protected:
    int16_t PageCount() const;
    int16_t ExportedDocument() const;

    int32_t kind;
    // The document exported: the one current when the export was made, current while it runs.
    int16_t document;
    int16_t resolution;
    WCHAR pattern[kExportPathSize] = {};
    uint8_t numbered;
    int32_t pageDrawOptions = 0;
    // Clear: a region is drawn by the page view as the window shows it (its visible area), not by the page driver.
    uint8_t drawWholePages;
    bool hasRegion = false;
    RECT region{};
    RECT viewRect{};
    int16_t firstPage, lastPage, currentPage = 0;
    bool firstPass = true;
    bool messages = true;
    uint8_t colour;
};

class ExportEPS : public ExportGraphic {
public:
    ExportEPS(const ExportPageSettings& settings, const PostScriptExportOptions& options, const RECT* region = nullptr);
    bool HasFailed(bool report) override;
    bool BeginDocument() override;
    void EndDocument() override;
    bool BeginPage() override;
    void EndPage() override;

private:
    int16_t epsFlags;
    uint8_t includeFonts;
    char creation[128] = {};
    char text[33] = {};
};

class ExportPDF : public ExportGraphic {
public:
    ExportPDF(const ExportPageSettings& settings, const PostScriptExportOptions& options, const RECT* region = nullptr);
    ~ExportPDF() override;
    bool HasFailed(bool) override { return failed; }
    bool BeginDocument() override;
    void EndDocument() override;
    bool BeginPage() override;
    void EndPage() override;

private:
    std::unique_ptr<PdfDocument> document;
    MENSORFILE output;
    bool pageOpen = false;
    bool failed = false;
};

class ExportNativeGraphic : public ExportGraphic {
public:
    ExportNativeGraphic(int32_t kind, const ExportPageSettings& settings, const RECT* region = nullptr);
    ~ExportNativeGraphic() override;
    bool HasFailed(bool) override { return failed; }
    bool BeginDocument() override;
    void EndDocument() override;
    bool BeginPage() override;
    bool DrawCurrentPage() override;
    void EndPage() override;
    // The path of the last file written.
    const MENSORFILE& LastFile() const { return path; }

private:
    MENSORFILE path;
    bool failed = false;
};

// A bitmap of the page (or of the region, MVPU) drawn at the resolution by the page driver, white behind it; null
// when no bitmap of that size can be had. With a view rectangle the page view draws the region's visible area in
// place of the page driver. The graphics state's origin and page height are set back afterwards.
std::unique_ptr<GdiDC> RenderPageBitmap(int16_t page, int32_t options, const RECT* region, int32_t resolution,
                                        const RECT* view = nullptr);
