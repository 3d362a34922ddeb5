#include "Scv/Tools/ViewReportDisplay.h"

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DrawColors.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Tools/ToolHost.h"

#include <algorithm>
#include <cstdint>

namespace {

// The selection colour where the report does not give one.
constexpr COLORREF kSelectionBlue = RGBColor(0, 96, 255);

HWND View() {
    ToolHost* host = GetToolHost();
    return host ? host->ActiveScoreView() : nullptr;
}

// The window rectangle of a report rectangle, grown by the frame width on every side.
RECT FrameRect(const EHRECT& hiRes) {
    const RECT r = ReportRectToWindow(hiRes);
    return RECT{r.left - kHighlightFrameWidth, r.top - kHighlightFrameWidth, r.right + kHighlightFrameWidth,
                r.bottom + kHighlightFrameWidth};
}

void Invalidate(const EHRECT& hiRes) {
    if (HWND view = View(); view && !IsEmptyRect(hiRes)) {
        const RECT r = FrameRect(hiRes);
        InvalidateRect(view, &r, FALSE);
    }
}

} // namespace

void ViewReportDisplay::HighlightHiResRect(const EHRECT& rect, int mode, const COLORREF* colour) {
    HWND view = View();
    if (!view || IsEmptyRect(rect))
        return;
    if (mode == HighlightMode::Unselected) {
        Invalidate(rect);
        return;
    }
    HDC dc = GetDC(view);
    if (!dc)
        return;
    const RECT r = FrameRect(rect);
    if (mode == HighlightMode::Invert) {
        WindowCore::InvertArea(dc, r);
    } else {
        const COLORREF c = colour ? *colour : kSelectionBlue;
        const int w = kHighlightFrameWidth;
        WindowCore::FillSolid(dc, RECT{r.left, r.top, r.right, r.top + w}, c);
        WindowCore::FillSolid(dc, RECT{r.left, r.bottom - w, r.right, r.bottom}, c);
        WindowCore::FillSolid(dc, RECT{r.left, r.top, r.left + w, r.bottom}, c);
        WindowCore::FillSolid(dc, RECT{r.right - w, r.top, r.right, r.bottom}, c);
    }
    ReleaseDC(view, dc);
    WindowCore::FlushWindow(view);
}

void ViewReportDisplay::RedrawReportTableDisplay(const EHRECT& clip) {
    // The clip is in whole report units; an open-ended clip (its edges at the ends of the range) stays at them.
    const auto scaled = [](int32_t units) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{units} * kHiResPerMVPU, INT32_MIN, INT32_MAX));
    };
    Invalidate(EHRECT{scaled(clip.left), scaled(clip.top), scaled(clip.right), scaled(clip.bottom)});
}

void ViewReportDisplay::PlayReportTableObject(int32_t, bool, COLORREF, const EHRECT&) {
    // The frame that follows shows the selection; the item keeps its own colour.
}

ReportTableZoom::ReportTableZoom() : kept(GStateSaver::SaveZoom()) {
    GetGState().SetUniformScale(GetCurrentReportTable().drawZoom, true, false);
}
