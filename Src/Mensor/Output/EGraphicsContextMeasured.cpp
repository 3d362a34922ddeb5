/*
 * Binds a document context to the measuring context and keeps that binding for the length of a
 * session. The begin calls set the shared pointer, the end calls clear it, and a call in between
 * or outside a session goes through an accessor that binds on demand. Ending a session also puts
 * the graphics state's output type back to the screen. Strings are unpacked into characters and a
 * length for the derived context's own text methods, and the colour stays here without being
 * passed on.
 */
#include "EGraphicsContextMeasured.h"

#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

namespace {
constexpr int32_t kExclamationIcon = 48;
} // namespace

// Binds on first use, so forwarding works before a session has begun and again after an end call
// has cleared the pointer.
EGraphicsContextHardGDIplus& EGraphicsContextMeasured::Measuring() {
    if (!measuring)
        measuring = &ScreenPrinterContext();
    return *measuring;
}

EGraphicsContext* EGraphicsContextMeasured::GetHardContext() {
    return &Measuring();
}

float EGraphicsContextMeasured::DrawScvString(const ScvString& text, float x, float y, const Angle* angle,
                                              const TextRunArgs& run) {
    return DrawText8(reinterpret_cast<const unsigned char*>(text.GetText()), text.GetLength(), x, y, angle, run);
}

float EGraphicsContextMeasured::DrawScvUString(const ScvUString& text, float x, float y, const Angle* angle,
                                               const TextRunArgs& run) {
    return DrawTextW(text.GetText(), text.GetStrLength(), x, y, angle, run);
}

FPOINT EGraphicsContextMeasured::DrawScvStringAdvance(const ScvString& text, FPOINT start, const Angle* angle,
                                                      const TextRunArgs& run) {
    return DrawText8Advance(reinterpret_cast<const unsigned char*>(text.GetText()), text.GetLength(), start, angle,
                            run);
}

FPOINT EGraphicsContextMeasured::DrawScvUStringAdvance(const ScvUString& text, FPOINT start, const Angle* angle,
                                                       const TextRunArgs& run) {
    return DrawTextWAdvance(text.GetText(), text.GetStrLength(), start, angle, run);
}

COLORREF EGraphicsContextMeasured::GetColor(COLORREF* out) {
    if (out)
        *out = currentColor;
    return currentColor;
}

// A null colour leaves the current one unchanged.
void EGraphicsContextMeasured::SetColor(const COLORREF* color) {
    if (color)
        currentColor = *color;
}

bool EGraphicsContextMeasured::BeginOnDC(GdiDC* dc, float zoom) {
    measuring = &ScreenPrinterContext();
    return dc ? measuring->BeginOnDC(dc, zoom) : measuring->BeginOnScreen(zoom);
}

bool EGraphicsContextMeasured::BeginOnScreen(float zoom) {
    measuring = &ScreenPrinterContext();
    return measuring->BeginOnScreen(zoom);
}

// The session has to end before the pointer is cleared, because the call goes through it.
void EGraphicsContextMeasured::EndOnScreen() {
    Measuring().EndOnScreen();
    measuring = nullptr;
    GetGState().SetOutputType(OutputType::Screen);
}

// On failure the caller gets false after the alert, and the pointer stays bound to the measuring
// context.
bool EGraphicsContextMeasured::BeginMeasuringOnPrinter(GdiDC* dc, float zoom, int32_t colorDisplay) {
    measuring = &ScreenPrinterContext();
    const bool begun =
        dc ? measuring->BeginOnPrinterDC(dc, zoom, colorDisplay) : measuring->BeginPrinting(zoom, colorDisplay);
    if (!begun)
        AlertBox(nullptr, kExclamationIcon, LibraryString::PrinterMetricsUnavailableAlert);
    return begun;
}

// The call is virtual, so the derived context's own printer start runs; the null device context
// then selects the measuring context's printer.
bool EGraphicsContextMeasured::BeginPrinting(float zoom, int32_t colorDisplay) {
    return BeginOnPrinterDC(nullptr, zoom, colorDisplay);
}

void EGraphicsContextMeasured::EndPrinting() {
    Measuring().EndPrinting();
    measuring = nullptr;
    GetGState().SetOutputType(OutputType::Screen);
}

GdiDC* EGraphicsContextMeasured::GetDC() {
    return Measuring().GetDC();
}

void EGraphicsContextMeasured::ReleaseDC(GdiDC* dc) {
    Measuring().ReleaseDC(dc);
}

bool EGraphicsContextMeasured::IsDrawing() {
    return Measuring().IsDrawing();
}

int32_t EGraphicsContextMeasured::FlattenBezier(const FBezier& curve, DPointList& points) {
    return Measuring().FlattenBezier(curve, points);
}
