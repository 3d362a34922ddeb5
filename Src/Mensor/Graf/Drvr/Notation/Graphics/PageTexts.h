#pragma once
// Texts attached to pages: where an assignment's text stands on a page (against the margins or the page edges,
// with its own offsets on right-hand pages), its drawing and report, and the drawing of a text block at a point.

#include "Mensor/Nutx/TextBlockRecords.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class GdiDC;
class IMTReportTable;

// The anchor against the first rectangle (the margins) or the second (the page edges) as the flags choose.
POINT GetPageTextAnchor(const PageTextAssign& text, const RECT& first, const RECT& second, bool rightPage);
// One assignment on one page (the page in the numbering common to all parts; ownNumber's parity gives the side),
// drawn and reported; false when it does not show there.
bool DrawPageTextAssign(IMTReportTable& table, const PageTextAssign& text, int16_t cmper, int16_t page,
                        int16_t ownNumber, int16_t incident, const RECT& first, const RECT& second);
// Every text of all pages, then every text of this page.
void DrawPageTexts(IMTReportTable& table, int16_t page, int16_t ownNumber, const RECT& margins, const RECT& pageRect);

// Lays out and draws the block at the point; the page number that page inserts show (0: none). False when the
// block does not exist or is not shown.
bool DrawTextBlockAt(uint16_t block, int32_t x, int32_t y, bool frameKind, int16_t pageNumber, int32_t horizontal,
                     int32_t vertical, RECT& bounds, bool hidden, bool notShared);

// Left and right by xNumerator / denominator, top and bottom by yNumerator / denominator, rounded half away from
// zero.
void ScaleRect(RECT& rect, int32_t xNumerator, int32_t yNumerator, int32_t denominator);

// Inverts the rectangle's pixels on the device (right and bottom excluded).
void InvertRectOnDC(const RECT& rect, GdiDC& dc);
// A one-pixel frame just inside the rectangle in the colour; nothing without a colour.
void FrameRectOnDC(const RECT& rect, GdiDC& dc, const COLORREF* color);
