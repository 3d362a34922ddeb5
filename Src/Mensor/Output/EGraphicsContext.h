#pragma once
// The one device-independent drawing interface of the engine. Everything that is shown, printed or exported is
// drawn through it in page coordinates: MVPU (288 per inch), page y growing upwards. The graphics state
// (GState) converts to device units and chooses the current context.

#include "Mensor/Output/Angle.h"
#include "Mensor/Output/ContextFontState.h"
#include "Mensor/Output/PenStyle.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

class GdiDC;
class FBezier;
class FSlur;
class ePolyCurve;
class ScvString;
class ScvUString;

// A float page rectangle: top above bottom (page y up).
struct FRECT {
    float left, top, right, bottom;
};
// A double box, the same orientation.
struct DRECT {
    double left, top, right, bottom;
};

using DPointList = SCVLIST<DPOINT>;

// The layout values of a text run after its draw flag.
struct TextRunArgs {
    bool draw = true;
    int32_t encoding = 0;      // 8-bit text: 2 = UTF-8, else the font's code page; UTF-16: 1 = Unicode output
    float* widthOut = nullptr; // receives the run's width in MVPU
    float letterSpacing = 0;   // MVPU after every character but the last
    float wordSpacing = 0;     // MVPU added to every space that is neither leading nor trailing
    bool fit = false;          // find the character under fitX instead of drawing
    float fitX = 0;
    int32_t* fitIndex = nullptr; // first character whose middle lies right of fitX; length when none; -1 left of x
    bool collectBounds = false;  // report the characters' boxes even when not drawing
    int32_t advanceMode = 0;     // 1: draw without the computed per-character advances
};

// 8-bit text of encoding 2 (the text engine's UTF-8) goes on as UTF-16 text of encoding 1.
struct Utf16Run {
    std::u16string text;
    TextRunArgs run;
    int32_t Length() const { return static_cast<int32_t>(text.size()); }
};
Utf16Run Utf8RunAsUtf16(const unsigned char* text, int32_t length, const TextRunArgs& run);

class EGraphicsContext {
public:
    EGraphicsContext() = default;
    virtual ~EGraphicsContext();
    EGraphicsContext(const EGraphicsContext&) = delete;
    EGraphicsContext& operator=(const EGraphicsContext&) = delete;

