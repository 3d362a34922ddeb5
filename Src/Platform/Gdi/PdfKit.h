#pragma once
// The PDF writer: a document of pages drawn in the order of the calls, in points with y growing upwards from the
// page's lower-left corner (until the caller sets up its own coordinates), written to a file at the end. Each page's
// content is written as it is drawn, with only the state changes each mark needs; the fonts shown are embedded at the
// end, cut to the glyphs shown.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GdiFace;

struct PdfDocumentInfo {
    std::string title, author, subject, creator, keywords;
};

class PdfDocument {
public:
    PdfDocument();
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Opens a page of the size in points (the previous one is closed). False when the size is not positive.
    bool AddPage(double widthPoints, double heightPoints);
    void EndPage();
    int32_t PageCount() const { return pages; }

    void SaveState();
    void RestoreState();
    void Translate(double dx, double dy);
    void Scale(double sx, double sy);
    void Rotate(double degrees); // counter-clockwise

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void ClosePath();
    void Rect(double left, double bottom, double width, double height);
    void Ellipse(double left, double bottom, double right, double top);
    void StrokePath();
    void FillPath(bool winding = true);
    void ClipPath(bool winding = true);
    void SetLineWidth(double width);
    double GetLineWidth() const;
    void SetDash(double on, double off); // both 0: solid
    void SetStrokeGray(double gray);     // 0 black .. 1 white
    void SetStrokeColor(uint32_t rgb);   // red in the low byte
    void SetFillGray(double gray);
    void SetFillColor(uint32_t rgb);

    // A font of a face name, bold and italic; -1 when no face of that name can be had.
    int32_t AddFont(const std::string& face, bool bold, bool italic);
    bool SetCurrentFont(int32_t font, double size);
    // Text at (x, y) on the baseline; characters of a symbol face are 8-bit codes 32-255 or U+F020-F0FF.
    // Advances: explicit per-character advances in points (null: the face's own).
    void TextOut(double x, double y, const std::u16string& text, const double* advances = nullptr);
    // The width of text in points at the current font and size.
    double TextWidth(const std::u16string& text) const;

    // A PNG picture; -1 when it cannot be read.
    int32_t AddImage(const std::string& pngPath);
    void PlaceImage(int32_t image, double left, double bottom, double width, double height);
    void CloseImage(int32_t image);

    void SetDocumentInfo(const PdfDocumentInfo& info);
    // Writes the document; false (and a message) when the drawing or the file failed.
    bool Write(const std::string& path, std::string* message = nullptr);

    double PageHeight() const { return pageHeight; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    int32_t pages = 0;
    double pageHeight = 0;
};
