#pragma once
// The base of the contexts that write a document (PostScript, PDF): they measure through the screen/printer context,
// their measuring context, and forward the sessions, the device context and curve flattening to it; they keep the
// drawing colour for their output alike and draw strings through their text operations.

#include "Mensor/Output/EGraphicsContext.h"

#include <cstdint>

class EGraphicsContextHardGDIplus;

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
