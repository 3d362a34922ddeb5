#pragma once
// The PDF context: the drawing interface on one page of a PDF document of the PDF writer. The graphic export makes
// the document, opens each page with its coordinates in device units of the measuring context (page y up from the
// lower-left corner) and ends it; everything that needs a device (fonts, widths, kerning, sessions, flattening) is
// the measuring context's, the screen/printer context. Every drawing operation does nothing while no page is open.

#include "Mensor/Output/EGraphicsContextMeasured.h"

#include <cstdint>
#include <string>
#include <vector>

class EGraphicsContextHardGDIplus;
class PdfDocument;
struct WINFONTHEAD;

class EGraphicsContextPDF : public EGraphicsContextMeasured {
public:
    EGraphicsContextPDF() = default;
    ~EGraphicsContextPDF() override;

    void OnReset() override {}
    bool IsHardPenRealized(const PenStyle& /*pen*/) override { return true; }
    SCV_DOCUMENT_CONTEXT_DRAWING

    // The document and the open page (set and cleared by the graphic export); no page, no drawing.
    void SetDocument(PdfDocument* document) {
        this->document = document;
        font = -1;
    }
    PdfDocument* GetDocument() const { return document; }
    void SetPageOpen(bool open) { pageOpen = open; }
    bool IsPageOpen() const { return document && pageOpen; }
    // A picture file (PNG) at the rectangle (MVPU, lower-left corner and size).
    void PlaceImage(const std::string& pngPath, int32_t x, int32_t y, int32_t width, int32_t height);
    float KernAmount(int32_t previous, int32_t character);
    float DrawGlyph(int32_t character, float& x, float y, float size, int32_t mode, bool draw, bool wide);
    // The code the face shows a character by: a code point, or the 8-bit code of a symbol face.
    char16_t FaceCode(int32_t character, bool wide);
    // Text at a device point in the drawing colour (black without colours), at the given advances (null: the face's).
    void ShowText(float x, float y, const std::u16string& text, const double* advances);
    void DrawUnderline(float x1, float x2, float y, float size);

private:
    float DX(float v) const;
    float DY(float v) const;
    void SetFillShade(int32_t shade);
    void StrokeOrFill(bool fill, int32_t shade, bool winding, bool close);
    // The codes of a UTF-16 text as the font's characters.
    std::u16string TextOf(const char16_t* text, int32_t count);
    float RunText(const std::vector<int32_t>& codes, float x, float y, bool draw, float letter, float word, bool record,
                  bool wide);
    FPOINT RotatedText(const std::vector<int32_t>& codes, FPOINT start, const Angle* angle, const TextRunArgs& run,
                       bool wide);

    PdfDocument* document = nullptr;
    bool pageOpen = false;
    int32_t font = -1;
    const WINFONTHEAD* selectedFace = nullptr;
    bool selectedBold = false, selectedItalic = false;
};

EGraphicsContextPDF& PdfContext();
