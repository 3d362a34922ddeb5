#include "Scv/Views/StaffLineDrawing.h"

#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"

namespace {

constexpr int kStaffLines = 5;
// The middle line lies two spaces below the top line.
constexpr int32_t kSpacesAboveMiddle = 2;
constexpr COLORREF kBlackPen = 0x000000;
constexpr double kPenWidth = 1;
// A one-pixel line is stroked through the middle of its pixel row.
constexpr double kPixelCentre = 0.5;

} // namespace

int32_t DrawStaffLines(GdiDC& dc, int32_t firstY, int32_t secondY, int32_t left, int32_t right) {
    const int32_t space = GetGState().MVPUToDeviceY(kStaffSpace);
    const int32_t top = secondY != 0 ? (firstY + secondY) / 2 - kSpacesAboveMiddle * space : firstY;
    GdiPen pen{kBlackPen, kPenWidth};
    // The end point itself is not painted.
    pen.flatCaps = true;
    for (int line = 0; line < kStaffLines; ++line) {
        const double y = top + line * space + kPixelCentre;
        dc.NewPath();
        dc.MoveTo(left, y);
        dc.LineTo(right, y);
        dc.StrokePath(pen);
    }
    return top;
}
