#pragma once
// A device context: a cairo surface (a memory bitmap, or the pages of a PDF file) with its drawing state. Every
// coordinate is in device units with y growing downwards; for a PDF surface a device unit is 1/resolution inch.
// Drawing is headless and deterministic: the same calls give the same pixels on every machine.

#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct GdiPen {
    COLORREF color = 0;
    double width = 1;  // device units; 0 strokes nothing
    double dashOn = 0; // device units; both 0: solid
    double dashOff = 0;
    bool defaultDash = false; // the standard dash pattern (three widths on, one off)
    bool flatCaps = false;    // open ends cut off at the end points; otherwise round, as the window system's wide pens
};

struct GdiDocumentInfo {
    std::string title, author, subject, creator;
};

class GdiImage;
class GdiPdfPage;
struct GdiPrinterState;

// A printer: where its documents go ("file:PATH" writes a PDF file at PATH, any other name is a CUPS destination,
// "" the default one), the paper in points, the resolution pages are drawn at, and the unprintable strips.
struct GdiPrinterSetup {
    std::string destination;
    double paperWidth = 612, paperHeight = 792;
    int dpi = 300;
    double offsetX = 0, offsetY = 0; // points
    bool color = true;
};

class GdiDC {
public:
    // A bitmap of width x height pixels at the resolution, all white. Null when the surface cannot be made.
    static std::unique_ptr<GdiDC> CreateBitmap(int width, int height, int dpiX = 96, int dpiY = 96);
    // An image of 0xAARRGGBB pixels (not premultiplied, row by row) that keeps its transparency.
    static std::unique_ptr<GdiDC> CreateImage(int width, int height, const uint32_t* argb, int dpiX = 96,
                                              int dpiY = 96);
    // A 1-bit bitmap (monochrome), all white.
    static std::unique_ptr<GdiDC> CreateMonochrome(int width, int height, int dpiX = 96, int dpiY = 96);
    // A PDF file whose pages are drawn at the resolution; the first page has the size in points.
    static std::unique_ptr<GdiDC> CreatePdf(const std::string& path, double widthPoints, double heightPoints,
                                            int dpi = 72);
    // A printer's device context: it measures at the printer's resolution at once, and its pages are drawn into a
    // document between StartDocument and EndDocument.
    static std::unique_ptr<GdiDC> CreatePrinter(const GdiPrinterSetup& setup);
    ~GdiDC();
    GdiDC(const GdiDC&) = delete;
    GdiDC& operator=(const GdiDC&) = delete;

    int LogPixelsX() const { return dpiX; }
    int LogPixelsY() const { return dpiY; }
    bool IsVector() const { return vector; }

    // Paths (device units).
    void NewPath();
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void ClosePath();
    void RectanglePath(double left, double top, double right, double bottom);
    void EllipsePath(double left, double top, double right, double bottom);
    // The extent of the current path {left, top, right, bottom}, stroked with the pen when given.
    void PathExtents(double box[4], const GdiPen* pen) const;
    void StrokePath(const GdiPen& pen, bool keep = false);
    void FillPath(COLORREF color, bool winding, bool keep = false);
    void SetAntialias(bool on);
    // Device coordinates (x, y) land at the bitmap's (x + originX, y + originY); returns the origin before.
    POINT SetViewportOrigin(int x, int y);

    // Clipping: intersects with a rectangle and saves the clip before; RestoreClip goes back one level.
    void ClipRect(double left, double top, double right, double bottom);
    void RestoreClip();
    int ClipDepth() const { return clipDepth; }
    // False when the rectangle (device units) lies wholly outside the clip: drawing there would change nothing.
    bool MayShow(double left, double top, double right, double bottom) const;

