#include "EGraphicsContextMeasured.h"

#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"

namespace {
constexpr int32_t kExclamationIcon = 48;
} // namespace

EGraphicsContextHardGDIplus& EGraphicsContextMeasured::Measuring() {
    if (!measuring)
        measuring = &ScreenPrinterContext();
    return *measuring;
}

EGraphicsContext* EGraphicsContextMeasured::GetHardContext() {
    return &Measuring();
}

bool EGraphicsContextMeasured::BeginOnDC(GdiDC* dc, float zoom) {
    measuring = &ScreenPrinterContext();
    return dc ? measuring->BeginOnDC(dc, zoom) : measuring->BeginOnScreen(zoom);
}

bool EGraphicsContextMeasured::BeginOnScreen(float zoom) {
    measuring = &ScreenPrinterContext();
    return measuring->BeginOnScreen(zoom);
}

void EGraphicsContextMeasured::EndOnScreen() {
    Measuring().EndOnScreen();
    measuring = nullptr;
    GetGState().SetOutputType(OutputType::Screen);
}

bool EGraphicsContextMeasured::BeginMeasuringOnPrinter(GdiDC* dc, float zoom, int32_t colorDisplay) {
    measuring = &ScreenPrinterContext();
    const bool begun =
        dc ? measuring->BeginOnPrinterDC(dc, zoom, colorDisplay) : measuring->BeginPrinting(zoom, colorDisplay);
    if (!begun)
        AlertBox(nullptr, kExclamationIcon, LibraryString::PrinterMetricsUnavailableAlert);
    return begun;
}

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
