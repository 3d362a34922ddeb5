/*
 * Draws coloured outlines into a view's bitmap once the score is in it, each kind governed by its
 * own debug switch. PaintDebugOverlays walks the blocks of the current report table, turns each
 * rectangle into window coordinates and shifts it by the client corner, so the table must still
 * hold the reports of the view being painted.
 */
#include "Scv/Views/DebugOverlays.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/DrawingDebugFlags.h"
#include "Platform/Gdi/GdiDevice.h"

namespace {

// Staff-measures in one colour, the items drawn in them in another, the redrawn area in a third.
constexpr COLORREF kFrameBoundsColor = RGBColor(0, 160, 0);
constexpr COLORREF kItemBoundsColor = RGBColor(0, 0, 255);
constexpr COLORREF kRedrawAreaColor = RGBColor(255, 0, 0);

// A one-pixel outline of the rectangle, right and bottom edges included.
void Outline(GdiDC& memory, const RECT& r, POINT shift, COLORREF color) {
    // Only inverted rectangles are dropped; one with equal edges still shows as a line or dot one
    // pixel thick.
    if (r.right < r.left || r.bottom < r.top)
        return;
    const int left = r.left - shift.x, top = r.top - shift.y, right = r.right - shift.x, bottom = r.bottom - shift.y;
    memory.FillRect(left, top, right + 1, top + 1, color);
    memory.FillRect(left, bottom, right + 1, bottom + 1, color);
    memory.FillRect(left, top, left + 1, bottom + 1, color);
    memory.FillRect(right, top, right + 1, bottom + 1, color);
}

// A template because the lists hold different report types; all it needs from them is
// GetHiResRect.
template <class Reports> void OutlineEach(GdiDC& memory, const Reports& reports, POINT shift) {
    for (const auto& report : reports)
        Outline(memory, ReportRectToWindow(report.GetHiResRect()), shift, kItemBoundsColor);
}

} // namespace

void PaintDebugOverlays(GdiDC& memory, const RECT& client, const RECT& paint) {
    const POINT shift{client.left, client.top};
    if (ShowBoundingRects())
        for (const IMTREPORT& block : GetCurrentReportTable().reports) {
            // The frame goes first, so that within a block the item outlines lie on top of it.
            Outline(memory, ReportRectToWindow(block.frameRect), shift, kFrameBoundsColor);
            OutlineEach(memory, block.entries, shift);
            OutlineEach(memory, block.attached.clefs, shift);
            OutlineEach(memory, block.attached.keySigs, shift);
            OutlineEach(memory, block.attached.timeSigs, shift);
            OutlineEach(memory, block.attached.expressions, shift);
            OutlineEach(memory, block.attached.chords, shift);
            OutlineEach(memory, block.attached.fretboards, shift);
        }
    // The paint rectangle excludes its right and bottom edges while Outline includes them, hence
    // the - 1: an area from 0 to 100 is outlined on pixels 0 and 99.
    if (RedrawClipping())
        Outline(memory, RECT{paint.left, paint.top, paint.right - 1, paint.bottom - 1}, shift, kRedrawAreaColor);
}