    // Glyphs of a face at a size in device units, the baseline of each at (x[i], y), rotated by the angle
    // (radians, counter-clockwise) about the first glyph's origin.
    void DrawGlyphs(const GdiFace& face, double size, const uint32_t* glyphs, const double* x, int count, double y,
                    COLORREF color, double angle = 0);
    void FillRect(int left, int top, int right, int bottom, COLORREF color);
    // Inverts the colours inside the rectangle (right and bottom excluded).
    void InvertRect(int left, int top, int right, int bottom);

    // A bitmap's pixels: 32-bit words 0x00RRGGBB row by row, Stride() bytes apart (a PDF has none).
    const uint32_t* Pixels();
    int Width() const { return width; }
    int Height() const { return height; }
    int Stride() const;
    COLORREF GetPixel(int x, int y);
    // Copies a block of another bitmap to (x, y).
    void BitBlt(int x, int y, int w, int h, GdiDC& source, int sourceX, int sourceY);
    void StretchBlt(int x, int y, int w, int h, GdiDC& source, int sourceX, int sourceY, int sourceW, int sourceH);
    bool WritePng(const std::string& path);
    // Paints the bitmap with its top-left corner at (x, y) onto another cairo context (a window's backing image).
    void PaintOnto(void* cairoContext, int x, int y) const;
    // The same for the part (sourceX, sourceY, w, h) of the bitmap, its top-left corner at (x, y).
    void PaintPartOnto(void* cairoContext, int x, int y, int sourceX, int sourceY, int w, int h) const;

    // PDF pages: ends the current page; the next one gets the size in points. Finish writes the file.
    void ShowPage();
    void SetPageSize(double widthPoints, double heightPoints);
    void SetDocumentInfo(const GdiDocumentInfo& info);
    bool Finish();
    bool Failed() const;

    void* CairoContext() const { return cr; }

    // Pictures stretched into a device rectangle.
    void DrawImage(const GdiImage& image, double left, double top, double right, double bottom);

    // Printing (a printer's device context): a document of pages; results as the system's printing calls give
    // them (above 0 success). A document that is not ended is aborted with the device context.
    bool IsPrinter() const { return printer != nullptr; }
    const GdiPrinterSetup* PrinterSetup() const;
    int StartDocument(const std::string& title, const std::string& output);
    int StartPrintedPage();
    int EndPrintedPage();
    int EndDocument();
    int AbortDocument();
    bool InDocument() const;
    int PagesPrinted() const;
    // The path the last ended document went to ("" for a spooler).
    const std::string& DeliveredPath() const;

    // A PostScript printer takes PostScript through the pass-through escapes: the sink receives it.
    using PassThroughSink = std::function<bool(const char* bytes, int count)>;
    void SetPassThrough(PassThroughSink sink) { passThrough = std::move(sink); }
    bool HasPassThrough() const { return static_cast<bool>(passThrough); }
    bool PassThrough(const char* bytes, int count) { return passThrough && passThrough(bytes, count); }
    // The abort procedure that printing calls between its pieces of work (SetAbortProc).
    using AbortProcedure = int (*)(GdiDC* dc, int code);
    void SetAbortProcedure(AbortProcedure procedure) { abortProcedure = procedure; }
    AbortProcedure GetAbortProcedure() const { return abortProcedure; }

private:
    GdiDC() = default;
    void ReplaceSurface(void* newSurface, double scale);
    // A context drawing on the surface, which it owns; null, with the surface destroyed, when cairo could not make it.
    static std::unique_ptr<GdiDC> OnSurface(void* newSurface);
    // A context on a new image surface (with an alpha channel or without), its pixels as cairo makes them.
    static std::unique_ptr<GdiDC> OnImageSurface(bool alpha, int width, int height, int dpiX, int dpiY);
    void* surface = nullptr;
    void* cr = nullptr;
    int width = 0, height = 0;
    int dpiX = 96, dpiY = 96;
    bool vector = false;
    int clipDepth = 0;
    POINT viewport = {0, 0};
    std::unique_ptr<GdiPrinterState> printer;
    PassThroughSink passThrough;
    AbortProcedure abortProcedure = nullptr;
};
