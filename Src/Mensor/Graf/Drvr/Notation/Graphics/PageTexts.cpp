/*
 * Places, draws and reports the texts of a page, and holds a few rectangle helpers. DrawPageTexts
 * walks the assignments, DrawPageTextAssign decides whether one shows, finds its anchor from the
 * alignment bits and adds its side's offsets, and DrawTextBlockAt lays out the block and measures
 * what it drew. The own page number's parity picks the side; the common number picks the records.
 * The reports go into the table in drawing order.
 */
#include "Mensor/Graf/Drvr/Notation/Graphics/PageTexts.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Nutx/AlignedTextBlock.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/DrawingObserver.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Gdi/GdiDevice.h"

namespace {

constexpr int kPageTextHAlignShift = 2;
constexpr int kHAlignRightPageShift = 4;
constexpr int kPageTextVAlignShift = 8;
constexpr int kIncisPerText = 2;
// Hidden texts are shown greyed on the screen, texts a linked part changed in the colour of unlinked items.
constexpr TextColor kHiddenColor{128, 128, 128, 0};
constexpr TextColor kNotSharedColor{0, 0, 192, 0};

// Values other than the two named take the low end, which is left or top.
int32_t Between(int32_t alignment, int32_t low, int32_t high) {
    switch (alignment) {
    case TextAlign::RightOrBottom:
        return high;
    case TextAlign::Center:
        return (low + high) / 2;
    default:
        return low;
    }
}

int32_t HorizontalAlignment(const PageTextAssign& text, bool rightPage) {
    return rightPage ? (text.flag & PageTextFlag::HAlignOddMask) >> kHAlignRightPageShift
                     : (text.flag & PageTextFlag::HAlignEvenMask) >> kPageTextHAlignShift;
}

int32_t VerticalAlignment(const PageTextAssign& text) {
    return (text.flag & PageTextFlag::VAlignMask) >> kPageTextVAlignShift;
}

} // namespace

// The two axes choose their rectangle separately, so a text may stand at the page edge
// horizontally and at the margin vertically.
POINT GetPageTextAnchor(const PageTextAssign& text, const RECT& first, const RECT& second, bool rightPage) {
    const RECT& h = text.flag & PageTextFlag::HPageEdge ? second : first;
    const RECT& v = text.flag & PageTextFlag::VPageEdge ? second : first;
    return POINT{Between(HorizontalAlignment(text, rightPage), h.left, h.right),
                 Between(VerticalAlignment(text), v.top, v.bottom)};
}

// Framed and plain texts take the same colours here: the frame kind does not change the drawing.
bool DrawTextBlockAt(uint16_t id, int32_t x, int32_t y, bool /*frameKind*/, int16_t pageNumber, int32_t horizontal,
                     int32_t vertical, RECT& bounds, bool hidden, bool notShared) {
    // Cleared first so that the early returns leave empty bounds, which DrawPageTextAssign then
    // reports.
    bounds = RECT{};
    NotifyDrawingObserver(DrawingObserverCode::TextBlock);
    TextBlockDef definition;
    if (id == 0 || !definition.Load(id))
        return false;
    // A shade of 100 hides hidden items altogether.
    if (hidden && GetHiddenTextShade() == 100)
        return false;
    // The page, colour and anchor are set before the block is loaded. Hidden wins over not shared
    // when both apply.
    ALIGNED_TEXT_BLOCK block;
    block.blockSettings.page = pageNumber;
    if (hidden)
        block.defaultStyle.color = kHiddenColor;
    else if (notShared && IsScreenOutput())
        block.defaultStyle.color = kNotSharedColor;
    block.SetAnchor(x, y, horizontal, vertical);
    if (!block.LoadTextBlockCurrent(id))
        return false;
    BoundsRecorder recorder;
    recorder.Start(BoundsKind::Character);
    block.DrawUnclipped();
    recorder.Stop(true);
    bounds = recorder.GetBounds();
    return true;
}

bool DrawPageTextAssign(IMTReportTable& table, const PageTextAssign& text, int16_t cmper, int16_t page,
                        int16_t ownNumber, int16_t incident, const RECT& first, const RECT& second) {
    if (text.IsHidden() && !IsScreenOutput())
        return false;
    const bool rightPage = ownNumber % 2 != 0;
    if (!text.ShowsOnPage(page, ownNumber))
        return false;
    const POINT anchor = GetPageTextAnchor(text, first, second, rightPage);
    int16_t dx = 0, dy = 0;
    text.GetPosition(dx, dy, rightPage);
    // An assignment takes two incidents, so incident 6 is index 3, the number the link state is
    // asked for.
    const int index = incident / kIncisPerText;
    const bool notShared = GetCurrentPartId() != 0 && GetPageTextLinkState(cmper, static_cast<int16_t>(index)) != 2;
    BeginObjectMarker(ObjectKind::PageText, kNewMarker);
    RECT bounds{};
    // The result is not tested: a text that draws nothing still gets a report, with empty bounds,
    // and the marker is closed in either case.
    DrawTextBlockAt(static_cast<uint16_t>(text.block), anchor.x + dx, anchor.y + dy, false, page,
                    HorizontalAlignment(text, rightPage), VerticalAlignment(text), bounds, text.IsHidden(), notShared);
    table.pageTexts.push_back(PageTextReport{bounds, page, cmper, rightPage, incident});
    AddDisplayListMarkerEnd();
    return true;
}

void DrawPageTexts(IMTReportTable& table, int16_t page, int16_t ownNumber, const RECT& margins, const RECT& pageRect) {
    for (int16_t cmper : {int16_t{0}, page}) {
        PageTextAssign text;
        // The list ends at the first index that fails to load, so a gap would cut off the texts
        // behind it.
        for (int16_t index = 0; text.Load(cmper, index); ++index)
            DrawPageTextAssign(table, text, cmper, page, ownNumber, static_cast<int16_t>(kIncisPerText * index),
                               margins, pageRect);
    }
}

void ScaleRect(RECT& rect, int32_t xNumerator, int32_t yNumerator, int32_t denominator) {
    // A zero denominator leaves the rectangle as it was.
    if (denominator == 0)
        return;
    rect.left = MulDivRound(rect.left, xNumerator, denominator);
    rect.right = MulDivRound(rect.right, xNumerator, denominator);
    rect.top = MulDivRound(rect.top, yNumerator, denominator);
    rect.bottom = MulDivRound(rect.bottom, yNumerator, denominator);
}

void InvertRectOnDC(const RECT& rect, GdiDC& dc) {
    dc.InvertRect(rect.left, rect.top, rect.right, rect.bottom);
}

// Right and bottom are exclusive, so the last column is right - 1: a rectangle from 10 to 20 gets
// its vertical lines at 10 and 19. Empty or inverted rectangles draw nothing.
void FrameRectOnDC(const RECT& rect, GdiDC& dc, const COLORREF* color) {
    if (!color || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    dc.FillRect(rect.left, rect.top, rect.right, rect.top + 1, *color);
    dc.FillRect(rect.left, rect.bottom - 1, rect.right, rect.bottom, *color);
    dc.FillRect(rect.left, rect.top, rect.left + 1, rect.bottom, *color);
    dc.FillRect(rect.right - 1, rect.top, rect.right, rect.bottom, *color);
}