    virtual int32_t ResetState();
    virtual EGraphicsContext* GetHardContext() = 0;
    virtual bool PolygonEx(DPointList& points, int32_t fill, int32_t shade, int32_t style);
    virtual int32_t FlattenCurveAlt(const FBezier& curve, DPointList& points);
    virtual void CurveToAlt(const FBezier& curve);
    virtual void BezierAlt(const FBezier& curve);
    virtual void SlurAlt(const FSlur& slur);
    virtual void PolylineOrBounds(DPointList& points);
    virtual void OnReset() = 0;
    virtual bool IsHardPenRealized(const PenStyle& pen) = 0;
    virtual bool RealizeHardPen(const PenStyle& pen) = 0;
    virtual void ReservedHook() = 0;
    virtual bool SelectFont();
    virtual const int16_t* GetFontMetrics();
    virtual bool BeginOnDC(GdiDC* dc, float zoom) = 0;
    virtual bool BeginOnScreen(float zoom) = 0;
    virtual void EndOnScreen() = 0;
    virtual bool BeginOnPrinterDC(GdiDC* dc, float zoom, int32_t colorDisplay) = 0;
    virtual bool BeginPrinting(float zoom, int32_t colorDisplay) = 0;
    virtual void EndPrinting() = 0;
    virtual GdiDC* GetDC() = 0;
    virtual void ReleaseDC(GdiDC* dc) = 0;
    virtual bool IsDrawing() = 0;
    virtual void EllipsePolygon(float cx, float cy, float width, float height, int32_t count, float lineWidth,
                                int32_t fill, int32_t shade) = 0;
    virtual bool Polygon(DPointList& points, int32_t fill, int32_t shade, int32_t winding, int32_t reportBounds) = 0;
    virtual void Ellipse(float cx, float cy, float width, float height, float lineWidth, int32_t fill,
                         int32_t shade) = 0;
    virtual void Rectangle(const FRECT& rect, float lineWidth, int32_t fill, int32_t shade) = 0;
    virtual bool PolyCurve(const ePolyCurve& curve, int32_t closed, int32_t fill, int32_t shade, DRECT* box) = 0;
    virtual void CurveTo(const FBezier& curve) = 0;
    virtual void Bezier(const FBezier& curve) = 0;
    virtual int32_t FlattenBezier(const FBezier& curve, DPointList& points) = 0;
    virtual bool Polyline(DPointList& points) = 0;
    virtual void Slur(const FSlur& slur) = 0;
    virtual void Beam(float x1, float y1, float x2, float y2, float thickness, float stemWidth, int32_t leftMode,
                      int32_t rightMode) = 0;
    virtual void Line(float x1, float y1, float x2, float y2) = 0;
    virtual void VerticalLine(float x, float y1, float y2, int32_t alignment) = 0;
    virtual void VerticalLineAlt(float x, float y1, float y2, int32_t alignment) = 0;
    virtual float DrawChar(int32_t character, float x, float y, bool draw, int32_t alignment, float offset,
                           int32_t wide) = 0;
    virtual float CharWidth(int32_t character, int32_t wide) = 0;
    virtual FPOINT DrawCharAtAngle(int32_t character, FPOINT start, const Angle* angle, bool draw, int32_t wide) = 0;
    virtual float DrawText8(const unsigned char* text, int32_t length, float x, float y, const Angle* angle,
                            const TextRunArgs& run) = 0;
    virtual float DrawScvString(const ScvString& text, float x, float y, const Angle* angle,
                                const TextRunArgs& run) = 0;
    virtual float DrawTextW(const char16_t* text, int32_t length, float x, float y, const Angle* angle,
                            const TextRunArgs& run) = 0;
    virtual float DrawScvUString(const ScvUString& text, float x, float y, const Angle* angle,
                                 const TextRunArgs& run) = 0;
    virtual FPOINT DrawText8Advance(const unsigned char* text, int32_t length, FPOINT start, const Angle* angle,
                                    const TextRunArgs& run) = 0;
    virtual FPOINT DrawScvStringAdvance(const ScvString& text, FPOINT start, const Angle* angle,
                                        const TextRunArgs& run) = 0;
    virtual FPOINT DrawTextWAdvance(const char16_t* text, int32_t length, FPOINT start, const Angle* angle,
                                    const TextRunArgs& run) = 0;
    virtual FPOINT DrawScvUStringAdvance(const ScvUString& text, FPOINT start, const Angle* angle,
                                         const TextRunArgs& run) = 0;
    virtual float DrawCharOffset(int32_t character, float x, float y, bool flag, float dx, float shiftX, float shiftY,
                                 bool draw);
    virtual COLORREF GetColor(COLORREF* out) = 0;
    virtual void SetColor(const COLORREF* color) = 0;
    virtual void ClipRect(const RECT& rect) = 0;
    virtual void RestoreClip() = 0;

    void SetPen(int32_t style, float width, float dash1, float dash2, int16_t gray);
    void SetPenAndRealize(int32_t style, float width, float dash1, float dash2, int16_t gray);
    // A solid pen in the context's own colour (no dashes, no gray).
    void SetSolidPenAndRealize(int32_t style, float width) { SetPenAndRealize(style, width, 0, 0, 0); }
    void ResetPen();
    void LineWithBounds(float x1, float y1, float x2, float y2);
    void VerticalLineWithBounds(float x, float y1, float y2, int32_t alignment);
    void VerticalLineAltWithBounds(float x, float y1, float y2, int32_t alignment);
    void EllipseWithBounds(float cx, float cy, float width, float height, float lineWidth, int32_t fill, int32_t shade);
    void RectangleWithBounds(const FRECT& rect, float lineWidth, int32_t fill, int32_t shade);
    void EllipsePolygonWithBounds(float cx, float cy, float width, float height, int32_t count, float lineWidth,
                                  int32_t fill, int32_t shade);
    void BeamWithBounds(float x1, float y1, float x2, float y2, float thickness, float stemWidth, int32_t leftMode,
                        int32_t rightMode);
    void PolyCurveWithBounds(const ePolyCurve& curve, int32_t closed, int32_t fill, int32_t shade);
    // A rectangle in whole MVPU with a line width in 1/64 MVPU.
    void DrawIntRect(const RECT& rect, int32_t lineWidth, int32_t fill, int32_t shade);

    PenStyle pen;
    ContextFontState fontState;
    float referenceGlyphWidth = 0;
    MENSORFONT referenceGlyphFont;
    bool hairline = true;
};

// The box {left, top, right, bottom} with top >= bottom and left <= right.
FRECT NormalizedBox(float left, float top, float right, float bottom);
