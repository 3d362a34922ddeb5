#pragma once
// The page the drawing and text benchmarks draw on: a letter page at 96 dpi (3 MVPU a pixel) as a bitmap, with the
// drawing state begun on it for the screen.

#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"

#include <memory>

inline constexpr int PageWidth = 816, PageHeight = 1056;

inline void BeginPage(std::unique_ptr<GdiDC>& dc) {
    dc = GdiDC::CreateBitmap(PageWidth, PageHeight);
    GState& g = GetGState();
    g.SetOutputType(OutputType::Screen);
    g.BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0);
    g.SetOrigin(0, 0);
    g.SetPageHeight(PageHeight);
}
