#pragma once
// The base of the contexts that write a document (PostScript, PDF): they measure through the screen/printer context,
// their measuring context, and forward the sessions, the device context and curve flattening to it; they keep the
// drawing colour for their output alike and draw strings through their text operations.

#include "Mensor/Output/EGraphicsContext.h"

#include <cstdint>

class EGraphicsContextHardGDIplus;

// The drawing interface every document context writes out itself, declared once for all of them (inside the class
// of each).
#define SCV_DOCUMENT_CONTEXT_DRAWING                                                                                   \
    bool RealizeHardPen(const PenStyle& pen) override;                                                                 \
    bool SelectFont() override;                                                                                        \
    bool BeginOnPrinterDC(GdiDC* dc, float zoom, int32_t colorDisplay) override;                                       \
    void EllipsePolygon(float cx, float cy, float width, float height, int32_t count, float lineWidth, int32_t fill,   \
                        int32_t shade) override;                                                                       \
    bool Polygon(DPointList& points, int32_t fill, int32_t shade, int32_t winding, int32_t reportBounds) override;     \
    void Ellipse(float cx, float cy, float width, float height, float lineWidth, int32_t fill, int32_t shade)          \
        override;                                                                                                      \
    void Rectangle(const FRECT& rect, float lineWidth, int32_t fill, int32_t shade) override;                          \
    bool PolyCurve(const ePolyCurve& curve, int32_t closed, int32_t fill, int32_t shade, DRECT* box) override;         \
    void CurveTo(const FBezier& curve) override;                                                                       \
    void Bezier(const FBezier& curve) override;                                                                        \
    bool Polyline(DPointList& points) override;                                                                        \
    void Slur(const FSlur& slur) override;                                                                             \
    void Beam(float x1, float y1, float x2, float y2, float thickness, float stemWidth, int32_t leftMode,              \
              int32_t rightMode) override;                                                                             \
    void Line(float x1, float y1, float x2, float y2) override;                                                        \
    void VerticalLine(float x, float y1, float y2, int32_t alignment) override;                                        \
    void VerticalLineAlt(float x, float y1, float y2, int32_t alignment) override;                                     \
    float DrawChar(int32_t character, float x, float y, bool draw, int32_t alignment, float offset, int32_t wide)      \
        override;                                                                                                      \
    float CharWidth(int32_t character, int32_t wide) override;                                                         \
    FPOINT DrawCharAtAngle(int32_t character, FPOINT start, const Angle* angle, bool draw, int32_t wide) override;     \
    float DrawText8(const unsigned char* text, int32_t length, float x, float y, const Angle* angle,                   \
                    const TextRunArgs& run) override;                                                                  \
    float DrawTextW(const char16_t* text, int32_t length, float x, float y, const Angle* angle,                        \
                    const TextRunArgs& run) override;                                                                  \
    FPOINT DrawText8Advance(const unsigned char* text, int32_t length, FPOINT start, const Angle* angle,               \
                            const TextRunArgs& run) override;                                                          \
    FPOINT DrawTextWAdvance(const char16_t* text, int32_t length, FPOINT start, const Angle* angle,                    \
                            const TextRunArgs& run) override;                                                          \
    void ClipRect(const RECT& rect) override;                                                                          \
    void RestoreClip() override;

class EGraphicsContextMeasured : public EGraphicsContext {
public:
    EGraphicsContext* GetHardContext() override;
    bool BeginOnDC(GdiDC* dc, float zoom) override;
    bool BeginOnScreen(float zoom) override;
    void EndOnScreen() override;
    bool BeginPrinting(float zoom, int32_t colorDisplay) override;
    void EndPrinting() override;
    GdiDC* GetDC() override;
    void ReleaseDC(GdiDC* dc) override;
    bool IsDrawing() override;
    int32_t FlattenBezier(const FBezier& curve, DPointList& points) override;
    void ReservedHook() override {}
    // The string forms draw their characters through the text forms.
    float DrawScvString(const ScvString& text, float x, float y, const Angle* angle, const TextRunArgs& run) override;
    float DrawScvUString(const ScvUString& text, float x, float y, const Angle* angle, const TextRunArgs& run) override;
    FPOINT DrawScvStringAdvance(const ScvString& text, FPOINT start, const Angle* angle,
                                const TextRunArgs& run) override;
    FPOINT DrawScvUStringAdvance(const ScvUString& text, FPOINT start, const Angle* angle,
                                 const TextRunArgs& run) override;
    COLORREF GetColor(COLORREF* out) override;
    void SetColor(const COLORREF* color) override;

    // The drawing colour, which the document is written in where it takes colours.
    COLORREF currentColor = 0;

protected:
    // The measuring context of the session; the screen/printer context outside one.
    EGraphicsContextHardGDIplus& Measuring();
    // Starts a printing session of the measuring context (without a device context, its own printer's); an alert
    // when the printer's metrics cannot be had.
    bool BeginMeasuringOnPrinter(GdiDC* dc, float zoom, int32_t colorDisplay);

    EGraphicsContextHardGDIplus* measuring = nullptr;
};
