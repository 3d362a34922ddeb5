/*
 * Draws the items that belong to a page rather than to its music: texts, then graphics, then
 * ossias. Two page numbers run through the code: the one adjusted for blank pages finds records
 * and tests page ranges, while the page's own number decides odd or even and finds the page's
 * reduction. Graphics and ossias are read from consecutive records until a load fails. Each drawn
 * ossia is also entered in the report table with its bounds and marker.
 */
#include "Mensor/Graf/Drvr/Notation/PageAttachedItems.h"

#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/MeasureOssias.h"
#include "Mensor/Graf/Drvr/Notation/PageTexts.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Output/BoundsRecorder.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Mensor/Graf/Output/EGraphicsContext.h"
#include "Mensor/Graf/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>

namespace {

// Graphic n takes three consecutive incis starting at n * 3, so graphic 2 is held in incis 6 to 8.
constexpr int16_t kIncisPerGraphic = 3;
// A page ossia's music is laid out this much narrower than the width it is given.
constexpr int32_t kOssiaWidthInset = 24;
// The frame of a graphic whose picture is not shown: inset from its rectangle, its line width (1/64 page units).
constexpr int32_t kGraphicFrameInset = 4;
// 4 * 64 = 256, which makes the line as wide as the inset.
constexpr int32_t kGraphicFrameLine64 = kGraphicFrameInset * 64;
constexpr int32_t kGraphicFrameShade = 100;
constexpr int32_t kOutlineOnly = 0, kFilled = 1;

// Odd pages use the right-page set only when it has flags; with flags of 0 they share the ordinary
// alignment and offsets.
bool UsesRightPageSet(const PageGraphic& g, int16_t ownNumber) {
    return g.rightPgAlignFlags != 0 && ownNumber % 2 != 0;
}

// The zoom a graphic is drawn at: the page's, or the page's without its reduction when the graphic keeps its size.
float GraphicZoom(const PageGraphic& g, int16_t ownNumber, float pageZoom) {
    const uint16_t align = UsesRightPageSet(g, ownNumber) ? g.rightPgAlignFlags : g.alignFlags;
    if (!(align & GraphicAlign::KeepsSize) || !PageSpec::Exists(ownNumber))
        return pageZoom;
    // A page zoom of 60 on a page reduced to 50 percent gives 60 * 100 / 50 = 120. A reduction of
    // 0 or below is ignored, which also keeps the division from meeting zero.
    const int16_t reduction = PageSpec(ownNumber).percent;
    return reduction > 0 ? pageZoom * 100 / static_cast<float>(reduction) : pageZoom;
}

// The rectangle's place at another zoom, so that it covers the same part of the device.
RECT AtZoom(const RECT& r, float from, float to) {
    // Each coordinate is multiplied by from / to: 200 at zoom 50 becomes 100 at zoom 100, the same
    // place on the device.
    return RECT{MulDivRound(r.left, from, to), MulDivRound(r.top, from, to), MulDivRound(r.right, from, to),
                MulDivRound(r.bottom, from, to)};
}

// A hidden graphic shows its outline on the screen only; one shown shows its frame, since pictures are not read.
void DrawGraphic(const PageGraphic& g, const RECT& place) {
    const bool hidden = (g.displayFlags & PageGraphicFlag::Hidden) != 0;
    if (hidden && !IsScreenOutput())
        return;
    BeginObjectMarker(ObjectKind::Graphic, kNewMarker);
    if (EGraphicsContext* c = CurrentContext(); c && c->IsDrawing()) {
        const PenStyle saved = c->pen;
        // The top is the larger y, so insetting subtracts from it and adds to the bottom.
        const RECT frame{place.left + kGraphicFrameInset, place.top - kGraphicFrameInset,
                         place.right - kGraphicFrameInset, place.bottom + kGraphicFrameInset};
        c->DrawIntRect(frame, kGraphicFrameLine64, hidden ? kOutlineOnly : kFilled, kGraphicFrameShade);
        c->pen = saved;
    }
    // The bounds take the whole rectangle, not the inset frame, and are added even when no context
    // is drawing, so the graphic's extent is known either way.
    BoundsRecorder recorder;
    recorder.Start(BoundsKind::Character);
    AddIntBounds(place.top, place.left, place.bottom, place.right);
    recorder.Stop(true);
    AddDisplayListMarkerEnd();
}

} // namespace

bool PageOssiaAssign::Load(int16_t page, int16_t index) {
    return LoadOtherInci(OtherTag::PageOssiaAssign, static_cast<uint16_t>(page), index, this);
}

bool PageOssiaAssign::Save(int16_t page, int16_t index) const {
    return SaveOtherInci(OtherTag::PageOssiaAssign, static_cast<uint16_t>(page), index, this);
}

bool PageGraphic::Load(int16_t cmper, int16_t n) {
    // The largest n is 32767 / 3 - 1 = 10921, whose incis 32763 to 32765 still fit in an int16_t.
    if (n < 0 || n > INT16_MAX / kIncisPerGraphic - 1)
        return false;
    // A graphic with fewer than its three incis counts as missing. The incis are read straight
    // into the object, so its members must keep the stored layout.
    return LoadOtherIncis(OtherTag::PageGraphic, static_cast<uint16_t>(cmper),
                          static_cast<int16_t>(n * kIncisPerGraphic), kIncisPerGraphic, this) == kIncisPerGraphic;
}

