#pragma once
// The base of the contexts that write a document (PostScript, PDF): they measure through the screen/printer context,
// their measuring context, and forward the sessions, the device context and curve flattening to it.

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

protected:
    // The measuring context of the session; the screen/printer context outside one.
    EGraphicsContextHardGDIplus& Measuring();
    // Starts a printing session of the measuring context (without a device context, its own printer's); an alert
    // when the printer's metrics cannot be had.
    bool BeginMeasuringOnPrinter(GdiDC* dc, float zoom, int32_t colorDisplay);

    EGraphicsContextHardGDIplus* measuring = nullptr;
};