bool PageGraphic::Save(int16_t cmper, int16_t n) const {
    // The same limit as in Load, so that no graphic is stored under a number that Load refuses.
    if (n < 0 || n > INT16_MAX / kIncisPerGraphic - 1)
        return false;
    return SaveOtherIncis(OtherTag::PageGraphic, static_cast<uint16_t>(cmper),
                          static_cast<int16_t>(n * kIncisPerGraphic), kIncisPerGraphic, this);
}

bool PageGraphic::IsShownOn(int16_t page, int16_t ownNumber) const {
    // This flag wins over the others, and end is not looked at.
    if (displayFlags & PageGraphicFlag::OnStartPage)
        return page == start;
    const bool odd = ownNumber % 2 != 0;
    const bool mode =
        (displayFlags & PageGraphicFlag::OnRange) ||
        (odd ? (displayFlags & PageGraphicFlag::OnOddPages) : (displayFlags & PageGraphicFlag::OnEvenPages));
    // An end of 0 leaves the range open: start 3, end 0 and odd pages only give pages 3, 5, 7 and
    // so on where both page numbers agree.
    return mode && page >= start && (end == 0 || page <= end);
}

RECT PageGraphic::GetDrawRect(const RECT& margins, const RECT& page, int16_t ownNumber) const {
    const bool right = UsesRightPageSet(*this, ownNumber);
    const uint16_t align = right ? rightPgAlignFlags : alignFlags;
    const RECT& reference = (align & GraphicAlign::OnPage) ? page : margins;
    // Without anchor flags the graphic hangs from the bottom right corner. Centred is tested after
    // AnchorLeft and wins when both are set.
    int32_t x = reference.right, y = reference.bottom;
    if (align & GraphicAlign::AnchorLeft)
        x = reference.left;
    if (align & GraphicAlign::Centred)
        x = (reference.left + reference.right) / 2;
    if (align & GraphicAlign::Top)
        y = reference.top;
    else if (align & GraphicAlign::Middle)
        y = (reference.top + reference.bottom) / 2;
    RECT r;
    r.left = x + (right ? rightPgLeft : left);
    r.bottom = y + (right ? rightPgBottom : bottom);
    // The anchor and offset give a point, and this step chooses which part of the graphic lies on
    // it. Centred between 100 and 500 with left 10 and width 80, the point is 310 and the graphic
    // runs from 270 to 350.
    if (align & GraphicAlign::RightEdgeOnAnchor)
        r.left -= width;
    else if (align & GraphicAlign::Centred)
        r.left -= width / 2;
    // At the top the offset applies to the graphic's upper edge: reference top 900, bottom -20 and
    // height 50 give a rectangle from 830 up to 880.
    if (align & GraphicAlign::Top)
        r.bottom -= height;
    else if (align & GraphicAlign::Middle)
        r.bottom -= height / 2;
    r.right = r.left + width;
    r.top = r.bottom + height;
    return r;
}

void DrawPageGraphics(IMTReportTable& table, int16_t page, int16_t ownNumber, const RECT& margins,
                      const RECT& pageRect) {
    (void)table;
    // Read once before the loop, because ZoomScope changes the zoom while a graphic of its own
    // size is drawn.
    const float pageZoom = GetGState().uniformZoom;
    // The page's own graphics come first, then those stored under 0, which are shared between
    // pages and left to IsShownOn to sort out.
    for (int16_t cmper : {page, int16_t{0}}) {
        PageGraphic g;
        for (int16_t n = 0; g.Load(cmper, n); ++n) {
            if (!g.IsShownOn(page, ownNumber))
                continue;
            const float zoom = GraphicZoom(g, ownNumber, pageZoom);
            if (FloatsEqual(zoom, pageZoom)) {
                DrawGraphic(g, g.GetDrawRect(margins, pageRect, ownNumber));
                continue;
            }
            // The scope must last through DrawGraphic. The reference rectangles are converted to
            // the new zoom so the anchor stays put on the device, while the graphic's offsets and
            // size apply at that zoom unconverted.
            const ZoomScope own(zoom);
            DrawGraphic(g, g.GetDrawRect(AtZoom(margins, pageZoom, zoom), AtZoom(pageRect, pageZoom, zoom), ownNumber));
        }
    }
}

void DrawPageOssias(IMTReportTable& table, int16_t page, const RECT& margins) {
    const bool screen = IsScreenOutput();
    PageOssiaAssign assign;
    for (int16_t index = 0; assign.Load(page, index); ++index) {
        if ((assign.flags & PageOssiaFlag::Hidden) && !screen)
            continue;
        MarkerKey marker;
        // The width is held at 0 or more: 200 becomes 176, and 20 becomes 0 instead of -4.
        const RECT bounds =
            DrawOssiaObject(ObjectKind::PageOssia, assign.arbnum, margins.top + assign.topadd,
                            margins.left + assign.leftadd, std::max(assign.mwidth - kOssiaWidthInset, 0), &marker);
        // The entry follows the drawing, which supplies the bounds and is handed the marker to
        // fill in. Hidden ossias skipped above get no entry, and index stays the record's own
        // number.
        table.pageOssias.push_back(PageOssiaReport{bounds, page, index, marker.id});
    }
}

void DrawPageAttachedItems(IMTReportTable& table, const RECT& pageRect, const RECT& margins) {
    const int16_t page = AdjustPageNumberForBlankPages(table.page, false, false);
    DrawPageTexts(table, page, table.page, margins, pageRect);
    DrawPageGraphics(table, page, table.page, margins, pageRect);
    DrawPageOssias(table, page, margins);
}
